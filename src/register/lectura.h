#pragma once
// Inside the pass: the pricing of the modem log's sections into records, the pass journal and
// the spool folder's files. Used by lector_log.cpp, pasada.cpp and spool.cpp only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "register/lector_log.h"
#include "register/log.h"

namespace brivalon {

class cLlamada;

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
    // The keys (Log::Clave) of those records: a call met twice in one pass is taken once.
    std::unordered_set<std::string> claves;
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
// The journal as the pass keeps it in its lock file: TextoDiario and a line with its checksum,
// so that a write a power cut left half-done is told from a journal.
std::string TextoDiarioEnBloqueo(const DiarioPasada& d);
std::optional<DiarioPasada> DiarioDeBloqueo(std::string_view texto);
uint64_t Suma(std::string_view datos);
// What the user is told of calls kept although their section lacked a part.
std::string AvisoIncompletas(int n);
// Removes a finished spool file that is still the one taken; one the folder does not let this
// user remove is remembered, so that it is never imported again.
void QuitarDelSpool(const DiarioPasada::Archivo& a, const std::filesystem::path& datos);

} // namespace brivalon
