// The spool folder of per-link files that the root hook writes for pppd: one file a link-up,
// "enlace-AAAAMMDDHHMMSSZ-<iface>-<pid>-<mark>.log" (an older hook's
// "enlace-AAAAMMDDHHMMSS-<iface>-<pid>.log", and an older version's single "modemlog.txt").
// Anyone in the dial-up group can put files there, rename them and lock them, so nothing is
// trusted that the hook did not write: a file is read only when, opened without following a
// symlink and without blocking, it is a regular file of the hook's user (root) with one name
// and at most 1 MiB; anything else is left in place, unread, and the user told once (in one
// message however many). A lock tells nothing: a file is read while someone holds it. A file's
// link is the one its "in use" line names, whatever the file is called now. A file whose link
// is gone without its closing lines (pppd died) is closed at the last moment the meter saw the
// link up. Each pass reads at most a bounded number of the hook's files.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/archivo.h"
#include "core/carpeta.h"
#include "core/errores.h"
#include "core/reloj.h"
#include "register/archivo_enlace.h"
#include "register/lectura.h"
#include "register/log.h"

namespace brivalon {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogAntiguo = "modemlog.txt";
// The most files of the hook one pass reads; the rest wait for the next pass.
constexpr int kArchivosPorPasada = 256;

// The link a file belongs to.
struct IdEnlace {
    std::string interfaz;
    long pid = -1; // -1: not known
    std::optional<FechaHora> desde;
};

// The link a file's name gives.
std::optional<IdEnlace> EnlaceDeNombre(std::string_view n) {
    const auto a = LeerNombreArchivoEnlace(n);
    if (!a) return std::nullopt;
    return IdEnlace{a->llamada.interfaz, a->llamada.pid, a->inicio};
}

// The mark of an "in use" line: "<device> on <iface> (pppd <pid>) in use."
IdEnlace EnlaceDeLinea(std::string_view linea) {
    IdEnlace id;
    const size_t on = linea.find(" on "), pppd = linea.find(" (pppd ");
    if (on == std::string_view::npos || pppd == std::string_view::npos || pppd < on) return id;
    id.interfaz = std::string(linea.substr(on + 4, pppd - on - 4));
    long pid = 0;
    for (size_t i = pppd + 7; i < linea.size() && linea[i] != ')'; ++i) {
        if (linea[i] < '0' || linea[i] > '9' || pid > 99999999) return IdEnlace{};
        pid = pid * 10 + (linea[i] - '0');
    }
    id.pid = pid;
    return id;
}

// The link of a file that has not ended: what its "in use" line says (the hook's own words,
// in a file of its own) before what its name says (which anyone in the dial-up group can
// change by renaming it), and the stamp of that line, read in this process's zone.
IdEnlace EnlaceDeArchivo(std::string_view nombre, const LecturaLog& l) {
    IdEnlace id;
    if (!l.secciones.empty()) id = EnlaceDeLinea(l.secciones.back().linea_en_uso);
    if (id.pid < 0) id = EnlaceDeNombre(nombre).value_or(IdEnlace{});
    if (!l.secciones.empty() && l.secciones.back().en_uso) id.desde = l.secciones.back().en_uso;
    return id;
}

// An interface name that is safe to look up in /sys/class/net.
bool InterfazSegura(std::string_view s) {
    return !s.empty() && s.size() < 64 && s != "." && s != ".." &&
           s.find('/') == std::string_view::npos;
}

std::string LeerPequeno(const fs::path& ruta) {
    std::string s = LeerArchivoDelSistema(ruta, 4096).value_or(std::string());
    return s.substr(0, s.find('\0'));
}

std::time_t Epoca(FechaHora t) {
    std::tm tm{};
    tm.tm_year = t.Anio() - 1900;
    tm.tm_mon = t.Mes() - 1;
    tm.tm_mday = t.Dia();
    tm.tm_hour = t.Horas();
    tm.tm_min = t.Minutos();
    tm.tm_sec = t.Segs();
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Whether the link is still up: its pppd runs (the process is there, is pppd, and started
// before the file's stamp, so that it is not another process with the same number), or, for a
// link with no pppd, its interface exists.
bool EnlaceVivo(const OpcionesSpool& o, const IdEnlace& id) {
    if (id.pid > 0) {
        const std::string stat = LeerPequeno(o.proc / std::to_string(id.pid) / "stat");
        const size_t abre = stat.find('('), cierra = stat.rfind(')');
        if (abre == std::string::npos || cierra == std::string::npos || cierra < abre) return false;
        if (stat.substr(abre + 1, cierra - abre - 1) != "pppd") return false;
        // A pppd that has ended but is not reaped yet (state Z or X) holds no link.
        if (cierra + 2 < stat.size() && (stat[cierra + 2] == 'Z' || stat[cierra + 2] == 'X'))
            return false;
        if (!id.desde) return true;
        // Field 22, the start in clock ticks after boot; the boot's instant is in /proc/stat.
        size_t en = cierra + 2;
        for (int campo = 3; campo < 22 && en != std::string::npos; ++campo)
            en = stat.find(' ', en) + 1;
        const std::string global = LeerPequeno(o.proc / "stat");
        const size_t btime = global.find("btime ");
        if (en == 0 || btime == std::string::npos) return true;
        const double ticks = std::strtod(stat.c_str() + en, nullptr);
        const double arranque = std::strtod(global.c_str() + btime + 6, nullptr);
        const double inicio = arranque + ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
        return inicio <= static_cast<double>(Epoca(*id.desde)) + 2;
    }
    if (id.pid == 0 && InterfazSegura(id.interfaz)) {
        struct stat st {};
        return ::stat((o.red / id.interfaz).c_str(), &st) == 0;
    }
    return false; // a link that names no process or interface cannot be up
}

// The files that may be the hook's: the old single log first, then the per-link files in the
// order of their names (the order of their links coming up).
std::optional<std::vector<std::string>> Candidatos(const fs::path& carpeta) {
    DIR* d = ::opendir(carpeta.c_str());
    if (!d) return std::nullopt;
    std::vector<std::string> r;
    bool antiguo = false;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n(e->d_name);
        if (n == kLogAntiguo)
            antiguo = true;
        else if (PareceArchivoEnlace(n))
            r.emplace_back(n);
    }
    ::closedir(d);
    std::sort(r.begin(), r.end());
    if (antiguo) r.insert(r.begin(), kLogAntiguo);
    return r;
}

struct ArchivoSpool {
    std::string nombre;
    fs::path ruta;
    uint64_t dispositivo = 0, nodo = 0;
    std::string texto;
};

// Ocupado: read, while someone held a lock on it.
enum class Apertura { Leido, Ignorado, Ocupado, Ausente };

// Why a file of the spool is not the hook's, by its type and owner; empty when it may be.
std::string NoEsDelGancho(const struct stat& st, unsigned dueno) {
    if (S_ISLNK(st.st_mode)) return "es un enlace simbólico";
    if (!S_ISREG(st.st_mode)) return "no es un archivo normal";
    if (st.st_uid != dueno)
        return dueno == 0 ? "no es de root, así que no lo ha escrito el gancho de pppd"
                          : "no es del usuario del gancho de pppd";
    return {};
}

// Reads one file of the spool, or says why not.
Apertura LeerDelSpool(const fs::path& carpeta, const std::string& nombre, unsigned dueno,
                      ArchivoSpool& a, std::string& motivo) {
    a.nombre = nombre;
    a.ruta = carpeta / nombre;
    // What is plainly not the hook's is told by its name's entry alone, without opening it:
    // the folder may hold any number of such files.
    struct stat previo {};
    if (::lstat(a.ruta.c_str(), &previo) != 0) {
        if (errno == ENOENT) return Apertura::Ausente;
    } else if (motivo = NoEsDelGancho(previo, dueno); !motivo.empty()) {
        return Apertura::Ignorado;
    }
    const int fd = ::open(a.ruta.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Apertura::Ausente;
        motivo = errno == ELOOP ? "es un enlace simbólico"
                                : std::string("no se puede abrir: ") + std::strerror(errno);
        return Apertura::Ignorado;
    }
    struct stat st {};
    Apertura r = Apertura::Leido;
    if (::fstat(fd, &st) != 0) {
        motivo = std::string("no se puede leer: ") + std::strerror(errno);
        r = Apertura::Ignorado;
    } else if (motivo = NoEsDelGancho(st, dueno); !motivo.empty()) {
        r = Apertura::Ignorado;
    } else if (st.st_nlink != 1) {
        motivo = "tiene más de un nombre";
        r = Apertura::Ignorado;
    } else if (st.st_size > Log::kMaximoSpool) {
        motivo = "es demasiado grande (más de 1 MiB) para ser el registro de una llamada";
        r = Apertura::Ignorado;
    } else if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        // Someone holds a lock on it: an older hook writing, or anyone of the dial-up group.
        // Read all the same: the hook writes each block at once and ends it with the line its
        // readers wait for, so what is read is whole up to its last ended block.
        r = Apertura::Ocupado;
    }
    if (r == Apertura::Leido || r == Apertura::Ocupado) {
        a.dispositivo = st.st_dev;
        a.nodo = st.st_ino;
        a.texto = LeerDescriptorHasta(fd, static_cast<size_t>(st.st_size));
    }
    ::close(fd);
    return r;
}

// "<hex name> <number>" lines: the files taken that could not be removed (with their inode and
// size), and when each link was last seen up.
std::map<std::string, std::string> LeerRegistroSpool(const fs::path& ruta) {
    std::map<std::string, std::string> r;
    std::optional<std::string> texto;
    try {
        texto = LeerArchivo(ruta);
    } catch (const ErrorArchivo&) {
    }
    if (!texto) return r;
    size_t en = 0;
    while (en < texto->size()) {
        size_t fin = texto->find('\n', en);
        if (fin == std::string::npos) fin = texto->size();
        const std::string linea = texto->substr(en, fin - en);
        en = fin + 1;
        const size_t blanco = linea.find(' ');
        if (blanco == std::string::npos) continue;
        std::string nombre;
        bool bien = blanco % 2 == 0;
        for (size_t i = 0; bien && i < blanco; i += 2) {
            unsigned v = 0;
            bien = std::sscanf(linea.c_str() + i, "%2x", &v) == 1;
            nombre += static_cast<char>(v);
        }
        if (bien) r[nombre] = linea.substr(blanco + 1);
    }
    return r;
}

void EscribirRegistroSpool(const fs::path& ruta, const std::map<std::string, std::string>& m) {
    std::string s;
    for (const auto& [nombre, valor] : m) {
        for (const unsigned char c : nombre) {
            char h[3];
            std::snprintf(h, sizeof h, "%02x", c);
            s += h;
        }
        s += ' ' + valor + '\n';
    }
    EscribirAtomico(ruta, s);
}

std::string Identidad(uint64_t nodo, int64_t largo) {
    return std::to_string(nodo) + ' ' + std::to_string(largo);
}

// The login name of the user this process runs as; empty when the system has none.
std::string UsuarioPropio() {
    std::vector<char> b(4096);
    passwd pw{};
    passwd* r = nullptr;
    if (::getpwuid_r(::getuid(), &pw, b.data(), b.size(), &r) != 0 || !r || !r->pw_name) return {};
    return r->pw_name;
}

// Whether a file's calls are someone else's: its sections name another user who started pppd.
// Calls that name no user (NetworkManager's, an older hook's) or root (a pppd started from no
// login session) are anyone's.
bool DeOtroUsuario(const LecturaLog& l, const std::string& yo) {
    for (const SeccionLog& s : l.secciones)
        if (!s.usuario.empty() && s.usuario != "root") return s.usuario != yo;
    return false;
}

// The name a dated copy of a spool file is made from: its own, cut short enough to leave room
// for the date the copy adds (anyone of the dial-up group can give a file a name as long as
// the system allows).
fs::path NombreParaCopia(const fs::path& ruta) {
    constexpr size_t kMaximo = 96;
    const std::string n = ruta.filename().string();
    if (n.size() <= kMaximo) return ruta;
    std::string ext = ruta.extension().string();
    if (ext.size() > 8) ext.clear();
    size_t corte = kMaximo - ext.size();
    while (corte > 0 && (static_cast<unsigned char>(n[corte]) & 0xC0) == 0x80) --corte;
    return ruta.parent_path() / (n.substr(0, corte) + ext);
}

std::string TextoFecha(FechaHora t) {
    char s[32];
    std::snprintf(s, sizeof s, "%02d/%02d/%04d %02d:%02d:%02d", t.Dia(), t.Mes(), t.Anio(),
                  t.Horas(), t.Minutos(), t.Segs());
    return s;
}

} // namespace

bool Spool::EsSpool(const fs::path& carpeta) {
    struct stat st {};
    return !carpeta.empty() && ::stat(carpeta.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void Spool::Avisar(PasoLog& paso, const std::string& clave, std::string texto) {
    if (avisados_.insert(clave).second) paso.avisos.push_back(std::move(texto));
}

void QuitarDelSpool(const DiarioPasada::Archivo& a, const fs::path& datos) {
    struct stat st {};
    if (::lstat(a.ruta.c_str(), &st) != 0 || st.st_dev != a.dispositivo || st.st_ino != a.nodo ||
        st.st_size != a.largo)
        return;
    try {
        BorrarArchivo(a.ruta);
    } catch (const ErrorArchivo&) {
        // Not ours to remove: remembered, never imported again. Entries of files that are gone
        // are dropped.
        const fs::path ruta = datos / Log::kArchivoTomados;
        auto m = LeerRegistroSpool(ruta);
        for (auto it = m.begin(); it != m.end();) {
            struct stat otro {};
            const bool sigue = ::lstat((a.ruta.parent_path() / it->first).c_str(), &otro) == 0 &&
                               Identidad(otro.st_ino, otro.st_size) == it->second;
            it = sigue ? std::next(it) : m.erase(it);
        }
        m[a.ruta.filename().string()] = Identidad(a.nodo, a.largo);
        EscribirRegistroSpool(ruta, m);
    }
}

namespace {

// The end of a call whose link died with its section open: its last section, closed at the
// last moment the link was seen up (the file's own last stamp, or the record of links seen,
// "<seconds> <received> <sent>", with the bytes counted then). Returns what the user is told.
std::string CerrarEnlaceMuerto(const LecturaLog& l, const std::string& nombre, const IdEnlace& id,
                               const std::map<std::string, std::string>& vistos, FechaHora ahora,
                               SeccionLog& ultima, std::optional<FechaHora>& cierre) {
    const SeccionLog& u = l.secciones.back();
    ultima = u;
    cierre = u.ultimo;
    if (const auto v = vistos.find(nombre); v != vistos.end()) {
        // A moment later than now was never seen: a damaged record, kept to now.
        char* resto = nullptr;
        const auto s = std::strtoll(v->second.c_str(), &resto, 10);
        const FechaHora visto = std::min(FechaHora::DesdeSegundos(s), ahora);
        cierre = std::max(cierre.value_or(FechaHora()), visto);
        // The bytes are whole numbers, read the same in any locale.
        const char* fin = v->second.c_str() + v->second.size();
        const char* p = resto;
        const auto cifra = [&](const char*& q) -> std::optional<long long> {
            while (q < fin && *q == ' ') ++q;
            long long n = 0;
            const auto [sigue, ec] = std::from_chars(q, fin, n);
            if (ec != std::errc() || n < 0) return std::nullopt;
            q = sigue;
            return n;
        };
        if (const auto rx = cifra(p)) {
            if (!ultima.leidos) ultima.leidos = static_cast<double>(*rx);
            if (const auto tx = cifra(p); tx && !ultima.escritos)
                ultima.escritos = static_cast<double>(*tx);
        }
    }
    if (!u.conexion || !cierre) return {};
    return "La llamada de " + (id.interfaz.empty() ? nombre : id.interfaz) +
           " no tiene final: pppd terminó sin anotarlo. Se ha registrado hasta el " +
           TextoFecha(*cierre) +
           ", la última vez que se vio la conexión activa, con los bytes que "
           "llevaba entonces (0 KB donde no se vieron).";
}

// Files that are not the hook's: told once, in one message however many there are (its key
// and its text).
std::optional<std::pair<std::string, std::string>>
AvisoAjenos(const std::vector<std::string>& ajenos, const fs::path& carpeta) {
    if (ajenos.empty()) return std::nullopt;
    if (ajenos.size() == 1)
        return std::pair{ajenos[0], "Se ha dejado sin leer " + ajenos[0] +
                                        ". Solo se leen los registros que escribe el gancho de "
                                        "pppd; no se ha borrado."};
    return std::pair{"ajenos\n" + std::to_string(ajenos.size()),
                     "Se han dejado sin leer " + std::to_string(ajenos.size()) + " archivos de " +
                         carpeta.string() + " que no ha escrito el gancho de pppd (el primero, " +
                         ajenos[0] +
                         "). Solo se leen los registros que escribe el gancho; no se ha borrado "
                         "ninguno."};
}

} // namespace

void Spool::Tomar(const fs::path& carpeta, const fs::path& datos, const Log& registro,
                  const ListaAsignaciones* asignaciones, TomaPasada& t, const cBono& bono,
                  const ListaFestivos& festivos, const colConexion& diario) {
    PasoLog& paso = t.paso;
    const auto nombres = Candidatos(carpeta);
    if (!nombres) {
        paso.fallo = PasoLog::Fallo::Archivo;
        paso.problema = "No se puede leer la carpeta del registro del módem " + carpeta.string() +
                        ": " + std::strerror(errno) + ".";
        return;
    }
    const auto tomados = LeerRegistroSpool(datos / Log::kArchivoTomados);
    auto vistos = LeerRegistroSpool(datos / Log::kArchivoVistos);
    // What this meter saw since it last wrote them is newer.
    for (const auto& [nombre, valor] : vistos_)
        if (const auto it = vistos.find(nombre);
            it == vistos.end() || std::strtoll(it->second.c_str(), nullptr, 10) <=
                                      std::strtoll(valor.c_str(), nullptr, 10))
            vistos[nombre] = valor;

    Tasador tasador(festivos);
    Tasacion tc(registro, diario, asignaciones);
    cBono despues = bono;
    std::vector<int64_t> abiertas; // the "in use" stamps of links still up
    bool pendientes = false;
    int cerradas_aqui = 0; // calls of links that died, told apart
    DiarioPasada& d = t.diario;
    const FechaHora ahora = Ahora();
    // Whose calls this register takes: its user's, or every user's.
    const std::string yo = o_.usuario.value_or(UsuarioPropio());
    const bool de_todos = yo.empty() || ExisteArchivo(datos / Log::kArchivoCompartido);
    int leidos = 0;                  // the hook's files read in this pass
    std::vector<std::string> ajenos; // files left unread as not the hook's, with the reason
    std::string retenido;            // why a finished call is held back by another process
    for (const std::string& nombre : *nombres) {
        struct stat st {};
        const fs::path ruta = carpeta / nombre;
        if (::lstat(ruta.c_str(), &st) == 0) {
            const auto it = tomados.find(nombre);
            if (it != tomados.end() && it->second == Identidad(st.st_ino, st.st_size)) continue;
        }
        if (leidos >= kArchivosPorPasada) {
            // The rest wait for the next pass: a pass's work is bounded whatever the folder
            // holds.
            pendientes = true;
            break;
        }
        ArchivoSpool a;
        std::string motivo;
        const Apertura ap = LeerDelSpool(carpeta, nombre, o_.dueno, a, motivo);
        if (ap == Apertura::Ignorado) ajenos.push_back(ruta.string() + ": " + motivo);
        if (ap != Apertura::Leido && ap != Apertura::Ocupado) continue;
        ++leidos;

        const LecturaLog l = LectorLogModem::Leer(a.texto);
        if (!de_todos && DeOtroUsuario(l, yo)) continue; // left for its user's meter
        std::optional<FechaHora> cierre; // for a link that died with its section open
        SeccionLog ultima;               // its last section, with the bytes last seen
        std::string aviso_muerta;
        bool muerta = false;
        if (l.abierta || l.secciones.empty()) {
            const IdEnlace id = EnlaceDeArchivo(nombre, l);
            if (EnlaceVivo(o_, id)) {
                pendientes = true;
                for (const SeccionLog& s : l.secciones)
                    if (s.en_uso) abiertas.push_back(s.en_uso->Segundos());
                continue;
            }
            if (ap == Apertura::Ocupado) {
                // Its link is gone but someone holds the file: its end may be on its way.
                pendientes = true;
                retenido = "Se ha dejado para más tarde " + ruta.string() +
                           ": otro proceso lo tiene bloqueado. Se tomará cuando lo suelte.";
                Avisar(paso, nombre + "\nbloqueado", retenido);
                continue;
            }
            muerta = !l.secciones.empty();
            if (muerta)
                aviso_muerta = CerrarEnlaceMuerto(l, nombre, id, vistos, ahora, ultima, cierre);
        }
        // What this file adds, undone when its dated copy cannot be made.
        const size_t antes = tc.registros.size();
        const int incompletas = tc.incompletas, danadas_tc = tc.danadas, sin_tarifa = tc.sin_tarifa;
        const int mes = tc.mes_recarga;
        const cBono bono_antes = despues;
        for (size_t k = 0; k < l.secciones.size(); ++k) {
            const bool cerrar = muerta && k + 1 == l.secciones.size();
            tasador.Tasar(cerrar ? ultima : l.secciones[k], despues, tc,
                          cerrar ? cierre : std::nullopt);
        }
        const int danadas = l.danadas + l.sin_cierre;
        const bool cerrada_aqui = muerta && tc.registros.size() > antes;
        if (cerrada_aqui && tc.incompletas == incompletas)
            ++tc.incompletas; // closed here: incomplete although its parts were all there
        // Whenever anything of the file is not used as it stands, it is kept as a dated copy.
        if (danadas > 0 || tc.incompletas > incompletas || tc.danadas > danadas_tc) {
            try {
                paso.copia = CopiaFechadaDe(a.texto, NombreParaCopia(a.ruta), datos);
            } catch (const ErrorArchivo& e) {
                // Without its copy the file is not taken; the others are.
                for (size_t k = antes; k < tc.registros.size(); ++k)
                    tc.claves.erase(Log::Clave(tc.registros[k]));
                tc.registros.resize(antes);
                tc.incompletas = incompletas;
                tc.danadas = danadas_tc;
                tc.sin_tarifa = sin_tarifa;
                tc.mes_recarga = mes;
                despues = bono_antes;
                Avisar(paso, nombre + "\ncopia",
                       "Se ha dejado para más tarde " + ruta.string() +
                           ": no se puede guardar su copia (" + e.what() + ").");
                continue;
            }
        }
        paso.danadas += danadas;
        if (cerrada_aqui) ++cerradas_aqui;
        if (!aviso_muerta.empty()) paso.avisos.push_back(std::move(aviso_muerta));
        d.archivos.push_back({a.ruta, a.dispositivo, a.nodo, static_cast<int64_t>(a.texto.size())});
    }
    if (const auto aviso = AvisoAjenos(ajenos, carpeta)) Avisar(paso, aviso->first, aviso->second);
    paso.danadas += tc.danadas;
    paso.incompletas = tc.incompletas;
    paso.sin_tarifa = tc.sin_tarifa;
    if (tc.incompletas > cerradas_aqui)
        paso.avisos.push_back(AvisoIncompletas(tc.incompletas - cerradas_aqui));
    if (tc.redondeadas > 0) paso.avisos.push_back(AvisoRedondeadas(tc.redondeadas));
    if (d.archivos.empty()) {
        paso.fallo = pendientes ? PasoLog::Fallo::SeccionAbierta : PasoLog::Fallo::SinLog;
        paso.problema = retenido; // a call held back by another process, not one still up
        return;
    }
    if (registro.Count() + static_cast<int>(tc.registros.size()) > kMaxLlamadas) {
        paso.fallo = PasoLog::Fallo::RegistroLleno;
        paso.problema = std::string(Log::kMensajeLleno);
        return;
    }
    d.registros = std::move(tc.registros);
    d.bono_antes = TextoBono(bono);
    d.bono_despues = TextoBono(despues);
    for (const cConexion& c : diario)
        if (std::find(abiertas.begin(), abiertas.end(), c.fecha().Segundos()) == abiertas.end())
            d.quitar.push_back(c.fecha().Segundos());
    t.hay = true;
}

std::optional<FechaHora> Spool::DateConexion(const fs::path& carpeta, const fs::path& datos) const {
    const auto nombres = Candidatos(carpeta);
    if (!nombres) return std::nullopt;
    const std::string yo = o_.usuario.value_or(UsuarioPropio());
    const bool de_todos = yo.empty() || ExisteArchivo(datos / Log::kArchivoCompartido);
    std::optional<FechaHora> r;
    for (const std::string& nombre : *nombres) {
        ArchivoSpool a;
        std::string motivo;
        if (const Apertura ap = LeerDelSpool(carpeta, nombre, o_.dueno, a, motivo);
            ap != Apertura::Leido && ap != Apertura::Ocupado)
            continue;
        const LecturaLog l = LectorLogModem::Leer(a.texto);
        if (!de_todos && DeOtroUsuario(l, yo)) continue;
        for (const SeccionLog& s : l.secciones)
            if (s.en_uso && (!r || *s.en_uso > *r)) r = s.en_uso;
    }
    return r;
}

void Spool::EnlacesArriba(const fs::path& carpeta, const fs::path& datos, FechaHora ahora) {
    const auto notar = [&](const std::string& nombre, const IdEnlace& id) {
        std::string valor = std::to_string(ahora.Segundos());
        if (InterfazSegura(id.interfaz)) {
            const fs::path cuentas = o_.red / id.interfaz / "statistics";
            const std::string rx = LeerPequeno(cuentas / "rx_bytes"),
                              tx = LeerPequeno(cuentas / "tx_bytes");
            if (!rx.empty() && !tx.empty())
                valor += ' ' +
                         std::to_string(std::max(0LL, std::strtoll(rx.c_str(), nullptr, 10))) +
                         ' ' + std::to_string(std::max(0LL, std::strtoll(tx.c_str(), nullptr, 10)));
        }
        vistos_[nombre] = std::move(valor);
    };
    int leidos = 0; // the hook's files read
    const auto abierto = [&](const std::string& nombre, IdEnlace& id) {
        ArchivoSpool a;
        std::string motivo;
        if (const Apertura ap = LeerDelSpool(carpeta, nombre, o_.dueno, a, motivo);
            ap != Apertura::Leido && ap != Apertura::Ocupado)
            return false;
        ++leidos;
        const LecturaLog l = LectorLogModem::Leer(a.texto);
        if (!l.abierta) return false;
        id = EnlaceDeArchivo(nombre, l);
        return EnlaceVivo(o_, id);
    };
    if (vistos_en_ && ahora - *vistos_en_ < 60 && ahora >= *vistos_en_) {
        // Between looks at the whole folder: only the links found up, each a small file.
        for (auto it = vistos_.begin(); it != vistos_.end();) {
            IdEnlace id;
            if (abierto(it->first, id)) {
                notar(it->first, id);
                ++it;
            } else {
                it = vistos_.erase(it);
            }
        }
        return;
    }
    vistos_en_ = ahora;
    const auto nombres = Candidatos(carpeta);
    if (!nombres) return;
    vistos_.clear();
    for (const std::string& nombre : *nombres) {
        if (leidos >= kArchivosPorPasada) break;
        IdEnlace id;
        if (abierto(nombre, id)) notar(nombre, id);
    }
    const fs::path ruta = datos / Log::kArchivoVistos;
    if (vistos_ == LeerRegistroSpool(ruta)) return;
    try {
        EscribirRegistroSpool(ruta, vistos_);
    } catch (const ErrorArchivo&) {
        // Without the record a call whose pppd dies is closed at its file's last stamp.
    }
}

} // namespace brivalon
