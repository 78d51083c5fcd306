// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The background tune: on or off by the music command, looping while on. The application
// owns it, for the program's whole run, whether or not any window is shown; the main
// window's music command calls Alterna and its timer Ripeti.
//
// The command's three controls (the menu item, the pop-up item and the tool button's
// hint) say what the command will do: switch the music on, or off. They are checkable,
// and checked while the music is on, which is what a screen reader says of them.
//
// A tune that cannot be opened or played leaves the music off, with the captions saying
// so, before the player's error goes on to the caller (EMCIDeviceError, which the error
// dialog shows as an unexpected error); switching off never fails on a player that is
// not open.

#include <QPointer>

#include <filesystem>
#include <memory>

class QAbstractButton;
class QAction;

namespace quadrix {

class LettoreMidi;

class MusicaDiSottofondo {
public:
    // `file` is the tune that `lettore` opens when the music goes on.
    MusicaDiSottofondo(std::unique_ptr<LettoreMidi> lettore, std::filesystem::path file);
    // Closes the player: the music stops.
    ~MusicaDiSottofondo();
    MusicaDiSottofondo(const MusicaDiSottofondo&) = delete;
    MusicaDiSottofondo& operator=(const MusicaDiSottofondo&) = delete;

    // The controls of the music command whose captions follow the music; any may be
    // null, and each may go before the music does.
    void CollegaComandi(QAction* mnuMusic, QAction* popMusic, QAbstractButton* spbMusic);

    bool Attiva() const { return m_attiva; }

    // The music command: on, from the tune's beginning, or off.
    void Alterna();
    // The timer's work while the music is on: a tune played to its end starts again.
    // Nothing happens while it plays or when the player is not open.
    void Ripeti();

private:
    void AggiornaDidascalie();
    void AggiornaStato();
    void Spegni() noexcept;

    std::unique_ptr<LettoreMidi> m_lettore;
    std::filesystem::path m_file;
    bool m_attiva = false;
    QPointer<QAction> m_mnuMusic;
    QPointer<QAction> m_popMusic;
    QPointer<QAbstractButton> m_spbMusic;
};

}  // namespace quadrix
