// SPDX-License-Identifier: EUPL-1.2
#include "ui/UElenco.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

#include "base/Memoria.h"
#include "base/Win1252.h"
#include "elenchi/Colonne.h"
#include "fogli/Apertura.h"
#include "platform/Accessibilita.h"
#include "platform/EccezioniFinestre.h"
#include "platform/Guardia.h"

namespace quadrix {

using elenchi::RigaRisultato;
using fogli::Cella;
using fogli::StatoRiga;
using fogli::TipoCella;

namespace {

// The size is passed explicitly, so a view that is not null-terminated, or that holds NULs, is
// read exactly.
QString DaUtf8(std::string_view testo) {
    return QString::fromUtf8(testo.data(), static_cast<qsizetype>(testo.size()));
}

// A message of the list machinery (UTF-8) as the error dialog takes it.
[[noreturn]] void Solleva(std::string_view messaggio) {
    // The UTF-8 text is converted to Windows-1252 for EMyException, and the function never
    // returns.
    throw EMyException(Utf8InWin1252(messaggio));
}

// A header name as a column is known by: no case, accents, blanks, underscores or dots.
QString NomeNormalizzato(std::string_view nome) {
    // NFD splits an accented letter into its base letter and a combining mark. The mark is neither
    // letter nor number, so only the base letter stays. "Còdice_Fiscale" and "codice fiscale" both
    // give "codicefiscale", and "C.F." gives "cf".
    const QString scomposto = DaUtf8(nome).normalized(QString::NormalizationForm_D).toLower();
    QString uscita;
    for (const QChar c : scomposto)
        if (c.isLetterOrNumber()) uscita += c;
    return uscita;
}

bool NomeDelCodice(std::string_view nome) {
    const QString n = NomeNormalizzato(nome);
    return n == QLatin1String("codicefiscale") || n == QLatin1String("cf");
}

QString Migliaia(std::size_t n) {
    return QString::fromStdString(elenchi::ConPunti(n));
}

// A cell of the table: its ground, its text on one line, elided at the right when it is
// too long, and the focus frame of the current cell: what the style draws for an item of
// text alone, but with the text laid out once where it fits. The style lays each text
// out three times (to measure it, to elide it and to draw it), which made a repaint of a
// full-screen table take longer than a frame.
class DelegatoCella : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The colour group follows the cell's state: Disabled, else Active or Inactive. A selected
    // cell gets the highlight brush, and any other cell gets the model's BackgroundRole colour
    // when there is one.
    void paint(QPainter* pittore, const QStyleOptionViewItem& opzione,
               const QModelIndex& indice) const override {
        const QWidget* vista = opzione.widget;
        const QPalette& tavolozza = opzione.palette;
        const QPalette::ColorGroup gruppo =
            !(opzione.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (opzione.state & QStyle::State_Active) ? QPalette::Active
                                                     : QPalette::Inactive;
        const bool scelta = opzione.state & QStyle::State_Selected;
        pittore->save();
        if (scelta)
            pittore->fillRect(opzione.rect, tavolozza.brush(gruppo, QPalette::Highlight));
        else if (const QVariant fondo = indice.data(Qt::BackgroundRole); fondo.isValid())
            pittore->fillRect(opzione.rect, fondo.value<QColor>());
        // A selected cell always uses HighlightedText. Otherwise the model's ForegroundRole, when
        // valid, replaces the palette's text colour.
        QColor colore =
            tavolozza.color(gruppo, scelta ? QPalette::HighlightedText : QPalette::Text);
        if (!scelta)
            if (const QVariant testo = indice.data(Qt::ForegroundRole); testo.isValid())
                colore = testo.value<QColor>();
        const QStyle* stile = vista ? vista->style() : QApplication::style();
        // The text's margin as the style keeps it.
        const int margine = stile->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 1;
        const QRect area = opzione.rect.adjusted(margine, 0, -margine, 0);
        const QString testo = indice.data(Qt::DisplayRole).toString();
        // Text with a newline is laid out line by line. A zero-width area draws no text, but it
        // still gets its ground and focus frame.
        if (testo.contains(QLatin1Char('\n')) && area.width() > 0) {
            // A text of several lines: each on a line of its own, from the top, as many
            // as the row's height holds, each elided at the right when too long.
            pittore->setPen(colore);
            pittore->setFont(opzione.font);
            const QFontMetrics& metrica = opzione.fontMetrics;
            const QVariant allineamento = indice.data(Qt::TextAlignmentRole);
            // Only the horizontal part of the alignment is kept; each line is centred vertically
            // in its own strip.
            const Qt::Alignment orizzontale =
                QStyle::visualAlignment(opzione.direction, allineamento.isValid()
                                                               ? Qt::Alignment(allineamento.toInt())
                                                               : Qt::Alignment(Qt::AlignLeft)) &
                Qt::AlignHorizontal_Mask;
            const QStringList linee = testo.split(QLatin1Char('\n'));
            const int altezza = metrica.lineSpacing();
            // The count is the smaller of the text's lines and the lines that fit, and at least 1.
            // For a 3-line text in a 38-pixel area with a line spacing of 16: 38 / 16 = 2 lines,
            // and the block starts (38 - 32) / 2 = 3 pixels down.
            const int quante = std::max(
                1, std::min(static_cast<int>(linee.size()), area.height() / std::max(1, altezza)));
            int y = area.top() + (area.height() - quante * altezza) / 2;
            for (int i = 0; i < quante; ++i, y += altezza) {
                QString linea = linee[i];
                // The last line shown of a text with more says so.
                if (i == quante - 1 && quante < linee.size()) linea += QStringLiteral(" \u2026");
                pittore->drawText(
                    QRect(area.left(), y, area.width(), altezza),
                    static_cast<int>(orizzontale | Qt::AlignVCenter) | Qt::TextSingleLine,
                    metrica.elidedText(linea, Qt::ElideRight, area.width()));
            }
        } else if (!testo.isEmpty() && area.width() > 0) {
            const QVariant allineamento = indice.data(Qt::TextAlignmentRole);
            const Qt::Alignment verso = QStyle::visualAlignment(
                opzione.direction, allineamento.isValid()
                                       ? Qt::Alignment(allineamento.toInt())
                                       : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
            pittore->setPen(colore);
            // One line, laid out once; a text wider than the cell is elided instead.
            QTextLayout impaginato(testo, opzione.font, pittore->device());
            // The layout places the line in the cell by the alignment, already visual.
            QTextOption opzioni(verso | Qt::AlignAbsolute);
            opzioni.setWrapMode(QTextOption::NoWrap);
            opzioni.setTextDirection(opzione.direction);
            impaginato.setTextOption(opzioni);
            impaginato.beginLayout();
            QTextLine linea = impaginato.createLine();
            // The line is given the area's width, so the alignment can place it within the cell.
            linea.setLineWidth(area.width());
            impaginato.endLayout();
            if (linea.naturalTextWidth() <= area.width()) {
                // The line is centred vertically in the cell, whatever its own height.
                const qreal y = area.top() + (area.height() - linea.height()) / 2;
                linea.draw(pittore, QPointF(area.left(), y));
            } else {
                pittore->setFont(opzione.font);
                pittore->drawText(
                    area, static_cast<int>(verso) | Qt::TextSingleLine,
                    opzione.fontMetrics.elidedText(testo, Qt::ElideRight, area.width()));
            }
        }
        // The current cell gets a focus frame, flagged as a keyboard focus change on an item so
        // the style draws it. Its background colour matches the ground just painted.
        if (opzione.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect cornice;
            cornice.QStyleOption::operator=(opzione);
            cornice.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            cornice.backgroundColor =
                tavolozza.color(gruppo, scelta ? QPalette::Highlight : QPalette::Window);
            stile->drawPrimitive(QStyle::PE_FrameFocusRect, &cornice, pittore, vista);
        }
        // The painter's pen, font and other state are restored for the view's next cell.
        pittore->restore();
    }
};

// The lines of a result row's tallest cell, up to ModelloElenco::kLineeMassime.
int LineeRiga(const RigaRisultato& riga) {
    // A cell's lines are its newlines plus one, so "a\nb\nc" counts 3. Only text cells of the
    // input and all added strings count, and the maximum is capped.
    const auto linee = [](std::string_view t) {
        return 1 + static_cast<int>(std::count(t.begin(), t.end(), '\n'));
    };
    int massimo = 1;
    for (const Cella& c : riga.ingresso)
        if (c.tipo == TipoCella::Testo) massimo = std::max(massimo, linee(c.testo));
    for (const std::string& a : riga.aggiunte) massimo = std::max(massimo, linee(a));
    return std::min(massimo, ModelloElenco::kLineeMassime);
}

// A number as an Italian reads it: the decimal comma ("12,5", "-0,25").
QString NumeroItaliano(std::string_view testo) {
    // The text is read as Latin-1, and every dot becomes a comma: "12.5" gives "12,5".
    QString t = QString::fromLatin1(testo.data(), static_cast<qsizetype>(testo.size()));
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

// Screen readers meet the list window as a window (a plain top-level widget would read as
// a filler), named by its title.
QAccessibleInterface* FabbricaFinestraElenco(const QString& classe, QObject* oggetto) {
    // A null result for any other class, or any other object, lets the accessibility framework use
    // its usual interface.
    if (classe == QLatin1String(TfrmElenco::staticMetaObject.className()))
        if (auto* w = qobject_cast<TfrmElenco*>(oggetto))
            return new QAccessibleWidget(w, QAccessible::Window);
    return nullptr;
}

// Rows go to the window's thread in lots of this many, or sooner after kIntervallo.
constexpr std::size_t kRigheLotto = 8192;
// A lot is also sent when this long has passed since the last send, so a slow read still shows
// progress.
constexpr auto kIntervallo = std::chrono::milliseconds(100);
// Lots handed over and not yet taken in by the window's thread: the reading waits when
// there are this many, so that rows do not pile up in their bulky form (each cell a
// string of its own) when the window takes them in more slowly than they are read.
constexpr int kLottiInAttesa = 4;
// A list of this many rows leaves enough freed memory to be worth giving back.
constexpr std::size_t kRigheGrandeElenco = 100000;

}  // namespace

// ---------------------------------------------------------------------------------------
// ModelloElenco

// Dark red: 7.3:1 on white. The light yellow of a note keeps black text at 19:1.
const QColor ModelloElenco::kTestoErrore(0xB0, 0x00, 0x00);
// The yellow is the ground of rows with a warning. Error rows keep a white ground and take the
// dark red text.
const QColor ModelloElenco::kSfondoAvviso(0xFF, 0xF4, 0xB8);

ModelloElenco::ModelloElenco(QObject* parent) : QAbstractTableModel(parent) {}

// The reset tells the view that rows and columns change together. The filter's index and the list
// of tall rows are emptied, and the row store gets the new column counts.
void ModelloElenco::ImpostaColonne(const fogli::RigaCelle& intestazione,
                                   const std::vector<std::string>& aggiunte,
                                   const std::vector<fogli::RigaCelle>& sopra) {
    beginResetModel();
    m_intestazione = intestazione;
    m_sopra = sopra;
    m_aggiunte = aggiunte;
    m_righe.ImpostaColonne(intestazione.size(), aggiunte.size());
    m_visibili.clear();
    m_righeAlte.clear();
    endResetModel();
}

// The final return covers a value outside the three enumerators, which shows the row.
bool ModelloElenco::NelFiltro(StatoRiga stato) const {
    switch (m_filtro) {
        case Filtro::Tutte:
            return true;
        case Filtro::ConErrori:
            return stato == StatoRiga::Errore;
        case Filtro::ConAvvisi:
            return stato == StatoRiga::Avviso;
    }
    return true;
}

// The new visible rows are counted before any row is stored, so beginInsertRows gets the exact
// range. With 100 rows shown and 10 new ones, 3 of them errors under ConErrori, rows 100 to 102
// are inserted.
void ModelloElenco::Aggiungi(std::vector<RigaRisultato>&& righe) {
    if (righe.empty()) return;
    std::size_t nuoveVisibili = 0;
    for (const RigaRisultato& r : righe)
        if (m_filtro == Filtro::Tutte || NelFiltro(r.stato)) ++nuoveVisibili;
    const int prima = rowCount();
    if (nuoveVisibili > 0) beginInsertRows({}, prima, prima + static_cast<int>(nuoveVisibili) - 1);
    for (const RigaRisultato& r : righe) {
        // The row's index in the store is taken before the store appends it. Under Tutte
        // m_visibili stays empty, because a view row then equals its stored index.
        const auto tenuta = static_cast<std::uint32_t>(m_righe.Righe());
        if (m_filtro != Filtro::Tutte && NelFiltro(r.stato)) m_visibili.push_back(tenuta);
        // Tall rows are recorded in stored order, which keeps m_righeAlte sorted. PerRigheAlte's
        // binary search depends on that order.
        if (const int linee = LineeRiga(r); linee > 1)
            m_righeAlte.emplace_back(tenuta, static_cast<std::uint8_t>(linee));
        m_righe.Aggiungi(r);
    }
    if (nuoveVisibili > 0) endInsertRows();
}

// All stored rows are scanned in order, so m_visibili comes out sorted ascending, as
// PerRigheAlte's search needs.
void ModelloElenco::RicostruisciFiltro() {
    m_visibili.clear();
    if (m_filtro == Filtro::Tutte) return;
    for (std::size_t i = 0; i < m_righe.Righe(); ++i)
        if (NelFiltro(m_righe.Stato(i))) m_visibili.push_back(static_cast<std::uint32_t>(i));
}

void ModelloElenco::ImpostaFiltro(Filtro filtro) {
    if (filtro == m_filtro) return;
    beginResetModel();
    m_filtro = filtro;
    RicostruisciFiltro();
    endResetModel();
}

// `da` is a stored index, and the search finds the first tall row at or after it. Under Tutte, f
// gets the stored index. Under a filter, each tall row is looked up in m_visibili: a match gives f
// its view row, and rows outside the filter are skipped.
void ModelloElenco::PerRigheAlte(std::size_t da, const std::function<void(int, int)>& f) const {
    auto i = std::lower_bound(
        m_righeAlte.begin(), m_righeAlte.end(), da,
        [](const std::pair<std::uint32_t, std::uint8_t>& a, std::size_t r) { return a.first < r; });
    for (; i != m_righeAlte.end(); ++i) {
        if (m_filtro == Filtro::Tutte) {
            f(static_cast<int>(i->first), i->second);
            continue;
        }
        const auto v = std::lower_bound(m_visibili.begin(), m_visibili.end(), i->first);
        if (v != m_visibili.end() && *v == i->first)
            f(static_cast<int>(v - m_visibili.begin()), i->second);
    }
}

// View row to stored index. Under a filter, the row must be below rowCount, because m_visibili is
// indexed directly.
std::size_t ModelloElenco::RigaTenuta(int riga) const {
    const auto r = static_cast<std::size_t>(riga);
    return m_filtro == Filtro::Tutte ? r : m_visibili[r];
}

// Order of writing: the sheet's look, the rows above the header (as normal rows), the header, then
// every stored row with its state. The filter is ignored, so the file always holds the whole list.
// The two buffers are reused from row to row.
void ModelloElenco::Scrivi(fogli::ScrittoreFoglio& uscita) const {
    uscita.Aspetto(m_aspetto);
    for (const fogli::RigaCelle& riga : m_sopra) uscita.Riga(riga, {}, StatoRiga::Normale);
    uscita.Intestazione(m_intestazione, m_aggiunte);
    fogli::RigaCelle ingresso(m_intestazione.size());
    std::vector<std::string> aggiunte(m_aggiunte.size());
    for (std::size_t r = 0; r < m_righe.Righe(); ++r) {
        for (std::size_t c = 0; c < ingresso.size(); ++c) ingresso[c] = m_righe.CellaIngresso(r, c);
        // An added column's text is read at its model column: the input's width plus its own
        // index.
        for (std::size_t c = 0; c < aggiunte.size(); ++c)
            aggiunte[c].assign(Testo(r, ingresso.size() + c));
        uscita.Riga(ingresso, aggiunte, m_righe.Stato(r));
    }
    uscita.Chiudi();
}

// rowCount counts visible rows; under a filter these are fewer than the stored ones.
int ModelloElenco::rowCount(const QModelIndex& padre) const {
    if (padre.isValid()) return 0;
    return static_cast<int>(m_filtro == Filtro::Tutte ? m_righe.Righe() : m_visibili.size());
}

int ModelloElenco::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(m_intestazione.size() + m_aggiunte.size());
}

// The displayed text, the accessible text and the tooltip are the same string. Number cells of the
// input show a decimal comma, and all other cells show their UTF-8 text.
QVariant ModelloElenco::data(const QModelIndex& indice, int ruolo) const {
    if (!indice.isValid()) return {};
    const std::size_t riga = RigaTenuta(indice.row());
    const auto colonna = static_cast<std::size_t>(indice.column());
    switch (ruolo) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole:
            if (colonna < m_intestazione.size() && m_righe.Tipo(riga, colonna) == TipoCella::Numero)
                return NumeroItaliano(Testo(riga, colonna));
            return DaUtf8(Testo(riga, colonna));
        case Qt::ForegroundRole:
            // The text colour and the ground mark rows: errors get dark red on white, and warnings
            // get black on light yellow.
            if (m_righe.Stato(riga) == StatoRiga::Errore) return kTestoErrore;
            return QColor(Qt::black);
        case Qt::BackgroundRole:
            if (m_righe.Stato(riga) == StatoRiga::Avviso) return kSfondoAvviso;
            return QColor(Qt::white);
        case Qt::TextAlignmentRole:
            if (colonna < m_intestazione.size() && m_righe.Tipo(riga, colonna) == TipoCella::Numero)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

// Vertical headers show the stored row's own number, not its position in the view, so a filtered
// row keeps the number it had. A negative horizontal section becomes a huge unsigned value and
// gets no name.
QVariant ModelloElenco::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
    if (ruolo != Qt::DisplayRole && ruolo != Qt::AccessibleTextRole) return {};
    if (orientamento == Qt::Vertical) {
        if (sezione < 0 || sezione >= rowCount()) return {};
        return QString::number(m_righe.Numero(RigaTenuta(sezione)));
    }
    const auto c = static_cast<std::size_t>(sezione);
    if (c < m_intestazione.size()) return DaUtf8(m_intestazione[c].testo);
    // The added columns as words; the files keep their names.
    if (c - m_intestazione.size() < m_aggiunte.size())
        return DaUtf8(elenchi::TitoloColonna(m_aggiunte[c - m_intestazione.size()]));
    return {};
}

// ---------------------------------------------------------------------------------------
// TfrmElenco

namespace {

// Header errors become EIntestazioneElenco, which keeps the UTF-8 message. Other sheet errors go
// to the error dialog through Solleva, and any other exception passes on unchanged.
std::unique_ptr<elenchi::Esecuzione> Apri(const std::filesystem::path& file,
                                          const quadrix::Luoghi& luoghi, int anno,
                                          const elenchi::OpzioniElenco& opzioni) {
    try {
        return std::make_unique<elenchi::Esecuzione>(file, luoghi, anno, opzioni);
    } catch (const elenchi::ErroreIntestazione& e) {
        throw EIntestazioneElenco(e.what());
    } catch (const fogli::ErroreFoglio& e) {
        Solleva(e.what());
    }
}

}  // namespace

// The base class gets the Windows-1252 text, and m_utf8 keeps the message as it came.
EIntestazioneElenco::EIntestazioneElenco(const std::string& utf8)
    : EMyException(Utf8InWin1252(utf8)), m_utf8(utf8) {}

// The run is opened in the initializer list, so a file that cannot be opened throws before any
// widget is made.
TfrmElenco::TfrmElenco(const std::filesystem::path& file, const quadrix::Luoghi& luoghi,
                       int annoCorrente, ApriCodice apriCodice,
                       const elenchi::OpzioniElenco& opzioni, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_file(file),
      m_esecuzione(Apri(file, luoghi, annoCorrente, opzioni)),
      m_apriCodice(std::move(apriCodice)) {
    InstallaFabbricaAccessibile(FabbricaFinestraElenco);
    setObjectName(QStringLiteral("frmElenco"));
    const QString nome = QString::fromStdString(file.filename().string());
    setWindowTitle(QStringLiteral("Elenco - ") + nome);
    setAccessibleName(windowTitle());

    // The column whose code a row opens on the card: the computed code, or the code
    // checked.
    const auto& aggiunte = m_esecuzione->ColonneAggiunte();
    const auto& intestazione = m_esecuzione->Intestazione();
    // The added columns are searched first, then the input's headers, and the first match wins. If
    // the input has "CF" and an added column is "Codice fiscale", the added one is chosen, at
    // index header width + i. A Piva run gets no code column.
    if (m_esecuzione->Tipo() != elenchi::TipoBatch::Piva) {
        for (std::size_t i = 0; i < aggiunte.size() && !m_colonnaCodice; ++i)
            if (NomeDelCodice(aggiunte[i])) m_colonnaCodice = intestazione.size() + i;
        for (std::size_t i = 0; i < intestazione.size() && !m_colonnaCodice; ++i)
            if (NomeDelCodice(intestazione[i].testo)) m_colonnaCodice = i;
    }

    auto* colonna = new QVBoxLayout(this);
    lblCompito = new QLabel(
        DaUtf8(elenchi::TestoCompito(m_esecuzione->Tipo(), m_esecuzione->ConCorrispondenza())),
        this);
    lblCompito->setObjectName(QStringLiteral("lblCompito"));
    lblCompito->setAccessibleName(lblCompito->text());
    QFont grassetto = lblCompito->font();
    grassetto.setBold(true);
    lblCompito->setFont(grassetto);
    colonna->addWidget(lblCompito);

    auto* avanzamento = new QHBoxLayout;
    prbAvanzamento = new QProgressBar(this);
    prbAvanzamento->setObjectName(QStringLiteral("prbAvanzamento"));
    prbAvanzamento->setAccessibleName(QStringLiteral("Avanzamento"));
    // Progress is kept in thousandths, so a file read to one quarter shows 250.
    prbAvanzamento->setRange(0, 1000);
    prbAvanzamento->setValue(0);
    prbAvanzamento->setTextVisible(false);
    lblRighe = new QLabel(QStringLiteral("0 righe"), this);
    lblRighe->setObjectName(QStringLiteral("lblRighe"));
    lblRighe->setAccessibleName(QStringLiteral("Righe elaborate"));
    lblRighe->setMinimumWidth(
        lblRighe->fontMetrics().horizontalAdvance(QStringLiteral("0.000.000.000 righe")));
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    btnAnnulla->setAccessibleName(QStringLiteral("Annulla"));
    btnAnnulla->setToolTip(QStringLiteral("Ferma l'elaborazione (Esc)"));
    avanzamento->addWidget(prbAvanzamento, 1);
    avanzamento->addWidget(lblRighe);
    avanzamento->addWidget(btnAnnulla);
    colonna->addLayout(avanzamento);

    lblRiepilogo = new QLabel(this);
    lblRiepilogo->setObjectName(QStringLiteral("lblRiepilogo"));
    // The summary can be selected and reached by Tab, so its text can be read and copied.
    lblRiepilogo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblRiepilogo->setFocusPolicy(Qt::StrongFocus);
    lblRiepilogo->setAccessibleName(QStringLiteral("Riepilogo"));
    lblRiepilogo->hide();
    colonna->addWidget(lblRiepilogo);

    auto* comandi = new QHBoxLayout;
    auto* lblFiltro = new QLabel(QStringLiteral("&Mostra:"), this);
    cmbFiltro = new QComboBox(this);
    cmbFiltro->setObjectName(QStringLiteral("cmbFiltro"));
    cmbFiltro->addItems(
        {QStringLiteral("Tutte"), QStringLiteral("Con errori"), QStringLiteral("Con avvisi")});
    cmbFiltro->setAccessibleName(QStringLiteral("Mostra le righe"));
    cmbFiltro->view()->setAccessibleName(QStringLiteral("Righe da mostrare"));
    // The filter and Salva stay disabled while the run goes on. Concludi or Interrompi enable
    // them.
    cmbFiltro->setEnabled(false);
    lblFiltro->setBuddy(cmbFiltro);
    btnSalva = new QPushButton(QStringLiteral("&Salva risultati..."), this);
    btnSalva->setObjectName(QStringLiteral("btnSalva"));
    btnSalva->setAccessibleName(QStringLiteral("Salva risultati"));
    btnSalva->setToolTip(QStringLiteral("Salva i risultati in CSV, XLSX o ODS (Ctrl+S)"));
    btnSalva->setEnabled(false);
    comandi->addWidget(lblFiltro);
    comandi->addWidget(cmbFiltro);
    comandi->addStretch(1);
    comandi->addWidget(btnSalva);
    colonna->addLayout(comandi);

    // The model gets its columns and look before the view is attached to it.
    m_modello = new ModelloElenco(this);
    m_modello->ImpostaColonne(intestazione, aggiunte, m_esecuzione->RigheSopra());
    m_modello->ImpostaAspetto(m_esecuzione->Aspetto());
    grdRighe = new QTableView(this);
    grdRighe->setObjectName(QStringLiteral("grdRighe"));
    grdRighe->setAccessibleName(QStringLiteral("Righe dell'elenco"));
    grdRighe->setModel(m_modello);
    grdRighe->setItemDelegate(new DelegatoCella(grdRighe));
    // The columns the sheet hides stay hidden here too.
    const std::vector<bool>& nascoste = m_esecuzione->Aspetto().colonneNascoste;
    // Only input columns are looked up, up to the header's width; the added columns are never
    // hidden.
    for (std::size_t c = 0; c < nascoste.size() && c < intestazione.size(); ++c)
        if (nascoste[c]) grdRighe->setColumnHidden(static_cast<int>(c), true);
    grdRighe->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRighe->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRighe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRighe->setTabKeyNavigation(false);
    grdRighe->setWordWrap(false);
    // Every row one height, and no measuring of the rows' contents: the view needs
    // nothing per row to lay out a million of them.
    grdRighe->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The fixed row height is the font's height plus 6. AltezzeRighe makes rows of several lines
    // taller from this base.
    grdRighe->verticalHeader()->setDefaultSectionSize(grdRighe->fontMetrics().height() + 6);
    grdRighe->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The default column width is ten 'M's; columns can then be resized by hand.
    grdRighe->horizontalHeader()->setDefaultSectionSize(
        grdRighe->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 10);
    grdRighe->horizontalHeader()->setHighlightSections(false);
    {
        QPalette p = grdRighe->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        // The selected row: white on a blue dark enough for 4.5:1, focused or not.
        for (const auto gruppo : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(gruppo, QPalette::Highlight, QColor(0x2B, 0x5C, 0x8A));
            p.setColor(gruppo, QPalette::HighlightedText, Qt::white);
        }
        grdRighe->setPalette(p);
    }
    colonna->addWidget(grdRighe, 1);
    lblStato = new QLabel(this);
    lblStato->setObjectName(QStringLiteral("lblStato"));
    lblStato->setAccessibleName(QStringLiteral("Stato"));
    colonna->addWidget(lblStato);
    if (m_colonnaCodice)
        grdRighe->setToolTip(
            QStringLiteral("Invio o doppio clic: mostra il codice della riga sul tesserino"));

    // The tab order runs Annulla, summary, filter, Salva, table.
    setTabOrder(btnAnnulla, lblRiepilogo);
    setTabOrder(lblRiepilogo, cmbFiltro);
    setTabOrder(cmbFiltro, btnSalva);
    setTabOrder(btnSalva, grdRighe);

    connect(btnAnnulla, &QPushButton::clicked, this, Guarded(this, &TfrmElenco::btnAnnullaClick));
    // Esc acts only while Annulla is shown and not yet pressed. After the run, or after one
    // cancel, it does nothing.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, Guarded([this] {
                if (btnAnnulla->isVisible() && btnAnnulla->isEnabled()) btnAnnulla->click();
            }));
    connect(cmbFiltro, &QComboBox::currentIndexChanged, this,
            Guarded(this, &TfrmElenco::cmbFiltroChange));
    connect(btnSalva, &QPushButton::clicked, this, Guarded(this, &TfrmElenco::mnuSalvaClick));
    auto* salva = new QAction(this);
    salva->setObjectName(QStringLiteral("mnuSalva"));
    salva->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Ctrl+S works anywhere in the window, but saves only when Salva is enabled.
    salva->setShortcutContext(Qt::WindowShortcut);
    addAction(salva);
    connect(salva, &QAction::triggered, this, Guarded([this] {
                if (btnSalva->isEnabled()) mnuSalvaClick();
            }));
    // Enter and a double click both activate a row.
    connect(grdRighe, &QTableView::activated, this, Guarded(this, &TfrmElenco::grdRigheActivate));

    // The filter preselected in the dialog follows the proposed name's extension, with CSV as the
    // fallback. A chosen name with no known extension gets the chosen filter's, so "risultati"
    // saved as Excel becomes "risultati.xlsx".
    ScegliUscita = [this](const QString& proposto) {
        const QString csv = QStringLiteral("CSV (*.csv)");
        const QString xlsx = QStringLiteral("Cartella di lavoro Excel (*.xlsx)");
        const QString ods = QStringLiteral("Foglio di calcolo OpenDocument (*.ods)");
        QString filtro = proposto.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)  ? xlsx
                         : proposto.endsWith(QLatin1String(".ods"), Qt::CaseInsensitive) ? ods
                                                                                         : csv;
        QString scelto = QFileDialog::getSaveFileName(
            this, QStringLiteral("Salva risultati"), proposto,
            csv + QStringLiteral(";;") + xlsx + QStringLiteral(";;") + ods, &filtro);
        // A name without one of the three extensions takes the chosen filter's.
        if (!scelto.isEmpty() && !fogli::FormatoDaNome(scelto.toStdString()))
            scelto += filtro == xlsx  ? QStringLiteral(".xlsx")
                      : filtro == ods ? QStringLiteral(".ods")
                                      : QStringLiteral(".csv");
        return scelto;
    };

    // The window is 760 x 480, shrunk to the screen's available area and centred on it. On an area
    // 700 wide it becomes 700 x 480.
    resize(760, 480);
    // Inside the screen the program is on, in its middle, whatever the window manager.
    if (const QScreen* schermo = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = schermo->availableGeometry();
        const QSize misura = size().boundedTo(area.size());
        resize(misura);
        move(area.center() - QPoint(misura.width() / 2, misura.height() / 2));
    }
}

// m_annulla is raised, which stops Esegui and the wait in invia. The destructor then waits for the
// reading thread, so the thread no longer uses the window when its members go.
TfrmElenco::~TfrmElenco() {
    m_annulla = true;
    if (m_lavoratore.joinable()) m_lavoratore.join();
}

// Closing cancels the reading but leaves the window's destruction to Qt's usual handling.
void TfrmElenco::closeEvent(QCloseEvent* evento) {
    m_annulla = true;
    QWidget::closeEvent(evento);
}

// A lot holds the rows gathered since the last send, with the progress counts at the moment it was
// sent.
struct TfrmElenco::Lotto {
    std::vector<RigaRisultato> righe;
    std::uint64_t letti = 0;
    std::uint64_t totale = 0;
};

// A run starts at most once: not while one is going, and not after a summary exists.
void TfrmElenco::Avvia() {
    if (m_inCorso || m_riepilogo) return;
    m_inCorso = true;
    m_lavoratore = std::jthread([this] {
        using Orologio = std::chrono::steady_clock;
        // The lot is shared, so the queued call owns what it delivers while the worker goes on
        // with a new lot.
        auto lotto = std::make_shared<Lotto>();
        lotto->righe.reserve(kRigheLotto);
        auto ultimo = Orologio::now();
        // Hands the rows gathered so far, with the progress, to the window's thread.
        const auto invia = [&] {
            // The worker pauses while four lots wait to be taken in by the window's thread, unless
            // the run has been cancelled.
            while (m_lottiInAttesa.load() >= kLottiInAttesa && !m_annulla.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ultimo = Orologio::now();
            // The counter goes up before the call is posted and down when the window's thread
            // takes the lot in. This way a lot already posted is always counted.
            ++m_lottiInAttesa;
            QMetaObject::invokeMethod(
                this,
                [this, lotto] {
                    --m_lottiInAttesa;
                    Protetto(
                        [&] { RiceviLotto(std::move(lotto->righe), lotto->letti, lotto->totale); });
                },
                Qt::QueuedConnection);
            // The new lot starts with the last progress counts, so a lot sent with no new progress
            // call still shows them.
            auto nuovo = std::make_shared<Lotto>();
            nuovo->letti = lotto->letti;
            nuovo->totale = lotto->totale;
            nuovo->righe.reserve(kRigheLotto);
            lotto = std::move(nuovo);
        };
        const auto scaduto = [&] { return Orologio::now() - ultimo >= kIntervallo; };
        try {
            const elenchi::Riepilogo riepilogo = m_esecuzione->Esegui(
                nullptr,
                [&](RigaRisultato&& riga) {
                    lotto->righe.push_back(std::move(riga));
                    // A lot is sent when it reaches 8192 rows. Otherwise the clock is checked
                    // every 256 rows (size & 255 == 0), and the lot is sent when 100 ms have
                    // passed. A slow read that has gathered 512 rows after 150 ms is sent at that
                    // point.
                    if (lotto->righe.size() >= kRigheLotto ||
                        ((lotto->righe.size() & 255) == 0 && scaduto()))
                        invia();
                },
                [&](std::uint64_t letti, std::uint64_t totale) {
                    lotto->letti = letti;
                    lotto->totale = totale;
                    // The progress call can send a lot with no rows, which moves only the bar.
                    if (scaduto()) invia();
                },
                &m_annulla);
            // The remaining rows are posted before the summary. Queued calls to one object run in
            // the order they are posted, so every row arrives before Concludi.
            invia();
            QMetaObject::invokeMethod(
                this, [this, riepilogo] { Protetto([&] { Concludi(riepilogo); }); },
                Qt::QueuedConnection);
        } catch (const std::exception& e) {
            // On an error the rows read so far are still delivered, then Interrompi gets the
            // message.
            invia();
            QMetaObject::invokeMethod(
                this,
                [this, messaggio = std::string(e.what())] {
                    Protetto([&] { Interrompi(messaggio); });
                },
                Qt::QueuedConnection);
        }
    });
}

// A tall row's height is the default plus one line spacing per extra line. With a base of 22 and a
// spacing of 16, a 3-line row is 22 + 2 * 16 = 54.
void TfrmElenco::AltezzeRighe(std::size_t da) {
    QHeaderView* righe = grdRighe->verticalHeader();
    const int base = righe->defaultSectionSize();
    const int linea = grdRighe->fontMetrics().lineSpacing();
    m_modello->PerRigheAlte(
        da, [&](int riga, int linee) { righe->resizeSection(riga, base + (linee - 1) * linea); });
}

void TfrmElenco::RiceviLotto(std::vector<RigaRisultato>&& righe, std::uint64_t letti,
                             std::uint64_t totale) {
    // These flags are read before Aggiungi: `prime` is the first lot with rows, and `prima` is the
    // stored count, from which the new tall rows are sized.
    const bool prime = m_modello->Righe() == 0 && !righe.empty();
    const std::size_t prima = m_modello->Righe();
    m_modello->Aggiungi(std::move(righe));
    AltezzeRighe(prima);
    // Columns as wide as the header and the first rows shown need, once: measuring all
    // rows would take as long as the list is.
    if (prime) {
        grdRighe->resizeColumnsToContents();
        // Columns sized to the first rows are capped at thirty 'M's wide.
        const int massimo = grdRighe->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 30;
        for (int c = 0; c < m_modello->columnCount(); ++c)
            if (grdRighe->columnWidth(c) > massimo) grdRighe->setColumnWidth(c, massimo);
    }
    // The bar shows min(read, total) * 1000 / total, so 250 of 1000 gives 250. A total of 0 leaves
    // the bar as it is.
    if (totale > 0)
        prbAvanzamento->setValue(
            static_cast<int>(std::min<std::uint64_t>(letti, totale) * 1000 / totale));
    lblRighe->setText(Migliaia(m_modello->Righe()) + QStringLiteral(" righe"));
}

// The accessible name is changed first, then a name change and an alert are raised on the widget,
// so a screen reader says the new text.
void TfrmElenco::Annuncia(QWidget* w, const QString& testo) {
    w->setAccessibleName(testo);
    QAccessibleEvent nome(w, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nome);
    QAccessibleEvent avviso(w, QAccessible::Alert);
    QAccessible::updateAccessibility(&avviso);
}

// The summary is stored, and Avvia refuses to run again once it exists. The progress controls give
// way to the summary, and the filter becomes usable.
void TfrmElenco::Concludi(const elenchi::Riepilogo& riepilogo) {
    m_inCorso = false;
    m_riepilogo = riepilogo;
    prbAvanzamento->setValue(1000);
    prbAvanzamento->hide();
    btnAnnulla->hide();
    QString testo = DaUtf8(elenchi::TestoRiepilogo(riepilogo));
    if (riepilogo.annullato) testo = QStringLiteral("Annullato: ") + testo;
    lblRighe->hide();
    lblRiepilogo->setText(testo);
    lblRiepilogo->show();
    cmbFiltro->setEnabled(true);
    // An interrupted run holds part of the list: its results are not offered to save.
    btnSalva->setEnabled(!riepilogo.annullato);
    grdRighe->setAccessibleDescription(testo);
    // The rows came through the worker's heap in their bulky form: after a large list,
    // what they took goes back to the system.
    if (m_modello->Righe() >= kRigheGrandeElenco) RestituisciMemoria();
    // The table takes the focus, unless the user has put it elsewhere meanwhile: at once
    // in the active window, else when the window becomes active (a short list ends before
    // the window manager has activated its window).
    if (QWidget* f = focusWidget(); !f || f == btnAnnulla || !f->isVisible())
        grdRighe->setFocus(Qt::OtherFocusReason);
    // The summary is announced last, after the focus has been set.
    Annuncia(lblRiepilogo, testo);
}

// A partial summary, marked as cancelled, is stored with the rows received, so Avvia will not
// start again. The message is shown and announced, and then raised as EMyException for the error
// dialog.
void TfrmElenco::Interrompi(const std::string& messaggio) {
    m_inCorso = false;
    elenchi::Riepilogo parziale;
    parziale.tipo = m_esecuzione->Tipo();
    parziale.righe = m_modello->Righe();
    parziale.annullato = true;
    m_riepilogo = parziale;
    prbAvanzamento->hide();
    btnAnnulla->hide();
    lblRighe->hide();
    const QString testo = QStringLiteral("Interrotto: ") + DaUtf8(messaggio);
    lblRiepilogo->setText(testo);
    lblRiepilogo->show();
    cmbFiltro->setEnabled(true);
    btnSalva->setEnabled(false);
    grdRighe->setAccessibleDescription(testo);
    Annuncia(lblRiepilogo, testo);
    Solleva(messaggio);
}

// Cancelling only raises the flag that Esegui and invia read. The window changes when Concludi
// arrives with a cancelled summary.
void TfrmElenco::btnAnnullaClick() {
    m_annulla = true;
    btnAnnulla->setEnabled(false);
}

// Index 1 gives errors and 2 gives warnings; any other index shows all rows.
void TfrmElenco::cmbFiltroChange(int indice) {
    m_modello->ImpostaFiltro(indice == 1   ? ModelloElenco::Filtro::ConErrori
                             : indice == 2 ? ModelloElenco::Filtro::ConAvvisi
                                           : ModelloElenco::Filtro::Tutte);
    // The model's reset takes the rows back to their default height, so every tall row of the new
    // view is sized again from the start.
    AltezzeRighe(0);
}

// Activation opens the row only when a code column was found and a callback was given. The row's
// code text is read from the stored row, which also works under a filter.
void TfrmElenco::grdRigheActivate(const QModelIndex& indice) {
    if (!indice.isValid() || !m_colonnaCodice || !m_apriCodice) return;
    const std::size_t riga = m_modello->RigaTenuta(indice.row());
    m_apriCodice(std::string(m_modello->Testo(riga, *m_colonnaCodice)));
}

// A CSV file keeps its own extension when FormatoDaNome already reads it as CSV, and gets ".csv"
// otherwise. XLSX and ODS always take their own. "/d/clienti.xlsx" gives
// "/d/clienti-controllato.xlsx".
std::filesystem::path TfrmElenco::NomeProposto() const {
    std::filesystem::path estensione = m_file.extension();
    switch (m_esecuzione->Formato()) {
        case fogli::FormatoFoglio::Csv:
            if (fogli::FormatoDaNome(m_file) != fogli::FormatoFoglio::Csv) estensione = ".csv";
            break;
        case fogli::FormatoFoglio::Xlsx:
            estensione = ".xlsx";
            break;
        case fogli::FormatoFoglio::Ods:
            estensione = ".ods";
            break;
    }
    return m_file.parent_path() / (m_file.stem().string() + "-controllato" + estensione.string());
}

// An empty choice means the dialog was cancelled, and nothing is written.
void TfrmElenco::mnuSalvaClick() {
    if (!ScegliUscita) return;
    const QString scelto = ScegliUscita(QString::fromStdString(NomeProposto().string()));
    if (scelto.isEmpty()) return;
    Salva(std::filesystem::path(scelto.toStdString()));
}

// The format follows the chosen name, with CSV when the name gives none. Sheet errors reach the
// error dialog through Solleva, so the status line changes only after a full write.
void TfrmElenco::Salva(const std::filesystem::path& uscita) {
    const fogli::FormatoFoglio formato =
        fogli::FormatoDaNome(uscita).value_or(fogli::FormatoFoglio::Csv);
    try {
        const auto scrittore =
            fogli::ApriScrittore(formato, uscita, m_file, m_esecuzione->DialettoUscita());
        m_modello->Scrivi(*scrittore);
    } catch (const fogli::ErroreFoglio& e) {
        Solleva(e.what());
    }
    const QString fatto = QStringLiteral("Risultati salvati in ") +
                          QString::fromStdString(uscita.filename().string());
    lblStato->setText(fatto);
    Annuncia(lblStato, fatto);
    // Said where the focus is, as a screen reader says what changes on the focused control.
    if (QWidget* f = focusWidget(); f && f != lblStato) AnnunciaDescrizione(f, fatto);
}

}  // namespace quadrix
