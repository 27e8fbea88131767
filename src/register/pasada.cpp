// A pass over the modem log as one step that a kill cannot split: what it takes and the state
// it leads to are written to its journal before anything else changes, and every later step
// can be done again without doing it twice (see Pasada::Anadir).

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>

#include "core/archivo.h"
#include "core/errores.h"
#include "register/lectura.h"
#include "register/log.h"
#include "register/pasada.h"

namespace brivalon {

namespace fs = std::filesystem;

namespace {

// Two lowercase digits per byte, high half first: 0x2f gives "2f". The journal separates fields
// with spaces and records with newlines, so paths, ledger texts and raw call records go through
// here to keep their own spaces or newlines from splitting a line. The loop variable is unsigned
// so that the shift of a byte above 127 stays within 0 to 15.
std::string Hex(std::string_view datos) {
    static const char* d = "0123456789abcdef";
    std::string r;
    r.reserve(datos.size() * 2);
    for (const unsigned char c : datos) {
        r += d[c >> 4];
        r += d[c & 15];
    }
    return r;
}

// Inverse of Hex, and as strict as its output: an odd length, a capital letter or any other
// character gives no value. For "2f", v goes from 2 to 2 * 16 + 15 = 47. An empty text gives an
// empty string, not a failure.
std::optional<std::string> DeHex(std::string_view h) {
    if (h.size() % 2) return std::nullopt;
    std::string r(h.size() / 2, '\0');
    for (size_t i = 0; i < r.size(); ++i) {
        int v = 0;
        for (const char c : h.substr(i * 2, 2)) {
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= c - '0';
            else if (c >= 'a' && c <= 'f')
                v |= c - 'a' + 10;
            else
                return std::nullopt;
        }
        r[i] = static_cast<char>(v);
    }
    return r;
}

// Splits at each separator and keeps empty fields, so "a  b" gives "a", "" and "b". Even an empty
// text gives one field, which is why callers read element 0 without checking. The fields are views
// into the text passed in, which must outlive them.
std::vector<std::string_view> Campos(std::string_view linea, char sep = ' ') {
    std::vector<std::string_view> r;
    for (;;) {
        const size_t p = linea.find(sep);
        r.push_back(linea.substr(0, p));
        if (p == std::string_view::npos) return r;
        linea.remove_prefix(p + 1);
    }
}

// A whole number that is the whole text, in the range of T.
template <class T> std::optional<T> Numero(std::string_view s) {
    T v{};
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// First line of every pass journal. DiarioDeTexto refuses a text that starts otherwise, so a
// change to the line format needs a new value here.
constexpr std::string_view kCabecera = "pasada 1";

} // namespace

std::string AvisoIncompletas(int n) {
    return std::to_string(n) +
           (n == 1 ? " llamada del registro del módem estaba incompleta"
                   : " llamadas del registro del módem estaban incompletas") +
           " (sin estadísticas, sin la línea de apertura o con la hora de cierre antes de la de "
           "conexión); se han guardado con 0 KB donde faltaban los bytes y 0 segundos donde la "
           "hora iba hacia atrás.";
}

// The result is stored in the pass journal and compared on a later run, so changing this
// arithmetic makes a journal already on disk stop matching its log, and QuitarUnico then leaves
// that log in place.
uint64_t Suma(std::string_view datos) {
    // FNV-1a over 8-byte words, then the last bytes one by one.
    uint64_t h = 1469598103934665603ull;
    size_t i = 0;
    // A text of 20 bytes takes two rounds here and leaves 4 bytes for the last loop. The copy
    // through memcpy allows any alignment; the shift brings high bits down, because multiplication
    // only carries them upwards.
    for (; i + 8 <= datos.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, datos.data() + i, 8);
        h = (h ^ w) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < datos.size(); ++i) h = (h ^ static_cast<unsigned char>(datos[i])) * 1099511628211ull;
    return h;
}

// The ledger as a text: billing day and cycle, then every bono by type, start, cancellation
// and remaining time (what Copiar copies).
std::string TextoBono(const cBono& b) {
    // The text serves twice: BonoDeTexto rebuilds a ledger from it, and Aplicar compares two of
    // them to learn whether the ledger has changed. A field left out here would be lost on
    // recovery and ignored in that comparison.
    std::string s = std::to_string(b.DiaFactura()) + ' ' + std::to_string(b.perFactura());
    for (int i = 0; i < b.Count(); ++i) {
        const auto baja = b.FechaBaja(i);
        // One bono reads ";type,start,cancellation,time", with both instants in seconds and "-"
        // for a bono that was never cancelled.
        s += ';' + std::to_string(b.Tipo(i)) + ',' + std::to_string(b.Alta(i).Segundos()) + ',' +
             (baja ? std::to_string(baja->Segundos()) : std::string("-")) + ',' + b.tiempo(i);
    }
    return s;
}

cBono BonoDeTexto(std::string_view texto, const cBono& base) {
    const auto partes = Campos(texto, ';');
    const auto cabeza = Campos(partes[0]);
    const auto dia = cabeza.size() == 2 ? Numero<int64_t>(cabeza[0]) : std::nullopt;
    const auto per = cabeza.size() == 2 ? Numero<int64_t>(cabeza[1]) : std::nullopt;
    if (!dia || !per) return base;
    cBono b;
    b.DiaFactura(static_cast<uint8_t>(*dia));
    b.perFactura(static_cast<uint8_t>(*per));
    for (size_t k = 1; k < partes.size(); ++k) {
        const auto c = Campos(partes[k], ',');
        if (c.size() != 4) return base;
        const auto tipo = Numero<int64_t>(c[0]), alta = Numero<int64_t>(c[1]);
        if (!tipo || !alta || *tipo < 0 || *tipo > 3) return base;
        b.DarAlta(static_cast<int>(*tipo), FechaHora::DesdeSegundos(*alta));
        if (c[2] != "-") {
            const auto baja = Numero<int64_t>(c[2]);
            if (!baja) return base;
            b.Baja(b.Count() - 1, Variante(FechaHora::DesdeSegundos(*baja)));
        }
        b.tiempo(b.Count() - 1, c[3]);
    }
    return b;
}

std::string TextoDiario(const DiarioPasada& d) {
    std::string s(kCabecera);
    s += '\n';
    s += "bono-antes " + Hex(d.bono_antes) + '\n';
    s += "bono-despues " + Hex(d.bono_despues) + '\n';
    for (const int64_t q : d.quitar) s += "quitar " + std::to_string(q) + '\n';
    for (const auto& r : d.registros)
        s += "llamada " + Hex({reinterpret_cast<const char*>(r.data()), r.size()}) + '\n';
    if (d.unico)
        s += "unico " + Hex(d.unico->ruta.string()) + ' ' + std::to_string(d.unico->dispositivo) +
             ' ' + std::to_string(d.unico->nodo) + ' ' + std::to_string(d.unico->largo) + ' ' +
             std::to_string(d.unico->suma) + '\n';
    for (const auto& a : d.archivos)
        s += "archivo " + Hex(a.ruta.string()) + ' ' + std::to_string(a.dispositivo) + ' ' +
             std::to_string(a.nodo) + ' ' + std::to_string(a.largo) + '\n';
    s += "fin\n";
    return s;
}

std::optional<DiarioPasada> DiarioDeTexto(std::string_view texto) {
    DiarioPasada d;
    bool cabecera = false, fin = false;
    for (const std::string_view linea : Campos(texto, '\n')) {
        if (linea.empty()) continue;
        if (fin) return std::nullopt;
        if (!cabecera) {
            if (linea != kCabecera) return std::nullopt;
            cabecera = true;
            continue;
        }
        const auto c = Campos(linea);
        if (c[0] == "fin" && c.size() == 1) {
            fin = true;
        } else if ((c[0] == "bono-antes" || c[0] == "bono-despues") && c.size() == 2) {
            const auto t = DeHex(c[1]);
            if (!t) return std::nullopt;
            (c[0] == "bono-antes" ? d.bono_antes : d.bono_despues) = *t;
        } else if (c[0] == "quitar" && c.size() == 2) {
            const auto n = Numero<int64_t>(c[1]);
            if (!n) return std::nullopt;
            d.quitar.push_back(*n);
        } else if (c[0] == "llamada" && c.size() == 2) {
            const auto t = DeHex(c[1]);
            if (!t || t->size() != kBytesLlamada) return std::nullopt;
            Log::Registro r;
            std::memcpy(r.data(), t->data(), r.size());
            d.registros.push_back(r);
        } else if (c[0] == "unico" && c.size() == 6) {
            const auto ruta = DeHex(c[1]);
            const auto dev = Numero<uint64_t>(c[2]), ino = Numero<uint64_t>(c[3]),
                       largo = Numero<uint64_t>(c[4]), suma = Numero<uint64_t>(c[5]);
            if (!ruta || !dev || !ino || !largo || !suma) return std::nullopt;
            d.unico = DiarioPasada::Unico{*ruta, *dev, *ino, static_cast<int64_t>(*largo), *suma};
        } else if (c[0] == "archivo" && c.size() == 5) {
            const auto ruta = DeHex(c[1]);
            const auto dev = Numero<uint64_t>(c[2]), ino = Numero<uint64_t>(c[3]),
                       largo = Numero<uint64_t>(c[4]);
            if (!ruta || !dev || !ino || !largo) return std::nullopt;
            d.archivos.push_back({*ruta, *dev, *ino, static_cast<int64_t>(*largo)});
        } else {
            return std::nullopt;
        }
    }
    if (!fin) return std::nullopt;
    return d;
}

namespace {

// Removes the taken part of a one-file log, under the writers' lock: the whole file when
// nothing was appended since, else what was taken, keeping the rest as the new log. A log that
// is no longer the one taken (gone, replaced, changed) is left alone.
void QuitarUnico(const DiarioPasada::Unico& u) {
    BloqueoArchivo cerrojo(RutaBloqueo(u.ruta));
    const int fd = ::open(u.ruta.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    std::string texto;
    bool mismo = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == u.dispositivo &&
                 st.st_ino == u.nodo && st.st_size >= u.largo && st.st_size <= Log::kMaximoLog;
    if (mismo) {
        texto = LeerDescriptorHasta(fd, static_cast<size_t>(st.st_size));
        mismo = texto.size() >= static_cast<size_t>(u.largo) &&
                Suma(std::string_view(texto).substr(0, static_cast<size_t>(u.largo))) == u.suma;
    }
    ::close(fd);
    if (!mismo) return;
    if (texto.size() == static_cast<size_t>(u.largo))
        BorrarArchivo(u.ruta);
    else
        EscribirAtomico(u.ruta, std::string_view(texto).substr(static_cast<size_t>(u.largo)));
}

// The journal goes once everything it leads to is durable. Its removal needs no sync of its
// own: a journal that a crash brings back is finished again, which does nothing twice.
void QuitarDiario(const fs::path& ruta) {
    PuntoDeFallo();
    if (::unlink(ruta.c_str()) != 0 && errno != ENOENT)
        throw ErrorArchivo("No se puede borrar " + ruta.string() + ": " + std::strerror(errno));
}

// The journal of the pass under way is kept in the pass lock file, which the pass holds open
// and whose name has been on the disk since the file was made: one flush of its data makes the
// journal durable, where a new file needs another for its name. It ends with a "suma" line, the
// checksum of what comes before, so that a write a power cut cut short is never taken for a
// journal. The lock file is emptied when the pass is done (without a flush, as Pasada.diario
// is removed).
constexpr std::string_view kLineaSuma = "suma ";
constexpr off_t kMaximoDiario = off_t{256} << 20;

} // namespace

std::string TextoDiarioEnBloqueo(const DiarioPasada& d) {
    std::string s = TextoDiario(d);
    const uint64_t suma = Suma(s);
    s += kLineaSuma;
    s += std::to_string(suma);
    s += '\n';
    return s;
}

// The journal in the lock file's text, when the text is whole and its checksum right.
std::optional<DiarioPasada> DiarioDeBloqueo(std::string_view texto) {
    if (texto.empty() || texto.back() != '\n') return std::nullopt;
    const size_t inicio = texto.rfind('\n', texto.size() - 2);
    const size_t linea = inicio == std::string_view::npos ? 0 : inicio + 1;
    std::string_view ultima = texto.substr(linea, texto.size() - 1 - linea);
    if (ultima.substr(0, kLineaSuma.size()) != kLineaSuma) return std::nullopt;
    ultima.remove_prefix(kLineaSuma.size());
    const auto suma = Numero<uint64_t>(ultima);
    const std::string_view cuerpo = texto.substr(0, linea);
    if (!suma || Suma(cuerpo) != *suma) return std::nullopt;
    return DiarioDeTexto(cuerpo);
}

namespace {

// What the lock file holds; nothing when it is empty or cannot be read.
std::string LeerDiarioDeBloqueo(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        st.st_size > kMaximoDiario)
        return {};
    return LeerDescriptorHasta(fd, static_cast<size_t>(st.st_size));
}

// Writes the journal into the lock file and flushes it; false when the file does not take it
// (a lock file opened read-only, a full disk), which leaves it empty where it can.
bool EscribirDiarioEnBloqueo(int fd, std::string_view texto) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    PuntoDeFallo();
    size_t escrito = 0;
    while (escrito < texto.size()) {
        const ssize_t n = ::pwrite(fd, texto.data() + escrito, texto.size() - escrito,
                                   static_cast<off_t>(escrito));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        escrito += static_cast<size_t>(n);
    }
    bool bien = escrito == texto.size() && ::ftruncate(fd, static_cast<off_t>(escrito)) == 0;
    if (bien) {
        PuntoDeFallo();
        bien = ::fdatasync(fd) == 0;
    }
    if (!bien) (void)!::ftruncate(fd, 0);
    return bien;
}

void VaciarDiarioDeBloqueo(int fd) {
    PuntoDeFallo();
    if (::ftruncate(fd, 0) != 0)
        throw ErrorArchivo(std::string("No se puede vaciar el diario de la lectura en ") +
                           Log::kArchivoBloqueoPasada + ": " + std::strerror(errno));
}

// A pass an error stopped keeps its journal as Pasada.diario, where the user sees it and the next
// pass finds it first; where that cannot be written, it stays in the lock file.
void DejarPendiente(const DiarioPasada& d, const fs::path& datos, int fd) {
    try {
        EscribirAtomico(datos / Log::kArchivoPasada, TextoDiario(d));
        VaciarDiarioDeBloqueo(fd);
    } catch (const ErrorArchivo&) {
        // Still in the lock file, which the next pass reads as well.
    }
}

} // namespace

namespace {
struct Pasadas {
    std::mutex m;
    std::map<std::string, std::pair<int, std::unique_ptr<BloqueoArchivo>>> tomadas;
};
Pasadas& LasPasadas() {
    static Pasadas p;
    return p;
}
} // namespace

BloqueoPasada::BloqueoPasada(const fs::path& datos)
    : clave_((datos.empty() ? fs::path(".") : datos).lexically_normal().string() + '\n' +
             std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()))) {
    Pasadas& p = LasPasadas();
    {
        const std::lock_guard<std::mutex> g(p.m);
        auto it = p.tomadas.find(clave_);
        if (it != p.tomadas.end()) {
            ++it->second.first;
            cerrojo_ = it->second.second.get();
            return;
        }
    }
    const fs::path carpeta = clave_.substr(0, clave_.rfind('\n'));
    auto cerrojo = std::make_unique<BloqueoArchivo>(carpeta / Log::kArchivoBloqueoPasada);
    // The pass keeps its journal in the lock file: a new one's name goes on the disk first.
    if (cerrojo->Creado()) SincronizarCarpetaDe(carpeta);
    const std::lock_guard<std::mutex> g(p.m);
    auto& e = p.tomadas[clave_];
    ++e.first;
    if (!e.second) e.second = std::move(cerrojo);
    cerrojo_ = e.second.get();
}

int BloqueoPasada::Descriptor() const {
    return cerrojo_ ? cerrojo_->Descriptor() : -1;
}

BloqueoPasada::~BloqueoPasada() {
    Pasadas& p = LasPasadas();
    const std::lock_guard<std::mutex> g(p.m);
    const auto it = p.tomadas.find(clave_);
    if (it != p.tomadas.end() && --it->second.first == 0) p.tomadas.erase(it);
}

bool Pasada::Aplicar(const DiarioPasada& d, cBono& bono, colConexion& diario, PasoLog& paso,
                     bool guardar, int bloqueo_con_diario) {
    // The register: the calls it does not hold yet (a pass cut short may have appended some).
    bool ya_estaban = false;
    for (const Log::Registro& r : d.registros) {
        if (registro_.Registrada(r)) {
            ya_estaban = true;
            continue;
        }
        if (registro_.Count() >= kMaxLlamadas) {
            paso.pendiente = true;
            paso.problema = std::string(Log::kMensajeLleno);
            return false;
        }
        registro_.AnadirRegistro(r);
        ++paso.anadidas;
    }
    // The renames and removals of the data folder from here on are made durable together,
    // before the journal goes.
    const fs::path& datos = datos_;
    std::optional<SincronizacionAgrupada> carpeta;
    if (guardar) carpeta.emplace(datos);
    if (guardar && !d.registros.empty()) {
        try {
            registro_.GuardarNuevas();
            // Calls that a pass killed before its flush appended are in the file, but maybe not
            // on the disk: they are flushed before the journal that holds them goes.
            if (ya_estaban) registro_.Sincronizar();
        } catch (const ErrorArchivo& e) {
            paso.pendiente = true;
            paso.problema = std::string("No se han guardado las llamadas nuevas: ") + e.what() +
                            ". Se guardarán en la próxima lectura del registro del módem.";
            return false;
        }
    }
    // The ledger, charged only when it still is the one the calls were priced from; the
    // journal items of the calls taken.
    if (TextoBono(bono) == d.bono_antes) bono = BonoDeTexto(d.bono_despues, bono);
    const std::unordered_set<int64_t> quitar(d.quitar.begin(), d.quitar.end());
    for (int i = diario.Count(); i >= 1; --i)
        if (quitar.count(diario.Item(i).fecha().Segundos())) diario.Remove(i);
    if (!guardar) return true;
    if (ajustes_.guardar) {
        try {
            ajustes_.guardar(bono, diario);
        } catch (const std::exception& e) {
            paso.pendiente = true;
            paso.problema =
                std::string("Las llamadas nuevas están en el registro, pero no se han guardado "
                            "los bonos ni el diario de conexiones: ") +
                e.what() + ". Se guardarán en la próxima lectura del registro del módem.";
            return false;
        }
    }
    // What was taken, then the journal. The settings' rename and the removals in the data
    // folder are made durable by one sync of the folder, before the journal goes.
    try {
        if (d.unico) QuitarUnico(*d.unico);
        for (const auto& a : d.archivos) QuitarDelSpool(a, datos);
        carpeta->Cumplir();
        if (bloqueo_con_diario >= 0)
            VaciarDiarioDeBloqueo(bloqueo_con_diario);
        else
            QuitarDiario(datos / Log::kArchivoPasada);
    } catch (const ErrorArchivo& e) {
        paso.pendiente = true;
        paso.problema = std::string("Las llamadas nuevas están guardadas, pero no se ha podido "
                                    "terminar la lectura del registro del módem: ") +
                        e.what() + ". Se terminará en la próxima lectura.";
        return false;
    }
    return true;
}

void Pasada::TomarUnico(TomaPasada& t, const cBono& bono, const ListaFestivos& festivos,
                        const colConexion& diario, bool para_guardar) {
    PasoLog& paso = t.paso;
    const fs::path& ruta_log = origen_;
    const auto fallar = [&](PasoLog::Fallo f, std::string problema = {}) {
        paso.fallo = f;
        paso.problema = std::move(problema);
    };
    std::string texto;
    struct stat st {};
    {
        // Writers append whole sections under this lock: what is read here is never half of one.
        BloqueoArchivo cerrojo(RutaBloqueo(ruta_log));
        const int fd = ::open(ruta_log.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT || errno == ENOTDIR) return fallar(PasoLog::Fallo::SinLog);
            if (errno == ELOOP)
                return fallar(PasoLog::Fallo::Archivo, "El registro del módem " +
                                                           ruta_log.string() +
                                                           " es un enlace simbólico; no se lee.");
            return fallar(PasoLog::Fallo::Archivo, "No se puede abrir el registro del módem " +
                                                       ruta_log.string() + ": " +
                                                       std::strerror(errno) + ".");
        }
        const bool normal = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (!normal || st.st_size > Log::kMaximoLog) {
            ::close(fd);
            return fallar(PasoLog::Fallo::Archivo,
                          "El registro del módem " + ruta_log.string() +
                              (normal ? " es demasiado grande para ser un registro; no se lee."
                                      : " no es un archivo normal; no se lee."));
        }
        texto = LeerDescriptorHasta(fd, static_cast<size_t>(st.st_size));
        ::close(fd);
    }
    if (texto.empty()) return fallar(PasoLog::Fallo::LogVacio);
    const LecturaLog l = LectorLogModem::Leer(texto);
    // The last section still open: a later pass reads the log again.
    if (l.abierta || !l.termina) return fallar(PasoLog::Fallo::SeccionAbierta);

    Tasador tasador(festivos);
    Tasacion tc(registro_, diario, ajustes_.asignaciones);
    cBono despues = bono;
    for (const SeccionLog& s : l.secciones) tasador.Tasar(s, despues, tc);
    if (registro_.Count() + static_cast<int>(tc.registros.size()) > kMaxLlamadas)
        return fallar(PasoLog::Fallo::RegistroLleno, std::string(Log::kMensajeLleno));
    paso.danadas = l.danadas + l.sin_cierre + tc.danadas;
    paso.incompletas = tc.incompletas;
    paso.sin_tarifa = tc.sin_tarifa;
    if (tc.incompletas > 0) paso.avisos.push_back(AvisoIncompletas(tc.incompletas));
    if (tc.redondeadas > 0) paso.avisos.push_back(AvisoRedondeadas(tc.redondeadas));
    if (para_guardar && (paso.danadas > 0 || paso.incompletas > 0)) {
        try {
            paso.copia = CopiaFechadaDe(texto, ruta_log, datos_);
        } catch (const ErrorArchivo& e) {
            return fallar(PasoLog::Fallo::Archivo, e.what());
        }
    }
    DiarioPasada& d = t.diario;
    d.registros = std::move(tc.registros);
    d.bono_antes = TextoBono(bono);
    d.bono_despues = TextoBono(despues);
    for (const cConexion& c : diario) d.quitar.push_back(c.fecha().Segundos());
    d.unico = DiarioPasada::Unico{ruta_log, static_cast<uint64_t>(st.st_dev),
                                  static_cast<uint64_t>(st.st_ino),
                                  static_cast<int64_t>(texto.size()), Suma(texto)};
    t.hay = true;
}

TomaPasada Pasada::Tomar(const cBono& bono, const ListaFestivos& festivos,
                         const colConexion& diario, bool para_guardar) {
    TomaPasada t;
    if (origen_.empty()) {
        t.paso.fallo = PasoLog::Fallo::SinOrigen;
        t.paso.problema = std::string(Log::kMensajeSinOrigen);
        return t;
    }
    if (Spool::EsSpool(origen_))
        spool_.Tomar(origen_, datos_, registro_, ajustes_.asignaciones, t, bono, festivos, diario);
    else
        TomarUnico(t, bono, festivos, diario, para_guardar);
    return t;
}

PasoLog Pasada::Leer(cBono& bono, const ListaFestivos& festivos, colConexion& diario) {
    TomaPasada t = Tomar(bono, festivos, diario, false);
    PasoLog paso = std::move(t.paso);
    if (!t.hay) return paso;
    Aplicar(t.diario, bono, diario, paso, false);
    paso.exito = true;
    return paso;
}

PasoLog Pasada::Anadir(cBono& bono, const ListaFestivos& festivos, colConexion& diario) {
    PasoLog paso;
    if (origen_.empty()) {
        paso.fallo = PasoLog::Fallo::SinOrigen;
        paso.problema = std::string(Log::kMensajeSinOrigen);
        return paso;
    }
    const fs::path& datos = datos_;
    const fs::path ruta_diario = datos / Log::kArchivoPasada;
    const auto fallar = [&](std::string problema) {
        paso.exito = false;
        paso.fallo = PasoLog::Fallo::Archivo;
        if (!problema.empty()) paso.problema = std::move(problema);
        return paso;
    };
    BloqueoPasada pasada(datos);
    const int bloqueo = pasada.Descriptor();
    const auto danado = [&](const fs::path& copia) {
        paso.avisos.push_back("El diario de la última lectura del registro del módem "
                              "estaba dañado; se ha guardado como " +
                              copia.string() + ".");
    };
    // A pass cut short is finished first: one an error stopped (Pasada.diario), then one a kill
    // stopped (its journal still in the lock file).
    try {
        if (const auto texto = LeerArchivo(ruta_diario)) {
            if (const auto d = DiarioDeTexto(*texto)) {
                if (!Aplicar(*d, bono, diario, paso, true)) return fallar({});
            } else {
                const fs::path copia = CopiaFechada(ruta_diario, datos);
                BorrarArchivo(ruta_diario);
                danado(copia);
            }
        }
        if (const std::string texto = LeerDiarioDeBloqueo(bloqueo); !texto.empty()) {
            if (const auto d = DiarioDeBloqueo(texto)) {
                if (!Aplicar(*d, bono, diario, paso, true, bloqueo)) {
                    DejarPendiente(*d, datos, bloqueo);
                    return fallar({});
                }
            } else {
                const fs::path copia = CopiaFechadaDe(texto, ruta_diario, datos);
                VaciarDiarioDeBloqueo(bloqueo);
                danado(copia);
            }
        }
    } catch (const ErrorArchivo& e) {
        return fallar(std::string("No se puede terminar la lectura anterior del registro del "
                                  "módem: ") +
                      e.what());
    }

    TomaPasada t = Tomar(bono, festivos, diario, true);
    paso.danadas = t.paso.danadas;
    paso.incompletas = t.paso.incompletas;
    paso.sin_tarifa = t.paso.sin_tarifa;
    paso.copia = t.paso.copia;
    paso.avisos.insert(paso.avisos.end(), t.paso.avisos.begin(), t.paso.avisos.end());
    if (!t.hay) {
        // Calls of a pass cut short, finished here, with nothing new behind them: a success.
        const bool nada =
            t.paso.fallo == PasoLog::Fallo::SinLog || t.paso.fallo == PasoLog::Fallo::LogVacio;
        paso.exito = nada && paso.anadidas > 0;
        paso.fallo = paso.exito ? PasoLog::Fallo::Ninguno : t.paso.fallo;
        paso.problema = t.paso.problema;
        return paso;
    }
    const bool en_bloqueo = EscribirDiarioEnBloqueo(bloqueo, TextoDiarioEnBloqueo(t.diario));
    if (!en_bloqueo) {
        try {
            EscribirAtomico(ruta_diario, TextoDiario(t.diario));
        } catch (const ErrorArchivo& e) {
            return fallar(std::string("No se han añadido las llamadas: ") + e.what());
        }
    }
    if (!Aplicar(t.diario, bono, diario, paso, true, en_bloqueo ? bloqueo : -1)) {
        if (en_bloqueo) DejarPendiente(t.diario, datos, bloqueo);
        return fallar({});
    }
    paso.exito = true;
    return paso;
}

} // namespace brivalon
