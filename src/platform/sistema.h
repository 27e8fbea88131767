#pragma once
// Which system the meter talks to, and the platform built for it. The choice comes from the
// command line (--simulador), else from the setting "sistema" of Brivalon.cfg in the data folder
// ("simulador" or "pppd"), else the default: pppd when it is installed, the simulator otherwise.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/plataforma.h"

namespace brivalon {

enum class TipoSistema {
    Simulador, // the built-in simulator: a virtual modem and virtual dial-up entries
    Pppd,      // dial-up with pppd: its peers, pon and poff, and the modem-log hook
};

// The options of the meter program: --datos DIR (also --datos=DIR), --simulador, --ayuda. The
// tariff editor takes the same, without --simulador (`con_simulador` false).
struct OpcionesPrograma {
    std::optional<std::filesystem::path> datos;
    bool simulador = false;
    bool encima = false; // the tariff editor: its windows stay on top (as the meter's do)
    bool ayuda = false;
    std::string error; // Spanish, when the arguments could not be understood
};
OpcionesPrograma AnalizarOpcionesPrograma(const std::vector<std::string>& argumentos,
                                          bool con_simulador = true);
// The usage text of the meter program.
extern const char* const kUsoPrograma;

// The setting file of the data folder.
inline constexpr const char* kArchivoSistema = "Brivalon.cfg";

// The author's home page that the "Internet" buttons open, unless Brivalon.cfg says otherwise
// (`pagina = URL`).
inline constexpr const char* kPaginaAutorPorDefecto = "https://brivalon.example/";

struct EleccionSistema {
    TipoSistema tipo = TipoSistema::Simulador;
    std::string pagina_autor = kPaginaAutorPorDefecto;
    // `sesion = no`: a data folder (a demo's, a test's) that never touches the user's login, so
    // the start-at-login option writes and removes no entry.
    bool sesion = true;
    std::string problema; // Spanish, when the setting file could not be used as it stands
};
// `pppd_instalado` says whether this system has pppd (PppdInstalado() unless a test says).
EleccionSistema ElegirSistema(bool pedir_simulador, const std::filesystem::path& carpeta_datos,
                              std::optional<bool> pppd_instalado = std::nullopt);
std::string NombreSistema(TipoSistema tipo);

// The platform pieces that need no window system: the clock, the dial-up status, the dialler,
// the entry and modem sources, the start-at-login entry and the single-instance guard. Sound,
// launcher and printer are left empty for the windowed program to fill.
Plataforma CrearPlataforma(TipoSistema tipo, const std::filesystem::path& carpeta_datos,
                           std::shared_ptr<Reloj> reloj = nullptr);

} // namespace brivalon
