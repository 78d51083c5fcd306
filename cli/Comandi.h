// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The companion's single commands over the engine. Input and output are UTF-8; inside,
// text is Windows-1252 in capitals, as the window's fields hold it. The commands over
// whole lists are in elenchi/.

#include <cstdio>
#include <string>
#include <string_view>

#include "elenchi/Elenco.h"
#include "engine/Campi.h"
#include "places/Luoghi.h"

namespace quadrix::cli {

using elenchi::Batch;
using elenchi::kEsitoFormato;
using elenchi::kEsitoNo;
using elenchi::kEsitoOk;
using elenchi::kMassimoLavoratori;
using elenchi::OpzioniBatch;
using elenchi::TipoBatch;
using elenchi::Uscite;
using fogli::Codifica;
using quadrix::AvvisoSegni;
using quadrix::CampoCodice;
using quadrix::DateLuoghi;
using quadrix::Luoghi;
using quadrix::LuogoScelto;
using quadrix::SegniComeNelCampo;
using quadrix::TestoCampo;

// Writes a Windows-1252 text to `f` in UTF-8, as a line of its own.
void ScriviRiga(std::FILE* f, std::string_view win1252);

// calcola COGNOME NOME SESSO DATA LUOGO: the code on a line; the message on
// stderr and 1 on failure. A place whose code was not in use on the birth date adds the
// line "avviso: ..." on stderr, with status 0.
int Calcola(const std::string (&argomenti)[5], const Luoghi& luoghi, int annoCorrente,
            Uscite io = {});
// controlla CODICE: 0 valid, 1 not valid, 2 refused by the format checks.
int Controlla(std::string_view codice, const Luoghi& luoghi, int annoCorrente, Uscite io = {});
// piva NUMERO: 0 for a correct number, 1 otherwise.
int Piva(std::string_view numero, Uscite io = {});

}  // namespace quadrix::cli
