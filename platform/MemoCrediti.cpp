// SPDX-License-Identifier: EUPL-1.2
#include "platform/MemoCrediti.h"

#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCursor>

#include <algorithm>

#include "platform/Fuoco.h"

namespace quadrix {

// A read-only text whose document holds the whole credits for the keyboard and screen readers,
// while paintEvent ignores the document and draws only m_righe, centred, one per line height from
// the top. The owner scrolls by handing ImpostaRighe the lines from the first one to show, with
// RigheVisibili telling how many fit. The constructor fixes the look: sunken panel, no scroll
// bars, blue text on white, arrow cursor, selection by keyboard only. Focus changes repaint, so
// that the focus mark drawn at the end of paintEvent appears and goes.
MemoCrediti::MemoCrediti(QWidget* parent) : TestoSoloLettura(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The caret walks the text by keyboard; the mouse selects nothing it cannot see.
    setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    QPalette p = palette();
    for (auto ruolo : {QPalette::Window, QPalette::Base}) p.setColor(ruolo, Qt::white);
    for (auto ruolo : {QPalette::WindowText, QPalette::Text}) p.setColor(ruolo, QColor(0, 0, 255));
    setPalette(p);
    setCursor(Qt::ArrowCursor);
    // The viewport covers the text area and needs the arrow cursor as well.
    viewport()->setCursor(Qt::ArrowCursor);
}

void MemoCrediti::ImpostaRighe(const QStringList& righe) {
    m_righe = righe;
    // Only the viewport repaints; the document, and so what is read, stays as it was.
    viewport()->update();
}

void MemoCrediti::ImpostaCrediti(const QStringList& righe) {
    QStringList piene;
    for (const QString& r : righe)
        if (!r.trimmed().isEmpty()) piene << r.trimmed();
    const QString testo = piene.join(QLatin1Char('\n'));
    // The same text returns early, which keeps the caret where the reader left it; setPlainText
    // would put it back at the start.
    if (testo == toPlainText()) return;
    setPlainText(testo);
    QTextCursor tutto(document());
    tutto.select(QTextCursor::Document);
    QTextBlockFormat centrato;
    centrato.setAlignment(Qt::AlignHCenter);
    tutto.mergeBlockFormat(centrato);
    moveCursor(QTextCursor::Start);
}

int MemoCrediti::RigheVisibili() const {
    const int spazio = contentsRect().height();
    // The divisor is at least 1, so a zero line spacing divides by nothing, and the result never
    // goes negative.
    return std::max(0, spazio / std::max(1, fontMetrics().lineSpacing()));
}

void MemoCrediti::paintEvent(QPaintEvent*) {
    // The lines from the first one on show, not the document: the document is what is
    // read, these are what scrolls.
    QPainter g(viewport());
    const QRect area = viewport()->rect();
    g.fillRect(area, palette().color(QPalette::Base));
    g.setPen(palette().color(QPalette::WindowText));
    g.setFont(font());
    const int passo = fontMetrics().lineSpacing();
    // One line more than fit, so a line cut by the bottom edge is still drawn in part; never more
    // than m_righe holds.
    const int quante = std::min<int>(RigheVisibili() + 1, static_cast<int>(m_righe.size()));
    for (int i = 0; i < quante; ++i)
        g.drawText(QRect(area.left(), area.top() + i * passo, area.width(), passo),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, m_righe.at(i));
    if (hasFocus()) DisegnaFuoco(*viewport(), g, area);
}

void MemoCrediti::focusInEvent(QFocusEvent* evento) {
    TestoSoloLettura::focusInEvent(evento);
    viewport()->update();
}

void MemoCrediti::focusOutEvent(QFocusEvent* evento) {
    TestoSoloLettura::focusOutEvent(evento);
    viewport()->update();
}

}  // namespace quadrix
