#include "core/festivos.h"

#include <algorithm>

#include "core/archivo.h"
#include "core/errores.h"
#include "core/texto.h"

namespace brivalon {

FechaHora DomingoDePascua(int anio) {
    // Meeus/Jones/Butcher: a is the year's place in the 19-year lunar cycle, h the epact-like
    // age of the Paschal moon, l the days from it to the next Sunday; m corrects the two cases
    // in which the Gregorian rule moves the full moon back a day.
    const int a = anio % 19;
    const int b = anio / 100, c = anio % 100;
    const int d = b / 4, e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    return FechaHora::Serial(anio, n / 31, n % 31 + 1);
}

FechaHora FechaDeFiesta(FiestaMovil fiesta, int anio) {
    const FechaHora pascua = DomingoDePascua(anio);
    switch (fiesta) {
    case FiestaMovil::JuevesSanto:
        return pascua.MasDias(-3);
    case FiestaMovil::ViernesSanto:
        return pascua.MasDias(-2);
    case FiestaMovil::LunesDePascua:
        return pascua.MasDias(1);
    }
    return pascua;
}

std::optional<FiestaMovil> FiestaMovilDe(FechaHora fecha) {
    const FechaHora dia = fecha.Fecha();
    for (FiestaMovil f :
         {FiestaMovil::JuevesSanto, FiestaMovil::ViernesSanto, FiestaMovil::LunesDePascua})
        if (FechaDeFiesta(f, dia.Anio()) == dia) return f;
    return std::nullopt;
}

namespace {

constexpr FiestaMovil kJueves = FiestaMovil::JuevesSanto;
constexpr FiestaMovil kLunes = FiestaMovil::LunesDePascua;

// Holy Thursday is a holiday in most of Spain; Easter Monday takes its place where it is the
// region's custom.
constexpr Region kRegiones[] = {
    {"Andalucía", kJueves},
    {"Aragón", kJueves},
    {"Asturias", kJueves, {"Principado de Asturias"}},
    {"Baleares", kLunes, {"Islas Baleares", "Illes Balears"}},
    {"Canarias", kJueves, {"Islas Canarias"}},
    {"Cantabria", kJueves},
    {"Castilla-La Mancha", kJueves},
    {"Castilla y León", kJueves},
    {"Cataluña", kLunes, {"Catalunya"}},
    {"Ceuta", kJueves},
    {"Comunidad Valenciana", kLunes, {"Comunitat Valenciana", "Valencia"}},
    {"Extremadura", kJueves},
    {"Galicia", kJueves},
    {"La Rioja", kLunes, {"Rioja"}},
    {"Madrid", kJueves, {"Comunidad de Madrid"}},
    {"Melilla", kJueves},
    {"Murcia", kJueves, {"Región de Murcia"}},
    {"Navarra", kLunes, {"Comunidad Foral de Navarra", "Nafarroa"}},
    {"País Vasco", kLunes, {"Euskadi"}},
};

// A Windows-1252 letter in lower case without its accent; any other byte as it is.
char Base(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return static_cast<char>(c);
    if (c == 0xFF) return 'y';
    // 0xC0..0xDF, and the lower-case letters 0xE0..0xFE 32 places above them.
    static constexpr char kBases[] = "aaaaaaaceeeeiiiidnooooo*ouuuuyts";
    return kBases[(c & ~0x20u) - 0xC0];
}

// A name folded for comparison: letters without their accents, in lower case, and one blank
// for every run of blanks, hyphens, underscores and dots; none at the ends.
std::string Plegar(std::string_view utf8) {
    std::string r;
    bool separar = false;
    for (const char c : AWin1252(utf8)) {
        if (c == ' ' || c == '-' || c == '_' || c == '.' || c == '\t') {
            separar = !r.empty();
            continue;
        }
        if (separar) r += ' ';
        separar = false;
        r += Base(static_cast<unsigned char>(c));
    }
    return r;
}

} // namespace

std::span<const Region> Regiones() {
    return kRegiones;
}

std::optional<const Region*> BuscarRegion(std::string_view nombre) {
    const std::string buscado = Plegar(nombre);
    if (buscado.empty() || buscado == Plegar(kSinRegion)) return nullptr;
    for (const Region& r : kRegiones) {
        if (Plegar(r.nombre) == buscado) return &r;
        for (std::string_view otro : r.otros)
            if (!otro.empty() && Plegar(otro) == buscado) return &r;
    }
    return std::nullopt;
}

std::string NombresDeRegiones() {
    std::string r;
    for (const Region& region : kRegiones) {
        if (!r.empty()) r += ", ";
        r += region.nombre;
    }
    return r;
}

std::vector<FechaHora> FestivosNacionales(int anio, const Region* region) {
    static constexpr int kFijos[][2] = {{1, 1},  {1, 6},  {5, 1},  {8, 15}, {10, 12},
                                        {11, 1}, {12, 6}, {12, 8}, {12, 25}};
    std::vector<FechaHora> r;
    for (const auto& [mes, dia] : kFijos) r.push_back(FechaHora::Serial(anio, mes, dia));
    r.push_back(FechaDeFiesta(FiestaMovil::ViernesSanto, anio));
    if (region) r.push_back(FechaDeFiesta(region->fiesta, anio));
    std::sort(r.begin(), r.end());
    return r;
}

ListaFestivos::ListaFestivos(std::span<const FechaHora> fechas) {
    slots_.clear();
    slots_.reserve(fechas.size() + 1);
    for (FechaHora f : fechas) slots_.push_back(f.Fecha());
    slots_.emplace_back();
}

bool ListaFestivos::Contiene(FechaHora fecha) const {
    const auto f = Fechas();
    return std::find(f.begin(), f.end(), fecha.Fecha()) != f.end();
}

void ListaFestivos::Marcar(FechaHora fecha) {
    slots_.back() = fecha.Fecha();
    slots_.emplace_back();
}

std::vector<FechaHora> ListaFestivos::MarcarQueFalten(std::span<const FechaHora> fechas) {
    std::vector<FechaHora> nuevas;
    for (FechaHora f : fechas) {
        if (Contiene(f)) continue;
        Marcar(f);
        nuevas.push_back(f.Fecha());
    }
    return nuevas;
}

bool ListaFestivos::Desmarcar(FechaHora fecha) {
    const auto fin = slots_.end() - 1;
    const auto it = std::find(slots_.begin(), fin, fecha.Fecha());
    if (it == fin) return false;
    slots_.erase(it);
    return true;
}

std::vector<FechaHora> ListaFestivos::CopiarAlAnioSiguiente(int anio) {
    std::vector<FechaHora> nuevas;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        const FechaHora fecha = slots_[static_cast<size_t>(i)];
        int a, m, d;
        fecha.Civil(a, m, d);
        if (a != anio) continue;
        if (const auto fiesta = FiestaMovilDe(fecha))
            nuevas.push_back(FechaDeFiesta(*fiesta, a + 1));
        else // The day runs over: 29 February followed by a common year is 1 March.
            nuevas.push_back(FechaHora::Serial(a + 1, m, d));
    }
    for (FechaHora f : nuevas) Marcar(f);
    return nuevas;
}

CargaRegion LeerRegion(const std::filesystem::path& archivo) {
    CargaRegion r;
    std::optional<std::string> datos;
    try {
        datos = LeerArchivo(archivo);
    } catch (const ErrorArchivo& e) {
        r.problema = e.what();
        return r;
    }
    if (!datos) return r;
    // The first line; a hand-written file may hold the name in UTF-8 or without the quotes.
    std::string_view linea = *datos;
    linea = RecortarLinea(linea.substr(0, linea.find('\n')));
    if (linea.size() >= 2 && linea.front() == '"' && linea.back() == '"')
        linea = linea.substr(1, linea.size() - 2);
    const std::string nombre = EsUtf8Valido(linea) ? std::string(linea) : DeWin1252(linea);
    if (const auto region = BuscarRegion(nombre))
        r.region = *region;
    else
        r.problema = "La comunidad autónoma guardada en " + archivo.string() + " («" + nombre +
                     "») no se conoce; se ofrecen solo los festivos nacionales.";
    return r;
}

void GuardarRegion(const std::filesystem::path& archivo, const Region* region) {
    const std::string_view nombre = region ? region->nombre : kSinRegion;
    EscribirAtomico(archivo, "\"" + AWin1252(nombre) + "\"\r\n");
}

} // namespace brivalon
