// SPDX-License-Identifier: EUPL-1.2
// The guard and the exception hook inside a running Qt application: handlers bound
// with Guarded report what they throw and the program goes on; an exception that
// escapes a handler anyway is caught by Applicazione::notify.

#include "platform/Applicazione.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/EccezioniFinestre.h"
#include "platform/Guardia.h"
#include "platform/TestoQt.h"

namespace quadrix {

namespace {

// One report received by the hook installed in init: the class name and message it was given, and
// its third argument.
struct Segnalato {
    QString classe;
    QString messaggio;
    int contesto = 0;
};

// Its handlers record each call and then throw, so a test can see both that the handler ran and
// what reached the hook.
class Finestra : public QObject {
public:
    void btnCalcolaClick() {
        ++clic;
        // Throws on every click, so each click must add exactly one report.
        throw EMyException("Indicare il cognome");
    }
    void edtNomeChange(QLineEdit* mittente, const QString& testo) {
        ultimoMittente = mittente;
        ultimoTesto = testo;
        // Only an empty text throws; any other text is just recorded with its sender.
        if (testo.isEmpty()) throw std::runtime_error("vuoto");
    }

    int clic = 0;
    QLineEdit* ultimoMittente = nullptr;
    QString ultimoTesto;
};

}  // namespace

class ApplicazioneTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void throwingClickHandlerReachesTheHookAndTheProgramGoesOn();
    void senderAndSignalArgumentsReachTheHandler();
    void exceptionEscapingAHandlerIsCaughtByNotify();
    void startSettingsLeaveTheTitlesAloneAndSpeakItalian();

private:
    // Reports in the order the hook received them; emptied at the start of each test.
    std::vector<Segnalato> m_errori;
    // The hook that was active before init, put back by cleanup so hooks do not stack up from one
    // test to the next.
    GestoreEccezioni m_precedente;
};

void ApplicazioneTest::init() {
    m_errori.clear();
    // InstallaGestoreEccezioni hands back the hook it replaces; that value is kept only to be
    // restored in cleanup.
    m_precedente =
        InstallaGestoreEccezioni([this](const std::string& c, const std::string& m, int h) {
            m_errori.push_back({ToQString(c), ToQString(m), h});
        });
}

void ApplicazioneTest::cleanup() {
    InstallaGestoreEccezioni(std::move(m_precedente));
}

void ApplicazioneTest::throwingClickHandlerReachesTheHookAndTheProgramGoesOn() {
    Finestra finestra;
    QPushButton btnCalcola(QStringLiteral("&Calcola"));
    connect(&btnCalcola, &QPushButton::clicked, &finestra,
            Guarded(&finestra, &Finestra::btnCalcolaClick));
    btnCalcola.show();
    // The click is sent only once the button is on screen, so it reaches a shown widget.
    QVERIFY(QTest::qWaitForWindowExposed(&btnCalcola));

    QTest::mouseClick(&btnCalcola, Qt::LeftButton);
    QCOMPARE(finestra.clic, 1);
    QCOMPARE(m_errori.size(), std::size_t{1});
    QCOMPARE(m_errori[0].classe, QStringLiteral("EMyException"));
    QCOMPARE(m_errori[0].messaggio, QStringLiteral("Indicare il cognome"));
    QCOMPARE(m_errori[0].contesto, 0);

    // The event loop runs on: a timer fires and the button works again.
    bool scattato = false;
    // The timer firing proves the event loop survived the exception.
    QTimer::singleShot(0, &finestra, [&scattato] { scattato = true; });
    QTRY_VERIFY(scattato);
    // Space on the focused button clicks it again: the handler runs and throws a second time,
    // adding a second report.
    QTest::keyClick(&btnCalcola, Qt::Key_Space);
    QCOMPARE(finestra.clic, 2);
    QCOMPARE(m_errori.size(), std::size_t{2});
}

void ApplicazioneTest::senderAndSignalArgumentsReachTheHandler() {
    Finestra finestra;
    QLineEdit edtNome, edtCognome;
    connect(&edtNome, &QLineEdit::textChanged, &finestra,
            Guarded(&finestra, &Finestra::edtNomeChange, &edtNome));
    connect(&edtCognome, &QLineEdit::textChanged, &finestra,
            Guarded(&finestra, &Finestra::edtNomeChange, &edtCognome));
    edtNome.setText(QStringLiteral("MARIO"));
    QCOMPARE(finestra.ultimoMittente, &edtNome);
    QCOMPARE(finestra.ultimoTesto, QStringLiteral("MARIO"));
    edtCognome.setText(QStringLiteral("ROSSI"));
    QCOMPARE(finestra.ultimoMittente, &edtCognome);
    QVERIFY(m_errori.empty());
    // Clearing emits textChanged with an empty text, which throws std::runtime_error; a standard
    // exception is reported under the class name Exception.
    edtNome.clear();
    QCOMPARE(m_errori.size(), std::size_t{1});
    QCOMPARE(m_errori[0].classe, QStringLiteral("Exception"));
    QCOMPARE(m_errori[0].messaggio, QStringLiteral("vuoto"));
}

void ApplicazioneTest::exceptionEscapingAHandlerIsCaughtByNotify() {
    QObject contesto;
    bool dopo = false;
    // Deliberately not guarded.
    QTimer::singleShot(0, &contesto, [] { throw EInOutError("File not found", 2); });
    QTimer::singleShot(0, &contesto, [] { throw std::logic_error("logica"); });
    QTimer::singleShot(0, &contesto, [&dopo] { dopo = true; });
    QTRY_VERIFY(dopo);
    QCOMPARE(m_errori.size(), std::size_t{2});
    QCOMPARE(m_errori[0].classe, QStringLiteral("EInOutError"));
    QCOMPARE(m_errori[0].messaggio, QStringLiteral("File not found"));
    QCOMPARE(m_errori[1].classe, QStringLiteral("Exception"));
    QCOMPARE(m_errori[1].messaggio, QStringLiteral("logica"));
}

// The titles stay the windows' own: no display name, which the window system would
// append to each; Qt's standard dialogs come in Italian.
void ApplicazioneTest::startSettingsLeaveTheTitlesAloneAndSpeakItalian() {
    // Returns true when the settings were applied, and sets the application name.
    QVERIFY(ImpostaApplicazione(*qApp, QStringLiteral("Quadrix")));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Quadrix"));
    // Without a display name of its own the application shows its name, whatever it is.
    QCoreApplication::setApplicationName(QStringLiteral("altro"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("altro"));
    QCoreApplication::setApplicationName(QStringLiteral("Quadrix"));

    QDialogButtonBox pulsanti(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(pulsanti.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
    QCOMPARE(QCoreApplication::translate("QPrintDialog", "&Print"), QStringLiteral("Stam&pa"));
}

}  // namespace quadrix

int main(int argc, char** argv) {
    // Built before qExec, so notify and the settings apply to every test.
    quadrix::Applicazione applicazione(argc, argv);
    quadrix::ApplicazioneTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ApplicazioneTest.moc"
