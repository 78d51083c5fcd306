// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The ZIP container of a written workbook, built without holding the sheet in memory.
//
// The sheet's rows are gathered as XML and deflated as they come into a nameless
// temporary file (FlussoXml). When all rows are known, ZipInScrittura writes the archive
// (minizip, straight into the output's temporary file) and the sheet's entry is made of
// three deflate pieces: its beginning (which may depend on the whole sheet, e.g. the
// column widths), compressed on its own; the rows' stream, copied as it is; and its end.
// The pieces join into one valid deflate stream because the first two end on a sync
// flush, which leaves them byte-aligned and not final; the entry's CRC is combined from
// the pieces' CRCs.

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace quadrix::fogli {

// Deflating takes about as long as making the XML, so it runs on a thread of its own:
// a full block of XML is handed over and the next one is gathered meanwhile.
class FlussoXml {
public:
    // The temporary file goes in `cartella`; `nome` (the output's) is for the messages.
    // Raises ErroreFoglio when the file cannot be made.
    FlussoXml(const std::string& cartella, std::string nome);
    ~FlussoXml();
    FlussoXml(const FlussoXml&) = delete;
    FlussoXml& operator=(const FlussoXml&) = delete;

    // The XML not yet compressed: append to it, then call Avanti() at the end of a row.
    // Both raise ErroreFoglio when the compressed stream could not be written.
    std::string& Xml() { return m_xml; }
    void Avanti() {
        if (m_xml.size() >= kBlocco) Consegna();
    }
    // Ends the stream (sync flush) and rewinds its file for reading.
    void Termina();

    std::FILE* File() const { return m_file; }
    std::uint64_t Grezzi() const { return m_grezzi; }  // bytes of XML in all
    std::uint32_t Crc() const { return m_crc; }        // CRC-32 of those bytes

    static constexpr std::size_t kBlocco = 1 << 18;

private:
    struct Deflate;
    // Compresses `dati` into the file; false (and m_errore set) on a write error.
    bool Comprimi(const std::string& dati, bool fine);
    // Hands m_xml over to the thread, once it is done with the previous block.
    void Consegna();
    void Attendi(std::unique_lock<std::mutex>& blocco);
    void Lavora();

    std::string m_nome;
    std::FILE* m_file = nullptr;
    Deflate* m_deflate = nullptr;
    std::string m_xml;
    std::uint64_t m_grezzi = 0;
    std::uint32_t m_crc = 0;

    // Shared with the thread, under m_mutex: the block handed over (m_pronto while it is
    // waiting or being compressed), the end, and the first write error.
    std::mutex m_mutex;
    std::condition_variable m_cambiato;
    std::string m_consegnato;
    bool m_pronto = false;
    bool m_basta = false;
    int m_errore = 0;
    std::thread m_thread;
};

class ZipInScrittura {
public:
    // Opens `percorso` for writing, truncating it; `nome` is for the messages.
    ZipInScrittura(const std::string& percorso, std::string nome);
    ~ZipInScrittura();
    ZipInScrittura(const ZipInScrittura&) = delete;
    ZipInScrittura& operator=(const ZipInScrittura&) = delete;

    // An entry whole from memory, deflated or (`comprimi` false) stored.
    void Voce(const char* nome, std::string_view dati, bool comprimi = true);
    // An entry made of `inizio`, the rows of `righe` (terminated) and `fine`.
    void VoceComposta(const char* nome, std::string_view inizio, FlussoXml& righe,
                      std::string_view fine);
    // Writes the central directory. Raises ErroreFoglio on failure, as all the above.
    void Chiudi();

private:
    [[noreturn]] void Errore() const;

    std::string m_nome;
    void* m_zip = nullptr;
};

}  // namespace quadrix::fogli
