// SPDX-License-Identifier: EUPL-1.2
#include "platform/MemoCrediti.h"

#include <QPainter>

#include <algorithm>

namespace quadrix {

MemoCrediti::MemoCrediti(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(p);
    setCursor(Qt::ArrowCursor);
}

void MemoCrediti::ImpostaRighe(const QStringList& righe) {
    m_righe = righe;
    update();
}

int MemoCrediti::RigheVisibili() const {
    const int spazio = contentsRect().height();
    return std::max(0, spazio / std::max(1, fontMetrics().lineSpacing()));
}

void MemoCrediti::paintEvent(QPaintEvent* evento) {
    QFrame::paintEvent(evento);
    QPainter g(this);
    g.setPen(palette().color(QPalette::WindowText));
    g.setFont(font());
    const QRect area = contentsRect();
    const int passo = fontMetrics().lineSpacing();
    const int quante = std::min<int>(RigheVisibili() + 1, static_cast<int>(m_righe.size()));
    for (int i = 0; i < quante; ++i)
        g.drawText(QRect(area.left(), area.top() + i * passo, area.width(), passo),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, m_righe.at(i));
}

}  // namespace quadrix
