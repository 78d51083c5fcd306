// SPDX-License-Identifier: EUPL-1.2
#include "platform/TestoSoloLettura.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <utility>

#include "platform/Accessibilita.h"

namespace quadrix {

namespace {

// The text interface is inherited here and handed out through interface_cast, so a single object
// answers as both the widget and its text.
class InterfacciaTesto : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit InterfacciaTesto(TestoSoloLettura* w)
        : QAccessibleWidget(w, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType tipo) override {
        if (tipo == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(tipo);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The state tells screen readers that the text is read-only, multi-line and selectable.
        s.readOnly = true;
        s.editable = false;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        // The value is the whole plain text of the document.
        if (t == QAccessible::Value) return Testo();
        return QAccessibleWidget::text(t);
    }

    // --- Selection: the cursor's, at most one.
    void selection(int indice, int* inizio, int* fine) const override {
        *inizio = *fine = 0;
        const QTextCursor c = Editor()->textCursor();
        // Only index 0 exists. For any other index, or when there is no selection, both ends stay
        // 0.
        if (indice != 0 || !c.hasSelection()) return;
        *inizio = c.selectionStart();
        *fine = c.selectionEnd();
    }
    int selectionCount() const override { return Editor()->textCursor().hasSelection() ? 1 : 0; }
    // Adding a selection replaces the one that exists, since at most one is kept.
    void addSelection(int inizio, int fine) override { setSelection(0, inizio, fine); }
    void removeSelection(int indice) override {
        if (indice != 0) return;
        QTextCursor c = Editor()->textCursor();
        c.clearSelection();
        Editor()->setTextCursor(c);
    }
    void setSelection(int indice, int inizio, int fine) override {
        if (indice != 0) return;
        QTextCursor c = Editor()->textCursor();
        c.setPosition(Limita(inizio));
        // The cursor is set to the start and then extended to the end with KeepAnchor; both ends
        // are clamped to the text.
        c.setPosition(Limita(fine), QTextCursor::KeepAnchor);
        Editor()->setTextCursor(c);
    }

    // --- The caret.
    int cursorPosition() const override { return Editor()->textCursor().position(); }
    void setCursorPosition(int posizione) override {
        QTextCursor c = Editor()->textCursor();
        c.setPosition(Limita(posizione));
        Editor()->setTextCursor(c);
        // Moving the caret scrolls it into view, so that a screen reader's move also shows on
        // screen.
        Editor()->ensureCursorVisible();
    }

    // --- The text: the document's plain text, one character a position.
    QString text(int inizio, int fine) const override {
        const QString t = Testo();
        inizio = std::clamp(inizio, 0, static_cast<int>(t.size()));
        // A negative end means the end of the text, and the end is never below the start. Example:
        // with 10 characters, text(4, -1) gives mid(4, 6).
        fine = fine < 0 ? static_cast<int>(t.size())
                        : std::clamp(fine, inizio, static_cast<int>(t.size()));
        return t.mid(inizio, fine - inizio);
    }
    int characterCount() const override { return static_cast<int>(Testo().size()); }

    // Lines as the document is laid out (a wrapped paragraph is several lines), each with
    // the line break that ends it.
    QString textAtOffset(int posizione, QAccessible::TextBoundaryType tipo, int* inizio,
                         int* fine) const override {
        // Only line boundaries follow the layout; words, sentences and the rest go to the default
        // implementation.
        if (tipo != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(posizione, tipo, inizio, fine);
        std::tie(*inizio, *fine) = Riga(posizione);
        return text(*inizio, *fine);
    }
    QString textBeforeOffset(int posizione, QAccessible::TextBoundaryType tipo, int* inizio,
                             int* fine) const override {
        if (tipo != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(posizione, tipo, inizio, fine);
        // The previous line is the one holding the position just before the current line's start.
        // On the first line the result is empty at 0.
        const int qui = Riga(posizione).first;
        if (qui <= 0) {
            *inizio = *fine = 0;
            return {};
        }
        std::tie(*inizio, *fine) = Riga(qui - 1);
        return text(*inizio, *fine);
    }
    QString textAfterOffset(int posizione, QAccessible::TextBoundaryType tipo, int* inizio,
                            int* fine) const override {
        if (tipo != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(posizione, tipo, inizio, fine);
        // The next line starts where this one ends; past the last line the result is empty at
        // characterCount.
        const int dopo = Riga(posizione).second;
        if (dopo >= characterCount()) {
            *inizio = *fine = characterCount();
            return {};
        }
        std::tie(*inizio, *fine) = Riga(dopo);
        return text(*inizio, *fine);
    }

    // --- Geometry, in screen coordinates.
    QRect characterRect(int posizione) const override {
        QTextCursor c(Editor()->document());
        c.setPosition(Limita(posizione));
        QRect r = Editor()->cursorRect(c);
        // cursorRect is a thin caret, so it is widened to the average character width (at least 1)
        // before being mapped from the viewport to the screen.
        r.setWidth(std::max(1, Editor()->fontMetrics().averageCharWidth()));
        return QRect(Editor()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& punto) const override {
        const QPoint locale = Editor()->viewport()->mapFromGlobal(punto);
        // A point outside the viewport has no offset, so -1 is returned.
        if (!Editor()->viewport()->rect().contains(locale)) return -1;
        return Editor()->cursorForPosition(locale).position();
    }
    void scrollToSubstring(int inizio, int fine) override {
        QTextCursor c(Editor()->document());
        // The caret is placed at the end and then at the start, so it comes to rest at the start
        // with no selection before ensureCursorVisible runs.
        c.setPosition(Limita(fine));
        Editor()->setTextCursor(c);
        c.setPosition(Limita(inizio));
        Editor()->setTextCursor(c);
        Editor()->ensureCursorVisible();
    }
    QString attributes(int, int* inizio, int* fine) const override {
        *inizio = 0;
        *fine = characterCount();
        return {};
    }

private:
    TestoSoloLettura* Editor() const { return static_cast<TestoSoloLettura*>(widget()); }
    QString Testo() const { return Editor()->document()->toPlainText(); }
    int Limita(int posizione) const { return std::clamp(posizione, 0, characterCount()); }

    // The laid-out line at `posizione`: its start, and its end after its line break.
    std::pair<int, int> Riga(int posizione) const {
        const int quanti = characterCount();
        // The position is clamped to the text. If findBlock finds no block, as can happen at the
        // text's end, the last block is used.
        posizione = std::clamp(posizione, 0, quanti);
        const QTextDocument* documento = Editor()->document();
        QTextBlock b = documento->findBlock(posizione);
        if (!b.isValid()) b = documento->lastBlock();
        const int base = b.position();
        // A block's length counts its separator. The last block has none in toPlainText, so the
        // end is capped: in "ab\ncd" (5 characters) the block "cd" at 3 gives 3 + 3 = 6, capped to
        // 5.
        const int fineBlocco = std::min(quanti, base + b.length());  // after its break
        const QTextLayout* l = b.layout();
        // Without a layout, or with no laid-out lines, the whole block counts as one line.
        if (!l || l->lineCount() == 0) return {base, fineBlocco};
        QTextLine riga = l->lineForTextPosition(posizione - base);
        if (!riga.isValid()) riga = l->lineAt(l->lineCount() - 1);
        const int inizio = base + riga.textStart();
        const bool ultima = riga.lineNumber() == l->lineCount() - 1;
        // Only the block's last line takes the line break; earlier wrapped lines end at their own
        // text.
        const int fine = ultima ? fineBlocco : base + riga.textStart() + riga.textLength();
        return {inizio, std::max(inizio, fine)};
    }
};

QAccessibleInterface* FabbricaTesto(const QString& classe, QObject* oggetto) {
    auto* w = qobject_cast<TestoSoloLettura*>(oggetto);
    // Asked first with the object's own class, whatever subclass it is.
    if (!w || classe != QLatin1String(oggetto->metaObject()->className())) return nullptr;
    // The caller owns the new interface.
    return new InterfacciaTesto(w);
}

}  // namespace

TestoSoloLettura::TestoSoloLettura(QWidget* parent) : QTextBrowser(parent) {
    InstallaFabbricaAccessibile(FabbricaTesto);
    setReadOnly(true);
    // Selection by keyboard and by mouse is what gives the read-only text a caret that the arrows
    // move.
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    setFocusPolicy(Qt::StrongFocus);
}

}  // namespace quadrix
