#include "core/archivo.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/errores.h"
#include "core/reloj.h"

namespace brivalon {
namespace {

FirmaArchivo FirmaDe(const struct stat& st) {
    FirmaArchivo f;
    f.dispositivo = st.st_dev;
    f.nodo = st.st_ino;
    f.tamano = st.st_size;
    f.modificado_ns = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    f.cambiado_ns = int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
    return f;
}

std::string Motivo(const char* que, const std::filesystem::path& ruta) {
    return std::string(que) + " " + ruta.string() + ": " + std::strerror(errno);
}

bool EscribirTodo(int fd, std::string_view datos) {
    while (!datos.empty()) {
        const ssize_t n = ::write(fd, datos.data(), datos.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        datos.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::atomic<int> operaciones{0};

int MatarEn() {
    static const int n = [] {
        const char* v = std::getenv("BRIVALON_MATAR_EN");
        return v ? std::atoi(v) : 0;
    }();
    return n;
}

} // namespace

// ".<name>.tmp.<pid>.<n>", ".<name>.lnk.<pid>.<n>" and ".<name>.nuevo.<pid>.<n>": the
// temporaries of one target. Those of a process that no longer runs can only be left by a
// kill; they are removed.
void BorrarTemporalesHuerfanos(const std::filesystem::path& ruta) {
    std::filesystem::path carpeta = ruta.parent_path();
    if (carpeta.empty()) carpeta = ".";
    const std::string nombre = ruta.filename().string();
    DIR* d = ::opendir(carpeta.c_str());
    if (!d) return;
    const std::string prefijo = "." + nombre + ".";
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n(e->d_name);
        if (n.size() <= prefijo.size() + 4 || n.substr(0, prefijo.size()) != prefijo) continue;
        std::string_view resto = n.substr(prefijo.size());
        bool nuestro = false;
        for (const std::string_view marca : {"tmp.", "lnk.", "nuevo."})
            if (resto.substr(0, marca.size()) == marca) {
                resto.remove_prefix(marca.size());
                nuestro = true;
                break;
            }
        if (!nuestro) continue;
        const size_t punto = resto.find('.');
        if (punto == 0 || punto == std::string_view::npos) continue;
        long pid = 0;
        bool numero = true;
        for (const char c : resto.substr(0, punto)) {
            if (c < '0' || c > '9' || pid > 99999999) numero = false;
            pid = pid * 10 + (c - '0');
        }
        if (!numero || pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        PuntoDeFallo();
        ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

void PuntoDeFallo() {
    const int n = ++operaciones;
    if (MatarEn() > 0 && n >= MatarEn()) ::raise(SIGKILL);
}

int OperacionesDeArchivo() {
    return operaciones.load();
}

std::optional<std::string> LeerArchivoDelSistema(const std::filesystem::path& ruta,
                                                 size_t maximo) {
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::string texto;
    char trozo[4096];
    bool bien = true;
    while (texto.size() < maximo) {
        const ssize_t n = ::read(fd, trozo, std::min(sizeof trozo, maximo - texto.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) bien = false;
        if (n <= 0) break;
        texto.append(trozo, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!bien) return std::nullopt;
    return texto;
}

std::string LeerDescriptorHasta(int fd, size_t tamano) {
    std::string texto(tamano, '\0');
    size_t leido = 0;
    while (leido < texto.size()) {
        const ssize_t n =
            ::pread(fd, texto.data() + leido, texto.size() - leido, static_cast<off_t>(leido));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        leido += static_cast<size_t>(n);
    }
    texto.resize(leido);
    return texto;
}

bool ExisteArchivo(const std::filesystem::path& ruta) {
    struct stat st;
    return ::stat(ruta.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<ArchivoLeido> LeerArchivoConFirma(const std::filesystem::path& ruta) {
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        throw ErrorArchivo(Motivo("No se puede abrir", ruta));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const std::string motivo = Motivo("No se puede leer", ruta);
        ::close(fd);
        throw ErrorArchivo(motivo);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (S_ISDIR(st.st_mode)) return std::nullopt;
        throw ErrorArchivo("No es un archivo: " + ruta.string());
    }
    ArchivoLeido r;
    r.firma = FirmaDe(st);
    r.datos.resize(static_cast<size_t>(st.st_size));
    size_t leido = 0;
    for (;;) {
        if (leido == r.datos.size()) r.datos.resize(leido + 4096);
        const ssize_t n = ::read(fd, r.datos.data() + leido, r.datos.size() - leido);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            throw ErrorArchivo(Motivo("No se puede leer", ruta));
        }
        if (n == 0) break;
        leido += static_cast<size_t>(n);
    }
    r.datos.resize(leido);
    ::close(fd);
    return r;
}

std::optional<std::string> LeerArchivo(const std::filesystem::path& ruta) {
    auto r = LeerArchivoConFirma(ruta);
    if (!r) return std::nullopt;
    return std::move(r->datos);
}

std::optional<FirmaArchivo> Firma(const std::filesystem::path& ruta) {
    struct stat st;
    if (::stat(ruta.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FirmaDe(st);
}

namespace {
thread_local SincronizacionAgrupada* g_agrupada = nullptr;

void FsyncCarpeta(const std::filesystem::path& carpeta) {
    PuntoDeFallo();
    const int dir = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
} // namespace

SincronizacionAgrupada::SincronizacionAgrupada(std::filesystem::path carpeta)
    : carpeta_((carpeta.empty() ? std::filesystem::path(".") : carpeta).lexically_normal()),
      anterior_(g_agrupada) {
    g_agrupada = this;
}

SincronizacionAgrupada::~SincronizacionAgrupada() {
    g_agrupada = anterior_;
    Cumplir();
}

void SincronizacionAgrupada::Cumplir() {
    if (!pendiente_) return;
    pendiente_ = false;
    FsyncCarpeta(carpeta_);
}

void SincronizarCarpetaDe(const std::filesystem::path& carpeta) {
    const auto normal = (carpeta.empty() ? std::filesystem::path(".") : carpeta).lexically_normal();
    for (SincronizacionAgrupada* g = g_agrupada; g; g = g->anterior_)
        if (g->carpeta_ == normal) {
            // The kill point stays where the sync was: a kill here leaves the same state.
            PuntoDeFallo();
            g->pendiente_ = true;
            return;
        }
    FsyncCarpeta(normal);
}

// A hidden name beside the file, unique to this process and call.
static std::filesystem::path NombreTemporal(const std::filesystem::path& ruta, const char* marca) {
    static std::atomic<unsigned> contador{0};
    std::filesystem::path carpeta = ruta.parent_path();
    if (carpeta.empty()) carpeta = ".";
    std::string nombre(1, '.');
    nombre += ruta.filename().string();
    nombre += marca;
    nombre += std::to_string(::getpid());
    nombre += '.';
    nombre += std::to_string(contador++);
    return carpeta / nombre;
}

namespace {
void Reemplazar(const std::filesystem::path& ruta, std::string_view datos, bool esperar) {
    std::filesystem::path carpeta = ruta.parent_path();
    if (carpeta.empty()) carpeta = ".";
    BorrarTemporalesHuerfanos(ruta);
    std::filesystem::path temporal;
    int fd = -1;
    for (int intento = 0; intento < 100 && fd < 0; ++intento) {
        temporal = NombreTemporal(ruta, ".tmp.");
        PuntoDeFallo();
        fd = ::open(temporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) throw ErrorArchivo(Motivo("No se puede escribir", ruta));
    // The new version keeps the old one's owner (where this process may give it), group and
    // permissions: a register the user made private stays private, a file of a shared group
    // stays in it, a file of the user's that root saves stays the user's. Set-id bits are not
    // carried over: no data file needs them.
    struct stat antes;
    if (::stat(ruta.c_str(), &antes) == 0 && S_ISREG(antes.st_mode)) {
        if (::fchown(fd, antes.st_uid, antes.st_gid) != 0)
            (void)!::fchown(fd, static_cast<uid_t>(-1), antes.st_gid);
        ::fchmod(fd, antes.st_mode & 0777);
    }
    PuntoDeFallo();
    bool escrito = EscribirTodo(fd, datos);
    if (escrito && esperar) {
        PuntoDeFallo();
        escrito = ::fsync(fd) == 0;
    }
    if (!escrito) {
        const std::string motivo = Motivo("No se puede escribir", ruta);
        ::close(fd);
        ::unlink(temporal.c_str());
        throw ErrorArchivo(motivo);
    }
    const bool cerrado = ::close(fd) == 0;
    if (cerrado) PuntoDeFallo();
    if (!cerrado || ::rename(temporal.c_str(), ruta.c_str()) != 0) {
        const std::string motivo = Motivo("No se puede escribir", ruta);
        ::unlink(temporal.c_str());
        throw ErrorArchivo(motivo);
    }
    if (esperar) SincronizarCarpetaDe(carpeta);
}
} // namespace

void EscribirAtomico(const std::filesystem::path& ruta, std::string_view datos) {
    Reemplazar(ruta, datos, true);
}

void EscribirSinEsperar(const std::filesystem::path& ruta, std::string_view datos) {
    Reemplazar(ruta, datos, false);
}

void CopiarArchivo(const std::filesystem::path& origen, const std::filesystem::path& destino) {
    BorrarTemporalesHuerfanos(destino);
    const std::filesystem::path temporal = NombreTemporal(destino, ".lnk.");
    PuntoDeFallo();
    if (::link(origen.c_str(), temporal.c_str()) == 0) {
        PuntoDeFallo();
        if (::rename(temporal.c_str(), destino.c_str()) == 0) {
            // When destino already was a name of the same file, rename leaves both names.
            ::unlink(temporal.c_str());
            return;
        }
        ::unlink(temporal.c_str());
    }
    const auto datos = LeerArchivo(origen);
    if (!datos) throw ErrorArchivo("No existe " + origen.string());
    EscribirAtomico(destino, *datos);
}

void BorrarArchivo(const std::filesystem::path& ruta) {
    PuntoDeFallo();
    if (::unlink(ruta.c_str()) != 0) {
        if (errno == ENOENT) return;
        throw ErrorArchivo(Motivo("No se puede borrar", ruta));
    }
    SincronizarCarpetaDe(ruta.parent_path());
}

void RenombrarArchivo(const std::filesystem::path& origen, const std::filesystem::path& destino) {
    PuntoDeFallo();
    if (::rename(origen.c_str(), destino.c_str()) != 0)
        throw ErrorArchivo(Motivo("No se puede renombrar", origen));
    SincronizarCarpetaDe(destino.parent_path());
}

std::filesystem::path CopiaFechada(const std::filesystem::path& ruta,
                                   const std::filesystem::path& carpeta) {
    const auto datos = LeerArchivo(ruta);
    if (!datos) throw ErrorArchivo("No existe " + ruta.string());
    return CopiaFechadaDe(*datos, ruta, carpeta);
}

std::filesystem::path CopiaFechadaDe(std::string_view datos, const std::filesystem::path& ruta,
                                     const std::filesystem::path& carpeta) {
    const FechaHora t = Ahora();
    char sello[32];
    std::snprintf(sello, sizeof sello, "-%04d%02d%02d-%02d%02d%02d", t.Anio(), t.Mes(), t.Dia(),
                  t.Horas(), t.Minutos(), t.Segs());
    const auto destino = carpeta.empty() ? ruta.parent_path() : carpeta;
    const std::string base = ruta.stem().string() + sello, ext = ruta.extension().string();
    std::filesystem::path copia = destino / (base + ext);
    for (int n = 2; ExisteArchivo(copia); ++n)
        copia = destino / (base + "-" + std::to_string(n) + ext);
    EscribirAtomico(copia, datos);
    return copia;
}

BloqueoArchivo::BloqueoArchivo(const std::filesystem::path& ruta, bool crear_carpeta) {
    const auto abrir = [&] {
        for (int intento = 0; intento < 100; ++intento) {
            const int fd = ::open(ruta.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            if (fd >= 0 || errno != ENOENT) return fd;
            const int nuevo =
                ::open(ruta.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (nuevo >= 0) creado_ = true;
            if (nuevo >= 0 || errno != EEXIST) return nuevo;
        }
        return -1;
    };
    fd_ = abrir();
    if (fd_ < 0 && errno == ENOENT && crear_carpeta) {
        std::error_code ec;
        std::filesystem::create_directories(ruta.parent_path(), ec);
        fd_ = abrir();
    }
    // Another user's lock file (one left by root): a read-only descriptor locks as well.
    if (fd_ < 0 && errno == EACCES)
        fd_ = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

BloqueoArchivo::~BloqueoArchivo() {
    if (fd_ >= 0) ::close(fd_); // closing releases the lock
}

std::filesystem::path RutaBloqueo(const std::filesystem::path& log) {
    return log.string() + ".lock";
}

int64_t AhoraNs() {
    timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

} // namespace brivalon
