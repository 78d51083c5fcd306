// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The details window, TfrmDettagli: a small modal window with a list of text lines. It
// shows what became of a place that was renamed, moved or merged (the Details command,
// MostraDettagli) and the error report of the last check of a code, which the decoder
// writes into it line by line. It keeps its lines between showings.
//
// The list's items are the report's entries, not its lines: an entry wrapped over
// several lines is drawn line by line, 14 pixels each, but is one item, whose
// accessible text is the whole entry.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPoint>
#include <QPushButton>
#include <QRgb>
#include <QStringList>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "places/Tabelle.h"

class QKeyEvent;
class QShowEvent;

namespace quadrix {

// The headings' red, darkened from #ff0000 as far as a 4.5:1 contrast on the dialog's
// light grey needs.
inline constexpr QRgb kRossoIntestazione = 0xffdc0000;

// The heading of the status panel: the place's history (compute mode) or the report of
// the check of a code (check mode).
enum class IntestazioneDettagli { Localita, Decodifica };

class TfrmDettagli : public QDialog {
    Q_OBJECT
public:
    // The Windows modal results: the Chiudi button aborts; the close box gives Cancel.
    static constexpr int kRisultatoAbort = 3;
    static constexpr int kRisultatoAnnulla = 2;
    // Where the window opens, from the main window's top-left corner.
    static constexpr QPoint kScostamento{59, 22};

    explicit TfrmDettagli(QWidget* parent = nullptr);

    void Svuota();
    // Appends one Windows-1252 line at the end. A line indented by two blanks under an
    // entry that begins with "- " carries that entry on: the list shows it on a line of its
    // own, but it belongs to the entry's item, which a screen reader reads whole.
    void AggiungiRiga(std::string_view riga);
    // Every line the list shows, in order (an entry of three lines gives three).
    QStringList Righe() const;
    void MostraIntestazione(IntestazioneDettagli intestazione);

    // The Details command. Opens the window at `finestraPrincipale` (the main window's
    // top-left corner) + kScostamento; unless the flags say to show only what the window
    // holds (DecidiDettagli), reads the history record of `rigaCorrente` from
    // `fileStoria` and writes the place's lines (RigheDettagli): afresh, or once below the
    // check's report, setting `dettagliDaAggiungere` to false. Then shows the window
    // modally and, once it is closed, calls `dopoLaChiusura` (the main window's focus
    // moves). Returns the modal result.
    //
    // `notaNascita` (the lines of RigheNotaNascita, empty when a check has no note) follows
    // the place's lines whenever they are written, after an empty line when the window's
    // last line is not one.
    //
    // A history file that cannot be read raises its EInOutError before any line or flag
    // changes, and the window is not shown. A `rigaCorrente` outside `tabella` counts as a
    // row with a blank letter: no history is read and no place line is added.
    int MostraDettagli(QPoint finestraPrincipale, const bool& luogoNoto, bool& dettagliDaAggiungere,
                       const bool& erroriDecodifica, const TabellaLocalita& tabella,
                       std::size_t rigaCorrente, const TabellaAggregazioni& aggregazioni,
                       const std::filesystem::path& fileStoria,
                       const std::function<void()>& dopoLaChiusura,
                       const std::vector<std::string>& notaNascita = {});

    QListWidget* const lsbDettagli;
    QPushButton* const btnChiudiDettagli;
    QFrame* const pnlJobState;
    QLabel* const lblDetLocal;
    QLabel* const lblDetDecod;

public Q_SLOTS:
    // The close box.
    void reject() override;

protected:
    // No control of the window answers to Esc.
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void btnChiudiDettagliClick();
};

}  // namespace quadrix
