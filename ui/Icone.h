// SPDX-License-Identifier: EUPL-1.2
#pragma once
// The pictures of the tool buttons and command buttons, drawn by the program.

#include <QIcon>
#include <QString>

namespace quadrix {

enum class Pittogramma {
    Calcola,
    Controlla,
    Dettagli,
    CopiaImmagine,
    Copia,
    Incolla,
    Stampa,
    ImpostaStampante,
    Musica,
    SitoWeb,
    Posta,
    Aiuto,
    Ok,
    Pulisci,
};

// A tool-button picture, 20 x 20, with its disabled form.
QIcon IconaStrumento(Pittogramma p);
// A command-button picture: the glyph and the command's word beside it, so that the
// button reads well whatever the size of its own caption; the word in `testo`, the
// button's text colour (a dark theme's is light).
QIcon IconaPulsante(Pittogramma p, const QString& parola, QSize dimensione,
                    const QColor& testo = Qt::black);

}  // namespace quadrix
