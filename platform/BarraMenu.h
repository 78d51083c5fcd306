// SPDX-License-Identifier: EUPL-1.2
#pragma once
// A window's menu bar as the keyboard and screen readers meet it: the title the arrows
// are on is drawn so while the bar has the focus, and a title can be read by a name that
// is not its text.

class QMenu;
class QMenuBar;
class QString;

namespace quadrix {

// Gives `barra` a style of its own, owned by the bar, on the application's style: the
// style draws a menu title highlighted only while its menu is open; with the bar focused
// from the keyboard (Alt, F10) the selected title is drawn so too, pressed.
void ImpostaStileBarraMenu(QMenuBar& barra);

// Names `menu` and its title in the menu bar `nome` for screen readers, for a title whose
// text does not read as a word ("?" read "Aiuto"). The title otherwise behaves as the
// toolkit's own menu item: its child is the menu, pressing it opens the menu.
void ImpostaNomeAccessibileMenu(QMenu& menu, const QString& nome);

}  // namespace quadrix
