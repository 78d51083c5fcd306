// SPDX-License-Identifier: EUPL-1.2
#pragma once
// A read-only text with a caret (the help's topic pane, the about box's credits): the
// arrows, Home, End and Page Up/Down move the caret, Tab goes on to the next control (or
// to the next link, when links are reachable by keyboard).
//
// Screen readers meet it as a read-only text (role EditableText with the state read-only,
// AT-SPI "text"), not as a label: its text interface gives the whole document, line by
// line as it is laid out, and the caret's moves are reported, so that the arrows and
// Say All read all of it. A plain QTextBrowser reads as a label, of which Orca says the
// name and nothing more.

#include <QTextBrowser>

namespace quadrix {

class TestoSoloLettura : public QTextBrowser {
    Q_OBJECT
public:
    explicit TestoSoloLettura(QWidget* parent = nullptr);
};

}  // namespace quadrix
