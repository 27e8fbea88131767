#pragma once
// The Linux backend: dial-up with pppd.
//
// - Dial-up entries: the peers of /etc/ppp/peers, one entry per file, in name order.
// - Dialling and hanging up: `pon ENTRY` and `poff -a`, started with argument lists.
// - Status: the running pppd processes (from /proc) and their ppp interfaces (from
//   /sys/class/net): dialling while pppd runs and its interface is not up, connected once it is
//   up and the modem-log hook has opened the call's section (see below).
// - Modems: the serial devices that can hold a modem; the log switch turns the hook on or off.
// - The modem log: written by the hook program that pppd runs from /etc/ppp/ip-up.d and
//   /etc/ppp/ip-down.d, in a fixed spool folder, in the line shapes of a modem driver's log.
//
// The meter stamps a call's journal item at its first connected tick with the last "in use"
// line of the log, so the status reports a call connected only once the hook has written that
// line for it (or, when no hook will write it, at once; a hook that never writes is waited for
// a bounded time).
//
// Every root (/proc, /sys, /dev, /etc/ppp, the spool folder) can be moved, so that tests run
// over a fake tree.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plataforma.h"

namespace brivalon {

// The spool folder of the hook: root's, group of the dial-up users, writable by that group.
inline constexpr const char* kCarpetaSpoolPppd = "/var/spool/brivalon";
// The modem log inside it.
inline constexpr const char* kArchivoLogPppd = "modemlog.txt";
// While this file exists in the spool folder the hook writes no new section.
inline constexpr const char* kArchivoSinLogPppd = "sin-registro";
// The hook's name in ip-up.d and ip-down.d.
inline constexpr const char* kNombreGanchoPppd = "brivalon";
// The group whose members may dial (pon, poff, pppd).
inline constexpr const char* kGrupoMarcadoPppd = "dip";

// ---- The hook's sections -------------------------------------------------------------------

// The hook marks the "in use" and "closed" lines of a call with the call's interface and, when
// it knows it, its pppd process: "on ppp0 (pppd 1234)". The meter finds the open section of a
// running pppd by it.
struct LlamadaPppd {
    std::string interfaz;
    long pid = 0; // 0: not known
    bool operator==(const LlamadaPppd&) const = default;
};
std::string EtiquetaLlamadaPppd(const LlamadaPppd& llamada);
// The call named by a line's mark; nullopt when the line has none.
std::optional<LlamadaPppd> LeerEtiquetaPppd(std::string_view linea);
// The calls of a log whose section is open: an "in use" line with its mark and no "closed" line
// with the same mark after it; in the order they were opened.
std::vector<LlamadaPppd> LlamadasAbiertasPppd(std::string_view log);

// ---- The backend ---------------------------------------------------------------------------

struct RaicesPppd {
    std::filesystem::path proc = "/proc";
    std::filesystem::path sys = "/sys";
    std::filesystem::path dev = "/dev";
    std::filesystem::path etc = "/etc/ppp";
    std::filesystem::path spool = kCarpetaSpoolPppd;
};

struct OpcionesPppd {
    RaicesPppd raices;
    // Null: the model's clock (core/reloj.h).
    std::shared_ptr<const Reloj> reloj;
    // Starts the program (argument 0, looked up in PATH) with the arguments, never through a
    // shell, without waiting for it; false with a reason when it could not be started.
    // Empty: posix_spawnp.
    std::function<bool(const std::vector<std::string>& argumentos, std::string& error)> ejecutar;
    // Whether this user may dial. Empty: root, or a member of the dial-up group.
    std::function<bool()> puede_marcar;
    // How long a call whose interface is up waits for the hook's "in use" line before it is
    // reported connected all the same (a hook that failed).
    int64_t espera_gancho = 15;
};

class Pppd final : public EstadoConexiones,
                   public Marcador,
                   public FuenteEntradas,
                   public FuenteModems {
public:
    static constexpr const char* kTextoMarcando = "Marcando...";
    static constexpr const char* kTextoConectado = "Conectado";

    explicit Pppd(OpcionesPppd opciones = {});

    // One connection per running pppd, in the order of their process ids: its `call` entry
    // (else its `linkname`, else empty), IntState 3 while dialling, 2 when connected.
    std::vector<ConexionActiva> Lista() override;
    // `pon ENTRY` for an entry of the peers folder. Refused with a Spanish message when the
    // user may not dial, the entry does not exist or pon cannot be started.
    ResultadoMarcado Marcar(const std::string& entrada) override;
    // `poff -a`.
    void ColgarTodas() override;

    // The peers' names in name order; nullopt when the peers folder cannot be read.
    std::optional<std::vector<std::string>> Entradas() override;
    // The peers folder.
    std::string Origen() const override;

    // The serial devices that can hold a modem: /dev/serial/by-id first, then the ttyACM,
    // ttyUSB and ttyS ports (those with a real UART) that no by-id name stands for. The key is
    // the device's path, the model a readable name.
    std::optional<std::vector<Modem>> Modems() override;
    // Every modem's log is the spool folder's log: the hook logs every pppd call.
    std::string RutaLog(const std::string& clave) override;
    // The log cannot be moved: true only for the spool folder's log.
    bool FijarRutaLog(const std::string& clave, const std::string& ruta) override;
    // Switches the hook's logging on (removes the switch file); false when the spool folder
    // cannot be changed.
    bool ActivarLog(const std::string& clave) override;
    bool DesactivarLog(const std::string& clave);
    bool LogActivo(const std::string& clave);
    std::string RutaLogPorDefecto() const override;

    // The message shown when the user may not dial.
    static std::string MensajeSinPermiso();

private:
    struct Proceso {
        long pid = 0;
        std::string entrada;
        std::string interfaz; // "" while not known
    };
    std::vector<Proceso> Procesos() const;
    bool InterfazArriba(const std::string& interfaz) const;
    // Whether a hook will write the "in use" line of a call: installed, with its spool folder,
    // logging on.
    bool GanchoEscribe() const;
    FechaHora Ahora() const;

    OpcionesPppd o_;
    std::mutex mutex_;
    // pppd processes already reported connected, and those whose interface is up but whose
    // section the hook has not opened yet, with the moment that was first seen.
    std::set<long> conectados_;
    std::map<long, FechaHora> esperando_;
};

// Whether pppd is installed on this system.
bool PppdInstalado();
// Whether the user running this process may dial: root, or a member of the dial-up group.
bool UsuarioPuedeMarcar();

} // namespace brivalon
