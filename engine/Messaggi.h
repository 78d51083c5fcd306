// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The engine's messages and report lines, exact to the blank, as Windows-1252.
// "\n" is a line break of the error dialog.

#include "base/Win1252.h"

namespace quadrix::messaggi {

// Computing a code.
inline constexpr auto kCognomeCorto =
    W("Il Cognome non è valido.\nDeve contenere almeno 2 caratteri.");
// kCognomeNonValido and kNomeNonValido differ only in their first word; the runs of blanks in them
// are part of the text and must stay as they are.
inline constexpr auto kCognomeNonValido =
    W("Il Cognome contiene caratteri non validi.\n\nI caratteri ammessi sono:\nA-Z\n"
      "À Á Â Ã Ä Å Ç È É Ê Ë Ì Í Î Ï Ñ Ò Ó Ô Õ Ö\nÙ Ú Û Ü Ý  \nspazio    \napostrofo ");
inline constexpr auto kNomeCorto = W("Il Nome non è valido.\nDeve contenere almeno 2 caratteri.");
inline constexpr auto kNomeNonValido =
    W("Il Nome contiene caratteri non validi.\n\nI caratteri ammessi sono:\nA-Z\n"
      "À Á Â Ã Ä Å Ç È É Ê Ë Ì Í Î Ï Ñ Ò Ó Ô Õ Ö\nÙ Ú Û Ü Ý  \nspazio    \napostrofo ");
inline constexpr auto kSessoMancante = W("Indicare il sesso");
inline constexpr auto kLuogoNonSelezionato = W("Selezionare il Luogo di Nascita!");
inline constexpr auto kLuogoInesistente = W("Luogo di nascita inesistente");
inline constexpr auto kProvinciaInesistente = W("Provincia inesistente");
inline constexpr auto kDataNonValida = W("Data non valida");

// The checks of a typed code before decoding.
inline constexpr auto kCodiceVuoto = W("Nessun Codice Fiscale immesso !");
// ControllaFormatoCodice returns this, with the focus on the code field, both for a trimmed text
// that is not 16 characters long and for one whose characters are all A-Z or 0-9 but stand out of
// place.
inline constexpr auto kCodiceCorto = W("Il codice fiscale deve essere di 16 caratteri.");
// Returned without moving the focus when any character lies outside A-Z and 0-9.
inline constexpr auto kCodiceCaratteri = W("Sono ammessi solo i \ncaratteri da 0 a 9 e \nda A a Z");

// The decoder's report.
inline constexpr auto kIntestazione = W("ERRORI in: ");
// Written when the trimmed code is shorter than 6 characters; every block follows kIntestazione
// and the code, and ends with an empty line.
inline constexpr auto kR1a = W("- I caratteri, in posizione da n°1 a n°6,");
inline constexpr auto kR1b = W("  relativi a cognome e nome, sono errati");
// Written when position 9 is absent.
inline constexpr auto kR2a = W("- Il carattere, in posizione n°9, relativo");
inline constexpr auto kR2b = W("  al mese di nascita, è errato");
// Written when both day characters are blank or absent; since no day is read, kR5 always follows.
inline constexpr auto kR3a = W("- I caratteri, in posizione n°10 e n°11,");
inline constexpr auto kR3b = W("  relativi al giorno di nascita, sono ");
inline constexpr auto kR3c = W("  mancanti.");
// Written when the day cannot be read as a number or falls outside 1-31 and 41-71.
inline constexpr auto kR4a = W("- I caratteri, in posizione n°10 e n°11,");
inline constexpr auto kR4b = W("  relativi al giorno di nascita, sono");
inline constexpr auto kR4c = W("  errati. ");
// Written after kR4c, with an empty line between them.
inline constexpr auto kR4e = W("- Il Sesso non è ricavabile.");
inline constexpr auto kR5a = W("- La Data di nascita non è ricavabile");
inline constexpr auto kR5b = W("  in quanto alcuni o tutti i caratteri,");
inline constexpr auto kR5c = W("  nelle posizioni da n° 7 a n° 11 sono ");
inline constexpr auto kR5d = W("  errati");
// Written when the lookup of positions 12-15, with their digits restored, finds no place.
inline constexpr auto kR6 = W("- Il codice del comune è inesistente.");
inline constexpr auto kR7a = W("- Il carattere di controllo, in ");
// Chosen when the 16th character is absent or blank; kR7Errato is chosen otherwise.
inline constexpr auto kR7Mancante = W("  posizione n° 16, è mancante!");
inline constexpr auto kR7Errato = W("  posizione n° 16, è errato!");
// Used when kR7 is the only block; otherwise kR7SeNon is followed by kR7Sarebbe, and either one
// ends with the computed check character.
inline constexpr auto kR7Dovrebbe = W("  Dovrebbe essere: ");
inline constexpr auto kR7SeNon = W("  Se non vi fossero stati errori,");
inline constexpr auto kR7Sarebbe = W("  sarebbe dovuto essere: ");

// The VAT-number command.
inline constexpr auto kPivaVuota = W("Nessuna Partita I.V.A. immessa");
inline constexpr auto kPivaCorta = W("La Partita I.V.A. deve essere di 11 caratteri.");
inline constexpr auto kPivaCorretta = W("Partita IVA formalmente corretta");
inline constexpr auto kPivaNonCorretta = W("Partita IVA non corretta");

}  // namespace quadrix::messaggi
