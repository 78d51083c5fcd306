// SPDX-License-Identifier: EUPL-1.2
// The help engine: reading a help file, finding it beside the program (never in the
// working folder), the three commands with the window they drive, a missing file
// reported in the window itself; and the program's own help file: every context
// leads to a topic, every link to a topic, every message of the program is quoted
// to the blank.

#include "platform/Aiuto.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Messaggi.h"
#include "platform/TestoQt.h"
#include "tests/ui/Accessibilita.h"

namespace quadrix {

namespace {

namespace fs = std::filesystem;

// Three topics, one context mapped to a missing anchor, a heading after the body.
const char* const kGuidaPiccola = R"(<html><head><title>Guida <b>prova</b></title>
<meta name="contesto" content="5 secondo">
<meta name="contesto" content="7 terzo">
<meta name="contesto" content="8 assente">
</head><body><p>premessa</p>
<h2 id="primo">Primo <i>argomento</i></h2><p>testo uno <a href="#terzo">al terzo</a></p>
<h2 id="secondo">Secondo</h2><p>testo due</p>
<h2 id="terzo">Terzo</h2><p>testo tre</p>
</body><h2 id="fuori">Fuori</h2></html>)";

void Scrivi(const fs::path& file, const std::string& testo) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << testo;
}

fs::path Cartella(const QTemporaryDir& d) {
    return fs::path(d.path().toStdString());
}

// The folders beside a program in `d`, as the data look-up begins them.
std::vector<fs::path> CartelleProgramma(const QTemporaryDir& d) {
    return {Cartella(d), Cartella(d) / "data"};
}

QString Leggi(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// What a screen reader reads of a help pane, failing the test where it would read only
// a name: the pane takes the focus, reads as a text (not a label, of which only the name
// is said), named alike for every topic, and gives its whole text through the text interface, which
// a caret walks line by line (the arrows, Say All). Returns that text, or "" after a failure.
QString LettoComeTesto(QTextBrowser* pane) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(pane);
    [&] {
        QVERIFY(i);
        QVERIFY(pane->focusPolicy() & Qt::TabFocus);
        QVERIFY(i->state().focusable);
        QVERIFY(i->state().readOnly);
        QCOMPARE(i->role(), QAccessible::EditableText);
        QCOMPARE(i->text(QAccessible::Name), QStringLiteral("Testo dell'argomento"));
        QVERIFY(i->textInterface());
    }();
    if (QTest::currentTestFailed()) return {};
    QAccessibleTextInterface* t = i->textInterface();
    const QString testo = t->text(0, t->characterCount());
    [&] {
        QCOMPARE(testo, pane->toPlainText());
        QVERIFY(pane->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        // Down moves the caret to the next line, and the text interface follows it.
        pane->setFocus(Qt::OtherFocusReason);
        pane->moveCursor(QTextCursor::Start);
        QCOMPARE(t->cursorPosition(), 0);
        if (pane->document()->blockCount() > 1) {
            QTest::keyClick(pane, Qt::Key_Down);
            QVERIFY(t->cursorPosition() > 0);
            int inizio = -1, fine = -1;
            const QString riga =
                t->textAtOffset(t->cursorPosition(), QAccessible::LineBoundary, &inizio, &fine);
            QVERIFY(!riga.trimmed().isEmpty() || inizio == fine);
        }
        pane->moveCursor(QTextCursor::Start);
    }();
    return QTest::currentTestFailed() ? QString() : testo.simplified();
}

QString TestoSemplice(const QString& html) {
    QTextDocument documento;
    documento.setHtml(html);
    return documento.toPlainText();
}

}  // namespace

class AiutoTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The program's engine must not find a Quadrix installed on this machine.
        QVERIFY(m_condivise.isValid());
        qputenv("XDG_DATA_DIRS", m_condivise.path().toUtf8());
    }

    void init() {
        // Each case starts with no help window of the program's engine open.
        AiutoDelProgramma().WinHelp(nullptr, "Quadrix.hlp", HELP_QUIT, 0);
    }

    void leggeArgomentiETitoli() {
        const auto guida = LeggiGuida(QString::fromUtf8(kGuidaPiccola));
        QVERIFY(guida);
        QCOMPARE(guida->Titolo, QStringLiteral("Guida prova"));
        QCOMPARE(guida->Argomenti.size(), std::size_t{3});
        QCOMPARE(guida->Argomenti[0].Ancora, QStringLiteral("primo"));
        QCOMPARE(guida->Argomenti[0].Titolo, QStringLiteral("Primo argomento"));
        // A topic runs up to the next heading, and the last one up to the end of the body.
        QVERIFY(guida->Argomenti[0].Html.contains(QStringLiteral("testo uno")));
        QVERIFY(!guida->Argomenti[0].Html.contains(QStringLiteral("testo due")));
        QVERIFY(guida->Argomenti[2].Html.contains(QStringLiteral("testo tre")));
        QVERIFY(!guida->Argomenti[2].Html.contains(QStringLiteral("Fuori")));
        // A context that names no topic is left out.
        const std::map<int, QString> attesi{{5, QStringLiteral("secondo")},
                                            {7, QStringLiteral("terzo")}};
        QCOMPARE(guida->Contesti, attesi);
    }

    void senzaArgomentiNonEUnaGuida_data() {
        QTest::addColumn<QString>("testo");
        QTest::newRow("vuoto") << QString();
        QTest::newRow("html senza titoli")
            << QStringLiteral("<html><body><h1>Guida</h1><p>x</p></body></html>");
        QTest::newRow("titolo senza ancora") << QStringLiteral("<body><h2>Senza id</h2></body>");
        QTest::newRow("binario") << QString::fromLatin1("\x01\x02WinHelp\x00\x7f", 11);
    }
    void senzaArgomentiNonEUnaGuida() {
        QFETCH(QString, testo);
        QVERIFY(!LeggiGuida(testo));
    }

    void trovaIlFileNelleCartelleDeiDati() {
        QTemporaryDir programma, lavoro;
        const fs::path cartella = Cartella(programma);
        const auto cartelle = CartelleProgramma(programma);
        QVERIFY(!TrovaFileAiuto(cartelle, "Quadrix.hlp"));

        Scrivi(cartella / "data" / "Quadrix.hlp", kGuidaPiccola);
        QCOMPARE(TrovaFileAiuto(cartelle, "Quadrix.hlp"), cartella / "data" / "Quadrix.hlp");
        // The folders are searched in their order.
        Scrivi(cartella / "Quadrix.hlp", kGuidaPiccola);
        QCOMPARE(TrovaFileAiuto(cartelle, "Quadrix.hlp"), cartella / "Quadrix.hlp");
        // A folder of that name is no help file.
        fs::create_directories(cartella / "Cartella.hlp");
        QVERIFY(!TrovaFileAiuto(cartelle, "Cartella.hlp"));
        // A name with a folder: absolute as it is, relative under each folder.
        Scrivi(cartella / "data" / "sotto" / "Altra.hlp", kGuidaPiccola);
        QCOMPARE(TrovaFileAiuto(cartelle, "sotto/Altra.hlp"),
                 cartella / "data" / "sotto" / "Altra.hlp");
        QCOMPARE(TrovaFileAiuto({}, (cartella / "Quadrix.hlp").string()), cartella / "Quadrix.hlp");

        // The working folder is never looked at, not even when there is no folder to search.
        Scrivi(Cartella(lavoro) / "Altro.hlp", kGuidaPiccola);
        Scrivi(Cartella(lavoro) / "sotto" / "Altro.hlp", kGuidaPiccola);
        const auto prima = fs::current_path();
        fs::current_path(Cartella(lavoro));
        const auto senzaCartelle = TrovaFileAiuto({}, "Altro.hlp");
        const auto conCartellaVuota = TrovaFileAiuto({fs::path()}, "Altro.hlp");
        const auto inProgramma = TrovaFileAiuto(cartelle, "Altro.hlp");
        const auto relativoSenzaCartelle = TrovaFileAiuto({fs::path()}, "sotto/Altro.hlp");
        fs::current_path(prima);
        QVERIFY(!senzaCartelle);
        QVERIFY(!conCartellaVuota);
        QVERIFY(!inProgramma);
        QVERIFY(!relativoSenzaCartelle);
    }

    void comandiSullaFinestra() {
        QTemporaryDir programma;
        Scrivi(Cartella(programma) / "data" / "Quadrix.hlp", kGuidaPiccola);
        QWidget proprietario;
        MotoreAiuto motore(CartelleProgramma(programma));

        QVERIFY(motore.WinHelp(&proprietario, "Quadrix.hlp", HELP_FINDER, 0));
        FinestraAiuto* finestra = motore.Finestra();
        QVERIFY(finestra);
        QVERIFY(finestra->isVisible());
        QCOMPARE(finestra->parentWidget(), &proprietario);
        QCOMPARE(finestra->windowTitle(), QStringLiteral("Guida prova"));
        QCOMPARE(finestra->Sommario()->count(), 3);
        QCOMPARE(finestra->AncoraCorrente(), QStringLiteral("primo"));
        QVERIFY(finestra->Testo()->toPlainText().contains(QStringLiteral("testo uno")));

        // One topic by its context number, in the same window.
        QVERIFY(motore.WinHelp(&proprietario, "Quadrix.hlp", HELP_CONTEXT, 5));
        QCOMPARE(motore.Finestra(), finestra);
        QCOMPARE(finestra->AncoraCorrente(), QStringLiteral("secondo"));
        QCOMPARE(finestra->Sommario()->currentRow(), 1);
        QVERIFY(finestra->Testo()->toPlainText().contains(QStringLiteral("testo due")));
        QVERIFY(!finestra->Testo()->toPlainText().contains(QStringLiteral("testo uno")));

        // The contents list and the links between topics.
        finestra->Sommario()->setCurrentRow(0);
        QCOMPARE(finestra->AncoraCorrente(), QStringLiteral("primo"));
        emit finestra->Testo()->anchorClicked(QUrl(QStringLiteral("#terzo")));
        QCOMPARE(finestra->AncoraCorrente(), QStringLiteral("terzo"));
        emit finestra->Testo()->anchorClicked(QUrl(QStringLiteral("#nessuno")));
        emit finestra->Testo()->anchorClicked(QUrl(QStringLiteral("https://example.org/#primo")));
        QCOMPARE(finestra->AncoraCorrente(), QStringLiteral("terzo"));

        // Quitting closes the window; a second quit is harmless.
        QVERIFY(motore.WinHelp(&proprietario, "Quadrix.hlp", HELP_QUIT, 0));
        QVERIFY(!motore.Finestra());
        QVERIFY(motore.WinHelp(&proprietario, "Quadrix.hlp", HELP_QUIT, 0));
    }

    // What a screen reader meets: a window (not a filler) named by the guide's title, a
    // named contents list, the topic's text named by its title; Tab reaches a link inside
    // the topic and Enter follows it; Esc closes the window from either part.
    void finestraDaTastieraEPerLettoriDiSchermo() {
        QTemporaryDir programma;
        Scrivi(Cartella(programma) / "data" / "Quadrix.hlp", kGuidaPiccola);
        QWidget proprietario;
        MotoreAiuto motore(CartelleProgramma(programma));
        QVERIFY(motore.WinHelp(&proprietario, "Quadrix.hlp", HELP_FINDER, 0));
        FinestraAiuto* finestra = motore.Finestra();
        QVERIFY(QTest::qWaitForWindowExposed(finestra));

        QAccessibleInterface* i = prova::Interfaccia(finestra);
        QCOMPARE(i->role(), QAccessible::Window);
        QCOMPARE(i->text(QAccessible::Name), QStringLiteral("Guida prova"));
        const QStringList difetti = prova::DifettiAccessibili(finestra);
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(u'\n')));
        // The pane's title is its description; its text is the topic, whole.
        QCOMPARE(prova::Interfaccia(finestra->Testo())->text(QAccessible::Description),
                 QStringLiteral("Primo argomento"));
        QVERIFY(LettoComeTesto(finestra->Testo()).contains(QStringLiteral("testo uno al terzo")));
        // The window opens with the focus in the page, for a screen reader to read at once.
        QCOMPARE(finestra->focusWidget(), finestra->Testo());

        finestra->activateWindow();
        finestra->Testo()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(finestra->Testo(), Qt::Key_Tab);
        QCOMPARE(finestra->focusWidget(), finestra->Testo());
        QCOMPARE(finestra->Testo()->textCursor().selectedText(), QStringLiteral("al terzo"));
        QTest::keyClick(finestra->Testo(), Qt::Key_Return);
        QCOMPARE(finestra->AncoraCorrente(), QStringLiteral("terzo"));
        QCOMPARE(prova::Interfaccia(finestra->Testo())->text(QAccessible::Description),
                 QStringLiteral("Terzo"));
        QVERIFY(LettoComeTesto(finestra->Testo()).contains(QStringLiteral("testo tre")));

        for (QWidget* parte : {static_cast<QWidget*>(finestra->Sommario()),
                               static_cast<QWidget*>(finestra->Testo())}) {
            QVERIFY(motore.WinHelp(&proprietario, "Quadrix.hlp", HELP_FINDER, 0));
            QVERIFY(QTest::qWaitForWindowActive(finestra));
            parte->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(parte, Qt::Key_Escape);
            QVERIFY2(!finestra->isVisible(), qPrintable(parte->objectName()));
        }
    }

    void contestoSconosciutoEComandoIgnoto_data() {
        QTest::addColumn<unsigned>("comando");
        QTest::addColumn<int>("dati");
        QTest::addColumn<bool>("finestra");
        QTest::addColumn<QString>("avviso");
        QTest::newRow("contesto 0") << HELP_CONTEXT << 0 << true << QStringLiteral("contesto 0");
        QTest::newRow("contesto verso un'ancora assente")
            << HELP_CONTEXT << 8 << true << QStringLiteral("contesto 8");
        QTest::newRow("comando ignoto") << 3u << 5 << false << QString();
    }
    void contestoSconosciutoEComandoIgnoto() {
        QFETCH(unsigned, comando);
        QFETCH(int, dati);
        QFETCH(bool, finestra);
        QFETCH(QString, avviso);
        QTemporaryDir programma;
        Scrivi(Cartella(programma) / "Quadrix.hlp", kGuidaPiccola);
        MotoreAiuto motore(CartelleProgramma(programma));
        QVERIFY(
            !motore.WinHelp(nullptr, "Quadrix.hlp", comando, static_cast<std::uintptr_t>(dati)));
        QCOMPARE(motore.Finestra() != nullptr, finestra);
        if (!finestra) return;
        // The contents are still offered, with the engine's notice above the first topic.
        QCOMPARE(motore.Finestra()->AncoraCorrente(), QStringLiteral("primo"));
        QVERIFY(motore.Finestra()->Testo()->toPlainText().contains(avviso));
        QVERIFY(motore.Finestra()->Testo()->toPlainText().contains(QStringLiteral("testo uno")));
    }

    void fileMancanteOVuotoSegnalatoNellaFinestra_data() {
        QTest::addColumn<QString>("contenuto");  // null: no file at all
        QTest::addColumn<QString>("segnalazione");
        QTest::newRow("mancante") << QString()
                                  << QStringLiteral("Impossibile trovare il file della guida");
        QTest::newRow("senza argomenti") << QStringLiteral("<html><body>vuota</body></html>")
                                         << QStringLiteral("non contiene alcun argomento");
    }
    void fileMancanteOVuotoSegnalatoNellaFinestra() {
        QFETCH(QString, contenuto);
        QFETCH(QString, segnalazione);
        QTemporaryDir programma;
        if (!contenuto.isNull())
            Scrivi(Cartella(programma) / "Quadrix.hlp", contenuto.toStdString());
        MotoreAiuto motore(CartelleProgramma(programma));
        for (const unsigned comando : {HELP_FINDER, HELP_CONTEXT}) {
            QVERIFY(!motore.WinHelp(nullptr, "Quadrix.hlp", comando, 5));
            QVERIFY(motore.Finestra());
            QVERIFY(motore.Finestra()->isVisible());
            const QString testo = motore.Finestra()->Testo()->toPlainText();
            QVERIFY2(testo.contains(segnalazione), qPrintable(testo));
            QVERIFY(testo.contains(QStringLiteral("Quadrix.hlp")));
            QCOMPARE(motore.Finestra()->Sommario()->count(), 0);
            QVERIFY(motore.Finestra()->AncoraCorrente().isEmpty());
        }
        // Once the file is there, the next command shows it.
        Scrivi(Cartella(programma) / "Quadrix.hlp", kGuidaPiccola);
        QVERIFY(motore.WinHelp(nullptr, "Quadrix.hlp", HELP_CONTEXT, 7));
        QCOMPARE(motore.Finestra()->AncoraCorrente(), QStringLiteral("terzo"));
    }

    void laFinestraSeNeVaConIlProprietario() {
        QTemporaryDir programma;
        Scrivi(Cartella(programma) / "Quadrix.hlp", kGuidaPiccola);
        MotoreAiuto motore(CartelleProgramma(programma));
        {
            QWidget proprietario;
            QVERIFY(motore.WinHelp(&proprietario, "Quadrix.hlp", HELP_FINDER, 0));
            QVERIFY(!motore.Finestra()->testAttribute(Qt::WA_QuitOnClose));
        }
        QVERIFY(!motore.Finestra());
        // A new owner gets a new window.
        QWidget altro;
        QVERIFY(motore.WinHelp(&altro, "Quadrix.hlp", HELP_FINDER, 0));
        QCOMPARE(motore.Finestra()->parentWidget(), &altro);
    }

    void ilMotoreDelProgrammaCercaNelleCartelleDeiDati() {
        // The tests run from a folder without a help file, and the share folders are an
        // empty one (initTestCase): whatever the working folder holds, the program's engine
        // reports the file missing, naming the folders it searched.
        QTemporaryDir lavoro;
        Scrivi(Cartella(lavoro) / "Quadrix.hlp", kGuidaPiccola);
        Scrivi(Cartella(lavoro) / "data" / "Quadrix.hlp", kGuidaPiccola);
        QVERIFY(!fs::exists(CartellaProgramma() / "Quadrix.hlp"));
        QVERIFY(!fs::exists(CartellaProgramma() / "data" / "Quadrix.hlp"));
        const auto prima = fs::current_path();
        fs::current_path(Cartella(lavoro));
        const bool esito = WinHelp(nullptr, "Quadrix.hlp", HELP_FINDER, 0);
        fs::current_path(prima);
        QVERIFY(!esito);
        const QString testo = AiutoDelProgramma().Finestra()->Testo()->toPlainText();
        QVERIFY2(testo.contains(QString::fromStdString(ElencoCartelle(CartelleDati()))),
                 qPrintable(testo));
        QVERIFY2(testo.contains(QString::fromStdString((CartellaProgramma() / "data").string())),
                 qPrintable(testo));
        QVERIFY(WinHelp(nullptr, "Quadrix.hlp", HELP_QUIT, 0));
        QVERIFY(!AiutoDelProgramma().Finestra());
    }

private:
    QTemporaryDir m_condivise;

private slots:
    // --- The program's help file ---------------------------------------------------

    void laGuidaDelProgrammaECompleta() {
        const QString html = Leggi(QStringLiteral(QUADRIX_SORGENTE_AIUTO));
        QVERIFY(!html.isEmpty());
        // The build puts the very same file beside the program.
        QCOMPARE(Leggi(QStringLiteral(QUADRIX_COPIA_AIUTO)), html);

        const auto guida = LeggiGuida(html);
        QVERIFY(guida);
        QCOMPARE(guida->Contesti.at(1), guida->Argomenti.front().Ancora);
        // Every context line of the file names a topic.
        static const QRegularExpression contesto(QStringLiteral("<meta\\s+name=\"contesto\""));
        QCOMPARE(static_cast<std::size_t>(html.count(contesto)), guida->Contesti.size());
        // Every topic is reachable from the first one, and every link leads to a topic.
        static const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
        for (const auto& argomento : guida->Argomenti) {
            for (auto it = link.globalMatch(argomento.Html); it.hasNext();) {
                const QString destinazione = it.next().captured(1);
                QVERIFY2(destinazione.startsWith(u'#') && guida->Indice(destinazione.mid(1)) >= 0,
                         qPrintable(argomento.Ancora + QStringLiteral(" -> ") + destinazione));
            }
        }
        for (const auto& argomento : guida->Argomenti)
            QVERIFY2(guida->Argomenti.front().Html.contains(QStringLiteral("href=\"#") +
                                                            argomento.Ancora) ||
                         &argomento == &guida->Argomenti.front(),
                     qPrintable(argomento.Ancora));
    }

    // Every topic of the program's help, opened from the contents, is read whole from the
    // pane's text, the topic's title only describing it.
    void ogniArgomentoSiLeggeConICursori() {
        const auto guida = LeggiGuida(Leggi(QStringLiteral(QUADRIX_SORGENTE_AIUTO)));
        QVERIFY(guida);
        FinestraAiuto finestra;
        finestra.Mostra(*guida, 0);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        for (int n = 0; n < finestra.Sommario()->count(); ++n) {
            const ArgomentoAiuto& argomento = guida->Argomenti[static_cast<std::size_t>(n)];
            finestra.Sommario()->setCurrentRow(n);
            QCOMPARE(finestra.AncoraCorrente(), argomento.Ancora);
            const QString letto = LettoComeTesto(finestra.Testo());
            if (QTest::currentTestFailed()) qWarning("argomento %d", n);
            QVERIFY2(letto.contains(TestoSemplice(argomento.Html).simplified()),
                     qPrintable(argomento.Ancora));
            QCOMPARE(prova::Interfaccia(finestra.Testo())->text(QAccessible::Description),
                     argomento.Titolo);
        }
    }

    void laGuidaCitaIMessaggiEsatti_data() {
        using namespace messaggi;
        QTest::addColumn<QString>("messaggio");
        const auto riga = [](std::string_view m) {
            QTest::newRow(ToQString(m).left(40).replace(u'\n', u' ').toUtf8().constData())
                << ToQString(m);
        };
        for (const std::string_view m :
             {std::string_view(kCognomeCorto), std::string_view(kCognomeNonValido),
              std::string_view(kNomeCorto), std::string_view(kNomeNonValido),
              std::string_view(kSessoMancante), std::string_view(kLuogoNonSelezionato),
              std::string_view(kLuogoInesistente), std::string_view(kProvinciaInesistente),
              std::string_view(kDataNonValida), std::string_view(kCodiceVuoto),
              std::string_view(kCodiceCorto), std::string_view(kCodiceCaratteri),
              std::string_view(kPivaVuota), std::string_view(kPivaCorta),
              std::string_view(kPivaCorretta), std::string_view(kPivaNonCorretta),
              std::string_view(kR6), std::string_view(kR4e)})
            riga(m);
        // The decoder's report blocks, line by line as the details window lists them.
        const auto blocco = [&](std::initializer_list<std::string_view> righe) {
            std::string testo;
            for (const auto r : righe) testo += std::string(r) + '\n';
            testo.pop_back();
            riga(testo);
        };
        blocco({kR1a, kR1b});
        blocco({kR2a, kR2b});
        blocco({kR3a, kR3b, kR3c});
        blocco({kR4a, kR4b, kR4c});
        blocco({kR5a, kR5b, kR5c, kR5d});
        blocco({kR7a, kR7Errato});
        // The window and dialog texts the help refers to.
        for (const char* t : {"Attenzione...", "Nessuna stampante installata!",
                              "Anno di emissione non valido", "I dati inseriti non sono validi",
                              " Prego segnalare errore di tipo Exception all'autore:",
                              "Codice Fiscale non valido !!", "File not found"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    void laGuidaCitaIMessaggiEsatti() {
        QFETCH(QString, messaggio);
        static const QString testo = [] {
            QString tutto;
            const auto guida = LeggiGuida(Leggi(QStringLiteral(QUADRIX_SORGENTE_AIUTO)));
            if (guida)
                for (const auto& a : guida->Argomenti) tutto += TestoSemplice(a.Html) + u'\n';
            return tutto;
        }();
        QVERIFY2(testo.contains(messaggio), qPrintable(messaggio));
    }
};

}  // namespace quadrix

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    quadrix::AiutoTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AiutoTest.moc"
