#include "platform/Applicazione.h"

#include "platform/Guardia.h"

namespace quadrix {

Applicazione::Applicazione(int& argc, char** argv) : QApplication(argc, argv) {}

bool Applicazione::notify(QObject* destinatario, QEvent* evento) {
    try {
        return QApplication::notify(destinatario, evento);
    } catch (...) {
        SegnalaEccezioneCorrente();
        return false;
    }
}

}  // namespace quadrix
