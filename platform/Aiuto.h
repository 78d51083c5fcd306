// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The help engine: the program hands it the help file's name without a folder and one
// of three commands, as to the Windows help engine: the topics window (HELP_FINDER),
// one topic by its context number (HELP_CONTEXT), quit (HELP_QUIT).
//
// The help file "Quadrix.hlp" is our own format: an HTML page in UTF-8 whose topics are
// the <h2 id="ancora">Titolo</h2> headings with what follows each up to the next one
// (the first topic is the one the topics window opens on), and whose head maps context
// numbers to topics, one line each:
//
//     <meta name="contesto" content="3 partita-iva">
//
// A link to "#ancora" inside a topic opens that topic.
//
// The file is looked up in the folders of the program's data files, in their order
// (base/CartelleDati.h: beside the executable and in its data/ subfolder, then the
// installed share folders); never in the working folder. An absolute name is taken as
// it is; a relative name with a folder is looked up under each folder. Every command
// reads the file afresh.
//
// Failures are the engine's own business, as with the platform's help engine: a file
// that is missing or holds no topic, and a context number the file does not map, are
// reported inside the help window itself; nothing is thrown.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "base/CartelleDati.h"

class QListWidget;
class QTextBrowser;

namespace quadrix {

// The commands, with the values of the Windows help engine.
inline constexpr unsigned HELP_CONTEXT = 1;
inline constexpr unsigned HELP_QUIT = 2;
inline constexpr unsigned HELP_FINDER = 11;

struct ArgomentoAiuto {
    QString Ancora;  // the heading's id
    QString Titolo;  // the heading's text, without markup
    QString Html;    // the heading and everything up to the next topic
};

struct GuidaAiuto {
    QString Titolo;  // the page's <title>
    std::vector<ArgomentoAiuto> Argomenti;
    std::map<int, QString> Contesti;  // context number -> anchor of an existing topic

    // The topic's position, or -1.
    int Indice(const QString& ancora) const;
};

// Reads the text of a help file. Context lines that name no topic are left out.
// Returns nothing when the text holds no topic.
std::optional<GuidaAiuto> LeggiGuida(const QString& html);

// The help file `nome` in the first of `cartelle` that holds it; nothing when none does.
std::optional<std::filesystem::path> TrovaFileAiuto(
    const std::vector<std::filesystem::path>& cartelle, std::string_view nome);

// The help window: the list of contents on the left, the topic on the right.
class FinestraAiuto : public QWidget {
    Q_OBJECT
public:
    explicit FinestraAiuto(QWidget* proprietario = nullptr);

    // Shows the guide at topic `indice`, with `avviso` (plain text) above it when not empty.
    void Mostra(GuidaAiuto guida, int indice, const QString& avviso = {});
    // Shows no topic, only the engine's report of a failure.
    void MostraErrore(const QString& testo);

    // The anchor of the topic on show; empty when none is.
    QString AncoraCorrente() const;
    QListWidget* Sommario() const { return lsbSommario; }
    QTextBrowser* Testo() const { return brwTesto; }

private:
    void ApriArgomento(int indice, const QString& avviso = {});
    void LinkCliccato(const QUrl& indirizzo);

    GuidaAiuto m_guida;
    int m_corrente = -1;
    QListWidget* lsbSommario = nullptr;
    QTextBrowser* brwTesto = nullptr;
};

class MotoreAiuto {
public:
    // `cartelle`: where help files are looked up, in order.
    explicit MotoreAiuto(std::vector<std::filesystem::path> cartelle);
    ~MotoreAiuto();
    MotoreAiuto(const MotoreAiuto&) = delete;
    MotoreAiuto& operator=(const MotoreAiuto&) = delete;

    // Runs one command. `proprietario` owns the help window the first time one is made
    // (the window closes with it). Returns true when the command was carried out: false
    // for an unknown command, a missing or empty file and an unmapped context (the last
    // two reported in the window). HELP_QUIT closes the window, if any, and is always true.
    bool WinHelp(QWidget* proprietario, std::string_view file, unsigned comando,
                 std::uintptr_t dati);

    // The open help window, or null.
    FinestraAiuto* Finestra() const { return m_finestra.data(); }

private:
    FinestraAiuto& FinestraPer(QWidget* proprietario);

    std::vector<std::filesystem::path> m_cartelle;
    QPointer<FinestraAiuto> m_finestra;
};

// The program's help engine, over the data folders of the running program.
MotoreAiuto& AiutoDelProgramma();

// A command to the program's help engine.
bool WinHelp(QWidget* proprietario, std::string_view file, unsigned comando, std::uintptr_t dati);

}  // namespace quadrix
