#pragma once
// The locale of a Spanish desktop (es_ES.UTF-8: "," as decimal point, "." between thousands),
// set as the windowed programs set it: from the environment with setlocale(LC_ALL, ""). Stored
// text must not change with it. Where the system has not generated es_ES.UTF-8, it is built once
// with localedef into a folder of the build tree and LOCPATH points there (for this process and
// the programs it starts), so that these tests never go without it.

#include <clocale>
#include <fcntl.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/entorno.h"

#ifndef BRIVALON_LOCALES
#define BRIVALON_LOCALES "/tmp/brivalon-locales"
#endif

namespace brivalon::prueba {

inline constexpr const char* kLocaleEspanol = "es_ES.UTF-8";

inline bool HayLocaleEspanol() {
    const locale_t l = ::newlocale(LC_ALL_MASK, kLocaleEspanol, static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0)) return false;
    ::freelocale(l);
    return true;
}

// Makes es_ES.UTF-8 loadable by this process and the programs it starts. Empty when it is;
// otherwise what went wrong.
inline std::string PrepararLocaleEspanol() {
    if (HayLocaleEspanol()) return {};
    namespace fs = std::filesystem;
    const fs::path carpeta = BRIVALON_LOCALES;
    const fs::path hecho = carpeta / kLocaleEspanol;
    std::error_code ec;
    fs::create_directories(carpeta, ec);
    // One builder at a time: the test programs run side by side.
    const int cerrojo = ::open((carpeta / ".bloqueo").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (cerrojo >= 0) ::flock(cerrojo, LOCK_EX);
    if (!fs::exists(hecho / "LC_NUMERIC", ec)) {
        const fs::path nuevo = carpeta / (".nuevo-" + std::to_string(::getpid()));
        fs::remove_all(nuevo, ec);
        fs::create_directories(nuevo, ec);
        const std::string destino = (nuevo / kLocaleEspanol).string();
        const pid_t hijo = ::fork();
        if (hijo == 0) {
            const int nulo = ::open("/dev/null", O_WRONLY);
            if (nulo >= 0) ::dup2(nulo, 1), ::dup2(nulo, 2);
            ::execlp("localedef", "localedef", "-i", "es_ES", "-f", "UTF-8", destino.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (hijo > 0) ::waitpid(hijo, nullptr, 0);
        // localedef may warn with a non-zero exit and still write the locale: its files count.
        if (fs::exists(fs::path(destino) / "LC_NUMERIC", ec)) fs::rename(destino, hecho, ec);
        fs::remove_all(nuevo, ec);
    }
    if (cerrojo >= 0) ::close(cerrojo);
    if (!fs::exists(hecho / "LC_NUMERIC", ec))
        return "No se ha podido crear el locale es_ES.UTF-8 con localedef en " + carpeta.string() +
               " (instale el paquete locales).";
    ::setenv("LOCPATH", carpeta.c_str(), 1);
    if (!HayLocaleEspanol())
        return "El locale es_ES.UTF-8 de " + carpeta.string() + " no se puede cargar.";
    return {};
}

// The process in es_ES.UTF-8 as a windowed program starts on a Spanish desktop, while the
// object lives: the environment says so, and setlocale(LC_ALL, "") takes it. Problema() says why
// it could not be had (the locale then is left as it was).
class EnEspanol {
public:
    EnEspanol() : problema_(PrepararLocaleEspanol()) {
        if (const char* a = std::setlocale(LC_ALL, nullptr)) antes_ = a;
        if (!problema_.empty()) return;
        lc_all_.emplace("LC_ALL", kLocaleEspanol);
        lang_.emplace("LANG", kLocaleEspanol);
        if (!std::setlocale(LC_ALL, ""))
            problema_ = "setlocale(LC_ALL, \"\") no acepta es_ES.UTF-8.";
        else if (std::string(std::localeconv()->decimal_point) != ",")
            problema_ = "El locale es_ES.UTF-8 no tiene la coma decimal.";
    }
    ~EnEspanol() {
        lang_.reset();
        lc_all_.reset();
        std::setlocale(LC_ALL, antes_.c_str());
    }
    EnEspanol(const EnEspanol&) = delete;
    EnEspanol& operator=(const EnEspanol&) = delete;

    const std::string& Problema() const { return problema_; }

private:
    std::string problema_;
    std::string antes_ = "C";
    std::optional<Entorno> lc_all_, lang_;
};

} // namespace brivalon::prueba
