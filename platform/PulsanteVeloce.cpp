// SPDX-License-Identifier: EUPL-1.2
#include "platform/PulsanteVeloce.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include "platform/Accessibilita.h"
#include "platform/Fuoco.h"

namespace quadrix {

namespace {

// What a screen reader says of the button: named by its hint, a push button whose press
// action clicks it, checked while it is shown pressed and then described as "premuto"
// (which a screen reader says even of a push button).
class InterfacciaVeloce : public QAccessibleWidget {
public:
    // The Button role, together with the press action below and the checkable state, makes the
    // button read as a push button even while it is shown pressed.
    explicit InterfacciaVeloce(PulsanteVeloce* b) : QAccessibleWidget(b, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        const PulsanteVeloce* b = Pulsante();
        // The name is the explicit accessible name if one is set; otherwise it is the button text
        // with its '&' mnemonic markers removed ("&Play" reads "Play"), and the tooltip when that
        // text is empty.
        if (t == QAccessible::Name) {
            if (!b->accessibleName().isEmpty()) return b->accessibleName();
            QString testo = b->text();
            testo.remove(QLatin1Char('&'));
            return testo.isEmpty() ? b->toolTip() : testo;
        }
        // A description is made up only when none is set: "premuto" while the button is shown
        // pressed, and empty otherwise.
        if (t == QAccessible::Description && b->accessibleDescription().isEmpty())
            return b->Premuto() ? QStringLiteral("premuto") : QString();
        return QAccessibleWidget::text(t);
    }

    // Checked follows m_premuto, the lasting pressed look of the pair, while pressed follows
    // isDown, the moment a mouse or key holds the button down.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Pulsante()->Premuto();
        s.pressed = Pulsante()->isDown();
        return s;
    }

    QStringList actionNames() const override {
        QStringList azioni = QAccessibleWidget::actionNames();
        // The press action is listed first, and only while the button is enabled.
        if (Pulsante()->isEnabled()) azioni.prepend(pressAction());
        return azioni;
    }
    void doAction(const QString& azione) override {
        // doAction keeps the same rule: a press clicks only an enabled button, and any other
        // action goes to the base class.
        if (azione == pressAction() && Pulsante()->isEnabled())
            Pulsante()->click();
        else
            QAccessibleWidget::doAction(azione);
    }

private:
    // The static_cast holds because FabbricaVeloce builds this interface only for a
    // PulsanteVeloce.
    PulsanteVeloce* Pulsante() const { return static_cast<PulsanteVeloce*>(widget()); }
};

QAccessibleInterface* FabbricaVeloce(const QString& classe, QObject* oggetto) {
    auto* b = qobject_cast<PulsanteVeloce*>(oggetto);
    // Returning nullptr for any other object, or for a class name that is not the object's own,
    // lets other factories answer.
    if (!b || classe != QLatin1String(oggetto->metaObject()->className())) return nullptr;
    return new InterfacciaVeloce(b);
}

}  // namespace

PulsanteVeloce::PulsanteVeloce(QWidget* parent) : QToolButton(parent) {
    InstallaFabbricaAccessibile(FabbricaVeloce);
    setAutoRaise(true);
    // Auto-raise gives the flat look; StrongFocus lets both Tab and a click give it the focus.
    setFocusPolicy(Qt::StrongFocus);
}

void PulsanteVeloce::ImpostaPremuto(bool premuto) {
    // The button is always repainted, but screen readers are told only of a real change. The state
    // event marks "checked" as the field that changed (true means changed, not its value), and the
    // description is reported as well because it depends on m_premuto.
    const bool cambiato = premuto != m_premuto;
    m_premuto = premuto;
    update();
    if (cambiato) {
        QAccessible::State stato;
        stato.checked = true;
        QAccessibleStateChangeEvent evento(this, stato);
        QAccessible::updateAccessibility(&evento);
        QAccessibleEvent descrizione(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&descrizione);
    }
}

void PulsanteVeloce::keyPressEvent(QKeyEvent* evento) {
    // Enter presses the button, not the box's default button.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        // The key is accepted even when the button is disabled, so Enter never goes on to the
        // dialog's default button.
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
    // State_On with State_Raised cleared draws the auto-raised button sunken while it is pressed.
    if (m_premuto) {
        opzione.state |= QStyle::State_On;
        opzione.state &= ~QStyle::State_Raised;
    }
    g.drawComplexControl(QStyle::CC_ToolButton, opzione);
    // The focus mark is drawn last, one pixel inside the edge, so that it sits on top of the
    // button.
    if (hasFocus()) DisegnaFuoco(*this, g, rect().adjusted(1, 1, -1, -1));
}

}  // namespace quadrix
