// SPDX-License-Identifier: EUPL-1.2
// The details window: which lines the Details command leaves in it for each state of the
// decoding flags, a history file that cannot be read, where it opens, how it closes, and
// the list and headings the main window writes.

#include "ui/UDettagli.h"

#include <QApplication>
#include <QFontInfo>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "base/Eccezioni.h"
#include "engine/Messaggi.h"
#include "places/Formato.h"
#include "platform/TestoQt.h"
#include "tests/places/Fixture.h"
#include "tests/ui/Accessibilita.h"

namespace quadrix {

using namespace Qt::StringLiterals;

namespace {

// Row indices into Luoghi::tabella, in the order of its three test::Luogo entries. The history
// file lists its entries in the same order, so row 1 goes with ABANO TERME and row 2 with ABETONE
// CUTIGLIANO, as kRigheAbano and kRigheAbetone expect.
constexpr std::size_t kRoma = 0;     // blank letter
constexpr std::size_t kAbano = 1;    // "O": renamed
constexpr std::size_t kAbetone = 2;  // "A": merged

// Three places and their history file in a folder of their own.
struct Luoghi {
    // Builds the table and writes the history file through cartella.Scrivi, keeping the path it
    // returns in storia. mancante points into a subfolder that Luoghi never creates, so reading it
    // fails.
    Luoghi()
        : tabella({test::Luogo("ROMA", "RM", "H501"), test::Luogo("ABANO", "PD", "A001", 'O'),
                   test::Luogo("ABETONE", "PT", "A012", 'A')}),
          storia(cartella.Scrivi(
              formato::kFileVariazioni,
              test::Immagine(
                  std::vector<Variazione>{test::Storia("", "", ""),
                                          test::Storia("ABANO TERME", "PD", "A001"),
                                          test::Storia("ABETONE CUTIGLIANO", "PT", "M376")},
                  formato::Formato::Variazione))),
          mancante(cartella.Percorso() / "mancante" / "WxDllclt1.xde") {}

    // Declared first because members are built in declaration order, not in initializer-list
    // order, and the initializers of storia and mancante already call cartella.
    test::CartellaTemporanea cartella;
    TabellaLocalita tabella;
    // Left as default-constructed and passed unchanged to every MostraDettagli call.
    TabellaAggregazioni aggregazioni;
    std::filesystem::path storia;
    std::filesystem::path mancante;
};

// The lines a check with errors has already written before Details is asked for. The rows with
// errors start from them and expect the place lines or the note after them.
const QStringList kRapporto = {u"ERRORI in: RSSMRA80A01A001X"_s, u""_s,
                               u"- Il carattere di controllo, in "_s};
const QStringList kRigheAbano = {u"INFORMAZIONI:"_s, u""_s, u"ABANO (PD)"_s,
                                 u"ha cambiato denominazione in"_s, u"ABANO TERME (PD)"_s};
const QStringList kRigheAbetone = {u"INFORMAZIONI:"_s, u""_s, u"ABETONE (PT)"_s,
                                   u"è, oggi, aggregata a: "_s, u"ABETONE CUTIGLIANO (PT)"_s};
// The note the check hands over as righeNota. It is expected alone for the blank letter, or after
// an empty line when history lines come first.
const QStringList kNota = {u"Alla data di nascita:"_s, u""_s, u"AGLIANO (AT)"_s};

QStringList Righe(const TfrmDettagli& finestra) {
    return finestra.Righe();
}

// Svuota runs first, so a case's starting lines never include leftovers. Each line goes through
// FromQString because AggiungiRiga takes the std::string form.
void Scrivi(TfrmDettagli& finestra, const QStringList& righe) {
    finestra.Svuota();
    for (const QString& riga : righe) finestra.AggiungiRiga(FromQString(riga));
}

// Closes the window with its button at the next turn of its modal loop, after `mentreAperta`.
void ChiudiQuandoAperta(TfrmDettagli& finestra, std::function<void()> mentreAperta = {}) {
    // Queued with zero delay, so it runs at the first turn of an event loop, here the one
    // MostraDettagli enters to show the window. The context &finestra drops the call if the window
    // is gone first.
    QTimer::singleShot(0, &finestra, [&finestra, mentreAperta = std::move(mentreAperta)] {
        if (mentreAperta) mentreAperta();
        // Skipped when mentreAperta has already closed the window, so the click never lands on a
        // hidden dialog.
        if (finestra.isVisible()) finestra.btnChiudiDettagli->click();
    });
}

}  // namespace

// QtTest runs each private slot as a test and feeds it one row at a time from the slot of the same
// name ending in _data.
class DettagliTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void flagsDecideTheLines_data();
    void flagsDecideTheLines();
    void unreadableHistoryChangesNothing_data();
    void unreadableHistoryChangesNothing();
    void opensBesideTheMainWindowAndHandsBackTheFocus_data();
    void opensBesideTheMainWindowAndHandsBackTheFocus();
    void listAndHeadings();
    void namedByItsHeadingAndReadable();
    void aReportEntryIsReadWhole_data();
    void aReportEntryIsReadWhole();
};

void DettagliTest::flagsDecideTheLines_data() {
    // luogoNoto, daAggiungere and errori are the flags given to MostraDettagli, and riga picks the
    // place. daAggiungereDopo is the value daAggiungere must hold after each call, because
    // MostraDettagli changes the caller's variable.
    QTest::addColumn<bool>("luogoNoto");
    QTest::addColumn<bool>("daAggiungere");
    QTest::addColumn<bool>("errori");
    QTest::addColumn<int>("riga");
    QTest::addColumn<bool>("conStoria");  // false: the history file is missing
    QTest::addColumn<QStringList>("prima");
    QTest::addColumn<QStringList>("attese");
    QTest::addColumn<bool>("daAggiungereDopo");
    QTest::addColumn<QStringList>("nota");  // the check's note about the day of birth

    const QStringList nessuna;
    // VECCHIA RIGA must be gone after both calls. Without errors the list is rebuilt each time, so
    // the two calls show kRigheAbano once, not twice.
    QTest::newRow("compute mode: written afresh each time, never doubled")
        << true << true << false << int{kAbano} << true << QStringList{u"VECCHIA RIGA"_s}
        << kRigheAbano << true << nessuna;
    QTest::newRow("check without errors: as in the compute mode")
        << true << true << false << int{kAbetone} << true << QStringList{} << kRigheAbetone << true
        << nessuna;
    // The first call appends the Abano lines and turns daAggiungere from true to false. The second
    // call sees false and only shows, so the lines are still there once.
    QTest::newRow("check with errors: the place lines once, after the report")
        << true << true << true << int{kAbano} << true << kRapporto << kRapporto + kRigheAbano
        << false << nessuna;
    QTest::newRow("check with errors, place lines already added: only shown")
        << true << false << true << int{kAbano} << false << kRapporto + kRigheAbano
        << kRapporto + kRigheAbano << false << nessuna;
    // conStoria is false, so any read of the history would throw. The row passes only because an
    // unknown place skips that read, and daAggiungere stays true.
    QTest::newRow("check whose place was not found: only the report, no history read")
        << false << true << true << int{kRoma} << false << kRapporto << kRapporto << true
        << nessuna;
    // Nothing is added for the blank letter, yet the flag still goes to false.
    QTest::newRow("check with errors, blank letter: only the report, the flag spent")
        << true << true << true << int{kRoma} << true << kRapporto << kRapporto << false << nessuna;
    QTest::newRow("check with a note, blank letter: only the note, afresh each time")
        << true << true << false << int{kRoma} << true << QStringList{u"VECCHIA RIGA"_s} << kNota
        << true << kNota;
    // The empty line sits between the history lines and the note.
    QTest::newRow("check with a note and a history: the note after an empty line")
        << true << true << false << int{kAbano} << true << QStringList{}
        << kRigheAbano + QStringList{u""_s} + kNota << true << kNota;
    QTest::newRow("check with errors and a note: both once, after the report")
        << true << true << true << int{kRoma} << true << kRapporto
        << kRapporto + QStringList{u""_s} + kNota << false << kNota;
    QTest::newRow("check with errors, note already added: only shown")
        << true << false << true << int{kRoma} << false << kRapporto + kNota << kRapporto + kNota
        << false << kNota;
}

// Each row runs MostraDettagli twice on the same window and the same daAggiungere. The second pass
// proves that fresh writing does not double the lines and appending once does not append again.
void DettagliTest::flagsDecideTheLines() {
    QFETCH(bool, luogoNoto);
    QFETCH(bool, daAggiungere);
    QFETCH(bool, errori);
    QFETCH(int, riga);
    QFETCH(bool, conStoria);
    QFETCH(QStringList, prima);
    QFETCH(QStringList, attese);
    QFETCH(bool, daAggiungereDopo);
    QFETCH(QStringList, nota);
    // Converted once up front because MostraDettagli takes the note as std::string lines.
    std::vector<std::string> righeNota;
    for (const QString& testo : nota) righeNota.push_back(FromQString(testo));
    const Luoghi luoghi;
    TfrmDettagli finestra;
    Scrivi(finestra, prima);

    for (int volta = 1; volta <= 2; ++volta) {
        QStringList mostrate;
        ChiudiQuandoAperta(finestra, [&] { mostrate = Righe(finestra); });
        // The empty braces pass no callback. The window's position is not checked here.
        finestra.MostraDettagli(QPoint(0, 0), luogoNoto, daAggiungere, errori, luoghi.tabella,
                                static_cast<std::size_t>(riga), luoghi.aggregazioni,
                                conStoria ? luoghi.storia : luoghi.mancante, {}, righeNota);
        QCOMPARE(mostrate, attese);
        QCOMPARE(Righe(finestra), attese);  // kept after closing
        QCOMPARE(daAggiungere, daAggiungereDopo);
    }
}

void DettagliTest::unreadableHistoryChangesNothing_data() {
    QTest::addColumn<bool>("errori");
    QTest::newRow("compute mode: the old lines are not cleared") << false;
    QTest::newRow("check with errors: the flag keeps its value") << true;
}

// The exception leaves MostraDettagli before the window opens. Lines, flag and callback must all
// stay as they were, so the next try starts from the same state.
void DettagliTest::unreadableHistoryChangesNothing() {
    QFETCH(bool, errori);
    const Luoghi luoghi;
    TfrmDettagli finestra;
    Scrivi(finestra, kRapporto);
    bool luogoNoto = true;
    bool daAggiungere = true;
    bool mostrata = false;
    bool richiamata = false;
    ChiudiQuandoAperta(finestra, [&] { mostrata = finestra.isVisible(); });

    QString messaggio;
    try {
        finestra.MostraDettagli(QPoint(0, 0), luogoNoto, daAggiungere, errori, luoghi.tabella,
                                kAbano, luoghi.aggregazioni, luoghi.mancante,
                                [&] { richiamata = true; });
    } catch (const EInOutError& e) {
        messaggio = ToQString(e.Message());
    }
    // EInOutError carries the message, which is read back through ToQString.
    QCOMPARE(messaggio, u"File not found"_s);
    QCOMPARE(Righe(finestra), kRapporto);
    QVERIFY(daAggiungere);
    QVERIFY(!richiamata);
    QCoreApplication::processEvents();  // let the closing timer run, had the window opened
    QVERIFY(!mostrata);

    // The next Details command tries again, and succeeds once the file is there.
    ChiudiQuandoAperta(finestra);
    // daAggiungere is still true from the failed try. With errors, the Abano lines are appended
    // after the report. Without errors, the report is replaced by them.
    finestra.MostraDettagli(QPoint(0, 0), luogoNoto, daAggiungere, errori, luoghi.tabella, kAbano,
                            luoghi.aggregazioni, luoghi.storia, {});
    QCOMPARE(Righe(finestra), errori ? kRapporto + kRigheAbano : kRigheAbano);
}

// The value MostraDettagli must return for each way of closing, by button or by close box.
void DettagliTest::opensBesideTheMainWindowAndHandsBackTheFocus_data() {
    QTest::addColumn<bool>("conIlBottone");  // else with the close box
    QTest::addColumn<int>("risultato");
    QTest::newRow("Chiudi: the abort result") << true << 3;
    QTest::newRow("the close box") << false << 2;
}

void DettagliTest::opensBesideTheMainWindowAndHandsBackTheFocus() {
    QFETCH(bool, conIlBottone);
    QFETCH(int, risultato);
    const Luoghi luoghi;
    TfrmDettagli finestra;
    const bool luogoNoto = true, errori = false;
    bool daAggiungere = true;

    QPoint posizione;
    QString fuoco;
    bool apertaDopoEsc = false;
    bool apertaNelRichiamo = true;
    int richiami = 0;
    // Runs inside the modal loop. It records the position and focus, then presses Esc on the
    // focused button and on the list, and neither press may close the window. done(-1) ends the
    // loop only if neither closing path worked, and then the result check fails instead of the
    // test hanging.
    QTimer::singleShot(0, &finestra, [&] {
        posizione = finestra.pos();
        fuoco = finestra.focusWidget() ? finestra.focusWidget()->objectName() : QString();
        QTest::keyClick(finestra.focusWidget(), Qt::Key_Escape);
        QTest::keyClick(finestra.lsbDettagli, Qt::Key_Escape);
        apertaDopoEsc = finestra.isVisible();
        if (conIlBottone)
            QTest::mouseClick(finestra.btnChiudiDettagli, Qt::LeftButton);
        else
            finestra.close();
        if (finestra.isVisible()) finestra.done(-1);
    });
    const int esito =
        finestra.MostraDettagli(QPoint(100, 50), luogoNoto, daAggiungere, errori, luoghi.tabella,
                                kAbano, luoghi.aggregazioni, luoghi.storia, [&] {
                                    ++richiami;
                                    apertaNelRichiamo = finestra.isVisible();
                                });

    // The window is placed at the given point plus (59, 22): (100, 50) becomes (159, 72).
    QCOMPARE(posizione, QPoint(159, 72));
    QCOMPARE(fuoco, u"btnChiudiDettagli"_s);
    QVERIFY(apertaDopoEsc);
    QCOMPARE(esito, risultato);
    QCOMPARE(richiami, 1);
    QVERIFY(!apertaNelRichiamo);
}

void DettagliTest::listAndHeadings() {
    TfrmDettagli finestra;
    QCOMPARE(finestra.windowTitle(), u"  Quadrix - Dettagli"_s);
    QCOMPARE(finestra.size(), QSize(308, 305));
    QVERIFY(!finestra.btnChiudiDettagli->isDefault());
    QCOMPARE(finestra.btnChiudiDettagli->text(), u"&Chiudi"_s);

    // Windows-1252 in, shown converted; one line every 14 pixels, in a fixed-pitch font.
    finestra.AggiungiRiga(test::W1252("è, oggi, aggregata a: "));
    finestra.AggiungiRiga(test::W1252("CARRARA                            (MS)"));
    QCOMPARE(Righe(finestra), (QStringList{u"è, oggi, aggregata a: "_s,
                                           u"CARRARA                            (MS)"_s}));
    finestra.show();
    // Each row is 14 pixels high and the next one starts 14 pixels lower, whatever height the
    // fixed-pitch font would give.
    QCOMPARE(finestra.lsbDettagli->visualItemRect(finestra.lsbDettagli->item(0)).height(), 14);
    QCOMPARE(finestra.lsbDettagli->visualItemRect(finestra.lsbDettagli->item(1)).top(),
             finestra.lsbDettagli->visualItemRect(finestra.lsbDettagli->item(0)).top() + 14);
    QVERIFY(QFontInfo(finestra.lsbDettagli->font()).fixedPitch());
    finestra.hide();

    QCOMPARE(finestra.lblDetLocal->text(), u"Dettagli sulla località:"_s);
    QCOMPARE(finestra.lblDetDecod->text(), u"Dettagli sulla decodifica del codice fiscale"_s);
    QVERIFY(!finestra.lblDetLocal->isHidden());  // at start
    QVERIFY(finestra.lblDetDecod->isHidden());
    // Showing one heading hides the other, so exactly one of the two is visible after each call.
    finestra.MostraIntestazione(IntestazioneDettagli::Decodifica);
    QVERIFY(finestra.lblDetLocal->isHidden());
    QVERIFY(!finestra.lblDetDecod->isHidden());
    finestra.MostraIntestazione(IntestazioneDettagli::Localita);
    QVERIFY(!finestra.lblDetLocal->isHidden());
    QVERIFY(finestra.lblDetDecod->isHidden());

    // Svuota removes every item from the list, not just the lines the test added.
    finestra.Svuota();
    QCOMPARE(finestra.lsbDettagli->count(), 0);
}

// The report list is named by the heading on show; nothing interactive is unnamed or
// keeps an "&"; the red headings read at 4.5:1 on the panel, still red.
void DettagliTest::namedByItsHeadingAndReadable() {
    TfrmDettagli finestra;
    finestra.AggiungiRiga("INFORMAZIONI:");
    finestra.AggiungiRiga("");
    // The accessible name is the visible heading without a trailing colon: "Dettagli sulla
    // località:" is named "Dettagli sulla località".
    const std::pair<IntestazioneDettagli, QString> casi[] = {
        {IntestazioneDettagli::Decodifica, u"Dettagli sulla decodifica del codice fiscale"_s},
        {IntestazioneDettagli::Localita, u"Dettagli sulla località"_s},
    };
    finestra.show();
    for (const auto& [intestazione, nome] : casi) {
        finestra.MostraIntestazione(intestazione);
        QCOMPARE(prova::Interfaccia(finestra.lsbDettagli)->text(QAccessible::Name), nome);
        const QStringList difetti = prova::DifettiAccessibili(&finestra);
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(u'\n')));
    }
    // The ground is the panel's window colour, the one the headings are drawn on.
    const QColor fondo = finestra.pnlJobState->palette().color(QPalette::Window);
    for (QLabel* etichetta : {finestra.lblDetLocal, finestra.lblDetDecod}) {
        const QColor testo = etichetta->palette().color(QPalette::WindowText);
        QVERIFY2(prova::Contrasto(testo, fondo) >= 4.5,
                 qPrintable(testo.name() + u" su "_s + fondo.name()));
        // Hue 0 and full saturation keep a pure red, so only its brightness can have been lowered
        // to reach the ratio.
        QCOMPARE(testo.hue(), 0);
        QCOMPARE(testo.saturation(), 255);
    }
}

// A report entry wrapped over several lines is drawn as those lines, 14 pixels apart,
// but is one item of the list, which a screen reader reads as one sentence; a line that
// is not indented, an empty line and a place line are items of their own.
void DettagliTest::aReportEntryIsReadWhole_data() {
    using namespace messaggi;
    QTest::addColumn<QStringList>("righe");  // as the decoder writes them, Windows-1252
    QTest::addColumn<QStringList>("voci");   // the list's items, as a screen reader reads them
    // QString::fromLatin1 maps each byte to one character. So r.toLatin1() in the test gives back
    // the same bytes, which AggiungiRiga then reads as Windows-1252.
    const auto w = [](std::string_view r) {
        return QString::fromLatin1(r.data(), static_cast<qsizetype>(r.size()));
    };
    // The three lines after the first empty line join into one item, read as a single sentence
    // that ends with the indented suggestion. Six written lines become four items.
    QTest::newRow("check character")
        << QStringList{w("ERRORI in: RSSMRA80A01H501X"), {}, w(kR7a), w(kR7Errato),
                       w("  Dovrebbe essere: U"),        {}}
        << QStringList{u"ERRORI in: RSSMRA80A01H501X"_s,
                       {},
                       u"- Il carattere di controllo, in posizione n° 16, è errato! Dovrebbe "
                       u"essere: U"_s,
                       {}};
    // The empty line ends the first entry, so the three day-of-birth lines make one item and the
    // sex line another.
    QTest::newRow("day and sex, split by an empty line")
        << QStringList{w(kR4a), w(kR4b), w(kR4c), {}, w(kR4e), {}}
        << QStringList{
               u"- I caratteri, in posizione n°10 e n°11, relativi al giorno di nascita, "
               u"sono errati."_s,
               {},
               u"- Il Sesso non è ricavabile."_s,
               {}};
    // Even indented, the place line stays its own item and is not joined to ABANO (PD). Only its
    // leading spaces are dropped when read.
    QTest::newRow("place lines stay lines") << QStringList{u"INFORMAZIONI:"_s,
                                                           {},
                                                           u"ABANO (PD)"_s,
                                                           w("  ha cambiato denominazione in"),
                                                           u"ABANO TERME (PD)"_s}
                                            << QStringList{u"INFORMAZIONI:"_s,
                                                           {},
                                                           u"ABANO (PD)"_s,
                                                           u"ha cambiato denominazione in"_s,
                                                           u"ABANO TERME (PD)"_s};
}

void DettagliTest::aReportEntryIsReadWhole() {
    QFETCH(QStringList, righe);
    QFETCH(QStringList, voci);
    TfrmDettagli finestra;
    for (const QString& r : righe) finestra.AggiungiRiga(r.toLatin1().toStdString());
    // The lines as they were written, drawn in order.
    QStringList attese;
    // Converted through ToQString, the same conversion the window applies, so Righe is compared
    // with the text as decoded and not as written.
    for (const QString& r : righe) attese << ToQString(r.toLatin1().toStdString());
    QCOMPARE(finestra.Righe(), attese);

    finestra.show();
    QVERIFY(QTest::qWaitForWindowExposed(&finestra));
    QAccessibleInterface* lista = prova::Interfaccia(finestra.lsbDettagli);
    QVERIFY(lista);
    QStringList lette;
    // Children of any other role are skipped, so only the list's entries are compared.
    for (int i = 0; i < lista->childCount(); ++i)
        if (QAccessibleInterface* c = lista->child(i); c && c->role() == QAccessible::ListItem)
            lette << c->text(QAccessible::Name);
    QCOMPARE(lette, voci);

    // Every line 14 pixels below the one before, whichever item it belongs to.
    int y = finestra.lsbDettagli->visualItemRect(finestra.lsbDettagli->item(0)).top();
    // An item takes one 14-pixel band per written line, so its height is always a multiple of 14
    // and the next item starts right below it.
    for (int i = 0; i < finestra.lsbDettagli->count(); ++i) {
        const QRect r = finestra.lsbDettagli->visualItemRect(finestra.lsbDettagli->item(i));
        QCOMPARE(r.top(), y);
        QCOMPARE(r.height() % 14, 0);
        y += r.height();
    }
    // The bands add up to 14 pixels per written line: the check-character row has 6 lines over 4
    // items, so 84 pixels.
    QCOMPARE(y - finestra.lsbDettagli->visualItemRect(finestra.lsbDettagli->item(0)).top(),
             14 * static_cast<int>(righe.size()));
}

}  // namespace quadrix

// With QApplication included, this creates the application the widgets need and then runs every
// private slot.
QTEST_MAIN(quadrix::DettagliTest)
#include "DettagliTest.moc"
