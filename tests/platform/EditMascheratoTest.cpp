// SPDX-License-Identifier: EUPL-1.2
#include "platform/EditMascherato.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "Tasti.h"
#include "platform/Guardia.h"
#include "platform/TestoQt.h"

namespace quadrix::test {
// How the tests try to leave a field.
enum class Uscita { Tab, Backtab, ClicSulCampo, ClicSulBottone, SetFocus };
// The situations in which the field must let the focus go and emit Uscito without a refusal.
enum class Caso {
    CodiceCompleto,
    CodiceDelProgramma,
    DataParziale,
    CodiceNascosto,
    CodiceDisattivato
};
}  // namespace quadrix::test
// Needed so these enums can be columns of the data-driven tests and be read back with QFETCH.
Q_DECLARE_METATYPE(quadrix::test::Uscita)
Q_DECLARE_METATYPE(quadrix::test::Caso)

namespace quadrix {
using test::Caso;
using test::Uscita;

namespace {

// Mask of the code field; the tests show it displays 19 characters, blanks between groups, and
// turns typed letters into capitals.
constexpr const char* kCodice = ">LLL LLL 00L00 L000L;0; ";
// Mask of the date field; the tests show that a single typed digit is enough for it to be left.
constexpr const char* kData = "!99/99/99;1; ";

// One report received by the hook installed in init, as in the application tests.
struct Segnalato {
    QString classe;
    QString messaggio;
    int contesto = 0;
};

// Counts the events of one type that reach an object.
class Contatore : public QObject {
public:
    // Parented to the observed object, so it is destroyed with it; the filter is active from
    // construction.
    Contatore(QObject* osservato, QEvent::Type tipo) : QObject(osservato), m_tipo(tipo) {
        osservato->installEventFilter(this);
    }
    int volte = 0;
    int tasto = 0;  // for key events: only this key counts, when set

protected:
    bool eventFilter(QObject*, QEvent* evento) override {
        // With tasto at 0 every event of the type counts; otherwise only key events of that key
        // do.
        if (evento->type() == m_tipo &&
            (tasto == 0 || static_cast<QKeyEvent*>(evento)->key() == tasto))
            ++volte;
        // Returning false lets the event go on, so counting never changes what the object does.
        return false;
    }

private:
    QEvent::Type m_tipo;
};

// Types text that QTest::keyClicks cannot (beyond ASCII), as a keyboard would send it.
void Scrivi(QWidget* campo, const QString& testo) {
    // Each character goes as a press and a release with Key_unknown and the character as text, so
    // the field has to work from the text alone.
    for (const QChar c : testo) {
        QKeyEvent premuto(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(campo, &premuto);
        QKeyEvent rilasciato(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(campo, &rilasciato);
    }
}

// Runs a key sequence parsed by test::LeggiTasti: a Tasto with an empty nome is a plain character
// typed as is; otherwise nome names a key, optionally after S- or C- for Shift or Control, so
// S-RIGHT becomes Right with Shift.
void Premi(QWidget* campo, const QString& tasti) {
    for (const test::Tasto& t : test::LeggiTasti(FromQString(tasti))) {
        if (t.nome.empty()) {
            QTest::keyClicks(campo, ToQString(std::string(1, t.carattere)));
            continue;
        }
        const std::string& n = t.nome;
        Qt::KeyboardModifiers mod = Qt::NoModifier;
        std::string nome = n;
        // Only one prefix is read; the two cannot be combined.
        if (n.rfind("S-", 0) == 0) mod = Qt::ShiftModifier;
        if (n.rfind("C-", 0) == 0) mod = Qt::ControlModifier;
        if (mod != Qt::NoModifier) nome = n.substr(2);
        Qt::Key k = Qt::Key_unknown;
        if (nome == "BS")
            k = Qt::Key_Backspace;
        else if (nome == "DEL")
            k = Qt::Key_Delete;
        else if (nome == "LEFT")
            k = Qt::Key_Left;
        else if (nome == "RIGHT")
            k = Qt::Key_Right;
        else if (nome == "HOME")
            k = Qt::Key_Home;
        else if (nome == "END")
            k = Qt::Key_End;
        else if (nome == "ESC")
            k = Qt::Key_Escape;
        else if (nome == "TAB")
            k = Qt::Key_Tab;
        else if (nome == "ENTER")
            k = Qt::Key_Return;
        else if (nome == "ALL") {
            // ALL is Ctrl+A whatever prefix came with it.
            k = Qt::Key_A;
            mod = Qt::ControlModifier;
        }
        // An unknown name fails the test and returns from Premi, showing the name as the message.
        QVERIFY2(k != Qt::Key_unknown, n.c_str());
        QTest::keyClick(campo, k, mod);
    }
}

}  // namespace

class EditMascheratoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void typingFillsTheCodeInCapitals();
    void keys_data();
    void keys();
    void accentedLetterBecomesACapital();
    void pasteShortcutsGoThroughTheMask();
    void pasteCommandOverwritesFromTheStart();
    void readOnlyFieldIgnoresEditing();
    void textSetThroughQLineEditCountsAsSetByTheProgram();
    void textChangedFollowsEveryChange();

    void leavingAChangedIncompleteCodeIsRefused_data();
    void leavingAChangedIncompleteCodeIsRefused();
    void escapeLetsTheFieldBeLeft();
    void leavingIsAllowed_data();
    void leavingIsAllowed();
    void enterGoesOnToTheWindowEvenWhenIncomplete();
    void keyboardMenuIsNoLeaving();
    void escapeBelongsToTheFieldOnlyWhenChanged();

    void enteringSelectsAllWhenAsked();
    void signalsForEnteringLeavingAndClicks();
    void withoutAMaskItIsAPlainField();

    void textConversionAtTheWindowBoundary();

private:
    void Entra(QWidget* campo);

    // Owns the whole window; the raw pointers below are children placed through its layout and die
    // with it.
    std::unique_ptr<QWidget> m_finestra;
    EditMascherato* m_codice = nullptr;
    QLineEdit* m_altro = nullptr;
    EditMascherato* m_data = nullptr;
    QPushButton* m_bottone = nullptr;
    std::vector<Segnalato> m_errori;
    GestoreEccezioni m_precedente;
};

void EditMascheratoTest::init() {
    m_errori.clear();
    m_precedente =
        InstallaGestoreEccezioni([this](const std::string& c, const std::string& m, int h) {
            m_errori.push_back({ToQString(c), ToQString(m), h});
        });
    m_finestra = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_finestra.get());
    m_codice = new EditMascherato(kCodice);
    // Auto-select is off only on the code field, so entering it keeps the caret; the date field
    // keeps the setting that selects everything on entering.
    m_codice->SetAutoSelect(false);
    m_altro = new QLineEdit;
    m_data = new EditMascherato(kData);
    m_bottone = new QPushButton(QStringLiteral("Controlla"));
    for (QWidget* w : {static_cast<QWidget*>(m_codice), static_cast<QWidget*>(m_altro),
                       static_cast<QWidget*>(m_data), static_cast<QWidget*>(m_bottone)})
        layout->addWidget(w);
    m_finestra->show();
    m_finestra->activateWindow();
    // The focus checks need an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_finestra.get()));
    // Every test starts with the code field focused.
    Entra(m_codice);
}

void EditMascheratoTest::cleanup() {
    // The window is destroyed first and pending events are handled while this test's hook is still
    // installed; only then is the previous hook put back.
    m_finestra.reset();
    QApplication::processEvents();
    InstallaGestoreEccezioni(std::move(m_precedente));
}

void EditMascheratoTest::Entra(QWidget* campo) {
    // The comparison fails if the focus did not land, for example when a field refused to be left.
    campo->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), campo);
}

void EditMascheratoTest::typingFillsTheCodeInCapitals() {
    QTest::keyClicks(m_codice, QStringLiteral("rssmra80a01h501u"));
    // Text() returns the 16 entered characters without the mask's blanks; text() shows all 19
    // positions.
    QCOMPARE(ToQString(m_codice->Text()), QStringLiteral("RSSMRA80A01H501U"));
    QCOMPARE(m_codice->text(), QStringLiteral("RSS MRA 80A01 H501U"));
    QVERIFY(m_codice->Modified());
    QVERIFY(m_codice->Completo());
    // Once the code is complete the caret is at 19, past the last position, with nothing selected.
    QCOMPARE(m_codice->cursorPosition(), 19);
    QVERIFY(!m_codice->hasSelectedText());
}

void EditMascheratoTest::keys_data() {
    QTest::addColumn<QString>("valore");
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");

    const QString pieno = QStringLiteral("RSS MRA 80A01 H501U");
    // The 5 is refused in a letter position, so the caret stays on position 1 with its
    // one-character selection.
    QTest::newRow("a digit where a letter goes is refused")
        << QString() << QStringLiteral("r5") << QStringLiteral("R                  ") << 1 << 1;
    // After rssm the caret is at 5; the first Backspace blanks 4 and stops there, the second skips
    // the blank at 3 and blanks 2, leaving RS with the caret on 2.
    QTest::newRow("backspace steps back over the separator")
        << QString() << QStringLiteral("rssm{BS}{BS}") << QStringLiteral("RS                 ") << 2
        << 1;
    // Right moves from 0 to 1; Delete blanks position 1 and the caret stays there.
    QTest::newRow("delete blanks its position and stays")
        << QStringLiteral("RSSMRA80A01H501U") << QStringLiteral("{RIGHT}{DEL}")
        << QStringLiteral("R S MRA 80A01 H501U") << 1 << 1;
    // End puts the caret at 19; six Left presses go through 18, 17, 16, 15 and 14, then skip the
    // blank at 13 and stop on 12.
    QTest::newRow("end, left over a separator, home, right")
        << QStringLiteral("RSSMRA80A01H501U")
        << QStringLiteral("{END}{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}{LEFT}") << pieno << 12 << 1;
    QTest::newRow("home then right") << QStringLiteral("RSSMRA80A01H501U")
                                     << QStringLiteral("{END}{HOME}{RIGHT}") << pieno << 1 << 1;
    // Five Shift+Right presses grow the selection from 0 to cover 0 through 5; z fills 0, the rest
    // of the selection is blanked, A at 6 stays, and the caret moves to 1.
    QTest::newRow("typing replaces a shift selection")
        << QStringLiteral("RSSMRA80A01H501U")
        << QStringLiteral("{S-RIGHT}{S-RIGHT}{S-RIGHT}{S-RIGHT}{S-RIGHT}z")
        << QStringLiteral("Z     A 80A01 H501U") << 1 << 1;
    // Ctrl+A selects every position; b fills 0 and blanks all the others.
    QTest::newRow("select all and type")
        << QStringLiteral("RSSMRA80A01H501U") << QStringLiteral("{ALL}b")
        << QStringLiteral("B                  ") << 1 << 1;
    // Escape brings back the text the field had before and puts the caret at 0.
    QTest::newRow("escape puts the text back")
        << QStringLiteral("RSSMRA80A01H501U") << QStringLiteral("{END}{BS}x{ESC}") << pieno << 0
        << 1;
    // Each Ctrl+Right jumps to the start of the next group: 0 to 4, then 8.
    QTest::newRow("ctrl+right goes to the next group")
        << QStringLiteral("RSSMRA80A01H501U") << QStringLiteral("{C-RIGHT}{C-RIGHT}") << pieno << 8
        << 1;
}

void EditMascheratoTest::keys() {
    QFETCH(QString, valore);
    QFETCH(QString, tasti);
    QFETCH(QString, testo);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    // The starting value is set by the program, as a window would load it.
    m_codice->SetText(FromQString(valore));
    Premi(m_codice, tasti);
    QCOMPARE(m_codice->text(), testo);
    QCOMPARE(m_codice->SelStart(), selStart);
    QCOMPARE(m_codice->SelLength(), selLength);
    // What is shown is the field's own selection: the caret stands before the
    // one character it covers.
    QCOMPARE(m_codice->selectedText().size(), selLength);
    QCOMPARE(m_codice->cursorPosition(), selStart);
}

void EditMascheratoTest::accentedLetterBecomesACapital() {
    // è is typed as text only and comes out as the capital È.
    Scrivi(m_codice, QStringLiteral("èa"));
    QCOMPARE(m_codice->text(), QStringLiteral("ÈA                 "));
    QCOMPARE(ToQString(m_codice->Text()), QStringLiteral("ÈA"));
    // A character outside the code page is refused.
    Scrivi(m_codice, QStringLiteral("ł"));
    QCOMPARE(ToQString(m_codice->Text()), QStringLiteral("ÈA"));
}

void EditMascheratoTest::pasteShortcutsGoThroughTheMask() {
    QGuiApplication::clipboard()->setText(QStringLiteral("rssmra80a01h501u"));
    // Ctrl+V lays the clipboard into the mask as typing would, capitals included, yet Modified
    // stays false.
    QTest::keyClick(m_codice, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_codice->text(), QStringLiteral("RSS MRA 80A01 H501U"));
    QVERIFY(!m_codice->Modified());

    // A single blank gives an empty value to paste over.
    m_codice->SetText(" ");
    QGuiApplication::clipboard()->setText(QStringLiteral("BNC LCU 80A01 H501U"));
    // Shift+Insert also pastes; the clipboard's blanks fall on the mask's blank positions, so Text
    // holds only the 16 characters, and the caret ends at 19.
    QTest::keyClick(m_codice, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(ToQString(m_codice->Text()), QStringLiteral("BNCLCU80A01H501U"));
    QCOMPARE(m_codice->SelStart(), 19);
}

// The paste command of the main window: caret to the start, then the clipboard.
void EditMascheratoTest::pasteCommandOverwritesFromTheStart() {
    m_codice->SetText("RSSMRA80A01H501U");
    // Moving the caret away first shows that SetSelStart(0) brings it back to the start before the
    // paste.
    m_codice->SetSelStart(12);
    QGuiApplication::clipboard()->setText(QStringLiteral("bnc1"));
    m_codice->SetSelStart(0);
    m_codice->PasteFromClipboard();
    // b, n and c fill 0 to 2; the blank at 3 is skipped; the 1 meets letter position 4, which is
    // left blank; positions past the pasted span keep their text.
    QCOMPARE(m_codice->text(), QStringLiteral("BNC  RA 80A01 H501U"));

    m_codice->SetSelStart(0);
    // PasteText takes the text directly, without the clipboard.
    m_codice->PasteText("RSSMRA80A01H501U");
    QCOMPARE(ToQString(m_codice->Text()), QStringLiteral("RSSMRA80A01H501U"));
}

void EditMascheratoTest::readOnlyFieldIgnoresEditing() {
    m_codice->SetText("RSSMRA80A01H501U");
    // Read-only: typing, Delete, paste and cut change nothing, while Right still moves the caret
    // from 0 to 1.
    m_codice->SetReadOnly(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("XXX"));
    QTest::keyClicks(m_codice, QStringLiteral("abc"));
    QTest::keyClick(m_codice, Qt::Key_Delete);
    QTest::keyClick(m_codice, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(m_codice, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(m_codice, Qt::Key_Right);
    QCOMPARE(m_codice->text(), QStringLiteral("RSS MRA 80A01 H501U"));
    QVERIFY(!m_codice->Modified());
    QCOMPARE(m_codice->SelStart(), 1);
    // Cut only copies.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("R"));
}

void EditMascheratoTest::textSetThroughQLineEditCountsAsSetByTheProgram() {
    QTest::keyClicks(m_codice, QStringLiteral("x"));
    // setText inherited from QLineEdit takes the displayed form, blanks included, and counts as
    // the program's, so the x typed before no longer marks the field modified.
    m_codice->setText(QStringLiteral("RSS MRA 80A01 H501U"));
    QCOMPARE(ToQString(m_codice->Text()), QStringLiteral("RSSMRA80A01H501U"));
    QVERIFY(!m_codice->Modified());
    // clear leaves the mask's 19 blanks on screen and an empty value.
    m_codice->clear();
    QCOMPARE(m_codice->text(), QStringLiteral("                   "));
    QVERIFY(m_codice->Text().empty());
}

void EditMascheratoTest::textChangedFollowsEveryChange() {
    // Counts: SetText("RSS") emits once, b replacing R emits again; setting the same text and
    // moving the caret emit nothing, so the total is two.
    QSignalSpy cambi(m_codice, &QLineEdit::textChanged);
    m_codice->SetText("RSS");
    QTest::keyClicks(m_codice, QStringLiteral("b"));
    m_codice->SetText("BSS");  // the same text: no change
    QTest::keyClick(m_codice, Qt::Key_Right);
    QCOMPARE(cambi.count(), 2);
    QCOMPARE(cambi.last().at(0).toString(), QStringLiteral("BSS                "));
}

void EditMascheratoTest::leavingAChangedIncompleteCodeIsRefused_data() {
    QTest::addColumn<Uscita>("uscita");
    QTest::newRow("Tab") << Uscita::Tab;
    QTest::newRow("Shift+Tab") << Uscita::Backtab;
    QTest::newRow("click on another field") << Uscita::ClicSulCampo;
    QTest::newRow("click on a button") << Uscita::ClicSulBottone;
    QTest::newRow("another field's setFocus") << Uscita::SetFocus;
}

// The code field holds three typed letters: changed and incomplete, so every way of leaving must
// be refused.
void EditMascheratoTest::leavingAChangedIncompleteCodeIsRefused() {
    QFETCH(Uscita, uscita);
    QTest::keyClicks(m_codice, QStringLiteral("rss"));
    QSignalSpy uscito(m_codice, &EditMascherato::Uscito);
    QSignalSpy cliccato(m_bottone, &QPushButton::clicked);
    // These counters show that the focus never reached another widget, not even for a moment
    // before coming back.
    Contatore entrateAltro(m_altro, QEvent::FocusIn);
    Contatore entrateBottone(m_bottone, QEvent::FocusIn);
    Contatore entrateData(m_data, QEvent::FocusIn);

    switch (uscita) {
        case Uscita::Tab:
            QTest::keyClick(m_codice, Qt::Key_Tab);
            break;
        case Uscita::Backtab:
            QTest::keyClick(m_codice, Qt::Key_Tab, Qt::ShiftModifier);
            break;
        case Uscita::ClicSulCampo:
            QTest::mouseClick(m_altro, Qt::LeftButton);
            break;
        case Uscita::ClicSulBottone:
            QTest::mouseClick(m_bottone, Qt::LeftButton);
            break;
        case Uscita::SetFocus:
            m_altro->setFocus();
            break;
    }

    // Waited for, since the report may arrive after the key or click that caused it.
    QTRY_COMPARE(m_errori.size(), std::size_t{1});
    QCOMPARE(m_errori[0].classe, QStringLiteral("EDBEditError"));
    QCOMPARE(m_errori[0].messaggio, QStringLiteral("I dati inseriti non sono validi"));
    QCOMPARE(m_errori[0].contesto, 0);
    QCOMPARE(QApplication::focusWidget(), m_codice);
    QCOMPARE(entrateAltro.volte + entrateBottone.volte + entrateData.volte, 0);
    QCOMPARE(cliccato.count(), 0);
    QCOMPARE(uscito.count(), 0);
    // The caret waits on the first unfilled position; the text is as typed.
    QCOMPARE(m_codice->SelStart(), 4);
    QCOMPARE(m_codice->cursorPosition(), 4);
    QCOMPARE(ToQString(m_codice->Text()), QStringLiteral("RSS"));
    // A short wait shows that the refusal is reported only once.
    QTest::qWait(20);
    QCOMPARE(m_errori.size(), std::size_t{1});

    // Typing goes on where the caret waits; once complete the field may be left.
    QTest::keyClicks(m_codice, QStringLiteral("mra80a01h501u"));
    QTest::keyClick(m_codice, Qt::Key_Tab);
    // Complete now, the Tab is let through: the focus moves, Uscito fires once and no new report
    // appears.
    QCOMPARE(QApplication::focusWidget(), m_altro);
    QCOMPARE(uscito.count(), 1);
    QCOMPARE(m_errori.size(), std::size_t{1});
}

void EditMascheratoTest::escapeLetsTheFieldBeLeft() {
    m_codice->SetText("RSSMRA80A01H501U");
    // Leaving and entering again makes the set text the field's starting point for this visit.
    Entra(m_altro);
    Entra(m_codice);
    QTest::keyClicks(m_codice, QStringLiteral("b"));
    QTest::keyClick(m_codice, Qt::Key_Delete);
    // Escape undoes the b and the Delete, so the field is no longer modified and the Tab below is
    // allowed.
    QTest::keyClick(m_codice, Qt::Key_Escape);
    QCOMPARE(ToQString(m_codice->Text()), QStringLiteral("RSSMRA80A01H501U"));
    QVERIFY(!m_codice->Modified());
    QTest::keyClick(m_codice, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_altro);
    QApplication::processEvents();
    QVERIFY(m_errori.empty());
}

void EditMascheratoTest::leavingIsAllowed_data() {
    QTest::addColumn<Caso>("caso");
    QTest::newRow("complete code") << Caso::CodiceCompleto;
    QTest::newRow("incomplete code set by the program") << Caso::CodiceDelProgramma;
    QTest::newRow("date with optional positions only") << Caso::DataParziale;
    QTest::newRow("incomplete code hidden") << Caso::CodiceNascosto;
    QTest::newRow("incomplete code disabled") << Caso::CodiceDisattivato;
}

void EditMascheratoTest::leavingIsAllowed() {
    QFETCH(Caso, caso);
    // Only the partial-date case uses the date field; the others use the code field.
    EditMascherato* campo = caso == Caso::DataParziale ? m_data : m_codice;
    Entra(campo);
    QSignalSpy uscito(campo, &EditMascherato::Uscito);
    switch (caso) {
        case Caso::CodiceCompleto:
            QTest::keyClicks(campo, QStringLiteral("rssmra80a01h501u"));
            QTest::keyClick(campo, Qt::Key_Tab);
            break;
        case Caso::CodiceDelProgramma:
            // A text set by the program does not stop the field from being left, though it is
            // incomplete.
            campo->SetText("RSS");
            QTest::keyClick(campo, Qt::Key_Tab);
            break;
        case Caso::DataParziale:
            QTest::keyClicks(campo, QStringLiteral("1"));
            QTest::keyClick(campo, Qt::Key_Tab);
            break;
        case Caso::CodiceNascosto:
            QTest::keyClicks(campo, QStringLiteral("rss"));
            // Hiding or disabling the field takes the focus away; this must count as leaving,
            // without a refusal.
            campo->hide();
            break;
        case Caso::CodiceDisattivato:
            QTest::keyClicks(campo, QStringLiteral("rss"));
            campo->setEnabled(false);
            break;
    }
    QVERIFY(QApplication::focusWidget() != campo);
    QCOMPARE(uscito.count(), 1);
    // A short wait, so a late refusal report would show up.
    QTest::qWait(10);
    QVERIFY(m_errori.empty());
}

// Enter is the window's (its default button), also while the code is incomplete:
// the field neither refuses it nor is left, and a Tab afterwards is still refused.
void EditMascheratoTest::enterGoesOnToTheWindowEvenWhenIncomplete() {
    // Installed on the window: it counts the Return presses that reach the window, that is those
    // the field does not keep.
    Contatore inviiAllaFinestra(m_finestra.get(), QEvent::KeyPress);
    inviiAllaFinestra.tasto = Qt::Key_Return;
    QTest::keyClicks(m_codice, QStringLiteral("rssmra80a01h501"));
    QTest::keyClick(m_codice, Qt::Key_Return);
    QVERIFY(m_errori.empty());
    QCOMPARE(inviiAllaFinestra.volte, 1);
    QCOMPARE(QApplication::focusWidget(), m_codice);
    // The field stays the current one: Return neither leaves it nor is refused.
    QVERIFY(m_codice->Corrente());
    // Fifteen characters are typed, so the last position is still blank.
    QCOMPARE(m_codice->text(), QStringLiteral("RSS MRA 80A01 H501 "));
    QTest::keyClick(m_codice, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_codice);
    QTRY_COMPARE(m_errori.size(), std::size_t{1});
    QCOMPARE(m_errori[0].classe, QStringLiteral("EDBEditError"));
    // Complete, the same.
    QTest::keyClicks(m_codice, QStringLiteral("u"));
    // Completed, Return still goes on to the window and nothing new is reported.
    QTest::keyClick(m_codice, Qt::Key_Return);
    QCOMPARE(inviiAllaFinestra.volte, 2);
    QCOMPARE(m_errori.size(), std::size_t{1});
}

// A menu of the window's menu bar opened from the keyboard takes the focus into the
// menu bar until it closes; the changed, incomplete field is not left meanwhile: no
// refusal, no leaving or entering, and afterwards it still refuses to be left.
void EditMascheratoTest::keyboardMenuIsNoLeaving() {
    auto* barra = new QMenuBar(m_finestra.get());
    // Setting it as the layout's menu bar puts it at the top of the window.
    static_cast<QVBoxLayout*>(m_finestra->layout())->setMenuBar(barra);
    QMenu* menu = barra->addMenu(QStringLiteral("&File"));
    menu->addAction(QStringLiteral("&Nuovo"));
    barra->show();
    QSignalSpy entrato(m_codice, &EditMascherato::Entrato);
    QSignalSpy uscito(m_codice, &EditMascherato::Uscito);
    QTest::keyClicks(m_codice, QStringLiteral("rss"));

    // Alt+F opens the File menu through its mnemonic.
    QTest::keyClick(m_codice, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(menu->isVisible());
    // The popup's activation reaches the window system later: let it arrive while
    // the popup is open, as on a display.
    QTest::qWait(20);
    QVERIFY(m_codice->Corrente());
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    // With the popup closed the focus is still in the menu bar; this Escape gives it back to the
    // field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), m_codice);
    QTest::qWait(10);
    QVERIFY(m_errori.empty());
    // Going into the menu bar and back is neither a leaving nor an entering.
    QCOMPARE(entrato.count(), 0);
    QCOMPARE(uscito.count(), 0);
    QCOMPARE(ToQString(m_codice->Text()), QStringLiteral("RSS"));

    // The field is still changed and incomplete, so Tab is refused as before.
    QTest::keyClick(m_codice, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_codice);
    QTRY_COMPARE(m_errori.size(), std::size_t{1});
    QCOMPARE(m_errori[0].classe, QStringLiteral("EDBEditError"));
}

void EditMascheratoTest::escapeBelongsToTheFieldOnlyWhenChanged() {
    Contatore inviiAllaFinestra(m_finestra.get(), QEvent::KeyPress);
    inviiAllaFinestra.tasto = Qt::Key_Escape;
    // The field is unchanged, so this Escape goes on to the window.
    QTest::keyClick(m_codice, Qt::Key_Escape);
    QCOMPARE(inviiAllaFinestra.volte, 1);
    QTest::keyClicks(m_codice, QStringLiteral("r"));
    // After typing r, Escape is kept by the field to undo the change and does not reach the
    // window.
    QTest::keyClick(m_codice, Qt::Key_Escape);
    QCOMPARE(inviiAllaFinestra.volte, 1);
    QVERIFY(m_codice->Text().empty());
}

void EditMascheratoTest::enteringSelectsAllWhenAsked() {
    // Set while the field is unfocused.
    m_data->SetText("12/05/80");
    // Out of focus the caret's selection is kept but not shown.
    QCOMPARE(m_data->SelLength(), 1);
    QVERIFY(!m_data->hasSelectedText());
    Entra(m_altro);
    // Tab into the date field, which selects all on entering: 8 characters from 0.
    QTest::keyClick(m_altro, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_data);
    QCOMPARE(m_data->SelStart(), 0);
    QCOMPARE(m_data->SelLength(), 8);
    QCOMPARE(m_data->selectedText(), QStringLiteral("12/05/80"));

    // The code field does not: its caret stays where it was.
    m_codice->SetText("RSSMRA80A01H501U");
    m_codice->SetSelStart(5);
    // Two Shift+Tab presses go back to the code field through the plain field.
    QTest::keyClick(m_data, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(m_altro, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), m_codice);
    QCOMPARE(m_codice->SelStart(), 5);
    QCOMPARE(m_codice->SelLength(), 1);

    // A click never selects all: the caret goes where the click was.
    QTest::mouseClick(m_data, Qt::LeftButton, {}, QPoint(2, m_data->height() / 2));
    QCOMPARE(QApplication::focusWidget(), m_data);
    QCOMPARE(m_data->SelStart(), 0);
    QCOMPARE(m_data->SelLength(), 1);
}

void EditMascheratoTest::signalsForEnteringLeavingAndClicks() {
    Entra(m_altro);
    QSignalSpy entrato(m_codice, &EditMascherato::Entrato);
    QSignalSpy uscito(m_codice, &EditMascherato::Uscito);
    QSignalSpy cliccato(m_codice, &EditMascherato::Cliccato);
    QSignalSpy doppio(m_codice, &EditMascherato::DoppioClic);
    // Clicking from another field gives one Entrato and one Cliccato.
    QTest::mouseClick(m_codice, Qt::LeftButton);
    QCOMPARE(entrato.count(), 1);
    QCOMPARE(cliccato.count(), 1);
    // A double click is press, release, double click, release: one click only.
    QTest::mousePress(m_codice, Qt::LeftButton);
    QTest::mouseRelease(m_codice, Qt::LeftButton);
    QTest::mouseDClick(m_codice, Qt::LeftButton);
    QTest::mouseRelease(m_codice, Qt::LeftButton);
    QCOMPARE(doppio.count(), 1);
    QCOMPARE(cliccato.count(), 2);
    // Another window taking the focus is no leaving.
    QWidget altraFinestra;
    altraFinestra.show();
    altraFinestra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&altraFinestra));
    altraFinestra.close();
    m_finestra->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_finestra.get()));
    QCOMPARE(QApplication::focusWidget(), m_codice);
    QCOMPARE(entrato.count(), 1);
    QCOMPARE(uscito.count(), 0);
    // Tab is a real leaving; the field was never changed, so it is allowed and emits Uscito.
    QTest::keyClick(m_codice, Qt::Key_Tab);
    QCOMPARE(uscito.count(), 1);
}

void EditMascheratoTest::withoutAMaskItIsAPlainField() {
    // Built without a mask.
    EditMascherato semplice;
    semplice.show();
    QVERIFY(!semplice.IsMasked());
    QTest::keyClicks(&semplice, QStringLiteral("rss 1"));
    QCOMPARE(ToQString(semplice.Text()), QStringLiteral("rss 1"));
    semplice.SetEditMask(kCodice);
    // The text already there is laid into the new mask and keeps its small letters.
    QCOMPARE(semplice.text(), QStringLiteral("rss  1             "));
    QCOMPARE(ToQString(semplice.Text()), QStringLiteral("rss 1"));
}

void EditMascheratoTest::textConversionAtTheWindowBoundary() {
    // Compared as QByteArray so a failure prints the bytes.
    const auto byte = [](const std::string& s) { return QByteArray::fromStdString(s); };
    std::string tutti;
    // Every byte from 1 to 255 goes into a QString and back unchanged; 0 is left out.
    for (int b = 1; b < 256; ++b) tutti.push_back(static_cast<char>(b));
    QCOMPARE(byte(FromQString(ToQString(tutti))), byte(tutti));
    QCOMPARE(ToQString("\x80\xE8\x81"), QStringLiteral("€è\u0081"));
    QCOMPARE(byte(FromQString(QStringLiteral("€è"))), QByteArray("\x80\xE8"));
    // One "?" for each character the code page lacks, a surrogate pair included.
    QCOMPARE(byte(FromQString(QStringLiteral("a漢b😀c"))), QByteArray("a?b?c"));
    // A lone surrogate also becomes one ?.
    QCOMPARE(byte(FromQString(QString(QChar(char16_t{0xD800})))), QByteArray("?"));
}

}  // namespace quadrix

// QTEST_MAIN creates a plain application, without Applicazione.
QTEST_MAIN(quadrix::EditMascheratoTest)
#include "EditMascheratoTest.moc"
