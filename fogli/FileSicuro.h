// SPDX-License-Identifier: EUPL-1.2
#pragma once
// An output file that appears under its name whole or not at all: it is written to a
// temporary file in the same folder and renamed over the name on Commit(). Every writer
// of results goes through one, so that a failure, a cancellation or a crash never leaves
// half a file under the name the user chose, nor spoils the file that was there.

#include <cstdio>
#include <span>
#include <string>

struct stat;

namespace quadrix::fogli {

// Whether `a` and `b` are one file (same device and inode, links followed), as an output
// that is its own input: the input would be destroyed by its own results. The one rule of
// every command that reads a list and writes its results; false when either is not there.
bool StessoFile(const struct stat& a, const struct stat& b);
bool StessoFile(const std::string& a, const std::string& b);

// Raises ErroreFoglio: the file that will be `nome` is already closed. The one message of
// every writer asked to write or close once more.
[[noreturn]] void ErroreGiaChiuso(const std::string& nome);

class FileSicuro {
public:
    // Creates the temporary file beside `nome` (a hidden name, mode 0666 less the umask,
    // as any new file). Raises ErroreFoglio when `nome` is a folder, when it is the same
    // file as one of `ingressi` (same device and inode, links followed: the input would
    // be destroyed by its own results), or when the temporary file cannot be made.
    // When `nome` is a symbolic link, the file it points to is the one replaced.
    explicit FileSicuro(const std::string& nome, std::span<const std::string> ingressi = {});
    // Removes the temporary file unless Commit() succeeded.
    ~FileSicuro();
    FileSicuro(const FileSicuro&) = delete;
    FileSicuro& operator=(const FileSicuro&) = delete;

    // The name the file will have, and the temporary one it has until then. A writer
    // that opens files by name (a library) writes to Temporaneo(), truncating it in place.
    const std::string& Nome() const { return m_nome; }
    const std::string& Temporaneo() const { return m_temporaneo; }
    // The folder of the name ("." for a bare name), where temporary files belong.
    std::string Cartella() const;
    // The temporary file open for writing, as a descriptor or as a stream (made on the
    // first call and owned by this object).
    int Descrittore() const { return m_fd; }
    std::FILE* Flusso();

    // Flushes the stream, writes the file to disk (fsync) and renames it over the name.
    // Raises ErroreFoglio on failure, leaving nothing under the name; call it once.
    void Commit();

private:
    void Chiudi() noexcept;

    std::string m_nome;
    std::string m_temporaneo;
    int m_fd = -1;
    std::FILE* m_flusso = nullptr;
    bool m_confermato = false;
};

}  // namespace quadrix::fogli
