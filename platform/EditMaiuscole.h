// SPDX-License-Identifier: EUPL-1.2
#pragma once
// An edit field that turns everything typed or pasted into capitals, as the
// program's fields do: Windows-1252 capitals (à becomes À); a character that
// Windows-1252 lacks becomes "?".

#include <QLineEdit>

namespace quadrix {

class EditMaiuscole : public QLineEdit {
    Q_OBJECT
public:
    explicit EditMaiuscole(QWidget* parent = nullptr);

private:
    void InCapitali(const QString& testo);
};

}  // namespace quadrix
