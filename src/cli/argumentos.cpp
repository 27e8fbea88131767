#include "cli/argumentos.h"

#include "core/carpeta.h"

namespace brivalon::cli {

const std::string* Argumentos::Uno(const std::string& nombre) const {
    const auto it = opciones.find(nombre);
    if (it == opciones.end()) return nullptr;
    if (it->second.size() > 1)
        throw ErrorUso("La opción --" + nombre + " se ha dado más de una vez.");
    return &it->second.front();
}

const std::vector<std::string>& Argumentos::Todos(const std::string& nombre) const {
    static const std::vector<std::string> kNinguno;
    const auto it = opciones.find(nombre);
    return it == opciones.end() ? kNinguno : it->second;
}

Argumentos Analizar(const std::vector<std::string>& args, const std::set<std::string>& con_valor,
                    const std::set<std::string>& sin_valor) {
    Argumentos r;
    bool solo_posicionales = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (solo_posicionales || a.size() < 3 || a.compare(0, 2, "--") != 0) {
            if (!solo_posicionales && a == "--") {
                solo_posicionales = true;
                continue;
            }
            r.posicionales.push_back(a);
            continue;
        }
        std::string nombre = a.substr(2);
        std::string valor;
        bool con_igual = false;
        if (const size_t igual = nombre.find('='); igual != std::string::npos) {
            valor = nombre.substr(igual + 1);
            nombre.resize(igual);
            con_igual = true;
        }
        if (con_valor.count(nombre)) {
            if (!con_igual) {
                if (i + 1 >= args.size())
                    throw ErrorUso("Falta el valor de la opción --" + nombre + ".");
                valor = args[++i];
            }
            r.opciones[nombre].push_back(valor);
        } else if (sin_valor.count(nombre)) {
            if (con_igual) throw ErrorUso("La opción --" + nombre + " no lleva valor.");
            r.opciones[nombre].push_back({});
        } else {
            throw ErrorUso("Opción desconocida: --" + nombre + ".");
        }
    }
    return r;
}

std::filesystem::path CarpetaDe(const Argumentos& a) {
    if (const std::string* d = a.Uno("datos")) {
        if (d->empty()) throw ErrorUso("La opción --datos necesita una carpeta.");
        return *d;
    }
    // The user's own data folder is made on first use, as the meter makes it.
    std::filesystem::path carpeta = CarpetaDatos();
    std::error_code ec;
    std::filesystem::create_directories(carpeta, ec);
    return carpeta;
}

} // namespace brivalon::cli
