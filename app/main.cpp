// SPDX-License-Identifier: EUPL-1.2
// Quadrix, the desktop program: start-up and shutdown.
//
// Start-up: the application, the splash (painted at once, on screen during the slow
// steps), the title, the main window (its creation installs the exception hook and
// reads the place files), the background tune, the about box, the input box, the details
// window, the error dialog; then the splash goes and the message loop runs. Shutdown: the
// loop ends on "Esci" or when the main window closes; the windows and the tune are
// destroyed, the last created first.
//
// The arguments that Qt does not take are list files, each opened in a list window once
// the main window shows.
//
// `--help` / `-h` and `--version` are answered on the standard output before anything
// of Qt starts, so they need no display; the program then ends with 0.
//
// The windows carry the program's icon, the PNGs of the hicolor theme that the build
// renders into <build>/share/icons and the package installs into /usr/share/icons: both
// are ../share/icons from the executable's folder. Without them the icon theme is asked.
//
// For the package's test only, not for users: with QUADRIX_PROVA_AVVIO set in the
// environment the program starts as usual but leaves errors on the standard error
// stream instead of the error dialog, prints where it found its data, the sizes of its
// icon and how many places it loaded, and ends before the message loop: 0 when the place table is
// not empty, 1 otherwise.

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QSize>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/CartelleDati.h"
#include "base/Orologio.h"
#include "places/Caricamento.h"
#include "platform/Aiuto.h"
#include "platform/Applicazione.h"
#include "platform/Collegamenti.h"
#include "platform/Guardia.h"
#include "platform/LettoreMidi.h"
#include "platform/MusicaDiSottofondo.h"
#include "ui/Impostazioni.h"
#include "ui/UAbout.h"
#include "ui/UDettagli.h"
#include "ui/UExcept.h"
#include "ui/UInpBox.h"
#include "ui/UMain.h"
#include "ui/USplash.h"

namespace {

constexpr const char* kAiuto = R"(Uso: quadrix [OPZIONI DI QT] [FILE...]
Calcola e controlla il codice fiscale sull'immagine del tesserino e controlla la
Partita I.V.A., in una finestra. Ogni FILE (CSV, XLSX o ODS) si apre come elenco:
i codici fiscali controllati o calcolati, o le partite IVA controllate, riga per
riga. Le stesse funzioni dalla riga di comando: quadrix-cf --help.

  -h, --help   stampa quest'aiuto e termina
  --version    stampa la versione e termina

Le altre opzioni sono quelle di Qt (per esempio -platform offscreen).
Vedere man quadrix.
)";

// The program's icon at every size found in the hicolor theme under ../share/icons from
// the executable's folder; the theme's icon when none is there.
QIcon IconaProgramma(const QString& id) {
    QIcon icona;
    const QDir icone(QCoreApplication::applicationDirPath() +
                     QStringLiteral("/../share/icons/hicolor"));
    for (const int lato : {16, 32, 48, 64, 128, 256}) {
        const QString png = icone.filePath(QStringLiteral("%1x%1/apps/%2.png").arg(lato).arg(id));
        if (QFileInfo::exists(png)) icona.addFile(png, QSize(lato, lato));
    }
    return icona.isNull() ? QIcon::fromTheme(id) : icona;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quadrix;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kAiuto, stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quadrix %s\n", QUADRIX_VERSION);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
    }
    Applicazione app(argc, argv);
    ImpostaApplicazione(app, QStringLiteral("Quadrix"));
    app.setApplicationVersion(QStringLiteral(QUADRIX_VERSION));
    // The installed menu entry (share/it.quadrix.Quadrix.desktop), for the desktop to
    // match the window with its entry and icon.
    const QString id = QStringLiteral("it.quadrix.Quadrix");
    QGuiApplication::setDesktopFileName(id);
    const QIcon icona = IconaProgramma(id);
    QApplication::setWindowIcon(icona);
    const bool provaAvvio = std::getenv("QUADRIX_PROVA_AVVIO") != nullptr;

    auto splash = std::make_unique<TfrmSplash>();
    splash->MostraEDipingi();

    // The error dialog is made on the first error: the hook goes in before the place
    // files are read, while the dialog's own turn comes last.
    std::unique_ptr<TfrmException> frmException;
    const auto dialogoErrori = [&]() -> TfrmException& {
        if (!frmException) frmException = std::make_unique<TfrmException>();
        return *frmException;
    };

    const OrologioDiSistema orologio;
    const std::vector<std::filesystem::path> cartelle = CartelleDati();
    std::filesystem::path cartellaDati;
    Protetto([&] { cartellaDati = CartellaDati(); });
    const std::filesystem::path fileMusica =
        TrovaFileDati(cartelle, "Vevoderizuda.mid").value_or(cartellaDati / "Vevoderizuda.mid");
    auto frmMain = std::make_unique<TfrmMain>(orologio, cartellaDati);
    if (!provaAvvio) InstallaDialogoErrori(dialogoErrori);
    Protetto([&] { frmMain->FormCreate(); });
    // The background tune is the application's, for the whole run; the main window's
    // command switches it.
    auto musica =
        std::make_unique<MusicaDiSottofondo>(std::make_unique<LettoreFluidSynth>(), fileMusica);
    frmMain->CollegaMusica(musica.get());
    auto frmAbout = std::make_unique<TfrmAbout>(std::make_unique<ApriConDesktop>(), frmMain.get());
    frmMain->CollegaAbout(frmAbout.get());
    auto frmInpBox = std::make_unique<TfrmInpBox>(frmMain.get());
    auto frmDettagli = std::make_unique<TfrmDettagli>(frmMain.get());
    dialogoErrori().ApriAiuto = [&frmMain](int contesto) {
        WinHelp(frmMain.get(), impostazioni::kFileAiuto, HELP_CONTEXT,
                static_cast<std::uintptr_t>(contesto));
    };
    frmMain->Collega(frmInpBox.get(), frmDettagli.get(), frmException.get());

    splash->hide();
    splash.reset();
    frmMain->show();
    int esito = 0;
    if (provaAvvio) {
        const auto guida = TrovaFileAiuto(cartelle, impostazioni::kFileAiuto);
        QString lati;
        for (const QSize& lato : icona.availableSizes())
            lati += QStringLiteral(" %1").arg(lato.width());
        std::printf(
            "quadrix %s\ncartella dei dati: %s\nguida: %s\nmusica: %s\nicona:%s\n"
            "luoghi: %zu\n",
            QUADRIX_VERSION, cartellaDati.c_str(), guida ? guida->c_str() : "non trovata",
            fileMusica.c_str(), lati.isEmpty() ? " nessuna" : qPrintable(lati),
            frmMain->Localita().Righe());
        esito = frmMain->Localita().Righe() > 0 ? 0 : 1;
    } else {
        QStringList file;
        for (int i = 1; i < argc; ++i) file << QString::fromLocal8Bit(argv[i]);
        frmMain->ApriDallaRigaDiComando(file);
        esito = QApplication::exec();
    }

    InstallaGestoreEccezioni({});
    frmException.reset();
    frmDettagli.reset();
    frmInpBox.reset();
    frmMain->CollegaMusica(nullptr);
    musica.reset();  // closes the player: the music stops
    frmAbout.reset();
    frmMain->CollegaAbout(nullptr);
    frmMain.reset();
    return esito;
}
