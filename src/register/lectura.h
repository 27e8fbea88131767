#pragma once
// Inside the modem-log reader: the sections of a log text, their pricing into records, the pass
// journal and the spool folder's files. Used by lector_log.cpp, pasada.cpp and spool.cpp only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "register/log.h"

namespace brivalon {

class cLlamada;

// One use of the modem: from its "in use" line (or, when that line is missing, its CONNECT
// line) to its "closed" line. Each keyword counts once: the first CONNECT, "Reads :" and
// "Writes:" lines give the section's values, repeated ones are ignored.
struct SeccionLog {
    bool con_en_uso = false;           // it began with an "in use" line
    std::optional<FechaHora> en_uso;   // that line's stamp, when readable
    std::string linea_en_uso;          // that line's text after the stamp
    std::string entrada;               // the "Entrada: " line's name, when there is one
    std::string usuario;               // the "Usuario: " line's name, when there is one
    bool con_conexion = false;         // a CONNECT line was read
    std::optional<FechaHora> conexion; // its stamp, when readable
    std::optional<double> leidos, escritos;
    bool cerrada = false;            // a "closed" line ended it
    std::optional<FechaHora> cierre; // that line's stamp, when readable
    std::optional<FechaHora> ultimo; // the last readable stamp of the section
};

struct LecturaLog {
    std::vector<SeccionLog> secciones;
    int danadas = 0;      // keyword lines whose stamp could not be read
    int sin_cierre = 0;   // connected sections cut off by a new "in use" line
    bool termina = false; // some "closed" line was read
    bool abierta = false; // the last section has not ended
};

LecturaLog LeerSecciones(std::string_view texto);

// What the pricing of sections needs and gives.
struct Tasacion {
    Tasacion(const Log& log, const colConexion& d, const ListaAsignaciones* a);
    // In: the register (whose latest calls are checked, see Log::Registrada), the journal, the
    // assignments.
    const Log& registro;
    std::unordered_map<int64_t, const cConexion*> por_sello; // the journal's first item a stamp
    const ListaAsignaciones* asignaciones;
    // The pass's refill month, kept across the files of one pass.
    int mes_recarga = 0;
    // Out.
    std::vector<Log::Registro> registros;
    int incompletas = 0;
    int danadas = 0;
    int sin_tarifa = 0; // calls recorded at cost 0: the table had no tariff for them
    int redondeadas = 0; // calls of 100 hours or more recorded rounded to the minute
};

// Prices the section's call (when it has one) with the ledger, appending its record; a section
// whose call the register already holds charges nothing. `cierre` closes a section that has no
// "closed" line (a link whose pppd died).
class Tasador {
public:
    explicit Tasador(const ListaFestivos& festivos);
    ~Tasador();
    void Tasar(const SeccionLog& s, cBono& bono, Tasacion& t,
               std::optional<FechaHora> cierre = std::nullopt);
    // The refill month rule at a section's connection.
    static void NotarMes(const SeccionLog& s, const cBono& bono, Tasacion& t);

private:
    std::unique_ptr<cLlamada> llamada_;
};

// What a pass took and the state it leads to; stored as Pasada.diario.
struct DiarioPasada {
    std::vector<RegistroLlamada> registros;
    std::string bono_antes, bono_despues; // TextoBono
    std::vector<int64_t> quitar;          // stamps of the journal items to remove
    // A one-file log: its first `largo` bytes were taken.
    struct Unico {
        std::filesystem::path ruta;
        uint64_t dispositivo = 0, nodo = 0;
        int64_t largo = 0;
        uint64_t suma = 0;
    };
    std::optional<Unico> unico;
    // The finished files of a spool folder.
    struct Archivo {
        std::filesystem::path ruta;
        uint64_t dispositivo = 0, nodo = 0;
        int64_t largo = 0;
    };
    std::vector<Archivo> archivos;
};

struct TomaPasada {
    PasoLog paso; // danadas, incompletas, avisos; fallo when nothing to take
    DiarioPasada diario;
    bool hay = false; // something was taken
};

std::string TextoBono(const cBono& b);
cBono BonoDeTexto(std::string_view texto, const cBono& base);
std::string TextoDiario(const DiarioPasada& d);
std::optional<DiarioPasada> DiarioDeTexto(std::string_view texto);
uint64_t Suma(std::string_view datos);
// What the user is told of calls kept although their section lacked a part.
std::string AvisoIncompletas(int n);
// Removes a finished spool file that is still the one taken; one the folder does not let this
// user remove is remembered, so that it is never imported again.
void QuitarDelSpool(const DiarioPasada::Archivo& a, const std::filesystem::path& datos);

} // namespace brivalon
