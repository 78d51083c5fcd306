// SPDX-License-Identifier: EUPL-1.2
#pragma once
#include <QStringList>

#include "platform/TestoSoloLettura.h"

namespace quadrix {

// A memo of credits (the about box's memAbout): read-only lines, centred, blue on white,
// no scroll bars; it shows the first lines that fit in its height. Scrolling is its
// owner's: it sets the lines from the one to show first.
//
// To the keyboard and to screen readers it is a read-only text that Tab reaches, whose
// text is the whole credits (ImpostaCrediti), one line each, however far the lines on
// show have scrolled: the arrows and Say All read them all, and the scrolling never
// changes what is read.
class MemoCrediti : public TestoSoloLettura {
    Q_OBJECT
public:
    explicit MemoCrediti(QWidget* parent = nullptr);
    const QStringList& Righe() const { return m_righe; }
    void ImpostaRighe(const QStringList& righe);
    // The whole credits, as they are read: the lines that are not blank, without their
    // outer blanks.
    void ImpostaCrediti(const QStringList& righe);
    // The lines that fit in the height, shown from the first.
    int RigheVisibili() const;

protected:
    void paintEvent(QPaintEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;

private:
    QStringList m_righe;
};

}  // namespace quadrix
