#include "register/archivo_enlace.h"

#include <algorithm>
#include <cstdio>

namespace brivalon {

namespace {

bool SoloDigitos(std::string_view s) {
    return !s.empty() && s.size() < 12 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string EtiquetaLlamadaPppd(const LlamadaPppd& llamada) {
    return "on " + llamada.interfaz + " (pppd " + std::to_string(llamada.pid) + ")";
}

bool InterfazValida(std::string_view n) {
    return !n.empty() && n.size() <= 15 && n != "." && n != ".." &&
           std::all_of(n.begin(), n.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '.' || c == '+' || c == '-';
           });
}

std::string NombreArchivoEnlace(const ArchivoEnlace& a) {
    if (!a.marca.empty())
        return NombreArchivoEnlace(LecturasDe(a.inicio).primera, a.llamada, a.marca);
    const FechaHora& t = a.inicio;
    char sello[32];
    std::snprintf(sello, sizeof sello, "%04d%02d%02d%02d%02d%02d", t.Anio(), t.Mes(), t.Dia(),
                  t.Horas(), t.Minutos(), t.Segs());
    return std::string(kPrefijoArchivoEnlace) + sello + "-" + a.llamada.interfaz + "-" +
           std::to_string(a.llamada.pid) + std::string(kSufijoArchivoEnlace);
}

std::string NombreArchivoEnlace(int64_t instante, const LlamadaPppd& llamada,
                                std::string_view marca) {
    const FechaHora t = FechaHora::DesdeSegundos(instante + kSegundosHastaEpoca);
    char sello[32];
    std::snprintf(sello, sizeof sello, "%04d%02d%02d%02d%02d%02dZ", t.Anio(), t.Mes(), t.Dia(),
                  t.Horas(), t.Minutos(), t.Segs());
    return std::string(kPrefijoArchivoEnlace) + sello + "-" + llamada.interfaz + "-" +
           std::to_string(llamada.pid) + "-" + std::string(marca) +
           std::string(kSufijoArchivoEnlace);
}

bool PareceArchivoEnlace(std::string_view n) {
    return n.size() > kPrefijoArchivoEnlace.size() + kSufijoArchivoEnlace.size() &&
           n.substr(0, kPrefijoArchivoEnlace.size()) == kPrefijoArchivoEnlace &&
           n.substr(n.size() - kSufijoArchivoEnlace.size()) == kSufijoArchivoEnlace;
}

std::optional<ArchivoEnlace> LeerNombreArchivoEnlace(std::string_view n) {
    if (!PareceArchivoEnlace(n)) return std::nullopt;
    n.remove_prefix(kPrefijoArchivoEnlace.size());
    n.remove_suffix(kSufijoArchivoEnlace.size());
    if (n.size() < 15 ||
        !std::all_of(n.begin(), n.begin() + 14, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const bool utc = n[14] == 'Z';
    if (n.size() < (utc ? 16u : 15u) || n[utc ? 15 : 14] != '-') return std::nullopt;
    const auto num = [&](size_t i, size_t k) { return std::stoi(std::string(n.substr(i, k))); };
    const int anio = num(0, 4), mes = num(4, 2), dia = num(6, 2);
    const int h = num(8, 2), m = num(10, 2), s = num(12, 2);
    if (mes < 1 || mes > 12 || dia < 1 || dia > 31 || h > 23 || m > 59 || s > 59)
        return std::nullopt;
    std::string_view resto = n.substr(utc ? 16 : 15);
    ArchivoEnlace a;
    if (utc) {
        // The random part: 16 hex digits after the last '-'.
        const size_t guion = resto.rfind('-');
        if (guion == resto.npos) return std::nullopt;
        const std::string_view marca = resto.substr(guion + 1);
        if (marca.size() != 16 || !std::all_of(marca.begin(), marca.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
            }))
            return std::nullopt;
        a.marca = std::string(marca);
        resto = resto.substr(0, guion);
    }
    const size_t guion = resto.rfind('-');
    if (guion == resto.npos) return std::nullopt;
    const std::string_view interfaz = resto.substr(0, guion), pid = resto.substr(guion + 1);
    if (!InterfazValida(interfaz) || !SoloDigitos(pid) || pid.size() > 9) return std::nullopt;
    const FechaHora civil = FechaHora::Crear(anio, mes, dia, h, m, s);
    if (civil.Dia() != dia) return std::nullopt; // 31 February
    a.inicio = utc ? CivilDe(civil.Segundos() - kSegundosHastaEpoca) : civil;
    a.llamada = {std::string(interfaz), std::stol(std::string(pid))};
    return a;
}

} // namespace brivalon
