#pragma once
// The spool folder of per-link files that the root hook writes for pppd (spool.cpp): which of
// its finished files a pass takes and how, what the user was told of it already, and when its
// open links were last seen up.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/fecha.h"

namespace brivalon {

class Log;
class cBono;
class colConexion;
class ListaAsignaciones;
class ListaFestivos;
struct PasoLog;
struct TomaPasada;

// Where the reader of a spool folder of per-link files looks (tests move them).
struct OpcionesSpool {
    unsigned dueno = 0; // the only owner whose files are imported: root, the hook's user
    std::filesystem::path proc = "/proc";
    std::filesystem::path red = "/sys/class/net";
    // Whose calls are taken: those whose file names this user (or no user, or root); unset:
    // the user this process runs as.
    std::optional<std::string> usuario;
};

class Spool {
public:
    void Opciones(OpcionesSpool o) { o_ = std::move(o); }

    // Whether `carpeta` (the modem log's name) is a spool folder of per-link files.
    static bool EsSpool(const std::filesystem::path& carpeta);
    // Steps 2 and 3 of a pass for a spool folder: reads its finished files and prices their
    // calls for `registro`, whose data folder is `datos`, into `t`; changes nothing on disk
    // but the dated copies of damaged files.
    void Tomar(const std::filesystem::path& carpeta, const std::filesystem::path& datos,
               const Log& registro, const ListaAsignaciones* asignaciones, TomaPasada& t,
               const cBono& bono, const ListaFestivos& festivos, const colConexion& diario);
    // The newest "in use" stamp among the folder's files that this register takes.
    std::optional<FechaHora> DateConexion(const std::filesystem::path& carpeta,
                                          const std::filesystem::path& datos) const;
    // Notes that the folder's open links were seen up now (see Log::EnlacesArriba).
    void EnlacesArriba(const std::filesystem::path& carpeta, const std::filesystem::path& datos,
                       FechaHora ahora);
    // Takes what a copy of this spool (used by a pass run elsewhere) told the user.
    void Adoptar(const Spool& copia) {
        avisados_.insert(copia.avisados_.begin(), copia.avisados_.end());
    }

private:
    // Tells the user once.
    void Avisar(PasoLog& paso, const std::string& clave, std::string texto);

    OpcionesSpool o_;
    std::set<std::string> avisados_; // what the user was told about the spool already
    std::optional<FechaHora> vistos_en_;
    // The links last seen up: file name -> "<seconds> <bytes received> <bytes sent>".
    std::map<std::string, std::string> vistos_;
};

} // namespace brivalon
