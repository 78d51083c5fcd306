// SPDX-License-Identifier: EUPL-1.2
#include "platform/EtichettaCollegamento.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>

#include "platform/Accessibilita.h"
#include "platform/Fuoco.h"

namespace quadrix {

namespace {

// Screen readers' view of a link label: role Link, its text as the name, and a press
// action that activates it as Enter does.
class CollegamentoAccessibile : public QAccessibleWidget {
public:
    explicit CollegamentoAccessibile(EtichettaCollegamento* l)
        : QAccessibleWidget(l, QAccessible::Link) {}

    // When no accessible name was set on the widget, the label's visible text becomes the name;
    // other kinds of text come only from QAccessibleWidget.
    QString text(QAccessible::Text t) const override {
        QString testo = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && testo.isEmpty())
            testo = static_cast<const QLabel*>(widget())->text();
        return testo;
    }
    // The press action comes first, ahead of the widget's own actions.
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    // Press emits the same Attivato as Enter or Space; any other action goes to QAccessibleWidget.
    void doAction(const QString& azione) override {
        if (azione == pressAction())
            Q_EMIT static_cast<EtichettaCollegamento*>(widget())->Attivato();
        else
            QAccessibleWidget::doAction(azione);
    }
};

// Matches only the exact class name of EtichettaCollegamento; for any other object it returns
// nullptr, so the object gets no link interface from here.
QAccessibleInterface* FabbricaCollegamenti(const QString& classe, QObject* oggetto) {
    if (classe == QLatin1String(EtichettaCollegamento::staticMetaObject.className()))
        if (auto* l = qobject_cast<EtichettaCollegamento*>(oggetto))
            return new CollegamentoAccessibile(l);
    return nullptr;
}

}  // namespace

EtichettaCollegamento::EtichettaCollegamento(const QString& testo, QWidget* parent)
    : QLabel(testo, parent) {
    // Called once for each label that is built.
    InstallaFabbricaAccessibile(FabbricaCollegamenti);
    // Plain text, so the text is never read as rich text, and the accessible name is the text
    // exactly as shown.
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::StrongFocus);
}

void EtichettaCollegamento::keyPressEvent(QKeyEvent* evento) {
    switch (evento->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            evento->accept();
            // An accepted key does not travel on to the parent. An auto-repeat is accepted too but
            // does not activate, so holding Enter or Space activates once and the window's default
            // button is not pressed.
            if (!evento->isAutoRepeat()) Q_EMIT Attivato();
            return;
        default:
            QLabel::keyPressEvent(evento);
    }
}

void EtichettaCollegamento::paintEvent(QPaintEvent* evento) {
    QLabel::paintEvent(evento);
    // The focus line is drawn only while the label has the focus, and after QLabel's painting, so
    // it lies on top of the text.
    if (!hasFocus()) return;
    QPainter g(this);
    DisegnaFuoco(*this, g, rect());
}

}  // namespace quadrix
