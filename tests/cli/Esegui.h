// SPDX-License-Identifier: EUPL-1.2
#pragma once
// Runs the companion as a user would, with arguments, standard input and the
// environment's locale, and captures what it prints and its exit status.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quadrix::test {

struct Risultato {
    int stato = -1;
    std::string out;
    std::string err;
};

inline std::string LeggiFile(const std::string& percorso) {
    std::ifstream f(percorso, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Where the program's standard output goes.
enum class Uscita {
    File,    // a file, read back into Risultato::out
    Piena,   // /dev/full: every write fails
    Chiusa,  // no standard output at all
};

// `limiteFile`, when not 0, is the largest file the program may write (RLIMIT_FSIZE), with
// SIGXFSZ ignored: a write beyond it fails with EFBIG, as on a full disk.
inline Risultato EseguiProgramma(std::string programma, const std::vector<std::string>& argomenti,
                                 const std::string& input = "", Uscita uscita = Uscita::File,
                                 const std::string& ingresso = "", rlim_t limiteFile = 0) {
    char cartella[] = "/tmp/quadrix-cf-XXXXXX";
    if (mkdtemp(cartella) == nullptr) return {};
    const std::string dir = cartella;
    const std::string in = dir + "/in", out = dir + "/out", err = dir + "/err";
    std::ofstream(in, std::ios::binary) << input;

    const pid_t pid = fork();
    if (pid == 0) {
        // Standard input: `input` in a file, or the path `ingresso`, or none for "-".
        const int fin = open(ingresso.empty() ? in.c_str() : ingresso.c_str(), O_RDONLY);
        const int fout = uscita == Uscita::Piena
                             ? open("/dev/full", O_WRONLY)
                             : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int ferr = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fin, 0);
        dup2(fout, 1);
        dup2(ferr, 2);
        if (uscita == Uscita::Chiusa) close(1);
        if (ingresso == "-") close(0);
        std::vector<char*> argv;
        argv.push_back(programma.data());
        std::vector<std::string> copie = argomenti;
        for (std::string& a : copie) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (limiteFile != 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limite{limiteFile, limiteFile};
            setrlimit(RLIMIT_FSIZE, &limite);
        }
        alarm(120);  // a program that hangs is killed, and its test fails
        execv(argv[0], argv.data());
        _exit(127);
    }
    int stato = 0;
    waitpid(pid, &stato, 0);
    Risultato r;
    r.stato = WIFEXITED(stato) ? WEXITSTATUS(stato) : 128 + WTERMSIG(stato);
    r.out = LeggiFile(out);
    r.err = LeggiFile(err);
    std::remove(in.c_str());
    std::remove(out.c_str());
    std::remove(err.c_str());
    rmdir(dir.c_str());
    return r;
}

inline Risultato Esegui(const std::vector<std::string>& argomenti, const std::string& input = "",
                        Uscita uscita = Uscita::File) {
    return EseguiProgramma(QUADRIX_CF, argomenti, input, uscita);
}

}  // namespace quadrix::test
