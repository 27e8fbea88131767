#pragma once
// The modem-log hook: what pppd runs from /etc/ppp/ip-up.d and /etc/ppp/ip-down.d, as root, for
// every call whoever started it. It appends to the spool folder's modem log one section per
// call in the line shapes of a modem driver's log ("MM-DD-AAAA HH:MM:SS.cc - text"):
//
//   when the link comes up   "<device> on <iface> (pppd <pid>) in use."
//                            "Recv: <cr><lf>CONNECT <speed><cr><lf>"
//   when it goes down        "Hanging up the modem."
//                            "Session Statistics:"
//                            "               Reads : <BYTES_RCVD> bytes"
//                            "               Writes: <BYTES_SENT> bytes"
//                            "<device> on <iface> (pppd <pid>) closed."
//
// The "in use" and CONNECT lines carry the moment the serial link was established, as pppd
// shows it: the time it wrote the interface's pid file (/run/<iface>.pid) once the connect
// script had ended, before the PPP negotiation; the moment ip-up runs when that file is missing
// or implausible.
//
// Because it runs as root it trusts nothing a user controls: it writes only into the given
// folder, which must be a real directory (not a symlink) owned by the hook's user and not
// writable by others, below ancestors that others cannot change; it opens the log without
// following a symlink and appends only to a regular file of its own with one link; it takes no
// path from the environment. While the folder holds the switch file that turns logging off, a
// link coming up writes nothing; a link going down still closes the section its coming up
// opened, so that the log is never left with a call that never ends.

#include <ctime>
#include <filesystem>
#include <map>
#include <string>

namespace brivalon {

enum class FaseGancho { Subida, Bajada };

struct ResultadoGancho {
    bool escrito = false;
    // Why nothing was written when something should have been (an untrusted folder or log);
    // empty when there was nothing to write (logging off, a link going down with no open
    // section).
    std::string problema;
};

// The variables pppd and the ip-up / ip-down scripts give the hook: PPP_IFACE, PPP_TTY,
// PPP_SPEED, PPP_LOCAL, PPP_REMOTE, PPP_IPPARAM, LINKNAME, CONNECT_TIME, BYTES_SENT,
// BYTES_RCVD, PPPD_PID (and pppd's own IFNAME, DEVICE, SPEED when the former are missing).
using EntornoGancho = std::map<std::string, std::string>;

struct RaicesGancho {
    std::filesystem::path run = "/run";   // where pppd writes <iface>.pid
    std::filesystem::path proc = "/proc"; // to find pppd among the hook's ancestors
};

// One run of the hook at the instant `ahora`.
ResultadoGancho EjecutarGancho(FaseGancho fase, const std::filesystem::path& carpeta,
                               const EntornoGancho& entorno, std::time_t ahora,
                               const RaicesGancho& raices = {});

} // namespace brivalon
