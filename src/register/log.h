#pragma once
// Log: the register of finished calls, kept in memory and stored in RegDat.log as fixed
// 85-byte records; and the reader that takes calls from the modem's own log.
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
#include <string>
#include <string_view>
#include <vector>

#include "bonos/bono.h"
#include "core/conexion.h"
#include "core/fecha.h"
#include "core/festivos.h"

namespace brivalon {

inline constexpr int kMaxLlamadas = 32767;
inline constexpr size_t kBytesLlamada = 85;

// What a load of the register file found.
struct CargaLog {
    int llamadas = 0;
    // Bytes after the last complete record (a file cut short); they are not calls.
    size_t bytes_sobrantes = 0;
    // Records left out because the register was full.
    int sin_cabida = 0;
    // Calls stored after a record whose day is 0, where the register ends.
    int tras_fin = 0;
    // A file with any of those is kept under a dated name before anything overwrites it.
    std::filesystem::path copia;
};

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
    int sin_tarifa = 0; // calls recorded at cost 0: the tariff table had no tariff for them
    // What to tell the user, in Spanish; empty when there is nothing to tell (no log, an empty
    // log, a call still in progress).
    std::string problema;
    // The dated copy of a log with damaged lines, kept in the register's folder.
    std::filesystem::path copia;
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

class Log {
public:
    // Keywords of the modem log, compared exactly.
    static constexpr std::string_view kEnUso = "in use";
    static constexpr std::string_view kConectando = "Dialing";
    static constexpr std::string_view kConectado = "CONNECT";
    static constexpr std::string_view kDesconectando = "Hanging up";
    static constexpr std::string_view kDesconectado = "closed";
    static constexpr std::string_view kLeidos = "Reads :";
    static constexpr std::string_view kEscritos = "Writes:";
    static constexpr std::string_view kMensajeSinOrigen =
        "No se puede crear\r\nAun no se inicializado el origen del Log.";
    static std::string_view Conectando() { return kConectando; }
    static std::string_view Conectado() { return kConectado; }
    static std::string_view Desconectando() { return kDesconectando; }
    static std::string_view Desconectado() { return kDesconectado; }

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
    // Empties the register, then takes the modem log's calls into it (see AnadirLog).
    PasoLog CrearLog(cBono& bono, const ListaFestivos& festivos,
                     colConexion& diario = DiarioConexiones());
    // Takes the modem log's calls into the register. On success the register file is saved
    // (when calls were added) before the modem log is deleted, so that no call lives only in
    // memory once its log is gone, and the journal is emptied. On failure the register, the
    // ledger, the journal and the log are as they were.
    PasoLog AnadirLog(cBono& bono, const ListaFestivos& festivos,
                      colConexion& diario = DiarioConexiones());
    // The pass alone: reads the modem log and appends its calls, deleting and saving nothing.
    // On failure the register and the ledger are as they were; on success the journal's items
    // are removed.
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
    // Reprices every call with its own stored tariff, from a full refill of the ledger, leaving
    // the ledger as the whole register used it. A call without a tariff name, or whose tariff
    // the table no longer holds, is priced with "Metropolitana", and then says so in its
    // `Tarifa`. Throws ErrorRegistro, changing nothing, when some call would be left with no
    // tariff at all.
    Recalculo ModificarLog(cBono& bono, const ListaFestivos& festivos);
    // The stamp of the modem log's last line that reports the modem in use; 1899-12-31
    // 00:00:00 when there is none or no log.
    FechaHora DateConexion() const;

    // The raw record of a position (0 to Count), as the file holds it.
    using Registro = std::array<unsigned char, kBytesLlamada>;
    const Registro& RegistroEn(int i) const { return registros_[Posicion(i)]; }

private:
    size_t Posicion(int i) const;
    Registro& Nuevo();
    // Shrinks the register back to its first n calls.
    void Reducir(int n);
    const std::filesystem::path& ArchivoRegistro();
    // The pass proper: appends the log's calls and charges the ledger; on failure it leaves
    // them for the caller to undo.
    PasoLog Pasada(cBono& bono, const ListaFestivos& festivos, colConexion& diario);
    // Where the register and the ledger stood before a pass.
    struct Antes {
        int llamadas;
        cBono bono;
    };
    void Deshacer(const Antes& antes, cBono& bono, PasoLog& paso, PasoLog::Fallo fallo,
                  std::string problema);

    std::vector<Registro> registros_; // the calls and the spare slot
    std::filesystem::path nombre_log_, nombre_save_log_;
};

// Reads the stamp at the start of a modem-log line: "MM-DD-AAAA HH:MM:SS" followed by
// hundredths or thousandths; no value when it is not a valid date and time.
std::optional<FechaHora> SelloDeLinea(std::string_view linea);
// Bytes to kilobytes, rounded to the nearest, halves to even, kept within 32 bits.
int32_t Kilobytes(double bytes);
// What to tell the user when a pass recorded calls at cost 0 (`sin_tarifa`), in Spanish: why
// the tariff table of the register's folder had no tariff for them. Empty when none was.
std::string AvisoSinTarifa(const PasoLog& paso, const std::filesystem::path& tarifas);

} // namespace brivalon
