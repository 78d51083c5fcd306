// SPDX-License-Identifier: EUPL-1.2
// The splash window: its place and looks, its labels, painting at once, and making
// way for any window shown during the start-up.

#include "ui/USplash.h"

#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "tests/ui/Accessibilita.h"
#include "ui/Impostazioni.h"

namespace quadrix {

namespace {

// The green that the maker's and the address's labels fill their ground with; the picture test
// expects the same colour under those labels' corners.
const QColor kVerde(0, 128, 0);

// Counts the paint events a widget receives.
class ContaPitture : public QObject {
public:
    // Incremented by eventFilter on each paint event and read by the test after MostraEDipingi
    // returns, with no event loop run in between.
    int pitture = 0;

protected:
    // Counts the event and then hands it to the base filter, which does not swallow it, so the
    // watched widget still paints.
    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        if (evento->type() == QEvent::Paint) ++pitture;
        return QObject::eventFilter(oggetto, evento);
    }
};

}  // namespace

// Qt Test runs each private slot as one test function. A slot with a matching "_data" slot runs
// once per row that the _data slot adds.
class SplashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void senzaBordoSempreSopraAlCentroDelloSchermo();
    void etichette_data();
    void etichette();
    void ilNomeDelProduttoreSuTreRigheSopraLIndirizzo();
    void righeADcapo_data();
    void righeADcapo();
    void leEtichetteStannoSulVerdeDellaFascia();
    void mostraEDipingiLaDipingePrimaDiTornare();
    void unaFinestraMostrataDuranteLAvvioNascondeLoSplash();
    void esempioPerLaDocumentazione();
    void ogniEtichettaSiLeggeSulSuoFondo();
};

// A fresh splash is checked before any show: its name, its fixed 250 x 160 size, its flags, that
// it is hidden, and that it is already centred on the primary screen.
void SplashTest::senzaBordoSempreSopraAlCentroDelloSchermo() {
    TfrmSplash splash;
    QCOMPARE(splash.objectName(), QStringLiteral("frmSplash"));
    QCOMPARE(splash.size(), QSize(250, 160));
    QVERIFY(splash.isWindow());
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!splash.isVisible());
    QCOMPARE(splash.geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
}

void SplashTest::etichette_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QRect>("geometria");  // width -1: as wide as its text
    QTest::addColumn<QColor>("colore");
    QTest::addColumn<QColor>("fondo");

    // The runs of blanks in this text are deliberate: RigheADcapo breaks it at the label's width
    // of 129 into the three lines that ilNomeDelProduttoreSuTreRigheSopraLIndirizzo expects.
    QTest::newRow("maker") << QStringLiteral("lblVelbor")
                           << QStringLiteral(
                                  "         Velbor            communications   Software, "
                                  "Internet services                          ")
                           << QRect(113, 13, 129, 54) << QColor(Qt::yellow) << kVerde;
    // A width of -1 sends etichette down its second branch, so the label must be exactly as wide
    // as its text. In that case the height of 0 is never compared.
    QTest::newRow("e-mail") << QStringLiteral("lblEmail")
                            << QString::fromLatin1(impostazioni::IndirizzoEmail)
                            << QRect(139, 51, -1, 0) << QColor(Qt::white) << kVerde;
    QTest::newRow("loading") << QStringLiteral("lblLoading") << QStringLiteral("...Loading")
                             << QRect(192, 134, 50, 13) << QColor(Qt::blue) << QColor(Qt::white);
}

void SplashTest::etichette() {
    QFETCH(QString, nome);
    QFETCH(QString, testo);
    QFETCH(QRect, geometria);
    QFETCH(QColor, colore);
    QFETCH(QColor, fondo);

    TfrmSplash splash;
    const auto* l = splash.findChild<QLabel*>(nome);
    QVERIFY(l);
    QCOMPARE(l->text(), testo);
    QCOMPARE(l->mapTo(&splash, QPoint(0, 0)), geometria.topLeft());
    if (geometria.width() >= 0) {
        QCOMPARE(l->size(), geometria.size());
    } else {
        // The label's width must equal the text's horizontal advance in the label's own font, so a
        // change of font or text still has to keep the label sized to its text.
        QCOMPARE(l->width(), QFontMetrics(l->font()).horizontalAdvance(testo));
    }
    QCOMPARE(l->palette().color(QPalette::WindowText), colore);
    // Without autoFillBackground the Window colour of the palette would not be painted, and the
    // expected ground would never show.
    QVERIFY(l->autoFillBackground());
    QCOMPARE(l->palette().color(QPalette::Window), fondo);
    // The same 11-pixel size is used by righeADcapo's font. The row widths measured there
    // therefore match the labels' font, provided the family is the same.
    QCOMPARE(l->font().pixelSize(), 11);
}

void SplashTest::ilNomeDelProduttoreSuTreRigheSopraLIndirizzo() {
    TfrmSplash splash;
    const auto* velbor = splash.findChild<QLabel*>(QStringLiteral("lblVelbor"));
    const auto* email = splash.findChild<QLabel*>(QStringLiteral("lblEmail"));
    QVERIFY(velbor && email);
    const QFontMetrics fm(velbor->font());
    // Wraps the text at the label's own width with the label's metrics, so the expected lines
    // follow from the 129-pixel width and the blanks in the text.
    const QStringList righe = RigheADcapo(fm, velbor->width(), velbor->text());
    QCOMPARE(righe,
             (QStringList{QStringLiteral("         Velbor"), QStringLiteral("communications"),
                          QStringLiteral("Software, Internet services")}));
    // The last line's letters end above the address, whose line starts at its top.
    QVERIFY(velbor->y() + 2 * fm.height() + fm.ascent() <= email->y() + 1);
    // The address ends where the band and the maker's label end.
    QVERIFY(email->geometry().right() <= velbor->geometry().right());
}

// Each row gives the line width as the advance of the "misura" string, not as a number. Breaks
// then land exactly regardless of which font is installed.
void SplashTest::righeADcapo_data() {
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("misura");  // the width: this text's
    QTest::addColumn<QStringList>("righe");

    QTest::newRow("fits on one line") << QStringLiteral("AAAA BBBB") << QStringLiteral("AAAA BBBB")
                                      << QStringList{QStringLiteral("AAAA BBBB")};
    // For example, "AAAA   BBBB" is wider than "BBBB CC", so the line breaks after AAAA. The three
    // blanks at the break vanish, and "BBBB CC" fills the second line exactly.
    QTest::newRow("blanks at a break dropped")
        << QStringLiteral("AAAA   BBBB CC") << QStringLiteral("BBBB CC")
        << QStringList{QStringLiteral("AAAA"), QStringLiteral("BBBB CC")};
    QTest::newRow("blanks inside a line kept")
        << QStringLiteral("AA   BB") << QStringLiteral("AA   BB")
        << QStringList{QStringLiteral("AA   BB")};
    QTest::newRow("first line keeps its leading blanks")
        << QStringLiteral("   AAAA BBBB") << QStringLiteral("   AAAA")
        << QStringList{QStringLiteral("   AAAA"), QStringLiteral("BBBB")};
    QTest::newRow("trailing blanks do not count")
        << QStringLiteral("AAAA BB       ") << QStringLiteral("AAAA BB")
        << QStringList{QStringLiteral("AAAA BB")};
    QTest::newRow("a long word stands alone")
        << QStringLiteral("AAAAAAAAAAAA BB CC") << QStringLiteral("AAAA")
        << QStringList{QStringLiteral("AAAAAAAAAAAA"), QStringLiteral("BB"), QStringLiteral("CC")};
    // A text of blanks only gives no lines at all, not one empty line.
    QTest::newRow("only blanks") << QStringLiteral("     ") << QStringLiteral("AAAA")
                                 << QStringList{};
}

void SplashTest::righeADcapo() {
    QFETCH(QString, testo);
    QFETCH(QString, misura);
    QFETCH(QStringList, righe);
    QFont f;
    f.setPixelSize(11);
    const QFontMetrics fm(f);
    QCOMPARE(RigheADcapo(fm, fm.horizontalAdvance(misura), testo), righe);
}

void SplashTest::leEtichetteStannoSulVerdeDellaFascia() {
    TfrmSplash splash;
    // DisegnoSplash must give a picture the size of the window, so that label geometry in window
    // coordinates can index its pixels directly.
    const QImage disegno = DisegnoSplash();
    QCOMPARE(disegno.size(), QSize(250, 160));
    // Under the maker's and the address's labels the picture is the labels' green,
    // so their ground melts into the band.
    for (const char* nome : {"lblVelbor", "lblEmail"}) {
        const QRect r = splash.findChild<QLabel*>(QString::fromLatin1(nome))->geometry();
        for (const QPoint punto : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            QCOMPARE(QColor(disegno.pixel(punto)), kVerde);
        }
    }
    // "...Loading" lies on the card's white.
    QCOMPARE(QColor(disegno.pixel(191, 133)), QColor(Qt::white));
}

void SplashTest::mostraEDipingiLaDipingePrimaDiTornare() {
    TfrmSplash splash;
    // No splash is active before MostraEDipingi. Being constructed alone does not register it.
    QCOMPARE(TfrmSplash::Attivo(), nullptr);
    auto* immagine = splash.findChild<QLabel*>(QStringLiteral("imgSplash"));
    QVERIFY(immagine);
    ContaPitture conta;
    immagine->installEventFilter(&conta);

    splash.MostraEDipingi();
    QVERIFY(splash.isVisible());
    // The count is checked straight after the call, with no event processing. A paint that was
    // only queued would leave it at zero.
    QVERIFY(conta.pitture > 0);
    QCOMPARE(TfrmSplash::Attivo(), &splash);
}

// The first block also checks cleanup: once the shown splash is destroyed at the block's end,
// Attivo must be null again.
void SplashTest::unaFinestraMostrataDuranteLAvvioNascondeLoSplash() {
    {
        TfrmSplash splash;
        splash.MostraEDipingi();
        QDialog errore;
        errore.show();
        QVERIFY(!splash.isVisible());
        QVERIFY(errore.isVisible());
    }
    QCOMPARE(TfrmSplash::Attivo(), nullptr);
    {
        TfrmSplash splash;
        splash.MostraEDipingi();
        // The same hiding, asked for directly instead of by showing another window.
        TfrmSplash::NascondiSplashAttivo();
        QVERIFY(!splash.isVisible());
    }
    // No splash: nothing to hide, and windows are left alone.
    TfrmSplash::NascondiSplashAttivo();
    // With no splash active, showing a window must still leave that window visible.
    QDialog dopo;
    dopo.show();
    QVERIFY(dopo.isVisible());
}

void SplashTest::esempioPerLaDocumentazione() {
    // The test only writes a picture when QUADRIX_RENDER_DIR names a folder. Otherwise it is
    // skipped and passes.
    const QString cartella = qEnvironmentVariable("QUADRIX_RENDER_DIR");
    if (cartella.isEmpty()) QSKIP("QUADRIX_RENDER_DIR not set");
    TfrmSplash splash;
    splash.MostraEDipingi();
    // Grabbed after MostraEDipingi, so the saved splash.png shows the painted window. save returns
    // false if the folder cannot be written.
    QVERIFY(splash.grab().save(QDir(cartella).filePath(QStringLiteral("splash.png"))));
}

}  // namespace quadrix

namespace quadrix {

// Every label's text reads at 4.5:1 at least on the ground it paints.
void SplashTest::ogniEtichettaSiLeggeSulSuoFondo() {
    TfrmSplash splash;
    // findChildren finds labels at any depth, so the picture label is included and skipped below.
    const QList<QLabel*> etichette = splash.findChildren<QLabel*>();
    QVERIFY(!etichette.isEmpty());
    for (const QLabel* l : etichette) {
        if (!l->autoFillBackground()) continue;  // the picture
        const QColor testo = l->palette().color(QPalette::WindowText);
        const QColor fondo = l->palette().color(QPalette::Window);
        // On failure the message names the label and both colours, so the failing pair can be
        // found without a debugger.
        QVERIFY2(prova::Contrasto(testo, fondo) >= 4.5,
                 qPrintable(l->objectName() + u' ' + testo.name() + u' ' + fondo.name()));
    }
}

}  // namespace quadrix

// QTEST_MAIN creates the application object that the widgets need, then runs every test slot in
// declaration order.
QTEST_MAIN(quadrix::SplashTest)
#include "SplashTest.moc"
