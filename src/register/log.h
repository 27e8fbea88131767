#pragma once
// Log: the register of finished calls, kept in memory and stored in RegDat.log as fixed
// 85-byte records. The pieces around it are types of their own: ArchivoRegistro reads and
// writes the file (archivo_registro.h), Pasada is the pass that takes the modem log's calls into
// it (pasada.h), LectorLogModem reads the modem log (lector_log.h) and Spool the pppd spool
// folder (spool.h). A Log keeps where its modem log is and the pass's settings, so that the
// programs start a pass with one call (AnadirLog, LeerLog, CrearLog).
//
// Positions run from 0 to Count - 1; position Count reads the spare slot, an empty record that
// every append fills before adding a new one; any other position throws ErrorIndice. The
// register holds at most 32 767 calls, the largest count its 16-bit positions reach.
//
// Records are kept as the bytes the file holds, so a register read and written back gives the
// same file byte for byte.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/bono.h"
#include "register/archivo_registro.h"
#include "register/spool.h"
#include "core/conexion.h"
#include "core/fecha.h"
#include "core/festivos.h"

namespace brivalon {

// What a pass over the modem log did.
struct PasoLog {
    // Why a pass failed. A call still in progress (its section has not ended) is the one a
    // caller waits out by repeating the pass.
    enum class Fallo {
        Ninguno,
        SinOrigen,
        SinLog,
        LogVacio,
        SeccionAbierta,
        RegistroLleno,
        Archivo
    };

    bool exito = false;
    Fallo fallo = Fallo::Ninguno;
    int anadidas = 0; // calls appended
    int danadas = 0;  // lines whose stamp could not be read: their data was not used
    // Calls kept although their section lacked a part (the statistics, the "in use" line, the
    // end of a link whose pppd died, a close before the connection): 0 KB where the counts
    // are missing, 0 seconds where the times run backwards.
    int incompletas = 0;
    int sin_tarifa = 0; // calls recorded at cost 0: the tariff table had no tariff for them
    // What to tell the user, in Spanish; empty when there is nothing to tell (no log, an empty
    // log, a call still in progress).
    std::string problema;
    // Other things the user is told, in Spanish, one sentence each: spool files left unread and
    // why, calls closed for a pppd that died, calls kept incomplete.
    std::vector<std::string> avisos;
    // The dated copy of a log with damaged lines or incomplete calls, kept in the register's
    // folder.
    std::filesystem::path copia;
    // The calls were taken (they are in the register in memory) but the register or the
    // settings could not be saved: the pass's journal stays and the next pass finishes it.
    bool pendiente = false;
};

// Saves the settings with the ledger and the journal given; throws on failure.
using GuardarAjustesFn = std::function<void(const cBono&, const colConexion&)>;
// What a pass takes besides the register and the log: how it saves the settings after the
// register, and the assignments that price a call with no journal item by its entry.
struct AjustesPasada {
    GuardarAjustesFn guardar;
    const ListaAsignaciones* asignaciones = nullptr;
};

// What repricing the register did.
struct Recalculo {
    int recalculadas = 0;
    int sin_cambio = 0;  // left as they were: their duration could not be read
    int con_defecto = 0; // priced with "Metropolitana": the table no longer holds their tariff
    std::vector<std::string> ausentes; // those tariffs, each once, in register order
};
// What to tell the user after a repricing, in Spanish; empty when every call was repriced with
// its own tariff.
std::string AvisoRecalculo(const Recalculo& r);

struct DiarioPasada; // what a pass took and the state it leads to (lectura.h)
struct TomaPasada;   // a pass read and priced, before anything is written (lectura.h)

class Log {
public:
    // In the data folder: while this file is there, the register takes the calls of every user
    // of the dial-up group (a household that shares one register); else only its user's.
    static constexpr const char* kArchivoCompartido = "Llamadas.compartidas";
    // Files of the pass in the register's folder: its journal (what a pass took and the state
    // it leads to), the lock that keeps passes apart, the spool files that could not be
    // removed, and when each link still up was last seen.
    static constexpr const char* kArchivoPasada = "Pasada.diario";
    static constexpr const char* kArchivoBloqueoPasada = "Pasada.bloqueo";
    static constexpr const char* kArchivoTomados = "Spool.tomados";
    static constexpr const char* kArchivoVistos = "Enlaces.vistos";
    // Bounds of what is read: a spool file, a one-file log.
    static constexpr int64_t kMaximoSpool = 1 << 20;
    static constexpr int64_t kMaximoLog = int64_t{256} << 20;
    static constexpr std::string_view kMensajeLleno =
        "El registro de llamadas está lleno (32 767 llamadas). Archive las llamadas antiguas con "
        "el asistente de copias y vuelva a intentarlo.";
    static constexpr std::string_view kMensajeSinOrigen =
        "No se puede crear\r\nAun no se inicializado el origen del Log.";

    Log();

    int Count() const { return static_cast<int>(registros_.size()) - 1; }
    FechaHora Dia(int i) const;
    FechaHora Hora(int i) const;
    // The 8 characters as stored.
    std::string Duracion(int i) const;
    // Trimmed texts.
    std::string importe(int i) const;
    std::string Tarifa(int i) const;
    std::string Conexion(int i) const;
    std::string Reservada(int i) const;
    uint8_t Tipo(int i) const;
    int16_t Bono(int i) const;
    int32_t Recibidos(int i) const;
    int32_t Enviados(int i) const;
    // The start of a call: its day with its time.
    FechaHora Inicio(int i) const { return Dia(i).Fecha() + Hora(i).SegundosDelDia(); }
    // The sum of every call's duration as a time text.
    std::string TotalDuracion() const;

    const std::filesystem::path& NombreLog() const { return nombre_log_; }
    void NombreLog(std::filesystem::path p) { nombre_log_ = std::move(p); }
    const std::filesystem::path& NombreSaveLog() const { return nombre_save_log_; }
    void NombreSaveLog(std::filesystem::path p) { nombre_save_log_ = std::move(p); }
    // The backup of the register file: its name with the last three characters "bak".
    std::filesystem::path NombreCopia();

    // Replaces the register by the register file's complete records, up to the first whose
    // day is 0. A missing file gives an empty register. A file with more than the register
    // holds, or cut inside a record, is kept as a dated copy beside it (unless told not to,
    // by a reader that never writes the register). Throws ErrorArchivo when the file cannot be
    // read or that copy cannot be written.
    CargaLog CargarLog(bool copiar_danado = true);
    // Writes the register file atomically, keeping the old one as the backup; an empty
    // register leaves no register file, only the backup. Throws ErrorArchivo.
    void SalvarLog();
    // Writes what the register file lacks. When the calls in memory are the file's calls
    // followed by calls appended since it was read or written, and the file is still that one
    // (same file, same length, no second name such as the backup), only the new records are
    // written at its end and flushed to disk; anything else (calls removed or repriced, a file
    // changed or replaced by someone else) writes the whole register as SalvarLog does. Throws
    // ErrorArchivo; a failed append leaves the file as it was.
    void GuardarNuevas();
    // Flushes the register file to the disk (see ArchivoRegistro::Sincronizar).
    void Sincronizar() { ArchivoRegistro::Sincronizar(RutaRegistro()); }
    // Empties the register, then takes the modem log's calls into it (see AnadirLog).
    PasoLog CrearLog(cBono& bono, const ListaFestivos& festivos,
                     colConexion& diario = DiarioConexiones());
    // Takes the modem log's calls into the register, each exactly once whatever instant a kill
    // lands on: the durable pass, Pasada::Anadir.
    PasoLog AnadirLog(cBono& bono, const ListaFestivos& festivos,
                      colConexion& diario = DiarioConexiones());
    // The pass alone, Pasada::Leer: reads the modem log and appends its calls, deleting and
    // saving nothing.
    PasoLog LeerLog(cBono& bono, const ListaFestivos& festivos,
                    colConexion& diario = DiarioConexiones());

    // Appends one call; texts are cut or padded to their fields. Throws ErrorRegistro when the
    // register is full.
    void AnadirItem(FechaHora dia, FechaHora hora, std::string_view duracion,
                    std::string_view importe, uint8_t tipo, std::string_view tarifa,
                    std::string_view conexion, std::string_view reservada, int16_t bono,
                    int32_t recibidos, int32_t enviados);
    // Removes one call; a position outside the calls does nothing.
    void BorrarItem(int i);
    void BorrarLog();
    // Reprices every call with its own stored tariff and discount, from a full refill of the
    // ledger, leaving the ledger as the whole register used it: a call recorded with "Ninguno"
    // is priced without bonos and charges none. A call without a tariff name, or whose tariff
    // the table no longer holds, is priced with "Metropolitana", and then says so in its
    // `Tarifa`. Throws ErrorRegistro, changing nothing, when some call would be left with no
    // tariff at all.
    Recalculo ModificarLog(cBono& bono, const ListaFestivos& festivos);
    // The stamp of the modem log's last line that reports the modem in use (of a spool folder:
    // the newest among its files); 1899-12-31 00:00:00 when there is none or no log.
    FechaHora DateConexion() const;

    // How the pass saves the settings after the register (step 4 of Pasada::Anadir).
    void GuardarAjustesCon(GuardarAjustesFn f) { pasada_.guardar = std::move(f); }
    // The assignments that price a call with no journal item by the entry its spool file names.
    void Asignaciones(const ListaAsignaciones* a) { pasada_.asignaciones = a; }
    void Spool(OpcionesSpool o) { spool_.Opciones(std::move(o)); }
    // While links are up, each tick: notes that the spool's open links were seen up now, with
    // their interfaces' byte counts, so that a call whose pppd dies is closed at the last
    // moment it was seen. Kept in memory each tick, written to the data folder once a minute.
    void EnlacesArriba(FechaHora ahora);
    // Whether NombreLog is a spool folder of per-link files.
    bool EsSpool() const { return brivalon::Spool::EsSpool(nombre_log_); }

    // How many times the calls in memory have changed: a copy taken for a pass run elsewhere is
    // adopted whole only when the register has not changed since.
    uint64_t Version() const { return version_ + archivo_.Reescrituras(); }
    // Takes back the calls that a pass run on a copy of this register (made at version
    // `version`, when it held `desde` calls) added, with what the copy learnt of the file: the
    // copy's calls whole when this register has not changed since, else only the calls it
    // lacks (the next save then writes the file whole).
    void Adoptar(Log&& copia, uint64_t version, int desde);

    // The raw record of a position (0 to Count), as the file holds it.
    using Registro = RegistroLlamada;
    const Registro& RegistroEn(int i) const { return registros_[Posicion(i)]; }
    // A record of the fields given, as AnadirItem stores them.
    static Registro Componer(FechaHora dia, FechaHora hora, std::string_view duracion,
                             std::string_view importe, uint8_t tipo, std::string_view tarifa,
                             std::string_view conexion, std::string_view reservada, int16_t bono,
                             int32_t recibidos, int32_t enviados);
    // What makes two records the same call: start, duration, entry and bytes.
    static std::string Clave(const Registro& r);
    // Whether the register holds a call with the same start, duration, entry and bytes among its
    // latest calls: it looks back from the last call until kVentanaRegistrada calls that start
    // before it have gone by, and never past the last kUltimasRegistradas calls. A call taken
    // twice (a pass cut short, a log that came back) was appended after the calls before it,
    // so it is among them; the work does not grow with the register.
    bool Registrada(const Registro& r) const;
    // Appends one record as the file holds it. Throws ErrorRegistro when the register is full.
    void AnadirRegistro(const Registro& r);
    static constexpr int kVentanaRegistrada = 64;
    static constexpr int kUltimasRegistradas = 1024;


private:
    size_t Posicion(int i) const;
    Registro& Nuevo();
    // Shrinks the register back to its first n calls.
    void Reducir(int n);
    const std::filesystem::path& RutaRegistro();

    // Marks the register as no longer the file's records plus appended ones.
    void Cambiado() {
        archivo_.Olvidar();
        ++version_;
    }

    std::vector<Registro> registros_; // the calls and the spare slot
    ArchivoRegistro archivo_;         // what the register file holds of them
    uint64_t version_ = 0;
    std::filesystem::path nombre_log_, nombre_save_log_;
    AjustesPasada pasada_;
    brivalon::Spool spool_;
};

// A duration as the record's 8-character field keeps it: as given when it fits; one of 100 hours
// or more, whose text does not fit, in whole hours and minutes ("123:46" for 123:45:30,
// rounded to the nearest minute, halves to even, and never past 32767:59, the most a duration
// text holds), which reads back as that rounder value.
// `redondeada` says whether seconds were lost.
std::string DuracionGuardada(std::string_view duracion, bool& redondeada);
// What the user is told when calls of 100 hours or more were recorded rounded to the minute.
std::string AvisoRedondeadas(int n);

// The discount of a call (of its journal item or its entry's assignment) as its record keeps it
// in the reserved field: "BonoNet", "Ninguno" for any other named discount, blank for a call
// that had none (no item and no entry). Records of earlier versions leave the field blank.
std::string_view DescuentoGuardado(std::string_view descuento);
// Whether a record's reserved field says the call was priced without the ledger: only
// "Ninguno" does; "BonoNet", a blank field (a call with no discount, or an earlier version's
// record) and anything else are priced with it, as earlier versions repriced every call.
bool SinDescuentoGuardado(std::string_view reservada);

// What to tell the user when a pass recorded calls at cost 0 (`sin_tarifa`), in Spanish: why
// the tariff table of the register's folder had no tariff for them. Empty when none was.
std::string AvisoSinTarifa(const PasoLog& paso, const std::filesystem::path& tarifas);

} // namespace brivalon
