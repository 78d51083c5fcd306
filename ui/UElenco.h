// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The list window: one list file checked or computed as a whole, its rows in a table.
//
// The run (elenchi/Esecuzione.h) goes on a worker thread of the window's own; its rows
// come back to the window's thread in lots, each lot one queued call, and go into a
// table model that holds them compactly (ModelloElenco), so that a sheet of a million
// rows takes little more memory than its text and scrolls as a short one. While it
// runs: a progress bar, the rows done and Annulla (Esc); the main window stays usable.
// When it ends: the summary, a filter of the rows and "Salva risultati..." (Ctrl+S),
// which writes the rows held, in CSV, XLSX or ODS, by the name chosen.
//
// Errors of the run or of the saving reach the error dialog through the exception hook,
// as EMyException with the message of the list machinery.

#include <QAbstractTableModel>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "elenchi/Esecuzione.h"
#include "elenchi/RigheCompatte.h"
#include "platform/EccezioniFinestre.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace quadrix {

// The rows of a run's results as a table: the rows held compactly (elenchi::RigheCompatte),
// the header's names, and a filter that shows all rows, those with an error or those with
// a note.
class ModelloElenco : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Filtro { Tutte, ConErrori, ConAvvisi };

    // Text colours of the rows, on the table's white ground: each at least 4.5:1.
    static const QColor kTestoErrore;
    static const QColor kSfondoAvviso;

    explicit ModelloElenco(QObject* parent = nullptr);

    // The columns: the input's header cells, then the added columns; `sopra`, the rows
    // above the header (a title), which a saved file keeps above it. Empties the model.
    // How the saved results show the input's hidden columns and the merged areas of the
    // rows above the header (elenchi::Esecuzione::Aspetto).
    void ImpostaAspetto(const fogli::AspettoFoglio& aspetto) { m_aspetto = aspetto; }
    void ImpostaColonne(const fogli::RigaCelle& intestazione,
                        const std::vector<std::string>& aggiunte,
                        const std::vector<fogli::RigaCelle>& sopra = {});
    // Appends a lot of rows, in order.
    void Aggiungi(std::vector<elenchi::RigaRisultato>&& righe);
    void ImpostaFiltro(Filtro filtro);
    Filtro FiltroAttivo() const { return m_filtro; }

    // Rows held, whatever the filter.
    std::size_t Righe() const { return m_righe.Righe(); }
    std::size_t ColonneIngresso() const { return m_intestazione.size(); }
    // The held row that the shown row `riga` is.
    std::size_t RigaTenuta(int riga) const;
    // A held row's cell, UTF-8: the input's cells first, then the added ones.
    std::string_view Testo(std::size_t riga, std::size_t colonna) const {
        return m_righe.Testo(riga, colonna);
    }
    fogli::StatoRiga Stato(std::size_t riga) const { return m_righe.Stato(riga); }
    std::size_t Numero(std::size_t riga) const { return m_righe.Numero(riga); }

    // Writes the header and every held row, whatever the filter, then closes `uscita`.
    void Scrivi(fogli::ScrittoreFoglio& uscita) const;

    // The most lines a row shows of its tallest cell (a text with line breaks).
    static constexpr int kLineeMassime = 4;
    // Calls `f(riga mostrata, linee)` for each shown row of more than one line, from the
    // held row `da` on.
    void PerRigheAlte(std::size_t da, const std::function<void(int, int)>& f) const;

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;

private:
    bool NelFiltro(fogli::StatoRiga stato) const;
    void RicostruisciFiltro();

    fogli::RigaCelle m_intestazione;
    std::vector<fogli::RigaCelle> m_sopra;
    fogli::AspettoFoglio m_aspetto;  // the input's hidden columns, the merged areas above
    std::vector<std::string> m_aggiunte;
    elenchi::RigheCompatte m_righe;
    Filtro m_filtro = Filtro::Tutte;
    std::vector<std::uint32_t> m_visibili;  // the held rows shown, under a filter
    // The held rows of more than one line, in order, with their lines.
    std::vector<std::pair<std::uint32_t, std::uint8_t>> m_righeAlte;
};

// A list whose header was not found or lacks the work's columns: the error dialog's
// message, and the list machinery's own (UTF-8), for who offers to choose the sheet and
// the header's row instead.
class EIntestazioneElenco : public EMyException {
public:
    explicit EIntestazioneElenco(const std::string& utf8);
    const std::string& Utf8() const { return m_utf8; }

private:
    std::string m_utf8;
};

class TfrmElenco : public QWidget {
    Q_OBJECT
public:
    // Shows a row's code on the main window's card; UTF-8, as the list holds it.
    using ApriCodice = std::function<void(const std::string& codice)>;

    // Opens `file` and reads its header (where `opzioni` say: the sheet, the header's row):
    // raises EMyException with the list machinery's message for a file that cannot be
    // read, EIntestazioneElenco for one whose header lacks the columns of any work, and
    // then no window is made. `luoghi` must outlive the window. The run starts with Avvia().
    TfrmElenco(const std::filesystem::path& file, const quadrix::Luoghi& luoghi, int annoCorrente,
               ApriCodice apriCodice, const elenchi::OpzioniElenco& opzioni = {},
               QWidget* parent = nullptr);
    ~TfrmElenco() override;

    const std::filesystem::path& File() const { return m_file; }
    // Starts the run on the worker thread.
    void Avvia();
    bool InCorso() const { return m_inCorso; }
    const std::optional<elenchi::Riepilogo>& Fine() const { return m_riepilogo; }
    ModelloElenco& Modello() const { return *m_modello; }

    // Asks the run to stop; the rows handed out so far stay.
    void btnAnnullaClick();
    void cmbFiltroChange(int indice);
    void grdRigheActivate(const QModelIndex& indice);
    void mnuSalvaClick();
    // Writes the rows held to `uscita` in the format its extension asks for (CSV when
    // it names none). Raises EMyException when it cannot; nothing is then left under
    // that name.
    void Salva(const std::filesystem::path& uscita);

    // The name proposed for the results: NOME-controllato.EST beside the input.
    std::filesystem::path NomeProposto() const;
    // Asks the user for the output's name; empty when cancelled. Tests replace it.
    std::function<QString(const QString& proposto)> ScegliUscita;

    QLabel* lblCompito = nullptr;
    QLabel* lblRiepilogo = nullptr;
    QProgressBar* prbAvanzamento = nullptr;
    QLabel* lblRighe = nullptr;
    QPushButton* btnAnnulla = nullptr;
    QComboBox* cmbFiltro = nullptr;
    QPushButton* btnSalva = nullptr;
    QTableView* grdRighe = nullptr;
    QLabel* lblStato = nullptr;

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    struct Lotto;
    void RiceviLotto(std::vector<elenchi::RigaRisultato>&& righe, std::uint64_t letti,
                     std::uint64_t totale);
    void Concludi(const elenchi::Riepilogo& riepilogo);
    void Interrompi(const std::string& messaggio);
    // Rows of several lines, from the held row `da` on, made as tall as their lines.
    void AltezzeRighe(std::size_t da);
    void Annuncia(QWidget* w, const QString& testo);

    std::filesystem::path m_file;
    std::unique_ptr<elenchi::Esecuzione> m_esecuzione;
    ApriCodice m_apriCodice;
    // The column of the code a row opens on the card; none for VAT numbers.
    std::optional<std::size_t> m_colonnaCodice;
    ModelloElenco* m_modello = nullptr;
    std::atomic<bool> m_annulla{false};
    std::atomic<int> m_lottiInAttesa{0};  // handed to the window's thread, not yet taken in
    bool m_inCorso = false;
    std::optional<elenchi::Riepilogo> m_riepilogo;
    std::jthread m_lavoratore;  // last: joined before anything it uses goes
};

}  // namespace quadrix
