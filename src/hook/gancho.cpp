#include "hook/gancho.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/fecha.h"
#include "platform/pppd.h"
#include "register/log.h"

namespace brivalon {

namespace fs = std::filesystem;

namespace {

// How far before ip-up the interface's pid file may be written to count as this call's connect
// moment: the PPP negotiation and the login take seconds, not minutes.
constexpr std::time_t kNegociacionMaxima = 120;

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
        std::ifstream f(proc / std::to_string(pid) / "stat");
        const std::string stat{std::istreambuf_iterator<char>(f), {}};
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

// The moment the serial link was established: the mtime of pppd's /run/<iface>.pid, when it is
// root's (or the hook's user's) and plausible; else the present.
std::time_t MomentoConexion(const fs::path& run, const std::string& interfaz, std::time_t ahora) {
    struct stat st {};
    const fs::path ruta = run / (interfaz + ".pid");
    if (::lstat(ruta.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return ahora;
    if (st.st_uid != 0 && st.st_uid != ::geteuid()) return ahora;
    if (st.st_mtime > ahora || st.st_mtime < ahora - kNegociacionMaxima) return ahora;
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

} // namespace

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

    const std::string interfaz = Limpio(Variable(entorno, "PPP_IFACE", "IFNAME"), "");
    if (interfaz.empty()) {
        r.problema = "falta PPP_IFACE: no se sabe de qué conexión se trata";
        return r;
    }
    long pid = 0;
    if (const std::string p = Variable(entorno, "PPPD_PID"); SoloDigitos(p, 9))
        pid = std::stol(p);
    else
        pid = PppdAntepasado(raices.proc);
    const std::string dispositivo = Limpio(Variable(entorno, "PPP_TTY", "DEVICE"), "modem");

    int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (subida) flags |= O_CREAT;
    const Descriptor log(::openat(dir.get(), kArchivoLogPppd, flags, 0640));
    if (log.get() < 0) {
        if (!subida && errno == ENOENT) return r; // no log: no section to close
        r.problema = errno == ELOOP ? std::string("el registro ") + kArchivoLogPppd +
                                          " es un enlace simbólico; no se escribe"
                                    : std::string("no se puede abrir ") + kArchivoLogPppd + ": " +
                                          std::strerror(errno);
        return r;
    }
    if (::fstat(log.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_nlink != 1) {
        r.problema = std::string("el registro ") + kArchivoLogPppd +
                     " no es de confianza (no es un archivo propio de root con un solo nombre)";
        return r;
    }
    while (::flock(log.get(), LOCK_EX) != 0 && errno == EINTR) {
    }

    LlamadaPppd llamada{interfaz, pid};
    Seccion s;
    if (subida) {
        const FechaHora t = Local(MomentoConexion(raices.run, interfaz, ahora));
        const std::string velocidad = Variable(entorno, "PPP_SPEED", "SPEED");
        s.Linea(t, dispositivo + " " + EtiquetaLlamadaPppd(llamada) + " in use.");
        s.Linea(t, "Recv: <cr><lf>CONNECT" +
                       (SoloDigitos(velocidad, 10) ? " " + velocidad : std::string()) + "<cr><lf>");
    } else {
        // The section this call's coming up opened; without one (logging was off, or the log
        // was deleted meanwhile) there is nothing to close.
        std::string texto;
        char trozo[65536];
        for (off_t en = 0;;) {
            const ssize_t n = ::pread(log.get(), trozo, sizeof trozo, en);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            texto.append(trozo, static_cast<size_t>(n));
            en += n;
        }
        std::optional<LlamadaPppd> abierta;
        for (const LlamadaPppd& a : LlamadasAbiertasPppd(texto))
            if (a.interfaz == interfaz && (a.pid == pid || a.pid == 0 || pid == 0)) abierta = a;
        if (!abierta) return r;
        llamada = *abierta;
        const FechaHora t = Local(ahora);
        const auto bytes = [&](const char* nombre) {
            const std::string v = Variable(entorno, nombre);
            return SoloDigitos(v, 19) ? v : std::string("0");
        };
        s.Linea(t, "Hanging up the modem.");
        s.Linea(t, "Session Statistics:");
        s.Linea(t, "               Reads : " + bytes("BYTES_RCVD") + " bytes");
        s.Linea(t, "               Writes: " + bytes("BYTES_SENT") + " bytes");
        s.Linea(t, dispositivo + " " + EtiquetaLlamadaPppd(llamada) + " closed.");
    }
    // A section cut short (a full disk) would run into the next call's lines: it is undone.
    struct stat antes {};
    const bool medido = ::fstat(log.get(), &antes) == 0;
    if (!EscribirTodo(log.get(), s.Texto())) {
        r.problema =
            std::string("no se puede escribir en ") + kArchivoLogPppd + ": " + std::strerror(errno);
        if (medido) {
            const int t = ::ftruncate(log.get(), antes.st_size);
            (void)t;
        }
        return r;
    }
    r.escrito = true;
    return r;
}

} // namespace brivalon
