#include "platform/autoarranque_xdg.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <vector>

#include "core/archivo.h"
#include "core/texto.h"

namespace brivalon {
namespace {

constexpr std::string_view kNombreArchivo = "brivalon.desktop";

// Characters that make an Exec argument need its double quotes; a carriage return is no
// reserved character but is quoted too, so that no reader takes it for a separator.
constexpr std::string_view kReservados = " \t\n\r\"'\\><~|&;$*?#()`";

// Whether a desktop entry's string value can hold the text: UTF-8 without control characters,
// except those that have escapes of their own.
bool Representable(std::string_view s) {
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return false;
    }
    return EsUtf8Valido(s);
}

// A desktop entry's string value with its escapes.
std::string ValorTexto(std::string_view citado) {
    std::string valor;
    for (const char c : citado) {
        switch (c) {
        case '\\':
            valor += "\\\\";
            break;
        case '\n':
            valor += "\\n";
            break;
        case '\t':
            valor += "\\t";
            break;
        case '\r':
            valor += "\\r";
            break;
        default:
            valor += c;
        }
    }
    return valor;
}

// The argument with the quoting of the Exec key, its "%" doubled, and the escapes of string
// values on top: so a backslash inside quotes becomes four backslashes in the file.
std::string ArgumentoExec(std::string_view arg) {
    std::string citado;
    const bool comillas = arg.empty() || arg.find_first_of(kReservados) != arg.npos;
    if (comillas) citado += '"';
    for (const char c : arg) {
        if (comillas && (c == '"' || c == '`' || c == '$' || c == '\\')) citado += '\\';
        citado += c;
        if (c == '%') citado += '%';
    }
    if (comillas) citado += '"';

    return ValorTexto(citado);
}

// Undoes the escapes of a string value. An unknown escape is kept as it stands, so that an
// Exec line written with one level of escaping too few still reads as its writer meant.
std::string SinEscapes(std::string_view v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\' || i + 1 == v.size()) {
            s += v[i];
            continue;
        }
        switch (v[++i]) {
        case 's':
            s += ' ';
            break;
        case 'n':
            s += '\n';
            break;
        case 't':
            s += '\t';
            break;
        case 'r':
            s += '\r';
            break;
        case '\\':
            s += '\\';
            break;
        default:
            s += '\\';
            s += v[i];
        }
    }
    return s;
}

// The field codes of one argument: "%%" is a "%", any other code expands to nothing here (an
// argument made of one code alone disappears, as a file or URL list with no items does).
std::optional<std::string> SinCodigos(const std::string& arg, bool citado) {
    if (!citado && arg.size() == 2 && arg[0] == '%' && arg[1] != '%') return std::nullopt;
    std::string s;
    for (size_t i = 0; i < arg.size(); ++i) {
        if (arg[i] == '%' && i + 1 < arg.size()) {
            if (arg[++i] == '%') s += '%';
            continue;
        }
        s += arg[i];
    }
    return s;
}

// The arguments of an Exec value as the file holds it; nullopt when a quote is not closed.
std::optional<std::vector<std::string>> ArgumentosExec(std::string_view valor) {
    const std::string s = SinEscapes(valor);
    std::vector<std::string> args;
    std::string actual;
    bool hay = false, citado = false;
    auto cerrar = [&] {
        if (hay) {
            if (auto a = SinCodigos(actual, citado)) args.push_back(std::move(*a));
        }
        actual.clear();
        hay = citado = false;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == ' ' || c == '\t') {
            cerrar();
        } else if (c == '"') {
            hay = citado = true;
            for (++i;; ++i) {
                if (i >= s.size()) return std::nullopt;
                if (s[i] == '"') break;
                if (s[i] == '\\' && i + 1 < s.size() &&
                    std::string_view("\"`$\\").find(s[i + 1]) != std::string_view::npos)
                    ++i;
                actual += s[i];
            }
        } else if (c == '\\' && i + 1 < s.size()) {
            hay = true;
            actual += s[++i];
        } else {
            hay = true;
            actual += c;
        }
    }
    cerrar();
    return args;
}

// Creates the folder and the missing ones above it, each readable by the user alone.
bool CrearCarpetas(const std::filesystem::path& carpeta) {
    std::filesystem::path parcial;
    for (const auto& parte : carpeta) {
        parcial /= parte;
        if (::mkdir(parcial.c_str(), 0700) == 0) continue;
        if (errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(carpeta.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Contenido(const std::string& ejecutable, const std::vector<std::string>& argumentos) {
    std::string exec = ArgumentoExec(ejecutable);
    for (const std::string& a : argumentos) exec += " " + ArgumentoExec(a);
    std::string t;
    t += "[Desktop Entry]\n";
    t += "Type=Application\n";
    t += "Version=1.1\n";
    t += "Name=Brivalon\n";
    t += "GenericName=Contador de llamadas\n";
    t += "Comment=Mide el tiempo y el coste de las llamadas de acceso telefónico a Internet\n";
    // An entry left behind once the program is gone is skipped by the desktop.
    t += "TryExec=" + ValorTexto(ejecutable) + "\n";
    t += "Exec=" + exec + "\n";
    t += "Icon=brivalon\n";
    t += "Terminal=false\n";
    t += "Categories=Network;Dialup;\n";
    t += "StartupNotify=false\n";
    t += "X-GNOME-Autostart-enabled=true\n";
    return t;
}

} // namespace

std::filesystem::path CarpetaConfiguracion() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative path in the variable is no valid value and is ignored.
    if (xdg && *xdg == '/') return std::filesystem::path(xdg);
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".config";
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return std::filesystem::path(pw->pw_dir) / ".config";
    return std::filesystem::path(".config");
}

AutoarranqueXdg::AutoarranqueXdg(std::filesystem::path configuracion) {
    if (configuracion.empty()) configuracion = CarpetaConfiguracion();
    archivo_ = configuracion / "autostart" / kNombreArchivo;
}

bool AutoarranqueXdg::Fijar(const std::string& ejecutable,
                            const std::vector<std::string>& argumentos) {
    if (ejecutable.empty() || !Representable(ejecutable)) return false;
    for (const std::string& a : argumentos)
        if (!Representable(a)) return false;
    if (!CrearCarpetas(archivo_.parent_path())) return false;
    try {
        EscribirAtomico(archivo_, Contenido(ejecutable, argumentos));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool AutoarranqueXdg::Quitar() {
    return ::unlink(archivo_.c_str()) == 0 || errno == ENOENT;
}

std::optional<std::string> AutoarranqueXdg::Actual() {
    std::optional<std::string> texto;
    try {
        texto = LeerArchivo(archivo_);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!texto) return std::nullopt;

    std::optional<std::string> exec;
    bool en_entrada = false, apagada = false;
    std::string_view resto(*texto);
    while (!resto.empty()) {
        const size_t fin = resto.find('\n');
        const std::string_view linea = RecortarLinea(resto.substr(0, fin));
        resto.remove_prefix(fin == resto.npos ? resto.size() : fin + 1);
        if (linea.empty() || linea.front() == '#') continue;
        if (linea.front() == '[') {
            en_entrada = linea == "[Desktop Entry]";
            continue;
        }
        const size_t igual = linea.find('=');
        if (!en_entrada || igual == linea.npos) continue;
        const std::string_view clave = RecortarLinea(linea.substr(0, igual));
        const std::string_view valor = RecortarLinea(linea.substr(igual + 1));
        if (clave == "Exec" && !exec) exec = std::string(valor);
        if ((clave == "Hidden" && valor == "true") ||
            (clave == "X-GNOME-Autostart-enabled" && valor == "false"))
            apagada = true;
    }
    if (!exec || apagada) return std::nullopt;
    const auto args = ArgumentosExec(*exec);
    if (!args || args->empty() || args->front().empty()) return std::nullopt;
    return args->front();
}

} // namespace brivalon
