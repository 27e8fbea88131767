#include "platform/instancia_unica.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#include "core/carpeta.h"

namespace brivalon {
namespace {

constexpr const char* kNombreCerrojo = "brivalon.lock";
constexpr const char* kNombreCanal = "brivalon.sock";

// A folder that belongs to the user and that nobody else may write to.
bool EsCarpetaSegura(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

} // namespace

InstanciaUnicaArchivo::InstanciaUnicaArchivo(std::filesystem::path archivo,
                                             std::filesystem::path datos)
    : archivo_(std::move(archivo)), datos_(std::move(datos)) {}

InstanciaUnicaArchivo::~InstanciaUnicaArchivo() {
    // Closing the descriptor drops the lock. The file itself stays: removing it would let a
    // later guard lock a new file while an older one still holds the removed one.
    if (fd_ >= 0) ::close(fd_);
    if (fd_datos_ >= 0) ::close(fd_datos_);
}

namespace {

int AbrirCerrojo(const std::filesystem::path& ruta, int modo) {
    // A lock needs no write access: a read-only descriptor also lets another user's lock file in
    // a shared folder be locked, and leaves nothing open for writing that would keep the data
    // folder from being remounted read-only under a running meter.
    int fd;
    do {
        fd = ::open(ruta.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, modo);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == EACCES) {
        do {
            fd = ::open(ruta.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
    }
    return fd;
}

bool Bloquear(int fd, int como) {
    int res;
    do {
        res = ::flock(fd, como | LOCK_NB);
    } while (res != 0 && errno == EINTR);
    return res == 0;
}

} // namespace

bool InstanciaUnicaArchivo::Adquirir() {
    if (fd_ >= 0) return true;
    int fd;
    do {
        fd = ::open(archivo_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return true;
    if (!Bloquear(fd, LOCK_EX)) {
        const bool otra = errno == EWOULDBLOCK;
        ::close(fd);
        return !otra;
    }
    fd_ = fd;
    if (datos_.empty()) return true;
    std::error_code ec;
    const std::filesystem::path absoluta = std::filesystem::absolute(datos_, ec).lexically_normal();
    const std::string texto = (ec ? datos_ : absoluta).string() + "\n";
    // Only said to a second start: without it, that start names no folder.
    if (::ftruncate(fd_, 0) == 0 &&
        ::pwrite(fd_, texto.data(), texto.size(), 0) != static_cast<ssize_t>(texto.size())) {
        const int r = ::ftruncate(fd_, 0);
        (void)r;
    }
    // The folder's lock: a command changing the folder ends before the meter reads it.
    const int fdd = AbrirCerrojo(datos_ / kArchivoMedidor, 0644);
    if (fdd < 0) return true;
    for (int i = 0; i < kEsperaCarpeta * 20; ++i) {
        if (Bloquear(fdd, LOCK_EX)) {
            fd_datos_ = fdd;
            return true;
        }
        if (errno != EWOULDBLOCK) break;
        ::usleep(50000);
    }
    // Held all along (another user's meter on a shared folder): the meter runs without it.
    ::close(fdd);
    return true;
}

std::optional<std::filesystem::path> InstanciaUnicaArchivo::CarpetaDeLaOtra() const {
    const int fd = ::open(archivo_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buf[4096];
    const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    ::close(fd);
    if (n <= 1 || buf[n - 1] != '\n') return std::nullopt;
    return std::filesystem::path(std::string(buf, static_cast<size_t>(n - 1)));
}

UsoDeCarpeta::UsoDeCarpeta(const std::filesystem::path& datos) {
    // Never made here: a folder without it has never had a meter running on it.
    do {
        fd_ = ::open((datos / kArchivoMedidor).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return;
    if (!Bloquear(fd_, LOCK_SH)) {
        medidor_ = errno == EWOULDBLOCK;
        ::close(fd_);
        fd_ = -1;
    }
}

UsoDeCarpeta::~UsoDeCarpeta() {
    if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path InstanciaUnicaArchivo::Canal() const {
    return archivo_.parent_path() / kNombreCanal;
}

bool CarpetaPrivada(const std::filesystem::path& carpeta) {
    if (::mkdir(carpeta.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // Whether it was made now or was there before, it is checked as it stands: lstat, so that
    // a symbolic link put in its place is refused.
    struct stat st {};
    return ::lstat(carpeta.c_str(), &st) == 0 && EsCarpetaSegura(st);
}

std::filesystem::path RutaInstanciaUnica() {
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/') {
        struct stat st {};
        if (::stat(xdg, &st) == 0 && EsCarpetaSegura(st) && ::access(xdg, W_OK | X_OK) == 0)
            return std::filesystem::path(xdg) / kNombreCerrojo;
    }
    const std::filesystem::path privada =
        std::filesystem::path("/tmp") / ("brivalon-" + std::to_string(::geteuid()));
    if (CarpetaPrivada(privada)) return privada / kNombreCerrojo;
    // The data folder is the user's own; it is made here when it does not exist yet, so that
    // the lock file can be opened in it.
    const std::filesystem::path datos = CarpetaDatosEstandar();
    std::error_code ec;
    std::filesystem::create_directories(datos, ec);
    return datos / kNombreCerrojo;
}

} // namespace brivalon
