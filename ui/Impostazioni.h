// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The program's fixed settings: its title, the help file handed to the help engine,
// and the contact addresses shown by the error dialog, the splash and the about box.

#include "quadrix/Contatti.h"

namespace quadrix::impostazioni {

inline constexpr const char* kTitolo = "Quadrix 3.10 for Win 95/98/NT";
inline constexpr const char* kFileAiuto = "Quadrix.hlp";
// The author's contact address (IndirizzoEmail). Short enough for the about box's
// mail link, 83 pixels wide.
inline constexpr const char* IndirizzoEmail = contatti::kEmail;
// The maker's web site (IndirizzoWeb).
inline constexpr const char* IndirizzoWeb = contatti::kWeb;

// The author named in the about box's credits.
inline constexpr const char* NomeAutore = contatti::kAutore;
// The credit of the background tune under the about box's links: its title and
// who plays it (the tune is written by tools/ScritturaMidi, played by FluidSynth).
inline constexpr const char* CreditoMusica = "Sound: Kleine Nachtmusik - Velbor";

}  // namespace quadrix::impostazioni
