// SPDX-License-Identifier: EUPL-1.2
#include "ui/USceltaIntestazione.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "elenchi/Colonne.h"
#include "fogli/ScrittoreTabella.h"
#include "platform/Guardia.h"

namespace quadrix {

namespace {

// Passes the length along with the pointer, so the view needs no terminating zero and its bytes
// are read exactly as many as it holds.
QString DaUtf8(std::string_view testo) {
    return QString::fromUtf8(testo.data(), static_cast<qsizetype>(testo.size()));
}

// The preview's columns: a header wider than this is no list's a person reads by eye.
constexpr std::size_t kColonneAnteprima = 60;

}  // namespace

// The sheet list is moved into the dialog; a single sheet with an empty name is taken as a CSV
// file, shown as one fixed entry. The signals are connected before the first sheet is chosen, so
// choosing it already runs the handlers that fill the preview and the outcome.
TfrmSceltaIntestazione::TfrmSceltaIntestazione(const std::string& messaggio,
                                               std::vector<elenchi::FoglioAnteprima> fogli,
                                               bool conDate, QWidget* parent)
    : QDialog(parent),
      m_fogli(std::move(fogli)),
      m_conDate(conDate),
      m_csv(m_fogli.size() == 1 && m_fogli.front().info.nome.empty()) {
    setObjectName(QStringLiteral("frmSceltaIntestazione"));
    setWindowTitle(QStringLiteral("Scegli il foglio e l'intestazione"));
    setModal(true);

    auto* colonna = new QVBoxLayout(this);
    lblMessaggio = new QLabel(DaUtf8(messaggio), this);
    lblMessaggio->setObjectName(QStringLiteral("lblMessaggio"));
    lblMessaggio->setWordWrap(true);
    lblMessaggio->setTextFormat(Qt::PlainText);
    lblMessaggio->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    colonna->addWidget(lblMessaggio);
    auto* spiega = new QLabel(
        QStringLiteral("Scegli il foglio e la riga che ne è l'intestazione (i nomi delle "
                       "colonne): le righe sopra restano nel file dei risultati."),
        this);
    spiega->setWordWrap(true);
    colonna->addWidget(spiega);

    auto* modulo = new QFormLayout;
    cmbFoglio = new QComboBox(this);
    cmbFoglio->setObjectName(QStringLiteral("cmbFoglio"));
    for (const elenchi::FoglioAnteprima& f : m_fogli) {
        QString nome = m_csv ? QStringLiteral("(il file CSV)") : DaUtf8(f.info.nome);
        if (f.info.nascosto) nome += QStringLiteral(" (nascosto)");
        cmbFoglio->addItem(nome);
    }
    // With one sheet there is nothing to pick, so the combo only shows it.
    cmbFoglio->setEnabled(m_fogli.size() > 1);
    modulo->addRow(QStringLiteral("&Foglio:"), cmbFoglio);
    spbRiga = new QSpinBox(this);
    spbRiga->setObjectName(QStringLiteral("spbRiga"));
    // Rows are counted from 1, as a spreadsheet shows them; the maximum is set per sheet in
    // cmbFoglioChange.
    spbRiga->setMinimum(1);
    modulo->addRow(QStringLiteral("&Riga dell'intestazione:"), spbRiga);
    colonna->addLayout(modulo);

    auto* lblAnteprima = new QLabel(QStringLiteral("&Prime righe del foglio:"), this);
    colonna->addWidget(lblAnteprima);
    tblAnteprima = new QTableWidget(this);
    tblAnteprima->setObjectName(QStringLiteral("tblAnteprima"));
    tblAnteprima->setAccessibleName(QStringLiteral("Prime righe del foglio"));
    tblAnteprima->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblAnteprima->setSelectionMode(QAbstractItemView::SingleSelection);
    tblAnteprima->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblAnteprima->setTabKeyNavigation(false);
    tblAnteprima->setWordWrap(false);
    lblAnteprima->setBuddy(tblAnteprima);
    colonna->addWidget(tblAnteprima, 1);

    lblEsito = new QLabel(this);
    lblEsito->setObjectName(QStringLiteral("lblEsito"));
    lblEsito->setWordWrap(true);
    lblEsito->setTextFormat(Qt::PlainText);
    lblEsito->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A label takes no keyboard focus by default; this lets the outcome of the chosen row be
    // reached with Tab and read.
    lblEsito->setFocusPolicy(Qt::StrongFocus);
    colonna->addWidget(lblEsito);

    auto* pulsanti = new QDialogButtonBox(this);
    btnApri = pulsanti->addButton(QStringLiteral("&Apri"), QDialogButtonBox::AcceptRole);
    btnApri->setObjectName(QStringLiteral("btnApri"));
    btnAnnulla = pulsanti->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    colonna->addWidget(pulsanti);

    // Accepts only while the chosen row reads as a valid header: spbRigaChange keeps btnApri
    // enabled in step with that reading.
    connect(pulsanti, &QDialogButtonBox::accepted, this, Guarded([this] {
                if (btnApri->isEnabled()) accept();
            }));
    connect(pulsanti, &QDialogButtonBox::rejected, this, Guarded([this] { reject(); }));
    connect(cmbFoglio, &QComboBox::currentIndexChanged, this,
            Guarded(this, &TfrmSceltaIntestazione::cmbFoglioChange));
    connect(spbRiga, &QSpinBox::valueChanged, this,
            Guarded(this, &TfrmSceltaIntestazione::spbRigaChange));
    connect(tblAnteprima, &QTableWidget::itemSelectionChanged, this,
            Guarded(this, &TfrmSceltaIntestazione::tblAnteprimaRiga));

    // The first shown sheet with something in it, at the row a run would take, else the
    // first with something.
    int iniziale = 0;
    // When no shown sheet has rows, iniziale stays 0.
    for (std::size_t i = 0; i < m_fogli.size(); ++i)
        if (!m_fogli[i].info.nascosto && !m_fogli[i].righe.empty()) {
            iniziale = static_cast<int>(i);
            break;
        }
    cmbFoglio->setCurrentIndex(iniziale);
    // After the combo is filled its index is already 0, so setting 0 again emits no change signal;
    // the explicit call fills the preview in that case too.
    cmbFoglioChange(iniziale);
    resize(720, 520);
}

// Combo entries follow m_fogli's order, so combo index 0 is sheet 1; a CSV file gives an empty
// choice.
fogli::SceltaFoglio TfrmSceltaIntestazione::Foglio() const {
    if (m_csv) return {};
    return {std::string(), cmbFoglio->currentIndex() + 1};
}

// The header row as the user chose it, counted from 1 and never below the spin box's minimum of 1.
std::size_t TfrmSceltaIntestazione::Riga() const {
    return static_cast<std::size_t>(spbRiga->value());
}

// A negative or out-of-range index is ignored. The column count is the widest preview row, capped:
// rows of 3 and 75 cells give 60 columns, and cells past the 60th are not shown. The table's
// signals are blocked so that clearing and refilling it does not reach tblAnteprimaRiga and move
// the spin box.
void TfrmSceltaIntestazione::cmbFoglioChange(int indice) {
    if (indice < 0 || static_cast<std::size_t>(indice) >= m_fogli.size()) return;
    const elenchi::FoglioAnteprima& foglio = m_fogli[static_cast<std::size_t>(indice)];
    std::size_t colonne = 0;
    for (const fogli::RigaCelle& r : foglio.righe) colonne = std::max(colonne, r.size());
    colonne = std::min(colonne, kColonneAnteprima);
    const QSignalBlocker fermo(tblAnteprima);
    tblAnteprima->clear();
    tblAnteprima->setRowCount(static_cast<int>(foglio.righe.size()));
    tblAnteprima->setColumnCount(static_cast<int>(colonne));
    QStringList lettere;
    for (std::size_t c = 0; c < colonne; ++c) lettere << DaUtf8(fogli::LettereColonna(c));
    tblAnteprima->setHorizontalHeaderLabels(lettere);
    for (std::size_t r = 0; r < foglio.righe.size(); ++r) {
        const fogli::RigaCelle& riga = foglio.righe[r];
        for (std::size_t c = 0; c < std::min(riga.size(), colonne); ++c)
            if (riga[c].tipo != fogli::TipoCella::Vuota)
                tblAnteprima->setItem(static_cast<int>(r), static_cast<int>(c),
                                      new QTableWidgetItem(DaUtf8(riga[c].testo)));
    }
    tblAnteprima->resizeColumnsToContents();
    // Sizing to contents can make a column very wide; each is capped at the width of 20 'M'
    // characters in the table's font.
    const int massimo = tblAnteprima->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20;
    for (int c = 0; c < tblAnteprima->columnCount(); ++c)
        if (tblAnteprima->columnWidth(c) > massimo) tblAnteprima->setColumnWidth(c, massimo);

    // The spin box is blocked while its range and value change, so spbRigaChange runs once, from
    // the explicit call below. A sheet with no rows still gets the range 1 to 1, and the start
    // value is the header row the search found, else row 1.
    const QSignalBlocker fermoRiga(spbRiga);
    spbRiga->setMaximum(std::max<int>(1, static_cast<int>(foglio.righe.size())));
    spbRiga->setValue(static_cast<int>(elenchi::RigaIntestazioneTrovata(foglio).value_or(1)));
    spbRigaChange(spbRiga->value());
}

// The table's signals are blocked while the row is selected, so the selection does not call
// tblAnteprimaRiga and set the spin box back. A row past the preview clears the selection and is
// read as an empty row. The text reads like "Riga 3: colonne A name, C name. outcome.", and Apri
// is enabled and made the default only for a valid header.
void TfrmSceltaIntestazione::spbRigaChange(int riga) {
    const auto indice = static_cast<std::size_t>(cmbFoglio->currentIndex());
    if (indice >= m_fogli.size()) return;
    const elenchi::FoglioAnteprima& foglio = m_fogli[indice];
    const auto r = static_cast<std::size_t>(riga - 1);
    {
        const QSignalBlocker fermo(tblAnteprima);
        if (r < foglio.righe.size()) {
            tblAnteprima->selectRow(riga - 1);
            tblAnteprima->scrollTo(tblAnteprima->model()->index(riga - 1, 0));
        } else {
            tblAnteprima->clearSelection();
        }
    }
    // Built once and shared: the empty row read when the chosen row is past the preview.
    static const fogli::RigaCelle kVuota;
    const elenchi::LetturaIntestazione lettura = elenchi::LeggiIntestazioneAnteprima(
        r < foglio.righe.size() ? foglio.righe[r] : kVuota, m_conDate);
    QStringList riconosciute;
    for (std::size_t c = 0; c < lettura.colonne.size(); ++c)
        if (lettura.colonne[c])
            riconosciute << DaUtf8(fogli::LettereColonna(c)) + QLatin1Char(' ') +
                                DaUtf8(elenchi::NomeDiColonna(*lettura.colonne[c]));
    QString testo = QStringLiteral("Riga %1: ").arg(riga);
    if (!riconosciute.isEmpty())
        testo += QStringLiteral("colonne ") + riconosciute.join(QStringLiteral(", ")) +
                 QStringLiteral(". ");
    testo += DaUtf8(lettura.esito);
    if (!lettura.valida) testo += QStringLiteral(": scegli un'altra riga o un altro foglio");
    testo += QLatin1Char('.');
    lblEsito->setText(testo);
    lblEsito->setAccessibleName(testo);
    btnApri->setEnabled(lettura.valida);
    btnApri->setDefault(lettura.valida);
}

// A row picked in the table sets the spin box to that row plus one, which calls spbRigaChange
// through its signal; with nothing selected the spin box keeps its value.
void TfrmSceltaIntestazione::tblAnteprimaRiga() {
    const QModelIndexList scelte = tblAnteprima->selectionModel()->selectedRows();
    if (scelte.isEmpty()) return;
    spbRiga->setValue(scelte.front().row() + 1);
}

}  // namespace quadrix
