// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The about box, TfrmAbout: the product, its version and maker, credits that scroll
// up one line per tick of the main window's timer, and four links. (The background tune
// is the application's, not the box's: platform/MusicaDiSottofondo.h.)
//
// The main window uses it even when it is not shown: its web and mail commands call
// LinkClick with one of the link labels, and its timer ScorriCrediti (while this box is
// the active window and ScorrimentoAttivo). Apri is its about command.
//
// Whatever closes the box (Chiudi, the title bar, the system menu), the credits go back
// to what they were at opening, unlike the box this one follows: closing by the title bar
// no longer leaves only the lines that had not yet scrolled away for every later opening.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRgb>
#include <QStringList>

#include <array>
#include <memory>

#include "platform/EtichettaCollegamento.h"
#include "platform/MemoCrediti.h"
#include "platform/PulsanteVeloce.h"

class QTimer;

namespace quadrix {

class ApriCollegamenti;

// Text colours of the box, each as dark as a 4.5:1 contrast on the dialog's light grey
// needs and no darker, in the hue of the colour it replaces.
inline constexpr QRgb kVerdeCodiceFiscale = 0xff007f00;  // "Codice Fiscale" (was #008000)
inline constexpr QRgb kGialloVersione = 0xff707000;      // the version (was #ffff00)
inline constexpr QRgb kRossoCollegamento = 0xffdc0000;   // a link under the mouse (was #ff0000)

// The 21 lines of the credits, as the box first shows them.
QStringList CreditiIniziali();

// The web address as the desktop's opener needs it: with "https://" in front of an
// address written without a scheme.
QString IndirizzoConSchema(const QString& indirizzo);

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    // The timer's interval while the box is open, in milliseconds.
    static constexpr int kIntervalloAperta = 750;
    // The result of Chiudi (the Windows "abort" result).
    static constexpr int kEsitoChiudi = 3;

    explicit TfrmAbout(std::unique_ptr<ApriCollegamenti> collegamenti, QWidget* parent = nullptr);
    ~TfrmAbout() override;

    // The about command: sets `timer` to 750 ms, starts the credits scrolling, places
    // the box 59 pixels right of and 25 below the outer corner of `principale`, shows
    // it modally, and puts the timer's interval back when it has closed.
    void Apri(QWidget& principale, QTimer& timer);

    bool ScorrimentoAttivo() const { return m_scorrimentoAttivo; }

    // The timer's work.
    void ScorriCrediti();

    // Handlers.
    void LinkClick(QObject* mittente);
    void btnChiudiClick();
    void spbPlayPauseClick();
    void memAboutClick();
    void HotLinkMouseMove(QLabel* collegamento);
    void NormalLinkMouseMove();

    // The hidden copy of the credits taken at each opening (mem2About).
    const QStringList& CopiaCrediti() const { return m_mem2About; }
    const std::array<QLabel*, 4>& Collegamenti() const { return m_collegamenti; }

    QFrame* const pnlAbout;
    MemoCrediti* const memAbout;
    QLabel* const imgProgrVers;
    QLabel* const lblAnno;
    QLabel* const Label4;
    PulsanteVeloce* const spbPause;
    PulsanteVeloce* const spbPlay;
    QLabel* const Image2;
    QLabel* const Label3;
    QLabel* const lblWebSite;
    QLabel* const Label7;
    QLabel* const lblMailingListIscr;
    QLabel* const lblMailingListCanc;
    QLabel* const Label2;
    QLabel* const Image1;
    QLabel* const lblMailBox;
    QLabel* const Label5;
    QPushButton* const btnChiudi;

public Q_SLOTS:
    // Every way of closing comes here (FormClose).
    void done(int esito) override;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void FormClose();

    std::unique_ptr<ApriCollegamenti> m_apri;
    QStringList m_mem2About;
    bool m_scorrimentoAttivo = false;
    bool m_dopoDoppioClic = false;
    std::array<QLabel*, 4> m_collegamenti{};
};

}  // namespace quadrix
