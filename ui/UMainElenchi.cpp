// SPDX-License-Identifier: EUPL-1.2
// The main window's side of lists: opening a list file from the menu, a drop or the
// command line, and a list's row shown on the card.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <system_error>

#include "base/Eccezioni.h"
#include "base/Win1252.h"
#include "elenchi/Anteprima.h"
#include "engine/Campi.h"
#include "fogli/Foglio.h"
#include "places/Caricamento.h"
#include "places/LuoghiTabelle.h"
#include "platform/EditMascherato.h"
#include "platform/Guardia.h"
#include "ui/UElenco.h"
#include "ui/UMain.h"
#include "ui/USceltaIntestazione.h"

namespace quadrix {

namespace {

// The local files a drag carries; none when it carries anything else.
QStringList FileLocali(const QMimeData* dati) {
    QStringList file;
    if (!dati || !dati->hasUrls()) return file;
    for (const QUrl& url : dati->urls()) {
        if (!url.isLocalFile()) return {};
        file << url.toLocalFile();
    }
    return file;
}

std::filesystem::path Percorso(const QString& file) {
    return std::filesystem::path(file.toStdString());
}

}  // namespace

bool TfrmMain::SceltaIntestazione(const std::filesystem::path& file, const std::string& messaggio,
                                  elenchi::OpzioniElenco& opzioni) {
    std::vector<elenchi::FoglioAnteprima> fogli;
    try {
        fogli = elenchi::LeggiAnteprima(file);
    } catch (const fogli::ErroreFoglio& e) {
        throw EMyException(Utf8InWin1252(e.what()));
    }
    // A list with nothing in it leaves nothing to choose: the message is all there is.
    if (std::all_of(fogli.begin(), fogli.end(),
                    [](const elenchi::FoglioAnteprima& f) { return f.righe.empty(); }))
        throw EMyException(Utf8InWin1252(messaggio));
    TfrmSceltaIntestazione scelta(messaggio, std::move(fogli),
                                  m_luoghiElenchi && m_luoghiElenchi->Luoghi().date != nullptr,
                                  this);
    if (scelta.exec() != QDialog::Accepted) return false;
    opzioni.foglio = scelta.Foglio();
    opzioni.rigaIntestazione = scelta.Riga();
    return true;
}

void TfrmMain::mnuApriElencoClick() {
    QString file;
    if (ScegliElenco) {
        file = ScegliElenco();
    } else {
        file = QFileDialog::getOpenFileName(
            this, QStringLiteral("Apri elenco"), QString(),
            QStringLiteral("Elenchi (*.csv *.xlsx *.ods);;CSV (*.csv);;"
                           "Cartella di lavoro Excel (*.xlsx);;"
                           "Foglio di calcolo OpenDocument (*.ods);;Tutti i file (*)"));
    }
    if (file.isEmpty()) return;
    ApriElenco(Percorso(file));
}

QList<TfrmElenco*> TfrmMain::Elenchi() const {
    QList<TfrmElenco*> aperti;
    for (const QPointer<TfrmElenco>& e : m_elenchi)
        if (e) aperti << e.data();
    return aperti;
}

TfrmElenco* TfrmMain::ApriElenco(const std::filesystem::path& file) {
    // One window per file: the one showing it comes forward.
    for (TfrmElenco* aperto : Elenchi()) {
        std::error_code e;
        if (aperto->File() == file || std::filesystem::equivalent(aperto->File(), file, e)) {
            aperto->showNormal();
            aperto->raise();
            aperto->activateWindow();
            return aperto;
        }
    }
    if (!m_luoghiElenchi) {
        // The history says what each place became, for the correspondence of a code with a
        // place named by today's name; without it, the places are matched by their codes.
        std::vector<quadrix::Variazione> variazioni;
        try {
            quadrix::CaricaVariazioni(m_cartellaDati / quadrix::formato::kFileVariazioni,
                                      variazioni);
        } catch (const quadrix::EInOutError&) {
            variazioni.clear();
        }
        m_luoghiElenchi = std::make_unique<quadrix::LuoghiTabelle>(
            m_localita, m_validita, m_orologio.Oggi(), m_alias, m_aggregazioni, variazioni);
    }
    // A list whose header is not where it is looked for: the user may point at it.
    elenchi::OpzioniElenco opzioni;
    TfrmElenco* elenco = nullptr;
    while (!elenco) {
        try {
            elenco = new TfrmElenco(
                file, m_luoghiElenchi->Luoghi(), m_orologio.AnnoCorrente(),
                [this](const std::string& codice) { MostraCodiceDaElenco(codice); }, opzioni);
        } catch (const EIntestazioneElenco& e) {
            const bool scelto = ScegliIntestazione ? ScegliIntestazione(file, e.Utf8(), opzioni)
                                                   : SceltaIntestazione(file, e.Utf8(), opzioni);
            if (!scelto) return nullptr;
        }
    }
    elenco->setAttribute(Qt::WA_DeleteOnClose);
    // A closed list's rows, freed with its window, go back to the system: once the
    // window's children (the table's model among them) have gone too, at the next turn of
    // the event loop.
    connect(elenco, &QObject::destroyed, this, Guarded([this] {
                QTimer::singleShot(0, this, Guarded([this] {
                                       if (DopoChiusuraElenco) DopoChiusuraElenco();
                                   }));
            }));
    // The program ends when the main window closes, whatever lists are open.
    elenco->setAttribute(Qt::WA_QuitOnClose, false);
    std::erase_if(m_elenchi, [](const QPointer<TfrmElenco>& e) { return e.isNull(); });
    m_elenchi.emplace_back(elenco);
    elenco->setWindowIcon(windowIcon());
    elenco->show();
    elenco->activateWindow();
    elenco->Avvia();
    return elenco;
}

void TfrmMain::ApriDallaRigaDiComando(const QStringList& argomenti) {
    bool opzioni = true;
    for (const QString& a : argomenti) {
        if (opzioni && a == QLatin1String("--")) {
            opzioni = false;
            continue;
        }
        if (opzioni && a.startsWith(QLatin1Char('-')) && a.size() > 1) continue;
        // Each file on its own: one that is refused does not keep the others closed.
        Protetto([&] { ApriElenco(Percorso(a)); });
    }
}

void TfrmMain::MostraCodiceDaElenco(const std::string& codice) {
    showNormal();
    raise();
    activateWindow();
    // As a user checks a code: the check mode, the code put in the field through its
    // mask as a pasted one, Controlla, then the details when there are any.
    mnuControllaCFClick();
    edmCodiceFiscale->SetText({});
    edmCodiceFiscale->SetSelStart(0);
    edmCodiceFiscale->SetSelLength(0);
    edmCodiceFiscale->PasteText(quadrix::CampoCodice(codice));
    btnControllaClick();
    if (spbDettagli->isEnabled()) btnDettagliClick();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* evento) {
    Protetto([&] {
        if (!FileLocali(evento->mimeData()).isEmpty())
            evento->acceptProposedAction();
        else
            evento->ignore();
    });
}

void TfrmMain::dropEvent(QDropEvent* evento) {
    Protetto([&] {
        const QStringList file = FileLocali(evento->mimeData());
        if (file.isEmpty()) {
            evento->ignore();
            return;
        }
        evento->acceptProposedAction();
        for (const QString& f : file) Protetto([&] { ApriElenco(Percorso(f)); });
    });
}

}  // namespace quadrix
