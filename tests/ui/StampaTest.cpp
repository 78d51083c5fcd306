// SPDX-License-Identifier: EUPL-1.2
// Printing the card: the target rectangle by resolution, "Nessuna stampante
// installata!" before anything else, the one printer whose settings later jobs keep,
// the standard set-up dialog, and the page that comes out: one page holding the card
// where the rectangle says, checked on the PDF through pdfinfo and pdftoppm.
//
// The stampaReale_* cases print through a real CUPS daemon; scripts/cups-test.sh
// starts one and runs them (they are skipped when run without it).

#include "ui/Stampa.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/Applicazione.h"
#include "platform/EccezioniFinestre.h"
#include "platform/Guardia.h"
#include "ui/DisegnoTesserino.h"
#include "ui/Tesserino.h"
#include "ui/UExcept.h"

namespace quadrix {
namespace {

using namespace Qt::StringLiterals;

// Runs `programma`; its standard output, or a failure of the test.
QByteArray Esegui(const QString& programma, const QStringList& argomenti) {
    QProcess p;
    p.start(programma, argomenti);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray("FAILED: ") + p.readAllStandardError();
    return p.readAllStandardOutput();
}

bool Bianco(QRgb c) {
    return qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230;
}

bool Simile(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 48 && std::abs(qGreen(a) - qGreen(b)) <= 48 &&
           std::abs(qBlue(a) - qBlue(b)) <= 48;
}

// Whether the card's pixels within `raggio` of (x, y) all have one colour.
bool Uniforme(const QImage& carta, int x, int y, int raggio) {
    const QRgb c = carta.pixel(x, y);
    for (int dy = -raggio; dy <= raggio; ++dy)
        for (int dx = -raggio; dx <= raggio; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= carta.width() || py >= carta.height()) return false;
            if (carta.pixel(px, py) != c) return false;
        }
    return true;
}

// Checks the PDF that `printer` produced from `carta`: one page of the printer's
// paper, and the card stretched into RettangoloStampa of the printer's resolution,
// placed from the printable area's corner. The page is rasterised and compared with
// the card picture wherever the picture is of one colour around a sample point.
void ControllaPdf(const QString& pdf, const QPrinter& printer, const QImage& carta) {
    const QByteArray info = Esegui(u"pdfinfo"_s, {pdf});
    QVERIFY2(!info.startsWith("FAILED"), info.constData());
    const QString testo = QString::fromUtf8(info);
    const auto pagine = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(testo);
    QVERIFY2(pagine.hasMatch(), info.constData());
    QCOMPARE(pagine.captured(1).toInt(), 1);
    const auto misura =
        QRegularExpression(u"Page size:\\s+([\\d.]+) x ([\\d.]+) pts"_s).match(testo);
    QVERIFY2(misura.hasMatch(), info.constData());
    const QSizeF foglio = printer.pageLayout().fullRectPoints().size();
    QVERIFY2(std::abs(misura.captured(1).toDouble() - foglio.width()) < 1.5, info.constData());
    QVERIFY2(std::abs(misura.captured(2).toDouble() - foglio.height()) < 1.5, info.constData());

    // The raster at no more than 300 pixels per inch; `s` takes printer pixels there.
    const int dpi = printer.resolution();
    const int dpiRaster = std::min(dpi, 300);
    const double s = double(dpiRaster) / dpi;
    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    const QString base = cartella.filePath(u"pagina"_s);
    const QByteArray esito = Esegui(u"pdftoppm"_s, {u"-r"_s, QString::number(dpiRaster), u"-png"_s,
                                                    u"-singlefile"_s, pdf, base});
    QVERIFY2(!esito.startsWith("FAILED"), esito.constData());
    const QImage pagina = QImage(base + u".png"_s).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!pagina.isNull());

    const QPoint angolo = printer.pageLayout().paintRectPixels(dpi).topLeft();
    const QRect atteso = RettangoloStampa(dpi, dpi, carta.size()).translated(angolo);
    const double fx = double(atteso.width()) / carta.width();
    const double fy = double(atteso.height()) / carta.height();

    // Everything that is not white lies on the card, and the card's outline (1.5
    // picture pixels in from its edges) comes up to the rectangle's edges.
    QRect inchiostro;
    for (int y = 0; y < pagina.height(); ++y)
        for (int x = 0; x < pagina.width(); ++x)
            if (!Bianco(pagina.pixel(x, y))) inchiostro |= QRect(x, y, 1, 1);
    const double dentroX = (2.5 * fx + 2) * s, dentroY = (2.5 * fy + 2) * s, fuori = 2 + 2 * s;
    const QString dove =
        u"ink %1,%2 %3x%4, rectangle %5,%6 %7x%8 (printer pixels %9)"_s.arg(inchiostro.x())
            .arg(inchiostro.y())
            .arg(inchiostro.width())
            .arg(inchiostro.height())
            .arg(atteso.x())
            .arg(atteso.y())
            .arg(atteso.width())
            .arg(atteso.height())
            .arg(dpi);
    const QByteArray d = dove.toUtf8();
    QVERIFY2(inchiostro.left() >= atteso.left() * s - fuori, d.constData());
    QVERIFY2(inchiostro.left() <= atteso.left() * s + dentroX, d.constData());
    QVERIFY2(inchiostro.top() >= atteso.top() * s - fuori, d.constData());
    QVERIFY2(inchiostro.top() <= atteso.top() * s + dentroY, d.constData());
    QVERIFY2(inchiostro.x() + inchiostro.width() <= (atteso.x() + atteso.width()) * s + fuori,
             d.constData());
    QVERIFY2(inchiostro.x() + inchiostro.width() >= (atteso.x() + atteso.width()) * s - dentroX,
             d.constData());
    QVERIFY2(inchiostro.y() + inchiostro.height() <= (atteso.y() + atteso.height()) * s + fuori,
             d.constData());
    QVERIFY2(inchiostro.y() + inchiostro.height() >= (atteso.y() + atteso.height()) * s - dentroY,
             d.constData());

    // The picture, point by point, and the green band among it.
    int campioni = 0, uguali = 0, fascia = 0, fasciaUguale = 0;
    for (int y = 2; y < carta.height() - 2; y += 3) {
        for (int x = 2; x < carta.width() - 2; x += 3) {
            if (!Uniforme(carta, x, y, 2)) continue;
            const int px = static_cast<int>((atteso.x() + (x + 0.5) * fx) * s);
            const int py = static_cast<int>((atteso.y() + (y + 0.5) * fy) * s);
            QVERIFY(pagina.rect().contains(px, py));
            const bool uguale = Simile(pagina.pixel(px, py), carta.pixel(x, y));
            ++campioni;
            uguali += uguale;
            if (carta.pixel(x, y) == kVerdeFascia) {
                ++fascia;
                fasciaUguale += uguale;
            }
        }
    }
    QVERIFY2(campioni > 2000 && fascia > 300, qPrintable(u"%1 %2"_s.arg(campioni).arg(fascia)));
    QVERIFY2(uguali * 100 >= campioni * 97, qPrintable(u"%1 of %2"_s.arg(uguali).arg(campioni)));
    QVERIFY2(fasciaUguale * 100 >= fascia * 97,
             qPrintable(u"%1 of %2"_s.arg(fasciaUguale).arg(fascia)));
}

// Runs `comando` and expects it to raise EMyException with `messaggio`.
void AttendiEMy(const std::function<void()>& comando, const char* messaggio) {
    try {
        comando();
    } catch (const Exception& e) {
        QCOMPARE(QString::fromLatin1(e.ClassName()), u"EMyException"_s);
        QCOMPARE(QString::fromStdString(e.Message()), QString::fromLatin1(messaggio));
        return;
    }
    QFAIL("no exception");
}

}  // namespace

class StampaTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rettangolo_data() {
        QTest::addColumn<int>("dpiX");
        QTest::addColumn<int>("dpiY");
        QTest::addColumn<int>("destra");
        QTest::addColumn<int>("basso");
        // From 96 up: the picture's size times resolution / 96 with the remainder
        // dropped, and no margin at the far edges.
        QTest::newRow("300") << 300 << 300 << 1014 << 648;
        QTest::newRow("360, same factor") << 360 << 360 << 1014 << 648;
        QTest::newRow("383, just under 4") << 383 << 383 << 1014 << 648;
        QTest::newRow("384, factor 4") << 384 << 384 << 1352 << 864;
        QTest::newRow("600") << 600 << 600 << 2028 << 1296;
        QTest::newRow("200") << 200 << 200 << 676 << 432;
        QTest::newRow("96") << 96 << 96 << 338 << 216;
        QTest::newRow("191, factor 1") << 191 << 191 << 338 << 216;
        QTest::newRow("each axis its own") << 300 << 600 << 1014 << 1296;
        // Below 96: the exact fraction, rounded down, so the card keeps its size.
        QTest::newRow("72") << 72 << 72 << 253 << 162;
        QTest::newRow("95") << 95 << 95 << 334 << 213;
        QTest::newRow("72 across, 300 down") << 72 << 300 << 253 << 648;
        QTest::newRow("no resolution: empty") << 0 << 0 << 10 << 10;
    }
    void rettangolo() {
        QFETCH(int, dpiX);
        QFETCH(int, dpiY);
        QFETCH(int, destra);
        QFETCH(int, basso);
        const QRect r = RettangoloStampa(dpiX, dpiY);
        QCOMPARE(r.x(), 10);
        QCOMPARE(r.y(), 10);
        QCOMPARE(r.x() + r.width(), destra);
        QCOMPARE(r.y() + r.height(), basso);
    }

    // At 300 and at 360 the card is 1004 x 638 printer pixels: about 85 x 54 mm at
    // 300, a smaller card at 360; below 96 the card stays about 86 x 54 mm.
    void misuraInMillimetri_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<double>("larghezza");
        QTest::addColumn<double>("altezza");
        QTest::newRow("300") << 300 << 85.0 << 54.0;
        QTest::newRow("360") << 360 << 70.8 << 45.0;
        QTest::newRow("72") << 72 << 85.7 << 53.6;
    }
    void misuraInMillimetri() {
        QFETCH(int, dpi);
        QFETCH(double, larghezza);
        QFETCH(double, altezza);
        const QRect r = RettangoloStampa(dpi, dpi);
        QVERIFY(std::abs(r.width() * 25.4 / dpi - larghezza) < 0.1);
        QVERIFY(std::abs(r.height() * 25.4 / dpi - altezza) < 0.1);
    }

    // With no printer both commands refuse first: no dialog, no printer, no job.
    void nessunaStampante_data() {
        QTest::addColumn<bool>("stampa");
        QTest::newRow("print") << true;
        QTest::newRow("printer set-up") << false;
    }
    void nessunaStampante() {
        QFETCH(bool, stampa);
        int finestre = 0;
        Stampante stampante([] { return false; }, [&](QPrinter&, QWidget*) { ++finestre; });
        AttendiEMy([&] { stampante.VerificaStampante(); }, "Nessuna stampante installata!");
        AttendiEMy(
            [&] {
                if (stampa)
                    stampante.StampaTesserino(Tesserino().Immagine());
                else
                    stampante.ImpostaStampante(nullptr);
            },
            "Nessuna stampante installata!");
        QCOMPARE(finestre, 0);
        QVERIFY(stampante.Printer() == nullptr);
    }

    // What the set-up dialog leaves in the printer is what the next jobs use: here a
    // PDF file, landscape paper and three copies (the job prints one), then a second
    // set-up finds the same printer with those settings, and a second job follows them.
    void impostazioniPerILavoriSeguenti() {
        QTemporaryDir cartella;
        QVERIFY(cartella.isValid());
        QString file = cartella.filePath(u"uno.pdf"_s);
        QList<QPrinter*> visti;
        Stampante stampante([] { return true; },
                            [&](QPrinter& p, QWidget*) {
                                visti << &p;
                                if (visti.size() == 1) {
                                    p.setOutputFormat(QPrinter::PdfFormat);
                                    p.setResolution(300);
                                    p.setPageOrientation(QPageLayout::Landscape);
                                    p.setCopyCount(3);
                                }
                                p.setOutputFileName(file);
                            });
        Tesserino tesserino;
        tesserino.DisegnaAnnoTesserino(u"1999"_s);

        stampante.ImpostaStampante(nullptr);
        stampante.StampaTesserino(tesserino.Immagine());
        QPrinter* p = stampante.Printer();
        QVERIFY(p != nullptr);
        QCOMPARE(p->docName(), u"Quadrix-Codice Fiscale"_s);
        QCOMPARE(p->copyCount(), 1);
        ControllaPdf(file, *p, tesserino.Immagine());
        if (QTest::currentTestFailed()) return;

        file = cartella.filePath(u"due.pdf"_s);
        stampante.ImpostaStampante(nullptr);
        QCOMPARE(visti.size(), 2);
        QCOMPARE(visti[1], visti[0]);
        QCOMPARE(p->pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(p->resolution(), 300);
        stampante.StampaTesserino(tesserino.Immagine());
        ControllaPdf(file, *p, tesserino.Immagine());
    }

    // The standard set-up is the system's print dialog, on the printer the jobs use;
    // its accepting button confirms the set-up ("OK") instead of naming printing, in
    // English and in Qt's Italian alike.
    void finestraStandard_data() {
        QTest::addColumn<bool>("italiano");
        QTest::newRow("English") << false;
        QTest::newRow("Qt's Italian") << true;
    }
    void finestraStandard() {
        QFETCH(bool, italiano);
        if (italiano) QVERIFY(InstallaTraduzioniQt(*qApp));
        Stampante stampante([] { return true; }, nullptr);
        bool vista = false;
        QString conferma;
        QTimer::singleShot(0, this, [&] {
            auto* finestra = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (finestra) {
                vista = finestra->printer() == stampante.Printer();
                if (auto* pulsanti = finestra->findChild<QDialogButtonBox*>())
                    if (QPushButton* ok = pulsanti->button(QDialogButtonBox::Ok))
                        conferma = ok->text();
                finestra->reject();
            }
        });
        stampante.ImpostaStampante(nullptr);
        QVERIFY(vista);
        QCOMPARE(conferma, QCoreApplication::translate("QPlatformTheme", "OK"));
        QVERIFY(conferma != QCoreApplication::translate("QPrintDialog", "&Print"));
    }

    // Through a CUPS daemon that has no queue at all.
    void stampaReale_nessunaStampante() {
        if (qEnvironmentVariableIsEmpty("QUADRIX_CUPS_NESSUNA"))
            QSKIP("run by scripts/cups-test.sh");
        Stampante stampante;
        AttendiEMy([&] { stampante.StampaTesserino(Tesserino().Immagine()); },
                   "Nessuna stampante installata!");
        AttendiEMy([&] { stampante.ImpostaStampante(nullptr); }, "Nessuna stampante installata!");
        QVERIFY(stampante.Printer() == nullptr);
    }

    // Through the cups-pdf queue set to refuse jobs (cupsreject): CUPS's refusal reaches
    // the error dialog as a printing error, and no page comes out.
    void stampaReale_rifiutata() {
        const QString coda = qEnvironmentVariable("QUADRIX_CUPS_RIFIUTA");
        if (coda.isEmpty()) QSKIP("run by scripts/cups-test.sh");
        const QString uscita = qEnvironmentVariable("QUADRIX_CUPS_PDF");
        TfrmException dialogo;
        InstallaDialogoErrori(dialogo);
        QString mostrato;
        QTimer attesa;
        attesa.setInterval(20);
        connect(&attesa, &QTimer::timeout, &dialogo, [&] {
            if (!dialogo.isVisible()) return;
            mostrato = dialogo.lblMessage->text();
            dialogo.btnOkExcept->click();
        });
        attesa.start();
        Stampante stampante;
        Protetto([&] { stampante.StampaTesserino(Tesserino().Immagine()); });
        InstallaGestoreEccezioni({});
        const QString atteso =
            u"EPrinter\nStampa su \"%1\" non riuscita: server-error-not-accepting-jobs\n\n"_s.arg(
                coda);
        QVERIFY2(mostrato.startsWith(atteso), qPrintable(mostrato));
        QVERIFY2(mostrato.contains(u"Prego segnalare errore"_s), qPrintable(mostrato));
        // A refused job never exists in CUPS: with no job of the queue held, pending or
        // ended, no page can come out later.
        const QByteArray lavori = Esegui(u"lpstat"_s, {u"-W"_s, u"all"_s, u"-o"_s, coda});
        QVERIFY2(lavori.isEmpty(), lavori.constData());
        QVERIFY(QDir(uscita).entryList({u"*.pdf"_s}, QDir::Files).isEmpty());
    }

    // Through a CUPS daemon with a cups-pdf queue: the PDF that cups-pdf writes.
    void stampaReale_pdf() {
        const QString uscita = qEnvironmentVariable("QUADRIX_CUPS_PDF");
        if (uscita.isEmpty()) QSKIP("run by scripts/cups-test.sh");
        Tesserino tesserino;
        tesserino.DisegnaAnnoTesserino(u"2024"_s);
        Stampante stampante;
        stampante.StampaTesserino(tesserino.Immagine());
        QPrinter* p = stampante.Printer();
        QVERIFY(p != nullptr);
        QCOMPARE(p->outputFormat(), QPrinter::NativeFormat);
        QCOMPARE(p->printerName(), qEnvironmentVariable("QUADRIX_CUPS_CODA"));
        // Qt's CUPS printer reports its own resolution (1200), not the queue's.
        QVERIFY(p->resolution() >= 96);

        // cups-pdf names the file after the job's title; it is complete when
        // pdfinfo can read it.
        QString pdf;
        QElapsedTimer orologio;
        orologio.start();
        while (pdf.isEmpty() && orologio.elapsed() < 60000) {
            const QFileInfoList trovati =
                QDir(uscita).entryInfoList({u"*.pdf"_s}, QDir::Files, QDir::Name);
            if (!trovati.isEmpty() &&
                !Esegui(u"pdfinfo"_s, {trovati.front().filePath()}).startsWith("FAILED"))
                pdf = trovati.front().filePath();
            else
                QTest::qWait(200);
        }
        QVERIFY2(!pdf.isEmpty(), "no PDF from cups-pdf within 60 s");
        QVERIFY2(QFileInfo(pdf).fileName().startsWith(u"Quadrix-Codice_Fiscale"_s),
                 qPrintable(pdf));
        QCOMPARE(QDir(uscita).entryList({u"*.pdf"_s}, QDir::Files).size(), 1);
        ControllaPdf(pdf, *p, tesserino.Immagine());
    }
};

}  // namespace quadrix

QTEST_MAIN(quadrix::StampaTest)
#include "StampaTest.moc"
