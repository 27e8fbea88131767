#pragma once
// The Linux backend: dial-up with pppd.
//
// - Dial-up entries: the peers of /etc/ppp/peers, one entry per file, in name order.
// - Dialling and hanging up: `pon ENTRY` and `poff -a`, started with argument lists.
// - Status: the running pppd processes (from /proc), their interfaces (from the command line,
//   the hook's files, pppd's pid files in /run, /sys/class/net) and the hook's files: a link is
//   connected while the file of its link-up is open, so that each link-up (a redial of a
//   persist peer, a demand link's call) is a call of its own, stamped as the file is.
// - Modems: the serial devices that can hold a modem; the log switch turns the hook on or off.
// - The modem log: the files the hook program that pppd runs from /etc/ppp/ip-up.d and
//   /etc/ppp/ip-down.d writes into a fixed spool folder, one per link-up, in the line shapes of
//   a modem driver's log.
//
// Every root (/proc, /sys, /dev, /run, /etc/ppp, the spool folder) can be moved, so that tests
// run over a fake tree.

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
#include <sys/types.h>
#include <vector>

#include "platform/plataforma.h"
#include "register/archivo_enlace.h"

namespace brivalon {

// The spool folder of the hook: root's, group of the dial-up users, writable by that group.
inline constexpr const char* kCarpetaSpoolPppd = "/var/spool/brivalon";
// The single modem log that older versions of the hook kept in the spool folder (no longer
// written; a root-owned one left behind is still read).
inline constexpr const char* kArchivoLogPppd = "modemlog.txt";
// While this file exists in the spool folder the hook writes no new section.
inline constexpr const char* kArchivoSinLogPppd = "sin-registro";
// The hook's name in ip-up.d and ip-down.d.
inline constexpr const char* kNombreGanchoPppd = "brivalon";
// The group whose members may dial (pon, poff, pppd).
inline constexpr const char* kGrupoMarcadoPppd = "dip";

// ---- The hook's files ----------------------------------------------------------------------

// The hook writes one file per link-up into the spool folder (register/archivo_enlace.h gives
// its name). The line after "in use" may name the dial-up entry: "Entrada: <name>".
//
// The meter's note of when the line of its own dial answered: "contesto-<iface>", holding the
// instant in seconds since 1970 UTC. The hook takes it (and removes it) for a link that comes
// up on that interface within two minutes, when the note belongs to the user who started pppd.
inline constexpr std::string_view kPrefijoContesto = "contesto-";
inline constexpr std::string_view kPrefijoEntrada = "Entrada: ";

// The call named by a line's mark; nullopt when the line has none (an "Entrada: " line never
// has one, whatever the entry is called).
std::optional<LlamadaPppd> LeerEtiquetaPppd(std::string_view linea);

// A process's arguments from its /proc/<pid>/cmdline (each ended by a NUL).
std::vector<std::string> ArgumentosDeProceso(const std::string& cmdline);
// A process's real user from its /proc/<pid>/status ("Uid:\treal\teffective..."): for pppd,
// which is setuid root, who started it. nullopt when the text has no such line.
std::optional<uid_t> UsuarioRealDeProceso(std::string_view status);
// Whether a link file's text holds its "closed" line.
bool EnlaceCerrado(std::string_view texto);
// The link a link file's text names in its first line ("in use"): the file's own, whatever it
// is called now; nullopt when that line names none.
std::optional<LlamadaPppd> LlamadaDeEnlace(std::string_view texto);
// The "Entrada: " line's name; "" when the file has none.
std::string EntradaDeEnlace(std::string_view texto);

// ---- The backend ---------------------------------------------------------------------------

struct RaicesPppd {
    std::filesystem::path proc = "/proc";
    std::filesystem::path sys = "/sys";
    std::filesystem::path dev = "/dev";
    std::filesystem::path run = "/run";
    std::filesystem::path etc = "/etc/ppp";
    std::filesystem::path spool = kCarpetaSpoolPppd;
};

struct OpcionesPppd {
    RaicesPppd raices;
    // Null: the model's clock (core/reloj.h).
    std::shared_ptr<const Reloj> reloj;
    // Called once a started program has ended, with its exit status (128 + the signal for one
    // that was killed) and what it wrote to its output and error output. It may be called from
    // another thread.
    using AlTerminar = std::function<void(int estado, const std::string& salida)>;
    // Starts the program (argument 0, looked up in PATH) with the arguments, never through a
    // shell, without waiting for it; its process id, or 0 with a reason when it could not be
    // started. Empty: posix_spawnp, its output read and the process reaped by a thread.
    std::function<long(const std::vector<std::string>& argumentos, AlTerminar al_terminar,
                       std::string& error)>
        ejecutar;
    // Stops a program `ejecutar` started (SIGTERM). Empty with the default `ejecutar`: kill.
    std::function<void(long pid)> detener;
    // The real user the meter runs as; a pppd another user (root) started cannot be stopped.
    // Unset: getuid().
    std::optional<long> usuario;
    // Whether the calls of pppd processes other users started are this meter's too (a
    // household that shares one register). Unset: whether the data folder holds the file that
    // says so (Log::kArchivoCompartido).
    std::optional<bool> todas_las_llamadas;
    // Whether this user may dial. Empty: root, or a member of the dial-up group.
    std::function<bool()> puede_marcar;
    // Who the hook's files belong to (root); files of anyone else are not the hook's.
    long dueno_spool = 0;
    // How long a call whose interface is up waits for the hook's file before it is reported
    // connected all the same (a hook that failed).
    int64_t espera_gancho = 15;
};

class Pppd final : public EstadoConexiones,
                   public Marcador,
                   public FuenteEntradas,
                   public FuenteModems {
public:
    static constexpr const char* kTextoMarcando = "Marcando...";
    static constexpr const char* kTextoConectado = "Conectado";
    static constexpr const char* kTextoEnEspera =
        "En espera: se marcará cuando haya tráfico (marcado bajo demanda)";
    static constexpr const char* kTextoEnEsperaSinRegistro =
        "En espera (marcado bajo demanda). Sin el registro del módem no se sabe cuándo hay "
        "llamada: no se medirá.";

    explicit Pppd(OpcionesPppd opciones = {});

    // One connection per running pppd (zombies are not), in the order of their process ids: its
    // `call` entry (else its `linkname`, else empty). Connected while the hook's file of its
    // current link-up is open (the link-up's file name and stamp are its `enlace` and
    // `inicio`); when no hook writes, while its interface is up. A pppd in demand mode whose
    // link is not up waits (IntState 1); any other is dialling (IntState 3). A dial just
    // started whose pppd has not shown yet is dialling too.
    std::vector<ConexionActiva> Lista() override;
    // Why the last dial failed: pppd's exit status and its own words, in Spanish.
    std::optional<std::string> FalloMarcado() override;
    // `pon ENTRY updetach` for an entry of the peers folder: pppd stays in front until the
    // link is up, so that a dial that fails gives its reason. Refused with a Spanish message
    // when the user may not dial, the entry does not exist or pon cannot be started.
    ResultadoMarcado Marcar(const std::string& entrada) override;
    // `poff -a`, which also stops a dial in progress (whose failure is then not reported). A
    // pppd that root started cannot be stopped by a user: the result says so.
    std::string ColgarTodas() override;

    // The peers' names in name order; nullopt when the peers folder cannot be read.
    std::optional<std::vector<std::string>> Entradas() override;
    // What is missing when the user may not dial (the dial-up group, then a new session), or
    // why the peers folder cannot be read.
    std::string ProblemaEntradas() override;
    // The peers folder.
    std::string Origen() const override;

    // The serial devices that can hold a modem: /dev/serial/by-id first, then the ttyACM,
    // ttyUSB and ttyS ports (those with a real UART) that no by-id name stands for. The key is
    // the device's path, the model a readable name.
    std::optional<std::vector<Modem>> Modems() override;
    // Every modem's log is the spool folder of the hook's link files: the hook logs every pppd
    // call.
    std::string RutaLog(const std::string& clave) override;
    // The log cannot be moved: true only for the spool folder.
    bool FijarRutaLog(const std::string& clave, const std::string& ruta) override;
    // Switches the hook's logging on (removes the switch file); false when the spool folder
    // cannot be changed.
    bool ActivarLog(const std::string& clave) override;
    bool DesactivarLog(const std::string& clave);
    bool LogActivo(const std::string& clave);
    std::string RutaLogPorDefecto() const override;

    // The message shown when the user may not dial.
    static std::string MensajeSinPermiso();
    // The reason, in Spanish, of a dial whose pppd ended with the status and output given.
    static std::string MotivoFallo(const std::string& entrada, int estado,
                                   const std::string& salida);

private:
    struct Proceso {
        long pid = 0;
        std::string entrada;
        std::string interfaz; // "" while not known
        bool demanda = false;
        bool de_root = false; // started by root (its real user), and the meter is not root
    };
    std::vector<Proceso> Procesos() const;
    bool InterfazArriba(const std::string& interfaz) const;
    // Whether a hook will write the link files: installed, with its spool folder, logging on.
    bool GanchoEscribe() const;
    // The pid files in the run folder ("<name>.pid"), each with its text: read once a tick.
    struct ArchivoPid {
        std::string nombre, texto;
    };
    std::vector<ArchivoPid> ArchivosPid() const;
    // The interface a pppd's pid files name.
    std::string InterfazDePid(long pid, const std::vector<ArchivoPid>& archivos) const;
    bool Demanda(const std::vector<std::string>& args, const std::string& entrada) const;
    FechaHora Ahora() const;
    // While the dial started here is pppd's front process (pid): notes in the spool folder
    // when its line answered, once.
    void AnotarContesto(long pid, const std::vector<ArchivoPid>& archivos);

    // What the dials started here share with the threads that wait for them.
    struct Marcado {
        std::mutex mutex;
        long serie = 0;      // of the last dial started
        long pid = 0;        // of its pon (then pppd), while it runs
        std::string entrada; // its entry
        long terminado = 0;  // the last dial whose pon has ended
        bool cancelado = false;
        std::optional<std::string> fallo;
        // The dial ended without its link (its answer note is for no hook now).
        bool sin_enlace = false;
    };

    OpcionesPppd o_;
    std::mutex mutex_;
    std::shared_ptr<Marcado> marcado_ = std::make_shared<Marcado>();
    // pppd processes whose interface is up with no link file of the hook (yet), with the
    // moment that was first seen.
    std::map<long, FechaHora> arriba_desde_;
    long contesto_de_ = 0;                // the dial whose answer was noted
    std::filesystem::path nota_contesto_; // that note, until the hook took it or it is stale
};

// Whether pppd is installed on this system.
bool PppdInstalado();
// Whether the user running this process may dial: root, or a member of the dial-up group.
bool UsuarioPuedeMarcar();

} // namespace brivalon
