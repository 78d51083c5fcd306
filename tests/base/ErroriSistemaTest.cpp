// SPDX-License-Identifier: EUPL-1.2
#include "base/ErroriSistema.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

namespace quadrix {
namespace {

// Every error a file can meet has its own Italian words; any other number is named.
TEST(ErroriSistema, EachErrorOfAFileInItalian) {
    // Each pair is an errno value and the exact Italian text TestoErrore must give for it; 0 and
    // 99999 have no words of their own, so they fall to the numbered form.
    const struct {
        int errore;
        const char* testo;
    } casi[] = {
        {ENOENT, "file o cartella inesistente"},
        {EACCES, "permesso negato"},
        {EISDIR, "è una cartella"},
        {ENOSPC, "spazio esaurito sul dispositivo"},
        {EROFS, "file system in sola lettura"},
        {0, "errore di sistema 0"},
        {99999, "errore di sistema 99999"},
    };
    for (const auto& c : casi) EXPECT_EQ(TestoErrore(c.errore), c.testo) << c.errore;
    std::set<std::string> testi;
    // Sixteen errors a file can meet. None may fall to the numbered form, and no two may share a
    // text, since insert's second is false on a repeated string.
    const int errori[] = {ENOENT, EACCES, EISDIR, ENOSPC, EROFS,        EEXIST, ENOTDIR, EMFILE,
                          EIO,    EFBIG,  EDQUOT, EPERM,  ENAMETOOLONG, ELOOP,  EBUSY,   EBADF};
    for (int e : errori) {
        const std::string t = TestoErrore(e);
        EXPECT_FALSE(t.starts_with("errore di sistema")) << e;
        EXPECT_TRUE(testi.insert(t).second) << "one text per error: " << t;
    }
}

}  // namespace
}  // namespace quadrix
