// SPDX-License-Identifier: EUPL-1.2
#pragma once
// What the workbook writers (XLSX, ODS) share beyond the table: the output file that
// appears only whole (FileSicuro), the sheet's rows deflated as they come (FlussoXml),
// the style of the row at hand, and the closing: the package written with the rows in
// it, then put under its name. A format appends its rows' XML to m_xml and names the
// package's entries in ScriviPacchetto.

#include <cstddef>
#include <memory>
#include <span>
#include <string>

#include "fogli/FileSicuro.h"
#include "fogli/ScrittoreTabella.h"
#include "fogli/zip/ZipScritto.h"

namespace quadrix::fogli {

class ScrittoreZip : public ScrittoreTabella {
public:
    ~ScrittoreZip() override;

    // Writes the package and puts it under its name; raises ErroreFoglio when it cannot,
    // or when the file is already closed.
    void Chiudi() final;

protected:
    // The package that will be `nome`; ErroreFoglio as FileSicuro says (`ingressi`: the
    // files read, which the output must not be). `massimoTesto` and `formato` as for
    // ScrittoreTabella.
    ScrittoreZip(const std::string& nome, std::span<const std::string> ingressi,
                 std::size_t massimoTesto, std::string formato);

    // From IniziaRiga: a row in `stile` begins (m_stile); ErroreFoglio once closed.
    void NuovaRiga(StileRiga stile);
    // The package's entries, the rows among them (`righe`, whose stream is terminated);
    // Chiudi() then closes the package.
    virtual void ScriviPacchetto(ZipInScrittura& zip, FlussoXml& righe) = 0;

private:
    FileSicuro m_file;

protected:
    std::unique_ptr<FlussoXml> m_righe;
    std::string& m_xml;  // m_righe's XML
    StileRiga m_stile = StileRiga::Normale;

private:
    bool m_chiuso = false;
};

}  // namespace quadrix::fogli
