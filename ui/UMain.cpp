// SPDX-License-Identifier: EUPL-1.2
#include "ui/UMain.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcutEvent>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>

#include "base/Calendario.h"
#include "base/Eccezioni.h"
#include "base/Memoria.h"
#include "engine/Decodifica.h"
#include "places/Caricamento.h"
#include "places/Formato.h"
#include "places/LuoghiTabelle.h"
#include "places/Verifica.h"
#include "platform/Aiuto.h"
#include "platform/BarraMenu.h"
#include "platform/Componenti.h"
#include "platform/EditMaiuscole.h"
#include "platform/EditMascherato.h"
#include "platform/Guardia.h"
#include "platform/MusicaDiSottofondo.h"
#include "platform/TestoQt.h"
#include "ui/Caratteri.h"
#include "ui/Icone.h"
#include "ui/Impostazioni.h"
#include "ui/ListaLocalita.h"
#include "ui/ModelloLocalita.h"
#include "ui/Tesserino.h"
#include "ui/UAbout.h"
#include "ui/UElenco.h"
#include "ui/UMainGeometria.h"

namespace quadrix {

namespace {

// The window's client area below the menu bar.
constexpr int kLarghezza = 341;
constexpr int kAltezza = 335;

constexpr const char* kMascheraCodice = ">LLL LLL 00L00 L000L;0; ";
constexpr const char* kMascheraData = "!99/99/99;1; ";

const QColor kVerdeDidascalie(0, 128, 0);

// Names `w` after its row of the layout and puts it in its place.
template <class W>
W* Colloca(W* w, const PostoComponente& posto) {
    return quadrix::Colloca(w, posto.nome, posto.rettangolo);
}

// A caption or text laid over the card: top left, wrapping or not, never taking the mouse
// from the card under it; on a white ground of its own or on the card's.
QLabel* Didascalia(QWidget* padre, const PostoComponente& posto, const QString& testo,
                   const QFont& font, const QColor& colore, bool sfondoBianco, bool aCapo) {
    auto* l = Etichetta(padre, posto.nome, testo, posto.rettangolo, font, colore);
    l->setWordWrap(aCapo);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (sfondoBianco) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, Qt::white);
        l->setPalette(p);
        l->setAutoFillBackground(true);
    }
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

template <class Campo>
Campo* CampoSu(QWidget* padre, const PostoComponente& posto, const QFont& font) {
    return quadrix::CampoSu<Campo>(padre, posto.nome, posto.rettangolo, font);
}

// A command button under the card. The caption uses the window's own font, too small to
// read, so it is not drawn; the picture carries the word, the caption keeps the access key.
QPushButton* Pulsante(QWidget* padre, const PostoComponente& posto, const QString& testo,
                      Pittogramma p, const QString& parola) {
    const QSize lato(posto.rettangolo.width() - 12, posto.rettangolo.height() - 6);
    return PulsanteFigurato(
        padre, posto.nome, posto.rettangolo, testo,
        IconaPulsante(p, parola, lato, padre->palette().color(QPalette::ButtonText)), lato,
        Carattere(Famiglia::SansSerif, 2));
}

QLabel* Pannello(QWidget* padre, const PostoComponente& posto) {
    return quadrix::Pannello(padre, posto.nome, posto.rettangolo,
                             Carattere(Famiglia::SansSerif, 12));
}

}  // namespace

TfrmMain::TfrmMain(const Orologio& orologio, std::filesystem::path cartellaDati, QWidget* parent)
    : QMainWindow(parent),
      m_orologio(orologio),
      m_cartellaDati(std::move(cartellaDati)),
      m_tesserino(std::make_unique<Tesserino>()) {
    setObjectName(QStringLiteral("frmMain"));
    CreaComponenti();
    CreaBarraStrumenti();
    CreaMenu();
    Collegamenti();
    setFixedSize(kLarghezza, kAltezza + menuBar()->sizeHint().height());
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // A list file dropped on the window opens as a list.
    setAcceptDrops(true);
    DopoChiusuraElenco = RestituisciMemoria;
}

// FormDestroy: a help window the program opened closes with it.
TfrmMain::~TfrmMain() {
    WinHelp(this, impostazioni::kFileAiuto, HELP_QUIT, 0);
    // The list windows' runs read the place tables: they end before the tables go.
    for (const QPointer<TfrmElenco>& elenco : m_elenchi) delete elenco.data();
}

void TfrmMain::CollegaAbout(TfrmAbout* about) {
    m_about = about;
}

void TfrmMain::CollegaMusica(MusicaDiSottofondo* musica) {
    m_musica = musica;
    if (m_musica) m_musica->CollegaComandi(mnuMusic, popMusic, spbMusic);
}

void TfrmMain::Collega(TfrmInpBox* inpBox, TfrmDettagli* dettagli, TfrmException* errori) {
    m_inpBox = inpBox;
    m_dettagli = dettagli;
    m_errori = errori;
}

void TfrmMain::CreaComponenti() {
    pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    pnlClient->setFixedSize(kLarghezza, kAltezza);
    setCentralWidget(pnlClient);
    QWidget* w = pnlClient;

    // The card and the captions laid over it.
    imgCardCF = Colloca(new WidgetTesserino(*m_tesserino, w), PostoMain("imgCardCF"));
    imgCardCF->setAccessibleName(QStringLiteral("Tessera del codice fiscale"));

    // The same small print as the captions of the card picture underneath; on screen
    // only, so smoothed.
    QFont piccolo = CarattereDidascalia(8);
    piccolo.setStyleStrategy(QFont::PreferDefault);
    const auto didascalia = [&](const PostoComponente& posto, const char* testo) {
        return Didascalia(w, posto, QString::fromLatin1(testo), piccolo, kVerdeDidascalie, true,
                          true);
    };
    QLabel* descrCF = didascalia(PostoMain("lblDescrCF"), "CODICE FISCALE");
    QLabel* descrCognome = didascalia(PostoMain("lblDescrCognome"), "COGNOME");
    QLabel* descrNome = didascalia(PostoMain("lblDescrNome"), "NOME");
    QLabel* descrLuogo = didascalia(PostoMain("lblDescrLuogoNascita"), "LUOGO DI NASCITA");
    QLabel* descrProvincia = didascalia(PostoMain("lblDescrProvincia"), "PROVINCIA");
    QLabel* descrData = didascalia(PostoMain("lblDescrDataNascita"), "DATA DI NASCITA");
    QLabel* descrSesso = didascalia(PostoMain("lblDescrSesso"), "SESSO");
    QLabel* ministero =
        Didascalia(w, PostoMain("lbldescrMinistero"), QStringLiteral("Il Ministero delle Finanze"),
                   CarattereDidascalia(9), kVerdeDidascalie, true, false);
    // Wide enough to cover the card's own caption, whatever the font's width.
    ministero->resize(std::max(ministero->width(), ministero->sizeHint().width()),
                      ministero->height());
    QLabel* blocco = Didascalia(w, PostoMain("lblSottoRepubblicaeMinistero"), {}, piccolo,
                                Qt::white, false, false);
    blocco->setAutoFillBackground(true);
    QPalette pb = blocco->palette();
    pb.setColor(QPalette::Window, QColor(0, 123, 0));
    blocco->setPalette(pb);
    const QFont arial13 = Carattere(Famiglia::Arial, 13);
    Didascalia(w, PostoMain("lblRepubblicaItaliana"), QStringLiteral("REPUBBLICA ITALIANA"),
               arial13, Qt::white, false, true);
    Didascalia(w, PostoMain("lblMinisteroFinanze"), QStringLiteral("MINISTERO DELLE FINANZE"),
               arial13, Qt::white, false, true);
    lblNonValido =
        Didascalia(w, PostoMain("lblNonValido"), QStringLiteral("Codice Fiscale non valido !!"),
                   Carattere(Famiglia::SansSerif, 11, true), Qt::yellow, false, false);
    lblNonValido->hide();

    // Entry fields.
    const QFont campo = Carattere(Famiglia::SansSerif, 12, true);
    edmCodiceFiscale = CampoSu<EditMascherato>(w, PostoMain("edmCodiceFiscale"),
                                               Carattere(Famiglia::SansSerif, 13, true));
    // Each position takes what a code may hold there, by the rule the companion checks.
    edmCodiceFiscale->SetEditMask(kMascheraCodice, CarattereDelCodice);
    edmCodiceFiscale->SetAutoSelect(false);
    {
        QPalette p = edmCodiceFiscale->palette();
        p.setColor(QPalette::Text, Qt::blue);
        edmCodiceFiscale->setPalette(p);
    }
    edmCodiceFiscale->SetText(" ");
    edmCodiceFiscale->SetReadOnly(true);
    edmCodiceFiscale->hide();
    edtCognome = CampoSu<EditMaiuscole>(w, PostoMain("edtCognome"), campo);
    edtNome = CampoSu<EditMaiuscole>(w, PostoMain("edtNome"), campo);
    edtSesso = CampoSu<EditMaiuscole>(w, PostoMain("edtSesso"), campo);
    edtSesso->setMaxLength(1);
    edtLuogoDiNascita = CampoSu<EditMaiuscole>(w, PostoMain("edtLuogoDiNascita"), campo);
    edtProvincia = CampoSu<QLineEdit>(w, PostoMain("edtProvincia"), campo);
    edtProvincia->setReadOnly(true);
    edtProvincia->setFocusPolicy(Qt::ClickFocus);
    edmDataNascita = CampoSu<EditMascherato>(w, PostoMain("edmDataNascita"), campo);
    edmDataNascita->SetEditMask(kMascheraData);
    edmDataNascita->SetText("");
    // Each field is named by its caption, which is also its buddy, so that the
    // relation reaches assistive technology; the name is in normal case, as the
    // capitals of the caption would be spelt out.
    const std::pair<QLabel*, std::pair<QLineEdit*, const char*>> nomiCampi[] = {
        {descrCF, {edmCodiceFiscale, "Codice fiscale"}},
        {descrCognome, {edtCognome, "Cognome"}},
        {descrNome, {edtNome, "Nome"}},
        {descrSesso, {edtSesso, "Sesso"}},
        {descrLuogo, {edtLuogoDiNascita, "Luogo di nascita"}},
        {descrProvincia, {edtProvincia, "Provincia"}},
        {descrData, {edmDataNascita, "Data di nascita"}},
    };
    for (const auto& [didascaliaCampo, campoNome] : nomiCampi) {
        didascaliaCampo->setBuddy(campoNome.first);
        campoNome.first->setAccessibleName(QString::fromLatin1(campoNome.second));
    }

    // The place list, framed by an always empty list box behind it.
    lsbBordoComune = Colloca(new QFrame(w), PostoMain("lsbBordoComune"));
    lsbBordoComune->setFrameStyle(QFrame::Box | QFrame::Plain);
    lsbBordoComune->setAutoFillBackground(true);
    lsbBordoComune->setFocusPolicy(Qt::NoFocus);
    lsbBordoComune->hide();
    lsbBordoComune->setEnabled(false);
    lsbBordoComune->stackUnder(edtLuogoDiNascita);
    m_modello = new ModelloLocalita(m_localita, this);
    stgLCLT = Colloca(new ListaLocalita(w), PostoMain("stgLCLT"));
    stgLCLT->setModel(m_modello);
    stgLCLT->setAccessibleName(QStringLiteral("Luogo di nascita"));
    stgLCLT->setFrameStyle(QFrame::NoFrame);
    stgLCLT->horizontalHeader()->hide();
    stgLCLT->verticalHeader()->hide();
    stgLCLT->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The style's least section height (from its font) is more than the row's 16.
    stgLCLT->verticalHeader()->setMinimumSectionSize(ListaLocalita::kPassoRighe);
    stgLCLT->verticalHeader()->setDefaultSectionSize(ListaLocalita::kPassoRighe);
    stgLCLT->horizontalHeader()->setDefaultSectionSize(230);
    stgLCLT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stgLCLT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    stgLCLT->setSelectionBehavior(QAbstractItemView::SelectRows);
    stgLCLT->setSelectionMode(QAbstractItemView::SingleSelection);
    stgLCLT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stgLCLT->setTabKeyNavigation(false);
    stgLCLT->setFont(Carattere(Famiglia::SansSerif, 11));
    stgLCLT->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    {
        QPalette p = stgLCLT->palette();
        p.setColor(QPalette::Base, Qt::white);
        // The selected row: white on a blue dark enough for a 4.5:1 contrast.
        for (const auto gruppo : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(gruppo, QPalette::Highlight, kBluSelezione);
            p.setColor(gruppo, QPalette::HighlightedText, Qt::white);
        }
        // The current row stays highlighted while the list does not have the focus.
        p.setColor(QPalette::Inactive, QPalette::Highlight,
                   p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   p.color(QPalette::Active, QPalette::HighlightedText));
        stgLCLT->setPalette(p);
    }
    stgLCLT->hide();
    stgLCLT->setEnabled(false);

    // Buttons: Controlla and Continua take Calcola's place at creation.
    btnCalcola = Pulsante(w, PostoMain("btnCalcola"), QStringLiteral("&Calcola"),
                          Pittogramma::Calcola, QStringLiteral("Calcola"));
    btnControlla = Pulsante(w, PostoMain("btnControlla"), QStringLiteral("&Controlla"),
                            Pittogramma::Controlla, QStringLiteral("Controlla"));
    btnContinua = Pulsante(w, PostoMain("btnContinua"), QStringLiteral("C&ontinua"),
                           Pittogramma::Ok, QStringLiteral("Continua"));
    btnPulisci = Pulsante(w, PostoMain("btnPulisci"), QStringLiteral("&Pulisci"),
                          Pittogramma::Pulisci, QStringLiteral("Pulisci"));
    btnControlla->hide();
    btnControlla->setEnabled(false);
    btnContinua->hide();
    btnContinua->setEnabled(false);
    // Its caption, 3 pixels high, would be a yellow smudge: the picture carries it.
    const PostoComponente dettagli = PostoMain("btnDettagli");
    btnDettagli = PulsanteFigurato(
        w, dettagli.nome, dettagli.rettangolo, QStringLiteral("D&ettagli"),
        IconaPulsante(Pittogramma::Dettagli, QStringLiteral("Dettagli"), QSize(72, 19)),
        QSize(72, 19), Carattere(Famiglia::SansSerif, 3, true));
    btnDettagli->hide();
    btnDettagli->setEnabled(false);

    pnlJobState = Pannello(w, PostoMain("pnlJobState"));
    pnlNow = Pannello(w, PostoMain("pnlNow"));

    // Hidden holders of texts.
    lblCodFisc = Colloca(new QLabel(w), PostoMain("lblCodFisc"));
    lblCodFisc->hide();
    lblAnnoCard = Colloca(new QLabel(QStringLiteral("1998"), w), PostoMain("lblAnnoCard"));
    lblAnnoCard->hide();
    edtClipBoard = Colloca(new QLineEdit(w), PostoMain("edtClipBoard"));
    edtClipBoard->setEnabled(false);
    edtClipBoard->setAccessibleName(QStringLiteral("Appunti"));
    edtClipBoard->hide();

    timNow = new QTimer(this);
    timNow->setObjectName(QStringLiteral("timNow"));
    timNow->setInterval(300);

    // Tab order: the person fields, the list, the date, the buttons.
    setTabOrder(edtCognome, edtNome);
    setTabOrder(edtNome, edtSesso);
    setTabOrder(edtSesso, edtLuogoDiNascita);
    setTabOrder(edtLuogoDiNascita, stgLCLT);
    setTabOrder(stgLCLT, edmDataNascita);
    setTabOrder(edmDataNascita, btnCalcola);
    setTabOrder(btnCalcola, btnContinua);
    setTabOrder(btnContinua, btnPulisci);
    setTabOrder(btnPulisci, btnControlla);
    setTabOrder(btnControlla, edmCodiceFiscale);
    setTabOrder(edmCodiceFiscale, btnDettagli);
}

void TfrmMain::CreaBarraStrumenti() {
    pnlToolBar = Colloca(new QFrame(pnlClient), PostoMain("pnlToolBar"));
    pnlToolBar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlToolBar->lower();
    struct Strumento {
        QToolButton** pulsante;
        const char* nome;
        int sinistra, larghezza;
        const char* suggerimento;
        Pittogramma pittogramma;
        bool abilitato;
    };
    const Strumento strumenti[] = {
        {&spbCalcolaCF, "spbCalcolaCF", 8, 26, "Calcola Codice Fiscale", Pittogramma::Calcola,
         true},
        {&spbControllaCF, "spbControllaCF", 36, 26, "Controlla Codice Fiscale",
         Pittogramma::Controlla, true},
        {&spbDettagli, "spbDettagli", 63, 26, "Dettagli", Pittogramma::Dettagli, false},
        {&spbCopiaImmagine, "spbCopiaImmagine", 95, 26, "Copia Immagine Codice Fiscale",
         Pittogramma::CopiaImmagine, false},
        {&spbCopyClipBoard, "spbCopyClipBoard", 122, 26, "Copia Codice Fiscale", Pittogramma::Copia,
         false},
        {&spbPasteClipBoard, "spbPasteClipBoard", 149, 26, "Incolla Codice Fiscale",
         Pittogramma::Incolla, false},
        {&spbStampaCF, "spbStampaCF", 178, 26, "Stampa Codice Fiscale", Pittogramma::Stampa, false},
        {&spbImpostaStampante, "spbImpostaStampante", 204, 26, "Imposta Stampante",
         Pittogramma::ImpostaStampante, true},
        {&spbMusic, "spbMusic", 236, 26, "Sottofondo musicale", Pittogramma::Musica, true},
        {&spbWebSite, "spbWebSite", 266, 26, "Velbor Web Site", Pittogramma::SitoWeb, true},
        {&spbMailTo, "spbMailTo", 293, 25, "Invia messaggio a Velbor", Pittogramma::Posta, true},
        {&spbHelp, "spbHelp", 318, 25, "Help", Pittogramma::Aiuto, true},
    };
    for (const Strumento& s : strumenti) {
        auto* b = new QToolButton(pnlToolBar);
        b->setObjectName(QString::fromLatin1(s.nome));
        b->setGeometry(s.sinistra + 5, 3, s.larghezza, 27);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(QString::fromLatin1(s.suggerimento));
        b->setAccessibleName(QString::fromLatin1(s.suggerimento));
        b->setIcon(IconaStrumento(s.pittogramma));
        b->setIconSize(QSize(20, 20));
        b->setEnabled(s.abilitato);
        *s.pulsante = b;
    }
    for (int x : {5, 91, 175, 232, 263}) {
        auto* linea = new QFrame(pnlToolBar);
        linea->setFrameStyle(QFrame::VLine | QFrame::Raised);
        linea->setGeometry(x + 5, 4, 2, 24);
    }
}

void TfrmMain::CreaMenu() {
    ImpostaStileBarraMenu(*menuBar());
    const auto voce = [](QMenu* menu, QAction*& azione, const char* nome, const char* testo,
                         bool abilitata = true) {
        azione = menu->addAction(QString::fromUtf8(testo));
        azione->setObjectName(QString::fromLatin1(nome));
        azione->setEnabled(abilitata);
    };
    QMenu* cf = menuBar()->addMenu(QStringLiteral("Codice &Fiscale"));
    cf->setObjectName(QStringLiteral("mnuCodiceFiscale"));
    voce(cf, mnuCalcolaCF, "mnuCalcolaCF", "C&alcola");
    voce(cf, mnuControllaCF, "mnuControllaCF", "Con&trolla");
    voce(cf, mnuApriElenco, "mnuApriElenco", "Apri e&lenco...");
    mnuApriElenco->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    voce(cf, mnuCopiaImmagine, "mnuCopiaImmagine", "Copia I&mmagine", false);
    voce(cf, mnuCopyClipBoard, "mnuCopyClipBoard", "&Copia", false);
    voce(cf, mnuPasteClipBoard, "mnuPasteClipBoard", "Inc&olla", false);
    cf->addSeparator();
    voce(cf, mnuAnnoEmissione, "mnuAnnoEmissione", "A&nno di emissione");
    cf->addSeparator();
    voce(cf, mnuStampaCF, "mnuStampaCF", "&Stampa", false);
    voce(cf, mnuImpostaStampante, "mnuImpostaStampante", "&Imposta Stampante");
    cf->addSeparator();
    voce(cf, mnuEsci, "mnuEsci", "&Esci");
    QMenu* piva = menuBar()->addMenu(QStringLiteral("&Partita I.V.A."));
    piva->setObjectName(QStringLiteral("Pippo1"));
    voce(piva, mnuCheckPIVA, "mnuCheckPIVA", "Con&trolla");
    QMenu* opzioni = menuBar()->addMenu(QStringLiteral("Op&zioni"));
    opzioni->setObjectName(QStringLiteral("mnuOpzioni"));
    voce(opzioni, mnuMusic, "mnuMusic", "Sottofondo &musicale");
    QMenu* guida = menuBar()->addMenu(QStringLiteral("&?"));
    guida->setObjectName(QStringLiteral("mnuGuida"));
    ImpostaNomeAccessibileMenu(*guida, QStringLiteral("Aiuto"));
    voce(guida, mnuHelp, "mnuHelp", "&Help");
    mnuHelp->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHelp->setShortcutContext(Qt::ApplicationShortcut);
    guida->addSeparator();
    voce(guida, mnuWebSite, "mnuWebSite", "&Velbor Web Site");
    // One access key: a second "&" would stay in the item's accessible name.
    voce(guida, mnuMailingListIscr, "mnuMailingListIscr", "&Iscrizione a Mailing-List");
    voce(guida, mnuMailingListCanc, "mnuMailingListCanc", "&Cancellazione da Mailing-List");
    voce(guida, mnuMailBox, "mnuMailBox", "Invia messaggio a Velbor");
    guida->addSeparator();
    voce(guida, mnuAbout, "mnuAbout", "In&formazioni su Quadrix...");

    popMenu = new QMenu(this);
    popMenu->setObjectName(QStringLiteral("popMenu"));
    voce(popMenu, popCalcolaCF, "popCalcolaCF", "Calcola Codice &Fiscale");
    voce(popMenu, popControllaCF, "popControllaCF", "Con&trolla  Codice Fiscale");
    voce(popMenu, popApriElenco, "popApriElenco", "Apri e&lenco...");
    voce(popMenu, popCopiaImmagine, "popCopiaImmagine", "Copia I&mmagine", false);
    voce(popMenu, popCopyClipBoard, "popCopyClipBoard", "&Copia", false);
    voce(popMenu, popPasteClipBoard, "popPasteClipBoard", "Inc&olla", false);
    popMenu->addSeparator();
    voce(popMenu, popStampaCF, "popStampaCF", "&Stampa Codice Fiscale", false);
    popMenu->addSeparator();
    voce(popMenu, popCheckPIVA, "popCheckPIVA", "Controlla Partita &I.V.A.");
    popMenu->addSeparator();
    voce(popMenu, popMusic, "popMusic", "Sottofo&ndo musicale");
}

void TfrmMain::Collegamenti() {
    const auto comando = [this](std::initializer_list<QAction*> azioni, QToolButton* pulsante,
                                void (TfrmMain::*gestore)()) {
        for (QAction* a : azioni)
            if (a)
                connect(a, &QAction::triggered, this,
                        Guarded([this, gestore] { (this->*gestore)(); }));
        if (pulsante)
            connect(pulsante, &QToolButton::clicked, this,
                    Guarded([this, gestore] { (this->*gestore)(); }));
    };
    comando({mnuCalcolaCF, popCalcolaCF}, spbCalcolaCF, &TfrmMain::mnuCalcolaCFClick);
    comando({mnuControllaCF, popControllaCF}, spbControllaCF, &TfrmMain::mnuControllaCFClick);
    comando({}, spbDettagli, &TfrmMain::btnDettagliClick);
    comando({mnuCopyClipBoard, popCopyClipBoard}, spbCopyClipBoard, &TfrmMain::mnuCopyToClip);
    comando({mnuPasteClipBoard, popPasteClipBoard}, spbPasteClipBoard,
            &TfrmMain::mnuPasteClipBoardClick);
    comando({mnuCopiaImmagine, popCopiaImmagine}, spbCopiaImmagine,
            &TfrmMain::mnuCopiaImmagineClick);
    comando({mnuAnnoEmissione}, nullptr, &TfrmMain::mnuAnnoEmissioneClick);
    comando({mnuStampaCF, popStampaCF}, spbStampaCF, &TfrmMain::mnuStampaCFClick);
    comando({mnuImpostaStampante}, spbImpostaStampante, &TfrmMain::mnuImpostaStampanteClick);
    comando({mnuCheckPIVA, popCheckPIVA}, nullptr, &TfrmMain::mnuCheckPIVAClick);
    comando({mnuApriElenco, popApriElenco}, nullptr, &TfrmMain::mnuApriElencoClick);
    comando({mnuEsci}, nullptr, &TfrmMain::mnuEsciClick);
    comando({mnuHelp}, spbHelp, &TfrmMain::mnuHelpClick);
    comando({mnuAbout}, nullptr, &TfrmMain::mnuAboutClick);
    comando({mnuMusic, popMusic}, spbMusic, &TfrmMain::mnuMusicClick);
    comando({mnuWebSite}, spbWebSite, &TfrmMain::mnuWebSiteClick);
    comando({mnuMailBox}, spbMailTo, &TfrmMain::mnuMailBoxClick);
    comando({mnuMailingListIscr}, nullptr, &TfrmMain::mnuMailingListIscrClick);
    comando({mnuMailingListCanc}, nullptr, &TfrmMain::mnuMailingListCancClick);

    connect(btnCalcola, &QPushButton::clicked, this, Guarded([this] { btnCalcolaClick(); }));
    connect(btnControlla, &QPushButton::clicked, this, Guarded([this] { btnControllaClick(); }));
    connect(btnContinua, &QPushButton::clicked, this, Guarded([this] { btnContinuaClick(); }));
    connect(btnPulisci, &QPushButton::clicked, this, Guarded([this] { btnPulisciClick(); }));
    connect(btnDettagli, &QPushButton::clicked, this, Guarded([this] { btnDettagliClick(); }));

    connect(edtSesso, &QLineEdit::textChanged, this, Guarded([this] { edtSessoChange(); }));
    connect(edtLuogoDiNascita, &QLineEdit::textChanged, this,
            Guarded([this] { edtLuogoDiNascitaChange(); }));
    connect(edmDataNascita, &EditMascherato::Entrato, this,
            Guarded([this] { edmDataNascitaEnter(); }));
    for (EditMascherato* m : {edmDataNascita, edmCodiceFiscale}) {
        connect(m, &EditMascherato::Cliccato, this, Guarded(this, &TfrmMain::ClickOnEdit, m));
        connect(m, &EditMascherato::DoppioClic, this, Guarded(this, &TfrmMain::ClickOnEdit, m));
    }
    connect(stgLCLT, &QTableView::doubleClicked, this, Guarded([this] { stgLCLTDblClick(); }));
    connect(stgLCLT->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            Guarded([this](const QModelIndex& attuale, const QModelIndex&) {
                // A move of the user's makes the row one that may be taken.
                if (attuale.isValid() && !m_impostandoRiga)
                    ScegliRiga(m_sel, static_cast<std::size_t>(attuale.row()));
                // The command follows the rows the list shows while it is shown.
                if (stgLCLT->isVisible()) AggiornaComandoDettagli();
            }));
    connect(timNow, &QTimer::timeout, this, Guarded([this] { OnTimerNow(); }));

    // Focus, clicks and keys of the plain fields and the list come through eventFilter.
    for (QWidget* c :
         std::initializer_list<QWidget*>{edtCognome, edtNome, edtSesso, edtLuogoDiNascita,
                                         edtProvincia, stgLCLT, stgLCLT->viewport()})
        c->installEventFilter(this);
    // Access keys shared between the buttons and the menu bar.
    for (QWidget* c : std::initializer_list<QWidget*>{menuBar(), btnCalcola, btnControlla,
                                                      btnContinua, btnPulisci, btnDettagli})
        c->installEventFilter(this);
    imgCardCF->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(imgCardCF, &QWidget::customContextMenuRequested, this,
            Guarded([this](const QPoint& p) { popMenu->popup(imgCardCF->mapToGlobal(p)); }));
    pnlClient->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pnlClient, &QWidget::customContextMenuRequested, this,
            Guarded([this](const QPoint& p) { popMenu->popup(pnlClient->mapToGlobal(p)); }));
}

bool TfrmMain::eventFilter(QObject* oggetto, QEvent* evento) {
    bool consumato = false;
    Protetto([&] {
        const QEvent::Type tipo = evento->type();
        // The menu bar and the buttons are watched for their access keys only.
        if (oggetto == menuBar() || qobject_cast<QPushButton*>(oggetto)) {
            if (tipo == QEvent::Shortcut)
                consumato = TastoDiAccesso(*static_cast<QShortcutEvent*>(evento));
            return;
        }
        QWidget* campo = oggetto == stgLCLT->viewport() ? stgLCLT : qobject_cast<QWidget*>(oggetto);
        // Focus that goes to another window or a menu and comes back is no entering or
        // leaving; from the keyboard a menu moves the focus to the menu bar meanwhile.
        const auto nellaFinestra = [](QEvent* e) {
            const auto motivo = static_cast<QFocusEvent*>(e)->reason();
            return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason &&
                   motivo != Qt::MenuBarFocusReason;
        };
        if (tipo == QEvent::FocusIn && nellaFinestra(evento)) {
            if (campo == edtSesso) edtSessoEnter();
            if (campo == edtLuogoDiNascita) edtLuogoDiNascitaEnter();
            if (campo == stgLCLT) stgLCLTEnter();
        } else if (tipo == QEvent::FocusOut && nellaFinestra(evento)) {
            if (campo == stgLCLT) stgLCLTExit();
        } else if (tipo == QEvent::MouseButtonRelease || tipo == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(evento);
            if (mouse->button() == Qt::LeftButton) {
                if (tipo == QEvent::MouseButtonDblClick && campo == edtLuogoDiNascita)
                    edtLuogoDiNascitaDblClick();
                ClickOnEdit(campo);
            }
        } else if (tipo == QEvent::KeyPress && campo == edtLuogoDiNascita &&
                   static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Tab &&
                   Trim(FromQString(edtLuogoDiNascita->text())).empty()) {
            // Tab out of an empty place field takes no place: the list closes, so the
            // focus passes it by, and nothing is selected. The key then moves on.
            NascondiLista();
            AbilitaDettagli(false);
        } else if (tipo == QEvent::KeyPress && campo == edtLuogoDiNascita &&
                   static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Down) {
            edtLuogoDiNascitaKeyDown();
            consumato = true;
        } else if (tipo == QEvent::Paint && oggetto == stgLCLT->viewport()) {
            // The list paints its cells: the Details command follows the row shown.
            AggiornaComandoDettagli();
        }
    });
    return consumato || QMainWindow::eventFilter(oggetto, evento);
}

// An access key that a shown button shares with a top menu item (Alt+P: "&Pulisci"
// and "&Partita I.V.A.") presses the button at the first stroke, as a dialog key of
// the window goes to its controls before its menu; with the button hidden the key
// opens the menu. The shortcut event reaches either of the two, marked ambiguous.
bool TfrmMain::TastoDiAccesso(const QShortcutEvent& evento) {
    for (QPushButton* b : {btnCalcola, btnControlla, btnContinua, btnPulisci, btnDettagli}) {
        if (!b->isVisible() || !b->isEnabled()) continue;
        if (QKeySequence::mnemonic(b->text()) != evento.key()) continue;
        if (!evento.isAmbiguous()) return false;  // the button's own, as usual
        b->click();
        return true;
    }
    return false;
}

void TfrmMain::showEvent(QShowEvent* evento) {
    QMainWindow::showEvent(evento);
    if (evento->spontaneous() || m_centrata) return;
    // Opened centred on the screen, the first time.
    if (const QScreen* schermo = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = schermo->geometry();
        const QSize esterno = frameGeometry().size();
        move(area.x() + (area.width() - esterno.width()) / 2,
             area.y() + (area.height() - esterno.height()) / 2);
    }
    m_centrata = true;
}

void TfrmMain::keyPressEvent(QKeyEvent* evento) {
    Protetto([&] {
        if (evento->key() != Qt::Key_Return && evento->key() != Qt::Key_Enter) {
            QMainWindow::keyPressEvent(evento);
            return;
        }
        // Enter presses the focused button, or else the one of Calcola, Controlla and
        // Continua that is visible: they share one place, so at most one is.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()); b && b->isEnabled()) {
            b->click();
            return;
        }
        for (QPushButton* b : {btnCalcola, btnControlla, btnContinua})
            if (b->isVisible() && b->isEnabled()) {
                b->click();
                return;
            }
    });
}

QString TfrmMain::TestoOrologio(const DataOra& d) {
    const auto giorno = ScriviData(d);
    return QStringLiteral("%1 - %2:%3")
        .arg(QLatin1String(giorno.data(), static_cast<qsizetype>(giorno.size())))
        .arg(d.Ore, 2, 10, QLatin1Char('0'))
        .arg(d.Minuti, 2, 10, QLatin1Char('0'));
}

void TfrmMain::FormCreate() {
    setWindowTitle(QString::fromLatin1(impostazioni::kTitolo).left(80));
    pnlJobState->setText(QStringLiteral(" Calcolo Codice Fiscale "));
    // One reading of the clock: the status bar and the card's year show the same day.
    const DataOra adesso = m_orologio.Adesso();
    pnlNow->setText(QStringLiteral("  ") + TestoOrologio(adesso) + QStringLiteral(" "));
    timNow->start();
    // The place tables: on a failure they keep what was read, and the error ends the
    // creation steps here.
    m_modello->Ricarica([&] {
        CaricaLocalita(m_cartellaDati / formato::kFileLocalita, m_localita);
        CaricaAggregazioni(m_cartellaDati / formato::kFileAggregazioni, m_aggregazioni);
    });
    edtLuogoDiNascita->setToolTip(QStringLiteral(
        "Immettere  il  luogo di nascita\ndesiderato o selezionarlo dalla\nlista  che  appare "
        "dopo  averne\ndigitato le iniziali"));
    edmDataNascita->setToolTip(QStringLiteral("Digitare la data nella\nforma: GG/MM/AA       "));
    btnControlla->setGeometry(btnCalcola->geometry());
    btnContinua->setGeometry(btnCalcola->geometry());
    lblAnnoCard->setText(QString::number(adesso.Anno));
    m_tesserino->DisegnaAnnoTesserino(lblAnnoCard->text());
    edmCodiceFiscale->SetText(" ");
    edtCognome->setFocus();
    // Last, as they are optional: without the validity file no date is known, without the
    // alias file a place is found by its own name only. An alias table that does not agree
    // with the place table is refused as its file would be. The name index the place field
    // searches is made over what was read, also when one of them fails.
    std::optional<DifettoDati> difettoAlias;
    try {
        CaricaValiditaSePresente(m_cartellaDati / formato::kFileValidita, m_validita);
        CaricaAliasSePresente(m_cartellaDati / formato::kFileAlias, m_alias);
        difettoAlias = VerificaAlias(m_localita, m_alias);
        if (difettoAlias) m_alias = TabellaAlias();
    } catch (...) {
        m_nomi = std::make_unique<IndiceNomi>(m_localita, m_alias);
        throw;
    }
    m_nomi = std::make_unique<IndiceNomi>(m_localita, m_alias);
    if (difettoAlias)
        throw EInOutError("file danneggiato o incompleto: " + std::string(formato::kFileAlias),
                          difettoAlias->Motivo);
    // The history is read a record at a time for the details, which tell a missing file
    // themselves; one that is there but damaged is told now, once.
    const std::filesystem::path storia = m_cartellaDati / formato::kFileVariazioni;
    std::error_code assente;
    if (std::filesystem::exists(storia, assente))
        VerificaFile(storia, formato::Formato::Variazione);
}

// A menu opened from the keyboard holds Qt's focus in the menu bar until it closes;
// the code field, its window's current control, keeps the keyboard focus meanwhile.
bool TfrmMain::CodiceHaIlFuoco() const {
    return edmCodiceFiscale->hasFocus() || (edmCodiceFiscale->Corrente() && menuBar()->hasFocus());
}

void TfrmMain::OnTimerNow() {
    const bool testoNegliAppunti =
        QApplication::clipboard()->mimeData() && QApplication::clipboard()->mimeData()->hasText();
    AbilitaIncolla(CodiceHaIlFuoco() && testoNegliAppunti);
    pnlNow->setText(QStringLiteral(" ") + TestoOrologio(m_orologio.Adesso()) +
                    QStringLiteral("  "));
    if (m_about && QApplication::activeWindow() == m_about && m_about->ScorrimentoAttivo())
        m_about->ScorriCrediti();
    if (m_musica && m_musica->Attiva()) m_musica->Ripeti();
}

void TfrmMain::mnuEsciClick() {
    QApplication::quit();
}

void TfrmMain::mnuHelpClick() {
    WinHelp(this, impostazioni::kFileAiuto, HELP_FINDER, 0);
}

void TfrmMain::mnuAboutClick() {
    if (m_about) m_about->Apri(*this, *timNow);
}

void TfrmMain::mnuMusicClick() {
    if (m_musica) m_musica->Alterna();
}

void TfrmMain::mnuWebSiteClick() {
    if (m_about) m_about->LinkClick(m_about->lblWebSite);
}

void TfrmMain::mnuMailBoxClick() {
    if (m_about) m_about->LinkClick(m_about->lblMailBox);
}

void TfrmMain::mnuMailingListIscrClick() {
    if (m_about) m_about->LinkClick(m_about->lblMailingListIscr);
}

void TfrmMain::mnuMailingListCancClick() {
    if (m_about) m_about->LinkClick(m_about->lblMailingListCanc);
}

}  // namespace quadrix
