// SPDX-License-Identifier: EUPL-1.2
// The main window driven as a user drives it: keystrokes, clicks, focus moves, the
// views of its modes and what reaches the error dialog.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Orologio.h"
#include "engine/Tabelle.h"
#include "platform/Aiuto.h"
#include "platform/EditMaiuscole.h"
#include "platform/EditMascherato.h"
#include "platform/Guardia.h"
#include "platform/LettoreMidi.h"
#include "platform/MusicaDiSottofondo.h"
#include "platform/TestoQt.h"
#include "tests/ui/Accessibilita.h"
#include "ui/Tesserino.h"
#include "ui/UDettagli.h"
#include "ui/UInpBox.h"
#include "ui/UMain.h"
#include "ui/UMainGeometria.h"

using namespace quadrix;
using prova::Contrasto;
using prova::Interattivo;

namespace {

// One report caught by the installed exception handler: the exception's class name and its
// message.
struct Errore {
    std::string classe;
    QString messaggio;
};

// A player that writes down what it is asked; `fermo` says the tune has played to its end.
class LettoreScritto : public LettoreMidi {
public:
    // Every call is appended to a vector the caller owns, which must outlive the player.
    explicit LettoreScritto(std::vector<std::string>& chiamate) : m_chiamate(chiamate) {}
    void Apri(const std::filesystem::path&) override {
        m_chiamate.push_back("Apri");
        // Opening leaves the tune open but stopped, so Fermo() is true until Suona is called.
        m_aperto = fermo = true;
    }
    void Suona() override {
        m_chiamate.push_back("Suona");
        fermo = false;
    }
    void Ferma() override {
        m_chiamate.push_back("Ferma");
        fermo = true;
    }
    void Riavvolgi() override { m_chiamate.push_back("Riavvolgi"); }
    // Fermo() is true only while the tune is open, so a closed player never reads as ended.
    bool Fermo() const override { return m_aperto && fermo; }
    bool Aperto() const override { return m_aperto; }
    // Closing is not recorded in the call list, which is why the expected sequence in the music
    // test has no entry for it.
    void Chiudi() noexcept override { m_aperto = false; }
    // Public, so the test can declare that the tune has reached its end and the timer should loop
    // it.
    bool fermo = false;

private:
    std::vector<std::string>& m_chiamate;
    bool m_aperto = false;
};

}  // namespace

// init builds a fresh main window, input box and details window before every test, and cleanup
// destroys them, so no test sees another's state.
class MainTest : public QObject {
    Q_OBJECT

private:
    // A fixed clock at 16/12/2026 09:05:00. The clock panel's text and the card's year "2026" come
    // from it.
    OrologioFisso m_orologio{DataOra{{16, 12, 2026}, 9, 5, 0}};
    std::unique_ptr<TfrmMain> m_main;
    std::unique_ptr<TfrmInpBox> m_inpBox;
    std::unique_ptr<TfrmDettagli> m_dettagli;
    std::vector<Errore> m_errori;
    // The clock's text as the creation steps leave it: the timer may tick before a test
    // starts, on a slow machine (the sanitizer build).
    QString m_orologioCreato;

    // Searches all of the main window's descendants by object name. A missing widget aborts the
    // whole run with qFatal instead of failing one test.
    template <class T>
    T* Trova(const char* nome) {
        T* w = m_main->findChild<T*>(QString::fromLatin1(nome));
        if (!w) qFatal("no %s", nome);
        return w;
    }
    QString UltimoErrore() const {
        // Empty when nothing was reported, so comparing with an expected message also proves that
        // a message arrived.
        return m_errori.empty() ? QString() : m_errori.back().messaggio;
    }
    // Types `testo` key by key; a character without a key of its own (è) comes as the
    // text of an unknown key, as an input method would send it.
    void Digita(QWidget* w, const QString& testo) {
        for (const QChar c : testo) {
            // Characters below 0x80 have keys of their own and go through keyClicks; any other
            // character is sent as Key_unknown carrying its text.
            if (c.unicode() < 0x80)
                QTest::keyClicks(w, QString(c));
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // The key goes to whatever has the focus now, so a test can follow the focus as Tab moves it.
    void Tasto(Qt::Key tasto) { QTest::keyClick(QApplication::focusWidget(), tasto); }
    // A key where the keyboard goes: an open menu, or else the focused control.
    void TastoAttivo(Qt::Key tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier) {
        // An open popup menu takes the keyboard before the focused control does.
        QWidget* w = QApplication::activePopupWidget();
        QTest::keyClick(w ? w : QApplication::focusWidget(), tasto, modificatori);
    }
    // Opens the "Codice Fiscale" menu from the keyboard (Alt+F) or with the mouse.
    QMenu* ApriMenu(bool daTastiera) {
        auto* menu = Trova<QMenu>("mnuCodiceFiscale");
        if (daTastiera) {
            // Alt+F is the menu's access key.
            TastoAttivo(Qt::Key_F, Qt::AltModifier);
        } else {
            QMenuBar* barra = m_main->menuBar();
            // Clicks the middle of the menu's title in the menu bar.
            QTest::mouseClick(barra, Qt::LeftButton, {},
                              barra->actionGeometry(menu->menuAction()).center());
        }
        // The popup's activation reaches the window system later: let it arrive while
        // the popup is open, as on a display.
        QTest::qWait(20);
        return menu;
    }
    // Esc in the menu, Esc in the menu bar that it leaves in keyboard use.
    void ChiudiMenu(QMenu* menu) {
        TastoAttivo(Qt::Key_Escape);
        // The first Esc closes the popup, which may vanish later; the second Esc, sent once it has
        // gone, leaves the menu bar.
        QTRY_VERIFY(!menu->isVisible());
        TastoAttivo(Qt::Key_Escape);
    }
    QString NomeRiga(int riga) const {
        // Row names are padded, so they are trimmed before comparing.
        return ToQString(
            std::string(Trim(m_main->Localita().Riga(static_cast<std::size_t>(riga)).Nome())));
    }
    void FinoAlLuogo();
    void CalcolaRossiMario();

private Q_SLOTS:
    void init();
    void cleanup();

    void startsInTheComputeEntryView();
    void viewsShowWhatTheirModeNeeds_data();
    void viewsShowWhatTheirModeNeeds();
    void componentsLieWhereTheLayoutPutsThem();
    void computesTheWorkedExampleFromTheKeyboard();
    void placeFieldTakesAPlaceAsPeopleWriteIt_data();
    void placeFieldTakesAPlaceAsPeopleWriteIt();
    void placeTextThatLeadsNowhereLeavesNoRowToTake();
    void continueKeepsTheFieldsAndErasesTheCard();
    void refusesAComputationWithoutAPlace();
    void refusesAComputationWithoutSex();
    void sexFieldKeepsOnlyFOrM();
    void placeEntryFollowsEveryKeystroke();
    void placeSharedByTwoProvincesIsChosenFromTheList();
    void checksAWrongCodeAndExplainsIt();
    void checksAValidCodeAndDecodesItsPlace();
    void checkRefusesAnIncompleteCode();
    void codeFieldTakesAtEachPositionWhatACodeHolds();
    void continueAfterACheckKeepsTheCode();
    void checkAfterAComputationEmptiesEveryField();
    void computeAfterACheckWithErrorsOffersNoDetails();
    void checkOffersItsNoteAboutTheDayOfBirth_data();
    void checkOffersItsNoteAboutTheDayOfBirth();
    void checksAVatNumberThroughTheInputBox();
    void vatInputBoxClosedPutsTheStatusBack();
    void yearOfIssue_data();
    void yearOfIssue();
    void copyPictureGivesTheCardAsDrawn();
    void f1OpensTheHelpAndTheHelpClosesWithTheWindow();

    void opensCentredOnTheScreen();
    void enterChecksAnIncompleteCode_data();
    void enterChecksAnIncompleteCode();
    void pastesThroughTheMenuOpenedFromTheKeyboard();
    void menuLeavesThePlaceEntryAsItWas_data();
    void menuLeavesThePlaceEntryAsItWas();
    void lettersTypedInThePlaceListMoveNothing();
    void placeListShowsFourWholeRows();
    void refusalForLackOfAPlaceSearchesTheTrimmedText();
    void detailsFollowTheListAfterPulisci();
    void altPRunsPulisciWhileItIsShown_data();
    void altPRunsPulisciWhileItIsShown();
    void aDamagedFileIsToldOnceAtStart_data();
    void aDamagedFileIsToldOnceAtStart();
    void theAliasesAreReadAtStartAndRefusedWhenTheyDisagreeWithThePlaces();
    void everyInteractiveObjectHasAName_data();
    void everyInteractiveObjectHasAName();
    void fieldsAreNamedByTheirCaptions();
    void placeListIsNamedAndShowsNoCellsWhileHidden();
    void cardTellsTheResultAndItIsAnnounced_data();
    void cardTellsTheResultAndItIsAnnounced();
    void tabPastThePlaceField_data();
    void tabPastThePlaceField();
    void textsHaveEnoughContrast_data();
    void textsHaveEnoughContrast();
    void buttonWordsFollowTheTheme_data();
    void buttonWordsFollowTheTheme();
    void menuBarShowsTheSelectedMenuFromTheKeyboard();
    void musicCommandsSwitchTheApplicationsTuneAndTheTimerLoopsIt();
};

void MainTest::init() {
    m_errori.clear();
    // The handler records the class and message of each report; its third argument is ignored.
    InstallaGestoreEccezioni([this](const std::string& classe, const std::string& messaggio, int) {
        m_errori.push_back({classe, ToQString(messaggio)});
    });
    // The clipboard is emptied, so copy and paste tests only see what they put there.
    QApplication::clipboard()->clear();
    m_main = std::make_unique<TfrmMain>(m_orologio, QUADRIX_DATI);
    m_inpBox = std::make_unique<TfrmInpBox>();
    m_dettagli = std::make_unique<TfrmDettagli>();
    // Links the input box and the details window; the third link is left null.
    m_main->Collega(m_inpBox.get(), m_dettagli.get(), nullptr);
    // Protetto runs FormCreate so that what it throws reaches the handler above instead of ending
    // the test.
    Protetto([&] { m_main->FormCreate(); });
    // Read right after creation, before the timer can rewrite the panel.
    m_orologioCreato = m_main->pnlNow->text();
    m_main->show();
    // Keys and focus checks need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
}

void MainTest::cleanup() {
    // The main window goes first, before the input box and details window it was linked to.
    m_main.reset();
    m_inpBox.reset();
    m_dettagli.reset();
    // An empty handler uninstalls this test object's one, so later code does not write into a
    // destroyed object.
    InstallaGestoreEccezioni({});
}

void MainTest::startsInTheComputeEntryView() {
    QVERIFY(m_errori.empty());
    QCOMPARE(Trova<QLabel>("pnlJobState")->text(), QStringLiteral(" Calcolo Codice Fiscale "));
    // The text as creation leaves it, two blanks before the date and one after.
    QCOMPARE(m_orologioCreato, QStringLiteral("  16/12/2026 - 09:05 "));
    QCOMPARE(QApplication::focusWidget(), Trova<QWidget>("edtCognome"));
    QVERIFY(Trova<QPushButton>("btnCalcola")->isVisible());
    QVERIFY(!Trova<QPushButton>("btnContinua")->isVisible());
    QVERIFY(!Trova<QWidget>("edmCodiceFiscale")->isVisible());
    QVERIFY(!Trova<QWidget>("stgLCLT")->isVisible());
    QCOMPARE(Trova<QLabel>("lblAnnoCard")->text(), QStringLiteral("2026"));
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Quadrix 3.10 for Win 95/98/NT"));
    // More than 14000 place rows must have been read from the data folder.
    QVERIFY(m_main->Localita().Righe() > 14000);

    m_orologio.Imposta(DataOra{{16, 12, 2026}, 9, 6, 0});
    // After the clock moves one minute, the timer must rewrite the panel within a second. The
    // ticked text is padded with one blank before and two after, unlike the one creation leaves.
    QTRY_COMPARE_WITH_TIMEOUT(Trova<QLabel>("pnlNow")->text(),
                              QStringLiteral(" 16/12/2026 - 09:06  "), 1000);
}

// The views of the window and what each shows, enables and focuses.
void MainTest::viewsShowWhatTheirModeNeeds_data() {
    QTest::addColumn<QString>("passi");  // c compute, k check, t type a code, e Enter
    QTest::addColumn<QString>("stato");
    QTest::addColumn<QString>("visibili");       // the buttons shown, in order, and the fields
    QTest::addColumn<bool>("comandiRisultato");  // print, copy, copy picture
    QTest::addColumn<bool>("nonValido");
    QTest::addColumn<QString>("fuoco");

    QTest::newRow("start") << ""
                           << " Calcolo Codice Fiscale "
                           << "btnCalcola btnPulisci persona" << false << false << "edtCognome";
    QTest::newRow("compute entry")
        << "c"
        << " Calcolo Codice Fiscale "
        << "btnCalcola btnPulisci persona" << false << false << "edtCognome";
    QTest::newRow("computed result") << "r"
                                     << " Calcolo Codice Fiscale "
                                     << "btnContinua" << true << false << "btnContinua";
    QTest::newRow("check entry") << "k"
                                 << " Controllo Codice Fiscale "
                                 << "btnControlla btnPulisci codice" << false << false
                                 << "edmCodiceFiscale";
    QTest::newRow("valid check result") << "kv"
                                        << " Controllo Codice Fiscale "
                                        << "btnContinua codice" << true << false << "btnContinua";
    QTest::newRow("invalid check result") << "kx"
                                          << " Controllo Codice Fiscale "
                                          << "btnContinua codice" << false << true << "btnContinua";
}

void MainTest::viewsShowWhatTheirModeNeeds() {
    QFETCH(QString, passi);
    QFETCH(QString, stato);
    QFETCH(QString, visibili);
    QFETCH(bool, comandiRisultato);
    QFETCH(bool, nonValido);
    QFETCH(QString, fuoco);
    // As the code reads the steps: 'c' and 'k' choose the compute and check views, 'r' types the
    // worked computation, 'v' and 'x' type a valid or an invalid code and press Return. Any other
    // letter does nothing.
    for (const QChar p : passi) {
        if (p == QLatin1Char('c')) m_main->mnuCalcolaCFClick();
        if (p == QLatin1Char('k')) m_main->mnuControllaCFClick();
        if (p == QLatin1Char('r')) CalcolaRossiMario();
        if (p == QLatin1Char('v') || p == QLatin1Char('x')) {
            Digita(Trova<QWidget>("edmCodiceFiscale"), p == QLatin1Char('v')
                                                           ? QStringLiteral("RSSMRA80A01H501U")
                                                           : QStringLiteral("RSSMRA80A01H501X"));
            Tasto(Qt::Key_Return);
        }
    }
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));
    QCOMPARE(Trova<QLabel>("pnlJobState")->text(), stato);
    const QStringList mostrati = visibili.split(QLatin1Char(' '));
    // Each of the four buttons must be both shown and enabled exactly when listed, and hidden and
    // disabled otherwise.
    for (const char* b : {"btnCalcola", "btnControlla", "btnContinua", "btnPulisci"}) {
        auto* pulsante = Trova<QPushButton>(b);
        const bool atteso = mostrati.contains(QLatin1String(b));
        QVERIFY2(pulsante->isVisible() == atteso && pulsante->isEnabled() == atteso, b);
    }
    const bool persona = mostrati.contains(QStringLiteral("persona"));
    for (const char* c : {"edtCognome", "edtNome", "edtSesso", "edtLuogoDiNascita", "edtProvincia",
                          "edmDataNascita"})
        QVERIFY2(Trova<QWidget>(c)->isVisible() == persona, c);
    QCOMPARE(Trova<QWidget>("edmCodiceFiscale")->isVisible(),
             mostrati.contains(QStringLiteral("codice")));
    // Print, copy and copy picture are enabled only with a valid result.
    for (const char* c : {"spbStampaCF", "spbCopyClipBoard", "spbCopiaImmagine"})
        QVERIFY2(Trova<QToolButton>(c)->isEnabled() == comandiRisultato, c);
    QCOMPARE(Trova<QLabel>("lblNonValido")->isVisible(), nonValido);
    // qPrintable turns the expected name into the char pointer Trova takes.
    QCOMPARE(QApplication::focusWidget(), Trova<QWidget>(qPrintable(fuoco)));
}

// The table of geometry is the whole layout of the client area: each of its components
// has a row and lies there, as designed; the creation steps move only Controlla and
// Continua (onto Calcola), and the Ministry's caption may widen to fit its font.
void MainTest::componentsLieWhereTheLayoutPutsThem() {
    // A window built without FormCreate keeps its designed positions; the window from init has
    // been through FormCreate. Both are checked against the same table.
    const TfrmMain progetto(m_orologio, QUADRIX_DATI);
    const TfrmMain* creata = m_main.get();
    for (const TfrmMain* finestra : {&progetto, creata}) {
        QStringList conRiga;
        for (const PostoComponente& p : kPostiMain) {
            // The table's name is given with an explicit size, so it need not be null-terminated.
            const QString nome =
                QString::fromLatin1(p.nome.data(), static_cast<qsizetype>(p.nome.size()));
            conRiga << nome;
            const auto* w =
                finestra->pnlClient->findChild<QWidget*>(nome, Qt::FindDirectChildrenOnly);
            QVERIFY2(w, qPrintable(nome));
            QRect atteso = p.rettangolo;
            if (finestra == creata &&
                (nome == QLatin1String("btnControlla") || nome == QLatin1String("btnContinua")))
                atteso = PostoMain("btnCalcola").rettangolo;
            if (nome == QLatin1String("lbldescrMinistero")) {
                // The Ministry's caption may be wider than designed but never narrower; its actual
                // width is then accepted.
                QVERIFY(w->width() >= atteso.width());
                atteso.setWidth(w->width());
            }
            QString dove;
            // QDebug writes the names and both rectangles into the message.
            QDebug(&dove) << nome << w->geometry() << "instead of" << atteso;
            QVERIFY2(w->geometry() == atteso, qPrintable(dove));
        }
        for (const QWidget* w :
             finestra->pnlClient->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(conRiga.count(w->objectName()) == 1, qPrintable(w->objectName()));
    }
}

// ROSSI MARIO M typed from the keyboard, up to the place field.
void MainTest::FinoAlLuogo() {
    // Typed in lowercase; the fields are expected to show uppercase. Each Tab moves on: surname,
    // name, sex, then the place field.
    Digita(Trova<QWidget>("edtCognome"), QStringLiteral("rossi"));
    Tasto(Qt::Key_Tab);
    Digita(QApplication::focusWidget(), QStringLiteral("mario"));
    Tasto(Qt::Key_Tab);
    Digita(QApplication::focusWidget(), QStringLiteral("m"));
    Tasto(Qt::Key_Tab);
}

void MainTest::CalcolaRossiMario() {
    FinoAlLuogo();
    Digita(QApplication::focusWidget(), QStringLiteral("roma"));
    // The first Tab goes into the place list and the second takes its row and moves to the date.
    Tasto(Qt::Key_Tab);
    Tasto(Qt::Key_Tab);
    // "010180" fills the date mask as 01/01/80.
    Digita(QApplication::focusWidget(), QStringLiteral("010180"));
    // Return computes; the expected result is RSS MRA 80A01 H501U.
    Tasto(Qt::Key_Return);
}

// Typed into the place field, a place written otherwise than its stored name selects its
// official row, before the longer names that merely begin with the text; a row reached
// through another name says so on the screen and to a screen reader. Computing shows the
// official name on the card.
void MainTest::placeFieldTakesAPlaceAsPeopleWriteIt_data() {
    QTest::addColumn<QString>("scritto");
    QTest::addColumn<QString>("riga");
    QTest::addColumn<QString>("accessibile");
    QTest::addColumn<QString>("codice");
    // "forli" must find FORLÌ, whose place code is D704.
    QTest::newRow("accent left out")
        << "forli" << QStringLiteral("FORL\u00CC") << QStringLiteral("FORL\u00CC") << "D704";
    QTest::newRow("other language")
        << "bozen" << QStringLiteral("BOLZANO  \u2190 BOZEN") << "BOLZANO, altro nome BOZEN"
        << "A952";
    QTest::newRow("everyday name")
        << "cina" << QStringLiteral("REPUBBLICA POPOLARE CINESE  \u2190 CINA")
        << "REPUBBLICA POPOLARE CINESE, altro nome CINA"
        << "Z210";
}

void MainTest::placeFieldTakesAPlaceAsPeopleWriteIt() {
    QFETCH(QString, scritto);
    QFETCH(QString, riga);
    QFETCH(QString, accessibile);
    QFETCH(QString, codice);
    FinoAlLuogo();
    auto* luogo = Trova<QLineEdit>("edtLuogoDiNascita");
    QCOMPARE(QApplication::focusWidget(), luogo);
    Digita(luogo, scritto);
    // The field keeps what was typed, raised to uppercase, and does not complete it.
    QCOMPARE(luogo->text(), scritto.toUpper());
    auto* lista = Trova<QTableView>("stgLCLT");
    const QModelIndex corrente = lista->currentIndex();
    QVERIFY(corrente.isValid());
    // The selected row and the current row must be the same.
    QCOMPARE(lista->selectionModel()->selectedRows().value(0).row(), corrente.row());
    // Cells are padded on screen, hence the trim.
    QCOMPARE(corrente.siblingAtColumn(0).data().toString().trimmed(), riga);
    QCOMPARE(corrente.siblingAtColumn(0).data(Qt::AccessibleTextRole).toString(), accessibile);
    // Tab into the list, Tab on to the date: the row is taken by its official name.
    Tasto(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), lista);
    Tasto(Qt::Key_Tab);
    // The text before the arrow is the official name. "BOLZANO  ← BOZEN" gives "BOLZANO"; a row
    // without an arrow is taken whole.
    QCOMPARE(luogo->text(), riga.section(QStringLiteral("  \u2190"), 0, 0));
    Digita(QApplication::focusWidget(), QStringLiteral("010180"));
    Tasto(Qt::Key_Return);
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));
    // The place code begins at index 14 of the spaced code: in "RSS MRA 80A01 H501U" that is
    // "H501".
    QCOMPARE(Trova<QLabel>("lblCodFisc")->text().mid(14, 4), codice);
}

// A text that leads to no place: the list shows no current row, leaving it takes none,
// and Calcola asks for the place, where once "XQZ" took ABANO and "BOZEN" BOZZANA.
void MainTest::placeTextThatLeadsNowhereLeavesNoRowToTake() {
    auto* luogo = Trova<QLineEdit>("edtLuogoDiNascita");
    FinoAlLuogo();
    // Only "X" stays: no place starts with "XQ", so Q is taken back, and then Z as well.
    Digita(luogo, QStringLiteral("xqz"));
    QCOMPARE(luogo->text(), QStringLiteral("X"));
    auto* lista = Trova<QTableView>("stgLCLT");
    // No text leads to a place, so the list has no current row.
    QVERIFY(!lista->currentIndex().isValid());
    Tasto(Qt::Key_Tab);
    // Two Tabs, as in the worked example, must take no row. The field keeps "X" and the province
    // stays empty.
    Tasto(Qt::Key_Tab);
    QCOMPARE(luogo->text(), QStringLiteral("X"));
    QCOMPARE(Trova<QLineEdit>("edtProvincia")->text(), QString());
    // The control the focus went to says that no place was taken, until the place field
    // is entered again.
    QWidget* data = QApplication::focusWidget();
    // Waited for, since the description may be set after the focus change.
    QTRY_COMPARE(data->accessibleDescription(), QStringLiteral("nessun luogo corrisponde a X"));
    // Shift+Tab goes back into the place field, which must clear the date's description.
    TastoAttivo(Qt::Key_Tab, Qt::ShiftModifier);
    QTRY_VERIFY(data->accessibleDescription().isEmpty());
    // At most three Tabs bring the focus back to the date.
    for (int i = 0; i < 3 && QApplication::focusWidget() != data; ++i) TastoAttivo(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), data);
    Digita(QApplication::focusWidget(), QStringLiteral("010180"));
    Tasto(Qt::Key_Return);
    // Calcola refuses, asking for the place.
    QCOMPARE(UltimoErrore(), QStringLiteral("Selezionare il Luogo di Nascita!"));
}

void MainTest::computesTheWorkedExampleFromTheKeyboard() {
    // A copy of the blank card, taken before computing, to compare with.
    const QImage vuota = m_main->Carta().Immagine().copy();
    CalcolaRossiMario();
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));
    QCOMPARE(Trova<QLabel>("lblCodFisc")->text(), QStringLiteral("RSS MRA 80A01 H501U"));
    QCOMPARE(Trova<QLineEdit>("edtProvincia")->text(), QStringLiteral("RM"));
    QCOMPARE(m_main->Risultato(), StatoRisultato::Calcolato);
    QVERIFY(Trova<QPushButton>("btnContinua")->isVisible());
    QCOMPARE(QApplication::focusWidget(), Trova<QWidget>("btnContinua"));
    QVERIFY(!Trova<QWidget>("edtCognome")->isVisible());
    QVERIFY(Trova<QToolButton>("spbCopyClipBoard")->isEnabled());
    QVERIFY(m_main->Carta().Immagine() != vuota);

    // The code is copied with the spaces it has on the card.
    m_main->mnuCopyToClip();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("RSS MRA 80A01 H501U"));
}

void MainTest::continueKeepsTheFieldsAndErasesTheCard() {
    const QImage vuota = m_main->Carta().Immagine().copy();
    CalcolaRossiMario();
    // The focus is on Continua after computing, so Return presses it.
    Tasto(Qt::Key_Return);  // Continua
    QCOMPARE(m_main->Carta().Immagine(), vuota);
    // The fields keep the data in uppercase, and Calcola gives the same code again without
    // retyping.
    QCOMPARE(Trova<QLineEdit>("edtCognome")->text(), QStringLiteral("ROSSI"));
    QCOMPARE(Trova<QLineEdit>("edtLuogoDiNascita")->text(), QStringLiteral("ROMA"));
    QVERIFY(Trova<QPushButton>("btnCalcola")->isVisible());
    QCOMPARE(QApplication::focusWidget(), Trova<QWidget>("edtCognome"));
    Trova<QPushButton>("btnCalcola")->click();
    QCOMPARE(Trova<QLabel>("lblCodFisc")->text(), QStringLiteral("RSS MRA 80A01 H501U"));
}

void MainTest::refusesAComputationWithoutAPlace() {
    // Each field is typed into directly, without Tab, and the place is left empty.
    Digita(Trova<QWidget>("edtCognome"), QStringLiteral("ROSSI"));
    Digita(Trova<QWidget>("edtNome"), QStringLiteral("MARIO"));
    Digita(Trova<QWidget>("edtSesso"), QStringLiteral("M"));
    Trova<QPushButton>("btnCalcola")->click();
    // Exactly one report, of class EMyException.
    QCOMPARE(m_errori.size(), std::size_t{1});
    QCOMPARE(m_errori[0].classe, std::string("EMyException"));
    QCOMPARE(UltimoErrore(), QStringLiteral("Selezionare il Luogo di Nascita!"));
    // The refusal opens the place list and puts the focus in the place field.
    QVERIFY(Trova<QWidget>("stgLCLT")->isVisible());
    QCOMPARE(QApplication::focusWidget(), Trova<QWidget>("edtLuogoDiNascita"));
    QVERIFY(Trova<QPushButton>("btnCalcola")->isVisible());
}

void MainTest::refusesAComputationWithoutSex() {
    Digita(Trova<QWidget>("edtCognome"), QStringLiteral("ROSSI"));
    Digita(Trova<QWidget>("edtNome"), QStringLiteral("MARIO"));
    Trova<QPushButton>("btnCalcola")->click();
    QCOMPARE(UltimoErrore(), QStringLiteral("Indicare il sesso"));
    // Without the sex the refusal puts the focus on the sex field.
    QCOMPARE(QApplication::focusWidget(), Trova<QWidget>("edtSesso"));
}

void MainTest::sexFieldKeepsOnlyFOrM() {
    auto* sesso = Trova<QLineEdit>("edtSesso");
    // A letter other than F or M leaves the field empty; "f" is raised to "F".
    Digita(sesso, QStringLiteral("x"));
    QCOMPARE(sesso->text(), QString());
    Digita(sesso, QStringLiteral("f"));
    QCOMPARE(sesso->text(), QStringLiteral("F"));
}

void MainTest::placeEntryFollowsEveryKeystroke() {
    auto* luogo = Trova<QLineEdit>("edtLuogoDiNascita");
    auto* provincia = Trova<QLineEdit>("edtProvincia");
    luogo->setFocus();
    Digita(luogo, QStringLiteral("roma"));
    // "ROMA" is an exact name, so the province fills in and the place counts as taken.
    QCOMPARE(provincia->text(), QStringLiteral("RM"));
    QVERIFY(m_main->Selezione().LuogoSelezionato);
    QVERIFY(Trova<QWidget>("stgLCLT")->isVisible());
    // "ROMAG" is only a prefix, so the province empties and no place is taken.
    Digita(luogo, QStringLiteral("g"));
    QCOMPARE(luogo->text(), QStringLiteral("ROMAG"));
    QCOMPARE(provincia->text(), QString());
    QVERIFY(!m_main->Selezione().LuogoSelezionato);
    // No name starts with "ROMAGX".
    Digita(luogo, QStringLiteral("x"));
    // A letter that matches nothing is taken back.
    QCOMPARE(luogo->text(), QStringLiteral("ROMAG"));
    auto* lista = Trova<QTableView>("stgLCLT");
    // The current row is the first that begins with "ROMAGNANO".
    QCOMPARE(m_main->Localita()
                 .Riga(static_cast<std::size_t>(lista->currentIndex().row()))
                 .Nome()
                 .substr(0, 9),
             std::string_view("ROMAGNANO"));
}

void MainTest::placeSharedByTwoProvincesIsChosenFromTheList() {
    // AGLIÈ was in the province of Aosta before Turin; the place of today comes first.
    auto* luogo = Trova<QLineEdit>("edtLuogoDiNascita");
    luogo->setFocus();
    // The è goes as the text of an unknown key. The first matching row is the one in TO.
    Digita(luogo, QStringLiteral("aglIè"));
    QCOMPARE(Trova<QLineEdit>("edtProvincia")->text(), QStringLiteral("TO"));
    Tasto(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Trova<QWidget>("stgLCLT"));
    // Down in the list moves to the second AGLIÈ row; Tab takes it, so the province becomes AO and
    // the list closes.
    Tasto(Qt::Key_Down);
    Tasto(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Trova<QWidget>("edmDataNascita"));
    QCOMPARE(Trova<QLineEdit>("edtProvincia")->text(), QStringLiteral("AO"));
    QVERIFY(!Trova<QWidget>("stgLCLT")->isVisible());
    QVERIFY2(Trova<QPushButton>("btnDettagli")->isVisible(), "AGLIÈ (AO) has a history");
}

void MainTest::checksAWrongCodeAndExplainsIt() {
    m_main->mnuControllaCFClick();
    QCOMPARE(Trova<QLabel>("pnlJobState")->text(), QStringLiteral(" Controllo Codice Fiscale "));
    auto* codice = Trova<EditMascherato>("edmCodiceFiscale");
    QCOMPARE(QApplication::focusWidget(), codice);
    // The last character, X, is wrong; the check must still report no error and show the result as
    // not valid.
    Digita(codice, QStringLiteral("rssmra80a01h501x"));
    Tasto(Qt::Key_Return);
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));
    QVERIFY(Trova<QLabel>("lblNonValido")->isVisible());
    QVERIFY(m_main->ErroriDecodifica());
    QVERIFY(Trova<QPushButton>("btnDettagli")->isVisible());
    QVERIFY(!Trova<QToolButton>("spbCopyClipBoard")->isEnabled());
    // Only the letters read from the code are shown, between dots.
    QCOMPARE(Trova<QLineEdit>("edtCognome")->text(), QStringLiteral("..R..S..S.."));
    QCOMPARE(Trova<QLineEdit>("edtLuogoDiNascita")->text(), QStringLiteral("ROMA"));
    const QStringList righe = m_dettagli->Righe();
    QVERIFY(righe.size() > 4);
    QCOMPARE(righe.at(0), QStringLiteral("ERRORI in: RSSMRA80A01H501X"));
    // The details window's lines: the header with the code, and at index 4 the check character the
    // code should have, U.
    QCOMPARE(righe.at(4), QStringLiteral("  Dovrebbe essere: U"));
}

void MainTest::checksAValidCodeAndDecodesItsPlace() {
    m_main->mnuControllaCFClick();
    auto* codice = Trova<EditMascherato>("edmCodiceFiscale");
    // The day 41 decodes as sex F, and Z404 as a foreign country with province EE.
    Digita(codice, QStringLiteral("RSSMRA80A41Z404V"));
    Trova<QPushButton>("btnControlla")->click();
    QVERIFY(!Trova<QLabel>("lblNonValido")->isVisible());
    QCOMPARE(Trova<QLineEdit>("edtSesso")->text(), QStringLiteral("F"));
    QCOMPARE(Trova<QLineEdit>("edtLuogoDiNascita")->text(),
             QStringLiteral("STATI UNITI D'AMERICA"));
    QCOMPARE(Trova<QLineEdit>("edtProvincia")->text(), QStringLiteral("EE"));
    QVERIFY(Trova<QToolButton>("spbCopyClipBoard")->isEnabled());
    m_main->mnuCopyToClip();
    // The copied code has the card's spaces.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("RSS MRA 80A41 Z404V"));
}

void MainTest::checkRefusesAnIncompleteCode() {
    m_main->mnuControllaCFClick();
    Digita(Trova<QWidget>("edmCodiceFiscale"), QStringLiteral("RSSMRA80"));
    Trova<QPushButton>("btnControlla")->click();
    // An 8-character code is refused for its length, leaves no result and keeps the check view.
    QCOMPARE(UltimoErrore(), QStringLiteral("Il codice fiscale deve essere di 16 caratteri."));
    QCOMPARE(m_main->Risultato(), StatoRisultato::Nessuno);
    QVERIFY(Trova<QPushButton>("btnControlla")->isVisible());
}

// A digit where the name letters go cannot be typed; the substitution letters can,
// where the digits go, so a code with every digit substituted is checked as valid.
void MainTest::codeFieldTakesAtEachPositionWhatACodeHolds() {
    m_main->mnuControllaCFClick();
    auto* codice = Trova<EditMascherato>("edmCodiceFiscale");
    // The digits 1, 2, 3, 9 and 5 and the letter w fall where they are not taken and are dropped;
    // the letters left form "RSS MRA ULALM HRLMD".
    Digita(codice, QStringLiteral("1r2s3smrawul9almhrlm5d"));
    QCOMPARE(codice->text(), QStringLiteral("RSS MRA ULALM HRLMD"));
    Trova<QPushButton>("btnControlla")->click();
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));
    QVERIFY(!Trova<QLabel>("lblNonValido")->isVisible());
    // The substituted place digits still decode to ROMA.
    QCOMPARE(Trova<QLineEdit>("edtLuogoDiNascita")->text(), QStringLiteral("ROMA"));
}

void MainTest::continueAfterACheckKeepsTheCode() {
    m_main->mnuControllaCFClick();
    auto* codice = Trova<EditMascherato>("edmCodiceFiscale");
    Digita(codice, QStringLiteral("RSSMRA80A01H501U"));
    Tasto(Qt::Key_Return);
    // The first Return checks; the second presses Continua, which has the focus.
    Tasto(Qt::Key_Return);  // Continua
    QCOMPARE(QString::fromStdString(codice->Text()), QStringLiteral("RSSMRA80A01H501U"));
    // The code is kept whole with no selection, and the focus goes back to it.
    QCOMPARE(codice->SelLength(), 0);
    QCOMPARE(QApplication::focusWidget(), codice);
    QVERIFY(Trova<QPushButton>("btnControlla")->isVisible());
}

void MainTest::computeAfterACheckWithErrorsOffersNoDetails() {
    m_main->mnuControllaCFClick();
    Digita(Trova<QWidget>("edmCodiceFiscale"), QStringLiteral("RSSMRA80A01H501X"));
    Tasto(Qt::Key_Return);
    QVERIFY(Trova<QPushButton>("btnDettagli")->isVisible());
    m_main->mnuCalcolaCFClick();
    // Leaving the check view must hide both the details button and the tool button.
    QVERIFY(!Trova<QPushButton>("btnDettagli")->isVisible());
    QVERIFY(!Trova<QToolButton>("spbDettagli")->isEnabled());
}

void MainTest::checkOffersItsNoteAboutTheDayOfBirth_data() {
    QTest::addColumn<QString>("codice");
    // An empty list means neither the button nor the tool button is offered.
    QTest::addColumn<QStringList>("righe");  // the details window's lines; none: no command

    QTest::newRow("a place renamed since: its name then")
        << QStringLiteral("RSSMRA80A01A072N")
        << QStringList{QStringLiteral("Alla data di nascita:"), QString(),
                       QStringLiteral("AGLIANO (AT)")};
    // M435 was not in use at the date of birth: the warning follows the report of the wrong check
    // character.
    QTest::newRow("a comune of 2024: the warning after the report")
        << QStringLiteral("RSSMRA80A01M435X")
        << QStringList{QStringLiteral("ERRORI in: RSSMRA80A01M435X"),
                       QString(),
                       QStringLiteral("- Il carattere di controllo, in "),
                       QStringLiteral("  posizione n° 16, è errato!"),
                       QStringLiteral("  Dovrebbe essere: L"),
                       QString(),
                       QStringLiteral("ATTENZIONE:"),
                       QString(),
                       QStringLiteral("il codice M435 non era in uso"),
                       QStringLiteral("alla data di nascita.")};
    QTest::newRow("nothing to note: no command, as before")
        << QStringLiteral("RSSMRA80A01H501U") << QStringList{};
    // The code was in force in 1920, so only the place's history is shown.
    QTest::newRow("in force in 1920, not 2020: only its history, as before")
        << QStringLiteral("RSSMRA20A01A003U")
        << QStringList{QStringLiteral("INFORMAZIONI:"), QString(),
                       QStringLiteral("ABBADIA ALPINA (TO)"),
                       QStringLiteral("è, oggi, aggregata a: "), QStringLiteral("PINEROLO (TO)")};
}

void MainTest::checkOffersItsNoteAboutTheDayOfBirth() {
    QFETCH(QString, codice);
    QFETCH(QStringList, righe);
    m_main->mnuControllaCFClick();
    Digita(Trova<QWidget>("edmCodiceFiscale"), codice);
    Tasto(Qt::Key_Return);
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));
    QCOMPARE(Trova<QPushButton>("btnDettagli")->isVisible(), !righe.isEmpty());
    QCOMPARE(Trova<QToolButton>("spbDettagli")->isEnabled(), !righe.isEmpty());
    // Without lines there is no details window to open.
    if (righe.isEmpty()) return;

    QStringList mostrate;
    // The click below opens the details window modally; this timer fires inside that loop, reads
    // its lines and closes it, so the click returns.
    QTimer::singleShot(0, m_dettagli.get(), [&] {
        mostrate = m_dettagli->Righe();
        m_dettagli->btnChiudiDettagli->click();
    });
    Trova<QPushButton>("btnDettagli")->click();
    QCOMPARE(mostrate, righe);
    // Compute mode must take the note away.
    m_main->mnuCalcolaCFClick();
    QVERIFY2(!Trova<QPushButton>("btnDettagli")->isVisible(), "no note in the compute mode");
}

void MainTest::checkAfterAComputationEmptiesEveryField() {
    CalcolaRossiMario();
    // Entering the check view empties the fields the computation left; returning to compute mode
    // shows them still empty.
    m_main->mnuControllaCFClick();
    m_main->mnuCalcolaCFClick();
    for (const char* nome :
         {"edtCognome", "edtNome", "edtSesso", "edtLuogoDiNascita", "edtProvincia"})
        QVERIFY2(Trova<QLineEdit>(nome)->text().isEmpty(), nome);
    // The empty date mask keeps its separators.
    QCOMPARE(QString::fromStdString(Trova<EditMascherato>("edmDataNascita")->Text()),
             QStringLiteral("  /  /  "));
}

void MainTest::checksAVatNumberThroughTheInputBox() {
    // Should the box not take the keys, it is closed, so that the test ends.
    QTimer::singleShot(10000, m_inpBox.get(), [this] { m_inpBox->reject(); });
    // Runs inside the input box's modal loop, which mnuCheckPIVAClick opens below.
    QTimer::singleShot(0, m_inpBox.get(), [this] {
        QCOMPARE(Trova<QLabel>("pnlJobState")->text(),
                 QStringLiteral(" Controllo Partita I.V.A. "));
        // Waited for, since the box may be activated after the timer fires.
        QTRY_COMPARE(QApplication::focusWidget(), m_inpBox->edtTesto);
        QTest::keyClicks(m_inpBox->edtTesto, QStringLiteral("12345678903"));
        QTest::keyClick(m_inpBox->edtTesto, Qt::Key_Return);
    });
    Protetto([&] { m_main->mnuCheckPIVAClick(); });
    // The verdict on the VAT number reaches the user through the same handler as errors.
    QCOMPARE(UltimoErrore(), QStringLiteral("Partita IVA formalmente corretta"));
    // Once the box is closed the status panel is back to the compute view.
    QCOMPARE(Trova<QLabel>("pnlJobState")->text(), QStringLiteral(" Calcolo Codice Fiscale "));
}

void MainTest::vatInputBoxClosedPutsTheStatusBack() {
    // Esc in the field cancels: no message, and the status panel is restored.
    QTimer::singleShot(0, m_inpBox.get(),
                       [this] { QTest::keyClick(m_inpBox->edtTesto, Qt::Key_Escape); });
    Protetto([&] { m_main->mnuCheckPIVAClick(); });
    QVERIFY(m_errori.empty());
    QCOMPARE(Trova<QLabel>("pnlJobState")->text(), QStringLiteral(" Calcolo Codice Fiscale "));
}

void MainTest::yearOfIssue_data() {
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("anno");  // lblAnnoCard afterwards
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("four digits") << "2001"
                                 << "2001"
                                 << "";
    // The leading blank is kept, so " 99" becomes the card's year.
    QTest::newRow("leading blank kept") << " 99"
                                        << " 99"
                                        << "";
    // An invalid year is refused with a message and the card keeps the clock's 2026.
    QTest::newRow("letter inside") << "19a8"
                                   << "2026"
                                   << "Anno di emissione non valido";
    QTest::newRow("blanks only") << "   "
                                 << "2026"
                                 << "Anno di emissione non valido";
}

void MainTest::yearOfIssue() {
    QFETCH(QString, digitato);
    QFETCH(QString, anno);
    QFETCH(QString, messaggio);
    const QImage prima = m_main->Carta().Immagine().copy();
    QTimer::singleShot(10000, m_inpBox.get(), [this] { m_inpBox->reject(); });
    QTimer::singleShot(0, m_inpBox.get(), [this, digitato] {
        QTRY_COMPARE(QApplication::focusWidget(), m_inpBox->edtTesto);
        // The current year, from the fixed clock, is preset and selected, so typing replaces it.
        QCOMPARE(m_inpBox->edtTesto->selectedText(), QStringLiteral("2026"));
        QTest::keyClicks(m_inpBox->edtTesto, digitato);
        QTest::keyClick(m_inpBox->edtTesto, Qt::Key_Return);
    });
    Protetto([&] { m_main->mnuAnnoEmissioneClick(); });
    QCOMPARE(UltimoErrore(), messaggio);
    QCOMPARE(Trova<QLabel>("lblAnnoCard")->text(), anno);
    // The card is redrawn only when the year is accepted.
    QCOMPARE(m_main->Carta().Immagine() != prima, messaggio.isEmpty());
    QCOMPARE(Trova<QLabel>("pnlJobState")->text(), QStringLiteral(" Calcolo Codice Fiscale "));
}

void MainTest::copyPictureGivesTheCardAsDrawn() {
    CalcolaRossiMario();
    QVERIFY(Trova<QToolButton>("spbCopiaImmagine")->isEnabled());
    Trova<QToolButton>("spbCopiaImmagine")->click();
    const QImage copiata = QApplication::clipboard()->image();
    // The copied picture is 338 by 216 pixels.
    QCOMPARE(copiata.size(), QSize(338, 216));
    // Both images are converted to RGB32, so a difference in pixel format alone does not fail the
    // comparison.
    QCOMPARE(copiata.convertToFormat(QImage::Format_RGB32),
             m_main->Carta().Immagine().convertToFormat(QImage::Format_RGB32));
}

void MainTest::f1OpensTheHelpAndTheHelpClosesWithTheWindow() {
    QTest::keyClick(Trova<QWidget>("edtCognome"), Qt::Key_F1);
    // The QPointer turns null when the help window is deleted.
    const QPointer<FinestraAiuto> aiuto = AiutoDelProgramma().Finestra();
    QVERIFY(!aiuto.isNull());
    QVERIFY(aiuto.data()->isVisible());
    // Destroying the main window must delete the help window too.
    m_main.reset();
    QVERIFY(aiuto.isNull());
}

void MainTest::opensCentredOnTheScreen() {
    const QRect schermo = m_main->screen()->geometry();
    const QPoint scarto = m_main->frameGeometry().center() - schermo.center();
    // The offset is printed on failure.
    QVERIFY2(std::abs(scarto.x()) <= 1 && std::abs(scarto.y()) <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(scarto.x()).arg(scarto.y())));
}

// Enter runs Controlla on what was typed, complete or not; the field's own refusal
// belongs to leaving it.
void MainTest::enterChecksAnIncompleteCode_data() {
    // Any other character is typed as it is.
    QTest::addColumn<QString>("tasti");  // > is the right arrow
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("last position blank") << "rssmra80a01h501"
                                         << "Il codice fiscale deve essere di 16 caratteri.";
    QTest::newRow("a blank inside") << "rssmra80a01>501u"
                                    << "Sono ammessi solo i \ncaratteri da 0 a 9 e \nda A a Z";
    QTest::newRow("nothing typed") << ""
                                   << "Nessun Codice Fiscale immesso !";
}

void MainTest::enterChecksAnIncompleteCode() {
    QFETCH(QString, tasti);
    QFETCH(QString, messaggio);
    m_main->mnuControllaCFClick();
    auto* codice = Trova<EditMascherato>("edmCodiceFiscale");
    for (const QChar c : tasti) {
        // The right arrow skips a position and leaves a blank inside the code.
        if (c == QLatin1Char('>'))
            QTest::keyClick(codice, Qt::Key_Right);
        else
            QTest::keyClicks(codice, QString(c));
    }
    Tasto(Qt::Key_Return);
    // Lets queued events run before the reports are counted.
    QTest::qWait(10);
    // Exactly one report: Enter runs only the check, and its refusal is the only one.
    QCOMPARE(m_errori.size(), std::size_t{1});
    QCOMPARE(m_errori[0].classe, std::string("EMyException"));
    QCOMPARE(UltimoErrore(), messaggio);
    // The focus stays in the code field with no result.
    QCOMPARE(QApplication::focusWidget(), codice);
    QCOMPARE(m_main->Risultato(), StatoRisultato::Nessuno);
    QVERIFY(Trova<QPushButton>("btnControlla")->isVisible());
}

// Alt+F moves Qt's focus into the menu bar while the menu is open: the code field
// keeps the keyboard focus for the timer, and "Inc&olla" stays live and pastes.
void MainTest::pastesThroughTheMenuOpenedFromTheKeyboard() {
    m_main->mnuControllaCFClick();
    // The clipboard holds a code, so paste can be enabled.
    QApplication::clipboard()->setText(QStringLiteral("RSSMRA80A01H501U"));
    // The timer tick updates whether paste is enabled; it is called directly rather than waited
    // for.
    m_main->OnTimerNow();
    QVERIFY(m_main->mnuPasteClipBoard->isEnabled());
    QMenu* menu = ApriMenu(true);
    QVERIFY(menu->isVisible());
    // With the menu open the tick must keep paste enabled.
    m_main->OnTimerNow();
    QVERIFY(m_main->mnuPasteClipBoard->isEnabled());
    // O is the access key of "Inc&olla".
    TastoAttivo(Qt::Key_O);
    QTRY_VERIFY(!menu->isVisible());
    auto* codice = Trova<EditMascherato>("edmCodiceFiscale");
    // The pasted code is shown with the mask's spaces.
    QCOMPARE(codice->text(), QStringLiteral("RSS MRA 80A01 H501U"));
    QTRY_COMPARE(QApplication::focusWidget(), codice);
    QVERIFY(m_errori.empty());
    // Leaving the field for a button still turns the paste commands off.
    Tasto(Qt::Key_Tab);
    // Once the focus is on a button, the tick turns paste off.
    m_main->OnTimerNow();
    QVERIFY(!m_main->mnuPasteClipBoard->isEnabled());
}

// A menu opened from the place entry, by keyboard or mouse, and closed again
// changes nothing there: the list accepts no row, the field's text is not selected.
void MainTest::menuLeavesThePlaceEntryAsItWas_data() {
    QTest::addColumn<bool>("daTastiera");
    QTest::addColumn<bool>("dallaLista");
    QTest::newRow("list, Alt+F") << true << true;
    QTest::newRow("list, mouse") << false << true;
    QTest::newRow("field, Alt+F") << true << false;
    QTest::newRow("field, mouse") << false << false;
}

void MainTest::menuLeavesThePlaceEntryAsItWas() {
    QFETCH(bool, daTastiera);
    QFETCH(bool, dallaLista);
    auto* luogo = Trova<QLineEdit>("edtLuogoDiNascita");
    auto* lista = Trova<QTableView>("stgLCLT");
    luogo->setFocus();
    if (dallaLista) {
        Digita(luogo, QStringLiteral("liv"));
        // The first Down moves the focus from the field into the list, and the second moves one
        // row, to LIVERI. The field keeps "LIV".
        Tasto(Qt::Key_Down);
        Tasto(Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), lista);
    } else {
        // "ROMAG" is only a prefix, so nothing is taken.
        Digita(luogo, QStringLiteral("romag"));
    }
    const int riga = lista->currentIndex().row();
    const QString testo = luogo->text();
    // The menu is opened and closed again before the checks below.
    ChiudiMenu(ApriMenu(daTastiera));
    // The focus returns where it was, possibly after a delay.
    QTRY_COMPARE(QApplication::focusWidget(), dallaLista ? static_cast<QWidget*>(lista) : luogo);
    QCOMPARE(luogo->text(), testo);
    QVERIFY(!m_main->Selezione().LuogoSelezionato);
    QCOMPARE(lista->currentIndex().row(), riga);
    QVERIFY(lista->isVisible());
    if (dallaLista) {
        QCOMPARE(NomeRiga(riga), QStringLiteral("LIVERI"));
        QCOMPARE(luogo->text(), QStringLiteral("LIV"));
    } else {
        // With the text not selected, the typed "n" is appended rather than replacing it.
        QVERIFY(luogo->selectedText().isEmpty());
        Digita(luogo, QStringLiteral("n"));
        QVERIFY2(luogo->text().startsWith(QStringLiteral("ROMAGN")), qPrintable(luogo->text()));
    }
    QVERIFY(m_errori.empty());
}

void MainTest::lettersTypedInThePlaceListMoveNothing() {
    auto* luogo = Trova<QLineEdit>("edtLuogoDiNascita");
    auto* lista = Trova<QTableView>("stgLCLT");
    luogo->setFocus();
    Digita(luogo, QStringLiteral("livo"));
    Tasto(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), lista);
    const int riga = lista->currentIndex().row();
    QVERIFY(NomeRiga(riga).startsWith(QStringLiteral("LIVO")));
    // A letter typed into the list does not move its row; only Down does.
    Digita(lista, QStringLiteral("m"));
    QCOMPARE(lista->currentIndex().row(), riga);
    Tasto(Qt::Key_Down);
    QCOMPARE(lista->currentIndex().row(), riga + 1);
    Tasto(Qt::Key_Tab);
    // Tab takes the row just reached, and the field shows its name.
    QCOMPARE(luogo->text(), NomeRiga(riga + 1));
    QVERIFY(m_main->Selezione().LuogoSelezionato);
}

// Rows 15 pixels high with a 1-pixel line: four whole rows in the list's 64.
void MainTest::placeListShowsFourWholeRows() {
    auto* luogo = Trova<QLineEdit>("edtLuogoDiNascita");
    auto* lista = Trova<QTableView>("stgLCLT");
    luogo->setFocus();
    Digita(luogo, QStringLiteral("liv"));
    QVERIFY(lista->isVisible());
    // The viewport is 64 pixels high, room for four rows of 16.
    QCOMPARE(lista->viewport()->height(), 64);
    const int cima = lista->rowAt(0);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(lista->rowHeight(cima + i), 16);
        QCOMPARE(lista->rowViewportPosition(cima + i), 16 * i);
    }
    // The last pixel of the viewport lies in the fourth row from the top.
    QCOMPARE(lista->rowAt(63), cima + 3);
}

// Enter in the place field after "ALBA ": the refusal trims the field while it has
// the focus, which searches: ALBA is found and accepted, and Enter then computes.
void MainTest::refusalForLackOfAPlaceSearchesTheTrimmedText() {
    Digita(Trova<QWidget>("edtCognome"), QStringLiteral("rossi"));
    Digita(Trova<QWidget>("edtNome"), QStringLiteral("mario"));
    Digita(Trova<QWidget>("edtSesso"), QStringLiteral("m"));
    auto* data = Trova<QWidget>("edmDataNascita");
    // The date is given the focus directly, so the place field is skipped.
    data->setFocus();
    Digita(data, QStringLiteral("010180"));
    auto* luogo = Trova<QLineEdit>("edtLuogoDiNascita");
    luogo->setFocus();
    // With the trailing blank, "ALBA " matches no name exactly and nothing is taken.
    Digita(luogo, QStringLiteral("alba "));
    QCOMPARE(luogo->text(), QStringLiteral("ALBA "));
    QVERIFY(!m_main->Selezione().LuogoSelezionato);

    // Return in the field refuses for lack of a place. The refusal trims the field to "ALBA",
    // which searches, finds ALBA in CN, takes it and selects the text.
    Tasto(Qt::Key_Return);
    QCOMPARE(m_errori.size(), std::size_t{1});
    QCOMPARE(UltimoErrore(), QStringLiteral("Selezionare il Luogo di Nascita!"));
    QCOMPARE(luogo->text(), QStringLiteral("ALBA"));
    QCOMPARE(Trova<QLineEdit>("edtProvincia")->text(), QStringLiteral("CN"));
    QVERIFY(m_main->Selezione().LuogoSelezionato);
    QCOMPARE(luogo->selectedText(), QStringLiteral("ALBA"));
    QCOMPARE(QApplication::focusWidget(), luogo);

    // The second Return computes without another report; the place code at index 14 is A124.
    Tasto(Qt::Key_Return);
    QCOMPARE(m_errori.size(), std::size_t{1});
    QCOMPARE(m_main->Risultato(), StatoRisultato::Calcolato);
    QCOMPARE(Trova<QLabel>("lblCodFisc")->text().mid(14, 4), QStringLiteral("A124"));
}

// After Pulisci the list opens on row 0 again; the Details command shows what that
// row allows, the same as when the search comes back to it.
void MainTest::detailsFollowTheListAfterPulisci() {
    const auto disponibili = [this] {
        const bool pulsante = Trova<QPushButton>("btnDettagli")->isVisible();
        // The button and the tool button must agree; qFatal stops the run if they do not.
        if (pulsante != Trova<QToolButton>("spbDettagli")->isEnabled()) qFatal("the two disagree");
        return pulsante;
    };
    // Row 0 must have a history, a type of change among A, O, P and V, so returning to it must
    // offer the details.
    const char lettera = m_main->Localita().Riga(0).TipoVariazione();
    const bool storia = std::string_view("AOPV").find(lettera) != std::string_view::npos;
    QVERIFY2(storia, "row 0 has a history");
    auto* luogo = Trova<QLineEdit>("edtLuogoDiNascita");
    luogo->setFocus();
    Digita(luogo, QStringLiteral("rom"));
    Trova<QPushButton>("btnPulisci")->click();
    // After Pulisci the details are not offered.
    QVERIFY(!disponibili());

    luogo->setFocus();
    auto* lista = Trova<QTableView>("stgLCLT");
    QVERIFY(lista->isVisible());
    QCOMPARE(lista->currentIndex().row(), 0);
    // Waited for, since the details command may update after the list moves.
    QTRY_VERIFY(disponibili());
    Digita(luogo, QStringLiteral("b"));
    // "B" moves the list away from row 0, and Backspace brings it back.
    QVERIFY(lista->currentIndex().row() != 0);
    QTest::keyClick(luogo, Qt::Key_Backspace);
    QCOMPARE(lista->currentIndex().row(), 0);
    QTRY_VERIFY(disponibili());
}

// Alt+P is "&Pulisci" and "&Partita I.V.A.": one press runs Pulisci while it is
// shown; in a result view, where it is hidden, it opens the menu.
void MainTest::altPRunsPulisciWhileItIsShown_data() {
    QTest::addColumn<QString>("vista");
    QTest::addColumn<bool>("pulisci");
    QTest::newRow("compute entry") << "c" << true;
    QTest::newRow("check entry") << "k" << true;
    QTest::newRow("computed result") << "r" << false;
}

void MainTest::altPRunsPulisciWhileItIsShown() {
    QFETCH(QString, vista);
    QFETCH(bool, pulisci);
    QWidget* campo = nullptr;
    if (vista == QLatin1String("c")) {
        campo = Trova<QWidget>("edtCognome");
        Digita(campo, QStringLiteral("rossi"));
    } else if (vista == QLatin1String("k")) {
        m_main->mnuControllaCFClick();
        campo = Trova<QWidget>("edmCodiceFiscale");
        Digita(campo, QStringLiteral("rssmra"));
    } else {
        CalcolaRossiMario();
    }
    // Alt+P belongs both to Pulisci and to a menu.
    TastoAttivo(Qt::Key_P, Qt::AltModifier);
    auto* menu = Trova<QMenu>("Pippo1");
    if (pulisci) {
        QVERIFY(!menu->isVisible());
        QCOMPARE(QApplication::focusWidget(), campo);
        // The text is read from whichever field was filled.
        const QString testo = campo == Trova<QWidget>("edtCognome")
                                  ? Trova<QLineEdit>("edtCognome")->text()
                                  : ToQString(Trova<EditMascherato>("edmCodiceFiscale")->Text());
        QVERIFY2(testo.trimmed().isEmpty(), qPrintable(testo));
    } else {
        // In the result view Pulisci is hidden, so Alt+P opens the menu instead; Esc closes it and
        // the result stays.
        QTRY_VERIFY(menu->isVisible());
        TastoAttivo(Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(m_main->Risultato(), StatoRisultato::Calcolato);
    }
    QVERIFY(m_errori.empty());
}

// A damaged place file is named once, in one short line, when the window is created; the
// window runs on with what it could read. A missing history is for the details to tell.
void MainTest::aDamagedFileIsToldOnceAtStart_data() {
    QTest::addColumn<QString>("file");
    // True to delete the file, false to damage it.
    QTest::addColumn<bool>("toltoInvece");  // removed rather than damaged
    QTest::addColumn<QString>("errore");
    // Whether the window still has place rows afterwards; only damage to the places file leaves
    // none.
    QTest::addColumn<bool>("luoghiLetti");
    QTest::newRow("places") << QStringLiteral("WxDllclt0.xde") << false
                            << QStringLiteral("file danneggiato o incompleto: WxDllclt0.xde")
                            << false;
    QTest::newRow("history") << QStringLiteral("WxDllclt1.xde") << false
                             << QStringLiteral("file danneggiato o incompleto: WxDllclt1.xde")
                             << true;
    QTest::newRow("validity") << QStringLiteral("WxDllclt2.xde") << false
                              << QStringLiteral("file danneggiato o incompleto: WxDllclt2.xde")
                              << true;
    QTest::newRow("aliases") << QStringLiteral("WxDllclt3.xde") << false
                             << QStringLiteral("file danneggiato o incompleto: WxDllclt3.xde")
                             << true;
    // A missing history or alias file is not reported.
    QTest::newRow("history missing")
        << QStringLiteral("WxDllclt1.xde") << true << QString() << true;
    QTest::newRow("aliases missing")
        << QStringLiteral("WxDllclt3.xde") << true << QString() << true;
}

void MainTest::aDamagedFileIsToldOnceAtStart() {
    QFETCH(QString, file);
    QFETCH(bool, toltoInvece);
    QFETCH(QString, errore);
    QFETCH(bool, luoghiLetti);
    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    const std::filesystem::path dati = cartella.path().toStdString();
    // The data files are copied into a temporary folder, so the shared data folder is never
    // changed.
    for (const auto& voce : std::filesystem::directory_iterator(QUADRIX_DATI))
        std::filesystem::copy_file(voce.path(), dati / voce.path().filename());
    const std::filesystem::path bersaglio = dati / file.toStdString();
    if (toltoInvece) {
        std::filesystem::remove(bersaglio);
    } else {
        // One byte changed in the middle of the file: its size still fits its records.
        std::fstream f(bersaglio, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(0, std::ios::end);
        // The offset of the middle byte. XOR with 0x20 changes that byte and leaves the length the
        // same.
        const auto meta = f.tellg() / 2;
        f.seekg(meta);
        const char c = static_cast<char>(f.get());
        f.seekp(meta);
        f.put(static_cast<char>(c ^ 0x20));
    }
    // Reports from init's window are dropped, so only this window's count.
    m_errori.clear();
    // The window reads from the temporary folder.
    TfrmMain finestra(m_orologio, dati);
    Protetto([&] { finestra.FormCreate(); });
    if (errore.isEmpty()) {
        QVERIFY(m_errori.empty());
    } else {
        QCOMPARE(m_errori.size(), std::size_t{1});
        QCOMPARE(m_errori[0].classe, std::string("EInOutError"));
        QCOMPARE(m_errori[0].messaggio, errore);
    }
    // Only the row for the places file leaves no rows.
    QCOMPARE(finestra.Localita().Righe() > 0, luoghiLetti);
}

// Without a manifest only the check against the places sees that an alias file is wrong:
// two records swapped, each of them whole. It is told as a damaged file, and the window
// runs on without aliases.
void MainTest::theAliasesAreReadAtStartAndRefusedWhenTheyDisagreeWithThePlaces() {
    // More than 400 aliases are read from the shipped data.
    QVERIFY(m_main->Alias().Righe() > 400);
    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    const std::filesystem::path dati = cartella.path().toStdString();
    for (const auto& voce : std::filesystem::directory_iterator(QUADRIX_DATI))
        if (voce.path().filename() != "WxDllsum.txt")
            std::filesystem::copy_file(voce.path(), dati / voce.path().filename());
    {
        std::fstream f(dati / "WxDllclt3.xde", std::ios::in | std::ios::out | std::ios::binary);
        std::string due(120, '\0');
        f.read(due.data(), 120);
        // Rotating the first 120 bytes by 60 swaps the first two 60-byte records whole.
        std::rotate(due.begin(), due.begin() + 60, due.end());
        f.seekp(0);
        f.write(due.data(), 120);
    }
    m_errori.clear();
    TfrmMain finestra(m_orologio, dati);
    Protetto([&] { finestra.FormCreate(); });
    QCOMPARE(m_errori.size(), std::size_t{1});
    QCOMPARE(m_errori[0].classe, std::string("EInOutError"));
    QCOMPARE(m_errori[0].messaggio, QStringLiteral("file danneggiato o incompleto: WxDllclt3.xde"));
    // The refused file leaves no aliases, while the places are still read.
    QCOMPARE(finestra.Alias().Righe(), std::size_t{0});
    QVERIFY(finestra.Localita().Righe() > 0);
}

// The window's accessibility tree, walked whole in each view: every object a user acts on
// has a name, with no access-key "&" in it, and the tree stays small (the place list's
// cells are not in it while it is hidden).
void MainTest::everyInteractiveObjectHasAName_data() {
    QTest::addColumn<QString>("vista");
    QTest::newRow("compute entry") << "c";
    QTest::newRow("computed result") << "r";
    QTest::newRow("check entry") << "k";
}

void MainTest::everyInteractiveObjectHasAName() {
    QFETCH(QString, vista);
    if (vista == QLatin1String("r")) CalcolaRossiMario();
    if (vista == QLatin1String("k")) m_main->mnuControllaCFClick();
    QAccessibleInterface* radice = QAccessible::queryAccessibleInterface(m_main.get());
    QVERIFY(radice);
    int oggetti = 0;
    QStringList senzaNome;
    std::map<QString, QString> voci;  // menu bar titles by the menu's object name
    // A stack-based walk; the cap of 5000 visits stops it even if the tree is large, and the check
    // below then requires fewer than 2000.
    std::vector<QAccessibleInterface*> daVedere{radice};
    while (!daVedere.empty() && oggetti < 5000) {
        QAccessibleInterface* i = daVedere.back();
        daVedere.pop_back();
        ++oggetti;
        const QString nome = i->text(QAccessible::Name);
        const QString chi = i->object() ? i->object()->objectName() : QString();
        // Only interactive roles need a name; an empty or blank name, or one that still has "&",
        // is listed.
        if (Interattivo(i->role()) && (nome.trimmed().isEmpty() || nome.contains(u'&')))
            senzaNome << QStringLiteral("%1 (role %2): \"%3\"")
                             .arg(chi)
                             .arg(static_cast<int>(i->role()))
                             .arg(nome);
        // A menu's entry in the bar is an action with a menu; its accessible name is stored under
        // the menu's object name.
        if (auto* azione = qobject_cast<QAction*>(i->object()); azione && azione->menu())
            voci[azione->menu()->objectName()] = nome;
        for (int c = 0; c < i->childCount(); ++c)
            if (QAccessibleInterface* figlio = i->child(c)) daVedere.push_back(figlio);
    }
    QVERIFY2(senzaNome.isEmpty(), qPrintable(senzaNome.join(QStringLiteral("; "))));
    QVERIFY2(oggetti < 2000, qPrintable(QString::number(oggetti)));
    // "?" is read "Aiuto", its menu too.
    QCOMPARE(voci[QStringLiteral("mnuGuida")], QStringLiteral("Aiuto"));
    QCOMPARE(
        QAccessible::queryAccessibleInterface(Trova<QMenu>("mnuGuida"))->text(QAccessible::Name),
        QStringLiteral("Aiuto"));
    QCOMPARE(voci[QStringLiteral("mnuCodiceFiscale")], QStringLiteral("Codice Fiscale"));
}

void MainTest::fieldsAreNamedByTheirCaptions() {
    const struct {
        const char* campo;
        const char* nome;
        const char* didascalia;
    } casi[] = {
        {"edtCognome", "Cognome", "lblDescrCognome"},
        {"edtNome", "Nome", "lblDescrNome"},
        {"edtSesso", "Sesso", "lblDescrSesso"},
        {"edtLuogoDiNascita", "Luogo di nascita", "lblDescrLuogoNascita"},
        {"edtProvincia", "Provincia", "lblDescrProvincia"},
        {"edmDataNascita", "Data di nascita", "lblDescrDataNascita"},
        {"edmCodiceFiscale", "Codice fiscale", "lblDescrCF"},
    };
    for (const auto& c : casi) {
        QAccessibleInterface* campo =
            QAccessible::queryAccessibleInterface(Trova<QWidget>(c.campo));
        QVERIFY(campo);
        QCOMPARE(campo->role(), QAccessible::EditableText);
        QCOMPARE(campo->text(QAccessible::Name), QString::fromLatin1(c.nome));
        // The caption is the field's label in the tree.
        const auto relazioni = campo->relations(QAccessible::Label);
        QVERIFY2(!relazioni.isEmpty(), c.campo);
        QCOMPARE(relazioni.first().first->object(), Trova<QLabel>(c.didascalia));
    }
    const struct {
        const char* pulsante;
        const char* nome;
    } strumenti[] = {
        {"spbCalcolaCF", "Calcola Codice Fiscale"},
        {"spbHelp", "Help"},
        {"spbMailTo", "Invia messaggio a Velbor"},
    };
    for (const auto& s : strumenti) {
        // The tool buttons read as push buttons with their full command names.
        QAccessibleInterface* b = QAccessible::queryAccessibleInterface(Trova<QWidget>(s.pulsante));
        QCOMPARE(b->role(), QAccessible::PushButton);
        QCOMPARE(b->text(QAccessible::Name), QString::fromLatin1(s.nome));
    }
}

// Named "Luogo di nascita", its columns headed "Luogo" and "Provincia", each cell read
// without its padding; hidden, it has no cells at all, and shown again it has the rows
// where they were.
void MainTest::placeListIsNamedAndShowsNoCellsWhileHidden() {
    auto* lista = Trova<QTableView>("stgLCLT");
    QAccessibleInterface* tabella = QAccessible::queryAccessibleInterface(lista);
    QVERIFY(tabella);
    // No cell, only the column headers at most.
    const auto celle = [&] {
        int n = 0;
        for (int i = 0; i < tabella->childCount(); ++i)
            n += tabella->child(i)->role() == QAccessible::Cell;
        return n;
    };
    // While hidden the list has at most three children and no cells.
    QVERIFY(tabella->childCount() <= 3);
    QCOMPARE(celle(), 0);
    QCOMPARE(tabella->text(QAccessible::Name), QStringLiteral("Luogo di nascita"));

    auto* luogo = Trova<QLineEdit>("edtLuogoDiNascita");
    luogo->setFocus();
    Digita(luogo, QStringLiteral("liv"));
    QVERIFY(lista->isVisible());
    // Once shown the list exposes its rows' cells, more than 10000 of them.
    QVERIFY(tabella->childCount() > 10000);
    QAccessibleTableInterface* griglia = tabella->tableInterface();
    QVERIFY(griglia);
    QCOMPARE(griglia->columnDescription(0), QStringLiteral("Luogo"));
    QCOMPARE(griglia->columnDescription(1), QStringLiteral("Provincia"));
    const int riga = lista->currentIndex().row();
    const int cima = lista->rowAt(0);
    QVERIFY(riga > 0);
    // The text shown in the cell ends in padding; the accessible name is the same text trimmed.
    const QString mostrato = lista->model()->index(riga, 0).data().toString();
    QVERIFY2(mostrato.endsWith(u' '), qPrintable(mostrato));  // padded on screen
    QAccessibleInterface* cella = griglia->cellAt(riga, 0);
    QVERIFY(cella);
    QCOMPARE(cella->text(QAccessible::Name), mostrato.trimmed());

    // Down into the list and a row further, then out: the list hides with that row.
    Tasto(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), lista);
    Tasto(Qt::Key_Down);
    const int scelta = lista->currentIndex().row();
    const int cimaScelta = lista->rowAt(0);
    // The second Down moves one row, and the list may scroll but not upward.
    QVERIFY(scelta == riga + 1 && cimaScelta >= cima);
    // Moving the focus to the date hides the list, which then exposes no cells; the row reached is
    // kept as the current place row.
    Trova<QWidget>("edmDataNascita")->setFocus();
    QVERIFY(!lista->isVisible());
    QCOMPARE(celle(), 0);
    QCOMPARE(m_main->Selezione().RigaCorrente, static_cast<std::size_t>(scelta));

    // Down in the field opens the list again, on the row taken.
    luogo->setFocus();
    // Down in the field reopens the list on the row taken, scrolled as it was and selected.
    QTest::keyClick(luogo, Qt::Key_Down);
    QVERIFY(lista->isVisible());
    QCOMPARE(lista->currentIndex().row(), scelta);
    QCOMPARE(lista->rowAt(0), cimaScelta);
    QCOMPARE(m_main->Selezione().RigaCorrente, static_cast<std::size_t>(scelta));
    QVERIFY(lista->selectionModel()->isRowSelected(scelta, {}));
}

// After Calcola and Controlla the card is named, tells the result and the data, and can
// be reached with Tab; the focus goes to Continua, which carries the same text (the
// change events themselves need a screen reader listening, which the offscreen platform
// has not). Continua takes it all away.
void MainTest::cardTellsTheResultAndItIsAnnounced_data() {
    QTest::addColumn<QString>("codice");  // empty: the worked computation
    QTest::addColumn<QString>("frasi");   // the description's first sentence, then others, by "|"
    QTest::newRow("computed") << QString()
                              << QStringLiteral(
                                     "Codice fiscale RSS MRA 80A01 H501U|Cognome ROSSI|Nome "
                                     "MARIO|Sesso M|Luogo di nascita ROMA|Provincia RM|Data di "
                                     "nascita 01/01/80");
    QTest::newRow("valid") << QStringLiteral("RSSMRA80A41Z404V")
                           << QStringLiteral(
                                  "Codice fiscale valido|Codice fiscale RSS MRA 80A41 Z404V|Sesso "
                                  "F|Luogo di nascita STATI UNITI D'AMERICA|Provincia EE|Data di "
                                  "nascita 01/01/80");
    QTest::newRow("not valid") << QStringLiteral("rssmra80a01h501x")
                               << QStringLiteral(
                                      "Codice Fiscale non valido !!|lettere del cognome R S "
                                      "S|lettere del nome M R A|Luogo di nascita ROMA");
}

void MainTest::cardTellsTheResultAndItIsAnnounced() {
    QFETCH(QString, codice);
    QFETCH(QString, frasi);
    // The first phrase must open the description; every phrase must appear followed by a full
    // stop.
    const QStringList attesi = frasi.split(u'|');
    auto* carta = Trova<QWidget>("imgCardCF");
    auto* continua = Trova<QPushButton>("btnContinua");
    QAccessibleInterface* iCarta = QAccessible::queryAccessibleInterface(carta);
    QVERIFY(iCarta);
    QCOMPARE(iCarta->text(QAccessible::Name), QStringLiteral("Tessera del codice fiscale"));
    QCOMPARE(iCarta->role(), QAccessible::Graphic);
    QVERIFY(iCarta->text(QAccessible::Description).isEmpty());
    QCOMPARE(carta->focusPolicy(), Qt::NoFocus);  // not in the entry view's Tab order

    if (codice.isEmpty()) {
        CalcolaRossiMario();
    } else {
        m_main->mnuControllaCFClick();
        Digita(Trova<QWidget>("edmCodiceFiscale"), codice);
        Tasto(Qt::Key_Return);
    }
    QVERIFY2(m_errori.empty(), qPrintable(UltimoErrore()));

    const QString descrizione = iCarta->text(QAccessible::Description);
    QVERIFY2(descrizione.startsWith(attesi.first()), qPrintable(descrizione));
    for (const QString& a : attesi)
        QVERIFY2(descrizione.contains(a + u'.'),
                 qPrintable(a + QStringLiteral(" in ") + descrizione));
    // The dots between the letters of a checked code are not read out.
    QVERIFY2(!descrizione.contains(QStringLiteral("..")), qPrintable(descrizione));
    QCOMPARE(QApplication::focusWidget(), continua);
    // Continua has the focus and carries the same description as the card.
    QCOMPARE(QAccessible::queryAccessibleInterface(continua)->text(QAccessible::Description),
             descrizione);

    // In the result view the card takes the focus from Tab, although its policy was NoFocus before
    // computing.
    Tasto(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), carta);
    QVERIFY(iCarta->state().focused);
    // Return on the card acts as Continua; afterwards the card has no description and leaves the
    // Tab order again.
    Tasto(Qt::Key_Return);  // Continua, from the card as from the button
    QVERIFY(!continua->isVisible());
    QVERIFY(iCarta->text(QAccessible::Description).isEmpty());
    QCOMPARE(carta->focusPolicy(), Qt::NoFocus);
}

// Tab out of an empty place field moves on to the date and takes no place; with a
// prefix typed, Tab goes into the list and the next Tab takes its row.
void MainTest::tabPastThePlaceField_data() {
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("luogo");
    QTest::addColumn<QString>("provincia");
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("blanks") << QStringLiteral("  ") << QString() << QString();
    QTest::newRow("prefix") << QStringLiteral("roma") << QStringLiteral("ROMA")
                            << QStringLiteral("RM");
}

void MainTest::tabPastThePlaceField() {
    QFETCH(QString, testo);
    QFETCH(QString, luogo);
    QFETCH(QString, provincia);
    auto* campo = Trova<QLineEdit>("edtLuogoDiNascita");
    auto* lista = Trova<QTableView>("stgLCLT");
    auto* data = Trova<QWidget>("edmDataNascita");
    // The test starts on the sex field, and Tab brings it to the place field as a user would.
    Trova<QWidget>("edtSesso")->setFocus();
    Tasto(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), campo);
    Digita(campo, testo);
    Tasto(Qt::Key_Tab);
    if (luogo.isEmpty()) {
        QCOMPARE(QApplication::focusWidget(), data);
        QVERIFY(!lista->isVisible());
        QVERIFY(!m_main->Selezione().LuogoSelezionato);
        QVERIFY(!Trova<QPushButton>("btnDettagli")->isVisible());
        QVERIFY(!Trova<QToolButton>("spbDettagli")->isEnabled());
        QVERIFY(campo->text().trimmed().isEmpty());
        QVERIFY(Trova<QLineEdit>("edtProvincia")->text().isEmpty());
        // Back and forth again: still nothing taken.
        QTest::keyClick(data, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), campo);
        Tasto(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), data);
        QVERIFY(!m_main->Selezione().LuogoSelezionato);
        return;
    }
    // A prefix opens the list, so Tab enters the list before the date.
    QCOMPARE(QApplication::focusWidget(), lista);
    Tasto(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), data);
    QVERIFY(m_main->Selezione().LuogoSelezionato);
    QCOMPARE(campo->text(), luogo);
    QCOMPARE(Trova<QLineEdit>("edtProvincia")->text(), provincia);
}

// Every text shown on the window, against what lies behind it (the colour most of the
// label's pixels have), has a contrast of 4.5:1; so has the place list's selected row,
// with the list focused or not.
void MainTest::textsHaveEnoughContrast_data() {
    QTest::addColumn<QString>("codice");  // empty: the entry view
    QTest::newRow("entry view") << QString();
    QTest::newRow("code not valid") << QStringLiteral("rssmra80a01h501x");
}

void MainTest::textsHaveEnoughContrast() {
    QFETCH(QString, codice);
    if (!codice.isEmpty()) {
        m_main->mnuControllaCFClick();
        Digita(Trova<QWidget>("edmCodiceFiscale"), codice);
        Tasto(Qt::Key_Return);
        QVERIFY(Trova<QLabel>("lblNonValido")->isVisible());
    }
    QWidget* area = m_main->pnlClient;
    // One grab of the client panel, sampled below for each label's background.
    const QImage immagine = area->grab().toImage();
    int etichette = 0;
    for (QLabel* l : area->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().trimmed().isEmpty()) continue;
        const QColor testo = l->palette().color(QPalette::WindowText);
        std::map<QRgb, int> quanti;
        // The rectangle is clipped to the panel, so pixel reads stay inside the grabbed image.
        const QRect r = l->geometry().intersected(area->rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) ++quanti[immagine.pixel(x, y)];
        // Background is the most frequent colour that is not the text colour; it stays 0 if every
        // pixel is text-coloured.
        QRgb sfondo = 0;
        int massimo = 0;
        for (const auto& [colore, n] : quanti)
            if (n > massimo && colore != testo.rgb()) {
                sfondo = colore;
                massimo = n;
            }
        const double rapporto = Contrasto(testo, QColor(sfondo));
        QVERIFY2(rapporto >= 4.5,
                 qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                                .arg(l->objectName(), testo.name(), QColor(sfondo).name())
                                .arg(rapporto)));
        ++etichette;
    }
    QVERIFY(etichette > 0);

    const QPalette lista = Trova<QTableView>("stgLCLT")->palette();
    // The selected row is checked for both the focused and the unfocused list.
    for (const auto gruppo : {QPalette::Active, QPalette::Inactive})
        QVERIFY(Contrasto(lista.color(gruppo, QPalette::Highlight),
                          lista.color(gruppo, QPalette::HighlightedText)) >= 4.5);
}

void MainTest::buttonWordsFollowTheTheme_data() {
    QTest::addColumn<QColor>("fondo");
    QTest::addColumn<QColor>("testo");
    QTest::newRow("light theme") << QColor(0xEF, 0xEF, 0xEF) << QColor(Qt::black);
    QTest::newRow("dark theme") << QColor(0x35, 0x35, 0x35) << QColor(0xF0, 0xF0, 0xF0);
}

// The command buttons' words, drawn in their pictures, take the theme's button text: on a
// dark theme they are light on the dark button, not black on it.
void MainTest::buttonWordsFollowTheTheme() {
    QFETCH(QColor, fondo);
    QFETCH(QColor, testo);
    const QPalette prima = QApplication::palette();
    QPalette tema = prima;
    tema.setColor(QPalette::Button, fondo);
    tema.setColor(QPalette::ButtonText, testo);
    tema.setColor(QPalette::Window, fondo);
    tema.setColor(QPalette::WindowText, testo);
    // The palette must be in place when the window is built, since the words are drawn into the
    // pictures then; it is restored right after.
    QApplication::setPalette(tema);
    TfrmMain finestra(m_orologio, QUADRIX_DATI);
    QApplication::setPalette(prima);
    for (const char* nome : {"btnCalcola", "btnPulisci", "btnContinua", "btnControlla"}) {
        auto* b = finestra.findChild<QPushButton*>(QLatin1String(nome));
        QVERIFY(b);
        const QImage figura = b->icon().pixmap(b->iconSize()).toImage();
        // The word lies right of the square glyph: its most opaque pixel farthest from
        // the button's colour is its ink.
        QColor inchiostro = fondo;
        for (int y = 0; y < figura.height(); ++y)
            for (int x = figura.height() + 2; x < figura.width(); ++x) {
                const QColor c = figura.pixelColor(x, y);
                // Only nearly opaque pixels count. Starting from the button's own colour, the
                // pixel with the most contrast is kept as the ink.
                if (c.alpha() > 200 && Contrasto(c, fondo) > Contrasto(inchiostro, fondo))
                    inchiostro = c;
            }
        QVERIFY2(Contrasto(inchiostro, fondo) >= 4.5,
                 qPrintable(QStringLiteral("%1: %2 on %3")
                                .arg(QLatin1String(nome), inchiostro.name(), fondo.name())));
    }
}

// From the keyboard (Alt alone) the menu bar's selected title is drawn highlighted, as
// it is not with the bar left alone.
void MainTest::menuBarShowsTheSelectedMenuFromTheKeyboard() {
    QMenuBar* barra = m_main->menuBar();
    const QRect titolo = barra->actionGeometry(Trova<QMenu>("mnuCodiceFiscale")->menuAction());
    const QImage prima = barra->grab(titolo).toImage();
    // Alt pressed and released on its own puts the bar into keyboard mode.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
    QTRY_VERIFY(barra->hasFocus());
    const QImage selezionato = barra->grab(titolo).toImage();
    QVERIFY(selezionato != prima);
    const QColor evidenza = barra->palette().color(QPalette::Highlight);
    int pixel = 0;
    for (int y = 0; y < selezionato.height(); ++y)
        for (int x = 0; x < selezionato.width(); ++x)
            pixel += QColor(selezionato.pixel(x, y)) == evidenza;
    // The highlight colour must cover more than a third of the title's pixels.
    QVERIFY2(pixel > selezionato.width() * selezionato.height() / 3,
             qPrintable(QString::number(pixel)));
    // Esc leaves keyboard mode.
    QTest::keyClick(barra, Qt::Key_Escape);
}

// The menu item, the pop-up item and the tool button switch the application's tune, and
// their captions follow it; the timer starts it again when it has played to its end, and
// does nothing while it plays or is off. Without a tune the commands do nothing.
void MainTest::musicCommandsSwitchTheApplicationsTuneAndTheTimerLoopsIt() {
    Trova<QToolButton>("spbMusic")->click();  // no tune yet: nothing
    QVERIFY(m_errori.empty());
    std::vector<std::string> chiamate;
    auto proprio = std::make_unique<LettoreScritto>(chiamate);
    LettoreScritto* lettore = proprio.get();
    // MusicaDiSottofondo takes ownership of the player; the raw pointer kept above is used to mark
    // the tune's end.
    MusicaDiSottofondo musica(std::move(proprio), "Vevoderizuda.mid");
    m_main->CollegaMusica(&musica);
    auto* spbMusic = Trova<QToolButton>("spbMusic");
    // Switching on opens and plays: "Apri", "Suona".
    spbMusic->click();
    QVERIFY(musica.Attiva());
    QCOMPARE(m_main->mnuMusic->text(), QStringLiteral("No Sottofondo &musicale"));
    QCOMPARE(m_main->popMusic->text(), QStringLiteral("No Sottofondo &musicale"));
    QCOMPARE(spbMusic->toolTip(), QStringLiteral("No Sottofondo musicale"));
    // While playing, the tick adds no call.
    m_main->OnTimerNow();  // still playing
    lettore->fermo = true;
    // Once the tune has ended, the tick rewinds and plays it again: "Riavvolgi", "Suona".
    m_main->OnTimerNow();
    // Switching off stops it: "Ferma". The tick after that adds nothing.
    m_main->mnuMusic->trigger();
    QVERIFY(!musica.Attiva());
    m_main->OnTimerNow();  // off: no loop
    // The pop-up item switches on again, opening and playing anew.
    m_main->popMusic->trigger();
    QVERIFY(musica.Attiva());
    QCOMPARE(chiamate, (std::vector<std::string>{"Apri", "Suona", "Riavvolgi", "Suona", "Ferma",
                                                 "Apri", "Suona"}));
    QCOMPARE(spbMusic->toolTip(), QStringLiteral("No Sottofondo musicale"));
    QVERIFY(m_errori.empty());
    // Unlinks the local music object before it goes out of scope, since the window holds its
    // address.
    m_main->CollegaMusica(nullptr);
}

// Generates main(), which creates the QApplication and runs every test slot, with init and cleanup
// around each.
QTEST_MAIN(MainTest)
#include "MainTest.moc"
