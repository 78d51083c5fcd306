// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The main window: a picture of the tax-code card with the entry fields laid over
// its captions, the command buttons under it, a tool bar, menus and a status bar.
//
// How it is put together:
// - UMain.cpp builds the components, each at its row of one table of geometry
//   (UMainGeometria.h), the menus and the tool bar, binds every handler through
//   Guarded, and runs the creation steps and the 300 ms timer.
// - UMainComandi.cpp holds the modes and views (ImpostaModo, PulisciDati,
//   MostraRisultato) and the commands: Calcola, Controlla, Continua, Pulisci, the VAT
//   check, the details, copy and paste of the code.
// - UMainLuogo.cpp is the place-of-birth entry: it feeds the place field to the
//   search of places/SelezioneLuogo.h and shows the selection back.
// - UMainElenchi.cpp opens list files (menu, drop, command line) in list windows
//   (UElenco.h) and shows a list's row on the card.
// The work itself is done by the engine (engine/) and the place database (places/);
// the handlers read the fields, call them, and show the result. Failures are raised
// as EMyException after the field reaction, and the guard of each handler hands
// them to the exception hook, which shows the error dialog.
//
// Text in the fields is QString; the engine and the tables take Windows-1252, and
// the conversion happens here, at the fields.

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Orologio.h"
#include "places/SelezioneLuogo.h"
#include "places/Tabelle.h"
#include "places/Validita.h"
#include "ui/Stampa.h"

class QAction;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QShortcutEvent;
class QTableView;
class QToolButton;

namespace quadrix {

namespace elenchi {
struct OpzioniElenco;
}

class EditMaiuscole;
class EditMascherato;
class ModelloLocalita;
class MusicaDiSottofondo;
class Tesserino;
class WidgetTesserino;
class TfrmAbout;
class TfrmDettagli;
class TfrmException;
class TfrmInpBox;
class TfrmElenco;
class LuoghiTabelle;

enum class StatoRisultato { Nessuno, Calcolato, Controllato };
enum class Modo { ModoCalcolo, ModoControllo, ModoPartitaIVA, ModoStampa, ModoAnnoEmissione };

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // `orologio` gives the clock's text and the century of two-digit years; it must
    // outlive the window. `cartellaDati` is where the place files are read.
    TfrmMain(const Orologio& orologio, std::filesystem::path cartellaDati,
             QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The windows the main window works with, created after it (the error dialog may
    // come earlier: the hook shows errors raised while this window is created).
    void Collega(TfrmInpBox* inpBox, TfrmDettagli* dettagli, TfrmException* errori);
    // The about box, whose links the web and mail commands open.
    void CollegaAbout(TfrmAbout* about);
    // The background tune, which the music command switches and the timer loops; the
    // command's captions follow it. Null: the command does nothing.
    void CollegaMusica(MusicaDiSottofondo* musica);

    // The creation steps: hook already installed by the caller, caption, status,
    // clock, place tables, hints, buttons, year of issue. A place file that cannot be
    // read or is damaged (the history file included) raises EInOutError after the
    // tables keep what was read; the remaining steps are then skipped.
    void FormCreate();

    // State, for the commands and for tests.
    StatoRisultato Risultato() const { return m_statoRisultato; }
    const TabellaLocalita& Localita() const { return m_localita; }
    // The other names of the places; empty without the alias file, or when it was refused.
    const TabellaAlias& Alias() const { return m_alias; }
    const SelezioneLuogo& Selezione() const { return m_sel; }
    bool ErroriDecodifica() const { return m_erroriDecodifica; }
    bool LuogoNoto() const { return m_luogoNoto; }
    bool DettagliDaAggiungere() const { return m_dettagliDaAggiungere; }
    const Tesserino& Carta() const { return *m_tesserino; }

    // Handlers, named after their controls and events.
    void mnuCalcolaCFClick();
    void mnuControllaCFClick();
    void btnCalcolaClick();
    void btnControllaClick();
    void btnContinuaClick();
    void btnPulisciClick();
    void btnDettagliClick();
    void mnuCheckPIVAClick();
    void mnuApriElencoClick();
    void mnuCopyToClip();
    void mnuPasteClipBoardClick();
    void mnuCopiaImmagineClick();
    void mnuStampaCFClick();
    void mnuImpostaStampanteClick();
    void mnuAnnoEmissioneClick();
    void mnuEsciClick();
    void mnuHelpClick();
    void mnuAboutClick();
    void mnuMusicClick();
    void mnuWebSiteClick();
    void mnuMailBoxClick();
    void mnuMailingListIscrClick();
    void mnuMailingListCancClick();
    void ClickOnEdit(QWidget* mittente);
    void edtSessoEnter();
    void edtSessoChange();
    void edtLuogoDiNascitaChange();
    void edtLuogoDiNascitaEnter();
    void edtLuogoDiNascitaKeyDown();
    void edtLuogoDiNascitaDblClick();
    void edmDataNascitaEnter();
    void stgLCLTEnter();
    void stgLCLTExit();
    // Leaving the place with its field's text leading to no place says so, on the control
    // the focus goes to ("nessun luogo corrisponde a XQZ"), until the field is entered again.
    void AnnunciaNessunLuogo();
    void TogliAnnuncioLuogo();
    void stgLCLTDblClick();
    void OnTimerNow();

    // Lists. A list file opens in a list window of its own, or brings forward the one
    // already showing it; raises EMyException for a file the list machinery refuses. A
    // list whose header is not found is offered to ScegliIntestazione; null when the user
    // gives up there.
    TfrmElenco* ApriElenco(const std::filesystem::path& file);
    // The program's arguments after the options of Qt: each that is no option a list
    // file; after "--" every one.
    void ApriDallaRigaDiComando(const QStringList& argomenti);
    // Shows a code from a list (UTF-8) as a check does, then its details.
    void MostraCodiceDaElenco(const std::string& codice);
    // Runs when a list window has gone, its rows freed: gives the memory back to the
    // system (RestituisciMemoria of base/Memoria.h). A benchmark replaces it to measure
    // what stays without it.
    std::function<void()> DopoChiusuraElenco;
    // The dialog that ScegliIntestazione stands for when tests have not replaced it.
    bool SceltaIntestazione(const std::filesystem::path& file, const std::string& messaggio,
                            elenchi::OpzioniElenco& opzioni);
    // The list windows open, the first opened first.
    QList<TfrmElenco*> Elenchi() const;
    // Asks the user for a list file; empty when cancelled. Tests replace it.
    std::function<QString()> ScegliElenco;
    // Offers the sheet and the header's row of a list whose header was not found
    // (`messaggio`, UTF-8, says why); false when the user gives up. Raises EMyException
    // when there is nothing to choose from. Tests replace it.
    std::function<bool(const std::filesystem::path& file, const std::string& messaggio,
                       elenchi::OpzioniElenco& opzioni)>
        ScegliIntestazione;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void dragEnterEvent(QDragEnterEvent* evento) override;
    void dropEvent(QDropEvent* evento) override;

private:
    // UMain.cpp
    void CreaComponenti();
    void CreaMenu();
    void CreaBarraStrumenti();
    void Collegamenti();
    static QString TestoOrologio(const DataOra& adesso);
    bool TastoDiAccesso(const QShortcutEvent& evento);
    bool CodiceHaIlFuoco() const;

    // UMainComandi.cpp
    void ImpostaModo(Modo modo);
    void PulisciDati();
    void MostraRisultato();
    void DisegnaDati(const QColor& codice, const QColor& dati);
    void AbilitaStampa(bool si);
    void AbilitaCopia(bool si);
    void AbilitaCopiaImmagine(bool si);
    void AbilitaIncolla(bool si);
    void AbilitaDettagli(bool si);
    void ImpostaAltezzaErrore(int altezza);
    void RipristinaStato();
    // Describes the result on the card and on Continua: `verdetto` (a check's verdict;
    // empty after a computation) first, then the code and the data shown. Without a
    // value it clears the description, and the card takes no focus.
    void DescriviRisultato(std::optional<QString> verdetto);
    void AnnunciaRisultato(const QString& verdetto);
    // Sets the input box up for `modo`, shows it and repaints. Not confirmed: the
    // status text is put back and the result is empty. Confirmed: the field's text;
    // the caller puts the status text back.
    std::optional<std::string> ChiediInpBox(Modo modo);

    // UMainLuogo.cpp
    void MostraLista();
    void NascondiLista();
    void AccettaRigaCorrente();
    void AggiornaComandoDettagli();
    bool CercaPerCodice(std::string_view codice);
    void MostraSelezione();
    void CercaLuogoNelCampo();
    void ImpostaRigaLista(std::size_t riga);
    // The name index the place field searches: over the loaded tables once they are read,
    // else over none.
    const IndiceNomi& Nomi() const;

    const Orologio& m_orologio;
    std::filesystem::path m_cartellaDati;
    TabellaLocalita m_localita;
    TabellaAggregazioni m_aggregazioni;
    // When each place row was in force; empty without the validity file.
    TabellaValidita m_validita;
    // The other names of the places; empty without the alias file.
    TabellaAlias m_alias;
    // The last check's note about the day of birth, as the details window lists it; empty
    // when there is none and outside the check mode.
    std::vector<std::string> m_notaNascita;
    SelezioneLuogo m_sel;
    std::unique_ptr<IndiceNomi> m_nomi;
    bool m_aggiornandoLuogo = false;  // the program is writing the place field
    bool m_impostandoRiga = false;    // the program is moving the list's current row
    bool m_centrata = false;          // placed in the middle of the screen once

    StatoRisultato m_statoRisultato = StatoRisultato::Nessuno;
    QString m_statoSalvato;
    bool m_erroriDecodifica = false;
    bool m_luogoNoto = true;
    bool m_dettagliDaAggiungere = true;

    std::unique_ptr<Tesserino> m_tesserino;
    // One printer for the whole run: later jobs use what its set-up chose.
    Stampante m_stampante;
    // Not owned; they live as long as this window.
    TfrmInpBox* m_inpBox = nullptr;
    TfrmDettagli* m_dettagli = nullptr;
    TfrmException* m_errori = nullptr;
    TfrmAbout* m_about = nullptr;
    MusicaDiSottofondo* m_musica = nullptr;
    // The tables as the list windows take them, made with the first list.
    std::unique_ptr<quadrix::LuoghiTabelle> m_luoghiElenchi;
    // The list windows: top-level windows of their own, so that the main window can come
    // before them, and destroyed with it at the latest.
    std::vector<QPointer<TfrmElenco>> m_elenchi;
    // The control whose description says that the place field took no place.
    QPointer<QWidget> m_annuncioLuogo;

public:
    // Components, named as the window's designer named them.
    QWidget* pnlClient = nullptr;
    QFrame* pnlToolBar = nullptr;
    QToolButton* spbCalcolaCF = nullptr;
    QToolButton* spbControllaCF = nullptr;
    QToolButton* spbDettagli = nullptr;
    QToolButton* spbCopiaImmagine = nullptr;
    QToolButton* spbCopyClipBoard = nullptr;
    QToolButton* spbPasteClipBoard = nullptr;
    QToolButton* spbStampaCF = nullptr;
    QToolButton* spbImpostaStampante = nullptr;
    QToolButton* spbMusic = nullptr;
    QToolButton* spbWebSite = nullptr;
    QToolButton* spbMailTo = nullptr;
    QToolButton* spbHelp = nullptr;
    WidgetTesserino* imgCardCF = nullptr;
    QLabel* lblNonValido = nullptr;
    EditMascherato* edmCodiceFiscale = nullptr;
    EditMaiuscole* edtCognome = nullptr;
    EditMaiuscole* edtNome = nullptr;
    EditMaiuscole* edtSesso = nullptr;
    EditMaiuscole* edtLuogoDiNascita = nullptr;
    QLineEdit* edtProvincia = nullptr;
    EditMascherato* edmDataNascita = nullptr;
    QFrame* lsbBordoComune = nullptr;
    QTableView* stgLCLT = nullptr;
    QPushButton* btnCalcola = nullptr;
    QPushButton* btnControlla = nullptr;
    QPushButton* btnContinua = nullptr;
    QPushButton* btnPulisci = nullptr;
    QPushButton* btnDettagli = nullptr;
    QLabel* pnlJobState = nullptr;
    QLabel* pnlNow = nullptr;
    QLabel* lblCodFisc = nullptr;
    QLabel* lblAnnoCard = nullptr;
    QLineEdit* edtClipBoard = nullptr;
    QTimer* timNow = nullptr;
    QMenu* popMenu = nullptr;
    QAction* mnuCalcolaCF = nullptr;
    QAction* mnuControllaCF = nullptr;
    QAction* mnuCopiaImmagine = nullptr;
    QAction* mnuCopyClipBoard = nullptr;
    QAction* mnuPasteClipBoard = nullptr;
    QAction* mnuAnnoEmissione = nullptr;
    QAction* mnuStampaCF = nullptr;
    QAction* mnuImpostaStampante = nullptr;
    QAction* mnuEsci = nullptr;
    QAction* mnuCheckPIVA = nullptr;
    QAction* mnuApriElenco = nullptr;
    QAction* popApriElenco = nullptr;
    QAction* mnuMusic = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuWebSite = nullptr;
    QAction* mnuMailingListIscr = nullptr;
    QAction* mnuMailingListCanc = nullptr;
    QAction* mnuMailBox = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* popCalcolaCF = nullptr;
    QAction* popControllaCF = nullptr;
    QAction* popCopiaImmagine = nullptr;
    QAction* popCopyClipBoard = nullptr;
    QAction* popPasteClipBoard = nullptr;
    QAction* popStampaCF = nullptr;
    QAction* popCheckPIVA = nullptr;
    QAction* popMusic = nullptr;

private:
    ModelloLocalita* m_modello = nullptr;
};

}  // namespace quadrix
