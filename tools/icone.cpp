// SPDX-License-Identifier: EUPL-1.2
// quadrix-icone: renders the program's icon, drawn once as SVG, into the PNG sizes of
// the hicolor icon theme, so that no bitmap copy has to be kept in step by hand.
//
//     quadrix-icone SVG CARTELLA NOME LATO...
//
// writes CARTELLA/LATOxLATO/apps/NOME.png for every LATO (in pixels, 1 to 1024).
// Exits with 1 and a message when the SVG cannot be read or a PNG cannot be written,
// with 2 for a wrong call.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs("uso: quadrix-icone SVG CARTELLA NOME LATO...\n", stderr);
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "quadrix-icone: %s non è un SVG leggibile\n", argv[1]);
        return 1;
    }
    const QString cartella = QString::fromLocal8Bit(argv[2]);
    const QString nome = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        bool ok = false;
        const int lato = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || lato < 1 || lato > 1024) {
            std::fprintf(stderr, "quadrix-icone: lato non valido: %s\n", argv[i]);
            return 2;
        }
        QImage immagine(lato, lato, QImage::Format_ARGB32_Premultiplied);
        immagine.fill(Qt::transparent);
        {
            QPainter p(&immagine);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            svg.render(&p, QRectF(0, 0, lato, lato));
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(cartella).arg(lato);
        const QString file = QStringLiteral("%1/%2.png").arg(dir, nome);
        if (!QDir().mkpath(dir) || !immagine.save(file, "PNG")) {
            std::fprintf(stderr, "quadrix-icone: impossibile scrivere %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
