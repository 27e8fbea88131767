#pragma once
// A file this process may not read, as a settings file left owned by root with mode 600 is to
// the user: the file gets mode 000 and, when the tests run as root (whom modes do not stop),
// the thread's file-system identity becomes the unprivileged "nobody" while the object lives.
// The folder is opened to everyone so that the rest of it stays usable meanwhile. Both modes
// are put back when the object goes, for any user, so that the test can read the file again.

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/archivo.h"

namespace brivalon::prueba {

inline constexpr uid_t kNadie = 65534;

class SinPermiso {
public:
    explicit SinPermiso(const std::filesystem::path& archivo)
        : archivo_(archivo), carpeta_(archivo.parent_path()) {
        struct stat st;
        if (::stat(archivo_.c_str(), &st) == 0) modo_archivo_ = st.st_mode & 07777;
        if (::stat(carpeta_.c_str(), &st) == 0) modo_carpeta_ = st.st_mode & 07777;
        ::chmod(carpeta_.c_str(), 0777);
        ::chmod(archivo_.c_str(), 0);
        if (::geteuid() == 0) {
            ::setfsgid(kNadie);
            ::setfsuid(kNadie);
            cambiado_ = true;
        }
    }
    ~SinPermiso() {
        if (cambiado_) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
        if (modo_archivo_) ::chmod(archivo_.c_str(), *modo_archivo_);
        if (modo_carpeta_) ::chmod(carpeta_.c_str(), *modo_carpeta_);
    }
    SinPermiso(const SinPermiso&) = delete;
    SinPermiso& operator=(const SinPermiso&) = delete;

private:
    std::filesystem::path archivo_, carpeta_;
    std::optional<mode_t> modo_archivo_, modo_carpeta_;
    bool cambiado_ = false;
};

// What a file that its mode keeps from this process holds: its mode is opened to the owner for
// the read and put back, so that a test sees a file it made unreadable as it is.
inline std::optional<std::string> LeerPese(const std::filesystem::path& archivo) {
    struct stat st;
    if (::stat(archivo.c_str(), &st) != 0) return LeerArchivo(archivo);
    ::chmod(archivo.c_str(), (st.st_mode & 07777) | 0400);
    auto datos = LeerArchivo(archivo);
    ::chmod(archivo.c_str(), st.st_mode & 07777);
    return datos;
}

} // namespace brivalon::prueba
