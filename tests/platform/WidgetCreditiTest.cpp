// SPDX-License-Identifier: EUPL-1.2
// The widgets of the about box on their own: the link label (keys, screen readers, the
// focus line), the speed button (Enter presses it, not the dialog's default button) and
// the memo of credits (how many lines it shows).

#include <QAccessible>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "platform/EtichettaCollegamento.h"
#include "platform/MemoCrediti.h"
#include "platform/PulsanteVeloce.h"

namespace quadrix {

using namespace Qt::StringLiterals;

class WidgetCreditiTest : public QObject {
    Q_OBJECT

    static QColor Pixel(QWidget* w, QPoint dove) { return QColor(w->grab().toImage().pixel(dove)); }

private Q_SLOTS:
    // Enter, Return and Space activate the link once a stroke; a held key does not repeat
    // it, and other keys do nothing.
    void collegamentoDaTastiera() {
        QDialog finestra;
        auto* l = new EtichettaCollegamento(u"www.velbor.example"_s, &finestra);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        l->setFocus();
        QCOMPARE(l->focusPolicy(), Qt::StrongFocus);
        QSignalSpy attivato(l, &EtichettaCollegamento::Attivato);
        for (Qt::Key tasto : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
            QTest::keyClick(l, tasto);
        QCOMPARE(attivato.size(), 3);
        QTest::keyPress(l, Qt::Key_Space, {}, -1);
        QKeyEvent ripetuto(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s, true);
        QApplication::sendEvent(l, &ripetuto);
        QTest::keyClick(l, Qt::Key_A);
        QCOMPARE(attivato.size(), 4);
        QVERIFY(finestra.isVisible());
    }

    // A screen reader meets a link named by its text, whose press action activates it; a
    // name of its own wins over the text.
    void collegamentoAccessibile() {
        EtichettaCollegamento l(u"Iscrizione a Mailing-List"_s);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(&l);
        QVERIFY(i);
        QCOMPARE(i->role(), QAccessible::Link);
        QCOMPARE(i->text(QAccessible::Name), u"Iscrizione a Mailing-List"_s);
        QVERIFY(i->state().focusable);
        QSignalSpy attivato(&l, &EtichettaCollegamento::Attivato);
        QAccessibleActionInterface* azioni = i->actionInterface();
        QVERIFY(azioni);
        QVERIFY(azioni->actionNames().contains(QAccessibleActionInterface::pressAction()));
        azioni->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(attivato.size(), 1);
        l.setAccessibleName(u"Iscrizione"_s);
        QCOMPARE(i->text(QAccessible::Name), u"Iscrizione"_s);
    }

    // The focus shows as a line of the selection colour on the edge (the link) or one pixel
    // inside it (the speed button), and only while the widget has the focus.
    void lineaDelFuoco() {
        QDialog finestra;
        finestra.resize(200, 60);
        auto* l = new EtichettaCollegamento(u"collegamento"_s, &finestra);
        l->setGeometry(10, 10, 100, 14);
        auto* b = new PulsanteVeloce(&finestra);
        b->setGeometry(120, 10, 24, 24);
        finestra.show();
        finestra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        const QColor linea = finestra.palette().color(QPalette::Highlight);
        for (auto [w, angolo] : {std::pair<QWidget*, QPoint>{l, {0, 0}}, {b, {1, 1}}}) {
            w->setFocus(Qt::TabFocusReason);
            QCOMPARE(Pixel(w, angolo), linea);
            QCOMPARE(Pixel(w, {w->width() / 2, angolo.y()}), linea);
        }
        finestra.setFocus();
        QVERIFY(Pixel(l, {0, 0}) != linea);
    }

    // Enter on a speed button presses it, not the dialog's default button; disabled, it is
    // not pressed. Its pressed look is no toggling.
    void pulsanteVeloceEInvio() {
        QDialog finestra;
        auto* predefinito = new QPushButton(u"&Chiudi"_s, &finestra);
        predefinito->setDefault(true);
        auto* b = new PulsanteVeloce(&finestra);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&finestra));
        QSignalSpy cliccato(b, &QToolButton::clicked);
        QSignalSpy chiudi(predefinito, &QPushButton::clicked);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        QTest::keyClick(b, Qt::Key_Enter);
        QCOMPARE(cliccato.size(), 2);
        QCOMPARE(chiudi.size(), 0);
        b->setEnabled(false);
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(cliccato.size(), 2);
        QVERIFY(finestra.isVisible());
        QVERIFY(!b->Premuto() && !b->isCheckable());
        b->ImpostaPremuto(true);
        QVERIFY(b->Premuto() && !b->isChecked());
    }

    // As many lines as fit whole in the height inside the frame; none when not one does.
    void righeVisibili() {
        MemoCrediti memo;
        memo.ImpostaRighe({u"uno"_s, u"due"_s});
        QCOMPARE(memo.Righe(), (QStringList{u"uno"_s, u"due"_s}));
        const int passo = memo.fontMetrics().lineSpacing();
        const int cornice = memo.height() - memo.contentsRect().height();
        for (int righe : {0, 1, 6}) {
            for (int resto : {0, passo - 1}) {
                memo.resize(100, cornice + righe * passo + resto);
                QCOMPARE(memo.RigheVisibili(), righe);
            }
        }
    }
};

}  // namespace quadrix

QTEST_MAIN(quadrix::WidgetCreditiTest)
#include "WidgetCreditiTest.moc"
