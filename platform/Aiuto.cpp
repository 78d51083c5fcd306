// SPDX-License-Identifier: EUPL-1.2
#include "platform/Aiuto.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QListWidget>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QUrl>

#include <string>
#include <system_error>
#include <utility>

#include "platform/Accessibilita.h"
#include "platform/Guardia.h"
#include "platform/TestoSoloLettura.h"

namespace quadrix {

namespace {

// The window's title when the guide has none, and the text pane's description while no topic is
// open.
const QString kTitoloFinestra = QStringLiteral("Guida di Quadrix");

// Qt parses the fragment, which drops tags and resolves entities, and simplified then collapses
// white space. For example, "<b>Codice\n  fiscale</b>" gives "Codice fiscale".
QString SenzaMarcatori(const QString& html) {
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

QString Percorso(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// Screen readers meet the help window as a window (a plain top-level widget would read
// as a filler), named by its title.
QAccessibleInterface* FabbricaFinestraAiuto(const QString& classe, QObject* oggetto) {
    // The toolkit asks by class name. The name is compared first and qobject_cast confirms it; any
    // other class gets nullptr, so the next factories and the toolkit's own ones answer.
    if (classe == QLatin1String(FinestraAiuto::staticMetaObject.className()))
        if (auto* w = qobject_cast<FinestraAiuto*>(oggetto))
            return new QAccessibleWidget(w, QAccessible::Window);
    return nullptr;
}

}  // namespace

// A linear search that returns the first topic with that anchor, so among repeated anchors the
// first wins; -1 when none matches.
int GuidaAiuto::Indice(const QString& ancora) const {
    for (std::size_t i = 0; i < Argomenti.size(); ++i)
        if (Argomenti[i].Ancora == ancora) return static_cast<int>(i);
    return -1;
}

// Reads the title, then splits the body into topics at each <h2 id="..."> heading, then reads the
// context numbers. Without any heading before the end of the body there is no guide. The patterns
// are static, so they are compiled once.
std::optional<GuidaAiuto> LeggiGuida(const QString& html) {
    GuidaAiuto guida;

    static const QRegularExpression titolo(
        QStringLiteral("<title>(.*?)</title>"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    if (const auto m = titolo.match(html); m.hasMatch())
        guida.Titolo = SenzaMarcatori(m.captured(1));

    // The topics: from each heading up to the next one, or to the end of the body.
    static const QRegularExpression intestazione(
        QStringLiteral("<h2\\s+id=\"([^\"]+)\"\\s*>(.*?)</h2>"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    // The last "</body>" closes the last topic; headings after it are dropped. Without it, the
    // whole text counts.
    qsizetype fine = html.lastIndexOf(QStringLiteral("</body>"), -1, Qt::CaseInsensitive);
    if (fine < 0) fine = html.size();
    std::vector<QRegularExpressionMatch> trovate;
    for (auto it = intestazione.globalMatch(html); it.hasNext();) {
        auto m = it.next();
        if (m.capturedStart() < fine) trovate.push_back(std::move(m));
    }
    for (std::size_t i = 0; i < trovate.size(); ++i) {
        // A topic's HTML runs from the start of its own heading to the start of the next one, so
        // the heading is included. For example, headings at 100 and 400 with </body> at 900 give
        // the slices [100, 400) and [400, 900).
        const auto inizio = trovate[i].capturedStart();
        const auto termine = i + 1 < trovate.size() ? trovate[i + 1].capturedStart() : fine;
        guida.Argomenti.push_back({trovate[i].captured(1), SenzaMarcatori(trovate[i].captured(2)),
                                   html.mid(inizio, termine - inizio)});
    }
    if (guida.Argomenti.empty()) return std::nullopt;

    static const QRegularExpression contesto(
        QStringLiteral(
            "<meta\\s+name=\"contesto\"\\s+content=\"\\s*(\\d+)\\s+([^\"\\s]+)\\s*\"\\s*/?>"),
        QRegularExpression::CaseInsensitiveOption);
    // Each meta tag maps a context number to an anchor. The mapping is kept only when the number
    // parses and the anchor names a topic, so every stored context leads to a topic. A later tag
    // with the same number replaces an earlier one.
    for (auto it = contesto.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        bool ok = false;
        const int numero = m.captured(1).toInt(&ok);
        if (ok && guida.Indice(m.captured(2)) >= 0) guida.Contesti[numero] = m.captured(2);
    }
    return guida;
}

// A bare name is searched by TrovaFileDati. A name with a folder part is tried as given when it is
// absolute; otherwise it is tried under each absolute folder in order, and relative folders are
// skipped. The first regular file wins. The error_code keeps filesystem errors from throwing, and
// a failed test counts as not found.
std::optional<std::filesystem::path> TrovaFileAiuto(
    const std::vector<std::filesystem::path>& cartelle, std::string_view nome) {
    const std::filesystem::path file{std::string(nome)};
    if (file.empty()) return std::nullopt;
    if (!file.has_parent_path()) return TrovaFileDati(cartelle, nome);
    std::vector<std::filesystem::path> candidati;
    if (file.is_absolute()) {
        candidati.push_back(file);
    } else {
        for (const auto& c : cartelle)
            if (c.is_absolute()) candidati.push_back(c / file);
    }
    for (const auto& c : candidati) {
        std::error_code errore;
        if (std::filesystem::is_regular_file(c, errore)) return c;
    }
    return std::nullopt;
}

// --- The help window ---------------------------------------------------------------

FinestraAiuto::FinestraAiuto(QWidget* proprietario) : QWidget(proprietario, Qt::Window) {
    // Calling this from every instance is harmless, since the factory is installed only once.
    InstallaFabbricaAccessibile(FabbricaFinestraAiuto);
    setObjectName(QStringLiteral("frmAiuto"));
    setWindowTitle(kTitoloFinestra);
    // A help window left open does not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(720, 520);

    lsbSommario = new QListWidget;
    lsbSommario->setObjectName(QStringLiteral("lsbSommario"));
    lsbSommario->setAccessibleName(QStringLiteral("Argomenti"));
    brwTesto = new TestoSoloLettura;
    brwTesto->setObjectName(QStringLiteral("brwTesto"));
    // A screen reader reads the topic from the pane's text. The pane's name stays the
    // same from topic to topic, as a field's label does; the topic's title is its
    // description.
    brwTesto->setAccessibleName(QStringLiteral("Testo dell'argomento"));
    brwTesto->setAccessibleDescription(kTitoloFinestra);
    // The browser never follows links itself: anchorClicked goes to LinkCliccato, which handles
    // only links between topics.
    brwTesto->setOpenLinks(false);
    // Read-only text with a caret, which a screen reader follows line by line and reads
    // whole; Tab and Shift+Tab move between the topic's links, Enter follows one.
    brwTesto->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse |
                                      Qt::LinksAccessibleByKeyboard | Qt::LinksAccessibleByMouse);

    // Esc closes the window, whichever of its parts has the focus.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With a window context, Esc works whether the focus is in the list or in the text pane.
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &QWidget::close);

    auto* divisore = new QSplitter;
    divisore->addWidget(lsbSommario);
    divisore->addWidget(brwTesto);
    // On resize, the text pane takes the extra width and the list keeps its own.
    divisore->setStretchFactor(1, 1);
    divisore->setSizes({200, 520});
    auto* impaginazione = new QHBoxLayout(this);
    impaginazione->setContentsMargins(4, 4, 4, 4);
    impaginazione->addWidget(divisore);

    // A row of -1 comes when the list is cleared and is skipped. The same row as the open topic is
    // not reopened. Changes the code makes itself are blocked with QSignalBlocker, so only the
    // user's choices reach here.
    connect(lsbSommario, &QListWidget::currentRowChanged, this, Guarded([this](int riga) {
                if (riga >= 0 && riga != m_corrente) ApriArgomento(riga);
            }));
    connect(brwTesto, &QTextBrowser::anchorClicked, this,
            Guarded(this, &FinestraAiuto::LinkCliccato));
}

// The list is rebuilt with its signals blocked, so filling it does not open a topic through the
// row-change handler before ApriArgomento opens the one asked for. Resetting m_corrente first
// makes AncoraCorrente empty if the index is out of range.
void FinestraAiuto::Mostra(GuidaAiuto guida, int indice, const QString& avviso) {
    m_guida = std::move(guida);
    m_corrente = -1;
    setWindowTitle(m_guida.Titolo.isEmpty() ? kTitoloFinestra : m_guida.Titolo);
    {
        const QSignalBlocker blocco(lsbSommario);
        lsbSommario->clear();
        for (const auto& a : m_guida.Argomenti) lsbSommario->addItem(a.Titolo);
    }
    ApriArgomento(indice, avviso);
}

// Clears the guide, so AncoraCorrente is empty and links lead nowhere until the next Mostra.
void FinestraAiuto::MostraErrore(const QString& testo) {
    m_guida = {};
    m_corrente = -1;
    setWindowTitle(kTitoloFinestra);
    {
        const QSignalBlocker blocco(lsbSommario);
        lsbSommario->clear();
    }
    brwTesto->setAccessibleDescription(kTitoloFinestra);
    brwTesto->setPlainText(testo);
}

// An index out of range leaves the pane as it was. The list row is set with signals blocked, so
// the list's handler does not open the topic a second time.
void FinestraAiuto::ApriArgomento(int indice, const QString& avviso) {
    if (indice < 0 || static_cast<std::size_t>(indice) >= m_guida.Argomenti.size()) return;
    m_corrente = indice;
    {
        const QSignalBlocker blocco(lsbSommario);
        lsbSommario->setCurrentRow(indice);
    }
    QString html = QStringLiteral("<html><body>");
    // The warning is escaped and shown in dark red bold above the topic's own HTML.
    if (!avviso.isEmpty())
        html += QStringLiteral("<p style=\"color:#a00000\"><b>") + avviso.toHtmlEscaped() +
                QStringLiteral("</b></p>");
    const ArgomentoAiuto& argomento = m_guida.Argomenti[static_cast<std::size_t>(indice)];
    html += argomento.Html + QStringLiteral("</body></html>");
    brwTesto->setAccessibleDescription(argomento.Titolo);
    brwTesto->setHtml(html);
}

void FinestraAiuto::LinkCliccato(const QUrl& indirizzo) {
    // Only the links between topics lead anywhere.
    if (!indirizzo.isRelative() || !indirizzo.path().isEmpty()) return;
    const int indice = m_guida.Indice(indirizzo.fragment());
    if (indice >= 0) ApriArgomento(indice);
}

QString FinestraAiuto::AncoraCorrente() const {
    // Empty when no topic is open, as after MostraErrore.
    if (m_corrente < 0) return {};
    return m_guida.Argomenti[static_cast<std::size_t>(m_corrente)].Ancora;
}

// --- The engine --------------------------------------------------------------------

MotoreAiuto::MotoreAiuto(std::vector<std::filesystem::path> cartelle)
    : m_cartelle(std::move(cartelle)) {}

// The engine is a function-local static, destroyed after main returns, when the application may
// already be gone. The QPointer turns null if the window was deleted elsewhere, for example by its
// owner, and deleting null does nothing.
MotoreAiuto::~MotoreAiuto() {
    // A window still open once the application is gone is left to the end of the process.
    if (QCoreApplication::instance()) delete m_finestra.data();
}

// The window is made once, with the owner of the first call; owners passed in later calls are
// ignored.
FinestraAiuto& MotoreAiuto::FinestraPer(QWidget* proprietario) {
    if (!m_finestra) m_finestra = new FinestraAiuto(proprietario);
    return *m_finestra;
}

bool MotoreAiuto::WinHelp(QWidget* proprietario, std::string_view file, unsigned comando,
                          std::uintptr_t dati) {
    // Closing deletes the window, and the QPointer becomes null, so the next request builds a new
    // one.
    if (comando == HELP_QUIT) {
        delete m_finestra.data();
        return true;
    }
    // Any other command returns false without making a window.
    if (comando != HELP_FINDER && comando != HELP_CONTEXT) return false;

    FinestraAiuto& finestra = FinestraPer(proprietario);
    const auto mostra = [&finestra] {
        finestra.show();
        finestra.raise();
        finestra.activateWindow();
        // The page has the focus, so that a screen reader reads it at once.
        finestra.Testo()->setFocus(Qt::OtherFocusReason);
    };
    const QString nome = QString::fromStdString(std::string(file));

    const auto percorso = TrovaFileAiuto(m_cartelle, file);
    // A failed search still shows the window, with a message naming the folders searched, and the
    // call returns false.
    if (!percorso) {
        finestra.MostraErrore(
            QStringLiteral(
                "Impossibile trovare il file della guida \u201C%1\u201D.\n\n"
                "Il file è stato cercato nelle cartelle: %2. "
                "Verificare che il file sia presente e reinstallare il programma se manca.")
                .arg(nome, QString::fromStdString(ElencoCartelle(m_cartelle))));
        mostra();
        return false;
    }

    QFile lettura(Percorso(*percorso));
    std::optional<GuidaAiuto> guida;
    // The file is read as UTF-8. A file that will not open and a file without topics give the same
    // message.
    if (lettura.open(QIODevice::ReadOnly)) guida = LeggiGuida(QString::fromUtf8(lettura.readAll()));
    if (!guida) {
        finestra.MostraErrore(
            QStringLiteral("Il file della guida \u201C%1\u201D non può essere letto o non contiene "
                           "alcun argomento.")
                .arg(Percorso(*percorso)));
        mostra();
        return false;
    }

    bool eseguito = true;
    int indice = 0;
    QString avviso;
    // HELP_FINDER opens the first topic. HELP_CONTEXT looks up dati as an int. An unknown context
    // opens the first topic with a warning and returns false; for example, an absent 42 shows
    // topic 0 and "contesto 42".
    if (comando == HELP_CONTEXT) {
        const auto contesto = guida->Contesti.find(static_cast<int>(dati));
        if (contesto != guida->Contesti.end()) {
            indice = guida->Indice(contesto->second);
        } else {
            avviso =
                QStringLiteral("L'argomento richiesto (contesto %1) non è presente nella guida.")
                    .arg(static_cast<qulonglong>(dati));
            eseguito = false;
        }
    }
    finestra.Mostra(std::move(*guida), indice, avviso);
    mostra();
    return eseguito;
}

// One engine for the whole program, made at first use with the folders CartelleDati gives.
MotoreAiuto& AiutoDelProgramma() {
    static MotoreAiuto motore(CartelleDati());
    return motore;
}

bool WinHelp(QWidget* proprietario, std::string_view file, unsigned comando, std::uintptr_t dati) {
    return AiutoDelProgramma().WinHelp(proprietario, file, comando, dati);
}

}  // namespace quadrix
