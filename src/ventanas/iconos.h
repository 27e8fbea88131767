#pragma once
// The program's icons: the toolbar's pictures, the program's own icon and the tray's.

#include <QIcon>
#include <string_view>

namespace brivalon {

// The picture of a toolbar image key ("Salir16", "Pin161", "MiniWindow1", "Configurar", "Print",
// "Save", "Drawing", "Calculadora1", "Calendario1", "Info16", "help3"): the desktop theme's icon
// of the nearest freedesktop name when the theme has one, else the picture bundled with the
// program. An unknown key gives a null icon.
QIcon IconoDe(std::string_view clave);

// The program's own icon (window, tray, desktop entry).
QIcon IconoPrograma();

// The tray's icon: the program's icon with a lamp, green while a call is up, grey otherwise.
QIcon IconoBandeja(bool conectado);

} // namespace brivalon
