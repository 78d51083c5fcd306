// SPDX-License-Identifier: EUPL-1.2
#include "platform/Applicazione.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/Guardia.h"

namespace quadrix {

// Holds no state of its own; the one override below is what sets this application object apart
// from a plain QApplication.
Applicazione::Applicazione(int& argc, char** argv) : QApplication(argc, argv) {}

// An exception from any receiver's handler stops here: it goes to SegnalaEccezioneCorrente and the
// event counts as unhandled (false), so it never unwinds through Qt's event loop.
bool Applicazione::notify(QObject* destinatario, QEvent* evento) {
    try {
        return QApplication::notify(destinatario, evento);
    } catch (...) {
        SegnalaEccezioneCorrente();
        return false;
    }
}

bool ImpostaApplicazione(QApplication& applicazione, const QString& nome) {
    QCoreApplication::setApplicationName(nome);
    return InstallaTraduzioniQt(applicazione);
}

bool InstallaTraduzioniQt(QCoreApplication& applicazione) {
    // The translator is a child of the application, so it lives as long as the application does;
    // on a failed load or install it is deleted here rather than left behind.
    auto* traduzione = new QTranslator(&applicazione);
    if (!traduzione->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(traduzione)) {
        delete traduzione;
        return false;
    }
    return true;
}

}  // namespace quadrix
