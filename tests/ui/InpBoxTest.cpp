// SPDX-License-Identifier: EUPL-1.2
// The input box: the set-up of its three questions, the results of the ways to close
// it, and what the text field takes.

#include "ui/UInpBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

#include "platform/TestoQt.h"
#include "tests/ui/Accessibilita.h"

namespace quadrix {

using namespace Qt::StringLiterals;

namespace {

// Runs `mentreAperta` at the next turn of the box's modal loop, then closes the box with
// Cancel should it still be open, so that a test never hangs.
void MentreAperta(TfrmInpBox& box, std::function<void()> mentreAperta) {
    // The zero-delay timer fires only once an event loop runs, so it must be set before exec() and
    // then runs inside the box's modal loop. Because the box is the context object, the lambda is
    // dropped if the box is destroyed first. The callback is moved into the lambda, so the
    // caller's copy is not used afterwards.
    QTimer::singleShot(0, &box, [&box, mentreAperta = std::move(mentreAperta)] {
        mentreAperta();
        // Clicking Cancel ends exec(), so a test whose actions leave the box open still returns.
        if (box.isVisible()) box.btnCancel->click();
    });
}

// The widget that has the focus inside the open box.
QString Fuoco(const TfrmInpBox& box) {
    // Gives an empty string when nothing inside the box has the focus, so a comparison fails
    // instead of dereferencing null.
    return box.focusWidget() ? box.focusWidget()->objectName() : QString();
}

}  // namespace
}  // namespace quadrix

// Lets ModoInpBox be the type of a QTest data column; addColumn and QFETCH need the metatype. The
// macro is placed at global scope, outside the namespace.
Q_DECLARE_METATYPE(quadrix::ModoInpBox)

namespace quadrix {

// Each private slot is one test. A slot ending in _data supplies the rows that the slot of the
// same name runs once per row.
class InpBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout();
    void tabOrder();
    void setUp_data();
    void setUp();
    void eachModeSetsItsOwnField();
    void closing_data();
    void closing();
    void fieldTakesCapitalsUpToItsLimit_data();
    void fieldTakesCapitalsUpToItsLimit();
    void yearIsSelectedAndTypingReplacesIt();
    void centredWhenShown();
    void screenReaderNamesFollowEachUse();
};

void InpBoxTest::layout() {
    TfrmInpBox box;
    // The box has a fixed size, and both buttons share one row, 24 pixels high, 28 pixels apart.
    QCOMPARE(box.size(), QSize(244, 112));
    QCOMPARE(box.btnOk->geometry(), QRect(25, 78, 70, 24));
    QCOMPARE(box.btnCancel->geometry(), QRect(123, 78, 70, 24));
    // OK is the default button, which is why Enter in the field confirms in the closing tests.
    QVERIFY(box.btnOk->isDefault());
    QVERIFY(!box.btnCancel->isDefault());
}

void InpBoxTest::tabOrder() {
    TfrmInpBox box;
    // Only the VAT mode is used here; it shows the field, so all three controls take part in the
    // Tab cycle.
    box.Imposta(ModoInpBox::PartitaIVA);
    QStringList ordine;
    MentreAperta(box, [&] {
        // The focus is put on OK inside the open box, since focus given before exec() could be
        // moved when the dialog is shown.
        box.btnOk->setFocus(Qt::TabFocusReason);
        // Three Tabs from OK must pass through Cancel and the field and wrap back to OK. The
        // fourth entry after the loop is what shows the wrap-around.
        for (int i = 0; i < 3; ++i) {
            ordine.append(Fuoco(box));
            QTest::keyClick(box.focusWidget(), Qt::Key_Tab);
        }
        ordine.append(Fuoco(box));
    });
    box.exec();
    QCOMPARE(ordine, (QStringList{u"btnOk"_s, u"btnCancel"_s, u"edtTesto"_s, u"btnOk"_s}));
}

void InpBoxTest::setUp_data() {
    QTest::addColumn<ModoInpBox>("modo");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<QString>("promemoria");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("annulla");
    QTest::addColumn<bool>("campo");  // shown and enabled
    // Field width in pixels, checked only when the field is in use.
    QTest::addColumn<int>("larghezza");
    // The field's maxLength, checked only when the field is in use.
    QTest::addColumn<int>("limite");
    // The text the field must hold after Imposta. It is checked only when the field is in use,
    // because otherwise the leftover text must survive.
    QTest::addColumn<QString>("testo");
    // Object name of the widget holding the focus once the box is open.
    QTest::addColumn<QString>("fuoco");

    // VAT mode: the field starts empty even though setUp passes "1999", is 76 pixels wide and
    // takes 11 characters; the focus starts in it.
    QTest::newRow("VAT number") << ModoInpBox::PartitaIVA << u"Controllo Partita I.V.A."_s
                                << u"Partita I.V.A da controllare"_s << u"&Controlla"_s
                                << u"&Chiudi"_s << true << 76 << 11 << u""_s << u"edtTesto"_s;
    // Print confirmation: no field, so width and limit are unused; the focus starts on the &Si
    // button.
    QTest::newRow("print confirmation") << ModoInpBox::Stampa << u" Codice Fiscale - Quadrix"_s
                                        << u"Confermi la Stampa del Tesserino ?"_s << u"&Si"_s
                                        << u"&No"_s << false << 0 << 0 << u""_s << u"btnOk"_s;
    // Year mode: the "1999" that setUp passes to Imposta becomes the field's text; the field is 36
    // pixels wide and limited to 4 characters.
    QTest::newRow("year of issue") << ModoInpBox::AnnoEmissione << u" Anno emissione Tesserino"_s
                                   << u"Anno di emissione desiderato:"_s << u"C&onferma "_s
                                   << u"&Chiudi"_s << true << 36 << 4 << u"1999"_s << u"edtTesto"_s;
}

void InpBoxTest::setUp() {
    QFETCH(ModoInpBox, modo);
    QFETCH(QString, titolo);
    QFETCH(QString, promemoria);
    QFETCH(QString, ok);
    QFETCH(QString, annulla);
    QFETCH(bool, campo);
    QFETCH(int, larghezza);
    QFETCH(int, limite);
    QFETCH(QString, testo);
    QFETCH(QString, fuoco);

    TfrmInpBox box;
    // A leftover text shows whether Imposta replaces the field or leaves it. VAT mode must clear
    // it, year mode must overwrite it, and print mode must keep it.
    box.edtTesto->setText(u"RESTO"_s);  // what an earlier use left
    box.Imposta(modo, u"1999"_s);

    QCOMPARE(box.windowTitle(), titolo);
    QCOMPARE(box.lblTesto->text(), promemoria);
    // The label's width must equal the advance of the prompt in its own font. The label is
    // therefore sized to its text at (25,13), 13 pixels high.
    QCOMPARE(box.lblTesto->geometry(),
             QRect(25, 13, QFontMetrics(box.lblTesto->font()).horizontalAdvance(promemoria), 13));
    QCOMPARE(box.btnOk->text(), ok);
    QCOMPARE(box.btnCancel->text(), annulla);

    QString fuocoAperta;
    bool campoVisibile = false;
    // Focus and visibility are read while the box is shown; after exec() returns the dialog is
    // hidden and isVisible() would be false in every mode.
    MentreAperta(box, [&] {
        fuocoAperta = Fuoco(box);
        campoVisibile = box.edtTesto->isVisible();
    });
    box.exec();
    QCOMPARE(fuocoAperta, fuoco);
    QCOMPARE(campoVisibile, campo);
    // The enabled state and the settings below do not depend on the box being shown, so they are
    // read after it closes.
    QCOMPARE(box.edtTesto->isEnabled(), campo);
    if (campo) {
        QCOMPARE(box.edtTesto->geometry(), QRect(23, 32, larghezza, 21));
        QCOMPARE(box.edtTesto->maxLength(), limite);
        QCOMPARE(box.edtTesto->text(), testo);
    } else {
        QCOMPARE(box.edtTesto->text(), u"RESTO"_s);  // untouched
    }
}

void InpBoxTest::eachModeSetsItsOwnField() {
    TfrmInpBox box;
    box.Imposta(ModoInpBox::PartitaIVA);
    // A VAT number is left in the field, so the year mode below must overwrite it.
    box.edtTesto->setText(u"12345678903"_s);

    box.Imposta(ModoInpBox::AnnoEmissione, u"2024"_s);
    QCOMPARE(box.edtTesto->width(), 36);
    QCOMPARE(box.edtTesto->maxLength(), 4);
    QCOMPARE(box.edtTesto->text(), u"2024"_s);

    // The print confirmation hides the field and leaves its settings as they were.
    box.Imposta(ModoInpBox::Stampa);
    QCOMPARE(box.edtTesto->width(), 36);
    QCOMPARE(box.edtTesto->maxLength(), 4);
    QCOMPARE(box.edtTesto->text(), u"2024"_s);

    // Returning to VAT mode must restore everything Stampa hid or left behind: width 76, limit 11,
    // an empty field, enabled and not hidden.
    box.Imposta(ModoInpBox::PartitaIVA);
    QCOMPARE(box.edtTesto->width(), 76);
    QCOMPARE(box.edtTesto->maxLength(), 11);
    QVERIFY(box.edtTesto->text().isEmpty());
    QVERIFY(box.edtTesto->isEnabled());
    // isHidden is used because the box was never shown; isVisible would be false whatever Imposta
    // did.
    QVERIFY(!box.edtTesto->isHidden());
}

void InpBoxTest::closing_data() {
    QTest::addColumn<ModoInpBox>("modo");
    QTest::addColumn<int>("azione");  // 0 Enter, 1 Esc, 2 close box, 3 OK, 4 Cancel
    // The value exec() must return: 1 for a confirmation, 2 for a refusal.
    QTest::addColumn<int>("risultato");

    QTest::newRow("Enter in the VAT field confirms") << ModoInpBox::PartitaIVA << 0 << 1;
    QTest::newRow("Esc in the VAT field cancels") << ModoInpBox::PartitaIVA << 1 << 2;
    QTest::newRow("the close box cancels") << ModoInpBox::AnnoEmissione << 2 << 2;
    QTest::newRow("Conferma confirms") << ModoInpBox::AnnoEmissione << 3 << 1;
    QTest::newRow("Chiudi cancels") << ModoInpBox::AnnoEmissione << 4 << 2;
    QTest::newRow("Enter confirms the print") << ModoInpBox::Stampa << 0 << 1;
    QTest::newRow("Esc declines the print") << ModoInpBox::Stampa << 1 << 2;
}

void InpBoxTest::closing() {
    QFETCH(ModoInpBox, modo);
    QFETCH(int, azione);
    QFETCH(int, risultato);
    TfrmInpBox box;
    // The "2000" only matters in year mode; the VAT and print modes ignore it.
    box.Imposta(modo, u"2000"_s);
    MentreAperta(box, [&] {
        // The key goes to whatever the box focused: the field in the VAT and year modes, the &Si
        // button in print mode.
        QWidget* fuoco = box.focusWidget();
        switch (azione) {
            case 0:
                QTest::keyClick(fuoco, Qt::Key_Return);
                break;
            case 1:
                QTest::keyClick(fuoco, Qt::Key_Escape);
                break;
            case 2:
                // close() stands for the title-bar close box and must give the same result as
                // Cancel, 2.
                box.close();
                break;
            case 3:
                QTest::mouseClick(box.btnOk, Qt::LeftButton);
                break;
            default:
                QTest::mouseClick(box.btnCancel, Qt::LeftButton);
        }
        if (box.isVisible()) box.done(-1);  // not closed: a result no action gives
    });
    QCOMPARE(box.exec(), risultato);
    // result() must still hold the same value after exec() has returned.
    QCOMPARE(box.result(), risultato);  // still readable afterwards
}

void InpBoxTest::fieldTakesCapitalsUpToItsLimit_data() {
    QTest::addColumn<ModoInpBox>("modo");
    QTest::addColumn<QString>("battuto");
    QTest::addColumn<QString>("atteso");
    // Lowercase is raised and the thirteenth and later characters are cut: "it0123456789x" keeps
    // its first 11 characters, giving "IT012345678".
    QTest::newRow("VAT number: capitals, at most 11")
        << ModoInpBox::PartitaIVA << u"it0123456789x"_s << u"IT012345678"_s;
    // "20015" stops at the limit of 4, giving "2001". Typing replaces the preset "1999" because
    // the text is selected when the box opens.
    QTest::newRow("year: at most 4") << ModoInpBox::AnnoEmissione << u"20015"_s << u"2001"_s;
}

void InpBoxTest::fieldTakesCapitalsUpToItsLimit() {
    QFETCH(ModoInpBox, modo);
    QFETCH(QString, battuto);
    QFETCH(QString, atteso);
    TfrmInpBox box;
    box.Imposta(modo, u"1999"_s);
    MentreAperta(box, [&] {
        QTest::keyClicks(box.edtTesto, battuto);
        QTest::keyClick(box.edtTesto, Qt::Key_Return);
    });
    QCOMPARE(box.exec(), TfrmInpBox::kRisultatoOk);
    QCOMPARE(box.edtTesto->text(), atteso);
    // Testo() must return the same text as the field, converted with FromQString.
    QCOMPARE(box.Testo(), FromQString(atteso));
}

void InpBoxTest::yearIsSelectedAndTypingReplacesIt() {
    TfrmInpBox box;
    // A former use that left the caret somewhere else in the field.
    box.Imposta(ModoInpBox::AnnoEmissione, u"1998"_s);
    // The caret is moved to position 2, so the next Imposta must select the whole text again
    // rather than keep the old caret.
    box.edtTesto->setCursorPosition(2);
    box.Imposta(ModoInpBox::AnnoEmissione, u"1999"_s);
    QString selezionato;
    MentreAperta(box, [&] {
        selezionato = box.edtTesto->selectedText();
        QTest::keyClicks(box.edtTesto, u"2001"_s);
        // Key_Enter, from the keypad, confirms like Return.
        QTest::keyClick(box.edtTesto, Qt::Key_Enter);
    });
    QCOMPARE(box.exec(), TfrmInpBox::kRisultatoOk);
    QCOMPARE(selezionato, u"1999"_s);
    QCOMPARE(box.edtTesto->text(), u"2001"_s);
}

void InpBoxTest::centredWhenShown() {
    TfrmInpBox box;
    box.Imposta(ModoInpBox::Stampa);
    // Centring is judged against the primary screen's geometry.
    const QRect schermo = QGuiApplication::primaryScreen()->geometry();
    QPoint primo, secondo;
    MentreAperta(box, [&] {
        primo = box.frameGeometry().center();
        // The box is moved away while open, so the second exec() shows whether showing it centres
        // it again or keeps the moved position.
        box.move(10, 10);  // the user drags it away
    });
    box.exec();
    MentreAperta(box, [&] { secondo = box.frameGeometry().center(); });
    box.exec();
    for (const QPoint& centro : {primo, secondo}) {
        // One pixel of tolerance allows for halving an odd size.
        QVERIFY(qAbs(centro.x() - schermo.center().x()) <= 1);
        QVERIFY(qAbs(centro.y() - schermo.center().y()) <= 1);
    }
}

}  // namespace quadrix

namespace quadrix {

// One box, reused as the program reuses it: at every showing its field is named by the
// prompt on show and labelled by it, and nothing interactive is unnamed or keeps an "&".
void InpBoxTest::screenReaderNamesFollowEachUse() {
    TfrmInpBox box;
    // PartitaIVA comes twice, so the names are checked again on returning to the field after the
    // print mode hid it.
    for (ModoInpBox modo : {ModoInpBox::PartitaIVA, ModoInpBox::AnnoEmissione, ModoInpBox::Stampa,
                            ModoInpBox::PartitaIVA}) {
        box.Imposta(modo, u"2000"_s);
        QStringList difetti;
        QString nomeCampo;
        bool etichettato = false;
        MentreAperta(box, [&] {
            // The list of accessibility problems found in the open box; it must be empty, and it
            // is joined into the failure message otherwise.
            difetti = prova::DifettiAccessibili(&box);
            QAccessibleInterface* campo = prova::Interfaccia(box.edtTesto);
            nomeCampo = campo->text(QAccessible::Name);
            // The field counts as labelled when any of its label relations points at lblTesto.
            for (const auto& [altro, relazione] : campo->relations(QAccessible::Label))
                etichettato = etichettato || altro->object() == box.lblTesto;
        });
        box.exec();
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(u'\n')));
        // The field's accessible name must be the prompt shown for this mode, even in print mode
        // where the field is hidden.
        QCOMPARE(nomeCampo, box.lblTesto->text());
        QVERIFY(etichettato);
    }
    // The buttons read without their access keys: "C&onferma " is "Conferma".
    box.Imposta(ModoInpBox::AnnoEmissione);
    // The name is trimmed because the caption ends in a blank; the "&" must already be gone.
    QCOMPARE(prova::Interfaccia(box.btnOk)->text(QAccessible::Name).trimmed(), u"Conferma"_s);
}

}  // namespace quadrix

// Generates main(), which creates the QApplication and runs every private slot. The .moc include
// is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(quadrix::InpBoxTest)
#include "InpBoxTest.moc"
