#pragma once
// A file this process may not read, as a settings file left owned by root with mode 600 is to
// the user: the file gets mode 000 and, when the tests run as root (whom modes do not stop),
// the thread's file-system identity becomes the unprivileged "nobody" while the object lives.
// The folder is opened to everyone so that the rest of it stays usable meanwhile.

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace brivalon::prueba {

inline constexpr uid_t kNadie = 65534;

class SinPermiso {
public:
    explicit SinPermiso(const std::filesystem::path& archivo) {
        ::chmod(archivo.parent_path().c_str(), 0777);
        ::chmod(archivo.c_str(), 0);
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
    }
    SinPermiso(const SinPermiso&) = delete;
    SinPermiso& operator=(const SinPermiso&) = delete;

private:
    bool cambiado_ = false;
};

} // namespace brivalon::prueba
