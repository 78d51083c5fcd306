// Quadrix, the desktop program: start-up and shutdown.
//
// Start-up: the application, the splash (painted at once, on screen during the slow
// steps), the title, the main window (its creation installs the exception hook and
// reads the place files), the about box, the input box, the details window, the error dialog; then
// the splash goes and the message loop runs. Shutdown: the loop ends on "Esci" or
// when the main window closes; the windows are destroyed, the last created first.
//
// For the package's test only, not for users: with QUADRIX_PROVA_AVVIO set in the
// environment the program starts as usual but leaves errors on the standard error
// stream instead of the error dialog, prints where it found its data and how many
// places it loaded, and ends before the message loop: 0 when the place table is not
// empty, 1 otherwise.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "places/Caricamento.h"
#include "platform/Aiuto.h"
#include "platform/Collegamenti.h"
#include "platform/LettoreMidi.h"
#include "platform/Applicazione.h"
#include "base/CartelleDati.h"
#include "platform/Guardia.h"
#include "base/Orologio.h"
#include "ui/Impostazioni.h"
#include "ui/UAbout.h"
#include "ui/UDettagli.h"
#include "ui/UExcept.h"
#include "ui/UInpBox.h"
#include "ui/UMain.h"
#include "ui/USplash.h"

int main(int argc, char** argv) {
    using namespace quadrix;
    Applicazione app(argc, argv);
    ImpostaApplicazione(app, QStringLiteral("Quadrix"));
    app.setApplicationVersion(QStringLiteral(QUADRIX_VERSION));
    // The installed menu entry (share/it.quadrix.Quadrix.desktop), for the desktop to
    // match the window with its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("it.quadrix.Quadrix"));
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
    auto frmAbout = std::make_unique<TfrmAbout>(std::make_unique<LettoreFluidSynth>(), fileMusica,
                                                std::make_unique<ApriConDesktop>(), frmMain.get());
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
        std::printf("quadrix %s\ncartella dei dati: %s\nguida: %s\nmusica: %s\nluoghi: %zu\n",
                    QUADRIX_VERSION, cartellaDati.c_str(), guida ? guida->c_str() : "non trovata",
                    fileMusica.c_str(), frmMain->Localita().Righe());
        esito = frmMain->Localita().Righe() > 0 ? 0 : 1;
    } else {
        esito = QApplication::exec();
    }

    InstallaGestoreEccezioni({});
    frmException.reset();
    frmDettagli.reset();
    frmInpBox.reset();
    frmAbout.reset();  // closes the player: the music stops
    frmMain->CollegaAbout(nullptr);
    frmMain.reset();
    return esito;
}
