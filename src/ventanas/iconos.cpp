#include "ventanas/iconos.h"

#include <QString>
#include <array>
#include <mutex>

// The resources live in the static library brivalon_shell; nothing else refers to their object
// file, so the linker would leave it out of the program unless it is pulled in by name.
static void RegistrarIconos() {
    static std::once_flag hecho;
    std::call_once(hecho, [] { Q_INIT_RESOURCE(iconos); });
}

namespace brivalon {
namespace {

struct Imagen {
    std::string_view clave;
    std::array<const char*, 3> temas; // freedesktop names, the nearest first; nullptr ends
    const char* archivo;              // the bundled picture under :/iconos/
};

constexpr std::array<Imagen, 11> kImagenes{{
    {"Salir16", {"application-exit", "system-log-out", nullptr}, "salir.svg"},
    {"Pin161", {"window-pin", "pin", "emblem-important"}, "fijar.svg"},
    {"MiniWindow1", {"view-restore", "window-restore", nullptr}, "mini.svg"},
    {"Configurar", {"preferences-desktop-locale", "preferences-system", nullptr}, "configurar.svg"},
    {"Print", {"document-print", nullptr, nullptr}, "imprimir.svg"},
    {"Save", {"document-save", nullptr, nullptr}, "guardar.svg"},
    {"Drawing", {"office-chart-bar", "office-chart", "x-office-drawing"}, "grafico.svg"},
    {"Calculadora1", {"accessories-calculator", nullptr, nullptr}, "calculadora.svg"},
    {"Calendario1", {"x-office-calendar", "office-calendar", nullptr}, "calendario.svg"},
    {"Info16", {"help-about", nullptr, nullptr}, "info.svg"},
    {"help3", {"help-contents", "help-browser", nullptr}, "ayuda.svg"},
}};

QIcon Recurso(const char* archivo) {
    RegistrarIconos();
    return QIcon(QStringLiteral(":/iconos/") + QLatin1String(archivo));
}

} // namespace

QIcon IconoDe(std::string_view clave) {
    for (const Imagen& imagen : kImagenes) {
        if (imagen.clave != clave) continue;
        for (const char* tema : imagen.temas) {
            if (!tema) break;
            const QString nombre = QLatin1String(tema);
            if (QIcon::hasThemeIcon(nombre)) return QIcon::fromTheme(nombre);
        }
        return Recurso(imagen.archivo);
    }
    return QIcon();
}

QIcon IconoPrograma() {
    return Recurso("brivalon.svg");
}

QIcon IconoBandeja(bool conectado) {
    return Recurso(conectado ? "bandeja_conectado.svg" : "bandeja_desconectado.svg");
}

} // namespace brivalon
