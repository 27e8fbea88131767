#include "cli/registro.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <unistd.h>

#include "cli/argumentos.h"
#include "core/carpeta.h"
#include "core/conexion.h"
#include "core/errores.h"
#include "platform/instancia_unica.h"
#include "platform/pppd.h"
#include "platform/sistema.h"
#include "register/log.h"
#include "register/pasada.h"
#include "settings/ajustes.h"
#include "settings/permisos.h"

namespace brivalon::cli {
namespace {

constexpr const char* kCabecera =
    "Dia;Hora;Duracion;importe;Tipo;Tarifa;Conexion;Reservada;Bono;Recibidos;Enviados";
constexpr const char* kClaves[] = {"Dia",  "Hora",      "Duracion", "importe",
                                   "Tipo", "Tarifa",    "Conexion", "Reservada",
                                   "Bono", "Recibidos", "Enviados"};

void SinPosicionales(const Argumentos& a) {
    if (!a.posicionales.empty())
        throw ErrorUso("Sobra el argumento «" + a.posicionales.front() + "».");
}

// The fields of one call as texts, and whether each is a number.
struct Campos {
    std::string valor[11];
    bool numero[11] = {};
};

Campos CamposDe(const Log& log, int i) {
    Campos c;
    c.valor[0] = log.Dia(i).TextoIso().substr(0, 10);
    c.valor[1] = log.Hora(i).TextoHora();
    c.valor[2] = log.Duracion(i);
    c.valor[3] = log.importe(i);
    c.valor[4] = std::to_string(log.Tipo(i));
    c.valor[5] = log.Tarifa(i);
    c.valor[6] = log.Conexion(i);
    c.valor[7] = log.Reservada(i);
    c.valor[8] = std::to_string(log.Bono(i));
    c.valor[9] = std::to_string(log.Recibidos(i));
    c.valor[10] = std::to_string(log.Enviados(i));
    for (int k : {4, 8, 9, 10}) c.numero[k] = true;
    return c;
}

// RFC 4180: a field holding the separator, a double quote or a line end goes between double
// quotes, with its double quotes doubled.
std::string Csv(std::string_view v) {
    if (v.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(v);
    std::string s = "\"";
    for (char ch : v) {
        if (ch == '"') s += '"';
        s += ch;
    }
    return s + "\"";
}

std::string Json(std::string_view v) {
    std::string s = "\"";
    for (char ch : v) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            s += '\\';
            s += ch;
        } else if (ch == '\n') {
            s += "\\n";
        } else if (ch == '\r') {
            s += "\\r";
        } else if (ch == '\t') {
            s += "\\t";
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            s += buf;
        } else {
            s += ch;
        }
    }
    return s + "\"";
}

void FilaCsv(std::FILE* salida, const Log& log, int i) {
    const Campos c = CamposDe(log, i);
    std::string fila;
    for (int k = 0; k < 11; ++k) {
        if (k) fila += ';';
        fila += Csv(c.valor[k]);
    }
    fila += '\n';
    std::fputs(fila.c_str(), salida);
}

void Listar(std::FILE* salida, const Log& log, int desde, bool json) {
    if (!json) {
        std::fprintf(salida, "%s\n", kCabecera);
        for (int i = desde; i < log.Count(); ++i) FilaCsv(salida, log, i);
        return;
    }
    std::string s = "[";
    for (int i = desde; i < log.Count(); ++i) {
        const Campos c = CamposDe(log, i);
        s += i > desde ? ",\n  {" : "\n  {";
        for (int k = 0; k < 11; ++k) {
            if (k) s += ", ";
            s += Json(kClaves[k]) + ": " + (c.numero[k] ? c.valor[k] : Json(c.valor[k]));
        }
        s += "}";
    }
    s += log.Count() > desde ? "\n]\n" : "]\n";
    std::fputs(s.c_str(), salida);
}

void AvisoCarga(const CargaLog& carga, const Log& log) {
    if (carga.bytes_sobrantes)
        std::fprintf(stderr,
                     "brivalon-cli: aviso: %s termina con %zu bytes de un registro incompleto; "
                     "se han leído las %d llamadas completas.\n",
                     log.NombreSaveLog().c_str(), carga.bytes_sobrantes, carga.llamadas);
    if (carga.sin_cabida)
        std::fprintf(stderr,
                     "brivalon-cli: aviso: %s tiene %d llamadas más de las 32 767 que caben en "
                     "el registro; no se han leído.\n",
                     log.NombreSaveLog().c_str(), carga.sin_cabida);
    if (!carga.copia.empty())
        std::fprintf(stderr, "brivalon-cli: se ha guardado una copia del archivo en %s\n",
                     carga.copia.c_str());
}

// The register of the data folder.
Log CargarRegistro(const std::filesystem::path& carpeta, bool copiar_danado) {
    Log log;
    log.NombreSaveLog(carpeta / "RegDat.log");
    // A folder in its place is no empty register: listing nothing, or saving a repriced one
    // beside it, would report success over calls the user cannot see.
    std::error_code ec;
    if (std::filesystem::is_directory(log.NombreSaveLog(), ec))
        throw ErrorOperacion(log.NombreSaveLog().string() +
                             " es una carpeta, no el registro de llamadas. No se ha cambiado "
                             "nada.");
    AvisoCarga(log.CargarLog(copiar_danado), log);
    return log;
}

struct Estado {
    Ajustes ajustes;
    cBono bono;
    colConexion diario;
};

// Each line of a Spanish text as a warning on standard error.
void Avisos(const std::string& texto) {
    size_t ini = 0;
    while (ini < texto.size()) {
        size_t fin = texto.find('\n', ini);
        if (fin == std::string::npos) fin = texto.size();
        std::fprintf(stderr, "brivalon-cli: aviso: %s\n", texto.substr(ini, fin - ini).c_str());
        ini = fin + 1;
    }
}

// Unreadable settings end the command, with every other file of the folder that this user
// cannot use named in the same message.
void FallarSiIlegibles(const CargaAjustes& c, const std::filesystem::path& carpeta) {
    if (!c.ilegible) return;
    const std::string ajenos = AvisoArchivosAjenos(carpeta);
    throw ErrorOperacion("No se pueden leer los ajustes: " + c.problema +
                         " No se ha cambiado nada." + (ajenos.empty() ? "" : " " + ajenos));
}

// A command that would change the folder ends before anything else when some of its files
// cannot be used (read, or written and replaced): one message names them all.
void FallarSiAjenos(const std::filesystem::path& carpeta) {
    const std::string ajenos = AvisoArchivosAjenos(carpeta);
    if (!ajenos.empty()) throw ErrorOperacion(ajenos + " No se ha cambiado nada.");
}

// A settings file that cannot be read ends the command before anything is read or written:
// the bonos, holidays and journal it holds are not known, and nothing may be saved over it.
CargaAjustes CargarEstado(const std::filesystem::path& carpeta, Estado& e, bool copiar_danado) {
    const CargaAjustes c =
        CargarAjustes(carpeta / "Varibles.Dat", e.ajustes, e.bono, e.diario, copiar_danado);
    FallarSiIlegibles(c, carpeta);
    if (!c.problema.empty()) std::fprintf(stderr, "brivalon-cli: aviso: %s\n", c.problema.c_str());
    return c;
}

// The same end for unreadable settings, before anything (a lock file) is made in the folder;
// what is used is read again under the pass lock.
void AjustesLegibles(const std::filesystem::path& carpeta) {
    Estado e;
    FallarSiIlegibles(CargarAjustes(carpeta / "Varibles.Dat", e.ajustes, e.bono, e.diario, false),
                      carpeta);
    FallarSiAjenos(carpeta);
}

// While the meter runs on the folder it owns the register and the settings: it holds them in
// memory, takes every call itself at the call's end and saves them when they change, so a
// command that changed them beside it would be written over. Such a command says so and ends.
bool MedidorEnMarcha(const UsoDeCarpeta& uso, const std::filesystem::path& carpeta,
                     const char* orden) {
    if (!uso.MedidorEnMarcha()) return false;
    std::fprintf(stderr,
                 "brivalon-cli: el medidor está en marcha con la carpeta de datos %s y es él quien "
                 "guarda su registro de llamadas y sus ajustes (cada llamada se añade sola al "
                 "colgar). No se ha cambiado nada: cierre el medidor (Salir, en su menú) y vuelva "
                 "a ejecutar «brivalon-cli %s».\n",
                 carpeta.c_str(), orden);
    return true;
}

} // namespace

int ComandoRegistro(const std::vector<std::string>& args, std::FILE* salida) {
    const Argumentos a = Analizar(args, {"datos", "formato"});
    SinPosicionales(a);
    bool json = false;
    if (const std::string* f = a.Uno("formato")) {
        if (*f == "json")
            json = true;
        else if (*f != "csv")
            throw ErrorUso("Formato desconocido: «" + *f + "» (csv o json).");
    }
    const auto carpeta = CarpetaDe(a);
    if (const std::string ajenos = AvisoArchivosAjenos(carpeta); !ajenos.empty())
        std::fprintf(stderr, "brivalon-cli: aviso: %s\n", ajenos.c_str());
    const Log log = CargarRegistro(carpeta, false);
    Listar(salida, log, 0, json);
    return 0;
}

namespace {

// The log of the modem the meter uses, as the system of the data folder reports it; the
// modem's default log path when it has none yet (the meter writes that one at its start).
std::filesystem::path LogDelModem(const std::filesystem::path& carpeta) {
    const TipoSistema tipo = ElegirSistema(false, carpeta).tipo;
    // pppd's links and NetworkManager's are logged in the hook's spool folder, whatever the
    // modem, also while none is plugged in.
    if (tipo == TipoSistema::Pppd) return kCarpetaSpoolPppd;
    Plataforma p = CrearPlataforma(tipo, carpeta);
    if (!p.modems) return kCarpetaSpoolPppd;
    const auto modems = p.modems->Modems();
    if (!modems || modems->empty())
        throw ErrorUso("Falta --log FICHERO: no hay ningún módem configurado.");
    std::string ruta = p.modems->RutaLog(modems->front().clave);
    if (ruta.empty()) ruta = p.modems->RutaLogPorDefecto();
    return ruta;
}

} // namespace

int ComandoLeerLog(const std::vector<std::string>& args, std::FILE* salida) {
    const Argumentos a = Analizar(args, {"datos", "log"}, {"prueba"});
    SinPosicionales(a);
    const std::string* archivo_log = a.Uno("log");
    if (archivo_log && archivo_log->empty()) throw ErrorUso("La opción --log necesita un fichero.");
    const bool prueba = a.Tiene("prueba");
    const auto carpeta = CarpetaDe(a);
    FijarCarpetaDatos(carpeta);
    const std::filesystem::path ruta_log =
        archivo_log ? std::filesystem::path(*archivo_log) : LogDelModem(carpeta);

    // From the settings' load to the last save, no meter and no other pass on the folder.
    const UsoDeCarpeta uso(carpeta);
    if (!prueba && MedidorEnMarcha(uso, carpeta, "leer-log")) return kMedidorEnMarcha;
    std::optional<BloqueoPasada> pasada;
    if (!prueba) {
        AjustesLegibles(carpeta);
        pasada.emplace(carpeta);
    }
    Estado e;
    CargarEstado(carpeta, e, !prueba);
    Log log = CargarRegistro(carpeta, !prueba);
    log.NombreLog(ruta_log);
    log.Asignaciones(&e.ajustes.asignaciones);
    log.GuardarAjustesCon([&](const cBono& bono, const colConexion& diario) {
        SalvarAjustes(carpeta / "Varibles.Dat", e.ajustes, bono, diario);
    });
    const int antes = log.Count();
    const PasoLog paso = prueba ? log.LeerLog(e.bono, e.ajustes.festivos, e.diario)
                                : log.AnadirLog(e.bono, e.ajustes.festivos, e.diario);
    for (const std::string& aviso : paso.avisos)
        std::fprintf(stderr, "brivalon-cli: aviso: %s\n", aviso.c_str());
    if (paso.danadas)
        std::fprintf(stderr,
                     "brivalon-cli: aviso: %d líneas del registro del módem tienen la fecha "
                     "dañada y no se han usado.\n",
                     paso.danadas);
    if (!paso.copia.empty())
        std::fprintf(stderr, "brivalon-cli: aviso: copia del registro del módem: %s\n",
                     paso.copia.c_str());
    Avisos(AvisoSinTarifa(paso, carpeta / "Tarifas.Dat"));
    if (paso.pendiente) {
        // The calls are taken and will not be lost: the next pass saves what is missing.
        Listar(salida, log, antes, false);
        std::fprintf(stderr, "brivalon-cli: %s\n", paso.problema.c_str());
        return 1;
    }
    if (!paso.exito) {
        std::string por_que = paso.problema;
        const bool spool = log.EsSpool();
        if (paso.fallo == PasoLog::Fallo::SinLog)
            por_que = spool
                          ? "No hay ninguna llamada terminada en " + log.NombreLog().string() + "."
                          : "No existe el registro del módem " + log.NombreLog().string() + ".";
        else if (paso.fallo == PasoLog::Fallo::LogVacio)
            por_que = "El registro del módem " + log.NombreLog().string() + " está vacío.";
        else if (paso.fallo == PasoLog::Fallo::SeccionAbierta && paso.problema.empty())
            por_que = spool
                          ? "Las llamadas de " + log.NombreLog().string() + " aún no han terminado."
                          : "La última sesión del registro del módem aún no ha terminado.";
        // The spool folder is the dial-up group's: outside it, say which group and how to join.
        if (spool && paso.fallo == PasoLog::Fallo::Archivo &&
            ::access(log.NombreLog().c_str(), R_OK | X_OK) != 0 && !UsuarioPuedeMarcar())
            por_que +=
                std::string(" Las llamadas de esa carpeta son del grupo «") + kGrupoMarcadoPppd +
                "» y su usuario no está en él: pida que lo añadan (sudo adduser SU_USUARIO " +
                kGrupoMarcadoPppd + ") y vuelva a iniciar la sesión.";
        std::fprintf(stderr, "brivalon-cli: %s No se ha añadido ninguna llamada.\n",
                     por_que.c_str());
        return kPasoFallido;
    }
    Listar(salida, log, antes, false);
    return 0;
}

int ComandoRecalcular(const std::vector<std::string>& args, std::FILE* salida) {
    const Argumentos a = Analizar(args, {"datos"});
    SinPosicionales(a);
    const auto carpeta = CarpetaDe(a);
    FijarCarpetaDatos(carpeta);
    const UsoDeCarpeta uso(carpeta);
    if (MedidorEnMarcha(uso, carpeta, "recalcular")) return kMedidorEnMarcha;
    AjustesLegibles(carpeta);
    const BloqueoPasada pasada(carpeta);
    Estado e;
    CargarEstado(carpeta, e, true);
    Log log = CargarRegistro(carpeta, true);
    Recalculo r;
    try {
        r = log.ModificarLog(e.bono, e.ajustes.festivos);
    } catch (const ErrorRegistro& err) {
        throw ErrorOperacion(err.what());
    }
    log.SalvarLog();
    SalvarAjustes(carpeta / "Varibles.Dat", e.ajustes, e.bono, e.diario);
    Avisos(AvisoRecalculo(r));
    std::fprintf(salida, "Recalculadas %d llamadas.\n", r.recalculadas);
    return 0;
}

int ComandoAjustes(const std::vector<std::string>& args, std::FILE* salida) {
    const Argumentos a = Analizar(args, {"datos"});
    SinPosicionales(a);
    const auto carpeta = CarpetaDe(a);
    Estado e;
    if (!CargarEstado(carpeta, e, false).existia)
        std::fprintf(stderr, "brivalon-cli: no existe %s: estos son los valores por defecto.\n",
                     (carpeta / "Varibles.Dat").c_str());
    for (const std::string& linea : DescribirAjustes(e.ajustes, e.bono, e.diario))
        std::fprintf(salida, "%s\n", linea.c_str());
    return 0;
}

} // namespace brivalon::cli
