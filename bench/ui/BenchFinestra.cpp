// SPDX-License-Identifier: EUPL-1.2
// Times the list window as a user meets it, on one list file (CSV, XLSX or ODS):
//
//   open-to-summary  from "Apri elenco..." with the file chosen (the main window's
//                    command, its file dialog answered with FILE) to the summary line
//                    shown: the run over, every row in the table, the window repainted;
//   first-rows       from the same start to the first rows in the table;
//   peak-rss         the process's peak resident memory at the summary (getrusage);
//   rss-summary      the resident memory at the summary;
//   rss-closed, rss-given-back
//                    after the filters, the list window closed: the resident memory once
//                    its rows are freed, and once that memory is given back to the system
//                    (as the program does when a list window goes);
//   page-down, scroll-bar, jumps, end-home
//                    the table with all rows loaded, one step at a time, each step
//                    followed by a forced repaint of the table's viewport: Page Down
//                    from the top, the scroll bar dragged from top to bottom in even
//                    steps, random jumps of the scroll bar, and Ctrl+End / Ctrl+Home;
//                    median, 95th percentile and worst wall time of a step, the steps
//                    over 16 ms (a frame at 60 Hz), and the median processor time of
//                    this thread, which a busy machine disturbs less;
//   filter-*         each filter (Con errori, Con avvisi, Tutte) chosen in the window's
//                    combo box on all rows, with the repaint that follows.
//
// One line per measure, the measured value first: "NAME VALUE UNIT ...". The platform
// is offscreen unless -platform or QT_QPA_PLATFORM says otherwise (-platform xcb under
// Xvfb draws as a desktop does). Exit status 1 when the window refuses the file or
// the run ends with an error, 2 for a wrong command line.
//
// --passi, --barra and --salti set the number of Page Down steps (300), scroll-bar
// steps (1000) and jumps (500); --finestra the list window's size (its own, 760x480,
// by default); --immagine saves a picture of the list window at the summary; --dati
// the folder of the place files (the source tree's by default).
//
// Usage: quadrix-bench-finestra [-platform NAME] [--dati DIR] [--passi N] [--barra N]
//                              [--salti N] [--finestra WIDTHxHEIGHT] [--immagine FILE.png]
//                              FILE
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/Memoria.h"
#include "base/Orologio.h"
#include "platform/Guardia.h"
#include "platform/TestoQt.h"
#include "ui/UDettagli.h"
#include "ui/UElenco.h"
#include "ui/UInpBox.h"
#include "ui/UMain.h"

using namespace quadrix;

namespace {

constexpr double kFotogramma = 16.0;  // ms: one frame at 60 Hz

struct Opzioni {
    std::filesystem::path dati = QUADRIX_DATI;
    std::filesystem::path file;
    int passi = 300;   // Page Down steps
    int barra = 1000;  // scroll-bar steps from top to bottom
    int salti = 500;   // random jumps
    QSize finestra;    // the list window's size; its own when empty
    QString immagine;  // where to save a picture of the list window at the summary
};

void Uso() {
    std::fputs(
        "uso: quadrix-bench-finestra [-platform NOME] [--dati CARTELLA] [--passi N] "
        "[--barra N] [--salti N] [--finestra LxA] [--immagine FILE.png] FILE\n",
        stderr);
}

bool LeggiNumero(const char* testo, int& numero) {
    char* fine = nullptr;
    const long n = std::strtol(testo, &fine, 10);
    if (fine == testo || *fine != '\0' || n < 1 || n > 1000000) return false;
    numero = static_cast<int>(n);
    return true;
}

double Ms(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

double PiccoMb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return static_cast<double>(uso.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

double Mb(std::size_t byte) {
    return static_cast<double>(byte) / (1024.0 * 1024.0);
}

// Runs the events posted so far, and those they post, without waiting for more.
void Eventi() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The processor time of this thread, in ms: unlike the wall time, it leaves out what
// other programs on a busy machine take, and the display server's own work.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Tempi {
    std::vector<double> muro;  // wall time of each step, ms
    std::vector<double> cpu;   // this thread's processor time of each step, ms
};

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The times of a series of steps.
void Riporta(const char* nome, Tempi tempi) {
    std::vector<double>& t = tempi.muro;
    if (t.empty()) return;
    std::sort(t.begin(), t.end());
    const double p95 = t[std::min(t.size() - 1, t.size() * 95 / 100)];
    const auto oltre =
        std::count_if(t.begin(), t.end(), [](double ms) { return ms > kFotogramma; });
    std::printf(
        "%-16s %8.2f ms median, %.2f ms p95, %.2f ms worst, %zu steps, %td over %.0f ms; "
        "processor %.2f ms median\n",
        nome, Mediana(t), p95, t.back(), t.size(), oltre, kFotogramma, Mediana(tempi.cpu));
}

// Each step of `passo`, then the viewport repainted, timed together.
Tempi Passi(QTableView* tabella, int quanti, const std::function<void(int)>& passo) {
    Tempi tempi;
    for (int i = 0; i < quanti; ++i) {
        QElapsedTimer t;
        t.start();
        const double cpu = CpuMs();
        passo(i);
        // The repaint first: it paints what the step left dirty with the viewport, once;
        // the update requests the step posted then find nothing left to paint.
        tabella->viewport()->repaint();
        Eventi();
        tempi.cpu.push_back(CpuMs() - cpu);
        tempi.muro.push_back(Ms(t));
    }
    return tempi;
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless the caller names a platform, on the command line or in the
    // environment.
    bool piattaforma = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0) piattaforma = true;
    if (!piattaforma) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Opzioni o;
    const QStringList argomenti = QCoreApplication::arguments();
    for (qsizetype i = 1; i < argomenti.size(); ++i) {
        const QString& a = argomenti[i];
        const bool conValore = i + 1 < argomenti.size();
        if (a == QLatin1String("--dati") && conValore) {
            o.dati = argomenti[++i].toStdString();
        } else if (a == QLatin1String("--passi") && conValore) {
            if (!LeggiNumero(argomenti[++i].toLocal8Bit().constData(), o.passi)) return Uso(), 2;
        } else if (a == QLatin1String("--barra") && conValore) {
            if (!LeggiNumero(argomenti[++i].toLocal8Bit().constData(), o.barra)) return Uso(), 2;
        } else if (a == QLatin1String("--finestra") && conValore) {
            const QStringList lati = argomenti[++i].split(QLatin1Char('x'));
            int larghezza = 0;
            int altezza = 0;
            if (lati.size() != 2 || !LeggiNumero(lati[0].toLocal8Bit().constData(), larghezza) ||
                !LeggiNumero(lati[1].toLocal8Bit().constData(), altezza))
                return Uso(), 2;
            o.finestra = QSize(larghezza, altezza);
        } else if (a == QLatin1String("--immagine") && conValore) {
            o.immagine = argomenti[++i];
        } else if (a == QLatin1String("--salti") && conValore) {
            if (!LeggiNumero(argomenti[++i].toLocal8Bit().constData(), o.salti)) return Uso(), 2;
        } else if (a.startsWith(QLatin1Char('-')) || !o.file.empty()) {
            return Uso(), 2;
        } else {
            o.file = a.toStdString();
        }
    }
    if (o.file.empty()) return Uso(), 2;

    bool errore = false;
    InstallaGestoreEccezioni([&](const std::string& classe, const std::string& messaggio, int) {
        std::fprintf(stderr, "quadrix-bench-finestra: %s: %s\n", classe.c_str(),
                     ToQString(messaggio).toLocal8Bit().constData());
        errore = true;
    });

    const OrologioDiSistema orologio;
    auto main = std::make_unique<TfrmMain>(orologio, o.dati);
    TfrmInpBox inpBox;
    TfrmDettagli dettagli;
    main->Collega(&inpBox, &dettagli, nullptr);
    Protetto([&] { main->FormCreate(); });
    if (errore) return 1;
    main->show();
    if (!QTest::qWaitForWindowExposed(main.get())) {
        std::fputs("quadrix-bench-finestra: the main window is never shown\n", stderr);
        return 1;
    }
    std::printf("platform         %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("rss-before       %8.1f MB (the main window with its place tables)\n", PiccoMb());

    // "Apri elenco..." as the menu runs it, the file dialog answering with the file.
    const QString file = QString::fromStdString(o.file.string());
    main->ScegliElenco = [&] { return file; };
    QElapsedTimer apertura;
    apertura.start();
    Protetto([&] { main->mnuApriElencoClick(); });
    const QList<TfrmElenco*> elenchi = main->Elenchi();
    if (errore || elenchi.size() != 1) return 1;
    TfrmElenco* elenco = elenchi.front();
    if (!o.finestra.isEmpty()) elenco->resize(o.finestra);
    double primeRighe = -1;
    while (!elenco->Fine() && !errore) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (primeRighe < 0 && elenco->Modello().rowCount() > 0) primeRighe = Ms(apertura);
    }
    if (errore) return 1;
    Eventi();
    elenco->repaint();
    const double riepilogo = Ms(apertura);
    QTableView* tabella = elenco->grdRighe;
    const int righe = elenco->Modello().rowCount();

    std::printf("open-to-summary  %8.3f s  %s\n", riepilogo / 1000,
                elenco->lblRiepilogo->text().toUtf8().constData());
    std::printf("first-rows       %8.3f s\n", primeRighe / 1000);
    std::printf("peak-rss         %8.1f MB\n", PiccoMb());
    std::printf("rss-summary      %8.1f MB (resident at the summary)\n", Mb(MemoriaResidente()));
    std::printf("table            %8d rows, viewport %dx%d, %d rows a page\n", righe,
                tabella->viewport()->width(), tabella->viewport()->height(),
                tabella->rowAt(tabella->viewport()->height() - 1) - tabella->rowAt(0) + 1);
    if (!o.immagine.isEmpty() && !elenco->grab().save(o.immagine)) {
        std::fprintf(stderr, "quadrix-bench-finestra: cannot write %s\n", qPrintable(o.immagine));
        return 1;
    }
    if (righe == 0) return 0;

    // Page Down from the top, as the keyboard scrolls: the current row moves a page.
    tabella->setFocus(Qt::OtherFocusReason);
    tabella->setCurrentIndex(elenco->Modello().index(0, 0));
    tabella->scrollToTop();
    Eventi();
    Riporta("page-down",
            Passi(tabella, o.passi, [&](int) { QTest::keyClick(tabella, Qt::Key_PageDown); }));

    // The scroll bar's thumb dragged from top to bottom, in even steps.
    QScrollBar* barra = tabella->verticalScrollBar();
    tabella->scrollToTop();
    Eventi();
    Riporta("scroll-bar", Passi(tabella, o.barra, [&](int i) {
                const qint64 fine = barra->maximum();
                barra->setValue(static_cast<int>(fine * (i + 1) / o.barra));
            }));

    // Jumps anywhere, as a click in the scroll bar's groove or a drag of its thumb.
    std::mt19937 caso(16);
    Riporta("jumps", Passi(tabella, o.salti, [&](int) {
                barra->setValue(std::uniform_int_distribution<int>(0, barra->maximum())(caso));
            }));

    // To the last row and back to the first.
    Riporta("end-home", Passi(tabella, 20, [&](int i) {
                QTest::keyClick(tabella, i % 2 == 0 ? Qt::Key_End : Qt::Key_Home,
                                Qt::ControlModifier);
            }));

    // Each filter on all rows, chosen in the combo box as a user does.
    const struct {
        const char* nome;
        int indice;
    } filtri[] = {{"filter-errors", 1}, {"filter-notes", 2}, {"filter-all", 0}};
    for (const auto& f : filtri) {
        QElapsedTimer t;
        t.start();
        elenco->cmbFiltro->setCurrentIndex(f.indice);
        tabella->viewport()->repaint();
        Eventi();
        const double ms = Ms(t);
        std::printf("%-16s %8.2f ms, %d rows shown\n", f.nome, ms, elenco->Modello().rowCount());
    }
    if (errore) return 1;

    // The list window closed: what stays resident once its rows are freed, before the
    // memory is given back and after.
    double primaDiRendere = -1;
    double dopoAverReso = -1;
    main->DopoChiusuraElenco = [&] {
        primaDiRendere = Mb(MemoriaResidente());
        RestituisciMemoria();
        dopoAverReso = Mb(MemoriaResidente());
    };
    elenco->close();
    while (!main->Elenchi().isEmpty() || dopoAverReso < 0) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    std::printf("rss-closed       %8.1f MB (the list window closed, its rows freed)\n",
                primaDiRendere);
    std::printf("rss-given-back   %8.1f MB (then given back to the system)\n", dopoAverReso);
    return errore ? 1 : 0;
}
