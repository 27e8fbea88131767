#include "settings/permisos.h"

#include <algorithm>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brivalon {
namespace {

bool Puede(const std::filesystem::path& ruta, int modo) {
    return ::faccessat(AT_FDCWD, ruta.c_str(), modo, AT_EACCESS) == 0;
}

// Adds the entries of one folder that cannot be used; `escribible`: whether the folder lets
// this user replace its files.
void Revisar(const std::filesystem::path& carpeta, const std::string& prefijo, bool escribible,
             std::vector<std::string>& r) {
    std::error_code ec;
    std::vector<std::string> aqui;
    for (std::filesystem::directory_iterator it(carpeta, ec), fin; !ec && it != fin;
         it.increment(ec)) {
        const auto ruta = it->path();
        struct stat st {};
        if (::lstat(ruta.c_str(), &st) != 0) continue;
        const std::string nombre = prefijo + ruta.filename().string();
        if (S_ISREG(st.st_mode)) {
            if (!Puede(ruta, R_OK) || (!Puede(ruta, W_OK) && !escribible)) aqui.push_back(nombre);
        } else if (S_ISDIR(st.st_mode) && ruta.filename() == "Copias" && prefijo.empty()) {
            if (!Puede(ruta, R_OK | W_OK | X_OK))
                aqui.push_back(nombre + "/");
            else
                Revisar(ruta, nombre + "/", true, aqui);
        }
    }
    std::sort(aqui.begin(), aqui.end());
    r.insert(r.end(), aqui.begin(), aqui.end());
}

} // namespace

std::vector<std::string> ArchivosAjenos(const std::filesystem::path& datos) {
    std::vector<std::string> r;
    struct stat st {};
    if (::stat(datos.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return r;
    const bool escribible = Puede(datos, W_OK | X_OK);
    if (!escribible) r.push_back(".");
    if (!Puede(datos, R_OK | X_OK)) return r;
    Revisar(datos, "", escribible, r);
    return r;
}

std::string AvisoArchivosAjenos(const std::filesystem::path& datos,
                                const std::vector<std::string>& ajenos) {
    if (ajenos.empty()) return {};
    std::string nombres;
    for (size_t i = 0; i < ajenos.size(); ++i) {
        if (i) nombres += i + 1 == ajenos.size() ? " y " : ", ";
        nombres += ajenos[i] == "." ? "la propia carpeta" : ajenos[i];
    }
    std::string usuario;
    if (const passwd* p = ::getpwuid(::geteuid())) usuario = p->pw_name;
    if (usuario.empty()) usuario = std::to_string(::geteuid());
    std::string carpeta = datos.string(), citada = "'";
    for (const char c : carpeta) citada += c == '\'' ? std::string("'\\''") : std::string(1, c);
    citada += '\'';
    return "En la carpeta de datos " + carpeta +
           (ajenos.size() == 1 ? " hay un archivo que este usuario no puede abrir ni sustituir: "
                               : " hay archivos que este usuario no puede abrir ni sustituir: ") +
           nombres +
           " (suele pasar tras abrir el programa una vez con sudo). No se escribe nada sobre " +
           (ajenos.size() == 1 ? "él" : "ellos") +
           ". Para devolvérselos a su usuario, ejecute: sudo chown -R " + usuario + ": " + citada;
}

} // namespace brivalon
