// SPDX-License-Identifier: EUPL-1.2
#include "fogli/ScrittoreZip.h"

namespace quadrix::fogli {

// Members are built in declaration order: m_file first, since the row stream is created in its
// folder under its name, then m_righe, then m_xml, which binds to the stream's buffer.
ScrittoreZip::ScrittoreZip(const std::string& nome, std::span<const std::string> ingressi,
                           std::size_t massimoTesto, std::string formato)
    : ScrittoreTabella(massimoTesto, std::move(formato)),
      m_file(nome, ingressi),
      m_righe(std::make_unique<FlussoXml>(m_file.Cartella(), m_file.Nome())),
      m_xml(m_righe->Xml()) {}

ScrittoreZip::~ScrittoreZip() = default;

void ScrittoreZip::NuovaRiga(StileRiga stile) {
    if (m_chiuso) ErroreGiaChiuso(m_file.Nome());
    m_stile = stile;
}

void ScrittoreZip::Chiudi() {
    if (m_chiuso) ErroreGiaChiuso(m_file.Nome());
    // Marked closed before any work, so a Chiudi that fails midway is not retried: a second call
    // raises ErroreGiaChiuso.
    m_chiuso = true;
    m_righe->Termina();
    {
        // The inner scope ends the package object before Commit puts the temporary file under its
        // name.
        ZipInScrittura zip(m_file.Temporaneo(), m_file.Nome());
        ScriviPacchetto(zip, *m_righe);
        zip.Chiudi();
    }
    // m_xml refers into the stream released here; it stays unusable, as NuovaRiga raises once
    // closed.
    m_righe.reset();
    m_file.Commit();
}

}  // namespace quadrix::fogli
