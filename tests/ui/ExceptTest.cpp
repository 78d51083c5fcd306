// SPDX-License-Identifier: EUPL-1.2
// The error dialog: the text by kind, the word-wrapping label and the sizes derived from
// it, the lasting height, the Help button, the keys that close it, its place on screen,
// errors raised while it is open and the exception hook.

#include "ui/UExcept.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/EccezioniFinestre.h"
#include "platform/Guardia.h"
#include "platform/TestoQt.h"
#include "tests/engine/TestoW.h"
#include "tests/ui/Accessibilita.h"
#include "ui/Impostazioni.h"

namespace quadrix {
namespace {

using namespace Qt::StringLiterals;
using Lancia = void (*)();

// A kind derived from EConvertError under a name of its own.
class EDataNonValida : public EConvertError {
public:
    using EConvertError::EConvertError;
    // Returning its own name instead of the base's makes the dialog treat this kind as unexpected,
    // as the "derived from EConvertError under another name" row shows, even though it still
    // derives from EConvertError.
    const char* ClassName() const noexcept override { return "EDataNonValida"; }
};

// The width of this word in the label's font is the wrap width for every message; a longer word on
// its own widens the label past it.
const QString kParolaDiRiferimento =
    QStringLiteral("assdsssdfsfsdfssdfsasssssssssssssssssssssssssssssssssssss");

// The F2 message of the surname check, as the compute command raises it.
const char* const kCognomeNonValido =
    "Il Cognome contiene caratteri non validi.\n\nI caratteri ammessi sono:\nA-Z\n"
    "À Á Â Ã Ä Å Ç È É Ê Ë Ì Í Î Ï Ñ Ò Ó Ô Õ Ö\nÙ Ú Û Ü Ý  \nspazio    \napostrofo ";

// The trailer the dialog appends after a blank line to every unexpected error, with the address
// taken from impostazioni::IndirizzoEmail; the expected texts below are built from it so they
// track that setting.
QString Segnalazione() {
    return QStringLiteral(" Prego segnalare errore di tipo Exception all'autore: e-mail: ") +
           QString::fromLatin1(impostazioni::IndirizzoEmail) + QStringLiteral(". Grazie.");
}

// Shows one error from its UTF-8 message.
void Mostra(TfrmException& dialogo, const QString& classe, const QString& messaggio,
            int contesto = 0) {
    // Both strings go through FromQString before reaching MostraErrore; a context of 0 means no
    // help context, so the Help button stays hidden.
    dialogo.MostraErrore(FromQString(classe), FromQString(messaggio), contesto);
}

// Answers the dialog at the next turn of its modal loop: runs `mentreAperto`, then OK.
void RispondiOk(TfrmException& dialogo, std::function<void()> mentreAperto = {}) {
    // A zero-delay timer runs only once control returns to an event loop, here the dialog's modal
    // loop inside MostraErrore. Because the dialog is the timer's context object, the pending
    // answer is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialogo, [&dialogo, mentreAperto = std::move(mentreAperto)] {
        if (mentreAperto) mentreAperto();
        dialogo.btnOkExcept->click();
    });
}

// Shows one error and closes it with OK.
void MostraEChiudi(TfrmException& dialogo, const QString& classe, const QString& messaggio,
                   int contesto = 0) {
    // The answer must be armed before Mostra, because Mostra does not return until the dialog has
    // been closed.
    RispondiOk(dialogo);
    Mostra(dialogo, classe, messaggio, contesto);
}

// The widest line in pixels, which is the label width the dialog is expected to take; an empty
// list gives 0.
int Larghezza(const QFontMetrics& metrica, const QStringList& righe) {
    int larghezza = 0;
    for (const QString& riga : righe)
        larghezza = std::max(larghezza, metrica.horizontalAdvance(riga));
    return larghezza;
}

}  // namespace
}  // namespace quadrix

// Registering the function-pointer type lets QTest carry throwing functions in a data column.
Q_DECLARE_METATYPE(quadrix::Lancia)

namespace quadrix {

using namespace Qt::StringLiterals;

// Each private slot is a test; an xxx_data slot fills the rows that the slot of the same name runs
// once each, and cleanup runs after every test function.
class ExceptTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void wrapping_data();
    void wrapping();
    void textByKind_data();
    void textByKind();
    void geometry_data();
    void geometry();
    void messagesWrapAtTheReferenceWordWidth();
    void heightLastsUntilTheNextCall();
    void helpButton_data();
    void helpButton();
    void closing_data();
    void closing();
    void centredTheFirstTimeThenOnlyRightAndBottomEdgesMove();
    void errorWhileOpenIsShownAfterTheFirstIsClosed();
    void hookCreatesTheDialogOnTheFirstError();
    void hookOfADestroyedDialogDoesNotTouchIt();
    void warningSign();
    void readByScreenReaders();
};

// Clearing the hook after every test means an error thrown later cannot reach a dialog that lived
// on a test's stack.
void ExceptTest::cleanup() {
    InstallaGestoreEccezioni({});
}

// ---------------------------------------------------------------------------
// Word wrapping, measured at 10 pixels a character.

void ExceptTest::wrapping_data() {
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<QStringList>("righe");
    QTest::addColumn<int>("larghezzaPresa");

    // At 10 pixels a character, "ab cd" is 5 characters, so 50 pixels, well under 100.
    QTest::newRow("fits on one line") << u"ab cd"_s << 100 << QStringList{u"ab cd"_s} << 50;
    QTest::newRow("exactly as wide as the width stays on the line")
        << u"aaa bbb"_s << 70 << QStringList{u"aaa bbb"_s} << 70;
    // "aaa bbb" measures exactly 70 and stays on the line; adding " ccc" would make 110, so ccc
    // starts the next line.
    QTest::newRow("the word that does not fit starts the next line")
        << u"aaa bbb ccc"_s << 70 << QStringList{u"aaa bbb"_s, u"ccc"_s} << 70;
    QTest::newRow("a word wider than the width stands alone and widens the text")
        << u"a bbbbbbbbbb c"_s << 50 << QStringList{u"a"_s, u"bbbbbbbbbb"_s, u"c"_s} << 100;
    QTest::newRow("a first word wider than the width")
        << u"bbbbbbbbbb a"_s << 50 << QStringList{u"bbbbbbbbbb"_s, u"a"_s} << 100;
    // "aaa" is 30 pixels and "aaa   bbb" 90, over 50, so the line breaks and the three blanks at
    // the break are dropped; the widest line is then 30.
    QTest::newRow("blanks where a line breaks are dropped")
        << u"aaa   bbb"_s << 50 << QStringList{u"aaa"_s, u"bbb"_s} << 30;
    QTest::newRow("line feeds, an empty line among them")
        << u"ab\n\ncd"_s << 100 << QStringList{u"ab"_s, u""_s, u"cd"_s} << 20;
    QTest::newRow("CR LF and a lone CR end a line each")
        << u"ab\r\ncd\ref"_s << 100 << QStringList{u"ab"_s, u"cd"_s, u"ef"_s} << 20;
    // " Prego" keeps its leading blank and measures 60; "segnalare" is 90, over 80, so it goes on
    // a line of its own and sets the taken width to 90.
    QTest::newRow("a paragraph's leading blank stays and wraps with its first word")
        << u"x\n Prego segnalare"_s << 80 << QStringList{u"x"_s, u" Prego"_s, u"segnalare"_s} << 90;
    QTest::newRow("blanks before a line feed stay and are measured")
        << u"ab  \ncd"_s << 100 << QStringList{u"ab  "_s, u"cd"_s} << 40;
    // "abc" ends at column 3, so the tab becomes five blanks to reach column 8; "abc     d" is 9
    // characters, or 90 pixels.
    QTest::newRow("a tab goes to the next multiple of 8 characters")
        << u"abc\td"_s << 200 << QStringList{u"abc     d"_s} << 90;
    QTest::newRow("empty text is one empty line") << u""_s << 100 << QStringList{u""_s} << 0;
}

void ExceptTest::wrapping() {
    QFETCH(QString, testo);
    QFETCH(int, larghezza);
    QFETCH(QStringList, righe);
    QFETCH(int, larghezzaPresa);
    // Measuring by character count times 10 makes the expected widths independent of any real
    // font.
    const TestoACapo r = MandaACapo(
        testo, larghezza, [](QStringView pezzo) { return static_cast<int>(pezzo.size()) * 10; });
    QCOMPARE(r.Righe, righe);
    QCOMPARE(r.Larghezza, larghezzaPresa);
}

// ---------------------------------------------------------------------------
// The text by kind, through the hook, from errors thrown in a guarded handler.

void ExceptTest::textByKind_data() {
    QTest::addColumn<Lancia>("lancia");
    QTest::addColumn<QString>("testo");

    // A message built with test::W1252 must reach the label unchanged as "Indicare il sesso".
    QTest::newRow("EMyException: its own message")
        << Lancia([] { throw EMyException(test::W1252("Indicare il sesso")); })
        << QStringLiteral("Indicare il sesso");
    QTest::newRow("EMyException: the positive VAT result, unchanged")
        << Lancia([] { throw EMyException("Partita IVA formalmente corretta"); })
        << QStringLiteral("Partita IVA formalmente corretta");
    // EConvertError and EDBEditError both show the same fixed text, whatever their own messages
    // say.
    QTest::newRow("EConvertError, whatever its message")
        << Lancia([] { throw EConvertError("'3x' is not a valid integer value"); })
        << QStringLiteral("I dati inseriti non sono validi");
    QTest::newRow("EDBEditError") << Lancia([] { throw EDBEditError("Invalid input value"); })
                                  << QStringLiteral("I dati inseriti non sono validi");
    // An unexpected error shows its class name, its message, a blank line and then the trailer.
    QTest::newRow("EInOutError: unexpected, with the address")
        << Lancia([] { throw EInOutError("File not found", 2); })
        << QStringLiteral("EInOutError\nFile not found\n\n") + Segnalazione();
    QTest::newRow("derived from EConvertError under another name: unexpected")
        << Lancia([] { throw EDataNonValida("31/02/80"); })
        << QStringLiteral("EDataNonValida\n31/02/80\n\n") + Segnalazione();
    // A standard exception has no class name of its own, so it is shown under the name Exception.
    QTest::newRow("a standard exception: unexpected, as Exception")
        << Lancia([] { throw std::out_of_range("vector"); })
        << QStringLiteral("Exception\nvector\n\n") + Segnalazione();
    QTest::newRow("the message keeps its accented letters")
        << Lancia([] { throw std::runtime_error(test::W1252("città")); })
        << QStringLiteral("Exception\ncittà\n\n") + Segnalazione();
}

void ExceptTest::textByKind() {
    QFETCH(Lancia, lancia);
    QFETCH(QString, testo);
    TfrmException dialogo;
    // Routes errors caught by Guarded to this dialog.
    InstallaDialogoErrori(dialogo);

    QString titolo;
    bool avvisoVisibile = false;
    // Title and icon are read while the modal loop runs, because the dialog is hidden again once
    // OK has closed it.
    RispondiOk(dialogo, [&] {
        titolo = dialogo.windowTitle();
        avvisoVisibile = dialogo.imgWarning->isVisible();
    });
    // Guarded wraps the throwing function and calls it at once; the catch sends the error to the
    // hook, which shows the dialog modally before the call returns.
    Guarded([lancia] { lancia(); })();

    QCOMPARE(dialogo.lblMessage->text(), testo);
    QCOMPARE(titolo, QStringLiteral("Attenzione..."));
    QVERIFY(avvisoVisibile);
    QVERIFY(!dialogo.isVisible());
}

// ---------------------------------------------------------------------------
// Label, dialog and OK button sizes, in the outer terms the program reasons with.

void ExceptTest::geometry_data() {
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<int>("altezza");  // given with ImpostaAltezzaErrore, 0 for none
    QTest::addColumn<QStringList>("righe");

    // Ninety 'm' characters are wider than the reference word, so this word alone sets the label
    // width.
    const QString lunga(90, u'm');
    QTest::newRow("one short line")
        << QStringLiteral("Indicare il sesso") << 0 << QStringList{u"Indicare il sesso"_s};
    QTest::newRow("a word wider than the reference word widens the dialog")
        << QStringLiteral("Codice ") + lunga + QStringLiteral(" errato") << 0
        << QStringList{u"Codice"_s, lunga, u"errato"_s};
    QTest::newRow("the tall layout's invalid-character message")
        << QString::fromUtf8(kCognomeNonValido) << TfrmException::kAltezzaAlta
        << QStringList{u"Il Cognome contiene caratteri non validi."_s,
                       u""_s,
                       u"I caratteri ammessi sono:"_s,
                       u"A-Z"_s,
                       u"À Á Â Ã Ä Å Ç È É Ê Ë Ì Í Î Ï Ñ Ò Ó Ô Õ Ö"_s,
                       u"Ù Ú Û Ü Ý  "_s,
                       u"spazio    "_s,
                       u"apostrofo "_s};
}

void ExceptTest::geometry() {
    QFETCH(QString, messaggio);
    QFETCH(int, altezza);
    QFETCH(QStringList, righe);
    TfrmException dialogo;
    // A height of 0 skips the call, and the dialog falls back to kAltezzaNormale.
    if (altezza) dialogo.ImpostaAltezzaErrore(altezza);
    MostraEChiudi(dialogo, QStringLiteral("EMyException"), messaggio);

    const QFontMetrics metrica(dialogo.lblMessage->font());
    const int larghezzaLabel = Larghezza(metrica, righe);
    QCOMPARE(dialogo.lblMessage->Righe(), righe);
    // The label sits at (46, 14); it is as wide as its widest line and as tall as its line count
    // times the font height.
    QCOMPARE(dialogo.lblMessage->geometry(),
             QRect(46, 14, larghezzaLabel, static_cast<int>(righe.size()) * metrica.height()));

    // The outer width is the label width plus 77, and the client size is the outer size less 6 and
    // 27. For example, an outer height of 132 gives a client height of 105, as in
    // heightLastsUntilTheNextCall.
    const int esterna = larghezzaLabel + 77;
    const int alta = altezza ? altezza : TfrmException::kAltezzaNormale;
    QCOMPARE(dialogo.LarghezzaEsterna(), esterna);
    QCOMPARE(dialogo.AltezzaEsterna(), alta);
    QCOMPARE(dialogo.size(), QSize(esterna - 6, alta - 27));
    // OK is 68 by 24 pixels, centred across the outer width, with its top 60 pixels above the
    // outer bottom: 132 - 60 gives 72.
    QCOMPARE(dialogo.btnOkExcept->geometry(), QRect((esterna - 68) / 2, alta - 60, 68, 24));
    QCOMPARE(dialogo.imgWarning->geometry(), QRect(8, 14, 32, 32));
}

void ExceptTest::messagesWrapAtTheReferenceWordWidth() {
    TfrmException dialogo;
    const QFontMetrics metrica(dialogo.lblMessage->font());
    const int riferimento = metrica.horizontalAdvance(kParolaDiRiferimento);
    // The test relies on the reference word being wider than 214 pixels in this font.
    QVERIFY(riferimento > 214);
    const QString paragrafo = QStringLiteral(
        "Il Codice Fiscale immesso contiene caratteri non validi nelle posizioni "
        "riservate alle cifre e alle lettere del mese di nascita della persona");

    // A short message first: the next one still wraps at the reference word's width,
    // not at the short one's.
    MostraEChiudi(dialogo, QStringLiteral("EMyException"), QStringLiteral("Indicare il sesso"));
    MostraEChiudi(dialogo, QStringLiteral("EMyException"), paragrafo);
    const QStringList righe = dialogo.lblMessage->Righe();
    QVERIFY(righe.size() > 1);
    // Joining the lines with single blanks gives back the paragraph, so the text broke only at
    // blanks and lost no words.
    QCOMPARE(righe.join(u' '), paragrafo);
    for (qsizetype i = 0; i < righe.size(); ++i) {
        QVERIFY(metrica.horizontalAdvance(righe[i]) <= riferimento);
        if (i + 1 < righe.size()) {  // the next line's first word would not have fitted
            // section(' ', 0, 0) takes the first word of the next line; appending it must overflow
            // the reference width, which shows the break came no earlier than needed.
            const QString conLaSeguente = righe[i] + u' ' + righe[i + 1].section(u' ', 0, 0);
            QVERIFY(metrica.horizontalAdvance(conLaSeguente) > riferimento);
        }
    }
    // The outer width follows the label width through the same 77 pixels as in geometry.
    QCOMPARE(dialogo.LarghezzaEsterna(), dialogo.lblMessage->width() + 77);
}

void ExceptTest::heightLastsUntilTheNextCall() {
    TfrmException dialogo;
    const QString eMy = QStringLiteral("EMyException");
    const auto layout = [&dialogo] {
        return std::pair{dialogo.AltezzaEsterna(), dialogo.btnOkExcept->y()};
    };

    MostraEChiudi(dialogo, eMy, QStringLiteral("Il Cognome non è valido."));
    // In the normal layout the outer height is 132, so OK sits at 132 - 60 = 72.
    QCOMPARE(layout(), std::pair(132, 72));  // before any call: the normal layout
    QCOMPARE(dialogo.height(), 105);

    dialogo.ImpostaAltezzaErrore(TfrmException::kAltezzaAlta);
    MostraEChiudi(dialogo, eMy, QString::fromUtf8(kCognomeNonValido));
    // In the tall layout the outer height is 185, so OK sits at 185 - 60 = 125, and the client
    // height is 185 - 27 = 158.
    QCOMPARE(layout(), std::pair(185, 125));
    // A message that chooses no layout keeps the tall one.
    MostraEChiudi(dialogo, eMy, QStringLiteral("Nessun Codice Fiscale immesso !"));
    QCOMPARE(layout(), std::pair(185, 125));
    QCOMPARE(dialogo.height(), 158);

    // Only an explicit call brings back the normal layout.
    dialogo.ImpostaAltezzaErrore(TfrmException::kAltezzaNormale);
    MostraEChiudi(dialogo, eMy, QStringLiteral("Indicare il sesso"));
    QCOMPARE(layout(), std::pair(132, 72));
    QCOMPARE(dialogo.height(), 105);
}

// ---------------------------------------------------------------------------

void ExceptTest::helpButton_data() {
    QTest::addColumn<int>("contesto");
    QTest::newRow("no help context: no Help button") << 0;
    QTest::newRow("a help context: the Help button opens the help there") << 4711;
}

void ExceptTest::helpButton() {
    QFETCH(int, contesto);
    TfrmException dialogo;
    QList<int> aperti;
    // Replacing ApriAiuto records each requested context instead of opening any help.
    dialogo.ApriAiuto = [&aperti](int c) { aperti.push_back(c); };

    bool visibile = false;
    bool apertoDopoAiuto = false;
    RispondiOk(dialogo, [&] {
        visibile = dialogo.btnHelpExcept->isVisible();
        dialogo.btnHelpExcept->click();  // does nothing while hidden and disabled
        apertoDopoAiuto = dialogo.isVisible();
    });
    Mostra(dialogo, QStringLiteral("EInOutError"), QStringLiteral("Disk full"), contesto);

    QCOMPARE(visibile, contesto != 0);
    QCOMPARE(dialogo.btnHelpExcept->isEnabled(), contesto != 0);
    // The Help button keeps the same place whether it is shown or hidden.
    QCOMPARE(dialogo.btnHelpExcept->geometry(), QRect(189, 72, 66, 24));
    // There is exactly one recorded call, carrying the context, when the context is nonzero, and
    // none otherwise.
    QCOMPARE(aperti, contesto ? QList<int>{contesto} : QList<int>{});
    QVERIFY(apertoDopoAiuto);  // the help leaves the dialog open

    // A later error without a context hides the button again.
    MostraEChiudi(dialogo, QStringLiteral("EMyException"), QStringLiteral("Indicare il sesso"));
    QVERIFY(dialogo.btnHelpExcept->isHidden());
    QVERIFY(!dialogo.btnHelpExcept->isEnabled());
}

void ExceptTest::closing_data() {
    // The action codes are listed in the column comment above.
    QTest::addColumn<int>("azione");  // 0 Esc, 1 Enter, 2 OK clicked, 3 close box
    QTest::addColumn<bool>("chiude");
    QTest::newRow("Esc does not close") << 0 << false;
    QTest::newRow("Enter closes") << 1 << true;
    QTest::newRow("the OK button closes") << 2 << true;
    QTest::newRow("the close box closes") << 3 << true;
}

void ExceptTest::closing() {
    QFETCH(int, azione);
    QFETCH(bool, chiude);
    TfrmException dialogo;
    bool apertoDopo = true;
    bool okAvevaIlFuoco = false;
    QTimer::singleShot(0, &dialogo, [&] {
        // OK must hold the focus when the dialog opens, so that the Return key reaches it.
        okAvevaIlFuoco = dialogo.focusWidget() == dialogo.btnOkExcept;
        switch (azione) {
            case 0:
                QTest::keyClick(dialogo.btnOkExcept, Qt::Key_Escape);
                break;
            case 1:
                QTest::keyClick(dialogo.btnOkExcept, Qt::Key_Return);
                break;
            case 2:
                QTest::mouseClick(dialogo.btnOkExcept, Qt::LeftButton);
                break;
            default:
                dialogo.close();
        }
        apertoDopo = dialogo.isVisible();
        // When the action left the dialog open, clicking OK ends the modal loop; without it Mostra
        // would never return.
        if (apertoDopo) dialogo.btnOkExcept->click();
    });
    Mostra(dialogo, QStringLiteral("EMyException"), QStringLiteral("Indicare il sesso"));
    QVERIFY(okAvevaIlFuoco);
    QCOMPARE(apertoDopo, !chiude);
}

void ExceptTest::centredTheFirstTimeThenOnlyRightAndBottomEdgesMove() {
    TfrmException dialogo;
    const QRect schermo = QGuiApplication::primaryScreen()->geometry();
    QPoint primo, secondo, terzo;
    RispondiOk(dialogo, [&] { primo = dialogo.pos(); });
    Mostra(dialogo, QStringLiteral("EMyException"), QStringLiteral("Indicare il sesso"));
    const int larghezzaPrima = dialogo.LarghezzaEsterna();
    // On first showing, the dialog is centred on the primary screen with the normal outer height
    // of 132.
    QCOMPARE(primo, QPoint(schermo.x() + (schermo.width() - larghezzaPrima) / 2,
                           schermo.y() + (schermo.height() - 132) / 2));

    RispondiOk(dialogo, [&] { secondo = dialogo.pos(); });
    Mostra(dialogo, QStringLiteral("EMyException"),
           QStringLiteral("Selezionare il Luogo di Nascita! ") + QString(60, u'x'));
    QVERIFY(dialogo.LarghezzaEsterna() > larghezzaPrima);
    // A wider dialog keeps its top-left corner, so only the right edge moves.
    QCOMPARE(secondo, primo);

    dialogo.ImpostaAltezzaErrore(TfrmException::kAltezzaAlta);
    RispondiOk(dialogo, [&] { terzo = dialogo.pos(); });
    Mostra(dialogo, QStringLiteral("EMyException"), QString::fromUtf8(kCognomeNonValido));
    // A taller dialog also keeps its corner, so only the bottom edge moves.
    QCOMPARE(terzo, primo);
}

void ExceptTest::errorWhileOpenIsShownAfterTheFirstIsClosed() {
    TfrmException dialogo;
    InstallaDialogoErrori(dialogo);
    QStringList visti;
    bool ritornataSubito = false;
    QTimer::singleShot(0, &dialogo, [&] {
        visti.push_back(dialogo.lblMessage->text());
        // The main window's timer fails while the dialog is open.
        Guarded([] { throw EMyException("Secondo errore"); })();
        ritornataSubito = true;
        visti.push_back(dialogo.lblMessage->text());
        // This answer is armed before OK is clicked, so it fires in the modal loop that then shows
        // the second error.
        RispondiOk(dialogo, [&] { visti.push_back(dialogo.lblMessage->text()); });
        dialogo.btnOkExcept->click();
    });
    Guarded([] { throw EMyException("Primo errore"); })();

    QVERIFY(ritornataSubito);
    // The first message is seen twice, before and after the nested error, and the second message
    // only after the first dialog was closed.
    QCOMPARE(visti, (QStringList{u"Primo errore"_s, u"Primo errore"_s, u"Secondo errore"_s}));
    QVERIFY(!dialogo.isVisible());
}

void ExceptTest::hookCreatesTheDialogOnTheFirstError() {
    std::unique_ptr<TfrmException> dialogo;
    int create = 0;
    // The hook is a factory that builds the dialog only when an error first needs it. It arms an
    // OK answer on every request, so each shown error closes itself.
    InstallaDialogoErrori([&]() -> TfrmException& {
        if (!dialogo) {
            dialogo = std::make_unique<TfrmException>();
            ++create;
        }
        RispondiOk(*dialogo);
        return *dialogo;
    });
    // Installing the factory builds nothing yet.
    QVERIFY(!dialogo);

    Guarded([] { throw EInOutError("File not found", 2); })();
    QVERIFY(dialogo);
    QCOMPARE(dialogo->lblMessage->text(),
             QStringLiteral("EInOutError\nFile not found\n\n") + Segnalazione());
    // An EInOutError uses the normal outer height of 132.
    QCOMPARE(dialogo->AltezzaEsterna(), 132);

    Guarded([] { throw EMyException("Indicare il sesso"); })();
    // A second error reuses the dialog the factory built first.
    QCOMPARE(create, 1);
    QCOMPARE(dialogo->lblMessage->text(), QStringLiteral("Indicare il sesso"));
}

void ExceptTest::hookOfADestroyedDialogDoesNotTouchIt() {
    auto dialogo = std::make_unique<TfrmException>();
    InstallaDialogoErrori(*dialogo);
    // The dialog is destroyed while the hook still refers to it.
    dialogo.reset();
    bool dopo = false;
    Guarded([] { throw EMyException("Nessuno lo vede"); })();
    // Reaching this line shows Guarded returned without any dialog being shown or waited on.
    dopo = true;
    QVERIFY(dopo);
}

void ExceptTest::warningSign() {
    TfrmException dialogo;
    const QImage avviso = dialogo.imgWarning->pixmap().toImage();
    QCOMPARE(avviso.size(), QSize(32, 32));
    // The corners lie outside the triangle and are transparent.
    QCOMPARE(avviso.pixelColor(0, 0).alpha(), 0);  // outside the triangle
    QCOMPARE(avviso.pixelColor(31, 0).alpha(), 0);
    QCOMPARE(avviso.pixelColor(16, 14), QColor(Qt::black));   // the stroke of the "!"
    QCOMPARE(avviso.pixelColor(16, 25), QColor(Qt::black));   // its point
    // Pixel (16, 23) falls between the stroke and the point of the "!", so it is yellow like the
    // field.
    QCOMPARE(avviso.pixelColor(8, 26), QColor(255, 255, 0));  // the yellow field
    QCOMPARE(avviso.pixelColor(23, 26), QColor(255, 255, 0));
    QCOMPARE(avviso.pixelColor(16, 23), QColor(255, 255, 0));  // between stroke and point
}

// As screen readers read it today: the dialog named "Attenzione...", the message among
// its texts, the buttons named without their access keys, nothing interactive unnamed.
void ExceptTest::readByScreenReaders() {
    TfrmException dialogo;
    QStringList difetti, nomi, testi;
    QString titolo;
    RispondiOk(dialogo, [&] {
        // DifettiAccessibili returns a list of problems; an empty list means every check passed,
        // and the problems are printed on failure.
        difetti = prova::DifettiAccessibili(&dialogo);
        titolo = prova::Interfaccia(&dialogo)->text(QAccessible::Name);
        for (QWidget* b : {dialogo.btnOkExcept, dialogo.btnHelpExcept})
            nomi << prova::Interfaccia(b)->text(QAccessible::Name);
        // Visita walks the accessible tree and collects each element's name, description and
        // value, and the message must be among them.
        prova::Visita(prova::Interfaccia(&dialogo), [&](QAccessibleInterface* i) {
            for (QAccessible::Text t :
                 {QAccessible::Name, QAccessible::Description, QAccessible::Value})
                testi << i->text(t);
        });
    });
    // Context 4 makes the Help button visible, so its accessible name is read as well.
    Mostra(dialogo, u"EMyException"_s, u"Il Cognome non è valido"_s, 4);
    QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(u'\n')));
    QCOMPARE(titolo, u"Attenzione..."_s);
    QCOMPARE(nomi, (QStringList{u"Ok"_s, u"Help"_s}));
    QVERIFY(testi.contains(u"Il Cognome non è valido"_s));
}

}  // namespace quadrix

// QTEST_MAIN creates the QApplication the widgets need and runs every test slot in turn.
QTEST_MAIN(quadrix::ExceptTest)
#include "ExceptTest.moc"
