// SPDX-License-Identifier: EUPL-1.2
#pragma once
#include <QFrame>
#include <QStringList>

namespace quadrix {

// A memo of credits (the about box's memAbout): read-only lines, centred, blue on white,
// no scroll bars; it shows the first lines that fit in its height. Scrolling is its
// owner's: it sets the lines from the one to show first.
class MemoCrediti : public QFrame {
    Q_OBJECT
public:
    explicit MemoCrediti(QWidget* parent = nullptr);
    const QStringList& Righe() const { return m_righe; }
    void ImpostaRighe(const QStringList& righe);
    // The lines that fit in the height, shown from the first.
    int RigheVisibili() const;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QStringList m_righe;
};

}  // namespace quadrix
