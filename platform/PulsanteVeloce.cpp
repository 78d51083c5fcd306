// SPDX-License-Identifier: EUPL-1.2
#include "platform/PulsanteVeloce.h"

#include <QKeyEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include "platform/Fuoco.h"

namespace quadrix {

PulsanteVeloce::PulsanteVeloce(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PulsanteVeloce::ImpostaPremuto(bool premuto) {
    m_premuto = premuto;
    update();
}

void PulsanteVeloce::keyPressEvent(QKeyEvent* evento) {
    // Enter presses the button, not the box's default button.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        evento->accept();
        if (isEnabled()) click();
        return;
    }
    QToolButton::keyPressEvent(evento);
}

void PulsanteVeloce::paintEvent(QPaintEvent*) {
    QStylePainter g(this);
    QStyleOptionToolButton opzione;
    initStyleOption(&opzione);
    if (m_premuto) {
        opzione.state |= QStyle::State_On;
        opzione.state &= ~QStyle::State_Raised;
    }
    g.drawComplexControl(QStyle::CC_ToolButton, opzione);
    if (hasFocus()) DisegnaFuoco(*this, g, rect().adjusted(1, 1, -1, -1));
}

}  // namespace quadrix
