// SPDX-License-Identifier: EUPL-1.2
// The card picture: its artwork, the data and the year drawn into its pixels, erasing
// by drawing in white, and the widget that shows it.

#include "ui/Tesserino.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

#include "ui/Caratteri.h"
#include "ui/DisegnoTesserino.h"

namespace quadrix {

namespace {

using Campo = QString TestiTesserino::*;

// Sample person shared by several tests; the erase and overlap tests compare what it draws after
// other texts with what it draws alone on a fresh card.
const TestiTesserino kRossi{QStringLiteral("RSS MRA 80A01 H501U"),
                            QStringLiteral("ROSSI"),
                            QStringLiteral("MARIO"),
                            QStringLiteral("M"),
                            QStringLiteral("ROMA"),
                            QStringLiteral("RM"),
                            QStringLiteral("01/01/80")};

// The smallest rectangle holding every pixel in which the two pictures differ;
// empty when they are equal.
QRect Differenze(const QImage& a, const QImage& b) {
    // A null QRect united with a one-pixel rectangle becomes that pixel, so r grows to the
    // bounding box of every differing pixel and stays null when none differ; both pictures are
    // read over a's size, so b must be at least as large.
    QRect r;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) r |= QRect(x, y, 1, 1);
        }
    }
    return r;
}

// The colours that `disegnata` has where it differs from `prima`.
QSet<QRgb> ColoriAggiunti(const QImage& prima, const QImage& disegnata) {
    QSet<QRgb> colori;
    for (int y = 0; y < prima.height(); ++y) {
        for (int x = 0; x < prima.width(); ++x) {
            // Alpha is masked off, so the set holds plain RGB values that match a colour masked
            // the same way, for example QColor(Qt::blue).rgb() & 0xffffff.
            if (prima.pixel(x, y) != disegnata.pixel(x, y))
                colori.insert(disegnata.pixel(x, y) & 0xffffff);
        }
    }
    return colori;
}

// True when the two pictures match at every pixel outside esclusa; the year test uses it to show
// that drawing a year changed nothing beyond its cell.
bool UgualiFuori(const QImage& a, const QImage& b, const QRect& esclusa) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!esclusa.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) return false;
        }
    }
    return true;
}

bool UgualiDentro(const QImage& a, const QImage& b, const QRect& area) {
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
    // inclusive bounds.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
        }
    }
    return true;
}

// The cell that a text takes in Arial bold of `pixel` at `pos`.
QRect Cella(PosizioneTesto pos, int pixel, const QString& testo) {
    QFont f = Carattere(Famiglia::Arial, pixel, true);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetrics fm(f);
    // The cell is as wide as the text's advance and as tall as the font's line height; callers
    // pass the text with a trailing blank, so the cell for "ROSSI " also covers the blank drawn
    // after it.
    return {pos.x, pos.y, fm.horizontalAdvance(testo), fm.height()};
}

// Reference picture: one drawing sequence applied to a fresh card, to compare with a card that
// went through other steps first.
QImage Dopo(const std::function<void(Tesserino&)>& disegno) {
    Tesserino t;
    disegno(t);
    return t.Immagine();
}

class ContaPitture : public WidgetTesserino {
public:
    using WidgetTesserino::WidgetTesserino;
    // Counts paint events; read before and after a drawing call, it separates a repaint that
    // happened at once from one left for the event loop.
    int pitture = 0;

protected:
    void paintEvent(QPaintEvent* evento) override {
        ++pitture;
        WidgetTesserino::paintEvent(evento);
    }
};

}  // namespace
}  // namespace quadrix

// Registering both types lets QTest::addColumn and QFETCH carry whole sets of texts and pointers
// to single fields through the data rows.
Q_DECLARE_METATYPE(quadrix::TestiTesserino)
Q_DECLARE_METATYPE(quadrix::Campo)

namespace quadrix {

class TesserinoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cartaVuotaA16ColoriConLeAreeDiScritturaBianche();
    void cancellareInBiancoRestituisceLaCarta_data();
    void cancellareInBiancoRestituisceLaCarta();
    void cognomePiuCortoDopoLaCancellazioneNonLasciaTracce();
    void ilBlankAggiuntoCopreUnaLetteraStrettaRimasta();
    void iTestiSonoInGrassetto_data();
    void iTestiSonoInGrassetto();
    void ogniTestoStaNellaSuaCellaNelSuoColore_data();
    void ogniTestoStaNellaSuaCellaNelSuoColore();
    void soloCognomeNomeELuogoPerdonoIBlankEsterni_data();
    void soloCognomeNomeELuogoPerdonoIBlankEsterni();
    void annoSopraAnnoCopreSoloLaPropriaCella_data();
    void annoSopraAnnoCopreSoloLaPropriaCella();
    void ilWidgetMostraLaCartaERidipingeSubito();
    void ilWidgetSopravviveAlTesserinoEChiedeIlMenu();
    void esempiPerLaDocumentazione();
    void ilWidgetEUnImmagineCheMostraIlFuoco();
    void iDatiSiLeggonoSenzaIPuntini_data();
    void iDatiSiLeggonoSenzaIPuntini();
};

void TesserinoTest::cartaVuotaA16ColoriConLeAreeDiScritturaBianche() {
    const Tesserino t;
    const QImage& carta = t.Immagine();
    QCOMPARE(carta.size(), QSize(338, 216));

    // The palette must have exactly 16 entries, and the loop below fails at the first pixel whose
    // value is not one of them.
    const QList<QRgb> tavolozza = TavolozzaTesserino();
    QCOMPARE(tavolozza.size(), 16);
    const QSet<QRgb> ammessi(tavolozza.begin(), tavolozza.end());
    for (int y = 0; y < carta.height(); ++y) {
        for (int x = 0; x < carta.width(); ++x) {
            if (!ammessi.contains(carta.pixel(x, y))) {
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, not of the palette")
                                     .arg(x)
                                     .arg(y)
                                     .arg(carta.pixel(x, y), 8, 16)));
            }
        }
    }

    // The band's colour inside the band, away from the emblem and the capitals.
    QCOMPARE(carta.pixel(250, 30), kVerdeFascia);
    QCOMPARE(carta.pixel(320, 88), kVerdeFascia);
    // The outline along the middle of the top and the left edge.
    QCOMPARE(carta.pixel(169, 1), kBordoCarta);
    QCOMPARE(carta.pixel(1, 150), kBordoCarta);

    // Where the data go, the card is white: erasing by white cells relies on it.
    const QRect aree[] = {
        {58, 102, 260, 20},   // code
        {58, 125, 260, 15},   // surname
        {58, 142, 200, 15},   // first name
        {300, 142, 18, 15},   // sex
        {58, 160, 260, 15},   // place
        {58, 177, 55, 15},    // province
        {199, 177, 119, 15},  // date
        {10, 192, 100, 8},    // year, above the signature's row
    };
    // Each area is checked pixel by pixel with inclusive bounds; a single non-white pixel fails
    // the test and names its coordinates.
    for (const QRect& area : aree) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (carta.pixel(x, y) != kBianco) {
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is not white").arg(x).arg(y)));
                }
            }
        }
    }
}

void TesserinoTest::cancellareInBiancoRestituisceLaCarta_data() {
    QTest::addColumn<TestiTesserino>("testi");
    QTest::newRow("sample person") << kRossi;
    QTest::newRow("long texts that still fit")
        << TestiTesserino{QStringLiteral("WWW MMM 88M88 W888W"),
                          QStringLiteral("DELL'ACQUA BIANCHI"),
                          QStringLiteral("MARIA ANTONIETTA"),
                          QStringLiteral("F"),
                          QStringLiteral("SAN GIOVANNI IN PERSICETO"),
                          QStringLiteral("BO"),
                          QStringLiteral("31/12/99")};
    // Blanks around cognome, nome and luogo, and a date made only of blanks and slashes: erasing
    // must restore the card whatever is trimmed or drawn.
    QTest::newRow("blanks around the trimmed texts")
        << TestiTesserino{QStringLiteral("RSS MRA 80A01 H501U"),
                          QStringLiteral("  ROSSI "),
                          QStringLiteral(" MARIO"),
                          QStringLiteral("M"),
                          QStringLiteral("ROMA  "),
                          QStringLiteral("RM"),
                          QStringLiteral("  /  /  ")};
}

void TesserinoTest::cancellareInBiancoRestituisceLaCarta() {
    QFETCH(TestiTesserino, testi);
    Tesserino t;
    const QImage vuota = t.Immagine();

    // Blue for the code and black for the other data; drawing the same texts again in white for
    // both must leave no pixel that differs from the blank card.
    t.DisegnaDatiTesserino(testi, Qt::blue, Qt::black);
    QVERIFY(t.Immagine() != vuota);
    t.DisegnaDatiTesserino(testi, Qt::white, Qt::white);
    QCOMPARE(Differenze(t.Immagine(), vuota), QRect());

    // Drawn, erased, drawn again: the same as drawn once.
    t.DisegnaDatiTesserino(testi, Qt::blue, Qt::black);
    // After a draw and an erase, a second draw must give exactly what a single draw on a fresh
    // card gives.
    QCOMPARE(Differenze(t.Immagine(), Dopo([&](Tesserino& u) {
                            u.DisegnaDatiTesserino(testi, Qt::blue, Qt::black);
                        })),
             QRect());
}

void TesserinoTest::cognomePiuCortoDopoLaCancellazioneNonLasciaTracce() {
    TestiTesserino lungo = kRossi;
    // A surname and first name longer than those of kRossi, so that their tails lie where the
    // short texts end.
    lungo.cognome = QStringLiteral("ROSSINI-MASTRANGELO");
    lungo.nome = QStringLiteral("MARIO GIUSEPPE");
    Tesserino t;
    t.DisegnaDatiTesserino(lungo, Qt::blue, Qt::black);
    t.DisegnaDatiTesserino(lungo, Qt::white, Qt::white);
    t.DisegnaDatiTesserino(kRossi, Qt::blue, Qt::black);

    const QImage soloCorto =
        Dopo([](Tesserino& u) { u.DisegnaDatiTesserino(kRossi, Qt::blue, Qt::black); });
    QCOMPARE(Differenze(t.Immagine(), soloCorto), QRect());

    // Without the erase the longer surname's tail stays where the short one ends.
    Tesserino senza;
    senza.DisegnaDatiTesserino(lungo, Qt::blue, Qt::black);
    senza.DisegnaDatiTesserino(kRossi, Qt::blue, Qt::black);
    // The rectangle starts at x 120 on the surname's row, to the right of where "ROSSI" ends, and
    // the leftover pixels of the longer surname must fall inside it.
    QVERIFY(Differenze(senza.Immagine(), soloCorto).intersects(QRect(120, 125, 200, 14)));
}

void TesserinoTest::ilBlankAggiuntoCopreUnaLetteraStrettaRimasta() {
    // "I" is as wide as a blank: the blank after "ROSSI" covers the last letter of
    // "ROSSII" even without an erase.
    TestiTesserino lungo;
    lungo.cognome = QStringLiteral("ROSSII");
    TestiTesserino corto;
    corto.cognome = QStringLiteral("ROSSI");
    const QImage sovrapposti = Dopo([&](Tesserino& t) {
        t.DisegnaDatiTesserino(lungo, Qt::blue, Qt::black);
        t.DisegnaDatiTesserino(corto, Qt::blue, Qt::black);
    });
    const QImage soloCorto =
        Dopo([&](Tesserino& t) { t.DisegnaDatiTesserino(corto, Qt::blue, Qt::black); });
    QCOMPARE(Differenze(sovrapposti, soloCorto), QRect());
}

void TesserinoTest::ogniTestoStaNellaSuaCellaNelSuoColore_data() {
    QTest::addColumn<Campo>("campo");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("pixel");
    QTest::addColumn<QColor>("colore");

    const QColor codice(Qt::blue);
    const QColor dati(Qt::black);
    // Each row's position and pixel size must match the white areas checked in
    // cartaVuotaA16ColoriConLeAreeDiScritturaBianche: the code at (58, 102) with kPixelCodice in
    // blue, the other data with kPixelDati in black.
    QTest::newRow("code") << &TestiTesserino::codice << QStringLiteral("RSS MRA 80A01 H501U") << 58
                          << 102 << kPixelCodice << codice;
    QTest::newRow("surname") << &TestiTesserino::cognome << QStringLiteral("ROSSI") << 58 << 125
                             << kPixelDati << dati;
    QTest::newRow("first name") << &TestiTesserino::nome << QStringLiteral("MARIO") << 58 << 142
                                << kPixelDati << dati;
    QTest::newRow("sex") << &TestiTesserino::sesso << QStringLiteral("M") << 300 << 142
                         << kPixelDati << dati;
    QTest::newRow("place") << &TestiTesserino::luogo << QStringLiteral("ROMA") << 58 << 160
                           << kPixelDati << dati;
    QTest::newRow("province") << &TestiTesserino::provincia << QStringLiteral("RM") << 58 << 177
                              << kPixelDati << dati;
    QTest::newRow("date") << &TestiTesserino::data << QStringLiteral("01/01/80") << 199 << 177
                          << kPixelDati << dati;
}

void TesserinoTest::ogniTestoStaNellaSuaCellaNelSuoColore() {
    QFETCH(Campo, campo);
    QFETCH(QString, testo);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, pixel);
    QFETCH(QColor, colore);

    Tesserino t;
    const QImage vuota = t.Immagine();
    TestiTesserino testi;
    // Only the chosen field is set and the others stay empty, so every changed pixel belongs to
    // this one text.
    testi.*campo = testo;
    t.DisegnaDatiTesserino(testi, Qt::blue, Qt::black);

    const QRect cambiati = Differenze(vuota, t.Immagine());
    // The trailing blank is added because the drawn text is followed by a blank, and the cell must
    // reach to its end.
    const QRect cella = Cella({x, y}, pixel, testo + QStringLiteral(" "));
    QVERIFY(!cambiati.isEmpty());
    QVERIFY2(cella.contains(cambiati), qPrintable(QStringLiteral("drawn at (%1, %2) %3 x %4")
                                                      .arg(cambiati.left())
                                                      .arg(cambiati.top())
                                                      .arg(cambiati.width())
                                                      .arg(cambiati.height())));
    // The text begins at its x (the first letter's side bearing only) and its
    // capitals start near the top of the cell.
    QVERIFY(cambiati.left() - x <= 2);
    // The first changed row may lie at most a third of the pixel size below the cell's top; with
    // 12 pixels that is 4 rows.
    QVERIFY(cambiati.top() - y <= pixel / 3);
    // One colour, no blended edges.
    QCOMPARE(ColoriAggiunti(vuota, t.Immagine()), QSet<QRgb>{colore.rgb() & 0xffffff});
}

void TesserinoTest::soloCognomeNomeELuogoPerdonoIBlankEsterni_data() {
    QTest::addColumn<Campo>("campo");
    QTest::addColumn<QString>("conBlank");
    QTest::addColumn<QString>("senza");
    QTest::addColumn<bool>("uguali");

    QTest::newRow("surname trimmed") << &TestiTesserino::cognome << QStringLiteral("  ROSSI  ")
                                     << QStringLiteral("ROSSI") << true;
    QTest::newRow("first name trimmed")
        << &TestiTesserino::nome << QStringLiteral(" MARIO ") << QStringLiteral("MARIO") << true;
    QTest::newRow("place trimmed")
        << &TestiTesserino::luogo << QStringLiteral("   ROMA") << QStringLiteral("ROMA") << true;
    QTest::newRow("sex kept") << &TestiTesserino::sesso << QStringLiteral(" M")
                              << QStringLiteral("M") << false;
    QTest::newRow("province kept")
        << &TestiTesserino::provincia << QStringLiteral(" RM") << QStringLiteral("RM") << false;
    QTest::newRow("code kept") << &TestiTesserino::codice << QStringLiteral(" RSS MRA")
                               << QStringLiteral("RSS MRA") << false;
    QTest::newRow("date kept") << &TestiTesserino::data << QStringLiteral(" 01/01/80")
                               << QStringLiteral("01/01/80") << false;
}

void TesserinoTest::soloCognomeNomeELuogoPerdonoIBlankEsterni() {
    QFETCH(Campo, campo);
    QFETCH(QString, conBlank);
    QFETCH(QString, senza);
    QFETCH(bool, uguali);

    // Draws a single field on a fresh card; campo is captured by value because the lambda outlives
    // the QFETCH step that set it.
    const auto disegna = [campo](const QString& testo) {
        return Dopo([&](Tesserino& t) {
            TestiTesserino testi;
            testi.*campo = testo;
            t.DisegnaDatiTesserino(testi, Qt::blue, Qt::black);
        });
    };
    // An empty difference means the padded and the bare text gave the same pixels; it must be so
    // exactly for the rows marked uguali.
    QCOMPARE(Differenze(disegna(conBlank), disegna(senza)).isEmpty(), uguali);
}

void TesserinoTest::annoSopraAnnoCopreSoloLaPropriaCella_data() {
    QTest::addColumn<QString>("prima");
    QTest::addColumn<QString>("poi");
    QTest::addColumn<bool>("restaDelVecchio");

    QTest::newRow("four digits over four")
        << QStringLiteral("1998") << QStringLiteral("2026") << false;
    // "0" is narrower than "2026", so three of the old digits lie outside the new cell and remain.
    QTest::newRow("one digit leaves three")
        << QStringLiteral("2026") << QStringLiteral("0") << true;
    // The leading blank is drawn but " 99" is still shorter than four digits, so part of the old
    // year remains to the right.
    QTest::newRow("leading blank drawn") << QStringLiteral("2026") << QStringLiteral(" 99") << true;
    // With a null first year nothing lies outside the new cell, so the card outside it must equal
    // the blank card.
    QTest::newRow("first year on the card") << QString() << QStringLiteral("2026") << false;
}

void TesserinoTest::annoSopraAnnoCopreSoloLaPropriaCella() {
    QFETCH(QString, prima);
    QFETCH(QString, poi);
    QFETCH(bool, restaDelVecchio);

    Tesserino t;
    const QImage vuota = t.Immagine();
    t.DisegnaAnnoTesserino(prima);
    const QImage conPrima = t.Immagine();
    t.DisegnaAnnoTesserino(poi);
    const QImage soloPoi = Dopo([&](Tesserino& u) { u.DisegnaAnnoTesserino(poi); });

    // The cell is measured from kPosAnno and kPixelAnno and must start at (10, 192), the top-left
    // corner of the year's white area in the first test.
    const QRect cella = Cella(kPosAnno, kPixelAnno, poi);
    QCOMPARE(cella.topLeft(), QPoint(10, 192));
    // Inside its cell the new year is all there is; outside nothing changed.
    QVERIFY(UgualiDentro(t.Immagine(), soloPoi, cella));
    QVERIFY(UgualiFuori(t.Immagine(), conPrima, cella));
    QCOMPARE(!UgualiFuori(t.Immagine(), vuota, cella), restaDelVecchio);

    // The new year alone: green, within its cell.
    QVERIFY(cella.contains(Differenze(vuota, soloPoi)));
    // The year is drawn in qRgb(0, 128, 0) alone, with no blended edge colours.
    QCOMPARE(ColoriAggiunti(vuota, soloPoi), QSet<QRgb>{qRgb(0, 128, 0) & 0xffffff});
}

void TesserinoTest::ilWidgetMostraLaCartaERidipingeSubito() {
    Tesserino t;
    // Before it is shown, the widget must already have the card's size, 338 by 216.
    ContaPitture w(t);
    QCOMPARE(w.size(), QSize(338, 216));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Repainted at once, before the event loop runs again.
    const int prima = w.pitture;
    t.DisegnaAnnoTesserino(QStringLiteral("2026"));
    // Each drawing call must add exactly one paint event with no wait in between, so the widget
    // repaints at once instead of queuing an update.
    QCOMPARE(w.pitture, prima + 1);
    t.DisegnaDatiTesserino(kRossi, Qt::blue, Qt::black);
    QCOMPARE(w.pitture, prima + 2);

    // Converted to RGB32 so pixel() gives values that compare directly with those of the card's
    // image.
    const QImage mostrata = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(Differenze(mostrata, t.Immagine()), QRect());
}

void TesserinoTest::ilWidgetSopravviveAlTesserinoEChiedeIlMenu() {
    auto t = std::make_unique<Tesserino>();
    WidgetTesserino w(*t);
    QSignalSpy menu(&w, &QWidget::customContextMenuRequested);
    // Local position (40, 50) and global position (140, 150); the signal must carry the local one.
    QContextMenuEvent clic(QContextMenuEvent::Mouse, QPoint(40, 50), QPoint(140, 150));
    QCoreApplication::sendEvent(&w, &clic);
    QCOMPARE(menu.size(), 1);
    QCOMPARE(menu.at(0).at(0).toPoint(), QPoint(40, 50));

    // The window may destroy the card before the widget (members before children).
    t.reset();
    const QImage mostrata = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(mostrata.size(), QSize(338, 216));
    // After the Tesserino is destroyed, the widget must still paint a picture of the card's size,
    // white at (169, 50).
    QCOMPARE(mostrata.pixel(169, 50), kBianco);
}

// Bold, data and code alike: across the middle of the capitals every stem of
// "HILL" is at least two pixels wide.
void TesserinoTest::iTestiSonoInGrassetto_data() {
    QTest::addColumn<Campo>("campo");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("pixel");
    // 9 points give 12 pixels and 12 points give 16 at 96 pixels per inch, since 9 × 96 / 72 = 12.
    QTest::newRow("surname, 9 points") << &TestiTesserino::cognome << 58 << 125 << 12;
    QTest::newRow("place, 9 points") << &TestiTesserino::luogo << 58 << 160 << 12;
    QTest::newRow("code, 12 points") << &TestiTesserino::codice << 58 << 102 << 16;
}

void TesserinoTest::iTestiSonoInGrassetto() {
    QFETCH(Campo, campo);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, pixel);
    Tesserino t;
    TestiTesserino testi;
    testi.*campo = QStringLiteral("HILL");
    // Black for both the code and the data colour, so the same test pixel value holds for every
    // row.
    t.DisegnaDatiTesserino(testi, Qt::black, Qt::black);
    const QRect cella = Cella({x, y}, pixel, QStringLiteral("HILL "));
    QFont f = Carattere(Famiglia::Arial, pixel, true);
    const QFontMetrics fm(f);
    // Row through the middle of the capitals: the baseline lies ascent pixels below the cell top,
    // and half the cap height above it is the middle.
    const int riga = y + fm.ascent() - fm.capHeight() / 2;
    QList<int> tratti;
    int tratto = 0;
    // The loop runs one column past the cell, so a stem that touches the right edge still ends its
    // run and is counted.
    for (int px = cella.left(); px <= cella.right() + 1; ++px) {
        if (px <= cella.right() && t.Immagine().pixel(px, riga) == qRgb(0, 0, 0)) {
            ++tratto;
        } else if (tratto > 0) {
            tratti << tratto;
            tratto = 0;
        }
    }
    // "HILL" has five vertical stems: two in H and one each in I, L and L.
    QVERIFY2(tratti.size() == 5, qPrintable(QString::number(tratti.size())));
    for (int larghezza : tratti) QVERIFY2(larghezza >= 2, qPrintable(QString::number(larghezza)));
}

void TesserinoTest::esempiPerLaDocumentazione() {
    const QString cartella = qEnvironmentVariable("QUADRIX_RENDER_DIR");
    // Writes the sample card to a file only when the directory variable is set; otherwise the test
    // is skipped.
    if (cartella.isEmpty()) QSKIP("QUADRIX_RENDER_DIR not set");
    Tesserino t;
    t.DisegnaAnnoTesserino(QStringLiteral("2026"));
    t.DisegnaDatiTesserino(kRossi, Qt::blue, Qt::black);
    QVERIFY(t.Immagine().save(QDir(cartella).filePath(QStringLiteral("tesserino.png"))));
}

// To assistive technology a picture with the widget's name and description; with the
// keyboard focus a dark frame is drawn over the card, and only then.
void TesserinoTest::ilWidgetEUnImmagineCheMostraIlFuoco() {
    Tesserino t;
    WidgetTesserino w(t);
    w.setAccessibleName(QStringLiteral("Tessera"));
    w.setAccessibleDescription(QStringLiteral("Codice fiscale RSS MRA 80A01 H501U."));
    // The widget must expose an accessible interface with the Graphic role, reporting the name and
    // description that were set on it.
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(&w);
    QVERIFY(i);
    QCOMPARE(i->role(), QAccessible::Graphic);
    QCOMPARE(i->text(QAccessible::Name), QStringLiteral("Tessera"));
    QCOMPARE(i->text(QAccessible::Description),
             QStringLiteral("Codice fiscale RSS MRA 80A01 H501U."));

    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Without focus the widget shows exactly the card, with no frame.
    QCOMPARE(Differenze(w.grab().toImage().convertToFormat(QImage::Format_RGB32), t.Immagine()),
             QRect());
    // setFocus takes effect only on a widget whose policy accepts focus, hence Qt::TabFocus first.
    w.setFocusPolicy(Qt::TabFocus);
    w.setFocus();
    QVERIFY(w.hasFocus());
    const QImage conFuoco = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect cornice = Differenze(conFuoco, t.Immagine());
    // The frame's bounding box must nearly span the 338 by 216 card.
    QVERIFY(cornice.width() > 300 && cornice.height() > 200);
    // Black dashes along the top, on the white of the card: 21:1.
    int neri = 0;
    // Row 2 lies on the frame's top edge, and more than a third of that row must be pure black.
    for (int x = 0; x < conFuoco.width(); ++x) neri += conFuoco.pixel(x, 2) == qRgb(0, 0, 0);
    QVERIFY2(neri > conFuoco.width() / 3, qPrintable(QString::number(neri)));
}

using namespace Qt::StringLiterals;

// What the card's description says of one datum: the field's text as it is, but the
// letters of a checked code, which the field shows between dots, one by one.
void TesserinoTest::iDatiSiLeggonoSenzaIPuntini_data() {
    QTest::addColumn<QString>("etichetta");
    QTest::addColumn<QString>("valore");
    QTest::addColumn<QString>("detto");
    // A value made of dots with single letters or digits between them is read as "lettere del"
    // with the label in lower case, then the characters one by one; blanks around the value are
    // dropped.
    QTest::newRow("cognome controllato")
        << u"Cognome"_s << u"..R..S..S.."_s << u"lettere del cognome R S S"_s;
    QTest::newRow("nome controllato")
        << u"Nome"_s << u"..M..R..A.."_s << u"lettere del nome M R A"_s;
    QTest::newRow("cifre di un codice errato")
        << u"Nome"_s << u"..M..4..A.."_s << u"lettere del nome M 4 A"_s;
    QTest::newRow("con i blank del campo")
        << u"Cognome"_s << u" ..X..X..X.. "_s << u"lettere del cognome X X X"_s;
    QTest::newRow("cognome calcolato") << u"Cognome"_s << u"ROSSI"_s << u"Cognome ROSSI"_s;
    QTest::newRow("apostrofo e spazio")
        << u"Cognome"_s << u"D'ANGELO DE LUCA"_s << u"Cognome D'ANGELO DE LUCA"_s;
    QTest::newRow("data") << u"Data di nascita"_s << u"01/01/80"_s << u"Data di nascita 01/01/80"_s;
    // Dots without letters, or letters next to each other, do not form the dotted pattern, so the
    // label and value are read as they are.
    QTest::newRow("punti senza lettere") << u"Cognome"_s << u"...."_s << u"Cognome ...."_s;
    QTest::newRow("lettere attaccate") << u"Nome"_s << u"..MR..A.."_s << u"Nome ..MR..A.."_s;
}

void TesserinoTest::iDatiSiLeggonoSenzaIPuntini() {
    QFETCH(QString, etichetta);
    QFETCH(QString, valore);
    QFETCH(QString, detto);
    QCOMPARE(DatoTesserinoParlato(etichetta, valore), detto);
}

}  // namespace quadrix

QTEST_MAIN(quadrix::TesserinoTest)
#include "TesserinoTest.moc"
