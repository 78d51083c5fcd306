// SPDX-License-Identifier: EUPL-1.2
#pragma once
#include <QLabel>

namespace quadrix {

// A link label: it takes the focus, shows it, and Enter or Space activates it as a click
// does (Attivato; the owner handles the mouse). Plain text. Screen readers meet it as a
// link, named by its text, with a press action that activates it.
class EtichettaCollegamento : public QLabel {
    Q_OBJECT
public:
    explicit EtichettaCollegamento(const QString& testo, QWidget* parent = nullptr);

Q_SIGNALS:
    void Attivato();

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;
};

}  // namespace quadrix
