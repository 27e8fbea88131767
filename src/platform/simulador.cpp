#include "platform/simulador.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/errores.h"
#include "core/reloj.h"
#include "core/texto.h"

namespace brivalon {

namespace fs = std::filesystem;

namespace {

// ---- Texts ---------------------------------------------------------------------------------

// A whole number of decimal digits only, within the limits.
std::optional<int64_t> Entero(std::string_view s, int64_t minimo, int64_t maximo) {
    if (s.empty() || s.size() > 12) return std::nullopt;
    int64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < minimo || v > maximo) return std::nullopt;
    return v;
}

// ---- Settings file -------------------------------------------------------------------------

constexpr const char* kConfiguracionInicial =
    "# Simulador de Brivalon: un módem virtual y sus conexiones de acceso telefónico.\n"
    "# Las líneas que empiezan por '#' son comentarios. Brivalon vuelve a leer este archivo\n"
    "# cada vez que cambia; un valor que no se entiende se sustituye por el de por defecto y\n"
    "# el programa avisa de ello. El texto se escribe en UTF-8.\n"
    "#\n"
    "# Una línea \"entrada = NOMBRE\" por cada conexión que se puede marcar, en el orden en\n"
    "# que se muestran. El registro de llamadas guarda los 16 primeros caracteres del nombre.\n"
    "entrada = Línea simulada\n"
    "entrada = Otro proveedor\n"
    "#\n"
    "# Segundos que tarda en marcar antes de conectar (o de fallar), de 0 a 86400.\n"
    "# Por defecto, 5.\n"
    "retardo = 5\n"
    "#\n"
    "# Probabilidad, en tanto por ciento (de 0 a 100), de que una llamada no llegue a\n"
    "# conectar. Por defecto, 0.\n"
    "fallo = 0\n"
    "#\n"
    "# Velocidad de la línea en bit/s, la que anuncia el módem al conectar; de 300 a\n"
    "# 100000000. Por defecto, 52000.\n"
    "velocidad = 52000\n";

ConfiguracionSimulador ConfiguracionPorDefecto() {
    ConfiguracionSimulador c;
    c.entradas = {"Línea simulada", "Otro proveedor"};
    return c;
}

struct Lectura {
    ConfiguracionSimulador configuracion;
    std::string problema;
};

Lectura LeerConfiguracion(std::string_view texto) {
    Lectura r;
    ConfiguracionSimulador& c = r.configuracion;
    const ConfiguracionSimulador defecto;
    auto problema = [&](int numero, const std::string& que) {
        if (!r.problema.empty()) r.problema += '\n';
        r.problema += std::string(Simulador::kArchivoConfiguracion) + ", línea " +
                      std::to_string(numero) + ": " + que;
    };
    if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3); // a byte-order mark
    int numero = 0;
    while (!texto.empty()) {
        const size_t salto = texto.find('\n');
        const std::string_view cruda = texto.substr(0, salto);
        texto = salto == std::string_view::npos ? std::string_view() : texto.substr(salto + 1);
        ++numero;
        const std::string_view linea = RecortarLinea(cruda);
        if (linea.empty() || linea.front() == '#') continue;
        if (!EsUtf8Valido(linea)) {
            problema(numero, "no es texto UTF-8; no se tiene en cuenta.");
            continue;
        }
        const size_t igual = linea.find('=');
        if (igual == std::string_view::npos) {
            problema(numero, "no se entiende «" + std::string(linea) + "».");
            continue;
        }
        std::string clave(RecortarLinea(linea.substr(0, igual)));
        for (char& ch : clave)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        const std::string valor(RecortarLinea(linea.substr(igual + 1)));
        if (clave == "entrada") {
            if (valor.empty())
                problema(numero, "falta el nombre de la conexión.");
            else if (std::find(c.entradas.begin(), c.entradas.end(), valor) != c.entradas.end())
                problema(numero, "la conexión «" + valor + "» ya está en la lista.");
            else
                c.entradas.push_back(valor);
        } else if (clave == "retardo") {
            const auto v = Entero(valor, 0, Simulador::kRetardoMaximo);
            c.retardo = v ? static_cast<int>(*v) : defecto.retardo;
            if (!v)
                problema(numero, "el retardo «" + valor + "» no es un número de segundos de 0 a " +
                                     std::to_string(Simulador::kRetardoMaximo) + "; se usa " +
                                     std::to_string(defecto.retardo) + ".");
        } else if (clave == "fallo") {
            const auto v = Entero(valor, 0, 100);
            c.fallo = v ? static_cast<int>(*v) : defecto.fallo;
            if (!v)
                problema(numero, "el fallo «" + valor + "» no es un tanto por ciento de 0 a 100; " +
                                     "se usa " + std::to_string(defecto.fallo) + ".");
        } else if (clave == "velocidad") {
            const auto v = Entero(valor, Simulador::kVelocidadMinima, Simulador::kVelocidadMaxima);
            c.velocidad = v ? *v : defecto.velocidad;
            if (!v)
                problema(numero, "la velocidad «" + valor + "» no es un número de bit/s de " +
                                     std::to_string(Simulador::kVelocidadMinima) + " a " +
                                     std::to_string(Simulador::kVelocidadMaxima) + "; se usa " +
                                     std::to_string(defecto.velocidad) + ".");
        } else {
            problema(numero, "no se entiende «" + std::string(linea) + "».");
        }
    }
    return r;
}

// Writes the file only when there is none: a file the user made in the meantime stays.
void CrearSiFalta(const fs::path& ruta, std::string_view texto) {
    std::error_code ec;
    fs::create_directories(ruta.parent_path(), ec);
    BorrarTemporalesHuerfanos(ruta);
    static std::atomic<unsigned> contador{0};
    const fs::path temporal =
        ruta.parent_path() / ("." + ruta.filename().string() + ".nuevo." +
                              std::to_string(::getpid()) + "." + std::to_string(contador++));
    EscribirAtomico(temporal, texto);
    int r = ::link(temporal.c_str(), ruta.c_str());
    int error = errno;
    if (r != 0 && error != EEXIST && !fs::exists(fs::symlink_status(ruta, ec))) {
        // A file system without hard links: a rename, which could only replace a file made
        // in the instant since the check.
        r = ::rename(temporal.c_str(), ruta.c_str());
        error = errno;
    }
    ::unlink(temporal.c_str());
    if (r != 0 && error != EEXIST)
        throw ErrorArchivo("No se puede crear " + ruta.string() + ": " + std::strerror(error));
}

// ---- Line state ----------------------------------------------------------------------------

enum class Fase { Libre, Marcando, Conectada };

struct EstadoLinea {
    Fase fase = Fase::Libre;
    // The call, while the line is not free.
    std::string entrada;
    FechaHora inicio;    // the dial's instant
    int64_t retardo = 0; // the delay the dial was made with
    bool falla = false;  // the dial's outcome, drawn when it was made
    int64_t velocidad = 0;
    // The modem's log.
    bool log = true;
    std::string ruta_log;
    // The last stamp written and how many lines it already stamped: hundredths count up
    // within one second.
    FechaHora sello;
    int en_sello = 0;
    // Log lines of a change already stored in this state whose append to the log may not have
    // happened (a kill in between): the next operation appends them unless the log ends with
    // them, so that the state never runs ahead of the log.
    std::string pendiente_ruta, pendiente;
    bool operator==(const EstadoLinea&) const = default;

    FechaHora Conexion() const { return inicio + retardo; }
    void Liberar() {
        fase = Fase::Libre;
        entrada.clear();
        inicio = {};
        retardo = 0;
        falla = false;
        velocidad = 0;
    }
};

const char* SiNo(bool b) {
    return b ? "si" : "no";
}

std::string TextoEstado(const EstadoLinea& e) {
    std::string s = "# Estado de la línea del simulador de Brivalon. Lo mantiene el programa.\n";
    auto linea = [&](const char* clave, const std::string& valor) {
        s += clave;
        s += " = ";
        s += valor;
        s += '\n';
    };
    linea("linea", e.fase == Fase::Libre      ? "libre"
                   : e.fase == Fase::Marcando ? "marcando"
                                              : "conectada");
    if (e.fase != Fase::Libre) {
        linea("entrada", e.entrada);
        linea("inicio", e.inicio.TextoIso());
        linea("retardo", std::to_string(e.retardo));
        linea("falla", SiNo(e.falla));
        linea("velocidad", std::to_string(e.velocidad));
    }
    linea("log", SiNo(e.log));
    linea("ruta_log", e.ruta_log);
    if (!e.sello.EsCero()) linea("sello", e.sello.TextoIso() + " " + std::to_string(e.en_sello));
    if (!e.pendiente.empty()) {
        linea("pendiente_ruta", e.pendiente_ruta);
        std::string hex;
        for (const unsigned char c : e.pendiente) {
            char h[3];
            std::snprintf(h, sizeof h, "%02x", c);
            hex += h;
        }
        linea("pendiente", hex);
    }
    return s;
}

// A log path the simulator writes: none (logging without a file), or a file directly in the data
// folder (the folder of the default path).
bool RutaLogValida(std::string_view ruta, const std::string& ruta_por_defecto) {
    if (ruta.empty()) return true;
    const fs::path p = fs::path(ruta).lexically_normal();
    return p.is_absolute() && p.has_filename() &&
           p.parent_path() == fs::path(ruta_por_defecto).parent_path() && p.filename() != "." &&
           p.filename() != "..";
}

// The state as stored; what is missing or damaged takes its default, and a call whose data
// is incomplete counts as a free line.
EstadoLinea LeerEstado(std::string_view texto, const std::string& ruta_por_defecto) {
    EstadoLinea e;
    e.ruta_log = ruta_por_defecto;
    std::string fase, entrada, inicio, retardo, falla, velocidad;
    while (!texto.empty()) {
        const size_t salto = texto.find('\n');
        std::string_view linea = texto.substr(0, salto);
        texto = salto == std::string_view::npos ? std::string_view() : texto.substr(salto + 1);
        if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
        if (linea.empty() || linea.front() == '#') continue;
        const size_t igual = linea.find('=');
        if (igual == std::string_view::npos) continue;
        const std::string_view clave = RecortarLinea(linea.substr(0, igual));
        std::string_view valor = linea.substr(igual + 1);
        if (!valor.empty() && valor.front() == ' ') valor.remove_prefix(1);
        if (clave == "linea") {
            fase = valor;
        } else if (clave == "entrada") {
            entrada = valor;
        } else if (clave == "inicio") {
            inicio = valor;
        } else if (clave == "retardo") {
            retardo = valor;
        } else if (clave == "falla") {
            falla = valor;
        } else if (clave == "velocidad") {
            velocidad = valor;
        } else if (clave == "log") {
            if (valor == "si" || valor == "no") e.log = valor == "si";
        } else if (clave == "ruta_log") {
            // Only a file of the data folder itself: the state is a file anyone with access to
            // the folder can edit, and the log is a file the reader removes.
            e.ruta_log =
                RutaLogValida(valor, ruta_por_defecto) ? std::string(valor) : ruta_por_defecto;
        } else if (clave == "pendiente_ruta") {
            if (RutaLogValida(valor, ruta_por_defecto)) e.pendiente_ruta = valor;
        } else if (clave == "pendiente") {
            std::string t;
            for (size_t i = 0; i + 1 < valor.size(); i += 2) {
                unsigned v = 0;
                if (std::sscanf(std::string(valor.substr(i, 2)).c_str(), "%2x", &v) != 1) break;
                t += static_cast<char>(v);
            }
            e.pendiente = t;
        } else if (clave == "sello") {
            const size_t blanco = valor.rfind(' ');
            const auto t = FechaHora::LeerIso(valor.substr(0, blanco));
            const auto n = blanco == std::string_view::npos
                               ? std::nullopt
                               : Entero(valor.substr(blanco + 1), 0, 99);
            if (t && n) e.sello = *t, e.en_sello = static_cast<int>(*n);
        }
    }
    if (e.pendiente_ruta.empty()) e.pendiente.clear();
    if (fase != "marcando" && fase != "conectada") return e;
    const auto t = FechaHora::LeerIso(inicio);
    const auto r = Entero(retardo, 0, Simulador::kRetardoMaximo);
    const auto v = Entero(velocidad, Simulador::kVelocidadMinima, Simulador::kVelocidadMaxima);
    if (entrada.empty() || !t || !r || !v || (falla != "si" && falla != "no") ||
        (fase == "conectada" && falla == "si"))
        return e;
    e.fase = fase == "marcando" ? Fase::Marcando : Fase::Conectada;
    e.entrada = entrada;
    e.inicio = *t;
    e.retardo = *r;
    e.falla = falla == "si";
    e.velocidad = *v;
    return e;
}

// ---- The modem's log -----------------------------------------------------------------------

// Lines waiting to be appended to the log, with the log they go to.
struct Lineas {
    fs::path ruta;
    std::string texto;
};

// One line as the modem driver writes it: "MM-DD-AAAA HH:MM:SS.cc - text", ended by CR LF.
// Nothing when the log is switched off.
void Anotar(EstadoLinea& e, Lineas& l, FechaHora t, std::string_view texto) {
    if (!e.log || e.ruta_log.empty()) return;
    if (t == e.sello) {
        e.en_sello = std::min(e.en_sello + 1, 99);
    } else {
        e.sello = t;
        e.en_sello = 0;
    }
    char sello[40];
    std::snprintf(sello, sizeof sello, "%02d-%02d-%04d %02d:%02d:%02d.%02d - ", t.Mes(), t.Dia(),
                  t.Anio(), t.Horas(), t.Minutos(), t.Segs(), e.en_sello);
    if (l.texto.empty()) l.ruta = e.ruta_log;
    l.texto += sello;
    l.texto += texto;
    l.texto += "\r\n";
}

void AnotarVarias(EstadoLinea& e, Lineas& l, FechaHora t,
                  std::initializer_list<std::string_view> textos) {
    for (const std::string_view texto : textos) Anotar(e, l, t, texto);
}

// The modem opened and the number dialled.
void Apertura(EstadoLinea& e, Lineas& l, FechaHora t) {
    const std::string modelo = Simulador::kModeloModem;
    AnotarVarias(e, l, t,
                 {modelo + " in use.", "Modem type: " + modelo, "Modem inf path: MDMSIM.INF",
                  "Modem inf section: Simulado", "115200,N,8,1", "Initializing modem.",
                  "Send: AT<cr>", "Recv: AT<cr>", "Recv: <cr><lf>OK<cr><lf>",
                  "Interpreted response: Ok", "Send: AT&F E0 V1 &C1 &D2 S0=0<cr>",
                  "Recv: <cr><lf>OK<cr><lf>", "Interpreted response: Ok", "Dialing.",
                  "Send: ATDT<cr>"});
}

void Conexion(EstadoLinea& e, Lineas& l, FechaHora t) {
    const std::string bps = std::to_string(e.velocidad);
    AnotarVarias(e, l, t,
                 {"Recv: <cr><lf>CONNECT " + bps + "<cr><lf>", "Interpreted response: Connect",
                  "Connection established at " + bps + "bps.", "Error-control on.",
                  "Data compression on."});
}

void Cierre(EstadoLinea& e, Lineas& l, FechaHora t) {
    Anotar(e, l, t, std::string(Simulador::kModeloModem) + " closed.");
}

// A dial that did not connect: the far end never answered.
void Fallo(EstadoLinea& e, Lineas& l, FechaHora t) {
    AnotarVarias(e, l, t,
                 {"Recv: <cr><lf>NO CARRIER<cr><lf>", "Interpreted response: No Carrier",
                  "Hanging up the modem.", "Send: ATH<cr>", "Recv: <cr><lf>OK<cr><lf>",
                  "Interpreted response: Ok"});
    Cierre(e, l, t);
}

void Colgado(EstadoLinea& e, Lineas& l, FechaHora t) {
    AnotarVarias(e, l, t,
                 {"Hanging up the modem.", "Hardware hangup by lowering DTR.",
                  "Recv: <cr><lf>OK<cr><lf>", "Interpreted response: Ok"});
}

// Appends in one write, so that another writer's lines never fall inside these. False when the
// lines could not all be written (a full disk); the log is then cut back to what it held.
bool Anexar(const Lineas& l) {
    if (l.texto.empty()) return true;
    // Never through a symlink, and never blocking on a FIFO put in the log's place.
    PuntoDeFallo();
    const int fd = ::open(
        l.ruta.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    const off_t antes = st.st_size;
    std::string_view resto = l.texto;
    while (!resto.empty()) {
        const ssize_t n = ::write(fd, resto.data(), resto.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        resto.remove_prefix(static_cast<size_t>(n));
    }
    if (!resto.empty()) {
        const int r = ::ftruncate(fd, antes);
        (void)r;
    }
    ::close(fd);
    return resto.empty();
}

// Whether the log already ends with the text (its append happened before a kill).
bool TerminaCon(const fs::path& ruta, std::string_view texto) {
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool r = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size >= static_cast<off_t>(texto.size())) {
        std::string cola(texto.size(), '\0');
        r = ::pread(fd, cola.data(), cola.size(), st.st_size - static_cast<off_t>(texto.size())) ==
                static_cast<ssize_t>(cola.size()) &&
            cola == texto;
    }
    ::close(fd);
    return r;
}

// ---- The line moving on --------------------------------------------------------------------

// Brings the line up to the present: a dial whose delay has passed has connected, or failed.
void Avanzar(EstadoLinea& e, FechaHora ahora, Lineas& l) {
    if (e.fase != Fase::Marcando || ahora < e.Conexion()) return;
    if (e.falla) {
        Fallo(e, l, e.Conexion());
        e.Liberar();
    } else {
        Conexion(e, l, e.Conexion());
        e.fase = Fase::Conectada;
    }
}

// Hangs up at the present; false when the line was free.
bool ColgarEn(EstadoLinea& e, FechaHora ahora, Lineas& l) {
    if (e.fase == Fase::Libre) return false;
    if (e.fase == Fase::Marcando) {
        const FechaHora t = std::max(ahora, e.inicio);
        Colgado(e, l, t);
        Cierre(e, l, t);
    } else {
        // A clock set back does not give a call of negative length.
        const FechaHora t = std::max(ahora, e.Conexion());
        const int64_t segundos = t - e.Conexion();
        Colgado(e, l, t);
        AnotarVarias(e, l, t,
                     {"Session Statistics:",
                      "               Reads : " +
                          std::to_string(Simulador::BytesLeidos(segundos, e.velocidad)) + " bytes",
                      "               Writes: " +
                          std::to_string(Simulador::BytesEscritos(segundos, e.velocidad)) +
                          " bytes"});
        Cierre(e, l, t);
    }
    e.Liberar();
    return true;
}

EstadoLinea EstadoGuardado(const fs::path& ruta, const std::string& ruta_por_defecto) {
    std::optional<std::string> texto;
    try {
        texto = LeerArchivo(ruta);
    } catch (const ErrorArchivo&) {
        // Unreadable: the defaults, as for a damaged file.
    }
    return LeerEstado(texto.value_or(""), ruta_por_defecto);
}

// One operation on the shared state, under the lock the log's reader shares: read the state,
// finish a change whose log lines a kill may have kept out of the log, bring it to the present,
// let the operation change it. A change with log lines is stored with those lines as pending,
// then the lines are appended, then the state is stored without them: the log is never behind
// the state (a connected line always has its "in use" lines, a free one its "closed" lines),
// and lines are appended twice only when a kill fell after their append and a pass took the
// log before the next operation, which leaves closing lines of no section that the reader
// ignores. Throws ErrorArchivo when the state cannot be stored (the operation's changes are
// then lost, and no log line is written).
template <class F>
void Operar(const fs::path& carpeta, FechaHora ahora, const std::string& ruta_por_defecto,
            F&& operacion) {
    BloqueoArchivo bloqueo(RutaBloqueo(ruta_por_defecto), true);
    const fs::path ruta = carpeta / Simulador::kArchivoEstado;
    const EstadoLinea guardado = EstadoGuardado(ruta, ruta_por_defecto);
    EstadoLinea antes = guardado;
    if (!antes.pendiente.empty()) {
        std::optional<BloqueoArchivo> otro;
        if (antes.pendiente_ruta != ruta_por_defecto)
            otro.emplace(RutaBloqueo(antes.pendiente_ruta));
        if (!TerminaCon(antes.pendiente_ruta, antes.pendiente))
            Anexar(Lineas{antes.pendiente_ruta, antes.pendiente});
        antes.pendiente.clear();
        antes.pendiente_ruta.clear();
    }
    EstadoLinea e = antes;
    Lineas lineas;
    Avanzar(e, ahora, lineas);
    operacion(e, lineas);
    if (lineas.texto.empty()) {
        if (e != guardado) EscribirAtomico(ruta, TextoEstado(e));
        return;
    }
    std::optional<BloqueoArchivo> otro;
    if (lineas.ruta != ruta_por_defecto) otro.emplace(RutaBloqueo(lineas.ruta));
    EstadoLinea con_lineas = e;
    con_lineas.pendiente_ruta = lineas.ruta.string();
    con_lineas.pendiente = lineas.texto;
    // Neither write of the state waits for the disk, so that a dial or a hang-up from the window
    // never waits for it: the log's lines are not flushed either (a modem's log never is); a
    // kill leaves the state before or after a write, whole, which the pending lines make good,
    // and a power cut, which drops the line anyway, may leave it empty: a free line.
    EscribirSinEsperar(ruta, TextoEstado(con_lineas));
    if (!Anexar(lineas)) {
        // A hang-up whose closing lines are not in the log would never reach the register: the
        // line stays as it was, and the next operation writes the change again.
        EscribirAtomico(ruta, TextoEstado(antes));
        throw ErrorArchivo("No se puede escribir el registro del módem " + lineas.ruta.string() +
                           ".");
    }
    EscribirSinEsperar(ruta, TextoEstado(e));
}

// The state at the present, for a look that changes nothing itself. The file is only ever
// replaced whole, so a read without the lock sees one version of it; only when the line has
// moved on since it was stored is the lock taken, to store that once and write its lines.
EstadoLinea Mirar(const fs::path& carpeta, FechaHora ahora, const std::string& ruta_por_defecto) {
    const EstadoLinea antes = EstadoGuardado(carpeta / Simulador::kArchivoEstado, ruta_por_defecto);
    EstadoLinea e = antes;
    Lineas lineas;
    Avanzar(e, ahora, lineas);
    if (e == antes && antes.pendiente.empty()) return e;
    try {
        Operar(carpeta, ahora, ruta_por_defecto, [&](EstadoLinea& visto, Lineas&) { e = visto; });
    } catch (const std::exception&) {
        // Not stored: what the clock says is still what the line is.
    }
    return e;
}

ConexionActiva Vista(const EstadoLinea& e) {
    ConexionActiva c;
    c.EntryName = e.entrada;
    if (e.fase == Fase::Marcando) {
        c.StrState = Simulador::kTextoMarcando;
        c.IntState = kIntStateMarcando;
    } else {
        c.StrState = Simulador::kTextoConectado;
        c.IntState = kIntStateConectado;
        c.inicio = e.Conexion();
        c.sello = e.inicio; // the "in use" line is written at the dial
        c.enlace = e.entrada + " " + e.Conexion().Texto();
    }
    return c;
}

} // namespace

Simulador::Simulador(fs::path carpeta_datos, std::shared_ptr<const Reloj> reloj)
    : reloj_(std::move(reloj)), azar_(std::random_device{}()) {
    // Absolute, so that the log path kept in the shared state holds for another process too.
    std::error_code ec;
    carpeta_ = fs::absolute(carpeta_datos, ec);
    if (ec) carpeta_ = std::move(carpeta_datos);
}

FechaHora Simulador::Ahora() const {
    return reloj_ ? reloj_->Ahora() : ::brivalon::Ahora();
}

std::string Simulador::RutaLogPorDefecto() const {
    return (carpeta_ / kArchivoLog).string();
}

int64_t Simulador::BytesLeidos(int64_t segundos, int64_t velocidad) {
    return std::max<int64_t>(segundos, 0) * std::max<int64_t>(velocidad, 0) / 16;
}

int64_t Simulador::BytesEscritos(int64_t segundos, int64_t velocidad) {
    return std::max<int64_t>(segundos, 0) * std::max<int64_t>(velocidad, 0) / 160;
}

const ConfiguracionSimulador& Simulador::ConfiguracionVigente() {
    const fs::path ruta = carpeta_ / kArchivoConfiguracion;
    auto firma = Firma(ruta);
    if (leida_ && firma == firma_) return configuracion_;
    leida_ = true;
    std::error_code ec;
    if (!firma && !fs::exists(fs::symlink_status(ruta, ec))) {
        try {
            CrearSiFalta(ruta, kConfiguracionInicial);
        } catch (const ErrorArchivo& e) {
            configuracion_ = ConfiguracionPorDefecto();
            problema_ = std::string(e.what()) + "; se usan los valores por defecto.";
            firma_.reset();
            return configuracion_;
        }
    }
    std::optional<ArchivoLeido> leido;
    std::string motivo;
    try {
        leido = LeerArchivoConFirma(ruta);
        if (!leido) motivo = "No se puede leer " + ruta.string();
    } catch (const ErrorArchivo& e) {
        motivo = e.what();
    }
    if (!leido) {
        configuracion_ = ConfiguracionPorDefecto();
        problema_ = motivo + "; se usan los valores por defecto.";
        firma_ = Firma(ruta);
        return configuracion_;
    }
    Lectura l = LeerConfiguracion(leido->datos);
    configuracion_ = std::move(l.configuracion);
    problema_ = std::move(l.problema);
    firma_ = leido->firma;
    return configuracion_;
}

ConfiguracionSimulador Simulador::Configuracion() {
    std::lock_guard<std::mutex> g(mutex_);
    return ConfiguracionVigente();
}

std::string Simulador::Problema() {
    std::lock_guard<std::mutex> g(mutex_);
    ConfiguracionVigente();
    return problema_;
}

std::optional<std::vector<std::string>> Simulador::Entradas() {
    std::lock_guard<std::mutex> g(mutex_);
    return ConfiguracionVigente().entradas;
}

std::vector<ConexionActiva> Simulador::Lista() {
    std::lock_guard<std::mutex> g(mutex_);
    const EstadoLinea e = Mirar(carpeta_, Ahora(), RutaLogPorDefecto());
    if (e.fase == Fase::Libre) return {};
    return {Vista(e)};
}

ResultadoMarcado Simulador::Marcar(const std::string& entrada) {
    std::lock_guard<std::mutex> g(mutex_);
    const ConfiguracionSimulador c = ConfiguracionVigente();
    ResultadoMarcado r;
    if (std::find(c.entradas.begin(), c.entradas.end(), entrada) == c.entradas.end()) {
        r.mensaje = "La conexión «" + entrada + "» no existe en el simulador (" +
                    (carpeta_ / kArchivoConfiguracion).string() + ").";
        return r;
    }
    const FechaHora ahora = Ahora();
    try {
        Operar(carpeta_, ahora, RutaLogPorDefecto(), [&](EstadoLinea& e, Lineas& l) {
            if (e.fase != Fase::Libre) {
                r.mensaje = e.fase == Fase::Marcando
                                ? "La línea está ocupada: se está marcando «" + e.entrada + "»."
                                : "La línea está ocupada: hay una llamada en curso con «" +
                                      e.entrada + "».";
                return;
            }
            e.fase = Fase::Marcando;
            e.entrada = entrada;
            e.inicio = ahora;
            e.retardo = c.retardo;
            e.falla = c.fallo >= 100 ||
                      (c.fallo > 0 && std::uniform_int_distribution<int>(0, 99)(azar_) < c.fallo);
            e.velocidad = c.velocidad;
            Apertura(e, l, ahora);
            Avanzar(e, ahora, l); // a dial without delay is over at once
            r.iniciado = true;
        });
    } catch (const std::exception& ex) {
        r.iniciado = false;
        r.mensaje = std::string("No se puede marcar: ") + ex.what();
    }
    return r;
}

bool Simulador::Colgar(std::string* problema) {
    std::lock_guard<std::mutex> g(mutex_);
    const FechaHora ahora = Ahora();
    bool colgada = false;
    try {
        Operar(carpeta_, ahora, RutaLogPorDefecto(),
               [&](EstadoLinea& e, Lineas& l) { colgada = ColgarEn(e, ahora, l); });
    } catch (const std::exception& e) {
        // Not stored: the line stays as it was.
        if (problema)
            *problema = std::string("No se ha podido colgar la línea simulada: ") + e.what();
        return false;
    }
    return colgada;
}

std::string Simulador::ColgarTodas() {
    std::string problema;
    Colgar(&problema);
    return problema;
}

std::optional<std::vector<Modem>> Simulador::Modems() {
    return std::vector<Modem>{{kClaveModem, kModeloModem}};
}

std::string Simulador::RutaLog(const std::string& clave) {
    if (clave != kClaveModem) return {};
    std::lock_guard<std::mutex> g(mutex_);
    return Mirar(carpeta_, Ahora(), RutaLogPorDefecto()).ruta_log;
}

bool Simulador::LogActivo(const std::string& clave) {
    if (clave != kClaveModem) return false;
    std::lock_guard<std::mutex> g(mutex_);
    return Mirar(carpeta_, Ahora(), RutaLogPorDefecto()).log;
}

namespace {

template <class F>
bool Cambiar(std::mutex& m, const fs::path& carpeta, FechaHora ahora, const std::string& defecto,
             F&& cambio) {
    std::lock_guard<std::mutex> g(m);
    try {
        Operar(carpeta, ahora, defecto, [&](EstadoLinea& e, Lineas&) { cambio(e); });
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace

bool Simulador::FijarRutaLog(const std::string& clave, const std::string& ruta) {
    // The state file keeps one value a line; the log is a file of the data folder.
    if (clave != kClaveModem || ruta.find_first_of("\r\n") != std::string::npos ||
        !RutaLogValida(ruta, RutaLogPorDefecto()))
        return false;
    return Cambiar(mutex_, carpeta_, Ahora(), RutaLogPorDefecto(),
                   [&](EstadoLinea& e) { e.ruta_log = ruta; });
}

bool Simulador::ActivarLog(const std::string& clave) {
    if (clave != kClaveModem) return false;
    return Cambiar(mutex_, carpeta_, Ahora(), RutaLogPorDefecto(),
                   [](EstadoLinea& e) { e.log = true; });
}

bool Simulador::DesactivarLog(const std::string& clave) {
    if (clave != kClaveModem) return false;
    return Cambiar(mutex_, carpeta_, Ahora(), RutaLogPorDefecto(),
                   [](EstadoLinea& e) { e.log = false; });
}

} // namespace brivalon
