// SPDX-License-Identifier: EUPL-1.2
#include "ui/Stampa.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <algorithm>

#include <cups/cups.h>

#include "platform/EccezioniFinestre.h"
#include "platform/TestoQt.h"

namespace quadrix {

namespace {

constexpr int kMargine = 10;
constexpr int kDpiSchermo = 96;

// One far edge: the picture's extent times the factor of `dpi`.
int Estremo(int estensione, int dpi) {
    const int fattore = dpi / kDpiSchermo;
    if (fattore > 0) return estensione * fattore;
    // Below 96 pixels per inch: the exact fraction, so the card keeps its size.
    return static_cast<int>(static_cast<long long>(estensione) * std::max(dpi, 0) / kDpiSchermo);
}

bool StampantiDelSistema() {
    return !QPrinterInfo::availablePrinters().isEmpty();
}

void FinestraDelSistema(QPrinter& printer, QWidget* parent) {
    QPrintDialog finestra(&printer, parent);
    finestra.setWindowTitle(QStringLiteral("Imposta Stampante"));
    // Printer, paper and orientation; pages and copies are not ours to choose.
    finestra.setOptions(QAbstractPrintDialog::PrintToFile |
                        QAbstractPrintDialog::PrintShowPageSize);
    // The dialog only sets the printer up: its accepting button confirms the choice
    // ("OK"), where Qt's print dialog would name it after printing.
    if (auto* pulsanti = finestra.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = pulsanti->button(QDialogButtonBox::Ok))
            ok->setText(QCoreApplication::translate("QPlatformTheme", "OK"));
    finestra.exec();
}

// The printer the system names as its default, else its first one.
QString StampantePredefinita() {
    QString nome = QPrinterInfo::defaultPrinterName();
    if (nome.isEmpty()) {
        const QStringList nomi = QPrinterInfo::availablePrinterNames();
        if (!nomi.isEmpty()) nome = nomi.front();
    }
    return nome;
}

}  // namespace

QRect RettangoloStampa(int dpiX, int dpiY, QSize immagine) {
    const int destra = std::max(kMargine, Estremo(immagine.width(), dpiX));
    const int basso = std::max(kMargine, Estremo(immagine.height(), dpiY));
    return QRect(kMargine, kMargine, destra - kMargine, basso - kMargine);
}

Stampante::Stampante() : Stampante(nullptr, nullptr) {}

Stampante::Stampante(ControlloStampanti controllo, FinestraImpostazione finestra)
    : m_controllo(controllo ? std::move(controllo) : ControlloStampanti(StampantiDelSistema)),
      m_finestra(finestra ? std::move(finestra) : FinestraImpostazione(FinestraDelSistema)) {}

Stampante::~Stampante() = default;

void Stampante::VerificaStampante() const {
    if (!m_controllo()) throw EMyException(kNessunaStampante);
}

QPrinter& Stampante::Prepara() {
    VerificaStampante();
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& p = *m_printer;
    // A printer made while the system had no queue, or whose queue has no name, is
    // pointed at the system's default one; a file chosen in the set-up dialog stays.
    const bool senzaCoda = p.outputFormat() == QPrinter::NativeFormat
                               ? p.printerName().isEmpty()
                               : p.outputFileName().isEmpty();
    if (senzaCoda) {
        const QString nome = StampantePredefinita();
        if (!nome.isEmpty()) {
            p.setOutputFormat(QPrinter::NativeFormat);
            p.setPrinterName(nome);
        }
    }
    return p;
}

void Stampante::ImpostaStampante(QWidget* parent) {
    m_finestra(Prepara(), parent);
}

void Stampante::StampaTesserino(const QImage& carta) {
    QPrinter& p = Prepara();
    p.setDocName(QString::fromLatin1(kTitoloStampa));
    p.setCopyCount(1);
    p.setPrintRange(QPrinter::AllPages);

    // The message names the queue at %1; `dettaglio` follows it as it is.
    const auto errore = [&p](const QString& testo, const QString& dettaglio = {}) {
        const QString coda = QLatin1Char('"') + p.printerName() + QLatin1Char('"');
        return EPrinter(FromQString(testo.arg(coda) + dettaglio));
    };
    QPainter pittore;
    if (!pittore.begin(&p)) throw errore(QStringLiteral("Impossibile avviare la stampa su %1"));
    const QRect destinazione = RettangoloStampa(p.logicalDpiX(), p.logicalDpiY(), carta.size());
    pittore.setPen(Qt::SolidLine);
    pittore.setBrush(Qt::SolidPattern);
    pittore.drawImage(destinazione, carta);
    if (!pittore.end() || p.printerState() == QPrinter::Error)
        throw errore(QStringLiteral("Stampa su %1 non riuscita"));
    if (p.outputFormat() == QPrinter::NativeFormat) {
        // Qt hands the page to CUPS inside end() and drops CUPS's answer: a queue that
        // refuses the job (cupsreject) would go unnoticed. The job was this thread's
        // last CUPS request, so its status is CUPS's last error.
        const ipp_status_t esito = cupsLastError();
        if (esito > IPP_STATUS_OK_EVENTS_COMPLETE)
            throw errore(QStringLiteral("Stampa su %1 non riuscita: "),
                         QString::fromLatin1(ippErrorString(esito)));
    }
}

}  // namespace quadrix
