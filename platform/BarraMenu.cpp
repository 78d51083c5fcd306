// SPDX-License-Identifier: EUPL-1.2
#include "platform/BarraMenu.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include "platform/Accessibilita.h"

namespace quadrix {

namespace {

// The style draws a menu title highlighted only while its menu is open; with the bar
// focused from the keyboard the selected title is drawn so too, so that one sees which
// menu the arrows are on.
class StileBarraMenu : public QProxyStyle {
public:
    // Only a menu bar title changes, and only while the bar widget itself has the focus and the
    // title is selected. A copy of the option with State_Sunken added is drawn, so the title looks
    // pressed; every other element goes to the base style unchanged.
    void drawControl(ControlElement elemento, const QStyleOption* opzione, QPainter* pittore,
                     const QWidget* w) const override {
        const auto* voce = qstyleoption_cast<const QStyleOptionMenuItem*>(opzione);
        if (elemento == CE_MenuBarItem && voce && w && w->hasFocus() &&
            (voce->state & State_Selected)) {
            QStyleOptionMenuItem premuta(*voce);
            premuta.state |= State_Sunken;
            QProxyStyle::drawControl(elemento, &premuta, pittore, w);
            return;
        }
        QProxyStyle::drawControl(elemento, opzione, pittore, w);
    }
};

// A menu bar title whose accessible name is not its text ("?" is read "Aiuto"): the
// action carries the name in this property, and this interface, found by the menu
// bar for its action, reports it. Otherwise it behaves as the toolkit's own menu
// item: its child is the menu, pressing it opens the menu.
constexpr const char* kNomeAccessibile = "quadrixNomeAccessibile";

// Both pointers are QPointers: once the action or the bar is destroyed, isValid turns false and
// the getters return empty values instead of touching a dead object.
class VoceBarraAccessibile : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    VoceBarraAccessibile(QAction* azione, QMenuBar* barra) : m_azione(azione), m_barra(barra) {}

    bool isValid() const override { return m_azione && m_barra; }
    QObject* object() const override { return m_azione; }
    QWindow* window() const override {
        QMenuBar* barra = m_barra.data();
        return barra ? barra->window()->windowHandle() : nullptr;
    }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        // The parent is the bar's own accessible interface, so readers walk from the bar to this
        // title and on to its menu.
        return QAccessible::queryAccessibleInterface(m_barra.data());
    }
    QAccessibleInterface* child(int indice) const override {
        // There is one child, index 0, and only when the action has a menu; any other index gives
        // null, matching childCount and indexOfChild.
        return indice == 0 && m_azione && m_azione->menu()
                   ? QAccessible::queryAccessibleInterface(m_azione->menu())
                   : nullptr;
    }
    int childCount() const override { return m_azione && m_azione->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* figlio) const override {
        return figlio && m_azione && figlio->object() == m_azione->menu() ? 0 : -1;
    }
    QString text(QAccessible::Text t) const override {
        if (!m_azione) return {};
        // The name comes from the property set by ImpostaNomeAccessibileMenu, not from the action
        // text. The accelerator comes from the '&' in the text: "&File" gives Alt+F, and a text
        // with no '&' gives none.
        if (t == QAccessible::Name) return m_azione->property(kNomeAccessibile).toString();
        if (t == QAccessible::Accelerator)
            return QKeySequence::mnemonic(m_azione->text()).toString(QKeySequence::NativeText);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QAction* azione = m_azione.data();
        QMenuBar* barra = m_barra.data();
        if (!azione || !barra) return {};
        // actionGeometry is in the bar's own coordinates; shifting it by the bar's global origin
        // gives the screen rectangle that readers expect.
        return barra->actionGeometry(azione).translated(barra->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State stato;
        QAction* azione = m_azione.data();
        QMenuBar* barra = m_barra.data();
        if (!azione || !barra) return stato;
        stato.focusable = true;
        stato.disabled = !azione->isEnabled();
        // A title also counts as invisible when the whole bar is hidden, even if its action is
        // visible.
        stato.invisible = !azione->isVisible() || barra->isHidden();
        stato.hasPopup = azione->menu() != nullptr;
        // Only the bar's active action is hot-tracked, and it reports focus only while the bar
        // holds the keyboard focus (Alt, F10).
        if (barra->activeAction() == azione) {
            stato.hotTracked = true;
            stato.focused = barra->hasFocus();
        }
        return stato;
    }
    void* interface_cast(QAccessible::InterfaceType tipo) override {
        // Only the action interface is offered; every other interface kind gets null.
        return tipo == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    void doAction(const QString& nome) override {
        QAction* azione = m_azione.data();
        QMenuBar* barra = m_barra.data();
        if (!azione || !barra || !azione->isEnabled()) return;
        // Both action names do the same thing: they make this title the bar's active action. A
        // disabled action, or one whose action or bar is gone, is left alone.
        if (nome == pressAction() || nome == showMenuAction()) barra->setActiveAction(azione);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAction> m_azione;
    QPointer<QMenuBar> m_barra;
};

// Accessibility factory: it answers only for a QAction carrying the name property and shown in a
// menu bar, which is the first QMenuBar among its associated objects. Anything else gets null, so
// the toolkit's own interfaces apply.
QAccessibleInterface* InterfacciaVoceBarra(const QString& classe, QObject* oggetto) {
    if (classe != QLatin1String("QAction")) return nullptr;
    auto* azione = qobject_cast<QAction*>(oggetto);
    if (!azione || !azione->property(kNomeAccessibile).isValid()) return nullptr;
    for (QObject* o : azione->associatedObjects())
        if (auto* barra = qobject_cast<QMenuBar*>(o))
            return new VoceBarraAccessibile(azione, barra);
    return nullptr;
}

}  // namespace

void ImpostaStileBarraMenu(QMenuBar& barra) {
    // The proxy style is made a child of the bar because setStyle does not take ownership; it is
    // destroyed with the bar.
    auto* stile = new StileBarraMenu;
    stile->setParent(&barra);
    barra.setStyle(stile);
}

void ImpostaNomeAccessibileMenu(QMenu& menu, const QString& nome) {
    menu.setAccessibleName(nome);
    // menuAction() is the action the bar shows as this menu's title, so the factory finds the name
    // on it when a reader asks for the title.
    InstallaFabbricaAccessibile(InterfacciaVoceBarra);
    menu.menuAction()->setProperty(kNomeAccessibile, nome);
}

}  // namespace quadrix
