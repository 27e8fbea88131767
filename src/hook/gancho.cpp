#include "hook/gancho.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "core/archivo.h"
#include "core/fecha.h"
#include "platform/pppd.h"
#include "register/log.h"

namespace brivalon {

namespace fs = std::filesystem;

namespace {

// How far before ip-up the interface's pid file may be written to count as this call's connect
// moment: the PPP negotiation and the login take seconds, not minutes.
constexpr std::time_t kNegociacionMaxima = 120;
// A pid file written less than this after pppd started was not written when a line answered:
// dialling takes longer. pppd in demand mode makes its interface (and that file) at once.
constexpr std::time_t kMarcadoMinimo = 2;
// The largest link file read back (the meter ignores larger ones).
constexpr size_t kEnlaceMaximo = 1 << 20;
constexpr size_t kEntradaMaxima = 64;
// How long before its end a call whose login failed may have been answered.
constexpr std::time_t kFallidaMaxima = 3600;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string Variable(const EntornoGancho& e, const char* nombre, const char* otro = nullptr) {
    auto it = e.find(nombre);
    if (it != e.end() && !it->second.empty()) return it->second;
    if (otro && (it = e.find(otro)) != e.end()) return it->second;
    return {};
}

bool SoloDigitos(std::string_view s, size_t maximo) {
    return !s.empty() && s.size() <= maximo &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A name from the environment made safe for the log: a few plain characters, and none of the
// words the log's reader looks for.
std::string Limpio(std::string_view s, const char* si_vacio) {
    std::string r;
    for (const char c : s.substr(0, 64)) {
        const bool vale = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '/' || c == '_' || c == '.' || c == '-' ||
                          c == '+';
        r += vale ? c : '_';
    }
    for (const std::string_view clave :
         {Log::kEnUso, Log::kConectando, Log::kConectado, Log::kDesconectando, Log::kDesconectado,
          Log::kLeidos, Log::kEscritos})
        if (r.find(clave) != std::string::npos) return si_vacio;
    return r.empty() ? si_vacio : r;
}

FechaHora Local(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return FechaHora::Crear(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                            std::min(tm.tm_sec, 59));
}

// Lines stamped as a modem driver stamps them; hundredths count up within one second.
class Seccion {
public:
    void Linea(FechaHora t, std::string_view texto) {
        en_sello_ = t == sello_ ? std::min(en_sello_ + 1, 99) : 0;
        sello_ = t;
        char s[40];
        std::snprintf(s, sizeof s, "%02d-%02d-%04d %02d:%02d:%02d.%02d - ", t.Mes(), t.Dia(),
                      t.Anio(), t.Horas(), t.Minutos(), t.Segs(), en_sello_);
        texto_ += s;
        texto_ += texto;
        texto_ += "\r\n";
    }
    const std::string& Texto() const { return texto_; }

private:
    std::string texto_;
    FechaHora sello_;
    int en_sello_ = 0;
};

// The pppd among the hook's ancestors (ip-up, run-parts and the hook run below it); 0 when none.
long PppdAntepasado(const fs::path& proc) {
    long pid = ::getppid();
    for (int i = 0; i < 8 && pid > 1; ++i) {
        const std::string stat =
            LeerArchivoDelSistema(proc / std::to_string(pid) / "stat").value_or(std::string());
        const size_t abre = stat.find('('), cierra = stat.rfind(')');
        if (abre == std::string::npos || cierra == std::string::npos || cierra < abre) return 0;
        if (stat.substr(abre + 1, cierra - abre - 1) == "pppd") return pid;
        const size_t a = stat.find(' ', cierra + 2);
        if (a == std::string::npos) return 0;
        pid = std::strtol(stat.c_str() + a + 1, nullptr, 10);
    }
    return 0;
}

// Every folder above the spool folder must be one that only root (or the hook's user) can
// change: otherwise someone could swap the spool folder for another.
std::string AntepasadoInseguro(const fs::path& carpeta) {
    for (fs::path p = carpeta.parent_path(); !p.empty(); p = p.parent_path()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return p.string();
        const bool dueno = st.st_uid == 0 || st.st_uid == ::geteuid();
        const bool abierta = (st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX);
        if (!dueno || abierta) return p.string();
        if (p == p.root_path()) break;
    }
    return {};
}

std::string LeerDelSistema(const fs::path& ruta) {
    return LeerArchivoDelSistema(ruta).value_or(std::string());
}

// When the process started, from its /proc entry and the boot time; nullopt when unknown.
std::optional<std::time_t> ArranqueProceso(const fs::path& proc, long pid) {
    if (pid <= 0) return std::nullopt;
    const std::string stat = LeerDelSistema(proc / std::to_string(pid) / "stat");
    const size_t cierra = stat.rfind(')');
    if (cierra == std::string::npos) return std::nullopt;
    std::istringstream campos(stat.substr(cierra + 1));
    std::string campo;
    // Fields after the name: state (3), ppid (4) ... starttime (22).
    for (int i = 3; i <= 22; ++i)
        if (!(campos >> campo)) return std::nullopt;
    if (!SoloDigitos(campo, 19)) return std::nullopt;
    std::istringstream sistema(LeerDelSistema(proc / "stat"));
    std::string linea;
    long long arranque = -1;
    while (std::getline(sistema, linea))
        if (linea.rfind("btime ", 0) == 0) arranque = std::atoll(linea.c_str() + 6);
    const long tics = ::sysconf(_SC_CLK_TCK);
    if (arranque < 0 || tics <= 0) return std::nullopt;
    return static_cast<std::time_t>(arranque + std::stoll(campo) / tics);
}

// The entry named by pppd's command line: the argument after `call`.
std::string PeerDeLinea(const fs::path& proc, long pid) {
    if (pid <= 0) return {};
    const std::vector<std::string> args =
        ArgumentosDeProceso(LeerDelSistema(proc / std::to_string(pid) / "cmdline"));
    for (size_t i = 1; i + 1 < args.size(); ++i)
        if (args[i] == "call") return args[i + 1];
    return {};
}

// The moment the line answered: the mtime of pppd's /run/<iface>.pid, when it is root's (or
// the hook's user's), names this pppd, is plausible and was not written as pppd started (a
// demand link's interface exists before any call); else the present.
std::time_t MomentoConexion(const RaicesGancho& raices, const std::string& interfaz, long pid,
                            std::time_t ahora) {
    struct stat st {};
    const fs::path ruta = raices.run / (interfaz + ".pid");
    if (::lstat(ruta.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return ahora;
    if (st.st_uid != 0 && st.st_uid != ::geteuid()) return ahora;
    if (st.st_mtime > ahora || st.st_mtime < ahora - kNegociacionMaxima) return ahora;
    if (pid > 0) {
        const std::string texto = LeerDelSistema(ruta);
        if (std::strtol(texto.c_str(), nullptr, 10) != pid) return ahora;
        if (const auto inicio = ArranqueProceso(raices.proc, pid);
            inicio && st.st_mtime < *inicio + kMarcadoMinimo)
            return ahora;
    }
    return st.st_mtime;
}

bool EscribirTodo(int fd, std::string_view texto) {
    while (!texto.empty()) {
        const ssize_t n = ::write(fd, texto.data(), texto.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        texto.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string LeerDescriptor(int fd) {
    std::string texto;
    char trozo[65536];
    for (off_t en = 0; texto.size() < kEnlaceMaximo;) {
        const ssize_t n = ::pread(fd, trozo, sizeof trozo, en);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        texto.append(trozo, static_cast<size_t>(n));
        en += n;
    }
    return texto;
}

// A link file of the hook's own: a regular file of its user with one name.
bool Propio(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
           st.st_nlink == 1;
}

void Bloquear(int fd) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// The newest file of the link with no "closed" line; empty when there is none.
std::string ArchivoAbierto(int dir, const fs::path& carpeta, const LlamadaPppd& llamada) {
    std::vector<std::pair<ArchivoEnlace, std::string>> candidatos;
    std::error_code ec;
    for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
        const std::string nombre = it->path().filename().string();
        const auto a = LeerNombreArchivoEnlace(nombre);
        if (!a || !(a->llamada == llamada)) continue;
        const Descriptor fd(::openat(dir, nombre.c_str(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (fd.get() < 0 || !Propio(fd.get())) continue;
        if (!EnlaceCerrado(LeerDescriptor(fd.get()))) candidatos.emplace_back(*a, nombre);
    }
    if (candidatos.empty()) return {};
    return std::max_element(candidatos.begin(), candidatos.end(),
                            [](const auto& x, const auto& y) {
                                return std::tie(x.first.inicio, x.second) <
                                       std::tie(y.first.inicio, y.second);
                            })
        ->second;
}

// The interface's own byte counter ("rx_bytes", "tx_bytes"); "0" when it cannot be read.
std::string Contador(const fs::path& sys, const std::string& interfaz, const char* nombre) {
    std::string v = LeerDelSistema(sys / "class" / "net" / interfaz / "statistics" / nombre);
    while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) v.pop_back();
    return SoloDigitos(v, 19) ? v : std::string("0");
}

} // namespace

std::string EntradaLimpia(std::string_view s) {
    std::string r;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t largo = c < 0x80         ? 1
                       : (c >> 5) == 6  ? 2
                       : (c >> 4) == 14 ? 3
                       : (c >> 3) == 30 ? 4
                                        : 0;
        bool vale = largo > 0 && i + largo <= s.size();
        for (size_t k = 1; vale && k < largo; ++k)
            vale = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        if (!vale) {
            ++i; // a broken sequence's byte is dropped
            continue;
        }
        const bool control = largo == 1 && (c < 0x20 || c == 0x7F);
        // C1 controls, U+0080 to U+009F, are two bytes C2 80..9F.
        const bool control_c1 =
            largo == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;
        if (!control && !control_c1) {
            if (r.size() + largo > kEntradaMaxima) break;
            r.append(s.substr(i, largo));
        }
        i += largo;
    }
    return r;
}

ResultadoGancho EjecutarGancho(FaseGancho fase, const fs::path& carpeta_dada,
                               const EntornoGancho& entorno, std::time_t ahora,
                               const RaicesGancho& raices) {
    ResultadoGancho r;
    const bool subida = fase == FaseGancho::Subida;
    std::error_code ec;
    const fs::path carpeta = fs::absolute(carpeta_dada, ec).lexically_normal();
    const std::string nombre = carpeta.string();

    // The folder, opened without following a symlink, then checked on the open descriptor.
    const Descriptor dir(::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) {
        r.problema = errno == ENOENT ? "la carpeta " + nombre + " no existe"
                     : errno == ELOOP || errno == ENOTDIR
                         ? nombre + " no es una carpeta (¿un enlace simbólico?); no se escribe"
                         : "no se puede abrir " + nombre + ": " + std::strerror(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & S_IWOTH)) {
        r.problema = "la carpeta " + nombre +
                     " no es de confianza (debe ser de root y no poder escribirla cualquiera)";
        return r;
    }
    if (const std::string mala = AntepasadoInseguro(carpeta); !mala.empty()) {
        r.problema = "la carpeta " + mala + ", por encima de " + nombre + ", no es de confianza";
        return r;
    }

    struct stat marca {};
    const bool apagado = ::fstatat(dir.get(), kArchivoSinLogPppd, &marca, AT_SYMLINK_NOFOLLOW) == 0;
    if (subida && apagado) return r;

    const std::string interfaz = Variable(entorno, "PPP_IFACE", "IFNAME");
    if (interfaz.empty()) {
        r.problema = "falta PPP_IFACE: no se sabe de qué conexión se trata";
        return r;
    }
    if (!InterfazValida(interfaz)) {
        r.problema = "el nombre de interfaz «" + EntradaLimpia(interfaz) + "» no es válido";
        return r;
    }
    // The pppd the hook runs under is the one the meter sees; PPPD_PID when it cannot be found
    // (a pppd that left the front may still give the pid it started with).
    long pid = PppdAntepasado(raices.proc);
    if (const std::string p = Variable(entorno, "PPPD_PID"); pid == 0 && SoloDigitos(p, 9))
        pid = std::stol(p);
    const std::string dispositivo = Limpio(Variable(entorno, "PPP_TTY", "DEVICE"), "modem");
    const LlamadaPppd llamada{interfaz, pid};
    const std::string abierto = ArchivoAbierto(dir.get(), carpeta, llamada);

    // The blocks of a link file: its opening (the line answered) and its end.
    const auto abrir = [&](Seccion& s, FechaHora t) {
        const std::string velocidad = Variable(entorno, "PPP_SPEED", "SPEED");
        std::string entrada;
        for (const char* v : {"LINKNAME", "PPP_IPPARAM", "CALL_FILE", "CONNECTION_ID"})
            if (entrada.empty()) entrada = EntradaLimpia(Variable(entorno, v));
        if (entrada.empty()) entrada = EntradaLimpia(PeerDeLinea(raices.proc, pid));
        s.Linea(t, dispositivo + " " + EtiquetaLlamadaPppd(llamada) + " in use.");
        if (!entrada.empty()) s.Linea(t, std::string(kPrefijoEntrada) + entrada);
        s.Linea(t, "Recv: <cr><lf>CONNECT" +
                       (SoloDigitos(velocidad, 10) ? " " + velocidad : std::string()) + "<cr><lf>");
    };
    const auto cerrar = [&](Seccion& s, FechaHora t) {
        const auto bytes = [&](const char* nombre, const char* contador) {
            const std::string v = Variable(entorno, nombre);
            if (SoloDigitos(v, 19)) return v;
            return Contador(raices.sys, interfaz, contador);
        };
        s.Linea(t, "Hanging up the modem.");
        s.Linea(t, "Session Statistics:");
        s.Linea(t, "               Reads : " + bytes("BYTES_RCVD", "rx_bytes") + " bytes");
        s.Linea(t, "               Writes: " + bytes("BYTES_SENT", "tx_bytes") + " bytes");
        s.Linea(t, dispositivo + " " + EtiquetaLlamadaPppd(llamada) + " closed.");
    };
    // A new link file holding the text, written whole (or not at all) under its lock.
    const auto crear = [&](FechaHora t, const std::string& texto) {
        const std::string archivo = NombreArchivoEnlace({t, llamada});
        const Descriptor fd(::openat(
            dir.get(), archivo.c_str(),
            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0640));
        if (fd.get() < 0) {
            r.problema = "no se puede crear " + archivo + ": " + std::strerror(errno);
            return;
        }
        Bloquear(fd.get());
        if (!EscribirTodo(fd.get(), texto)) {
            // A file cut short would hold a call without its lines: it goes.
            r.problema = "no se puede escribir en " + archivo + ": " + std::strerror(errno);
            ::unlinkat(dir.get(), archivo.c_str(), 0);
            return;
        }
        r.escrito = true;
        r.archivo = carpeta / archivo;
    };

    Seccion s;
    if (subida) {
        // One file per link-up: a second run for the same link-up adds nothing. Without a pppd
        // there is nothing to tell a new link-up from an old one whose end was never seen, so
        // each run is a new link-up.
        if (pid > 0 && !abierto.empty()) return r;
        const FechaHora t = Local(MomentoConexion(raices, interfaz, pid, ahora));
        abrir(s, t);
        crear(t, s.Texto());
        return r;
    }
    if (fase == FaseGancho::Fallida) {
        // A line that answered at BRIVALON_CONTESTO (pppd's plugin says when), whose link never
        // came up: the whole call at once.
        if (apagado) return r;
        std::time_t contesto = ahora;
        if (const std::string v = Variable(entorno, "BRIVALON_CONTESTO"); SoloDigitos(v, 19)) {
            const long long c = std::atoll(v.c_str());
            if (c <= ahora && c >= ahora - kFallidaMaxima) contesto = static_cast<std::time_t>(c);
        }
        const FechaHora t = Local(contesto);
        abrir(s, t);
        cerrar(s, Local(ahora));
        crear(t, s.Texto());
        return r;
    }

    // The file this link's coming up opened; without one (logging was off, or the file has
    // been read already) there is nothing to close.
    if (abierto.empty()) return r;
    const Descriptor fd(
        ::openat(dir.get(), abierto.c_str(),
                 O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0 || !Propio(fd.get())) {
        r.problema = "el archivo " + abierto + " no es de confianza";
        return r;
    }
    Bloquear(fd.get());
    if (EnlaceCerrado(LeerDescriptor(fd.get()))) return r; // closed meanwhile
    cerrar(s, Local(ahora));
    // A block cut short (a full disk) would leave the file neither open nor closed: undone.
    struct stat antes {};
    const bool medido = ::fstat(fd.get(), &antes) == 0;
    if (!EscribirTodo(fd.get(), s.Texto())) {
        r.problema = "no se puede escribir en " + abierto + ": " + std::strerror(errno);
        if (medido) {
            const int t2 = ::ftruncate(fd.get(), antes.st_size);
            (void)t2;
        }
        return r;
    }
    r.escrito = true;
    r.archivo = carpeta / abierto;
    return r;
}

} // namespace brivalon
