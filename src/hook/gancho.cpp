#include "hook/gancho.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "core/archivo.h"
#include "core/fecha.h"
#include "platform/pppd.h"
#include "register/lector_log.h"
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
// The bounded wait on a file's lock: 20 tries, 50 ms apart.
constexpr int kIntentosBloqueo = 20;
constexpr useconds_t kPausaBloqueo = 50000;
// How many times a file name is drawn again when someone has taken it.
constexpr int kIntentosNombre = 8;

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

// A login name as pppd gives it in PPPLOGNAME (the user who started it): 1 to 32 of
// [A-Za-z0-9._-], not beginning with '-', holding none of the words an older reader of the
// log looks for anywhere in a line. pppd gives "?" when it cannot tell.
bool UsuarioValido(std::string_view u) {
    for (const std::string_view clave :
         {LectorLogModem::kConectando, LectorLogModem::kConectado, LectorLogModem::kDesconectado})
        if (u.find(clave) != std::string_view::npos) return false;
    return !u.empty() && u.size() <= 32 && u[0] != '-' &&
           std::all_of(u.begin(), u.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
           });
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
         {LectorLogModem::kEnUso, LectorLogModem::kConectando, LectorLogModem::kConectado,
          LectorLogModem::kDesconectando, LectorLogModem::kDesconectado, LectorLogModem::kLeidos,
          LectorLogModem::kEscritos})
        if (r.find(clave) != std::string::npos) return si_vacio;
    return r.empty() ? si_vacio : r;
}

// Lines stamped as a modem driver stamps them, with the hook's own UTC offset after the
// hundredths ("MM-DD-AAAA HH:MM:SS.cc +HHMM - text"): the hook runs in the system's zone, the
// meter that reads the file may run in another. Readers that know no offset skip it, as they
// look for the text after " - ". Hundredths count up within one second.
class Seccion {
public:
    void Linea(std::time_t instante, std::string_view texto) {
        std::tm tm{};
        localtime_r(&instante, &tm);
        const FechaHora t = FechaHora::Crear(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                                             tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59));
        en_sello_ = t == sello_ ? std::min(en_sello_ + 1, 99) : 0;
        sello_ = t;
        const long desfase = tm.tm_gmtoff, minutos = (desfase < 0 ? -desfase : desfase) / 60;
        char s[48];
        std::snprintf(s, sizeof s, "%02d-%02d-%04d %02d:%02d:%02d.%02d %c%02ld%02ld - ", t.Mes(),
                      t.Dia(), t.Anio(), t.Horas(), t.Minutos(), t.Segs(), en_sello_,
                      desfase < 0 ? '-' : '+', minutos / 60 % 100, minutos % 60);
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

// The real user of a process, from its /proc entry; nullopt when unknown.
std::optional<uid_t> UsuarioDeProceso(const fs::path& proc, long pid) {
    if (pid <= 0) return std::nullopt;
    return UsuarioRealDeProceso(LeerDelSistema(proc / std::to_string(pid) / "status"));
}

// When the line of the meter's own dial answered, as the meter noted it in the spool folder
// (platform/pppd.h, kPrefijoContesto): pppd that leaves the front rewrites its pid file as the
// link comes up, so the meter, which saw the first write, knows better. Trusted only from the
// user who started this pppd (its real user), written in the last two minutes, for a moment
// in them; the note is removed once read.
std::optional<std::time_t> ContestoDelMedidor(int dir, const RaicesGancho& raices,
                                              const std::string& interfaz, long pid,
                                              std::time_t ahora) {
    const auto usuario = UsuarioDeProceso(raices.proc, pid);
    if (!usuario) return std::nullopt;
    const std::string nombre = std::string(kPrefijoContesto) + interfaz;
    // Opened first and checked through the descriptor: the folder is the dial-up group's, and a
    // name checked before it is opened could be another file by then.
    struct stat st {};
    std::string texto;
    {
        const Descriptor fd(
            ::openat(dir, nombre.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != *usuario)
            return std::nullopt;
        if (st.st_size < 64) texto = LeerDescriptor(fd.get());
    }
    ::unlinkat(dir, nombre.c_str(), 0);
    while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r')) texto.pop_back();
    if (!SoloDigitos(texto, 19) || st.st_mtime > ahora + 1 ||
        st.st_mtime < ahora - kNegociacionMaxima)
        return std::nullopt;
    const auto c = static_cast<std::time_t>(std::atoll(texto.c_str()));
    if (c > ahora || c < ahora - kNegociacionMaxima) return std::nullopt;
    return c;
}

// A link file of the hook's own: a regular file of its user with one name.
bool Propio(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
           st.st_nlink == 1;
}

// Tries the file's exclusive lock for a bounded while. Anyone in the dial-up group may open the
// hook's files and hold a lock on one: the hook never waits on them longer than this, and
// writes all the same (a block is one write that ends with the line its readers wait for).
bool IntentarBloqueo(int fd) {
    for (int i = 0; i < kIntentosBloqueo; ++i) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        ::usleep(kPausaBloqueo);
    }
    return false;
}

// 16 hex digits from the kernel's random source: the part of a file's name that no one can
// foresee, so that no one can take the name before the hook.
std::string MarcaAlAzar() {
    unsigned char b[8] = {};
    size_t n = 0;
    while (n < sizeof b) {
        const ssize_t k = ::getrandom(b + n, sizeof b - n, 0);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) break;
        n += static_cast<size_t>(k);
    }
    if (n < sizeof b) {
        // No random source: the clock's nanoseconds and the process, still different each run.
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        uint64_t v = static_cast<uint64_t>(t.tv_nsec) * 0x9E3779B97F4A7C15ull ^
                     static_cast<uint64_t>(::getpid()) << 32 ^ static_cast<uint64_t>(t.tv_sec);
        std::memcpy(b, &v, sizeof b);
    }
    char h[17];
    for (size_t i = 0; i < sizeof b; ++i) std::snprintf(h + 2 * i, 3, "%02x", b[i]);
    return h;
}

// The hook's own record of the links it has open, in a folder that only root can enter
// (<run>/brivalon-ppp): for each link, the name and inode of its file and the block its coming
// up wrote. The spool folder is the dial-up group's to write, so a file there can be renamed
// or removed by any member: with this record the end of the call still reaches its file (or a
// new one). Hook runs take turns on the folder's lock file, which no user can open.
class Estado {
public:
    struct Registro {
        std::string archivo;
        uint64_t nodo = 0;
        std::string apertura;
    };

    // The record of the links whose files are in the spool folder `spool` (an open folder).
    Estado(const fs::path& run, int spool) {
        struct stat sp {};
        if (::fstat(spool, &sp) != 0) return;
        carpeta_ = std::to_string(sp.st_dev) + "." + std::to_string(sp.st_ino) + "-";
        const fs::path carpeta = run / "brivalon-ppp";
        if (!AntepasadoInseguro(carpeta).empty()) return;
        if (::mkdir(carpeta.c_str(), 0700) != 0 && errno != EEXIST) return;
        const int d = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        if (d < 0) return;
        if (::fstat(d, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077)) {
            ::close(d);
            return;
        }
        const int c = ::openat(d, "cerrojo", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (c < 0) {
            ::close(d);
            return;
        }
        while (::flock(c, LOCK_EX) != 0 && errno == EINTR) {
        }
        dir_ = d;
        cerrojo_ = c;
    }
    ~Estado() {
        if (cerrojo_ >= 0) ::close(cerrojo_);
        if (dir_ >= 0) ::close(dir_);
    }
    Estado(const Estado&) = delete;
    Estado& operator=(const Estado&) = delete;
    bool Valido() const { return dir_ >= 0; }

    std::optional<Registro> Leer(const LlamadaPppd& l) const {
        if (!Valido()) return std::nullopt;
        const Descriptor fd(
            ::openat(dir_, Nombre(l).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        if (fd.get() < 0) return std::nullopt;
        const std::string texto = LeerDescriptor(fd.get());
        const size_t a = texto.find('\n'), b = a == std::string::npos ? a : texto.find('\n', a + 1);
        if (b == std::string::npos || a == 0) return std::nullopt;
        Registro r{texto.substr(0, a), std::strtoull(texto.c_str() + a + 1, nullptr, 10),
                   texto.substr(b + 1)};
        return r;
    }
    void Escribir(const LlamadaPppd& l, const Registro& r) {
        if (!Valido()) return;
        const std::string nombre = Nombre(l), temporal = nombre + ".nuevo";
        const Descriptor fd(::openat(dir_, temporal.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0 ||
            !EscribirTodo(fd.get(),
                          r.archivo + '\n' + std::to_string(r.nodo) + '\n' + r.apertura) ||
            ::renameat(dir_, temporal.c_str(), dir_, nombre.c_str()) != 0)
            ::unlinkat(dir_, temporal.c_str(), 0);
    }
    void Quitar(const LlamadaPppd& l) {
        if (Valido()) ::unlinkat(dir_, Nombre(l).c_str(), 0);
    }

private:
    std::string Nombre(const LlamadaPppd& l) const {
        return carpeta_ + l.interfaz + "-" + std::to_string(l.pid);
    }
    std::string carpeta_; // the spool folder's device and inode
    int dir_ = -1, cerrojo_ = -1;
};

// Each entry of the open folder `dir`, read through a descriptor of its own, until `f` returns
// true.
template <class F> void PorEntrada(int dir, F f) {
    const int otro = ::dup(dir);
    DIR* d = otro < 0 ? nullptr : ::fdopendir(otro);
    if (!d) {
        if (otro >= 0) ::close(otro);
        return;
    }
    ::rewinddir(d);
    while (const dirent* e = ::readdir(d))
        if (f(*e)) break;
    ::closedir(d);
}

// Temporary files of hook runs that were killed before giving them their names, an hour old.
void QuitarTemporalesViejos(int dir, std::time_t ahora) {
    std::vector<std::string> viejos;
    PorEntrada(dir, [&](const dirent& e) {
        struct stat st {};
        if (std::strncmp(e.d_name, ".nuevo-", 7) == 0 &&
            ::fstatat(dir, e.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && st.st_mtime < ahora - 3600)
            viejos.emplace_back(e.d_name);
        return false;
    });
    for (const std::string& n : viejos) ::unlinkat(dir, n.c_str(), 0);
}

// The link's file: under its own name while it still is that file, else wherever it was
// renamed to within the folder (the same inode, a regular file of the hook's own); empty when
// it is gone.
std::string Localizar(int dir, const Estado::Registro& r) {
    const auto propio = [&](const char* nombre) {
        struct stat st {};
        return ::fstatat(dir, nombre, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
               st.st_uid == ::geteuid() && st.st_ino == r.nodo;
    };
    if (propio(r.archivo.c_str())) return r.archivo;
    std::string otro;
    PorEntrada(dir, [&](const dirent& e) {
        if (e.d_ino == r.nodo && propio(e.d_name)) otro = e.d_name;
        return !otro.empty();
    });
    return otro;
}

// The newest file of the link with no "closed" line; empty when there is none. A file is the
// link's when its "in use" line says so: anyone of the dial-up group can give another link's
// file this link's name.
std::string ArchivoAbierto(int dir, const LlamadaPppd& llamada) {
    std::vector<std::pair<ArchivoEnlace, std::string>> candidatos;
    PorEntrada(dir, [&](const dirent& e) {
        const auto a = LeerNombreArchivoEnlace(e.d_name);
        if (!a || !(a->llamada == llamada)) return false;
        const Descriptor fd(
            ::openat(dir, e.d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (fd.get() < 0 || !Propio(fd.get())) return false;
        const std::string texto = LeerDescriptor(fd.get());
        if (LlamadaDeEnlace(texto) == llamada && !EnlaceCerrado(texto))
            candidatos.emplace_back(*a, e.d_name);
        return false;
    });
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

namespace {

// Why the spool folder cannot be written to, empty when it can: it must be a folder (not a
// symlink, checked on the open descriptor; `error` is why it could not be opened), root's own, not
// writable by anyone, under folders that are trusted too.
std::string ProblemaCarpeta(const fs::path& carpeta, const Descriptor& dir, int error) {
    const std::string nombre = carpeta.string();
    if (dir.get() < 0)
        return error == ENOENT ? "la carpeta " + nombre + " no existe"
               : error == ELOOP || error == ENOTDIR
                   ? nombre + " no es una carpeta (¿un enlace simbólico?); no se escribe"
                   : "no se puede abrir " + nombre + ": " + std::strerror(error);
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & S_IWOTH))
        return "la carpeta " + nombre +
               " no es de confianza (debe ser de root y no poder escribirla cualquiera)";
    if (const std::string mala = AntepasadoInseguro(carpeta); !mala.empty())
        return "la carpeta " + mala + ", por encima de " + nombre + ", no es de confianza";
    return {};
}

// One run of the hook in a trusted spool folder: which link it is about, the record of that
// link and its file, and what the run gives back.
class Ejecucion {
public:
    Ejecucion(FaseGancho fase, const fs::path& carpeta, int dir, const EntornoGancho& entorno,
              std::time_t ahora, const RaicesGancho& raices, bool apagado)
        : fase_(fase), carpeta_(carpeta), dir_(dir), entorno_(entorno), ahora_(ahora),
          raices_(raices), apagado_(apagado) {}

    // Which link this is, from pppd's environment and the processes; false (with the reason in
    // the result) when it cannot be told.
    bool Identificar();
    // Writes what the phase of the link asks for.
    void Escribir() {
        if (fase_ == FaseGancho::Subida)
            Subida();
        else if (fase_ == FaseGancho::Fallida)
            Fallida();
        else
            Bajada();
    }
    ResultadoGancho& Resultado() { return r_; }

private:
    void Subida();
    void Fallida();
    void Bajada();
    bool SubidaYaEscrita() const;
    void ReescribirQuitada();
    void Abrir(Seccion& s, std::time_t t) const;
    void Cerrar(Seccion& s, std::time_t t) const;
    std::optional<Estado::Registro> Crear(std::time_t t, const std::string& texto,
                                          const std::string& preferido);

    FaseGancho fase_;
    const fs::path& carpeta_;
    int dir_;
    const EntornoGancho& entorno_;
    std::time_t ahora_;
    const RaicesGancho& raices_;
    bool apagado_;
    ResultadoGancho r_;
    std::string interfaz_, dispositivo_;
    long pid_ = 0;
    LlamadaPppd llamada_;
    std::optional<Estado> estado_;
    std::optional<Estado::Registro> registro_;
    std::string abierto_;
};

bool Ejecucion::Identificar() {
    interfaz_ = Variable(entorno_, "PPP_IFACE", "IFNAME");
    if (interfaz_.empty()) {
        r_.problema = "falta PPP_IFACE: no se sabe de qué conexión se trata";
        return false;
    }
    if (!InterfazValida(interfaz_)) {
        r_.problema = "el nombre de interfaz «" + EntradaLimpia(interfaz_) + "» no es válido";
        return false;
    }
    // The pppd the hook runs under is the one the meter sees; PPPD_PID when it cannot be found
    // (a pppd that left the front may still give the pid it started with).
    pid_ = PppdAntepasado(raices_.proc);
    if (const std::string p = Variable(entorno_, "PPPD_PID"); pid_ == 0 && SoloDigitos(p, 9))
        pid_ = std::stol(p);
    dispositivo_ = Limpio(Variable(entorno_, "PPP_TTY", "DEVICE"), "modem");
    llamada_ = LlamadaPppd{interfaz_, pid_};
    estado_.emplace(raices_.run, dir_);
    if (fase_ != FaseGancho::Fallida) registro_ = estado_->Leer(llamada_);
    // The file this link's coming up opened: the one the record names, wherever it is now; a
    // hook without its record looks for it by name.
    abierto_ = registro_ ? Localizar(dir_, *registro_) : ArchivoAbierto(dir_, llamada_);
    return true;
}

// The blocks of a link file: its opening (the line answered) and its end.
void Ejecucion::Abrir(Seccion& s, std::time_t t) const {
    const std::string velocidad = Variable(entorno_, "PPP_SPEED", "SPEED");
    std::string entrada;
    for (const char* v : {"LINKNAME", "PPP_IPPARAM", "CALL_FILE", "CONNECTION_ID"})
        if (entrada.empty()) entrada = EntradaLimpia(Variable(entorno_, v));
    if (entrada.empty()) entrada = EntradaLimpia(PeerDeLinea(raices_.proc, pid_));
    s.Linea(t, dispositivo_ + " " + EtiquetaLlamadaPppd(llamada_) + " in use.");
    if (!entrada.empty()) s.Linea(t, std::string(kPrefijoEntrada) + entrada);
    if (const std::string u = Variable(entorno_, "PPPLOGNAME"); UsuarioValido(u))
        s.Linea(t, std::string(LectorLogModem::kUsuario) + u);
    s.Linea(t, "Recv: <cr><lf>CONNECT" +
                   (SoloDigitos(velocidad, 10) ? " " + velocidad : std::string()) + "<cr><lf>");
}

void Ejecucion::Cerrar(Seccion& s, std::time_t t) const {
    const auto bytes = [&](const char* nombre, const char* contador) {
        const std::string v = Variable(entorno_, nombre);
        if (SoloDigitos(v, 19)) return v;
        return Contador(raices_.sys, interfaz_, contador);
    };
    s.Linea(t, "Hanging up the modem.");
    s.Linea(t, "Session Statistics:");
    s.Linea(t, "               Reads : " + bytes("BYTES_RCVD", "rx_bytes") + " bytes");
    s.Linea(t, "               Writes: " + bytes("BYTES_SENT", "tx_bytes") + " bytes");
    s.Linea(t, dispositivo_ + " " + EtiquetaLlamadaPppd(llamada_) + " closed.");
}

// A new link file holding the text, whole or not at all: written under a temporary name that no
// reader takes, then given its own name, which must be free (the names carry a part drawn at
// random, drawn again when someone has taken one). Its name and inode, or nullopt.
std::optional<Estado::Registro> Ejecucion::Crear(std::time_t t, const std::string& texto,
                                                 const std::string& preferido) {
    std::string archivo = preferido;
    for (int intento = 0; intento < kIntentosNombre; ++intento) {
        const std::string marca = MarcaAlAzar();
        if (archivo.empty()) archivo = NombreArchivoEnlace(t, llamada_, marca);
        const std::string temporal = ".nuevo-" + marca;
        const Descriptor fd(::openat(
            dir_, temporal.c_str(),
            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0640));
        if (fd.get() < 0) {
            if (errno == EEXIST) continue;
            r_.problema = "no se puede crear " + temporal + ": " + std::strerror(errno);
            return std::nullopt;
        }
        struct stat st {};
        // On the disk before it has its name: a power cut never leaves a named file empty.
        if (!EscribirTodo(fd.get(), texto) || ::fdatasync(fd.get()) != 0 ||
            ::fstat(fd.get(), &st) != 0) {
            // A file cut short would hold a call without its lines: it goes.
            r_.problema = "no se puede escribir en " + temporal + ": " + std::strerror(errno);
            ::unlinkat(dir_, temporal.c_str(), 0);
            return std::nullopt;
        }
        if (::renameat2(dir_, temporal.c_str(), dir_, archivo.c_str(), RENAME_NOREPLACE) == 0) {
            // Its name on the disk too: after a power cut the call is not left under the
            // temporary name, which a later run removes once old.
            ::fsync(dir_);
            r_.escrito = true;
            r_.archivo = carpeta_ / archivo;
            return Estado::Registro{archivo, st.st_ino, {}};
        }
        const int e = errno;
        ::unlinkat(dir_, temporal.c_str(), 0);
        // The temporary file renamed or removed by someone else, or the name taken: again.
        if (e != EEXIST && e != ENOENT) {
            r_.problema = "no se puede crear " + archivo + ": " + std::strerror(e);
            return std::nullopt;
        }
        archivo.clear();
    }
    r_.problema = "no se puede crear el archivo de la llamada: sus nombres están ocupados";
    return std::nullopt;
}

// One file per link-up: a second run for the same link-up adds nothing. Without a pppd there is
// nothing to tell a new link-up from an old one whose end was never seen, so each run is a new
// link-up.
bool Ejecucion::SubidaYaEscrita() const {
    if (pid_ <= 0 || abierto_.empty()) return false;
    const Descriptor fd(
        ::openat(dir_, abierto_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    const auto inicio = ArranqueProceso(raices_.proc, pid_);
    const auto archivo = LeerNombreArchivoEnlace(registro_ ? registro_->archivo : abierto_);
    // A link that came up before this pppd started is an earlier pppd's with the same number,
    // whose end was never seen: not this link-up.
    const bool anterior = inicio && archivo && LecturasDe(archivo->inicio).segunda + 1 < *inicio;
    return fd.get() >= 0 && !anterior && !EnlaceCerrado(LeerDescriptor(fd.get()));
}

// The link came up: its file opened from the moment the line answered.
void Ejecucion::Subida() {
    if (SubidaYaEscrita()) return;
    QuitarTemporalesViejos(dir_, ahora_);
    std::time_t t = MomentoConexion(raices_, interfaz_, pid_, ahora_);
    if (const auto c = ContestoDelMedidor(dir_, raices_, interfaz_, pid_, ahora_))
        t = std::min(t, *c);
    Seccion s;
    Abrir(s, t);
    if (auto nuevo = Crear(t, s.Texto(), {})) {
        nuevo->apertura = s.Texto();
        estado_->Escribir(llamada_, *nuevo);
    }
}

// A line that answered at BRIVALON_CONTESTO (pppd's plugin says when), whose link never came
// up: the whole call at once.
void Ejecucion::Fallida() {
    if (apagado_) return;
    std::time_t contesto = ahora_;
    if (const std::string v = Variable(entorno_, "BRIVALON_CONTESTO"); SoloDigitos(v, 19)) {
        const long long c = std::atoll(v.c_str());
        if (c <= ahora_ && c >= ahora_ - kFallidaMaxima) contesto = static_cast<std::time_t>(c);
    }
    Seccion s;
    Abrir(s, contesto);
    Cerrar(s, ahora_);
    Crear(contesto, s.Texto(), {});
}

// Its file was taken out of the folder while its pppd ran (so no meter took it: a meter takes a
// file only once its call has ended): the whole call is written again from the record, under
// the file's own name when that is free.
void Ejecucion::ReescribirQuitada() {
    estado_->Quitar(llamada_);
    struct stat libre {};
    const bool ocupado =
        ::fstatat(dir_, registro_->archivo.c_str(), &libre, AT_SYMLINK_NOFOLLOW) == 0;
    Seccion s;
    Cerrar(s, ahora_);
    Crear(ahora_, registro_->apertura + s.Texto(), ocupado ? std::string() : registro_->archivo);
}

// The link went down: its file closed with the session's end.
void Ejecucion::Bajada() {
    if (registro_ && abierto_.empty() && pid_ > 0) {
        ReescribirQuitada();
        return;
    }
    // The file this link's coming up opened; without one (logging was off, or the file has
    // been read already) there is nothing to close.
    if (abierto_.empty()) return;
    if (registro_ && abierto_ != registro_->archivo &&
        ::renameat2(dir_, abierto_.c_str(), dir_, registro_->archivo.c_str(), RENAME_NOREPLACE) ==
            0)
        abierto_ = registro_->archivo; // renamed by someone else: back under its own name
    const Descriptor fd(
        ::openat(dir_, abierto_.c_str(),
                 O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0 || !Propio(fd.get())) {
        r_.problema = "el archivo " + abierto_ + " no es de confianza";
        return;
    }
    IntentarBloqueo(fd.get());
    if (EnlaceCerrado(LeerDescriptor(fd.get()))) {
        estado_->Quitar(llamada_);
        return; // closed meanwhile
    }
    Seccion s;
    Cerrar(s, ahora_);
    // A block cut short (a full disk) would leave the file neither open nor closed: undone.
    struct stat antes {};
    const bool medido = ::fstat(fd.get(), &antes) == 0;
    if (!EscribirTodo(fd.get(), s.Texto())) {
        r_.problema = "no se puede escribir en " + abierto_ + ": " + std::strerror(errno);
        if (medido) {
            const int t2 = ::ftruncate(fd.get(), antes.st_size);
            (void)t2;
        }
        return;
    }
    ::fdatasync(fd.get());
    estado_->Quitar(llamada_);
    r_.escrito = true;
    r_.archivo = carpeta_ / abierto_;
}

} // namespace

ResultadoGancho EjecutarGancho(FaseGancho fase, const fs::path& carpeta_dada,
                               const EntornoGancho& entorno, std::time_t ahora,
                               const RaicesGancho& raices) {
    std::error_code ec;
    const fs::path carpeta = fs::absolute(carpeta_dada, ec).lexically_normal();
    // The folder, opened without following a symlink, then checked on the open descriptor.
    const Descriptor dir(::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const int error = errno;
    if (std::string problema = ProblemaCarpeta(carpeta, dir, error); !problema.empty()) {
        ResultadoGancho r;
        r.problema = std::move(problema);
        return r;
    }
    // With logging switched off a link-up writes nothing.
    struct stat marca {};
    const bool apagado = ::fstatat(dir.get(), kArchivoSinLogPppd, &marca, AT_SYMLINK_NOFOLLOW) == 0;
    if (fase == FaseGancho::Subida && apagado) return {};
    Ejecucion ejecucion(fase, carpeta, dir.get(), entorno, ahora, raices, apagado);
    if (ejecucion.Identificar()) ejecucion.Escribir();
    return ejecucion.Resultado();
}

} // namespace brivalon
