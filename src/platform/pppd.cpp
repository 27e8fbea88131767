#include "platform/pppd.h"

#include "core/archivo.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <tuple>
#include <unistd.h>

#include "core/carpeta.h"
#include "core/reloj.h"
#include "register/log.h"

// The programs started here inherit this environment.
extern char** environ;

namespace brivalon {

namespace fs = std::filesystem;

namespace {

// A small system file (/proc, /sys) whole; nullopt when it cannot be read.
std::optional<std::string> Leer(const fs::path& ruta) {
    return LeerArchivoDelSistema(ruta);
}

// The interface a pid file of pppd's in the run folder is named after ("<iface>.pid"); empty
// for its others: a `linkname`'s "ppp-<name>.pid", written as pppd starts, and "pppd.pid".
std::string InterfazDeArchivoPid(const std::string& nombre) {
    if (nombre.size() <= 4 || nombre.substr(nombre.size() - 4) != ".pid") return {};
    std::string base = nombre.substr(0, nombre.size() - 4);
    if (base.rfind("ppp-", 0) == 0 || base == "pppd" || !InterfazValida(base)) return {};
    return base;
}

// Kernel files end in a newline, so a value such as "512\n" must pass through here before it is
// compared. Only the end is trimmed.
std::string SinFinDeLinea(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// At most 11 digits pass, which keeps the std::stol calls made after this test within a 64-bit
// long.
bool SoloDigitos(std::string_view s) {
    return !s.empty() && s.size() < 12 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number at the end of a device name ("ttyUSB12" gives 12); -1 without one.
long Numero(std::string_view nombre) {
    // Walks back over the final digits; a tail of 12 digits or more also gives -1, because
    // SoloDigitos refuses it.
    size_t i = nombre.size();
    while (i > 0 && nombre[i - 1] >= '0' && nombre[i - 1] <= '9') --i;
    return SoloDigitos(nombre.substr(i)) ? std::stol(std::string(nombre.substr(i))) : -1;
}

// A name pon and pppd take as a peer: no path, no option, no hidden file.
bool NombreDePeer(std::string_view n) {
    // A leading "-" would reach pon as an option, a "/" could lead out of the peers folder, and a
    // final "~" marks an editor's backup copy.
    if (n.empty() || n.front() == '.' || n.front() == '-' || n.back() == '~') return false;
    if (n.find('/') != n.npos || n.find('\n') != n.npos) return false;
    // The package tools leave such copies beside a configuration file: "isp.dpkg-old" must not be
    // offered as an entry.
    for (const char* resto :
         {".dpkg-old", ".dpkg-new", ".dpkg-dist", ".dpkg-tmp", ".ucf-old", ".ucf-new", ".ucf-dist"})
        if (n.find(resto) != n.npos) return false;
    return true;
}

// Starts the program with its output and error output into a pipe that a thread reads to the
// end before it reaps the process (so that no zombie is left) and reports how it ended.
long EjecutarSinEsperar(const std::vector<std::string>& argumentos,
                        OpcionesPppd::AlTerminar al_terminar, std::string& error) {
    // The pointers lead into the strings of argumentos, which only have to live until posix_spawnp
    // returns. The cast is needed because argv is declared with char*.
    std::vector<char*> argv;
    for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int tubo[2];
    // Close-on-exec keeps both ends out of other children: a writing end left open in one of them
    // would delay the end of file that the reader waits for. The copies made on 1 and 2 do not
    // carry the flag, so this child keeps its output.
    if (::pipe2(tubo, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return 0;
    }
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    // With its input on /dev/null the program cannot sit waiting for someone to type.
    posix_spawn_file_actions_addopen(&acciones, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
    posix_spawn_file_actions_adddup2(&acciones, tubo[1], 2);
    pid_t pid = 0;
    const int r = ::posix_spawnp(&pid, argv[0], &acciones, nullptr, argv.data(), environ);
    // The child has its own copies by now, so the parent closes its writing end next; while it
    // stayed open, the reader would never see the end of file.
    posix_spawn_file_actions_destroy(&acciones);
    ::close(tubo[1]);
    // posix_spawnp returns the error number instead of setting errno, hence strerror(r) here and
    // strerror(errno) for the pipe.
    if (r != 0) {
        ::close(tubo[0]);
        error = std::strerror(r);
        return 0;
    }
    // From here on the thread owns the reading end and the reaping of the pid. Being detached it
    // can outlive the Pppd object, so al_terminar must not hold a plain pointer to anything that
    // dies with it; Marcar gives it a weak_ptr.
    std::thread([pid, fd = tubo[0], al_terminar = std::move(al_terminar)] {
        std::string salida;
        char trozo[4096];
        for (;;) {
            // An interrupted read is repeated; 0 (all writers closed) or any other error ends the
            // loop.
            const ssize_t n = ::read(fd, trozo, sizeof trozo);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            salida.append(trozo, static_cast<size_t>(n));
            // Only the last 65536 bytes are kept, so a talkative program cannot use up memory:
            // with 65000 held and 4096 more read, the 3560 oldest go.
            if (salida.size() > 65536) salida.erase(0, salida.size() - 65536);
        }
        ::close(fd);
        int estado = 0;
        while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
        }
        // One number carries both endings, as in a shell: exit code 19 stays 19, and a death by
        // signal 15 gives 143, from which MotivoFallo takes the 128 off again.
        const int fin = WIFEXITED(estado)     ? WEXITSTATUS(estado)
                        : WIFSIGNALED(estado) ? 128 + WTERMSIG(estado)
                                              : 1;
        if (al_terminar) al_terminar(fin, salida);
    }).detach();
    return pid;
}

// Whether a link file of the hook is still open; nullopt when it is not the hook's (a regular
// file of `dueno` with one name, of at most 1 MiB: anything else in a folder the dial-up group
// can write is not), or not the file of `llamada` (its "in use" line names another link: the
// file's name can be changed by anyone of that group, its text cannot).
std::optional<bool> Abierto(const fs::path& archivo, long dueno, const LlamadaPppd& llamada) {
    // Anyone of the dial-up group can fill the folder: what is not the hook's is told by its
    // entry alone, without opening it.
    struct stat previo {};
    if (::lstat(archivo.c_str(), &previo) != 0 || !S_ISREG(previo.st_mode) ||
        static_cast<long>(previo.st_uid) != dueno)
        return std::nullopt;
    const int fd = ::open(archivo.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string texto;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
        static_cast<long>(st.st_uid) == dueno && st.st_size <= (1 << 20)) {
        texto.resize(static_cast<size_t>(st.st_size));
        const ssize_t n = ::pread(fd, texto.data(), texto.size(), 0);
        texto.resize(n > 0 ? static_cast<size_t>(n) : 0);
    }
    ::close(fd);
    if (texto.empty() || LlamadaDeEnlace(texto) != llamada) return std::nullopt;
    return !EnlaceCerrado(texto);
}

} // namespace

// ---- The hook's files ----------------------------------------------------------------------

namespace {

// The text of a log line after its stamp.
std::string_view TextoDeLinea(std::string_view linea) {
    // The first " - " ends the stamp, and any later one belongs to the text. A line without it
    // gives an empty text, which callers pass over. The result is a view into the caller's buffer.
    const size_t guion = linea.find(" - ");
    if (guion == linea.npos) return {};
    std::string_view t = linea.substr(guion + 3);
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.remove_suffix(1);
    return t;
}

// Hands each line to f without its "\n". "a\nb" gives two lines and "a\n" only one: a last line
// without a line feed is still delivered, and a final line feed adds no empty line.
template <class F> void PorLinea(std::string_view texto, F f) {
    while (!texto.empty()) {
        const size_t salto = texto.find('\n');
        f(texto.substr(0, salto));
        if (salto == texto.npos) break;
        texto.remove_prefix(salto + 1);
    }
}

} // namespace

std::optional<LlamadaPppd> LeerEtiquetaPppd(std::string_view linea) {
    // The text after the stamp: "DEVICE on IFACE (pppd PID) in use." or "... closed."
    const std::string_view texto = TextoDeLinea(linea);
    // The entry's line goes first because its free name could itself contain " on " and be taken
    // for a link.
    if (texto.empty() || texto.substr(0, kPrefijoEntrada.size()) == kPrefijoEntrada)
        return std::nullopt;
    const size_t en = texto.find(" on ");
    if (en == texto.npos) return std::nullopt;
    std::string_view resto = texto.substr(en + 4);
    const size_t fin = resto.find(' ');
    if (fin == 0 || fin == resto.npos) return std::nullopt;
    LlamadaPppd l;
    l.interfaz = std::string(resto.substr(0, fin));
    resto.remove_prefix(fin + 1);
    // The pid part may be missing, and then pid keeps its initial value; once "(pppd " is there, a
    // missing ")" or a pid that is not a number refuses the whole line.
    if (resto.substr(0, 6) == "(pppd ") {
        const size_t cierre = resto.find(')');
        if (cierre == resto.npos || !SoloDigitos(resto.substr(6, cierre - 6))) return std::nullopt;
        l.pid = std::stol(std::string(resto.substr(6, cierre - 6)));
    }
    return l;
}

// The kernel ends each argument with a NUL: "pppd\0call\0isp\0" gives three. A last argument
// without its NUL is still taken, and an empty one between two NULs is kept, so that an option and
// its value stay side by side.
std::vector<std::string> ArgumentosDeProceso(const std::string& cmdline) {
    std::vector<std::string> args;
    for (size_t i = 0; i < cmdline.size();) {
        const size_t z = cmdline.find('\0', i);
        const size_t f = z == std::string::npos ? cmdline.size() : z;
        args.push_back(cmdline.substr(i, f - i));
        i = f + 1;
    }
    return args;
}

// A closing line counts only if it also carries a link label. Entry lines are skipped because a
// name could end in " closed.". Once a closing line is seen the result stays true, whatever lines
// follow.
bool EnlaceCerrado(std::string_view texto) {
    bool cerrado = false;
    PorLinea(texto, [&](std::string_view linea) {
        const std::string_view t = TextoDeLinea(linea);
        if (t.substr(0, kPrefijoEntrada.size()) == kPrefijoEntrada) return;
        constexpr std::string_view kFin = " closed.";
        if (t.size() > kFin.size() && t.substr(t.size() - kFin.size()) == kFin &&
            LeerEtiquetaPppd(linea))
            cerrado = true;
    });
    return cerrado;
}

std::optional<LlamadaPppd> LlamadaDeEnlace(std::string_view texto) {
    return LeerEtiquetaPppd(texto.substr(0, texto.find('\n')));
}

std::optional<uid_t> UsuarioRealDeProceso(std::string_view status) {
    const size_t u = status.find("\nUid:");
    if (u == std::string_view::npos) return std::nullopt;
    return static_cast<uid_t>(
        std::strtoul(std::string(status.substr(u + 5, 32)).c_str(), nullptr, 10));
}

// The first entry line that has a name wins; without one the result is empty.
std::string EntradaDeEnlace(std::string_view texto) {
    std::string r;
    PorLinea(texto, [&](std::string_view linea) {
        const std::string_view t = TextoDeLinea(linea);
        if (r.empty() && t.substr(0, kPrefijoEntrada.size()) == kPrefijoEntrada)
            r = std::string(t.substr(kPrefijoEntrada.size()));
    });
    return r;
}

// ---- The backend ---------------------------------------------------------------------------

Pppd::Pppd(OpcionesPppd opciones) : o_(std::move(opciones)) {
    // The default stopper comes only with the default starter: an injected ejecutar without its
    // own detener gets no signal sent to the pids it returns.
    if (!o_.ejecutar) {
        o_.ejecutar = EjecutarSinEsperar;
        if (!o_.detener) o_.detener = [](long pid) { ::kill(static_cast<pid_t>(pid), SIGTERM); };
    }
    if (!o_.puede_marcar) o_.puede_marcar = UsuarioPuedeMarcar;
}

FechaHora Pppd::Ahora() const {
    // The qualified name reaches the model's clock past this member of the same name.
    return o_.reloj ? o_.reloj->Ahora() : ::brivalon::Ahora();
}

std::string Pppd::MensajeSinPermiso() {
    return std::string("No puede marcar: su usuario no está en el grupo «") + kGrupoMarcadoPppd +
           "». Pida que lo añadan (sudo adduser SU_USUARIO " + kGrupoMarcadoPppd +
           ") y vuelva a iniciar la sesión.";
}

std::string Pppd::MotivoFallo(const std::string& entrada, int estado, const std::string& salida) {
    // pppd's own words: the first line that reports a failure, else its last line.
    std::string dice, ultima;
    for (size_t i = 0; i < salida.size();) {
        // The clamp turns npos into the size, so a last line without a line feed is still taken
        // and i then passes the end.
        const size_t f = std::min(salida.find('\n', i), salida.size());
        std::string l = SinFinDeLinea(salida.substr(i, f - i));
        while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.erase(0, 1);
        if (!l.empty()) {
            ultima = l;
            // "rror" and "annot" leave out the first letter so that both "Error" and "error",
            // "Cannot" and "cannot" match.
            if (dice.empty() && (l.find("Couldn't") != l.npos || l.find("failed") != l.npos ||
                                 l.find("rror") != l.npos || l.find("annot") != l.npos ||
                                 l.find("not ") != l.npos || l.find("Sorry") != l.npos))
                dice = l;
        }
        i = f + 1;
    }
    if (dice.empty()) dice = ultima;
    std::string motivo;
    // Mention of this device says more than the exit code, so it is looked for first and the code
    // is then ignored.
    if (salida.find("/dev/ppp") != std::string::npos) {
        motivo = "el núcleo del sistema no ofrece PPP (no se puede abrir el dispositivo /dev/ppp; "
                 "cargue el módulo ppp_generic)";
    } else {
        switch (estado) {
        case 2:
            motivo = "las opciones de la conexión no son válidas";
            break;
        case 3:
            motivo = "pppd no tiene permisos de administrador (debe estar instalado setuid root)";
            break;
        case 4:
            motivo = "el núcleo del sistema no ofrece PPP";
            break;
        case 6:
            motivo = "el puerto serie del módem lo está usando otro programa";
            break;
        case 7:
            motivo = "no se puede abrir el puerto serie del módem";
            break;
        case 8:
            motivo = "el módem no ha conectado: falló el guion de marcado (sin tono, comunicando o "
                     "sin respuesta)";
            break;
        case 9:
            motivo = "ha fallado la orden que hace de módem (pty)";
            break;
        case 10:
            motivo = "la negociación PPP con el proveedor ha fallado";
            break;
        case 11:
            motivo = "el proveedor no se ha identificado";
            break;
        case 12:
            motivo = "la conexión ha estado inactiva demasiado tiempo";
            break;
        case 13:
            motivo = "se ha alcanzado el tiempo máximo de conexión";
            break;
        case 15:
            motivo = "el proveedor ha dejado de responder";
            break;
        case 16:
            motivo = "el módem ha colgado";
            break;
        case 17:
            motivo = "la línea devuelve lo que se envía (bucle)";
            break;
        case 18:
            motivo = "ha fallado el guion de inicio del módem";
            break;
        case 19:
            motivo = "el proveedor ha rechazado el usuario o la contraseña";
            break;
        default:
            // Above 128 the number stands for a signal: 143 is reported as signal 15.
            motivo = estado > 128
                         ? "pppd terminó por una señal (" + std::to_string(estado - 128) + ")"
                         : "pppd terminó con un error (código " + std::to_string(estado) + ")";
        }
    }
    std::string r = "No se ha podido conectar con «" + entrada + "»: " + motivo + ".";
    // What pppd said is quoted up to 200 bytes, to keep the message short.
    if (!dice.empty()) r += " pppd dice: «" + dice.substr(0, 200) + "».";
    return r;
}

bool Pppd::Demanda(const std::vector<std::string>& args, const std::string& entrada) const {
    // The command line is asked first, which can spare reading the peer's file.
    if (std::find(args.begin(), args.end(), "demand") != args.end()) return true;
    // The name comes from another process's command line, so it is checked before it becomes part
    // of a path.
    if (entrada.empty() || !NombreDePeer(entrada)) return false;
    // The peer's options, one or more to a line; "#" starts a comment.
    std::ifstream f(o_.raices.etc / "peers" / entrada);
    std::string linea;
    while (std::getline(f, linea)) {
        linea = linea.substr(0, linea.find('#'));
        std::istringstream palabras(linea);
        std::string p;
        // Whole words are compared, so "nodemand" does not count. A peer file that cannot be
        // opened gives no lines and therefore false.
        while (palabras >> p)
            if (p == "demand") return true;
    }
    return false;
}

std::vector<Pppd::Proceso> Pppd::Procesos() const {
    struct Visto {
        long pid, padre;
        uid_t uid;
        std::vector<std::string> args;
    };
    std::vector<Visto> vistos;
    std::set<long> de_pppd;
    std::error_code ec;
    for (fs::directory_iterator it(o_.raices.proc, ec), fin; !ec && it != fin; it.increment(ec)) {
        const std::string nombre = it->path().filename().string();
        if (!SoloDigitos(nombre)) continue;
        const auto comm = Leer(it->path() / "comm");
        if (!comm || SinFinDeLinea(*comm) != "pppd") continue;
        const long pid = std::stol(nombre);
        Visto v{pid, 0, static_cast<uid_t>(-1), {}};
        // "pid (comm) state ppid ...": the state and the parent after the last ')'.
        if (const auto stat = Leer(it->path() / "stat")) {
            const size_t p = stat->rfind(')');
            if (p != std::string::npos && p + 2 < stat->size()) {
                const char estado = (*stat)[p + 2];
                if (estado == 'Z' || estado == 'X') continue; // ended, not yet reaped
                const size_t a = stat->find(' ', p + 2);
                if (a != std::string::npos)
                    v.padre = std::strtol(stat->c_str() + a + 1, nullptr, 10);
            }
        }
        if (const auto cmd = Leer(it->path() / "cmdline")) v.args = ArgumentosDeProceso(*cmd);
        // A process on its way out has given back its memory, and with it its command line,
        // before the kernel shows it ended: so does the pppd that leaves the front with
        // updetach once its child holds the link. It is no call, and its child is not a child
        // of a running pppd.
        if (v.args.empty()) continue;
        de_pppd.insert(pid);
        if (const auto status = Leer(it->path() / "status"))
            v.uid = UsuarioRealDeProceso(*status).value_or(v.uid);
        vistos.push_back(std::move(v));
    }
    std::vector<Proceso> r;
    // Looked up only for another user's pppd, at most once.
    std::optional<bool> todas = o_.todas_las_llamadas;
    const auto de_todos = [&] {
        if (!todas) todas = ExisteArchivo(CarpetaDatos() / Log::kArchivoCompartido);
        return *todas;
    };
    for (const Visto& v : vistos) {
        // A pppd's child that has not yet become its script is not a call of its own.
        if (de_pppd.count(v.padre)) continue;
        Proceso p;
        p.pid = v.pid;
        std::string call, linkname;
        for (size_t i = 1; i + 1 < v.args.size(); ++i) {
            const std::string& a = v.args[i];
            const std::string& b = v.args[i + 1];
            if (a == "call" && call.empty()) call = b;
            if (a == "linkname" && linkname.empty()) linkname = b;
            if (a == "ifname") p.interfaz = b;
            if (a == "unit" && SoloDigitos(b) && p.interfaz.empty()) p.interfaz = "ppp" + b;
        }
        p.entrada = !call.empty() ? call : linkname;
        p.demanda = Demanda(v.args, call);
        const long yo = o_.usuario ? *o_.usuario : static_cast<long>(::getuid());
        p.de_root = v.uid == 0 && yo != 0;
        // Another user's dial is that user's call, recorded by their meter, unless this
        // register takes every user's calls.
        if (v.uid != 0 && yo != 0 && static_cast<long>(v.uid) != yo && !de_todos()) continue;
        r.push_back(std::move(p));
    }
    std::sort(r.begin(), r.end(), [](const Proceso& a, const Proceso& b) { return a.pid < b.pid; });
    return r;
}

bool Pppd::InterfazArriba(const std::string& interfaz) const {
    if (!InterfazValida(interfaz)) return false;
    const auto flags = Leer(o_.raices.sys / "class" / "net" / interfaz / "flags");
    if (!flags) return false;
    // The file holds a hexadecimal number: 0x10d1 has the lowest bit set and is up, 0x1090 has
    // not.
    return (std::strtol(flags->c_str(), nullptr, 16) & 0x1) != 0; // IFF_UP
}

std::vector<Pppd::ArchivoPid> Pppd::ArchivosPid() const {
    std::vector<ArchivoPid> r;
    std::error_code ec;
    for (fs::directory_iterator it(o_.raices.run, ec), fin; !ec && it != fin; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (n.size() < 5 || n.substr(n.size() - 4) != ".pid") continue;
        if (auto texto = Leer(it->path())) r.push_back({std::move(n), std::move(*texto)});
    }
    return r;
}

std::string Pppd::InterfazDePid(long pid, const std::vector<ArchivoPid>& archivos) const {
    // pppd writes "<iface>.pid" (its pid) and, for a `linkname`, "ppp-<name>.pid" (its pid,
    // then the interface).
    for (const ArchivoPid& a : archivos) {
        if (std::strtol(a.texto.c_str(), nullptr, 10) != pid) continue;
        const size_t salto = a.texto.find('\n');
        const std::string segunda =
            salto == std::string::npos ? "" : SinFinDeLinea(a.texto.substr(salto + 1));
        if (InterfazValida(segunda)) return segunda;
        if (std::string base = InterfazDeArchivoPid(a.nombre); !base.empty()) return base;
    }
    return {};
}

bool Pppd::GanchoEscribe() const {
    std::error_code ec;
    // The script must be installed, the folder must exist and the switch file must be absent.
    // symlink_status makes a dangling link count as a switch file too.
    return fs::exists(o_.raices.etc / "ip-up.d" / kNombreGanchoPppd, ec) &&
           fs::is_directory(o_.raices.spool, ec) &&
           !fs::exists(fs::symlink_status(o_.raices.spool / kArchivoSinLogPppd, ec));
}

std::vector<ConexionActiva> Pppd::Lista() {
    std::lock_guard<std::mutex> g(mutex_);
    std::vector<Proceso> procesos = Procesos();
    long marcando = 0;
    std::string entrada_marcada;
    bool sin_enlace = false;
    {
        std::lock_guard<std::mutex> gm(marcado_->mutex);
        marcando = marcado_->pid;
        entrada_marcada = marcado_->entrada;
        sin_enlace = std::exchange(marcado_->sin_enlace, false);
    }
    // Whether the hook writes: looked at once a tick, when it is needed.
    std::optional<bool> escribe;
    const auto gancho_escribe = [&] {
        if (!escribe) escribe = GanchoEscribe();
        return *escribe;
    };
    // The run folder's pid files: read once a tick, when they are needed.
    std::optional<std::vector<ArchivoPid>> archivos_pid;
    const auto pids = [&]() -> const std::vector<ArchivoPid>& {
        if (!archivos_pid) archivos_pid = ArchivosPid();
        return *archivos_pid;
    };
    if (marcando != 0 && contesto_de_ != marcando && gancho_escribe())
        AnotarContesto(marcando, pids());
    if (sin_enlace && !nota_contesto_.empty()) {
        // The dial it was for ended without a link: no hook will take it, and a later dial on
        // the same interface (from a terminal) must not start at this one's answer.
        ::unlink(nota_contesto_.c_str());
        nota_contesto_.clear();
    }
    if (!nota_contesto_.empty()) {
        // A note no hook took (the login failed, the link never came up) goes once the hook
        // would no longer take it.
        struct stat st {};
        if (::lstat(nota_contesto_.c_str(), &st) != 0) {
            nota_contesto_.clear();
        } else if (st.st_mtime < std::time(nullptr) - 150) {
            ::unlink(nota_contesto_.c_str());
            nota_contesto_.clear();
        }
    }
    if (procesos.empty()) {
        // No pppd: no call, and nothing of the spool or the interfaces to read twice a second.
        arriba_desde_.clear();
        if (marcando == 0) return {};
        return {
            {kTextoMarcando, entrada_marcada, kIntStateMarcando, {}, std::nullopt, std::nullopt}};
    }

    // The hook's open link files, by pppd.
    std::map<long, std::pair<std::string, ArchivoEnlace>> abiertos;
    std::set<long> con_archivo; // pppd processes the hook has written for (open or closed)
    const bool gancho = gancho_escribe();
    if (gancho) {
        std::set<long> pids;
        for (const Proceso& p : procesos) pids.insert(p.pid);
        std::error_code ec;
        for (fs::directory_iterator it(o_.raices.spool, ec), fin; !ec && it != fin;
             it.increment(ec)) {
            const std::string nombre = it->path().filename().string();
            const auto a = LeerNombreArchivoEnlace(nombre);
            if (!a || !pids.count(a->llamada.pid)) continue;
            const auto abierto = Abierto(it->path(), o_.dueno_spool, a->llamada);
            if (!abierto) continue;
            con_archivo.insert(a->llamada.pid);
            if (!*abierto) continue;
            auto& actual = abiertos[a->llamada.pid];
            if (actual.first.empty() ||
                std::tie(actual.second.inicio, actual.first) < std::tie(a->inicio, nombre))
                actual = {nombre, *a};
        }
    }
    // Each pppd's interface: its command line, its link file, its pid files; the rest of the
    // point-to-point interfaces go, in unit order, to the pppd processes that name none, in
    // pid order (the kernel gives the first free unit to the pppd that asks first).
    std::set<std::string> usadas;
    for (Proceso& p : procesos) {
        if (auto it = abiertos.find(p.pid); it != abiertos.end())
            p.interfaz = it->second.second.llamada.interfaz;
        if (p.interfaz.empty()) p.interfaz = InterfazDePid(p.pid, pids());
        if (!p.interfaz.empty()) usadas.insert(p.interfaz);
    }
    std::vector<std::string> libres;
    std::error_code ec;
    for (fs::directory_iterator it(o_.raices.sys / "class" / "net", ec), fin; !ec && it != fin;
         it.increment(ec)) {
        const std::string n = it->path().filename().string();
        const auto tipo = Leer(it->path() / "type");
        const bool ppp = tipo ? SinFinDeLinea(*tipo) == "512" : n.rfind("ppp", 0) == 0;
        if (ppp && !usadas.count(n)) libres.push_back(n);
    }
    std::sort(libres.begin(), libres.end(), [](const std::string& a, const std::string& b) {
        return std::make_pair(Numero(a), a) < std::make_pair(Numero(b), b);
    });
    size_t siguiente = 0;
    for (Proceso& p : procesos)
        if (p.interfaz.empty() && siguiente < libres.size()) p.interfaz = libres[siguiente++];

    const FechaHora ahora = Ahora();
    std::set<long> vivos;
    std::vector<ConexionActiva> r;
    for (const Proceso& p : procesos) {
        vivos.insert(p.pid);
        ConexionActiva c;
        c.EntryName = p.entrada;
        const auto archivo = abiertos.find(p.pid);
        if (archivo != abiertos.end()) {
            // The hook's file of this link-up: the call, stamped as the file is.
            c.IntState = kIntStateConectado;
            c.enlace = archivo->second.first;
            c.inicio = c.sello = archivo->second.second.inicio;
            arriba_desde_.erase(p.pid);
        } else if (InterfazArriba(p.interfaz) && !p.demanda) {
            // Without a file of the hook (none writes, or it failed: waited for a while) the
            // interface going up is the call.
            const FechaHora desde = arriba_desde_.emplace(p.pid, ahora).first->second;
            // A hook that has written for this pppd works: its interface still up after the
            // file closed is the link winding down, not a call.
            if (!gancho || (!con_archivo.count(p.pid) && ahora - desde >= o_.espera_gancho)) {
                c.IntState = kIntStateConectado;
                c.enlace = "pppd " + std::to_string(p.pid) + " " + desde.Texto();
                c.inicio = desde;
            } else {
                c.IntState = kIntStateMarcando;
            }
        } else {
            // A demand link's interface is up while it waits for traffic: only the hook's file
            // tells a call.
            arriba_desde_.erase(p.pid);
            c.IntState = p.demanda ? kIntStateEnEspera : kIntStateMarcando;
        }
        c.StrState = c.IntState == kIntStateConectado  ? kTextoConectado
                     : c.IntState == kIntStateMarcando ? kTextoMarcando
                     : gancho                          ? kTextoEnEspera
                                                       : kTextoEnEsperaSinRegistro;
        r.push_back(std::move(c));
    }
    std::erase_if(arriba_desde_, [&](const auto& e) { return !vivos.count(e.first); });
    // A dial started here whose pppd is not among them yet (pon has not become pppd).
    if (marcando != 0 && !vivos.count(marcando))
        r.insert(
            r.begin(),
            {kTextoMarcando, entrada_marcada, kIntStateMarcando, {}, std::nullopt, std::nullopt});
    return r;
}

void Pppd::AnotarContesto(long pid, const std::vector<ArchivoPid>& archivos) {
    // pppd writes its interface's pid file once the line has answered (the connect script
    // has ended), and writes it again as it leaves the front (updetach), just before ip-up:
    // the hook then sees only the second. The first, seen here while the dial is the front
    // pppd's, is left for it in the spool folder as "contesto-<iface>".
    for (const ArchivoPid& a : archivos) {
        const std::string interfaz = InterfazDeArchivoPid(a.nombre);
        if (interfaz.empty()) continue;
        struct stat st {};
        if (std::strtol(a.texto.c_str(), nullptr, 10) != pid ||
            ::lstat((o_.raices.run / a.nombre).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        contesto_de_ = pid;
        try {
            const fs::path nota = o_.raices.spool / (std::string(kPrefijoContesto) + interfaz);
            EscribirAtomico(nota, std::to_string(static_cast<long long>(st.st_mtime)) + "\n");
            nota_contesto_ = nota;
        } catch (const ErrorArchivo&) {
            // Without it the call is recorded from the link coming up.
        }
        return;
    }
}

std::optional<std::string> Pppd::FalloMarcado() {
    std::lock_guard<std::mutex> g(marcado_->mutex);
    auto r = std::move(marcado_->fallo);
    // Moving out of an optional leaves it engaged, so without this reset the next call would
    // return a second, emptied message.
    marcado_->fallo.reset();
    return r;
}

ResultadoMarcado Pppd::Marcar(const std::string& entrada) {
    ResultadoMarcado r;
    if (!o_.puede_marcar()) {
        r.mensaje = MensajeSinPermiso();
        return r;
    }
    const auto entradas = Entradas();
    if (!NombreDePeer(entrada) || !entradas ||
        std::find(entradas->begin(), entradas->end(), entrada) == entradas->end()) {
        r.mensaje = "La conexión «" + entrada + "» no existe en " +
                    (o_.raices.etc / "peers").string() + ".";
        return r;
    }
    long serie = 0;
    {
        std::lock_guard<std::mutex> g(marcado_->mutex);
        serie = ++marcado_->serie;
        marcado_->entrada = entrada;
        marcado_->cancelado = false;
        marcado_->fallo.reset();
    }
    std::string error;
    const std::weak_ptr<Marcado> compartido = marcado_;
    const long pid = o_.ejecutar(
        {"pon", entrada, "updetach"},
        [compartido, serie, entrada](int estado, const std::string& salida) {
            const auto m = compartido.lock();
            if (!m) return;
            std::lock_guard<std::mutex> g(m->mutex);
            if (m->serie != serie) return; // a later dial's business
            m->pid = 0;
            m->terminado = serie;
            // pppd left the front once the link was up (0), or was stopped by a hang-up.
            if (estado != 0 && !m->cancelado) m->fallo = MotivoFallo(entrada, estado, salida);
            if (estado != 0) m->sin_enlace = true;
        },
        error);
    if (pid <= 0) {
        r.mensaje = "No se puede iniciar «pon» para marcar «" + entrada + "»: " + error +
                    ". ¿Está instalado el paquete ppp?";
        return r;
    }
    {
        std::lock_guard<std::mutex> g(marcado_->mutex);
        // Unless it has already ended.
        if (marcado_->serie == serie && marcado_->terminado != serie) marcado_->pid = pid;
    }
    r.iniciado = true;
    return r;
}

std::string Pppd::ColgarTodas() {
    std::vector<Proceso> procesos;
    {
        std::lock_guard<std::mutex> g(mutex_);
        // Taken before anything is stopped, since the message about root's calls is built from
        // this list.
        procesos = Procesos();
    }
    long marcando = 0;
    {
        std::lock_guard<std::mutex> g(marcado_->mutex);
        // Set before the signal is sent, so that the pon it ends is not reported as a failed dial.
        marcado_->cancelado = true;
        marcando = marcado_->pid;
    }
    if (procesos.empty() && marcando == 0) return {};
    // The dial started here is stopped even before its pon has become pppd, which poff would
    // not find yet.
    if (marcando != 0 && o_.detener) o_.detener(marcando);
    std::string error;
    // Not waited for: there is nothing to call at its end, and a failure to start it is not told.
    o_.ejecutar({"poff", "-a"}, nullptr, error);
    std::string de_root;
    // These calls are named because a poff run by an ordinary user cannot signal a process of
    // root. Two of them read "«isp», «trabajo»".
    for (const Proceso& p : procesos)
        if (p.de_root) de_root += (de_root.empty() ? "«" : ", «") + p.entrada + "»";
    if (de_root.empty()) return {};
    return "No se puede colgar " + de_root +
           ": esa conexión la inició el administrador (root, con sudo o al arrancar el "
           "equipo) y solo él puede cortarla (sudo poff). La llamada sigue en curso y se sigue "
           "midiendo.";
}

std::string Pppd::Origen() const {
    return (o_.raices.etc / "peers").string();
}

std::optional<std::vector<std::string>> Pppd::Entradas() {
    std::error_code ec;
    fs::directory_iterator it(o_.raices.etc / "peers", ec);
    // A folder that cannot be opened gives nullopt, while an empty one gives an empty list.
    if (ec) return std::nullopt;
    std::vector<std::string> r;
    for (fs::directory_iterator fin; it != fin; it.increment(ec)) {
        // An error midway ends the reading and keeps the names found so far.
        if (ec) break;
        const std::string n = it->path().filename().string();
        std::error_code e2;
        if (NombreDePeer(n) && fs::is_regular_file(it->path(), e2)) r.push_back(n);
    }
    // Folders are read in no particular order; sorting keeps the list steady between calls.
    std::sort(r.begin(), r.end());
    return r;
}

std::string Pppd::ProblemaEntradas() {
    // The missing group is told before the folder's error, because it can be the cause of it.
    if (!o_.puede_marcar()) return MensajeSinPermiso();
    std::error_code ec;
    fs::directory_iterator it(o_.raices.etc / "peers", ec);
    if (!ec) return {};
    return "No se puede leer la lista de conexiones de " + (o_.raices.etc / "peers").string() +
           ": " + ec.message() + ".";
}

namespace {

// "manufacturer product" of the USB device above a tty's sysfs device; "" when none is found.
std::string ModeloUsb(const fs::path& sys, const std::string& tty) {
    std::error_code ec;
    fs::path d = fs::canonical(sys / "class" / "tty" / tty / "device", ec);
    if (ec) return {};
    // The USB device with the product text sits a few levels up: from ".../1-2/1-2:1.0/ttyUSB0"
    // the third step reaches "1-2". The limit of four keeps the climb from taking the name of a
    // hub or controller far above.
    for (int i = 0; i < 4 && !d.empty() && d != d.root_path(); ++i, d = d.parent_path()) {
        const auto producto = Leer(d / "product");
        if (!producto) continue;
        const std::string fabricante = SinFinDeLinea(Leer(d / "manufacturer").value_or(""));
        const std::string p = SinFinDeLinea(*producto);
        // Avoids "Acme Acme 56K" when the product text already begins with the maker.
        if (fabricante.empty() || p.rfind(fabricante, 0) == 0) return p;
        return fabricante + " " + p;
    }
    return {};
}

// A /dev/serial/by-id name made readable: "usb-U.S._Robotics_56K_Modem-if00" gives
// "U.S. Robotics 56K Modem".
std::string ModeloPorId(std::string n) {
    for (const char* prefijo : {"usb-", "pci-", "platform-"})
        if (n.rfind(prefijo, 0) == 0) {
            n.erase(0, std::string_view(prefijo).size());
            break;
        }
    // Cuts from the last "-if" on, so a following "-port0" goes with it and an earlier "-if" in
    // the model's name stays.
    if (const size_t i = n.rfind("-if"); i != std::string::npos && i > 0) n.erase(i);
    std::replace(n.begin(), n.end(), '_', ' ');
    return n;
}

} // namespace

std::optional<std::vector<Modem>> Pppd::Modems() {
    std::vector<Modem> r;
    std::set<std::string> cubiertos; // ttys a by-id name stands for
    std::error_code ec;
    // These names come first because they stay the same when the modem is plugged in again, while
    // the ttyUSB number may change.
    const fs::path por_id = o_.raices.dev / "serial" / "by-id";
    std::vector<fs::path> ids;
    for (fs::directory_iterator it(por_id, ec), fin; !ec && it != fin; it.increment(ec))
        ids.push_back(it->path());
    std::sort(ids.begin(), ids.end());
    for (const fs::path& id : ids) {
        std::error_code e2;
        const fs::path destino = fs::canonical(id, e2);
        if (e2) continue; // a name whose device is gone
        const std::string tty = destino.filename().string();
        // Remembered so that the second pass does not list the same port again under its tty name.
        cubiertos.insert(tty);
        std::string modelo = ModeloUsb(o_.raices.sys, tty);
        if (modelo.empty()) modelo = ModeloPorId(id.filename().string());
        r.push_back({"/dev/serial/by-id/" + id.filename().string(), modelo + " (" + tty + ")"});
    }
    struct Puerto {
        int clase; // ttyACM, ttyUSB, ttyS
        long numero;
        std::string nombre;
    };
    std::vector<Puerto> puertos;
    for (fs::directory_iterator it(o_.raices.dev, ec), fin; !ec && it != fin; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        int clase = -1;
        std::string_view prefijo;
        // The rest must be digits alone: "ttySAC0" begins with "ttyS" but is refused for its
        // "AC0".
        for (const auto& [k, p] : {std::pair{0, "ttyACM"}, {1, "ttyUSB"}, {2, "ttyS"}})
            if (n.rfind(p, 0) == 0 && SoloDigitos(std::string_view(n).substr(strlen(p)))) {
                clase = k;
                prefijo = p;
            }
        if (clase < 0 || cubiertos.count(n)) continue;
        if (clase == 2) {
            // The kernel keeps ttyS ports without a UART behind them; their type is 0.
            const auto tipo = Leer(o_.raices.sys / "class" / "tty" / n / "type");
            if (!tipo || SinFinDeLinea(*tipo).empty() || SinFinDeLinea(*tipo) == "0") continue;
        }
        puertos.push_back({clase, Numero(n), n});
    }
    // USB modems go before serial ports, and ttyUSB2 before ttyUSB10.
    std::sort(puertos.begin(), puertos.end(), [](const Puerto& a, const Puerto& b) {
        return std::tie(a.clase, a.numero) < std::tie(b.clase, b.numero);
    });
    for (const Puerto& p : puertos) {
        std::string modelo;
        if (p.clase == 2) {
            // COM numbers start at 1 and ttyS numbers at 0, so ttyS0 is shown as COM1.
            modelo = "Puerto serie COM" + std::to_string(p.numero + 1) + " (" + p.nombre + ")";
        } else {
            modelo = ModeloUsb(o_.raices.sys, p.nombre);
            modelo = (modelo.empty() ? std::string("Módem USB") : modelo) + " (" + p.nombre + ")";
        }
        r.push_back({"/dev/" + p.nombre, modelo});
    }
    return r;
}

std::string Pppd::RutaLogPorDefecto() const {
    return o_.raices.spool.string();
}

std::string Pppd::RutaLog(const std::string&) {
    // The same folder for whatever modem is named, as the hook writes a file for each link and not
    // for each modem.
    return RutaLogPorDefecto();
}

bool Pppd::FijarRutaLog(const std::string&, const std::string& ruta) {
    // Nothing is written: asking for the folder already in use succeeds, and any other path is
    // refused.
    return ruta == RutaLogPorDefecto();
}

bool Pppd::ActivarLog(const std::string&) {
    const fs::path marca = o_.raices.spool / kArchivoSinLogPppd;
    // No switch file to remove is also success; errno is looked at only when unlink failed.
    // Without the folder the log still cannot be kept, so the result is then false.
    if (::unlink(marca.c_str()) == 0 || errno == ENOENT) return fs::is_directory(o_.raices.spool);
    return false;
}

bool Pppd::DesactivarLog(const std::string&) {
    const fs::path marca = o_.raices.spool / kArchivoSinLogPppd;
    // O_EXCL makes the call fail when anything has that name already, a link included, so nothing
    // existing is opened. That case is accepted below as already switched off.
    const int fd =
        ::open(marca.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0664);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    std::error_code ec;
    // errno is tested before fs::exists runs, as that call could change it.
    return errno == EEXIST && fs::exists(fs::symlink_status(marca, ec));
}

bool Pppd::LogActivo(const std::string&) {
    std::error_code ec;
    // Unlike GanchoEscribe this does not ask whether the hook's script is installed.
    return fs::is_directory(o_.raices.spool, ec) &&
           !fs::exists(fs::symlink_status(o_.raices.spool / kArchivoSinLogPppd, ec));
}

bool PppdInstalado() {
    std::error_code ec;
    for (const char* ruta : {"/usr/sbin/pppd", "/sbin/pppd"})
        if (fs::is_regular_file(ruta, ec)) return true;
    return false;
}

bool UsuarioPuedeMarcar() {
    if (::geteuid() == 0) return true;
    struct group g {};
    struct group* encontrado = nullptr;
    std::vector<char> buffer(16384);
    // A missing group returns 0 and leaves encontrado null, so both results have to be checked.
    if (::getgrnam_r(kGrupoMarcadoPppd, &g, buffer.data(), buffer.size(), &encontrado) != 0 ||
        !encontrado)
        return true; // a system without that group: pon itself decides
    const gid_t dip = encontrado->gr_gid;
    if (::getegid() == dip || ::getgid() == dip) return true;
    // With size 0 getgroups only counts. The list is the one this process received at login, which
    // is why MensajeSinPermiso asks the user to start the session again.
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> grupos(static_cast<size_t>(n));
    // Only the first m places are filled in, so the search must stop there; a failed call gives -1
    // and therefore false.
    const int m = ::getgroups(n, grupos.data());
    return m > 0 && std::find(grupos.begin(), grupos.begin() + m, dip) != grupos.begin() + m;
}

} // namespace brivalon
