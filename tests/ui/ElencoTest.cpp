// SPDX-License-Identifier: EUPL-1.2
// The list window driven as a user drives it: a list opened from the menu, a drop or the
// command line, its run watched and cancelled, its rows filtered, opened on the card and
// saved, and what a screen reader meets in it.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/Orologio.h"
#include "fogli/Apertura.h"
#include "fogli/Celle.h"
#include "fogli/Formato.h"
#include "fogli/ods/ScrittoreOds.h"
#include "fogli/xlsx/ScrittoreXlsx.h"
#include "platform/Guardia.h"
#include "platform/TestoQt.h"
#include "tests/ui/Accessibilita.h"
#include "ui/UDettagli.h"
#include "ui/UElenco.h"
#include "ui/UInpBox.h"
#include "ui/UMain.h"
#include "ui/USceltaIntestazione.h"

using namespace quadrix;
using prova::Contrasto;

namespace {

// One exception reported through the handler that init installs: the class name the handler is
// given and its message as a QString. Each test counts these and checks the last one's text.
struct Errore {
    std::string classe;
    QString messaggio;
};

// Three codes: valid; a wrong check character; valid, of a comune made in 2024, so that a
// birth in 1980 gets a note.
constexpr const char* kControllo =
    "codice_fiscale;cognome\n"
    "RSSMRA80A01H501U;Rossi\n"
    "RSSMRA80A01H501X;Errato\n"
    "RSSMRA80A01M435L;Nuovo\n";
// The summary expected once kControllo's run ends, one outcome per row. Tests compare the summary
// label against it, and also the label's accessible name and the table's accessible description.
constexpr const char* kRiepilogoControllo = "3 righe: 1 valida, 1 non valida, 1 con avvisi";

// A person and a place nobody knows.
constexpr const char* kCalcolo =
    "cognome,nome,sesso,data_nascita,luogo\n"
    "ROSSI,MARIO,M,01/01/1980,ROMA\n"
    "BIANCHI,ANNA,F,02/02/1990,NESSUNLUOGO\n";

// The rows of a saved list, each as its cells' texts joined by commas.
QStringList Righe(const QString& file) {
    // RiconosciFormato tells the format from the path. Only CSV is read here as raw text; any
    // other format goes through the workbook reader.
    const std::filesystem::path percorso = file.toStdString();
    const quadrix::fogli::FormatoFoglio formato = quadrix::fogli::RiconosciFormato(percorso);
    // For workbooks, each row from the reader becomes its cells' texts joined by commas, whatever
    // each cell's kind. That lets a saved xlsx or ods be compared with the same code as a CSV.
    if (formato != quadrix::fogli::FormatoFoglio::Csv) {
        const auto lettore = quadrix::fogli::ApriLettore(percorso, formato, {});
        QStringList righe;
        quadrix::fogli::RigaCelle riga;
        while (lettore->Prossima(riga)) {
            QStringList celle;
            for (const auto& c : riga) celle << QString::fromStdString(c.testo);
            righe << celle.join(QLatin1Char(','));
        }
        return righe;
    }
    QFile f(file);
    // A CSV that cannot be opened gives an empty list. The callers' size and content checks then
    // fail on it.
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Splitting on LF with an optional CR takes both Unix and Windows line ends. The trailing
    // empty strings that a final newline leaves are then dropped, so a file ending in one newline
    // gives exactly its rows.
    QStringList righe =
        QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    while (!righe.isEmpty() && righe.back().isEmpty()) righe.removeLast();
    return righe;
}

}  // namespace

// Each test gets a fresh main window, input box, details card and temporary folder from init, and
// cleanup tears them all down. Exceptions the program reports go to m_errori through the installed
// handler, so a test checks them as data: usually that there are none, sometimes that exactly one
// came with a given text.
class ElencoTest : public QObject {
    Q_OBJECT

private:
    // A fixed clock handed to the main window in init, so what the program reads as the present
    // moment is the same on every run.
    OrologioFisso m_orologio{DataOra{{16, 12, 2026}, 9, 5, 0}};
    std::unique_ptr<TfrmMain> m_main;
    std::unique_ptr<TfrmInpBox> m_inpBox;
    std::unique_ptr<TfrmDettagli> m_dettagli;
    // Filled by the handler installed in init, in the order the reports come, and cleared at the
    // start of every test.
    std::vector<Errore> m_errori;
    // Holds every input and output a test writes. One test resets it right after the main window,
    // while a run may still be reading from it.
    std::unique_ptr<QTemporaryDir> m_cartella;

    // Gives the last report's message, or an empty string when nothing was reported, for
    // QVERIFY2's failure text and for the contains checks.
    QString UltimoErrore() const {
        return m_errori.empty() ? QString() : m_errori.back().messaggio;
    }
    // Binary mode writes the bytes as given, so CR, a byte-order mark and non-UTF-8 bytes reach
    // the file unchanged. The stream is a temporary, so it is flushed and closed before the path
    // is returned.
    QString Scrivi(const QString& nome, const std::string& testo) {
        const QString percorso = m_cartella->filePath(nome);
        std::ofstream(percorso.toStdString(), std::ios::binary) << testo;
        return percorso;
    }
    QList<TfrmElenco*> Elenchi() const { return m_main->Elenchi(); }
    // The list window that opened, once its run is over.
    TfrmElenco* Finito() {
        // Gives null unless exactly one list window is open. Tests that open a second file
        // therefore count windows through Elenchi instead.
        const auto elenchi = Elenchi();
        if (elenchi.size() != 1) return nullptr;
        TfrmElenco* e = elenchi.front();
        // Fine gets a value when the run is over. qWaitFor keeps the event loop turning while it
        // waits, for up to 60 s, so the run's updates are delivered.
        if (!QTest::qWaitFor([e] { return e->Fine().has_value(); }, 60000)) return nullptr;
        return e;
    }
    TfrmElenco* ApriEAttendi(const QString& file) {
        // Calls ApriElenco directly, with no file dialog. The window is returned only under
        // Finito's rules.
        Protetto([&] { m_main->ApriElenco(file.toStdString()); });
        return Finito();
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void opensAListEachWay_data();
    void opensAListEachWay();
    void aDropOfNoLocalFileOpensNothing();
    void aFileItCannotTakeIsToldAndNoWindowStays_data();
    void aFileItCannotTakeIsToldAndNoWindowStays();
    void aListWithoutItsHeaderOffersTheSheetAndRow_data();
    void aListWithoutItsHeaderOffersTheSheetAndRow();
    void aFileOpenTwiceHasOneWindow();
    void showsProgressAndCancels();
    void aListDamagedInTheRunIsTold();
    void theMainWindowTakesItsListsWithIt();
    void summaryAndFilter();
    void rowsAreColouredReadably();
    void paintsEachRowAsItsStateSays_data();
    void paintsEachRowAsItsStateSays();
    void alignsNumbersRightAndTextLeft_data();
    void alignsNumbersRightAndTextLeft();
    void showsLineBreaksAndTheDecimalComma();
    void aRowOpensOnTheCard_data();
    void aRowOpensOnTheCard();
    void savesTheResultsBesideTheInput_data();
    void savesTheResultsBesideTheInput();
    void savesTheSameCsvAsTheCompanion_data();
    void savesTheSameCsvAsTheCompanion();
    void refusesAnOutputItCannotWrite_data();
    void refusesAnOutputItCannotWrite();
    void screenReaderReadsTheWindowAndItsSummary();
    void savesTheSheetsLookAndItsCellsKinds_data();
    void savesTheSheetsLookAndItsCellsKinds();
};

void ElencoTest::init() {
    m_errori.clear();
    // The handler goes in before the main window is built, so anything reported while FormCreate
    // runs is already caught in m_errori.
    InstallaGestoreEccezioni([this](const std::string& classe, const std::string& messaggio, int) {
        m_errori.push_back({classe, ToQString(messaggio)});
    });
    m_cartella = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cartella->isValid());
    // QUADRIX_DATI, given by the build, is the data folder. The tests that read the sample
    // workbook also find it relative to this folder.
    m_main = std::make_unique<TfrmMain>(m_orologio, QUADRIX_DATI);
    m_inpBox = std::make_unique<TfrmInpBox>();
    m_dettagli = std::make_unique<TfrmDettagli>();
    // The input box and the details card are linked into the main window, and the third slot is
    // left null. aRowOpensOnTheCard watches this details card.
    m_main->Collega(m_inpBox.get(), m_dettagli.get(), nullptr);
    Protetto([&] { m_main->FormCreate(); });
    m_main->show();
    // Key presses sent by the tests go to the active window, so the main window must be active
    // before any test starts. No error may have come while it was built.
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));
}

void ElencoTest::cleanup() {
    // The main window goes first, since its end takes its list windows with it. Then the linked
    // box and card go, then the folder. The handler is removed last, so reports made during
    // teardown still land in m_errori.
    m_main.reset();
    m_inpBox.reset();
    m_dettagli.reset();
    m_cartella.reset();
    InstallaGestoreEccezioni({});
}

// Five ways to open a list: two actions looked up by object name, the Ctrl+O shortcut, a drop of a
// local file, and the program's arguments.
void ElencoTest::opensAListEachWay_data() {
    QTest::addColumn<QString>("via");
    QTest::newRow("menu") << QStringLiteral("mnuApriElenco");
    QTest::newRow("pop-up") << QStringLiteral("popApriElenco");
    QTest::newRow("Ctrl+O") << QStringLiteral("Ctrl+O");
    QTest::newRow("drop") << QStringLiteral("drop");
    QTest::newRow("command line") << QStringLiteral("command line");
}

void ElencoTest::opensAListEachWay() {
    QFETCH(QString, via);
    const QString file = Scrivi(QStringLiteral("piccolo.csv"), kControllo);
    // ScegliElenco returns the file, so the menu, pop-up and shortcut paths get it without a file
    // dialog.
    m_main->ScegliElenco = [&] { return file; };
    // The drag-enter goes first and must be accepted, as a window system requires before it sends
    // any drop. The drop then carries the same local-file URL to the centre of the main window.
    if (via == QLatin1String("drop")) {
        QMimeData dati;
        dati.setUrls({QUrl::fromLocalFile(file)});
        const QPoint punto = m_main->rect().center();
        QDragEnterEvent entra(punto, Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_main.get(), &entra);
        QVERIFY(entra.isAccepted());
        QDropEvent lascia(punto, Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_main.get(), &lascia);
        QVERIFY(lascia.isAccepted());
    } else if (via == QLatin1String("command line")) {
        // What Qt leaves of the arguments: an option of the program's own is no file.
        m_main->ApriDallaRigaDiComando({QStringLiteral("--qualcosa"), file});
    } else if (via == QLatin1String("Ctrl+O")) {
        QTest::keyClick(m_main.get(), Qt::Key_O, Qt::ControlModifier);
    } else {
        // The action is found by object name. It must exist and be enabled, since triggering a
        // disabled action does nothing and the failure would only show later, as a null from
        // Finito.
        auto* azione = m_main->findChild<QAction*>(via);
        QVERIFY(azione);
        QVERIFY(azione->isEnabled());
        azione->trigger();
    }
    // Finito gives null if no window, or more than one, opened. A way that opened the file twice
    // fails here too.
    TfrmElenco* elenco = Finito();
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));
    QVERIFY(elenco);
    // The title is "Elenco - " followed by the file name only. The window is non-modal, so the
    // main window stays usable beside it.
    QCOMPARE(elenco->windowTitle(), QStringLiteral("Elenco - piccolo.csv"));
    QVERIFY(elenco->isVisible());
    QVERIFY(!elenco->isModal());
    QCOMPARE(elenco->lblCompito->text(), QStringLiteral("Controllo dei codici fiscali"));
    QCOMPARE(elenco->lblRiepilogo->text(), QString::fromUtf8(kRiepilogoControllo));
    // Every row of kControllo is in the model, with none of them dropped for being invalid.
    QCOMPARE(elenco->Modello().rowCount(), 3);
}

void ElencoTest::aDropOfNoLocalFileOpensNothing() {
    QMimeData dati;
    // A remote URL is refused at drag-enter, and so is plain text that merely looks like a code.
    // No drop follows either of them, and no window opens.
    dati.setUrls({QUrl(QStringLiteral("https://example.org/elenco.csv"))});
    QDragEnterEvent entra(QPoint(10, 10), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_main.get(), &entra);
    QVERIFY(!entra.isAccepted());
    QMimeData testo;
    testo.setText(QStringLiteral("RSSMRA80A01H501U"));
    QDragEnterEvent entraTesto(QPoint(10, 10), Qt::CopyAction, &testo, Qt::LeftButton,
                               Qt::NoModifier);
    QApplication::sendEvent(m_main.get(), &entraTesto);
    QVERIFY(!entraTesto.isAccepted());
    QVERIFY(Elenchi().isEmpty());
}

void ElencoTest::aFileItCannotTakeIsToldAndNoWindowStays_data() {
    QTest::addColumn<QString>("nome");
    // An empty byte array means the file is never written, so the path names a file that does not
    // exist.
    QTest::addColumn<QByteArray>("testo");   // empty: no such file
    QTest::addColumn<QString>("messaggio");  // a part of the message
    // Two bare newlines count as an empty list, not as a header with no rows.
    QTest::newRow("nothing in it: told empty")
        << QStringLiteral("vuoto.csv") << QByteArray("\n\n") << QStringLiteral("il file è vuoto");
    QTest::newRow("no such file") << QStringLiteral("manca.csv") << QByteArray()
                                  << QStringLiteral("manca.csv");
}

// Each case ends in exactly one EMyException whose message holds the expected fragment, compared
// case-insensitively. The missing-file case expects the file's name in the message.
void ElencoTest::aFileItCannotTakeIsToldAndNoWindowStays() {
    QFETCH(QString, nome);
    QFETCH(QByteArray, testo);
    QFETCH(QString, messaggio);
    const QString file =
        testo.isEmpty() ? m_cartella->filePath(nome) : Scrivi(nome, testo.toStdString());
    m_main->ScegliElenco = [&] { return file; };
    m_main->mnuApriElenco->trigger();
    QCOMPARE(m_errori.size(), std::size_t{1});
    QCOMPARE(m_errori.front().classe, std::string("EMyException"));
    QVERIFY2(UltimoErrore().contains(messaggio, Qt::CaseInsensitive), qPrintable(UltimoErrore()));
    // A short wait lets any deferred window creation run before the check that no list window
    // stayed open.
    QTest::qWait(50);
    QVERIFY(Elenchi().isEmpty());
    // The main window goes on as before.
    QVERIFY(m_main->isVisible());
    QVERIFY(m_main->btnCalcola->isVisible());
}

void ElencoTest::aListWithoutItsHeaderOffersTheSheetAndRow_data() {
    QTest::addColumn<bool>("apri");
    QTest::newRow("the header's row typed, then Enter") << true;
    QTest::newRow("Esc gives up") << false;
}

// The title line is row 1. The 59 newlines that follow make rows 2 to 60 empty, so the header
// falls on row 61 and the only data row on row 62.
void ElencoTest::aListWithoutItsHeaderOffersTheSheetAndRow() {
    QFETCH(bool, apri);
    // The header on row 61, further down than it is looked for.
    const QString file =
        Scrivi(QStringLiteral("lontano.csv"),
               "Elenco 2026\n" + std::string(59, '\n') + "id,codice fiscale\n1,RSSMRA80A01H501U\n");
    m_main->ScegliElenco = [&] { return file; };
    QString messaggio, esitoPrima, esitoDopo;
    // Starts true so that a slot that never ran, or never reached the dialog, cannot pass the
    // check that Apri was disabled.
    bool apriPrima = true;
    bool nellaRiga = false;  // Alt+R took the focus to the row's spin box
    // The dialog, driven once it is shown.
    QTimer attesa;
    // The checks after the trigger read what this slot stored, so the dialog is found and driven
    // while the trigger runs. Polling every 10 ms catches it soon after it appears.
    attesa.setInterval(10);
    QObject::connect(&attesa, &QTimer::timeout, m_main.get(), [&] {
        TfrmSceltaIntestazione* scelta = nullptr;
        // Scans every top-level widget for a visible selection dialog. The timer stops once one is
        // found, so the dialog is driven only once.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TfrmSceltaIntestazione*>(w); d && d->isVisible()) scelta = d;
        if (!scelta) return;
        attesa.stop();
        // The dialog must be active before keys are sent, or they would reach the main window
        // instead.
        QVERIFY(QTest::qWaitForWindowActive(scelta));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(scelta));
        // The message, the outcome shown for row 1 and Apri's state are all taken before anything
        // is typed.
        messaggio = scelta->lblMessaggio->text();
        esitoPrima = scelta->lblEsito->text();
        apriPrima = scelta->btnApri->isEnabled();
        if (!apri) {
            QTest::keyClick(scelta, Qt::Key_Escape);
            return;
        }
        // By keyboard: Alt+R to the row, the row typed over, Enter.
        QTest::keyClick(scelta, Qt::Key_R, Qt::AltModifier);
        QWidget* fuoco = scelta->focusWidget();
        // The focus may land on the spin box's inner editor, its child, so focus on either one
        // counts as reaching the row.
        nellaRiga = fuoco && (fuoco == scelta->spbRiga || fuoco->parent() == scelta->spbRiga);
        // Ctrl+A selects the present value, so the typed 61 replaces it instead of being added to
        // it.
        QTest::keyClick(fuoco, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(fuoco, QStringLiteral("61"));
        // The outcome is read after typing and before Enter, because Enter opens the list and
        // closes the dialog.
        esitoDopo = scelta->lblEsito->text();
        QTest::keyClick(fuoco, Qt::Key_Return);
        // A test gone wrong leaves no dialog behind.
        if (scelta->isVisible()) scelta->reject();
    });
    attesa.start();
    m_main->mnuApriElenco->trigger();
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));
    // The message names a search of the first 50 rows, which row 61 lies past.
    QVERIFY2(messaggio.contains(QStringLiteral("nessuna intestazione tra le prime 50 righe")),
             qPrintable(messaggio));
    // Row 1, the title, is no header: Apri waits.
    QVERIFY2(esitoPrima.startsWith(QStringLiteral("Riga 1: nessun nome di colonna")),
             qPrintable(esitoPrima));
    QVERIFY(!apriPrima);
    if (!apri) {
        QTest::qWait(50);
        QVERIFY(Elenchi().isEmpty());
        return;
    }
    QVERIFY(nellaRiga);
    // The expected text gives the column as codice_fiscale, though the file's header reads codice
    // fiscale.
    QCOMPARE(esitoDopo,
             QStringLiteral("Riga 61: colonne B codice_fiscale. Controllo dei codici fiscali."));
    TfrmElenco* e = Finito();
    QVERIFY(e);
    QCOMPARE(e->Modello().Righe(), std::size_t{1});
    // Numero gives the row's number in the file, 62 here, not its place in the model.
    QCOMPARE(e->Modello().Numero(0), std::size_t{62});
    QCOMPARE(e->Modello().Testo(0, 1), std::string_view("RSSMRA80A01H501U"));
}

void ElencoTest::aFileOpenTwiceHasOneWindow() {
    const QString file = Scrivi(QStringLiteral("piccolo.csv"), kControllo);
    // The first window must be finished before the second open, because Finito needs exactly one
    // window.
    TfrmElenco* primo = ApriEAttendi(file);
    QVERIFY(primo);
    // The same file by another spelling of its path.
    const QString altro = m_cartella->path() + QStringLiteral("/./piccolo.csv");
    // The same file reached through a "/./" path must not add a window. The count is checked right
    // after the call.
    Protetto([&] { m_main->ApriElenco(altro.toStdString()); });
    QCOMPARE(Elenchi().size(), 1);
    // A second file has a window of its own.
    const QString secondo = Scrivi(QStringLiteral("secondo.csv"), kControllo);
    Protetto([&] { m_main->ApriElenco(secondo.toStdString()); });
    QCOMPARE(Elenchi().size(), 2);
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));
}

void ElencoTest::showsProgressAndCancels() {
    // 200000 rows, enough that the run is still going when the first checks are made.
    constexpr int kRighe = 200000;
    // Rows whose index leaves 3 when divided by 7 carry the wrong check character; the others
    // carry the valid code. For example, indexes 3, 10 and 17 are errors.
    std::string testo = "codice_fiscale\n";
    for (int i = 0; i < kRighe; ++i)
        testo += i % 7 == 3 ? "RSSMRA80A01H501X\n" : "RSSMRA80A01H501U\n";
    const QString file = Scrivi(QStringLiteral("grande.csv"), testo);
    Protetto([&] { m_main->ApriElenco(file.toStdString()); });
    QCOMPARE(Elenchi().size(), 1);
    TfrmElenco* elenco = Elenchi().front();
    // Right after ApriElenco the run is going: Annulla is shown and Salva is disabled.
    QVERIFY(elenco->InCorso());
    QVERIFY(elenco->btnAnnulla->isVisible());
    QVERIFY(!elenco->btnSalva->isEnabled());
    // The rows come while the run goes on, and the window shows how far it is.
    QVERIFY(QTest::qWaitFor([&] { return elenco->Modello().Righe() > 0; }, 60000));
    QVERIFY(elenco->InCorso());
    QVERIFY(elenco->prbAvanzamento->value() > 0);
    QVERIFY2(elenco->lblRighe->text().endsWith(QStringLiteral(" righe")),
             qPrintable(elenco->lblRighe->text()));
    // Esc stops it.
    elenco->activateWindow();
    // Esc reaches only the active window, so the list window is activated first.
    QVERIFY(QTest::qWaitForWindowActive(elenco));
    QTest::keyClick(elenco, Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return elenco->Fine().has_value(); }, 60000));
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));
    // The end records the cancel, and fewer rows than the file holds are kept.
    QVERIFY(elenco->Fine()->annullato);
    const std::size_t tenute = elenco->Modello().Righe();
    QVERIFY2(tenute < std::size_t{kRighe}, qPrintable(QString::number(tenute)));
    QVERIFY(elenco->lblRiepilogo->text().startsWith(QStringLiteral("Annullato: ")));
    QVERIFY(!elenco->btnAnnulla->isVisible());
    // A part of a list is not offered for saving.
    QVERIFY(!elenco->btnSalva->isEnabled());
    // The rows kept are the first ones, in order, each with its outcome.
    for (std::size_t i = 0; i < tenute; i += 997) {
        // The header is file row 1, so kept row i is file row i + 2. Stepping by 997 samples the
        // rows: 997 divided by 7 leaves 3, so row 997 is file row 999 and must be an error.
        QCOMPARE(elenco->Modello().Numero(i), i + 2);
        QCOMPARE(elenco->Modello().Stato(i),
                 i % 7 == 3 ? fogli::StatoRiga::Errore : fogli::StatoRiga::Normale);
    }
    // Closed during a run, the window ends it and goes.
    const QString altro = Scrivi(QStringLiteral("altro.csv"), testo);
    Protetto([&] { m_main->ApriElenco(altro.toStdString()); });
    // Elenchi().back() is the newest window. The QPointer becomes null once that window is
    // deleted, which QTRY_VERIFY waits for.
    QPointer<TfrmElenco> secondo = Elenchi().back();
    QVERIFY(secondo && secondo != elenco);
    secondo->close();
    QTRY_VERIFY(secondo.isNull());
}

void ElencoTest::aListDamagedInTheRunIsTold() {
    // A quote opened on the last row and never closed.
    TfrmElenco* elenco = ApriEAttendi(Scrivi(
        QStringLiteral("rotto.csv"), std::string(kControllo) + "\"RSSMRA80A01H501U;Aperto\n"));
    // The run still ends, so Finito gives the window back. The damage comes as exactly one report
    // that mentions virgolette.
    QVERIFY(elenco);
    QCOMPARE(m_errori.size(), std::size_t{1});
    QVERIFY2(UltimoErrore().contains(QStringLiteral("virgolette")), qPrintable(UltimoErrore()));
    // Interrotto marks a run broken by its input, unlike Annullato for a run the user stopped. In
    // both cases Salva stays disabled.
    QVERIFY2(elenco->lblRiepilogo->text().startsWith(QStringLiteral("Interrotto: ")),
             qPrintable(elenco->lblRiepilogo->text()));
    QVERIFY(!elenco->btnAnnulla->isVisible());
    QVERIFY(!elenco->btnSalva->isEnabled());
}

// The runs read the main window's place tables: its end ends them first, and nothing of
// theirs comes later.
void ElencoTest::theMainWindowTakesItsListsWithIt() {
    // 100000 valid rows, so that the run is still going when the main window is destroyed.
    std::string testo = "codice_fiscale\n";
    for (int i = 0; i < 100000; ++i) testo += "RSSMRA80A01H501U\n";
    const QString file = Scrivi(QStringLiteral("grande.csv"), testo);
    // Counts the entries in /proc/self/task, one per thread of this process on Linux.
    const auto fili = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator());
    };
    // The count is taken before the run starts, so a return to it shows that the run's thread has
    // ended.
    const auto filiPrima = fili();
    QPointer<TfrmElenco> elenco;
    Protetto([&] { elenco = m_main->ApriElenco(file.toStdString()); });
    QVERIFY(elenco);
    QVERIFY(elenco->InCorso());
    // Destroying the main window must delete the list window at once. The QPointer is checked
    // without turning the event loop.
    m_main.reset();
    QVERIFY(elenco.isNull());
    // The folder and its input file go too while the run may still be reading. No report may
    // follow.
    m_cartella.reset();
    // The run is over when its thread is: then whatever it sent is queued, and is
    // delivered here before the check.
    QVERIFY(QTest::qWaitFor([&] { return fili() <= filiPrima; }, 60000));
    // Posted events are sent first, then processEvents delivers anything they posted, so a late
    // report would reach m_errori before the check.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));
}

void ElencoTest::summaryAndFilter() {
    TfrmElenco* elenco = ApriEAttendi(Scrivi(QStringLiteral("piccolo.csv"), kControllo));
    QVERIFY(elenco);
    QCOMPARE(elenco->lblRiepilogo->text(), QString::fromUtf8(kRiepilogoControllo));
    QVERIFY(elenco->lblRiepilogo->isVisible());
    // Once the run ends, the progress bar is hidden and the summary shown, and filtering and
    // saving become available.
    QVERIFY(!elenco->prbAvanzamento->isVisible());
    QVERIFY(elenco->cmbFiltro->isEnabled());
    QVERIFY(elenco->btnSalva->isEnabled());
    QTableView* tabella = elenco->grdRighe;
    // Reads column 0 through the table's own model, which is the filtered view, so it lists only
    // the rows the filter shows.
    const auto codici = [&] {
        QStringList c;
        for (int r = 0; r < tabella->model()->rowCount(); ++r)
            c << tabella->model()->index(r, 0).data().toString();
        return c;
    };
    // The input's columns, then the added ones.
    QCOMPARE(tabella->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("codice_fiscale"));
    QCOMPARE(tabella->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("cognome"));
    // More than the input's two columns: the program adds its result columns after them.
    QVERIFY(tabella->model()->columnCount() > 2);
    // The added columns read as words; the saved files keep their names.
    QStringList titoli;
    for (int c = 0; c < tabella->model()->columnCount(); ++c)
        titoli << tabella->model()->headerData(c, Qt::Horizontal).toString();
    // Headers are shown as words. Provincia alla nascita is one of the added columns.
    QVERIFY2(titoli.contains(QStringLiteral("Provincia alla nascita")),
             qPrintable(titoli.join(QLatin1Char('|'))));
    // Filter index 1 shows errors, 2 shows notes and 0 shows every row. The vertical headers give
    // file row numbers, so the wrong code is row 3 under any filter. Index 0 comes last, leaving
    // the table unfiltered.
    const struct {
        int indice;
        QStringList righe;
        QStringList numeri;
    } casi[] = {
        {1, {QStringLiteral("RSSMRA80A01H501X")}, {QStringLiteral("3")}},
        {2, {QStringLiteral("RSSMRA80A01M435L")}, {QStringLiteral("4")}},
        {0,
         {QStringLiteral("RSSMRA80A01H501U"), QStringLiteral("RSSMRA80A01H501X"),
          QStringLiteral("RSSMRA80A01M435L")},
         {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}},
    };
    for (const auto& caso : casi) {
        elenco->cmbFiltro->setCurrentIndex(caso.indice);
        QCOMPARE(codici(), caso.righe);
        QStringList numeri;
        for (int r = 0; r < tabella->model()->rowCount(); ++r)
            numeri << tabella->model()->headerData(r, Qt::Vertical).toString();
        QCOMPARE(numeri, caso.numeri);
    }
}

void ElencoTest::rowsAreColouredReadably() {
    TfrmElenco* elenco = ApriEAttendi(Scrivi(QStringLiteral("piccolo.csv"), kControllo));
    QVERIFY(elenco);
    const QAbstractItemModel* m = elenco->grdRighe->model();
    // Errors in red, notes on yellow, each readable.
    QCOMPARE(m->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), ModelloElenco::kTestoErrore);
    QCOMPARE(m->index(2, 0).data(Qt::BackgroundRole).value<QColor>(), ModelloElenco::kSfondoAvviso);
    for (int r = 0; r < m->rowCount(); ++r) {
        const QColor testo = m->index(r, 0).data(Qt::ForegroundRole).value<QColor>();
        const QColor sfondo = m->index(r, 0).data(Qt::BackgroundRole).value<QColor>();
        // Each row's text against its ground must reach 4.5 by Contrasto, rows without a state
        // included.
        QVERIFY2(Contrasto(testo, sfondo) >= 4.5, qPrintable(QString::number(r)));
    }
    const QPalette p = elenco->grdRighe->palette();
    // The inactive group is checked too, so a selection stays readable when the list window is not
    // the active one.
    for (const auto gruppo : {QPalette::Active, QPalette::Inactive})
        QVERIFY(Contrasto(p.color(gruppo, QPalette::HighlightedText),
                          p.color(gruppo, QPalette::Highlight)) >= 4.5);
}

void ElencoTest::paintsEachRowAsItsStateSays_data() {
    QTest::addColumn<int>("riga");
    QTest::addColumn<bool>("scelta");
    QTest::addColumn<QColor>("sfondo");
    QTest::addColumn<QColor>("testo");
    // The ground expected under any selected row. Selection gives every row this ground with white
    // text, whatever the row's state.
    const QColor blu(0x2B, 0x5C, 0x8A);
    QTest::newRow("valid") << 0 << false << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("error") << 1 << false << QColor(Qt::white) << ModelloElenco::kTestoErrore;
    QTest::newRow("note") << 2 << false << ModelloElenco::kSfondoAvviso << QColor(Qt::black);
    QTest::newRow("error, selected") << 1 << true << blu << QColor(Qt::white);
    QTest::newRow("note, selected") << 2 << true << blu << QColor(Qt::white);
}

// What the table paints, not only what its model says: each cell's ground is the row's,
// and its text, in the row's colour, is there.
void ElencoTest::paintsEachRowAsItsStateSays() {
    QFETCH(int, riga);
    QFETCH(bool, scelta);
    QFETCH(QColor, sfondo);
    QFETCH(QColor, testo);
    TfrmElenco* elenco = ApriEAttendi(Scrivi(QStringLiteral("piccolo.csv"), kControllo));
    QVERIFY(elenco);
    QTableView* tabella = elenco->grdRighe;
    // The selection is cleared first, so only the chosen row can be selected when the viewport is
    // grabbed.
    tabella->clearSelection();
    if (scelta) tabella->selectRow(riga);
    const QImage immagine = tabella->viewport()->grab().toImage();
    // The surname's cell: its text fits, and it is not the current cell, whose focus
    // frame would be painted over it.
    const QRect cella =
        tabella->visualRect(tabella->model()->index(riga, 1)).adjusted(1, 1, -2, -2);
    QVERIFY(immagine.rect().contains(cella));
    // A count of each pixel colour in the cell. The ground covers more pixels than the text, so
    // the most frequent colour is the ground.
    QHash<QRgb, int> conteggio;
    for (int y = cella.top(); y <= cella.bottom(); ++y)
        for (int x = cella.left(); x <= cella.right(); ++x) ++conteggio[immagine.pixel(x, y)];
    const QRgb ground =
        std::max_element(conteggio.keyValueBegin(), conteggio.keyValueEnd(),
                         [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    QCOMPARE(QColor(ground), sfondo);
    // The text's most covered pixel is the farthest from the ground: the text's colour,
    // give or take what antialiasing leaves of it (black is 176 from the error's red).
    const auto distanza = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    };
    // The walk starts from the ground and keeps whichever colour lies farthest from it, so with no
    // text painted the ground itself is compared against the text colour and the check fails.
    QColor lontano = sfondo;
    for (auto it = conteggio.keyValueBegin(); it != conteggio.keyValueEnd(); ++it)
        if (distanza(QColor(it->first), sfondo) > distanza(lontano, sfondo))
            lontano = QColor(it->first);
    // Up to 60 off the expected text colour is accepted for antialiasing.
    QVERIFY2(distanza(lontano, testo) <= 60,
             qPrintable(lontano.name() + QStringLiteral(" for ") + testo.name()));
}

void ElencoTest::alignsNumbersRightAndTextLeft_data() {
    QTest::addColumn<int>("colonna");
    QTest::addColumn<bool>("destra");
    // A workbook with a number column, "importo", beside text and dates.
    QTest::newRow("text") << 0 << false;
    // Column 3 is the number column, importo.
    QTest::newRow("number") << 3 << true;
}

// A number cell's text ends at the cell's right margin; a text cell's begins at its left.
void ElencoTest::alignsNumbersRightAndTextLeft() {
    QFETCH(int, colonna);
    QFETCH(bool, destra);
    // The sample workbook, found relative to the build's data folder.
    TfrmElenco* elenco =
        ApriEAttendi(QStringLiteral(QUADRIX_DATI "/../tests/data/fogli/elenco.xlsx"));
    QVERIFY2(elenco, qPrintable(UltimoErrore()));
    QTableView* tabella = elenco->grdRighe;
    tabella->clearSelection();
    // Wider than the text, so that where it lies tells its alignment.
    tabella->setColumnWidth(colonna, tabella->columnWidth(colonna) + 80);
    const QImage immagine = tabella->viewport()->grab().toImage();
    const QRect cella = tabella->visualRect(tabella->model()->index(1, colonna));
    QVERIFY(immagine.rect().contains(cella));
    // primo and ultimo start crossed, at the far sides of the cell, so a cell with no dark pixel
    // leaves primo past ultimo and fails the check below.
    int primo = cella.right();
    int ultimo = cella.left();
    // The text's pixels: those far from the white ground, inside the grid lines.
    for (int y = cella.top() + 1; y < cella.bottom() - 1; ++y)
        for (int x = cella.left() + 1; x < cella.right() - 1; ++x)
            if (qGray(immagine.pixel(x, y)) < 128) {
                primo = std::min(primo, x);
                ultimo = std::max(ultimo, x);
            }
    QVERIFY2(primo < ultimo, "no text painted");
    const int margine = 8;  // the style's text margin and a glyph's side bearing
    if (destra) {
        QVERIFY2(cella.right() - ultimo <= margine,
                 qPrintable(QString::number(cella.right() - ultimo)));
        // Of the 80 pixels added, more than 60 must lie on the side away from the alignment.
        QVERIFY(primo - cella.left() > 60);
    } else {
        QVERIFY2(primo - cella.left() <= margine,
                 qPrintable(QString::number(primo - cella.left())));
        QVERIFY(cella.right() - ultimo > 60);
    }
}

void ElencoTest::showsLineBreaksAndTheDecimalComma() {
    // Numbers as an Italian reads them.
    TfrmElenco* libro =
        ApriEAttendi(QStringLiteral(QUADRIX_DATI "/../tests/data/fogli/elenco.xlsx"));
    QVERIFY2(libro, qPrintable(UltimoErrore()));
    const QAbstractItemModel* m = libro->grdRighe->model();
    // Numbers are shown with a decimal comma and no trailing zeros. The accessible text carries
    // the same form, so a screen reader reads it the same way.
    QCOMPARE(m->index(0, 3).data().toString(), QStringLiteral("12,5"));
    QCOMPARE(m->index(1, 3).data().toString(), QStringLiteral("-3"));
    QCOMPARE(m->index(2, 3).data(Qt::AccessibleTextRole).toString(), QStringLiteral("0,1"));
    // The workbook's window is closed and gone before the next open, since Finito needs exactly
    // one window.
    libro->close();
    QTRY_VERIFY(Elenchi().isEmpty());

    // A cell of two lines in a row as tall as two, under every filter.
    const QString file = Scrivi(QStringLiteral("righe.csv"),
                                "nota;codice fiscale\n"
                                "\"Prima riga\nseconda riga\";RSSMRA80A01H501X\n"
                                "una;RSSMRA80A01H501U\n");
    TfrmElenco* e = ApriEAttendi(file);
    QVERIFY2(e, qPrintable(UltimoErrore()));
    QTableView* t = e->grdRighe;
    QCOMPARE(t->model()->index(0, 0).data().toString(), QStringLiteral("Prima riga\nseconda riga"));
    // Row 1 holds a single line. The two-line row must be exactly one line spacing taller, and
    // stay so when filtered and when unfiltered again.
    const int una = t->rowHeight(1);
    const int linea = t->fontMetrics().lineSpacing();
    QCOMPARE(t->rowHeight(0), una + linea);
    // The two-line row holds the wrong code, so the error filter shows it alone, now as row 0.
    e->cmbFiltro->setCurrentIndex(1);  // Con errori: the row of two lines alone
    QCOMPARE(t->model()->rowCount(), 1);
    QCOMPARE(t->rowHeight(0), una + linea);
    // Both lines are painted: text in the cell's upper and lower halves.
    t->setColumnWidth(0, t->fontMetrics().horizontalAdvance(QStringLiteral("seconda riga")) + 20);
    const QImage immagine = t->viewport()->grab().toImage();
    const QRect cella = t->visualRect(t->model()->index(0, 0));
    // True if any pixel in the given band of rows, inside the cell's side lines, is darker than
    // grey 160.
    const auto inchiostro = [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = cella.left() + 1; x < cella.right() - 1; ++x)
                if (qGray(immagine.pixel(x, y)) < 160) return true;
        return false;
    };
    // Ink above and below the cell's middle shows both lines are painted, not only the first.
    const int mezzo = cella.top() + cella.height() / 2;
    QVERIFY(inchiostro(cella.top() + 1, mezzo));
    QVERIFY(inchiostro(mezzo, cella.bottom() - 1));
    e->cmbFiltro->setCurrentIndex(0);
    QCOMPARE(t->rowHeight(0), una + linea);
}

// Each case lists the list's text, the filter's index, the row as shown, how it is opened, the
// code the card should show, and the details' first line. An empty details line skips the details
// checks.
void ElencoTest::aRowOpensOnTheCard_data() {
    QTest::addColumn<QByteArray>("lista");
    QTest::addColumn<int>("filtro");  // the index of the filter's choice
    QTest::addColumn<int>("riga");    // as shown
    QTest::addColumn<bool>("doppioClic");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("dettaglio");  // the details' first line; empty: not opened
    QTest::newRow("a wrong code, Enter")
        << QByteArray(kControllo) << 0 << 1 << false << QStringLiteral("RSSMRA80A01H501X")
        << QStringLiteral("ERRORI in: RSSMRA80A01H501X");
    QTest::newRow("a wrong code, double click")
        << QByteArray(kControllo) << 0 << 1 << true << QStringLiteral("RSSMRA80A01H501X")
        << QStringLiteral("ERRORI in: RSSMRA80A01H501X");
    // With the note filter, row 0 is kControllo's third row, the one with the note.
    QTest::newRow("the first row with a note, filtered")
        << QByteArray(kControllo) << 2 << 0 << false << QStringLiteral("RSSMRA80A01M435L")
        << QString();
    QTest::newRow("the first row with an error, filtered")
        << QByteArray(kControllo) << 1 << 0 << false << QStringLiteral("RSSMRA80A01H501X")
        << QStringLiteral("ERRORI in: RSSMRA80A01H501X");
    // kCalcolo holds no code column, so the card shows the code computed from the person's data.
    QTest::newRow("a computed code") << QByteArray(kCalcolo) << 0 << 0 << false
                                     << QStringLiteral("RSSMRA80A01H501U") << QString();
}

void ElencoTest::aRowOpensOnTheCard() {
    QFETCH(QByteArray, lista);
    QFETCH(int, filtro);
    QFETCH(int, riga);
    QFETCH(bool, doppioClic);
    QFETCH(QString, codice);
    QFETCH(QString, dettaglio);
    TfrmElenco* elenco = ApriEAttendi(Scrivi(QStringLiteral("lista.csv"), lista.toStdString()));
    QVERIFY(elenco);
    QStringList mostrate;
    bool aperti = false;
    // Queued before the row is opened. It records whether the details were shown and what lines
    // they held, and closes them with their button.
    QTimer::singleShot(0, m_dettagli.get(), [&] {
        aperti = m_dettagli->isVisible();
        mostrate = m_dettagli->Righe();
        if (aperti) m_dettagli->btnChiudiDettagli->click();
    });
    elenco->cmbFiltro->setCurrentIndex(filtro);
    QTableView* tabella = elenco->grdRighe;
    const QModelIndex indice = tabella->model()->index(riga, 0);
    if (doppioClic) {
        // The click goes to the centre of the row's first cell, in viewport coordinates, as the
        // table receives its mouse events there.
        const QPoint centro = tabella->visualRect(indice).center();
        // A double click as the window system sends it: a click, then the second press.
        QTest::mouseClick(tabella->viewport(), Qt::LeftButton, {}, centro);
        QTest::mouseDClick(tabella->viewport(), Qt::LeftButton, {}, centro);
    } else {
        // For the keyboard path the table has the focus and the chosen cell is current, so Enter
        // acts on that row.
        tabella->setFocus();
        tabella->setCurrentIndex(indice);
        QTest::keyClick(tabella, Qt::Key_Return);
    }
    // The short wait lets the queued details check and any other deferred work run.
    QTest::qWait(20);
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));
    QCOMPARE(m_main->Risultato(), StatoRisultato::Controllato);
    // Spaces are stripped from the card's code before it is compared.
    QCOMPARE(m_main->lblCodFisc->text().remove(QLatin1Char(' ')), codice);
    if (!dettaglio.isEmpty()) {
        QVERIFY(aperti);
        QVERIFY(!mostrate.isEmpty());
        QCOMPARE(mostrate.front(), dettaglio);
        // For a wrong code, the main window's not-valid label is also shown.
        QVERIFY(m_main->lblNonValido->isVisible());
    }
}

void ElencoTest::savesTheResultsBesideTheInput_data() {
    QTest::addColumn<QString>("estensione");
    QTest::newRow("CSV") << QStringLiteral("csv");
    QTest::newRow("XLSX") << QStringLiteral("xlsx");
    QTest::newRow("ODS") << QStringLiteral("ods");
}

void ElencoTest::savesTheResultsBesideTheInput() {
    QFETCH(QString, estensione);
    const QString file = Scrivi(QStringLiteral("piccolo.csv"), kControllo);
    TfrmElenco* elenco = ApriEAttendi(file);
    QVERIFY(elenco);
    QString proposto;
    // The chosen output is named by the case's extension, so the save's format follows the chosen
    // name.
    const QString uscita = m_cartella->filePath(QStringLiteral("uscita.") + estensione);
    // ScegliUscita receives the proposed path and returns the chosen one, so the test can check
    // what was proposed.
    elenco->ScegliUscita = [&](const QString& p) {
        proposto = p;
        return uscita;
    };
    // A filter shows fewer rows; all of them are saved.
    elenco->cmbFiltro->setCurrentIndex(1);
    elenco->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(elenco));
    QTest::keyClick(elenco, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));
    // A CSV beside the input, named after it with -controllato added, is proposed even when the
    // file chosen is not a CSV.
    QCOMPARE(proposto, m_cartella->filePath(QStringLiteral("piccolo-controllato.csv")));
    QVERIFY(elenco->lblStato->text().contains(QStringLiteral("uscita.") + estensione));
    // The focused control says it too, for a screen reader.
    QWidget* fuoco = elenco->focusWidget();
    QVERIFY(fuoco);
    // The focused control's accessible description repeats the status text, so a screen reader
    // announces where the results went.
    QCOMPARE(fuoco->accessibleDescription(), elenco->lblStato->text());

    const QStringList righe = Righe(uscita);
    // Four rows, a header and all three data rows, though the error filter showed only one.
    QCOMPARE(righe.size(), 4);
    // The separator is taken from the header, because a saved CSV may use either one.
    const QChar sep = righe[0].contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
    const QStringList intestazione = righe[0].split(sep);
    QCOMPARE(intestazione.mid(0, 2),
             (QStringList{QStringLiteral("codice_fiscale"), QStringLiteral("cognome")}));
    // The valid column is found by name, since its place among the added columns is not fixed.
    const int valido = static_cast<int>(intestazione.indexOf(QStringLiteral("valido")));
    QVERIFY(valido >= 2);
    const QStringList attesi[] = {
        {QStringLiteral("RSSMRA80A01H501U"), QStringLiteral("Rossi"), QStringLiteral("1")},
        {QStringLiteral("RSSMRA80A01H501X"), QStringLiteral("Errato"), QStringLiteral("0")},
        {QStringLiteral("RSSMRA80A01M435L"), QStringLiteral("Nuovo"), QStringLiteral("1")}};
    for (int r = 0; r < 3; ++r) {
        const QStringList campi = righe[r + 1].split(sep);
        // valido is 1 for the two valid codes, the one with a note included, and 0 for the wrong
        // one.
        QCOMPARE((QStringList{campi[0], campi[1], campi[valido]}), attesi[r]);
    }
    // Nothing else left in the folder: no temporary file.
    QCOMPARE(QDir(m_cartella->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void ElencoTest::savesTheSameCsvAsTheCompanion_data() {
    // An empty byte array means the sample workbook is read instead of a written CSV.
    QTest::addColumn<QByteArray>("ingresso");  // empty: the workbook elenco.xlsx
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QByteArray>("inizio");  // how the saved CSV begins
    QTest::newRow("CSV: semicolons, CR LF, UTF-8 with BOM")
        << QByteArray(
               "\xEF\xBB\xBF"
               "codice_fiscale;cognome;nome;sesso;data_nascita;luogo\r\n"
               "RSSMRA80A01H501U;Rossi;Mario;M;01/01/1980;Roma\r\n"
               "RSSMRA80A01H501X;Nicol\xC3\xB2;Mario;M;01/01/1980;Roma\r\n"
               "\r\n"
               "RSSMRA80A01M435L;\"Nuovo;\"\"uno\"\"\"\r\n")
        << QStringLiteral("controlla")
        << QByteArray(
               "\xEF\xBB\xBF"
               "codice_fiscale;cognome;nome;sesso;data_nascita;luogo;valido;");
    QTest::newRow("CSV: tabs, lone CR, Windows-1252")
        << QByteArray(
               "cognome\tnome\tsesso\tdata_nascita\tluogo\r"
               "D\x92"
               "Amico\tNicol\xF2\tM\t01/01/1980\tRoma\r"
               "Bianchi\tAnna\tF\t02/02/1990\tForl\xEC\r")
        << QStringLiteral("calcola") << QByteArray("cognome\tnome\tsesso\tdata_nascita\tluogo\t");
    // The saved CSV keeps the title rows above the header as they were.
    QTest::newRow("CSV: a title above the header")
        << QByteArray(
               "Elenco dipendenti 2026;\r\n;\r\ncodice fiscale;note\r\n"
               "RSSMRA80A01H501U;x\r\n")
        << QStringLiteral("controlla")
        << QByteArray("Elenco dipendenti 2026;\r\n;\r\ncodice fiscale;note;valido;");
    // The companion's piva command on the workbook.
    QTest::newRow("XLSX: commas, LF, UTF-8")
        << QByteArray() << QStringLiteral("piva") << QByteArray("cognome,data di nascita,");
}

// The window's CSV of a list and the companion's are the same bytes: one rule decides the
// separator, encoding, byte-order mark and line ends of both.
void ElencoTest::savesTheSameCsvAsTheCompanion() {
    QFETCH(QByteArray, ingresso);
    QFETCH(QString, comando);
    QFETCH(QByteArray, inizio);
    // The same input goes to both sides, the window and the companion.
    const QString file = ingresso.isEmpty()
                             ? QStringLiteral(QUADRIX_DATI "/../tests/data/fogli/elenco.xlsx")
                             : Scrivi(QStringLiteral("lista.csv"), ingresso.toStdString());
    TfrmElenco* elenco = ApriEAttendi(file);
    QVERIFY2(elenco, qPrintable(UltimoErrore()));
    const QString finestra = m_cartella->filePath(QStringLiteral("finestra.csv"));
    elenco->ScegliUscita = [&](const QString&) { return finestra; };
    // Salva is clicked directly; the file name comes from ScegliUscita.
    elenco->btnSalva->click();
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));

    const QString compagno = m_cartella->filePath(QStringLiteral("compagno.csv"));
    QProcess processo;
    // QUADRIX_CF, given by the build, is the companion program's path. It gets the case's command,
    // --elenco with the same input, and -o with its own output.
    processo.start(QStringLiteral(QUADRIX_CF),
                   {comando, QStringLiteral("--elenco"), file, QStringLiteral("-o"), compagno});
    QVERIFY(processo.waitForFinished(60000));
    // A non-zero exit fails with the companion's error output as the message.
    QVERIFY2(processo.exitCode() == 0, processo.readAllStandardError().constData());

    QFile a(finestra), b(compagno);
    QVERIFY(a.open(QIODevice::ReadOnly));
    QVERIFY(b.open(QIODevice::ReadOnly));
    const QByteArray salvato = a.readAll();
    // Byte for byte the same file, separator, encoding, byte-order mark and line ends included.
    QCOMPARE(salvato, b.readAll());
    // The saved file must start with the expected bytes. On failure, its first 80 bytes are shown.
    QVERIFY2(salvato.startsWith(inizio), salvato.left(80).constData());
}

void ElencoTest::refusesAnOutputItCannotWrite_data() {
    // Paths relative to the temporary folder. ./piccolo.csv names the input by another spelling of
    // its path.
    QTest::addColumn<QString>("uscita");  // relative to the temporary folder
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("the input itself")
        << QStringLiteral("piccolo.csv") << QStringLiteral("è l'elenco stesso che si legge");
    QTest::newRow("the input by another path")
        << QStringLiteral("./piccolo.csv") << QStringLiteral("è l'elenco stesso che si legge");
    QTest::newRow("a folder that is not there")
        << QStringLiteral("manca/uscita.csv") << QStringLiteral("manca");
}

// Each case ends in exactly one report with the expected fragment, and nothing is written
// anywhere.
void ElencoTest::refusesAnOutputItCannotWrite() {
    QFETCH(QString, uscita);
    QFETCH(QString, messaggio);
    const QString file = Scrivi(QStringLiteral("piccolo.csv"), kControllo);
    TfrmElenco* elenco = ApriEAttendi(file);
    QVERIFY(elenco);
    elenco->ScegliUscita = [&](const QString&) { return m_cartella->filePath(uscita); };
    elenco->btnSalva->click();
    QCOMPARE(m_errori.size(), std::size_t{1});
    QVERIFY2(UltimoErrore().contains(messaggio), qPrintable(UltimoErrore()));
    // Righe drops the final empty line, so the newline added back makes an unchanged input equal
    // kControllo.
    QCOMPARE(Righe(file).join(QLatin1Char('\n')) + QLatin1Char('\n'),
             QString::fromUtf8(kControllo));
    // Only the input is left in the folder, with no partial or temporary output.
    QCOMPARE(QDir(m_cartella->path()).entryList(QDir::Files),
             QStringList{QStringLiteral("piccolo.csv")});
    // With no save made, the status line stays empty.
    QVERIFY(elenco->lblStato->text().isEmpty());
}

void ElencoTest::screenReaderReadsTheWindowAndItsSummary() {
    TfrmElenco* elenco = ApriEAttendi(Scrivi(QStringLiteral("piccolo.csv"), kControllo));
    QVERIFY(elenco);

    // prova::DifettiAccessibili must return an empty list for the whole window, and any entries
    // are shown on failure.
    const QStringList difetti = prova::DifettiAccessibili(elenco);
    QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(QLatin1Char('\n'))));
    // The summary is named by what it says, and the table, which the end of the run
    // focuses in the active window, is described by it.
    const QString atteso = QString::fromUtf8(kRiepilogoControllo);
    QCOMPARE(prova::Interfaccia(elenco->lblRiepilogo)->text(QAccessible::Name), atteso);
    QCOMPARE(prova::Interfaccia(elenco->grdRighe)->text(QAccessible::Description), atteso);
    // The table reads as a table: its size, its headers and its cells.
    QAccessibleInterface* tabella = prova::Interfaccia(elenco->grdRighe);
    QCOMPARE(tabella->role(), QAccessible::Table);
    QCOMPARE(tabella->text(QAccessible::Name), QStringLiteral("Righe dell'elenco"));
    QAccessibleTableInterface* t = tabella->tableInterface();
    QVERIFY(t);
    // The accessible table counts the model's three rows.
    QCOMPARE(t->rowCount(), 3);
    QAccessibleInterface* cella = t->cellAt(1, 0);
    QVERIFY(cella);
    QCOMPARE(cella->text(QAccessible::Name), QStringLiteral("RSSMRA80A01H501X"));
    // Column 0's accessible description is the input's own header.
    QCOMPARE(t->columnDescription(0), QStringLiteral("codice_fiscale"));
}

void ElencoTest::savesTheSheetsLookAndItsCellsKinds_data() {
    QTest::addColumn<QString>("estensione");
    QTest::newRow("XLSX") << QStringLiteral("xlsx");
    QTest::newRow("ODS") << QStringLiteral("ods");
}

// A workbook with a merged title above the header, a hidden column, a date and time, a
// time and a boolean: the window's save keeps them as they were.
void ElencoTest::savesTheSheetsLookAndItsCellsKinds() {
    using namespace quadrix::fogli;
    QFETCH(QString, estensione);
    const std::string ingresso =
        m_cartella->filePath(QStringLiteral("dipendenti.") + estensione).toStdString();
    // Six cells of different kinds in the single data row. Each kind and text must come back the
    // same.
    RigaCelle dati(6);
    dati[0] = {TipoCella::Testo, "RSSMRA80A01H501U", 0, {}};
    CellaDataOra(40238.35434027778, dati[1]);
    CellaOra(8.5 / 24, dati[2]);
    CellaBooleano(true, dati[3]);
    // Compared exactly after the round trip, so a save that kept fewer digits would fail.
    CellaNumero(0.30000000000000004, dati[4]);
    dati[5] = {TipoCella::Testo, "nota", 0, {}};
    const auto t = [](const char* testo) { return Cella{TipoCella::Testo, testo, 0, {}}; };
    {
        // The writer lives in its own block, so it is closed and destroyed before the window opens
        // the file.
        std::unique_ptr<ScrittoreFoglio> s;
        if (estensione == QStringLiteral("xlsx"))
            s = std::make_unique<ScrittoreXlsx>(ingresso);
        else
            s = std::make_unique<ScrittoreOds>(ingresso);
        // The first list gives the columns' hidden flags, with the second column hidden. The
        // second gives one merged area, the same one that must come back after the save.
        s->Aspetto({{false, true}, {{1, 1, 1, 4}}});
        s->Riga(RigaCelle{t("Elenco dipendenti 2026")}, {}, StatoRiga::Normale);
        s->Intestazione(RigaCelle{t("codice_fiscale"), t("entrata"), t("ora"), t("attivo"),
                                  t("quota"), t("note")},
                        {});
        s->Riga(dati, {}, StatoRiga::Normale);
        s->Chiudi();
    }
    TfrmElenco* elenco = ApriEAttendi(QString::fromStdString(ingresso));
    QVERIFY(elenco);
    // The hidden column is hidden in the table too, the others shown.
    QVERIFY(!elenco->grdRighe->isColumnHidden(0));
    // The column hidden in the workbook is hidden in the table as well, while its neighbours stay
    // shown.
    QVERIFY(elenco->grdRighe->isColumnHidden(1));
    QVERIFY(!elenco->grdRighe->isColumnHidden(2));
    const QString uscita = m_cartella->filePath(QStringLiteral("uscita.") + estensione);
    elenco->ScegliUscita = [&](const QString&) { return uscita; };
    elenco->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(elenco));
    // Ctrl+S reaches only the active window, so the list window is activated first.
    QTest::keyClick(elenco, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));

    const std::filesystem::path percorso = uscita.toStdString();
    const auto lettore = ApriLettore(percorso, RiconosciFormato(percorso), {});
    std::vector<RigaCelle> righe;
    RigaCelle riga;
    while (lettore->Prossima(riga)) righe.push_back(riga);
    const AspettoFoglio aspetto = lettore->Aspetto();
    // The look is read after the rows. It must come back with the same hidden flags and the same
    // single merged area.
    QCOMPARE(aspetto.colonneNascoste, (std::vector<bool>{false, true}));
    QCOMPARE(aspetto.unite.size(), std::size_t{1});
    QVERIFY(aspetto.unite[0] == (AreaUnita{1, 1, 1, 4}));
    // Three rows: the merged title, the header and the data row.
    QCOMPARE(righe.size(), std::size_t{3});
    for (std::size_t c = 0; c < dati.size(); ++c) {
        // Kinds are compared as int, since QCOMPARE has no printer for the enum.
        QCOMPARE(static_cast<int>(righe[2][c].tipo), static_cast<int>(dati[c].tipo));
        QCOMPARE(righe[2][c].testo, dati[c].testo);
    }
    QCOMPARE(righe[2][4].numero, 0.30000000000000004);
}

// Builds the QApplication and runs every private slot as a test, with its _data rows when it has
// them. The moc include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(ElencoTest)
#include "ElencoTest.moc"
