#pragma once
// The desktop's own programs that the toolbar starts (calculator, calendar, regional settings,
// system information).

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace brivalon {

enum class ProgramaEscritorio { Calculadora, Calendario, Regional, InformacionSistema };

// The first installed program of the desktops that offer the tool, in order of preference, found
// in the folders `path` (those of $PATH, see CarpetasDelPath): its full path and the arguments
// that open the tool. A candidate counts only as an executable file. nullopt when none is there.
std::optional<std::pair<QString, QStringList>> BuscarPrograma(ProgramaEscritorio programa,
                                                              const QStringList& path);

// The folders of $PATH, in order, empty entries left out.
QStringList CarpetasDelPath();

// The tool's Spanish name with its article, for messages: "la calculadora", "el calendario",
// "la configuración regional", "la información del sistema".
QString NombrePrograma(ProgramaEscritorio programa);

// The message shown when no program for the tool is installed; it names two programs that would
// do.
QString MensajeSinPrograma(ProgramaEscritorio programa);

} // namespace brivalon
