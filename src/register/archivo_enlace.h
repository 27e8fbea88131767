#pragma once
// The names of the spool folder's per-link files, written by the hook and read by the pppd
// backend and the register's spool reader: one file per link-up, named
// "enlace-AAAAMMDDHHMMSSZ-<iface>-<pid>-<mark>.log": the UTC time the line answered, the
// interface, pppd's process id (0 when no pppd runs the link, as with NetworkManager's
// dispatcher) and 16 hex digits drawn at random, so that no one can take a name before the
// hook. Older hooks wrote "enlace-AAAAMMDDHHMMSS-<iface>-<pid>.log", with the hook's local
// civil time; both are read. Its "in use" and "closed" lines carry the same link: "on ppp0
// (pppd 1234)".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/fecha.h"

namespace brivalon {

inline constexpr std::string_view kPrefijoArchivoEnlace = "enlace-";
inline constexpr std::string_view kSufijoArchivoEnlace = ".log";

struct LlamadaPppd {
    std::string interfaz;
    long pid = 0; // 0: no pppd
    bool operator==(const LlamadaPppd&) const = default;
};
// The link's mark in its lines: "on <iface> (pppd <pid>)".
std::string EtiquetaLlamadaPppd(const LlamadaPppd& llamada);

struct ArchivoEnlace {
    FechaHora inicio; // when the line answered, in this process's local time
    LlamadaPppd llamada;
    std::string marca; // the random part; empty in an older hook's name
    bool operator==(const ArchivoEnlace&) const = default;
};
// An interface name as the hook writes it into a file name: 1 to 15 of [A-Za-z0-9_.+-].
bool InterfazValida(std::string_view interfaz);
std::string NombreArchivoEnlace(const ArchivoEnlace& archivo);
// The name of the file of a link that came up at the real instant (seconds since 1970 UTC).
std::string NombreArchivoEnlace(int64_t instante, const LlamadaPppd& llamada,
                                std::string_view marca);
// nullopt for any other name.
std::optional<ArchivoEnlace> LeerNombreArchivoEnlace(std::string_view nombre);
// Whether a name has the shape of a link file's ("enlace-" ... ".log"), read or not.
bool PareceArchivoEnlace(std::string_view nombre);

} // namespace brivalon
