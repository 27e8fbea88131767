#include "tools/copias.h"

#include <algorithm>

#include <set>

#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>

#include "core/archivo.h"
#include "core/campos.h"
#include "core/carpeta.h"
#include "core/coleccion.h"
#include "core/errores.h"
#include "core/periodo.h"
#include "core/texto.h"
#include "ventanas/filtro_registro.h"

namespace brivalon {

namespace {

// ---- Writing --------------------------------------------------------------------------------

// A text between double quotes, a double quote inside written twice (as the settings file does).
void Texto(std::string& s, std::string_view utf8) {
    s += '"';
    // The conversion to Windows-1252 comes first, so the loop sees one byte per character. The
    // text a"b is written as "a""b" followed by CR LF; line ends inside the text pass through
    // unchanged.
    for (const char c : AWin1252(utf8)) {
        if (c == '"') s += '"';
        s += c;
    }
    s += "\"\r\n";
}

// A date alone when there is no time of day, a time alone when the day part is zero.
void Fecha(std::string& s, FechaHora f) {
    // The ISO text holds the date in its first 10 characters and the time from position 11, after
    // one separator. The test for day zero comes first, so midnight without a day is still written
    // as a time, #00:00:00#, and not as a date.
    const std::string iso = f.TextoIso();
    s += '#';
    if (f.Dias() == 0)
        s += iso.substr(11);
    else if (!f.TieneHora())
        s += iso.substr(0, 10);
    else
        s += iso;
    s += "#\r\n";
}

// Numbers go out bare, without quotes or #, which is the form EnteroDe insists on when reading
// back.
void Entero(std::string& s, int64_t n) {
    s += std::to_string(n);
    s += "\r\n";
}

// Both ends are cut to their day before comparing, so a time of day in desde or hasta does not
// leave out calls of that day. When hasta is earlier than desde no call matches.
bool EnRango(const Log& log, int i, FechaHora desde, FechaHora hasta) {
    const FechaHora dia = log.Dia(i).Fecha();
    return dia >= desde.Fecha() && dia <= hasta.Fecha();
}

// Appends the calls of the range to s in register order and returns how many there were. The order
// of the eleven writes is the file format: LeerCopia identifies values by position alone, so
// moving one line here makes existing copies unreadable.
int EscribirCopia(const Log& log, FechaHora desde, FechaHora hasta, std::string& s) {
    int n = 0;
    for (int i = 0; i < log.Count(); ++i) {
        if (!EnRango(log, i, desde, hasta)) continue;
        Fecha(s, log.Dia(i));
        Fecha(s, log.Hora(i));
        Texto(s, log.Duracion(i));
        Texto(s, log.importe(i));
        Entero(s, log.Tipo(i));
        Texto(s, log.Tarifa(i));
        Texto(s, log.Conexion(i));
        Texto(s, log.Reservada(i));
        // Any value other than zero is written as true; LeerCopia turns it back into -1, so
        // another nonzero value does not survive the round trip.
        s += log.Bono(i) != 0 ? "#TRUE#\r\n" : "#FALSE#\r\n";
        Entero(s, log.Recibidos(i));
        Entero(s, log.Enviados(i));
        ++n;
    }
    return n;
}

// ---- Reading --------------------------------------------------------------------------------

// Damage found while reading, already naming the line.
struct Dano {
    // No line prefix is present when the data ends early or holds too many calls, since those
    // faults belong to no single line.
    std::string texto;
};

using Forma = FormaCampo;
using Valor = Campo;

class Lector {
public:
    explicit Lector(std::string_view datos) : l_(datos, LectorCampos::Separacion::Coma) {}

    // Whether only blanks and line ends are left.
    bool Fin() { return l_.Fin(); }

    Valor Siguiente() {
        Valor v = l_.Siguiente();
        switch (v.fallo) {
        case FalloCampo::Ninguno:
            break;
        case FalloCampo::Fin:
            throw Dano{"el archivo termina antes de tiempo"};
        case FalloCampo::TextoAbierto:
            throw Dano{Linea(v.linea) + "el texto que empieza en ella no se cierra"};
        case FalloCampo::AlmohadillaCortada:
        case FalloCampo::AlmohadillaPartida:
            throw Dano{Linea(v.linea) + "un valor entre # está cortado"};
        case FalloCampo::Sobra:
            throw Dano{Linea(l_.Linea()) + "sobra texto tras un valor"};
        }
        return v;
    }

    static std::string Linea(int n) { return "línea " + std::to_string(n) + ": "; }

private:
    LectorCampos l_;
};

// Checks the form and converts the content back to UTF-8. The argument que is the Spanish name of
// the field, with which the message begins after the line number.
std::string TextoDe(const Valor& v, const char* que) {
    if (v.forma != Forma::Texto)
        throw Dano{Lector::Linea(v.linea) + std::string(que) + " debe ser un texto entre comillas"};
    return DeWin1252(v.contenido);
}

// A wrong form and an unreadable date end in the same error, because f stays empty in both cases.
FechaHora FechaDe(const Valor& v, const char* que) {
    std::optional<FechaHora> f;
    if (v.forma == Forma::Almohadilla) f = FechaHora::Leer(v.contenido);
    if (!f) throw Dano{Lector::Linea(v.linea) + std::string(que) + " debe ser una fecha entre #"};
    return *f;
}

// Accepts a bare decimal number, with an optional minus sign, between min and max inclusive.
// LeerCopia narrows the result to uint8_t or int32_t, and these limits are what keep that cast
// from losing digits.
int64_t EnteroDe(const Valor& v, const char* que, int64_t min, int64_t max) {
    int64_t n = 0;
    const char* ini = v.contenido.data();
    const char* fin = ini + v.contenido.size();
    const auto r = std::from_chars(ini, fin, n);
    // The whole content must be consumed: 12x leaves r.ptr before fin and is refused, and a number
    // too large for int64_t is caught through r.ec.
    if (v.forma != Forma::Suelto || v.contenido.empty() || r.ec != std::errc() || r.ptr != fin ||
        n < min || n > max)
        throw Dano{Lector::Linea(v.linea) + std::string(que) + " debe ser un número entre " +
                   std::to_string(min) + " y " + std::to_string(max)};
    return n;
}

bool BooleanoDe(const Valor& v, const char* que) {
    if (v.forma == Forma::Almohadilla) {
        std::string t(Recortar(v.contenido));
        // Upper-cases ASCII letters only, so #True# and #true# are read like #TRUE#.
        for (char& c : t)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (t == "TRUE") return true;
        if (t == "FALSE") return false;
    }
    throw Dano{Lector::Linea(v.linea) + std::string(que) + " debe ser #TRUE# o #FALSE#"};
}

// Appends call i of one register to another, field by field, as the copy reader does.
void CopiarLlamada(const Log& de, int i, Log& a) {
    a.AnadirItem(de.Dia(i), de.Hora(i), de.Duracion(i), de.importe(i), de.Tipo(i), de.Tarifa(i),
                 de.Conexion(i), de.Reservada(i), de.Bono(i), de.Recibidos(i), de.Enviados(i));
}

// The calls of `nuevo` in place of those of `log`, which keeps its file names.
void Sustituir(Log& log, Log&& nuevo) {
    // Both names are copied out before the assignment, which replaces the whole object, names
    // included, and are put back afterwards.
    auto nombre_log = log.NombreLog();
    auto nombre_save = log.NombreSaveLog();
    log = std::move(nuevo);
    log.NombreLog(std::move(nombre_log));
    log.NombreSaveLog(std::move(nombre_save));
}

} // namespace

// ---- Index ----------------------------------------------------------------------------------

std::filesystem::path CarpetaCopias() {
    return CarpetaDatos() / "Copias";
}

std::string TextoIndice(const std::vector<EntradaIndice>& indice) {
    std::string s;
    for (const EntradaIndice& e : indice) {
        Texto(s, e.nombre);
        Texto(s, e.descripcion);
    }
    return s;
}

// Reads pairs of values until the data ends or a fault appears. An entry is added only once both
// halves are read: three values give one entry and completa false, and the lone third is dropped.
LecturaIndice LeerIndice(std::string_view datos) {
    LecturaIndice r;
    Lector l(datos);
    try {
        while (!l.Fin()) {
            // Values are taken as texts whatever their form, as the index's reader always did.
            EntradaIndice e;
            e.nombre = DeWin1252(l.Siguiente().contenido);
            e.descripcion = DeWin1252(l.Siguiente().contenido);
            r.entradas.push_back(std::move(e));
        }
    } catch (const Dano&) {
        r.completa = false;
    }
    return r;
}

std::vector<EntradaIndice> CargarIndice(const std::filesystem::path& carpeta) {
    const auto ruta = carpeta / kArchivoIndice;
    try {
        const auto datos = LeerArchivo(ruta);
        if (!datos) return {};
        LecturaIndice r = LeerIndice(*datos);
        if (!r.completa) {
            // The next save writes only what was read: the damaged file stays for the user.
            try {
                CopiaFechada(ruta);
            } catch (const std::exception&) {
            }
        }
        // The move is explicit because a member of a local object is not moved by itself on
        // return.
        return std::move(r.entradas);
    } catch (const std::exception&) {
        return {};
    }
}

// Rewrites the whole index from the vector, so entries missing from it disappear from the file.
void SalvarIndice(const std::filesystem::path& carpeta, const std::vector<EntradaIndice>& indice) {
    EscribirAtomico(carpeta / kArchivoIndice, TextoIndice(indice));
}

// ---- Names ----------------------------------------------------------------------------------

std::string NombrePropuesto(size_t entradas) {
    char numero[32];
    std::snprintf(numero, sizeof numero, "%03zu", entradas);
    return std::string("Copia") + numero + ".CPR";
}

std::string NombreBak(std::string_view nombre) {
    // Characters, not bytes: the name's Windows-1252 form has one byte per character.
    const std::string w = AWin1252(nombre);
    // A name of exactly three characters is replaced entirely: "abc" gives "bak", whereas "ab"
    // gives "abbak".
    if (w.size() < 3) return DeWin1252(w) + "bak";
    return DeWin1252(w.substr(0, w.size() - 3)) + "bak";
}

// The tests run in order and the first that fails decides the message. ArchivarCopia relies on
// this check before it joins the name to the folder.
std::string ProblemaNombreCopia(std::string_view nombre) {
    if (nombre.empty()) return "Escriba un nombre para la copia.";
    if (nombre.find('/') != std::string_view::npos || nombre.find('\\') != std::string_view::npos)
        return "El nombre de la copia no puede llevar «/» ni «\\»: las copias se guardan siempre "
               "en la carpeta de copias.";
    // Joined to the folder, these would name the folder itself or its parent instead of a file.
    if (nombre == "." || nombre == "..")
        return "«" + std::string(nombre) + "» no es un nombre válido para la copia.";
    for (const char c : nombre)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "El nombre de la copia no puede llevar saltos de línea ni otros caracteres de "
                   "control.";
    // A round trip through Windows-1252 that does not give back the same name means the index
    // could not store it, and its entry would then point to a different file.
    if (!EsUtf8Valido(nombre) || DeWin1252(AWin1252(nombre)) != nombre)
        return "El nombre de la copia lleva caracteres que no se pueden guardar en el índice de "
               "copias.";
    // Copies and index share a folder, so a copy of this name would overwrite the index, and the
    // next SalvarIndice would overwrite the copy.
    if (detalle::MismaClave(nombre, kArchivoIndice))
        return "«" + std::string(nombre) + "» es el índice de las copias; elija otro nombre.";
    return {};
}

// ---- Copies ---------------------------------------------------------------------------------

std::string TextoCopia(const Log& log, FechaHora desde, FechaHora hasta) {
    std::string s;
    EscribirCopia(log, desde, hasta, s);
    return s;
}

// Empties destino, then adds a call only after its eleven values have been read and checked, so
// damage in the third call leaves two whole ones. Data without values counts as a complete copy of
// no calls, as written when a range matches nothing.
LecturaCopia LeerCopia(std::string_view datos, Log& destino) {
    LecturaCopia r;
    destino.BorrarLog();
    Lector l(datos);
    try {
        while (!l.Fin()) {
            // Tested after Fin() has found more data, so a copy holding exactly kMaxLlamadas calls
            // is still accepted.
            if (destino.Count() >= kMaxLlamadas)
                throw Dano{"tiene más de " + std::to_string(kMaxLlamadas) +
                           " llamadas, más de las que caben en el registro"};
            const std::string n = " de la llamada " + std::to_string(destino.Count() + 1);
            // The value is kept, not just its date, because the check below needs its line number.
            const Valor dia = l.Siguiente();
            const FechaHora d = FechaDe(dia, ("la fecha" + n).c_str());
            // A day 0 would end the register file there when it is saved.
            if (d.Dias() <= 0)
                throw Dano{Lector::Linea(dia.linea) + "la fecha" + n + " no es válida"};
            const FechaHora hora = FechaDe(l.Siguiente(), ("la hora" + n).c_str());
            const std::string duracion = TextoDe(l.Siguiente(), ("la duración" + n).c_str());
            const std::string importe = TextoDe(l.Siguiente(), ("el importe" + n).c_str());
            const auto tipo = static_cast<uint8_t>(
                EnteroDe(l.Siguiente(), ("el tipo de tarifa" + n).c_str(), 0, 255));
            const std::string tarifa = TextoDe(l.Siguiente(), ("la tarifa" + n).c_str());
            const std::string conexion = TextoDe(l.Siguiente(), ("la conexión" + n).c_str());
            const std::string reservada =
                TextoDe(l.Siguiente(), ("el campo reservado" + n).c_str());
            const bool bono = BooleanoDe(l.Siguiente(), ("el bono" + n).c_str());
            const auto recibidos = static_cast<int32_t>(
                EnteroDe(l.Siguiente(), ("los Kbs recibidos" + n).c_str(), INT32_MIN, INT32_MAX));
            const auto enviados = static_cast<int32_t>(
                EnteroDe(l.Siguiente(), ("los Kbs enviados" + n).c_str(), INT32_MIN, INT32_MAX));
            // The bono goes in as -1 or 0, the numeric form the register uses for it here.
            destino.AnadirItem(d, hora, duracion, importe, tipo, tarifa, conexion, reservada,
                               bono ? -1 : 0, recibidos, enviados);
        }
        // Reached only when the data ended between two calls; a Dano jumps past it and leaves
        // completa false.
        r.completa = true;
    } catch (const Dano& e) {
        r.problema = e.texto;
    }
    r.llamadas = destino.Count();
    return r;
}

// Has three ways to fail: the file cannot be read, does not exist, or is damaged. Each returns
// before Sustituir, the one place where destino changes.
LecturaCopia RecuperarCopia(const std::filesystem::path& carpeta, const std::string& nombre,
                            Log& destino) {
    LecturaCopia r;
    std::optional<std::string> datos;
    try {
        datos = LeerArchivo(carpeta / nombre);
    } catch (const std::exception& e) {
        r.problema = "No se ha podido leer la copia «" + nombre + "»: " + e.what() +
                     "\nNo se ha cambiado el registro de llamadas.";
        return r;
    }
    if (!datos) {
        r.problema = "No existe la copia «" + nombre +
                     "».\nNo se ha cambiado el registro de "
                     "llamadas.";
        return r;
    }
    Log nuevo;
    // Read into a register of its own because LeerCopia empties its target first and leaves a
    // partial result on damage. After damage r.llamadas tells how many calls were read, though
    // none of them reaches destino.
    r = LeerCopia(*datos, nuevo);
    if (!r.completa) {
        r.problema = "La copia «" + nombre + "» está dañada o no es una copia del registro (" +
                     r.problema + ").\nNo se ha cambiado el registro de llamadas.";
        return r;
    }
    Sustituir(destino, std::move(nuevo));
    return r;
}

int BorrarRango(Log& log, FechaHora desde, FechaHora hasta) {
    std::vector<int> quedan;
    for (int i = 0; i < log.Count(); ++i)
        if (!EnRango(log, i, desde, hasta)) quedan.push_back(i);
    const int borradas = log.Count() - static_cast<int>(quedan.size());
    // With nothing to remove the register is not touched at all, which also saves rebuilding it.
    if (borradas == 0) return 0;
    if (quedan.empty()) {
        log.BorrarLog();
        return borradas;
    }
    // Removing the calls one by one moves every later call each time, which over a full register
    // takes seconds; the calls that stay are gathered into a new register instead.
    Log nuevo;
    for (const int i : quedan) CopiarLlamada(log, i, nuevo);
    Sustituir(log, std::move(nuevo));
    return borradas;
}

// The order protects the calls: check the name, back up the old file, write the new one, add the
// entry, and only then remove calls from the register. The index on disk is not updated here; that
// is left to SalvarIndice.
ResultadoArchivo ArchivarCopia(Log& log, std::vector<EntradaIndice>& indice,
                               const std::filesystem::path& carpeta, const std::string& nombre,
                               const std::string& descripcion, FechaHora desde, FechaHora hasta,
                               bool borrar) {
    ResultadoArchivo r;
    r.problema = ProblemaNombreCopia(nombre);
    if (!r.problema.empty()) return r;
    const auto ruta = carpeta / nombre;
    try {
        std::filesystem::create_directories(carpeta);
        const std::string bak = NombreBak(nombre);
        // A name that already ends in "bak" is its own backup: the new copy simply replaces it.
        if (bak != nombre && ExisteArchivo(ruta)) {
            CopiarArchivo(ruta, carpeta / bak);
            // With an empty register the old copy ends up only under its backup name, since no new
            // file follows.
            if (log.Count() == 0) BorrarArchivo(ruta);
        }
        if (log.Count() == 0) return r;
        std::string texto;
        // A range that matches no call still produces an empty file and an entry, with archivadas
        // at 0.
        r.archivadas = EscribirCopia(log, desde, hasta, texto);
        EscribirAtomico(ruta, texto);
    } catch (const std::exception& e) {
        // EscribirCopia had already set the count before the write failed, so it is reset to avoid
        // reporting calls that reached no file.
        r.archivadas = 0;
        r.problema = "No se ha podido guardar la copia «" + nombre + "»: " + e.what();
        return r;
    }
    indice.push_back({nombre, descripcion});
    r.escrito = true;
    // Uses the same limits and the same EnRango test as the writing step, so the calls removed are
    // exactly those just written.
    if (borrar) r.borradas = BorrarRango(log, desde, hasta);
    return r;
}

namespace {

// What tells one call from another in a register and its copies.
std::string ClaveLlamada(const Log& log, int i) {
    // The start in seconds joins day and time in one number, and the bars keep neighbouring fields
    // from running together. Period kind, reserved field and bono take no part: calls that differ
    // only in those count as the same.
    return std::to_string(log.Inicio(i).Segundos()) + '|' + log.Duracion(i) + '|' + log.importe(i) +
           '|' + log.Tarifa(i) + '|' + log.Conexion(i) + '|' + std::to_string(log.Recibidos(i)) +
           '|' + std::to_string(log.Enviados(i));
}

} // namespace

int LlamadasSinCopia(const Log& log, const std::filesystem::path& carpeta,
                     const std::vector<EntradaIndice>& indice) {
    // A multiset, because equal calls have to be counted: if the register holds a call twice and
    // the copies hold it once, the result is 1.
    std::multiset<std::string> guardadas;
    for (const EntradaIndice& e : indice) {
        Log copia;
        std::optional<std::string> datos;
        try {
            datos = LeerArchivo(carpeta / e.nombre);
        } catch (const std::exception&) {
            continue;
        }
        // LeerCopia may have filled part of copia before the damage; skipping the whole entry
        // keeps those calls from counting as saved.
        if (!datos || !LeerCopia(*datos, copia).completa) continue;
        for (int i = 0; i < copia.Count(); ++i) guardadas.insert(ClaveLlamada(copia, i));
    }
    int sin = 0;
    for (int i = 0; i < log.Count(); ++i) {
        const auto it = guardadas.find(ClaveLlamada(log, i));
        if (it == guardadas.end()) {
            ++sin;
        } else {
            guardadas.erase(it); // a call twice in the register needs two copies of it
        }
    }
    return sin;
}

// Archives the whole register through ArchivarCopia and leaves its calls in place. Replacing them
// afterwards is up to the caller, who should look at escrito and problema first.
ResultadoArchivo GuardarSustituido(Log& log, std::vector<EntradaIndice>& indice,
                                   const std::filesystem::path& carpeta, FechaHora ahora) {
    if (log.Count() == 0) return {};
    // The earliest and latest days are searched for instead of taken from the ends, so every call
    // falls in the range even if the register is not in date order.
    FechaHora desde = log.Dia(0).Fecha(), hasta = desde;
    for (int i = 1; i < log.Count(); ++i) {
        desde = std::min(desde, log.Dia(i).Fecha());
        hasta = std::max(hasta, log.Dia(i).Fecha());
    }
    char sello[32];
    // Fixed widths with leading zeros, so an hour of 9 gives 09 and the names sort by time.
    std::snprintf(sello, sizeof sello, "%04d%02d%02d-%02d%02d%02d", ahora.Anio(), ahora.Mes(),
                  ahora.Dia(), ahora.Horas(), ahora.Minutos(), ahora.Segs());
    std::string nombre = std::string("Sustituido") + sello + ".CPR";
    // A second copy within the same second gets "-2", then "-3" and so on. The name is thus still
    // free when ArchivarCopia is called, and no earlier copy is pushed aside to its backup name.
    for (int n = 2; ExisteArchivo(carpeta / nombre); ++n)
        nombre = std::string("Sustituido") + sello + "-" + std::to_string(n) + ".CPR";
    return ArchivarCopia(log, indice, carpeta, nombre,
                         "Registro sustituido el " + ahora.TextoFecha() + " " + ahora.TextoHora(),
                         desde, hasta, false);
}

// ---- Ranges ---------------------------------------------------------------------------------

RangoArchivo RangoPropuesto(const Log& log, bool todos, uint8_t dia_factura, uint8_t per_factura,
                            FechaHora hoy) {
    hoy = hoy.Fecha();
    const FechaHora primero = log.Count() > 0 ? log.Dia(0).Fecha() : hoy;
    if (todos) return {primero, hoy};
    cPeriodo p;
    p.Datos(dia_factura, per_factura);
    p.Periodos(primero, hoy);
    // If the current period begins on the 15th, the range ends on the 14th. When that start is not
    // after the first call's day, hasta falls before desde and the range matches no call.
    return {primero, cPeriodo::FechaIni(p.PeriodoActual()).Fecha().MasDias(-1)};
}

RangoArchivo PeriodoRecuperado(const Log& log, uint8_t dia_factura, uint8_t per_factura,
                               FechaHora hoy) {
    if (log.Count() == 0) return {hoy.Fecha(), hoy.Fecha()};
    cPeriodo p;
    p.Datos(dia_factura, per_factura);
    // Unlike RangoPropuesto, the periods run to the last call's day and not to today, so an old
    // copy shows the period its own calls end in.
    p.Periodos(log.Dia(0).Fecha(), log.Dia(log.Count() - 1).Fecha());
    const std::string actual = p.PeriodoActual();
    return {cPeriodo::FechaIni(actual), cPeriodo::FechaFin(actual)};
}

// ---- View -----------------------------------------------------------------------------------

std::vector<FilaVista> FilasVista(const Log& log, bool con_impuestos, float impuestos) {
    std::vector<FilaVista> filas;
    if (log.Count() == 0) {
        filas.emplace_back(10);
        return filas;
    }
    filas.reserve(static_cast<size_t>(log.Count()));
    for (int i = 0; i < log.Count(); ++i) {
        // Every row alike, the first too, as the register grid shows its costs; the stored
        // amount is read as everywhere else ("," of earlier versions too), taxes or not.
        std::string coste =
            std::to_string(CosteGrid(LeerImporte(log.importe(i)), con_impuestos, impuestos));
        filas.push_back({log.Dia(i).TextoFecha(), log.Hora(i).TextoHora(), log.Duracion(i),
                         std::move(coste), log.Tarifa(i), log.Tipo(i) == 0 ? "Normal" : "Reducida",
                         log.Bono(i) != 0 ? "Si" : "No", log.Conexion(i),
                         std::to_string(log.Recibidos(i)), std::to_string(log.Enviados(i))});
    }
    return filas;
}

std::string PeriodoVista(const Log& log) {
    if (log.Count() == 0) return {};
    // Takes the first and last calls by position, so it gives the earliest and latest days only if
    // the register is in date order. A single call gives the same day twice.
    return log.Dia(0).TextoFecha() + " - " + log.Dia(log.Count() - 1).TextoFecha();
}

} // namespace brivalon
