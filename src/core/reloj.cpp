/*
 * Ahora and Hoy read the time through one replaceable function; while it is empty, the system
 * clock answers.
 */
#include "core/reloj.h"

#include <ctime>

namespace brivalon {
namespace {
std::function<FechaHora()>& Reloj() {
    static std::function<FechaHora()> reloj;
    return reloj;
}
} // namespace

FechaHora HoraDelSistema() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // A leap second, 60, is stored as 59, so the seconds stay within 0 to 59.
    return FechaHora::Crear(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                            tm.tm_sec > 59 ? 59 : tm.tm_sec);
}

FechaHora Ahora() {
    const auto& r = Reloj();
    return r ? r() : HoraDelSistema();
}

FechaHora Hoy() {
    return Ahora().Fecha();
}

void FijarReloj(std::function<FechaHora()> reloj) {
    Reloj() = std::move(reloj);
}

} // namespace brivalon
