// SPDX-License-Identifier: EUPL-1.2
#include "base/ErroriSistema.h"

#include <cerrno>

namespace quadrix {

// Every text is fixed here, whatever the locale, unlike strerror's.
std::string TestoErrore(int errore) {
    // The cases follow no order of value; two cases with the same value would not compile, since
    // case labels must differ.
    switch (errore) {
        case ENOENT:
            return "file o cartella inesistente";
        case EACCES:
            return "permesso negato";
        case EPERM:
            return "operazione non permessa";
        // EISDIR is what opening a folder for writing reports.
        case EISDIR:
            return "è una cartella";
        case ENOTDIR:
            return "non è una cartella";
        case ENOSPC:
            return "spazio esaurito sul dispositivo";
        case EDQUOT:
            return "quota del disco superata";
        case EROFS:
            return "file system in sola lettura";
        case EEXIST:
            return "il file esiste già";
        case EMFILE:
            return "troppi file aperti dal programma";
        case ENFILE:
            return "troppi file aperti nel sistema";
        case EIO:
            return "errore di ingresso/uscita";
        case ENAMETOOLONG:
            return "nome del file troppo lungo";
        case EFBIG:
            return "file troppo grande";
        case ELOOP:
            return "troppi collegamenti simbolici";
        case EBUSY:
            return "dispositivo o risorsa occupati";
        case ETXTBSY:
            return "file occupato";
        case ENXIO:
            return "dispositivo inesistente";
        case ENODEV:
            return "dispositivo non adatto";
        case EINVAL:
            return "argomento non valido";
        case ENOMEM:
            return "memoria esaurita";
        case EPIPE:
            return "canale interrotto";
        case EBADF:
            return "descrittore di file non valido";
        // On Linux EWOULDBLOCK has the same value as EAGAIN, so this case answers for it too.
        case EAGAIN:
            return "risorsa temporaneamente non disponibile";
        case EINTR:
            return "chiamata di sistema interrotta";
        case EXDEV:
            return "collegamento tra dispositivi diversi";
        case ESPIPE:
            return "posizionamento non consentito";
        // ESTALE comes mostly from network file systems such as NFS.
        case ESTALE:
            return "handle del file non più valido";
        case EOVERFLOW:
            return "valore troppo grande per il tipo di dati";
        case ENOTEMPTY:
            return "cartella non vuota";
        // Any other number, 0 and negative ones included, keeps its value in the text: 999 gives
        // "errore di sistema 999".
        default:
            return "errore di sistema " + std::to_string(errore);
    }
}

}  // namespace quadrix
