#pragma once
// The simulator backend: one virtual modem and the dial-up entries of a small settings file,
// whose calls go through dialling, connected and free like real ones and write the modem's log
// in the line format of a Windows 98 modem driver.
//
// Files in the data folder:
// - Simulador.cfg: the user's settings (entries, dial delay, chance of a failed dial, line
//   speed), created with its defaults on first use and never rewritten afterwards. It is read
//   again whenever it changes.
// - Simulador.estado: the line's state, shared by every process that uses the simulator on the
//   same folder (the meter, brivalon-cli simulador, tests). Every operation reads it and brings
//   it up to the clock's present; a change is made holding an exclusive lock on
//   modemlog.txt.lock (the lock the modem log's reader takes too), reading the state again
//   under it and storing the result atomically, so that two processes never interleave. A look
//   that finds nothing to change takes no lock. The state and the log change as one step: the
//   log lines of a change are stored in the state before they are appended (see Operar).
// - The modem log: modemlog.txt, or another file directly in the data folder; the simulator
//   never writes through a symlink, to a FIFO, or outside its data folder.
//
// The line moves on by itself, computed from stored instants: a dial made at instant D with
// delay R is dialling while now < D + R; from D + R it is connected (or, for a dial that fails,
// free again). Whoever first sees a change writes its log lines, stamped with the instant the
// change happened, not the instant it was seen.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/archivo.h"
#include "platform/plataforma.h"

namespace brivalon {

struct ConfiguracionSimulador {
    std::vector<std::string> entradas; // in the file's order
    int retardo = 5;                   // seconds from dialling to connected (or failed)
    int fallo = 0;                     // chance, in percent, that a dial fails
    int64_t velocidad = 52000;         // line speed in bit/s, reported at CONNECT
    bool operator==(const ConfiguracionSimulador&) const = default;
};

class Simulador final : public EstadoConexiones,
                        public Marcador,
                        public FuenteEntradas,
                        public FuenteModems {
public:
    static constexpr const char* kArchivoConfiguracion = "Simulador.cfg";
    static constexpr const char* kArchivoEstado = "Simulador.estado";
    static constexpr const char* kArchivoLog = "modemlog.txt";
    static constexpr const char* kClaveModem = "0000";
    static constexpr const char* kModeloModem = "Modem simulado";
    static constexpr const char* kTextoMarcando = "Marcando...";
    static constexpr const char* kTextoConectado = "Conectado";

    // Limits of the settings; a value outside them is damaged.
    static constexpr int kRetardoMaximo = 86400;
    static constexpr int64_t kVelocidadMinima = 300, kVelocidadMaxima = 100000000;

    // The clock may be null: the model's clock (core/reloj.h) is used then.
    Simulador(std::filesystem::path carpeta_datos, std::shared_ptr<const Reloj> reloj);

    // Empty while the line is free; one connection while dialling (IntState 3) or connected
    // (IntState 2).
    std::vector<ConexionActiva> Lista() override;
    // Refused while the line is not free or when the entry is not in the settings. The modem's
    // log holds the section's opening lines (up to "Dialing.") when this returns.
    ResultadoMarcado Marcar(const std::string& entrada) override;
    std::string ColgarTodas() override;
    // The same hang-up; true when there was a call (dialling or connected) to hang up. When the
    // change cannot be stored (a full disk, a folder that cannot be written) the line stays as
    // it was, the result is false and `problema`, when given, says why in Spanish.
    bool Colgar(std::string* problema = nullptr);

    // The configured entries; an empty list when there are none, never nullopt.
    std::optional<std::vector<std::string>> Entradas() override;
    // Simulador.cfg of the data folder.
    std::string Origen() const override { return (carpeta_ / kArchivoConfiguracion).string(); }

    // The one virtual modem: key kClaveModem, model kModeloModem. Its log path and log switch
    // live in the shared state; a fresh state has the default path with the log switched on.
    // Other keys have no log path and every change to them fails.
    std::optional<std::vector<Modem>> Modems() override;
    std::string RutaLog(const std::string& clave) override;
    bool FijarRutaLog(const std::string& clave, const std::string& ruta) override;
    bool ActivarLog(const std::string& clave) override;
    // Switches the modem's log off: no log line is written until ActivarLog.
    bool DesactivarLog(const std::string& clave);
    bool LogActivo(const std::string& clave);
    // <data folder>/modemlog.txt
    std::string RutaLogPorDefecto() const override;

    // The settings in force (read again when the file has changed).
    ConfiguracionSimulador Configuracion();
    // What was wrong with the settings file at its last reading, in Spanish, one line per
    // problem; empty when nothing was.
    std::string Problema();

    // The statistics of a connected call that lasted the given seconds at the given speed:
    // it received half of what the line carries (bits / 8 / 2) and sent a tenth of that.
    static int64_t BytesLeidos(int64_t segundos, int64_t velocidad);
    static int64_t BytesEscritos(int64_t segundos, int64_t velocidad);

private:
    FechaHora Ahora() const;
    // The settings, from the cache or from the file; the caller holds mutex_.
    const ConfiguracionSimulador& ConfiguracionVigente();

    std::filesystem::path carpeta_;
    std::shared_ptr<const Reloj> reloj_;

    std::mutex mutex_;
    ConfiguracionSimulador configuracion_;
    std::string problema_;
    bool leida_ = false;
    std::optional<FirmaArchivo> firma_; // of the settings file last read
    std::mt19937 azar_;
};

} // namespace brivalon
