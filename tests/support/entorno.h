#pragma once
// An environment variable set or cleared for one test, put back as it was afterwards.

#include <cstdlib>
#include <optional>
#include <string>

namespace brivalon::prueba {

// Sets or clears an environment variable for one test and puts the old value back.
class Entorno {
public:
    Entorno(const char* nombre, const char* valor) : nombre_(nombre) {
        if (const char* v = std::getenv(nombre)) antes_ = v;
        if (valor)
            ::setenv(nombre, valor, 1);
        else
            ::unsetenv(nombre);
    }
    ~Entorno() {
        if (antes_)
            ::setenv(nombre_, antes_->c_str(), 1);
        else
            ::unsetenv(nombre_);
    }
    Entorno(const Entorno&) = delete;
    Entorno& operator=(const Entorno&) = delete;

private:
    const char* nombre_;
    std::optional<std::string> antes_;
};

} // namespace brivalon::prueba
