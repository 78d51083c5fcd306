// SPDX-License-Identifier: EUPL-1.2
#include "ui/UExcept.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/Win1252.h"
#include "platform/Guardia.h"
#include "platform/TestoQt.h"
#include "ui/Caratteri.h"
#include "ui/Impostazioni.h"

namespace quadrix {

namespace {

// Returned by TestoErrore for EConvertError and EDBEditError, whatever their message.
constexpr auto kNonValidi = W("I dati inseriti non sono validi");
constexpr auto kSegnala = W(" Prego segnalare errore di tipo Exception all'autore:");

// Measured before every message: its first line, one word wider than the label's designed
// width, sets the widest a message line can be.
constexpr auto kTestoDiRiferimento =
    W("assdsssdfsfsdfssdfsasssssssssssssssssssssssssssssssssssss\n"
      "sdf adsfdssdfsfsdf sdf asdf asdfasdf asdfasdf asdf fdg fs\n"
      "dgf dgfd gfdgf dgf gfdgfg fdgfdgfdg fdgfdgg  dffdd fdf d");

// Tab stops fall at every multiple of 8 characters of the expanded line, so a tab does not always
// add 8 blanks.
constexpr int kTabulazione = 8;

// The designed layout, in client coordinates; outer sizes as described in the header.
constexpr int kLarghezzaClienteProgetto = 270;
// 105 client plus the 27-pixel vertical frame gives kAltezzaNormale, 132, which the constructor's
// static_assert checks.
constexpr int kAltezzaClienteProgetto = 105;
// The warning picture's place; DisegnaSegnaleAvviso draws a pixmap of this rectangle's 32 x 32
// size.
constexpr QRect kAvviso{8, 14, 32, 32};
// The label's starting geometry: its 214 width is the one the reference text is wrapped at the
// first time Mostra runs.
constexpr QRect kMessaggioProgetto{46, 14, 214, 52};
constexpr int kLarghezzaOk = 68;
constexpr int kAltezzaOk = 24;
// The Help button keeps this place: Mostra and ImpostaAltezzaErrore move only the OK button.
constexpr QRect kAiuto{189, 72, 66, 24};
// The outer width is the label's + 32 (the icon pictures' width) + 45.
constexpr int kMarginiLabel = 32 + 45;
// The OK button's top lies this far above the bottom of the outer height.
constexpr int kOkDalFondo = 60;

// Windows modal results.
constexpr int kRisultatoOk = 1;
// The result of closing through the close box (reject), distinct from OK's 1.
constexpr int kRisultatoChiuso = 2;

// Each tab becomes blanks up to the next multiple of 8 of the output length: "ab\tc" gives "ab", 6
// blanks, "c". A tab at column 0 or 8 gives a full 8 blanks, since the do-while adds at least one.
QString EspandiTabulazioni(QStringView paragrafo) {
    QString r;
    r.reserve(paragrafo.size());
    for (const QChar c : paragrafo) {
        if (c != u'\t') {
            r.append(c);
            continue;
        }
        do r.append(u' ');
        while (r.size() % kTabulazione != 0);
    }
    return r;
}

// The text between line breaks: CR LF, LF and a lone CR each end one.
QList<QStringView> Paragrafi(QStringView testo) {
    QList<QStringView> paragrafi;
    qsizetype inizio = 0;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        if (testo[i] != u'\n' && testo[i] != u'\r') continue;
        paragrafi.append(testo.sliced(inizio, i - inizio));
        // CR LF is skipped as a single break, so "a\r\nb" yields two paragraphs rather than three
        // with an empty one between.
        if (testo[i] == u'\r' && i + 1 < testo.size() && testo[i + 1] == u'\n') ++i;
        inizio = i + 1;
    }
    // The piece after the last break is always appended: an empty text gives one empty paragraph,
    // and a trailing break gives a final empty one ("a\n" gives "a" and "").
    paragrafi.append(testo.sliced(inizio));
    return paragrafi;
}

}  // namespace

std::string TestoErrore(std::string_view classe, std::string_view messaggio) {
    if (classe == "EMyException") return std::string(messaggio);
    if (classe == "EConvertError" || classe == "EDBEditError") return kNonValidi.str();
    std::string testo;
    testo.append(classe).append("\n").append(messaggio).append("\n\n");
    testo.append(kSegnala.view())
        .append(" e-mail: ")
        .append(impostazioni::IndirizzoEmail)
        .append(". Grazie.");
    return testo;
}

// Worked case, with misura counting characters and larghezza 6: "ab cdef gh" sets "ab"; "ab cdef"
// measures 7, so "ab" closes and "cdef" starts a line; "cdef gh" measures 7, so "cdef" closes;
// "gh" closes at the end. Lines "ab", "cdef", "gh", Larghezza 4.
TestoACapo MandaACapo(QStringView testo, int larghezza,
                      const std::function<int(QStringView)>& misura) {
    TestoACapo r;
    const auto chiudiRiga = [&](QString riga) {
        // Each closed line is measured once, so Larghezza is the widest line, blanks kept at a
        // paragraph's ends included.
        r.Larghezza = std::max(r.Larghezza, misura(riga));
        r.Righe.append(std::move(riga));
    };
    for (const QStringView grezzo : Paragrafi(testo)) {
        const QString paragrafo = EspandiTabulazioni(grezzo);
        const qsizetype n = paragrafo.size();
        QString riga;
        // False until the paragraph's first word is set, so that word is taken whatever its width,
        // together with any blanks before it.
        bool conParole = false;
        qsizetype i = 0;
        while (i < n) {
            qsizetype parola = i;
            while (parola < n && paragrafo[parola] == u' ') ++parola;
            if (parola == n) {  // blanks that end the paragraph stay on its last line
                riga.append(paragrafo.sliced(i));
                break;
            }
            qsizetype fine = parola;
            while (fine < n && paragrafo[fine] != u' ') ++fine;
            // The candidate includes the blanks before the word, so a line is measured with the
            // blanks it would show.
            QString candidata = riga + paragrafo.sliced(i, fine - i);
            if (!conParole || misura(candidata) <= larghezza) {
                riga = std::move(candidata);
            } else {
                // The new line starts at the word itself (parola, not i), dropping the blanks
                // where the line broke.
                chiudiRiga(std::exchange(riga, paragrafo.sliced(parola, fine - parola)));
            }
            conParole = true;
            i = fine;
        }
        // Every paragraph closes one line even when empty, so blank lines in the text keep their
        // height.
        chiudiRiga(std::move(riga));
    }
    return r;
}

// ---------------------------------------------------------------------------

EtichettaACapo::EtichettaACapo(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void EtichettaACapo::ImpostaTesto(const QString& testo) {
    setText(testo);
    const QFontMetrics metrica(font());
    // Wraps at the width the label has now; the resize below changes that width, so a later call
    // wraps at the width this one leaves.
    const TestoACapo misurato = MandaACapo(testo, width(), [&metrica](QStringView pezzo) {
        return metrica.horizontalAdvance(pezzo.toString());
    });
    m_righe = misurato.Righe;
    // Width is the widest wrapped line, height one font height per line; left and top are
    // untouched.
    resize(misurato.Larghezza, static_cast<int>(m_righe.size()) * metrica.height());
    update();
}

// Replaces QLabel's own drawing with the measured lines, so what shows is the wrapping
// ImpostaTesto sized the label for.
void EtichettaACapo::paintEvent(QPaintEvent*) {
    QPainter pittore(this);
    pittore.setFont(font());
    pittore.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrica(font());
    // Line i's baseline is i font heights plus the ascent: with height 14 and ascent 11, the
    // second line's baseline is at 25.
    for (qsizetype i = 0; i < m_righe.size(); ++i)
        pittore.drawText(0, static_cast<int>(i) * metrica.height() + metrica.ascent(), m_righe[i]);
}

// Half-pixel outline coordinates keep the antialiased 1.2-pixel stroke inside the 32 x 32 picture;
// antialiasing is then turned off so the "!" rectangles fill whole pixels.
QPixmap DisegnaSegnaleAvviso() {
    QPixmap immagine(kAvviso.size());
    immagine.fill(Qt::transparent);
    QPainter pittore(&immagine);
    pittore.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangolo;
    triangolo.moveTo(16, 1.5);
    triangolo.lineTo(30.5, 29.5);
    triangolo.lineTo(1.5, 29.5);
    triangolo.closeSubpath();
    pittore.setPen(QPen(Qt::black, 1.2));
    pittore.setBrush(QColor(255, 255, 0));
    pittore.drawPath(triangolo);
    pittore.setRenderHint(QPainter::Antialiasing, false);
    pittore.setPen(Qt::NoPen);
    pittore.setBrush(Qt::black);
    pittore.drawRect(14, 10, 4, 12);  // the stroke of the "!"
    pittore.drawRect(14, 24, 4, 3);   // its point
    return immagine;
}

namespace {

// The Help button's picture, 16 x 16: a dark blue question mark.
QIcon IconaAiuto() {
    QPixmap immagine(16, 16);
    immagine.fill(Qt::transparent);
    QPainter pittore(&immagine);
    pittore.setRenderHint(QPainter::TextAntialiasing);
    QFont font = Carattere(Famiglia::SansSerif, 15, true);
    pittore.setFont(font);
    pittore.setPen(QColor(0, 0, 128));
    pittore.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(immagine);
}

}  // namespace

// ---------------------------------------------------------------------------

TfrmException::TfrmException(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      imgWarning(new QLabel(this)),
      lblMessage(new EtichettaACapo(this)),
      btnOkExcept(new QPushButton(this)),
      btnHelpExcept(new QPushButton(this)),
      m_larghezzaEsterna(kLarghezzaClienteProgetto + kCorniceOrizzontale),
      m_altezzaEsterna(kAltezzaClienteProgetto + kCorniceVerticale) {
    // If this failed, the OK button's top (outer height - 60) would no longer be the designed 72.
    static_assert(kAltezzaClienteProgetto + kCorniceVerticale == kAltezzaNormale);
    setObjectName(QStringLiteral("frmException"));
    setModal(true);
    setFont(Carattere(Famiglia::SansSerif, 11));
    // Client size; the outer sizes are kept apart in m_larghezzaEsterna and m_altezzaEsterna.
    setFixedSize(kLarghezzaClienteProgetto, kAltezzaClienteProgetto);

    imgWarning->setObjectName(QStringLiteral("imgWarning"));
    imgWarning->setGeometry(kAvviso);
    imgWarning->setPixmap(DisegnaSegnaleAvviso());

    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setGeometry(kMessaggioProgetto);
    lblMessage->setFont(Carattere(Famiglia::SansSerif, 11));
    QPalette nero = lblMessage->palette();
    nero.setColor(QPalette::WindowText, Qt::black);
    lblMessage->setPalette(nero);

    btnOkExcept->setObjectName(QStringLiteral("btnOkExcept"));
    btnOkExcept->setText(QStringLiteral("&Ok"));
    // Outer 276 wide and 132 high: left (276 - 68) / 2 = 104, top 132 - 60 = 72, level with the
    // Help button.
    btnOkExcept->setGeometry((m_larghezzaEsterna - kLarghezzaOk) / 2,
                             m_altezzaEsterna - kOkDalFondo, kLarghezzaOk, kAltezzaOk);
    btnOkExcept->setDefault(true);

    btnHelpExcept->setObjectName(QStringLiteral("btnHelpExcept"));
    btnHelpExcept->setText(QStringLiteral("&Help"));
    btnHelpExcept->setIcon(IconaAiuto());
    btnHelpExcept->setGeometry(kAiuto);
    // Hidden and disabled until Mostra shows an error with a non-zero help context.
    btnHelpExcept->setVisible(false);
    btnHelpExcept->setEnabled(false);

    setTabOrder(btnOkExcept, btnHelpExcept);

    connect(btnOkExcept, &QPushButton::clicked, this,
            Guarded(this, &TfrmException::btnOkExceptClick));
    connect(btnHelpExcept, &QPushButton::clicked, this,
            Guarded(this, &TfrmException::btnHelpExceptClick));
}

void TfrmException::MostraErrore(const std::string& classe, const std::string& messaggio,
                                 int contestoAiuto) {
    // Every error is queued first, so a call made while the dialog is open only adds to the queue
    // that the running loop below empties.
    m_inAttesa.push_back({classe, messaggio, contestoAiuto});
    if (m_aperto) return;  // the showing below picks it up once the present one is closed

    m_aperto = true;
    // Resets m_aperto however the loop ends, an exception out of Mostra included, so later errors
    // open the dialog again.
    struct Chiusura {
        bool& aperto;
        ~Chiusura() { aperto = false; }
    } chiusura{m_aperto};
    while (!m_inAttesa.empty()) {
        // Taken out before pop_front; errors queued during this one's exec() are shown after it,
        // in arrival order.
        const Errore errore = std::move(m_inAttesa.front());
        m_inAttesa.pop_front();
        Mostra(errore);
    }
}

void TfrmException::Mostra(const Errore& errore) {
    setWindowTitle(QStringLiteral("Attenzione..."));

    // The label sizes itself to the reference text from the width it has; the width it
    // takes is the widest line the message may have.
    lblMessage->ImpostaTesto(ToQString(kTestoDiRiferimento.view()));
    // Wraps the message at the width the reference text left, then resizes the label to the
    // message's own widest line.
    lblMessage->ImpostaTesto(ToQString(TestoErrore(errore.classe, errore.messaggio)));

    // Outer width = label + 77: a 200-pixel label gives 277 outer, 271 client, and OK at left (277
    // - 68) / 2 = 104. The height is untouched and stays as the constructor or
    // ImpostaAltezzaErrore left it.
    ImpostaLarghezzaEsterna(lblMessage->width() + kMarginiLabel);
    btnOkExcept->move((m_larghezzaEsterna - kLarghezzaOk) / 2, btnOkExcept->y());

    m_contestoAiuto = errore.contesto;
    // Shown only with a help context; the context is kept for btnHelpExceptClick.
    btnHelpExcept->setVisible(errore.contesto != 0);
    btnHelpExcept->setEnabled(errore.contesto != 0);

    // Centred the first time, with the size it has then; afterwards only its right and
    // bottom edges follow the size.
    if (!m_posizionato) {
        // Falls back on the primary screen when the dialog has none yet; with no screen at all the
        // dialog is not moved but still counts as placed.
        const QScreen* schermo = screen() ? screen() : QGuiApplication::primaryScreen();
        if (schermo) {
            const QRect area = schermo->geometry();
            move(area.x() + (area.width() - m_larghezzaEsterna) / 2,
                 area.y() + (area.height() - m_altezzaEsterna) / 2);
        }
        m_posizionato = true;
    }

    btnOkExcept->setFocus();
    // Blocks in a nested event loop until done() is called; errors raised meanwhile reach
    // MostraErrore and wait in the queue.
    exec();
}

void TfrmException::ImpostaAltezzaErrore(int altezza) {
    m_altezzaEsterna = altezza;
    // Example: 185 gives a 158-pixel client height and the OK button at top 125.
    setFixedHeight(altezza - kCorniceVerticale);
    btnOkExcept->move(btnOkExcept->x(), altezza - kOkDalFondo);
}

void TfrmException::ImpostaLarghezzaEsterna(int larghezza) {
    m_larghezzaEsterna = larghezza;
    setFixedWidth(larghezza - kCorniceOrizzontale);
}

void TfrmException::btnOkExceptClick() {
    done(kRisultatoOk);
}

void TfrmException::btnHelpExceptClick() {
    // An empty ApriAiuto is skipped, so the button does nothing until it is set.
    if (ApriAiuto) ApriAiuto(m_contestoAiuto);
}

void TfrmException::reject() {
    done(kRisultatoChiuso);
}

void TfrmException::keyPressEvent(QKeyEvent* evento) {
    // Esc is accepted here and never reaches QDialog, which would call reject and close; other
    // keys keep QDialog's handling, such as Enter pressing the default OK button.
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

// ---------------------------------------------------------------------------

void InstallaDialogoErrori(TfrmException& dialogo) {
    InstallaGestoreEccezioni(
        [finestra = QPointer<TfrmException>(&dialogo)](const std::string& classe,
                                                       const std::string& messaggio, int contesto) {
            // The QPointer becomes null once the dialog is destroyed; the error then goes to
            // stderr as "class: message".
            if (finestra) {
                finestra->MostraErrore(classe, messaggio, contesto);
                return;
            }
            std::fprintf(stderr, "%s: %s\n", classe.c_str(), messaggio.c_str());
        });
}

void InstallaDialogoErrori(std::function<TfrmException&()> dialogo) {
    InstallaGestoreEccezioni([dialogo = std::move(dialogo)](const std::string& classe,
                                                            const std::string& messaggio,
                                                            int contesto) {
        // Asks for the dialog at each error, so dialogo may create it on first use.
        dialogo().MostraErrore(classe, messaggio, contesto);
    });
}

}  // namespace quadrix
