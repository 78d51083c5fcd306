// SPDX-License-Identifier: EUPL-1.2
// The about box: its elements, the credits and their scrolling, Play and Pause, the
// ways of closing it, and the links and their targets. (The background tune, which is
// not the box's, is tested in MusicaTest.cpp.)

#include "ui/UAbout.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "platform/Collegamenti.h"
#include "tests/ui/Accessibilita.h"
#include "ui/Impostazioni.h"

namespace quadrix {

using namespace Qt::StringLiterals;

namespace {

class ApriRegistratore : public ApriCollegamenti {
public:
    explicit ApriRegistratore(QStringList& aperti) : m_aperti(aperti) {}
    void ApriCollegamento(const QString& destinazione) override { m_aperti << destinazione; }

private:
    QStringList& m_aperti;
};

}  // namespace

class AboutTest : public QObject {
    Q_OBJECT

    QStringList aperti;
    std::unique_ptr<TfrmAbout> about;

    // Runs `mentreAperta` inside the box's modal loop, then Chiudi should it be open.
    void Apri(QWidget& principale, QTimer& timer, std::function<void()> mentreAperta) {
        QTimer::singleShot(0, about.get(), [this, mentreAperta = std::move(mentreAperta)] {
            mentreAperta();
            if (about->isVisible()) about->btnChiudi->click();
        });
        about->Apri(principale, timer);
    }

    void ApriEChiudi(QWidget& principale, QTimer& timer, std::function<void()> mentreAperta = {}) {
        Apri(principale, timer, [&] {
            if (mentreAperta) mentreAperta();
        });
    }

    static QColor Colore(const QLabel* l) { return l->palette().color(QPalette::WindowText); }

private Q_SLOTS:
    void init() {
        aperti.clear();
        about = std::make_unique<TfrmAbout>(std::make_unique<ApriRegistratore>(aperti));
    }
    void cleanup() { about.reset(); }

    void elementi() {
        QCOMPARE(about->windowTitle(), u"Quadrix Info..."_s);
        QCOMPARE(about->size(), QSize(323, 303));
        struct Elemento {
            QWidget* w;
            QRect dove;
        };
        const std::vector<Elemento> fissi = {
            {about->memAbout, {11, 8, 300, 97}},
            {about->imgProgrVers, {12, 114, 40, 29}},
            {about->lblAnno, {54, 113, 145, 17}},
            {about->Label4, {54, 128, 155, 26}},
            {about->spbPause, {263, 112, 24, 24}},
            {about->spbPlay, {287, 112, 24, 24}},
            {about->Image2, {279, 144, 35, 33}},
            {about->lblWebSite, {40, 180, 235, 14}},
            {about->lblMailingListIscr, {89, 211, 126, 14}},
            {about->lblMailingListCanc, {77, 227, 152, 14}},
            {about->Image1, {92, 259, 16, 16}},
            {about->lblMailBox, {111, 256, 83, 14}},
            {about->Label5, {8, 280, 190, 13}},
            {about->btnChiudi, {244, 265, 68, 26}},
        };
        for (const auto& e : fissi) {
            QCOMPARE(e.w->mapTo(about.get(), QPoint()), e.dove.topLeft());
            QCOMPARE(e.w->size(), e.dove.size());
        }
        for (auto [l, dove] : {std::pair{about->Label3, QPoint(103, 168)},
                               {about->Label7, QPoint(92, 197)},
                               {about->Label2, QPoint(90, 243)}})
            QCOMPARE(l->mapTo(about.get(), QPoint()), dove);
        QCOMPARE(about->lblAnno->text(), u"Codice Fiscale"_s);
        QCOMPARE(about->Label4->text(), u"Quadrix for Win 95/98/NT Ver. 3.10 "_s);
        QCOMPARE(about->btnChiudi->text(), u"&Chiudi"_s);
        QCOMPARE(about->lblMailingListIscr->text(), u"Iscrizione a Mailing-List"_s);
        QCOMPARE(about->lblMailingListCanc->text(), u"Cancellazione da Mailing-List"_s);
        QVERIFY(about->Label5->text().startsWith(u"Sound: "_s));
        QCOMPARE(about->spbPause->toolTip(), u"Pausa"_s);
        QCOMPARE(about->spbPlay->toolTip(), u"Play"_s);
        // Play pressed but enabled at start; the credits do not scroll until opened.
        QVERIFY(about->spbPlay->Premuto() && about->spbPlay->isEnabled() &&
                about->spbPause->isEnabled());
        QVERIFY(!about->ScorrimentoAttivo());
        for (QLabel* l : about->Collegamenti()) {
            QCOMPARE(Colore(l), QColor(Qt::blue));
            QVERIFY(l->font().underline());
        }
        // The link labels, of fixed size, and the music credit show their whole text
        // on one line.
        for (QLabel* l : {about->lblWebSite, about->lblMailingListIscr, about->lblMailingListCanc,
                          about->lblMailBox, about->Label5})
            QVERIFY2(QFontMetrics(l->font()).horizontalAdvance(l->text()) <= l->width(),
                     qPrintable(l->objectName()));
    }

    void crediti() {
        const QStringList c = CreditiIniziali();
        QCOMPARE(c.size(), 21);
        for (int i : {0, 1, 2, 6, 10, 16, 20})
            QVERIFY2(c[i].isEmpty(), qPrintable(QString::number(i + 1)));
        QCOMPARE(c[3], u"Quadrix"_s);
        QCOMPARE(c[4], u"e' una "_s);
        QCOMPARE(c[14], u"compresi cambiamenti e aggregazioni "_s);
        QCOMPARE(c[15], u"ad uno o più comuni o ad uno o più stati "_s);
        QCOMPARE(c[17], u"by"_s);
        QCOMPARE(c[19], QString::fromUtf8(impostazioni::IndirizzoEmail));
        QCOMPARE(about->memAbout->Righe(), c);
        // The longest line fits the memo's width.
        for (const QString& riga : c)
            QVERIFY(QFontMetrics(about->memAbout->font()).horizontalAdvance(riga) <=
                    about->memAbout->contentsRect().width());
        QVERIFY(about->memAbout->RigheVisibili() >= 6);
    }

    // One line per tick; after line 21 has gone the full text is back at once.
    void scorrimentoEGiroCompleto() {
        QWidget principale;
        QTimer timer;
        timer.setInterval(300);
        ApriEChiudi(principale, timer, [&] {
            const QStringList tutte = CreditiIniziali();
            QCOMPARE(about->CopiaCrediti(), tutte);
            for (int i = 1; i <= 20; ++i) {
                about->ScorriCrediti();
                QCOMPARE(about->memAbout->Righe(), tutte.mid(i));
            }
            about->ScorriCrediti();
            QCOMPARE(about->memAbout->Righe(), tutte);
        });
    }

    void aperturaTimerPosizioneFuoco() {
        QWidget principale;
        principale.setGeometry(200, 150, 400, 300);
        principale.show();
        QTimer timer;
        timer.setInterval(300);
        int esito = -1;
        QObject::connect(about.get(), &QDialog::finished, about.get(), [&](int r) { esito = r; });
        ApriEChiudi(principale, timer, [&] {
            QCOMPARE(timer.interval(), 750);
            QVERIFY(about->ScorrimentoAttivo());
            QCOMPARE(about->frameGeometry().topLeft(),
                     principale.frameGeometry().topLeft() + QPoint(59, 25));
            QCOMPARE(about->focusWidget(), about->btnChiudi);
            // Esc closes nothing.
            QTest::keyClick(about.get(), Qt::Key_Escape);
            QVERIFY(about->isVisible());
        });
        QCOMPARE(timer.interval(), 300);
        QCOMPARE(esito, TfrmAbout::kEsitoChiudi);
    }

    // Closed by the title bar in mid-scroll: the next opening shows all 21 lines again,
    // and they keep cycling in full.
    void chiusuraDallaBarraDelTitolo() {
        QWidget principale;
        QTimer timer;
        for (int volta = 0; volta < 2; ++volta) {
            Apri(principale, timer, [&] {
                QCOMPARE(about->memAbout->Righe(), CreditiIniziali());
                for (int i = 0; i < 7; ++i) about->ScorriCrediti();
                about->close();
            });
        }
        ApriEChiudi(principale, timer, [&] {
            for (int i = 0; i < 21; ++i) about->ScorriCrediti();
            QCOMPARE(about->memAbout->Righe(), CreditiIniziali());
        });
    }

    void playEPausa() {
        QWidget principale;
        QTimer timer;
        ApriEChiudi(principale, timer, [&] {
            // Play is pressed, yet pressing it pauses: the button is not looked at.
            QTest::mouseClick(about->spbPlay, Qt::LeftButton);
            QVERIFY(!about->ScorrimentoAttivo());
            QVERIFY(about->spbPause->Premuto() && !about->spbPause->isEnabled() &&
                    about->spbPlay->isEnabled());
            QTest::mouseClick(about->spbPlay, Qt::LeftButton);
            QVERIFY(about->ScorrimentoAttivo());
            QVERIFY(about->spbPlay->Premuto() && !about->spbPlay->isEnabled() &&
                    about->spbPause->isEnabled());
            QTest::mouseClick(about->spbPause, Qt::LeftButton);
            QVERIFY(!about->ScorrimentoAttivo());
        });
        // Closed while paused: the pair is back in the scrolling state, and so is the
        // next opening.
        QVERIFY(about->spbPlay->Premuto() && !about->spbPlay->isEnabled() &&
                about->spbPause->isEnabled());
        ApriEChiudi(principale, timer, [&] { QVERIFY(about->ScorrimentoAttivo()); });
    }

    void collegamenti_data() {
        QTest::addColumn<QString>("etichetta");
        QTest::addColumn<QString>("destinazione");
        const QString posta = u"mailto:"_s + QString::fromUtf8(impostazioni::IndirizzoEmail);
        QTest::newRow("sito") << u"lblWebSite"_s
                              << IndirizzoConSchema(QString::fromUtf8(impostazioni::IndirizzoWeb));
        QTest::newRow("iscrizione")
            << u"lblMailingListIscr"_s << posta + u"?subject=Quadrix_SUBSCRIBE"_s;
        QTest::newRow("cancellazione")
            << u"lblMailingListCanc"_s << posta + u"?subject=Quadrix_UNSUBSCRIBE"_s;
        QTest::newRow("posta") << u"lblMailBox"_s << posta + u"?subject=Quadrix About.."_s;
    }

    // A click opens the target once, a double click twice, with the box not shown too.
    void collegamenti() {
        QFETCH(QString, etichetta);
        QFETCH(QString, destinazione);
        auto* l = about->findChild<QLabel*>(etichetta);
        QVERIFY(l);
        about->LinkClick(l);
        QCOMPARE(aperti, QStringList{destinazione});
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
        aperti.clear();
        QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(aperti, QStringList{destinazione});
        aperti.clear();
        // What the system sends for a double click: press, release, double click, release.
        QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseDClick(l, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(l, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(aperti, (QStringList{destinazione, destinazione}));
    }

    void altriMittentiNonApronoNulla() {
        for (QObject* o :
             std::initializer_list<QObject*>{nullptr, about->Label3, about->memAbout, about.get()})
            about->LinkClick(o);
        QVERIFY(aperti.isEmpty());
    }

    void schemaDelSito() {
        QCOMPARE(IndirizzoConSchema(u"www.velbor.example"_s), u"https://www.velbor.example"_s);
        QCOMPARE(IndirizzoConSchema(u"https://velbor.example/q"_s), u"https://velbor.example/q"_s);
        QCOMPARE(IndirizzoConSchema(u"http://velbor.example"_s), u"http://velbor.example"_s);
    }

    // Red with the hand over a link; still red over the speed buttons; blue again over
    // a label, the memo, a picture, Chiudi or the panel.
    void collegamentiAlPassaggio() {
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
        for (QWidget* normale :
             std::initializer_list<QWidget*>{about->Label3, about->memAbout, about->Image2,
                                             about->btnChiudi, about->pnlAbout}) {
            QTest::mouseMove(about->lblMailBox, QPoint(3, 3));
            QCOMPARE(Colore(about->lblMailBox), QColor::fromRgb(kRossoCollegamento));
            QCOMPARE(about->lblMailBox->cursor().shape(), Qt::PointingHandCursor);
            QCOMPARE(Colore(about->lblWebSite), QColor(Qt::blue));
            for (QWidget* veloce : {about->spbPause, about->spbPlay}) {
                QTest::mouseMove(veloce, QPoint(12, 12));
                QCOMPARE(Colore(about->lblMailBox), QColor::fromRgb(kRossoCollegamento));
            }
            QTest::mouseMove(normale, normale == about->pnlAbout ? QPoint(4, 300) : QPoint(2, 2));
            QVERIFY2(Colore(about->lblMailBox) == QColor(Qt::blue),
                     qPrintable(normale->objectName()));
        }
    }

    // What a screen reader meets: named buttons for Pausa and Play, the pressed one
    // checked, four named links, the whole credits as a text to read; nothing interactive
    // unnamed.
    void accessibilita() {
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
        const QStringList difetti = prova::DifettiAccessibili(about.get());
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(u'\n')));
        for (auto [b, nome] :
             {std::pair{about->spbPause, u"Pausa"_s}, {about->spbPlay, u"Play"_s}}) {
            QAccessibleInterface* i = prova::Interfaccia(b);
            QCOMPARE(i->role(), QAccessible::Button);
            QCOMPARE(i->text(QAccessible::Name), nome);
        }
        for (QLabel* l : about->Collegamenti()) {
            QAccessibleInterface* i = prova::Interfaccia(l);
            QCOMPARE(i->role(), QAccessible::Link);
            QCOMPARE(i->text(QAccessible::Name), l->text());
            QVERIFY(i->state().focusable);
        }
        // The credits: a read-only text that takes the focus, whose text is the whole
        // credits, a line each, walked by the caret.
        QAccessibleInterface* memo = prova::Interfaccia(about->memAbout);
        QCOMPARE(memo->role(), QAccessible::EditableText);
        QVERIFY(memo->state().readOnly && memo->state().focusable);
        QCOMPARE(memo->text(QAccessible::Name), u"Crediti"_s);
        const auto letti = [&] {
            QAccessibleTextInterface* t = memo->textInterface();
            return t ? t->text(0, t->characterCount()) : QString();
        };
        QStringList attesi;
        for (const QString& riga : CreditiIniziali())
            if (!riga.trimmed().isEmpty()) attesi << riga.trimmed();
        QCOMPARE(letti(), attesi.join(u'\n'));
        about->memAbout->setFocus(Qt::TabFocusReason);
        QTest::keyClick(about->memAbout, Qt::Key_Down);
        int inizio = 0, fine = 0;
        const int caret = memo->textInterface()->cursorPosition();
        QCOMPARE(memo->textInterface()
                     ->textAtOffset(caret, QAccessible::LineBoundary, &inizio, &fine)
                     .trimmed(),
                 attesi.at(1).trimmed());
        // Scrolling leaves the text whole, and Pausa and Play say which one is pressed.
        QWidget principale;
        QTimer timer;
        ApriEChiudi(principale, timer, [&] {
            for (int i = 0; i < 5; ++i) about->ScorriCrediti();
            QCOMPARE(letti(), attesi.join(u'\n'));
            for (int volta = 0; volta < 2; ++volta) {
                for (PulsanteVeloce* b : {about->spbPause, about->spbPlay}) {
                    QAccessibleInterface* i = prova::Interfaccia(b);
                    QVERIFY(i->state().checkable);
                    QCOMPARE(i->state().checked, b->Premuto());
                    QCOMPARE(i->text(QAccessible::Description),
                             b->Premuto() ? u"premuto"_s : QString());
                }
                QVERIFY(about->spbPlay->Premuto() != about->spbPause->Premuto());
                about->spbPlayPauseClick();
            }
        });
    }

    // From Chiudi, Tab reaches the credits, Pausa and Play and the four links; Space and Enter on
    // the pair pause and resume the credits in turn, keeping the focus on the pair and the box
    // open.
    void pausaEPlayDaTastiera() {
        QWidget principale;
        QTimer timer;
        QList<QWidget*> giro;
        bool aperta = false;
        std::vector<bool> scorrimento;
        ApriEChiudi(principale, timer, [&] {
            QWidget* w = about->focusWidget();
            for (int i = 0; i < 12 && (giro.isEmpty() || w != giro.first()); ++i) {
                giro << w;
                QTest::keyClick(w, Qt::Key_Tab);
                w = about->focusWidget();
            }
            about->spbPause->setFocus(Qt::TabFocusReason);
            for (Qt::Key tasto : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
                QTest::keyClick(about->focusWidget(), tasto);
                scorrimento.push_back(about->ScorrimentoAttivo());
                QVERIFY(about->focusWidget() == about->spbPause ||
                        about->focusWidget() == about->spbPlay);
                QVERIFY(about->focusWidget()->isEnabled());
            }
            aperta = about->isVisible();
        });
        QCOMPARE(giro,
                 (QList<QWidget*>{about->btnChiudi, about->memAbout, about->spbPause,
                                  about->spbPlay, about->lblWebSite, about->lblMailingListIscr,
                                  about->lblMailingListCanc, about->lblMailBox}));
        QCOMPARE(scorrimento, (std::vector<bool>{false, true, false}));
        QVERIFY(aperta);
    }

    // Where Tab puts the focus, a line of the selection colour shows it, at 3:1 at least
    // on the dialog's grey.
    void fuocoVisibile() {
        about->show();
        about->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(about.get()));
        const QColor linea = about->palette().color(QPalette::Highlight);
        QVERIFY(prova::Contrasto(linea, about->pnlAbout->palette().color(QPalette::Window)) >= 3);
        about->btnChiudi->setFocus(Qt::TabFocusReason);
        for (QWidget* w : std::initializer_list<QWidget*>{about->memAbout, about->spbPause,
                                                          about->spbPlay, about->lblWebSite}) {
            QTest::keyClick(about->focusWidget(), Qt::Key_Tab);
            QCOMPARE(about->focusWidget(), w);
            const QImage immagine = w->grab().toImage();
            const QPoint angolo = w == about->lblWebSite ? QPoint(0, 0) : QPoint(1, 1);
            QCOMPARE(QColor(immagine.pixel(angolo)), linea);
            QCOMPARE(QColor(immagine.pixel(w->width() / 2, angolo.y())), linea);
        }
        QTest::keyClick(about->focusWidget(), Qt::Key_Tab);
        QVERIFY(QColor(about->lblWebSite->grab().toImage().pixel(0, 0)) != linea);
    }

    // Enter, Space and the screen reader's press action open a link as a click does,
    // without closing the box.
    void collegamentiDaTastiera_data() { collegamenti_data(); }
    void collegamentiDaTastiera() {
        QFETCH(QString, etichetta);
        QFETCH(QString, destinazione);
        auto* l = about->findChild<QLabel*>(etichetta);
        QVERIFY(l);
        QWidget principale;
        QTimer timer;
        bool aperta = false;
        ApriEChiudi(principale, timer, [&] {
            l->setFocus(Qt::TabFocusReason);
            QTest::keyClick(l, Qt::Key_Return);
            QTest::keyClick(l, Qt::Key_Space);
            // Without an action interface the link opens only twice.
            if (QAccessibleActionInterface* azioni = prova::Interfaccia(l)->actionInterface())
                azioni->doAction(QAccessibleActionInterface::pressAction());
            aperta = about->isVisible();
        });
        QCOMPARE(aperti, (QStringList{destinazione, destinazione, destinazione}));
        QVERIFY(aperta);
    }

    // Every text on the dialog's ground reads at 4.5:1 at least; the three colours
    // darkened for it keep their hue and are no darker than needed.
    void contrasto() {
        const QColor fondo = about->pnlAbout->palette().color(QPalette::Window);
        for (QLabel* l : {about->lblAnno, about->Label4, about->Label3, about->Label7,
                          about->Label2, about->Label5, about->lblWebSite,
                          about->lblMailingListIscr, about->lblMailingListCanc, about->lblMailBox})
            QVERIFY2(prova::Contrasto(Colore(l), fondo) >= 4.5,
                     qPrintable(l->objectName() + u' ' + Colore(l).name() + u' ' + fondo.name()));
        const QColor memo = about->memAbout->palette().color(QPalette::WindowText);
        QVERIFY(prova::Contrasto(memo, about->memAbout->palette().color(QPalette::Window)) >= 4.5);

        struct Cambiato {
            QRgb colore;
            QColor prima;
        };
        for (const Cambiato& c : {Cambiato{kVerdeCodiceFiscale, QColor(0, 128, 0)},
                                  Cambiato{kGialloVersione, QColor(255, 255, 0)},
                                  Cambiato{kRossoCollegamento, QColor(255, 0, 0)}}) {
            const QColor ora = QColor::fromRgb(c.colore);
            const QString nome = ora.name();
            QVERIFY2(prova::Contrasto(ora, fondo) >= 4.5, qPrintable(nome));
            QCOMPARE(ora.hue(), c.prima.hue());
            QCOMPARE(ora.saturation(), 255);
            // One step lighter would not do.
            const QColor piuChiaro = QColor::fromHsv(ora.hue(), 255, ora.value() + 1);
            QVERIFY2(prova::Contrasto(piuChiaro, fondo) < 4.5, qPrintable(nome));
        }
        QCOMPARE(Colore(about->lblAnno), QColor::fromRgb(kVerdeCodiceFiscale));
        QCOMPARE(Colore(about->Label4), QColor::fromRgb(kGialloVersione));
    }
};

}  // namespace quadrix

QTEST_MAIN(quadrix::AboutTest)
#include "AboutTest.moc"
