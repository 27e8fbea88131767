#pragma once
// The modem-log hook: what pppd runs from /etc/ppp/ip-up.d and /etc/ppp/ip-down.d (and
// NetworkManager's dispatcher for its links), as root, for every call whoever started it. Each
// link-up gets a file of its own in the spool folder,
// "enlace-AAAAMMDDHHMMSSZ-<iface>-<pid>-<mark>.log" (see platform/pppd.h), in the line shapes
// of a modem driver's log, each stamp followed by the hook's UTC offset
// ("MM-DD-AAAA HH:MM:SS.cc +HHMM - text"):
//
//   when the link comes up   "<device> on <iface> (pppd <pid>) in use."
//                            "Entrada: <entry>"          (when the entry is known)
//                            "Usuario: <login name>"     (who started pppd: PPPLOGNAME)
//                            "Recv: <cr><lf>CONNECT <speed><cr><lf>"
//   when it goes down        "Hanging up the modem."
//                            "Session Statistics:"
//                            "               Reads : <BYTES_RCVD> bytes"
//                            "               Writes: <BYTES_SENT> bytes"
//                            "<device> on <iface> (pppd <pid>) closed."
//
// A new file is written whole under a temporary name and then given its own, which must be
// free; the end is one write, ended by the line its readers wait for, after a bounded try at
// the file's lock (anyone in the dial-up group may hold it: the hook never waits on them).
// Stamps are the wall clock's local time (pppd's CONNECT_TIME is not used). The "in use" line
// carries the moment the line answered, as pppd shows it: the time it wrote the interface's
// pid file (/run/<iface>.pid) once the connect script had ended, before the PPP negotiation,
// or the earlier moment the meter noted for its own dial (see kPrefijoContesto); the moment
// the hook runs when that file is missing, implausible, or was written when pppd started (a
// demand link makes its interface before any call).
//
// The hook keeps a record of the links it has open in a folder only root can enter
// (<run>/brivalon-ppp): the name and inode of each one's file and its opening block, so that a
// file someone renamed still gets its end (and its name back), and one moved away is written
// again whole.
//
// The entry is pppd's LINKNAME, else PPP_IPPARAM, else CALL_FILE or the `call` argument of
// pppd's command line (NetworkManager: CONNECTION_ID): UTF-8 kept, control characters
// dropped, at most 64 bytes. When BYTES_RCVD / BYTES_SENT are missing the interface's own
// counters (/sys/class/net/<iface>/statistics) are read.
//
// Because it runs as root it trusts nothing a user controls: it writes only into the given
// folder, which must be a real directory (not a symlink) owned by the hook's user and not
// writable by others, below ancestors that others cannot change; it creates its files with
// O_EXCL and never follows a symlink; it appends only to a regular file of its own with one
// link; it takes no path from the environment. While the folder holds the switch file that
// turns logging off, a link coming up writes nothing; a link going down still closes the file
// its coming up opened, so that no call is left without an end.

#include <ctime>
#include <filesystem>
#include <map>
#include <string>

namespace brivalon {

// Subida: a link came up. Bajada: it went down. Fallida: a line answered (at the moment
// BRIVALON_CONTESTO gives, in seconds since the epoch) but the link never came up, as when the
// PPP login fails: pppd's plugin reports it once the line is hung up, and the whole call is
// written at once.
enum class FaseGancho { Subida, Bajada, Fallida };

struct ResultadoGancho {
    bool escrito = false;
    std::filesystem::path archivo; // the link's file written to
    // Why nothing was written when something should have been (an untrusted folder or file);
    // empty when there was nothing to write (logging off, a link going down with no open
    // file, a link-up already recorded).
    std::string problema;
};

// The variables pppd and the ip-up / ip-down scripts give the hook: PPP_IFACE, PPP_TTY,
// PPP_SPEED, PPP_LOCAL, PPP_REMOTE, PPP_IPPARAM, LINKNAME, CALL_FILE, CONNECTION_ID,
// BYTES_SENT, BYTES_RCVD, PPPD_PID, PPPLOGNAME, BRIVALON_CONTESTO (and pppd's own IFNAME,
// DEVICE, SPEED when the former are missing).
using EntornoGancho = std::map<std::string, std::string>;

struct RaicesGancho {
    std::filesystem::path run = "/run";   // where pppd writes <iface>.pid
    std::filesystem::path proc = "/proc"; // to find pppd among the hook's ancestors
    std::filesystem::path sys = "/sys";   // the interfaces' byte counters
};

// One run of the hook at the instant `ahora`.
ResultadoGancho EjecutarGancho(FaseGancho fase, const std::filesystem::path& carpeta,
                               const EntornoGancho& entorno, std::time_t ahora,
                               const RaicesGancho& raices = {});

// The entry name as the hook writes it: control characters and broken UTF-8 dropped, cut to
// 64 bytes at a character boundary.
std::string EntradaLimpia(std::string_view nombre);

} // namespace brivalon
