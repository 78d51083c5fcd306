// SPDX-License-Identifier: EUPL-1.2
#pragma once
#include <QToolButton>

namespace quadrix {

// A speed button: a flat tool button that can be shown pressed, one of a pair of which
// one is down (the about box's Pausa and Play, spbPause and spbPlay). It takes the focus,
// shows it, and answers Space and Enter (Enter presses it, not the dialog's default
// button); pressing is not toggling, so that it reads as a push button. To a screen
// reader the pressed one of the pair is checked and described as "premuto".
class PulsanteVeloce : public QToolButton {
    Q_OBJECT
public:
    explicit PulsanteVeloce(QWidget* parent = nullptr);
    bool Premuto() const { return m_premuto; }
    void ImpostaPremuto(bool premuto);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    bool m_premuto = false;
};

}  // namespace quadrix
