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

InstanciaUnicaArchivo::InstanciaUnicaArchivo(std::filesystem::path archivo)
    : archivo_(std::move(archivo)) {}

InstanciaUnicaArchivo::~InstanciaUnicaArchivo() {
    // Closing the descriptor drops the lock. The file itself stays: removing it would let a
    // later guard lock a new file while an older one still holds the removed one.
    if (fd_ >= 0) ::close(fd_);
}

bool InstanciaUnicaArchivo::Adquirir() {
    if (fd_ >= 0) return true;
    int fd;
    do {
        fd = ::open(archivo_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return true;
    int res;
    do {
        res = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (res != 0 && errno == EINTR);
    if (res == 0) {
        fd_ = fd;
        return true;
    }
    const bool otra = errno == EWOULDBLOCK;
    ::close(fd);
    return !otra;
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
