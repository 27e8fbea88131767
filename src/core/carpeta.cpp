/*
 * Picks the data folder: the path kept in Fijada, or, while that is empty, one worked out from the
 * environment at each call.
 */
#include "core/carpeta.h"

#include <cstdlib>

namespace brivalon {
namespace {
std::filesystem::path& Fijada() {
    static std::filesystem::path carpeta;
    return carpeta;
}
} // namespace

std::filesystem::path CarpetaDatosEstandar() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG specification asks.
    if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "Brivalon";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "Brivalon";
    return std::filesystem::path("Brivalon");
}

std::filesystem::path CarpetaDatos() {
    return Fijada().empty() ? CarpetaDatosEstandar() : Fijada();
}

void FijarCarpetaDatos(std::filesystem::path carpeta) {
    Fijada() = std::move(carpeta);
}

} // namespace brivalon
