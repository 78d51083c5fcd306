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

}  // namespace quadrix
