// SPDX-License-Identifier: EUPL-1.2
#include "platform/MusicaDiSottofondo.h"

#include <QAbstractButton>
#include <QAction>

#include <utility>

#include "platform/LettoreMidi.h"

namespace quadrix {

namespace {

// Keeps one flag, m_attiva, for whether the background tune is on, and drives an owned player from
// it: Alterna flips the flag, relabels the linked controls and opens and plays the file or stops
// it, while Ripeti restarts a tune that has reached its end. The controls are held by QPointer, so
// any of them may be destroyed first and is then skipped. On a player error the flag and the
// captions go back to off before the exception is rethrown. Each caption names what the command
// will do next.
const QString kMusicaSi = QStringLiteral("No Sottofondo &musicale");
const QString kMusicaNo = QStringLiteral("Sottofondo &musicale");
const QString kSuggerimentoSi = QStringLiteral("No Sottofondo musicale");
const QString kSuggerimentoNo = QStringLiteral("Sottofondo musicale");

}  // namespace

MusicaDiSottofondo::MusicaDiSottofondo(std::unique_ptr<LettoreMidi> lettore,
                                       std::filesystem::path file)
    : m_lettore(std::move(lettore)), m_file(std::move(file)) {}

MusicaDiSottofondo::~MusicaDiSottofondo() {
    Spegni();
}

void MusicaDiSottofondo::CollegaComandi(QAction* mnuMusic, QAction* popMusic,
                                        QAbstractButton* spbMusic) {
    m_mnuMusic = mnuMusic;
    m_popMusic = popMusic;
    m_spbMusic = spbMusic;
    // Checked while the music plays, so that a screen reader says whether it is on.
    for (QAction* voce : {mnuMusic, popMusic})
        if (voce) voce->setCheckable(true);
    if (spbMusic) spbMusic->setCheckable(true);
    // Brings the checked state of the newly linked controls in line with the current flag.
    AggiornaStato();
}

void MusicaDiSottofondo::AggiornaStato() {
    for (QAction* voce : {m_mnuMusic.data(), m_popMusic.data()})
        if (voce) voce->setChecked(m_attiva);
    if (m_spbMusic) m_spbMusic->setChecked(m_attiva);
}

void MusicaDiSottofondo::AggiornaDidascalie() {
    // While the music is on the caption offers to switch it off, and the other way round.
    const QString& didascalia = m_attiva ? kMusicaSi : kMusicaNo;
    if (m_mnuMusic) m_mnuMusic->setText(didascalia);
    if (m_popMusic) m_popMusic->setText(didascalia);
    if (m_spbMusic) m_spbMusic->setToolTip(m_attiva ? kSuggerimentoSi : kSuggerimentoNo);
    AggiornaStato();
}

void MusicaDiSottofondo::Spegni() noexcept {
    m_attiva = false;
    if (m_lettore) m_lettore->Chiudi();
}

void MusicaDiSottofondo::Alterna() {
    m_attiva = !m_attiva;
    // The captions change before the player is touched, so a failure below must change them back.
    AggiornaDidascalie();
    if (m_attiva) {
        try {
            // Open again, so that the tune starts from its beginning.
            if (m_lettore->Aperto()) m_lettore->Chiudi();
            m_lettore->Apri(m_file);
            m_lettore->Suona();
        } catch (...) {
            // Spegni clears the flag and closes the player; the captions are then redrawn to match
            // before the error goes on to the caller.
            Spegni();
            AggiornaDidascalie();
            throw;
        }
    } else if (m_lettore->Aperto()) {
        // A player that is not open is left alone when switching off.
        m_lettore->Ferma();
    }
}

void MusicaDiSottofondo::Ripeti() {
    // Only an open tune that has stopped is rewound and played again; it is not reopened.
    if (!m_lettore->Aperto() || !m_lettore->Fermo()) return;
    try {
        m_lettore->Riavvolgi();
        m_lettore->Suona();
    } catch (...) {
        // Off, rather than the same error at every tick.
        Spegni();
        AggiornaDidascalie();
        throw;
    }
}

}  // namespace quadrix
