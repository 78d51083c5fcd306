// SPDX-License-Identifier: EUPL-1.2
#include "fogli/zip/ArchivioZip.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zip.h>

#include <algorithm>
#include <vector>

namespace quadrix::fogli {

namespace {

// Turns a libzip open error code into the message shown after the file's name. Read, EOF and seek
// failures all count as a truncated or unreadable archive, and any code not listed gets the
// generic "damaged" text.
std::string TestoErroreApertura(int codice) {
    switch (codice) {
        case ZIP_ER_NOZIP:
            return "il file non è un archivio ZIP valido (è danneggiato o troncato)";
        case ZIP_ER_INCONS:
            return "l'archivio ZIP è danneggiato (le sue parti non sono coerenti)";
        case ZIP_ER_READ:
        case ZIP_ER_EOF:
        case ZIP_ER_SEEK:
            return "l'archivio ZIP è troncato o illeggibile";
        case ZIP_ER_OPEN:
        case ZIP_ER_NOENT:
            return "impossibile aprire il file";
        case ZIP_ER_MEMORY:
            return "memoria insufficiente per aprire l'archivio";
        default:
            return "l'archivio ZIP è danneggiato";
    }
}

}  // namespace

ArchivioZip::ArchivioZip(const std::filesystem::path& percorso) : m_nome(percorso.string()) {
    int errore = 0;
    // The archive is opened read-only, with ZIP_CHECKCONS so libzip runs its stricter consistency
    // checks on the directory at open. On failure `errore` holds the libzip code, and Errore
    // throws, so no object is left with a null handle.
    m_zip = zip_open(percorso.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &errore);
    if (m_zip == nullptr) Errore(TestoErroreApertura(errore));
}

ArchivioZip::ArchivioZip(std::span<const unsigned char> dati, std::string nome)
    : m_nome(std::move(nome)) {
    zip_error_t errore;
    zip_error_init(&errore);
    // The last argument 0 tells libzip not to free the bytes, so they stay the caller's and must
    // outlive the archive.
    zip_source_t* sorgente = zip_source_buffer_create(dati.data(), dati.size(), 0, &errore);
    if (sorgente == nullptr) {
        zip_error_fini(&errore);
        Errore("memoria insufficiente per aprire l'archivio");
    }
    m_zip = zip_open_from_source(sorgente, ZIP_RDONLY | ZIP_CHECKCONS, &errore);
    // When opening from a source fails, the source is still ours to free; on success the archive
    // holds it, and zip_discard releases both. The code is read before zip_error_fini releases the
    // error.
    if (m_zip == nullptr) {
        zip_source_free(sorgente);
        const int codice = zip_error_code_zip(&errore);
        zip_error_fini(&errore);
        Errore(TestoErroreApertura(codice));
    }
    zip_error_fini(&errore);
}

ArchivioZip::~ArchivioZip() {
    // zip_discard closes the archive without writing anything back, which suits an archive opened
    // read-only.
    if (m_zip != nullptr) zip_discard(m_zip);
}

std::optional<std::uint64_t> ArchivioZip::Indice(std::string_view nome) const {
    const std::string n(nome);
    // ZIP_FL_ENC_RAW matches the name's bytes as stored, with no conversion of encoding. A
    // case-blind search is tried only when no exact match exists, so of "Foo.xml" and "foo.xml"
    // the exact one wins.
    zip_int64_t i = zip_name_locate(m_zip, n.c_str(), ZIP_FL_ENC_RAW);
    if (i < 0) i = zip_name_locate(m_zip, n.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_RAW);
    if (i < 0) return std::nullopt;
    return static_cast<std::uint64_t>(i);
}

void ArchivioZip::Errore(std::string_view testo) const {
    // Every failure, including those of entries, is thrown from here, so each message starts with
    // the archive's name.
    throw ErroreFoglio(m_nome + ": " + std::string(testo));
}

VoceZip::VoceZip(const ArchivioZip& archivio, std::string nome, bool facoltativa)
    : m_archivio(archivio), m_nome(std::move(nome)) {
    // The checks below run on the directory's declared values before a byte is read; Leggi later
    // holds the real output to the same bounds.
    const auto indice = archivio.Indice(m_nome);
    if (!indice) {
        // A missing optional entry leaves m_file null, so Aperta() is false and Leggi returns 0.
        if (facoltativa) return;
        Errore("manca la parte");
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Both sizes are needed for the bounds below, so an entry whose stat lacks either is refused.
    if (zip_stat_index(archivio.Handle(), *indice, 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0 || (stat.valid & ZIP_STAT_COMP_SIZE) == 0)
        Errore("la parte è illeggibile");
    m_dimensione = stat.size;
    m_compressa = stat.comp_size;
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE)
        Errore("la parte è cifrata");
    if ((stat.valid & ZIP_STAT_COMP_METHOD) == 0 ||
        (stat.comp_method != ZIP_CM_DEFLATE && stat.comp_method != ZIP_CM_STORE))
        Errore("la parte usa una compressione non supportata");
    // With no CRC in the directory, m_crcAtteso stays empty and the end-of-entry check in Leggi is
    // skipped.
    if ((stat.valid & ZIP_STAT_CRC) != 0) m_crcAtteso = stat.crc;
    if (m_dimensione > kMassimoVoce)
        Errore("la parte supera 2 GiB una volta decompressa: il file è rifiutato");
    // For example, 5,000 compressed bytes declaring 600,000 pass, being under 1 MiB; declaring
    // 2,097,152 fails, being above 100 × 5,000 = 500,000. A compressed size of 0 counts as 1.
    if (m_dimensione >= kMinimoPerRapporto &&
        m_dimensione > kMassimoRapporto * std::max<std::uint64_t>(m_compressa, 1))
        Errore("la parte ha un rapporto di compressione oltre 100:1: il file è rifiutato");
    // ZIP_FL_COMPRESSED makes libzip hand over the stored bytes without inflating them, so
    // inflation happens in Inflaziona and the CRC check in Leggi. For a stored entry these bytes
    // are already the data.
    m_file = zip_fopen_index(archivio.Handle(), *indice, ZIP_FL_COMPRESSED);
    if (m_file == nullptr) {
        const int codice = zip_error_code_zip(zip_get_error(archivio.Handle()));
        if (codice == ZIP_ER_ENCRNOTSUPP || codice == ZIP_ER_NOPASSWD) Errore("la parte è cifrata");
        if (codice == ZIP_ER_COMPNOTSUPP) Errore("la parte usa una compressione non supportata");
        Errore("la parte è danneggiata");
    }
    // A stored entry keeps m_inflate null, which makes Leggi copy bytes straight through
    // LeggiCompressi.
    if (stat.comp_method == ZIP_CM_DEFLATE) m_inflate = std::make_unique<Inflate>();
}

VoceZip::~VoceZip() {
    if (m_file != nullptr) zip_fclose(m_file);
}

struct VoceZip::Inflate {
    // The 64 KiB input buffer keeps compressed bytes between calls, since isal_inflate may leave
    // part of them unconsumed when the output fills.
    inflate_state stato{};
    std::vector<std::uint8_t> ingresso = std::vector<std::uint8_t>(std::size_t{64} << 10);
    bool finiti = false;  // the compressed bytes
    bool fine = false;    // the deflate stream

    Inflate() {
        isal_inflate_init(&stato);
        // ISAL_DEFLATE makes igzip expect a bare deflate stream with no gzip or zlib wrapper,
        // which is what a ZIP entry holds.
        stato.crc_flag = ISAL_DEFLATE;
    }
};

std::size_t VoceZip::LeggiCompressi(void* buf, std::size_t n) {
    // Each Errore below throws, so the cases need no break.
    const zip_int64_t letti = zip_fread(m_file, buf, n);
    if (letti < 0) {
        const int codice = zip_error_code_zip(zip_file_get_error(m_file));
        switch (codice) {
            case ZIP_ER_CRC:
                Errore("la parte è danneggiata (errore di CRC)");
            case ZIP_ER_ZLIB:
            case ZIP_ER_COMPRESSED_DATA:
                Errore("la parte è danneggiata (dati compressi non validi)");
            case ZIP_ER_READ:
            case ZIP_ER_EOF:
                Errore("la parte è troncata");
            default:
                Errore("la parte è danneggiata");
        }
    }
    return static_cast<std::size_t>(letti);
}

std::size_t VoceZip::Inflaziona(void* buf, std::size_t n) {
    Inflate& in = *m_inflate;
    inflate_state& z = in.stato;
    // avail_out is 32-bit, so one call is capped at 1 GiB: a request for 3 GiB gives at most 1
    // GiB, and the caller loops for the rest.
    const auto spazio = static_cast<std::uint32_t>(std::min<std::size_t>(n, std::size_t{1} << 30));
    z.next_out = static_cast<std::uint8_t*>(buf);
    z.avail_out = spazio;
    // The loop goes on only while nothing has come out yet. A call therefore returns as soon as
    // any bytes are produced, and returns 0 only once the stream is finished.
    while (!in.fine && z.avail_out == spazio) {
        if (z.avail_in == 0 && !in.finiti) {
            const std::size_t k = LeggiCompressi(in.ingresso.data(), in.ingresso.size());
            // A zero-byte read marks the compressed bytes as over; whatever is left in avail_in
            // still gets inflated by later calls.
            in.finiti = k == 0;
            z.next_in = in.ingresso.data();
            z.avail_in = static_cast<std::uint32_t>(k);
        }
        const std::uint32_t prima = z.avail_in;
        if (isal_inflate(&z) != ISAL_DECOMP_OK)
            Errore("la parte è danneggiata (dati compressi non validi)");
        // ISAL_BLOCK_FINISH means the final deflate block has been fully decoded; compressed bytes
        // after it are never read.
        in.fine = z.block_state == ISAL_BLOCK_FINISH;
        // The compressed bytes over, and nothing taken or given: the stream is cut.
        if (!in.fine && in.finiti && z.avail_in == prima && z.avail_out == spazio)
            Errore("la parte è troncata");
    }
    return spazio - z.avail_out;
}

std::size_t VoceZip::Leggi(void* buf, std::size_t n) {
    // If no entry was opened (optional and missing) or nothing is asked for, this returns 0 with
    // no checks.
    if (m_file == nullptr || n == 0) return 0;
    const std::size_t letti = m_inflate ? Inflaziona(buf, n) : LeggiCompressi(buf, n);
    // The CRC is updated over each byte handed out, in order, so it equals the whole entry's CRC
    // only once the caller has read to the end.
    m_crc = crc32_gzip_refl(m_crc, static_cast<const std::uint8_t*>(buf), letti);
    const auto k = static_cast<std::uint64_t>(letti);
    m_letti += k;
    // The directory can lie: the bytes that really come out are held to the same bounds.
    if (m_letti > m_dimensione)
        Errore("la parte è più lunga di quanto dichiara l'archivio: il file è rifiutato");
    if (m_letti > kMassimoVoce)
        Errore("la parte supera 2 GiB una volta decompressa: il file è rifiutato");
    if (m_letti >= kMinimoPerRapporto &&
        m_letti > kMassimoRapporto * std::max<std::uint64_t>(m_compressa, 1))
        Errore("la parte ha un rapporto di compressione oltre 100:1: il file è rifiutato");
    // Only a read of 0 bytes marks the end, and there the declared size must be met exactly. For
    // example, a 1,000-byte entry that gives 800 bytes and then 0 raises truncation before the CRC
    // is compared.
    if (k == 0 && m_letti < m_dimensione) Errore("la parte è troncata");
    if (k == 0 && m_crcAtteso && m_crc != *m_crcAtteso)
        Errore("la parte è danneggiata (errore di CRC)");
    return static_cast<std::size_t>(k);
}

void VoceZip::Errore(std::string_view testo) const {
    // Entry messages become "archive: entry: text".
    m_archivio.Errore(m_nome + ": " + std::string(testo));
}

std::optional<std::string> LeggiVoce(const ArchivioZip& archivio, const std::string& nome,
                                     std::size_t massimo) {
    // The entry is opened as optional, so a missing one gives nullopt rather than a failure.
    VoceZip voce(archivio, nome, true);
    if (!voce.Aperta()) return std::nullopt;
    // The entry is rejected on its declared size before the buffer is allocated; Leggi already
    // refuses any output past that size.
    if (voce.Dimensione() > massimo) archivio.Errore(nome + ": la parte è troppo grande");
    std::string testo(static_cast<std::size_t>(voce.Dimensione()), '\0');
    std::size_t pos = 0;
    while (pos < testo.size()) {
        const std::size_t k = voce.Leggi(testo.data() + pos, testo.size() - pos);
        if (k == 0) break;
        pos += k;
    }
    char resto;
    // The extra one-byte read must give 0, because that call is where Leggi checks the final
    // length and the CRC. This also covers an empty entry, where the loop never runs.
    if (voce.Leggi(&resto, 1) != 0) archivio.Errore(nome + ": la parte è danneggiata");
    return testo;
}

}  // namespace quadrix::fogli
