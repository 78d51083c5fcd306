// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The application object of the program's windows. Handlers are bound through
// Guarded and never let an exception out; should one still reach the event
// dispatch, it is caught here, handed to the exception hook, and the event
// loop goes on.

#include <QApplication>

namespace quadrix {

class Applicazione : public QApplication {
    Q_OBJECT
public:
    Applicazione(int& argc, char** argv);
    bool notify(QObject* destinatario, QEvent* evento) override;
};

// The program-wide settings of the start: the program's `nome` (for the desktop and
// the system's folders) and Qt's standard dialogs in Italian (InstallaTraduzioniQt).
// No display name is set: under a window manager Qt appends it to the title of every
// window, and each window's title is its own caption. Returns whether the Italian of
// Qt was found.
bool ImpostaApplicazione(QApplication& applicazione, const QString& nome);

// Qt's own translation of its standard dialogs (print, printer set-up, the buttons of
// message boxes) into Italian, qtbase_it.qm from Qt's translations folder, installed
// on `applicazione` for its whole life. Without the file the dialogs stay in English
// and false is returned.
bool InstallaTraduzioniQt(QCoreApplication& applicazione);

}  // namespace quadrix
