#include "core/festivos.h"

#include <algorithm>
#include <cstdio>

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

constexpr FiestasRegion kJueves{true, false};
constexpr FiestasRegion kLunes{false, true};
constexpr FiestasRegion kAmbas{true, true};

// From the yearly lists of fiestas laborales published in the BOE (resolutions of the Dirección
// General de Trabajo) for 2022 to 2026: Holy Thursday is kept everywhere but in Cataluña and
// the Comunidad Valenciana (and Galicia in 2022), which keep Easter Monday instead; Baleares,
// Navarra, País Vasco and, since 2023, La Rioja keep both; Cantabria (2024) and Castilla-La
// Mancha (2026) added Easter Monday some years, the Comunidad Valenciana Holy Thursday in 2022.
// Andalucía, Aragón, Asturias, Castilla y León and Extremadura moved the rest of every Sunday
// national holiday to the Monday after (2 November and 7 December 2020, 13 October 2025).
constexpr Region kRegiones[] = {
    {"Andalucía", kJueves, true},
    {"Aragón", kJueves, true},
    {"Asturias", kJueves, true, {"Principado de Asturias"}},
    {"Baleares", kAmbas, false, {"Islas Baleares", "Illes Balears"}},
    {"Canarias", kJueves, false, {"Islas Canarias"}},
    {"Cantabria", kJueves},
    {"Castilla-La Mancha", kJueves},
    {"Castilla y León", kJueves, true},
    {"Cataluña", kLunes, false, {"Catalunya"}},
    {"Ceuta", kJueves},
    {"Comunidad Valenciana", kLunes, false, {"Comunitat Valenciana", "Valencia"}},
    {"Extremadura", kJueves, true},
    {"Galicia", kJueves},
    {"La Rioja", kAmbas, false, {"Rioja"}},
    {"Madrid", kJueves, false, {"Comunidad de Madrid"}},
    {"Melilla", kJueves},
    {"Murcia", kJueves, false, {"Región de Murcia"}},
    {"Navarra", kAmbas, false, {"Comunidad Foral de Navarra", "Nafarroa"}},
    {"País Vasco", kAmbas, false, {"Euskadi"}},
};

// The national holidays of fixed date, as month and day.
constexpr int kFijos[][2] = {{1, 1},  {1, 6},  {5, 1},  {8, 15}, {10, 12},
                             {11, 1}, {12, 6}, {12, 8}, {12, 25}};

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

FiestasRegion FiestasDe(const Region* region) {
    return region ? region->fiestas : FiestasRegion{};
}

std::vector<FechaHora> FestivosNacionales(int anio, const Region* region) {
    return FestivosNacionales(anio, region, FiestasDe(region));
}

std::vector<FechaHora> FestivosNacionales(int anio, const Region* region, FiestasRegion fiestas) {
    std::vector<FechaHora> r;
    for (const auto& [mes, dia] : kFijos) r.push_back(FechaHora::Serial(anio, mes, dia));
    r.push_back(FechaDeFiesta(FiestaMovil::ViernesSanto, anio));
    if (region && fiestas.jueves_santo) r.push_back(FechaDeFiesta(FiestaMovil::JuevesSanto, anio));
    if (region && fiestas.lunes_de_pascua)
        r.push_back(FechaDeFiesta(FiestaMovil::LunesDePascua, anio));
    std::sort(r.begin(), r.end());
    return r;
}

std::vector<LunesSugerido> LunesSugeridos(int anio, const Region* region) {
    std::vector<LunesSugerido> r;
    if (!region || !region->lunes_tras_domingo) return r;
    for (const auto& [mes, dia] : kFijos) {
        const FechaHora f = FechaHora::Serial(anio, mes, dia);
        if (f.DiaSemana() == 1) r.push_back({f, f.MasDias(1)});
    }
    return r;
}

std::optional<FechaHora> DomingoNacionalAntes(FechaHora fecha) {
    const FechaHora domingo = fecha.Fecha().MasDias(-1);
    if (domingo.DiaSemana() != 1) return std::nullopt;
    for (const auto& [mes, dia] : kFijos)
        if (domingo.Mes() == mes && domingo.Dia() == dia) return domingo;
    return std::nullopt;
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

std::vector<FechaHora> ListaFestivos::CopiarAlAnioSiguiente(int anio, FiestasRegion fiestas,
                                                            std::vector<FechaHora>* a_mano) {
    std::vector<FechaHora> nuevas, nuevas_a_mano;
    const auto marcada_a_mano = [&](FechaHora f) {
        return a_mano && std::find(a_mano->begin(), a_mano->end(), f) != a_mano->end();
    };
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        const FechaHora fecha = slots_[static_cast<size_t>(i)];
        int a, m, d;
        fecha.Civil(a, m, d);
        if (a != anio) continue;
        // The day runs over: 29 February followed by a common year is 1 March.
        const FechaHora misma_fecha = FechaHora::Serial(a + 1, m, d);
        const auto fiesta = FiestaMovilDe(fecha);
        const bool movil =
            fiesta && (*fiesta == FiestaMovil::ViernesSanto ||
                       (*fiesta == FiestaMovil::JuevesSanto && fiestas.jueves_santo) ||
                       (*fiesta == FiestaMovil::LunesDePascua && fiestas.lunes_de_pascua));
        const auto domingo = DomingoNacionalAntes(fecha);
        const bool a_mano_ = marcada_a_mano(fecha);
        std::optional<FechaHora> movida;
        if (movil) {
            movida = FechaDeFiesta(*fiesta, a + 1);
        } else if (domingo) {
            const FechaHora siguiente = FechaHora::Serial(a + 1, domingo->Mes(), domingo->Dia());
            if (siguiente.DiaSemana() == 1) movida = siguiente.MasDias(1);
        }
        if (movida) nuevas.push_back(*movida);
        // A date that moves with nothing keeps its own; so does one marked by hand, as well.
        if ((!movil && !domingo) || (a_mano_ && movida != misma_fecha))
            nuevas.push_back(misma_fecha);
        if (a_mano_) nuevas_a_mano.push_back(misma_fecha);
    }
    for (FechaHora f : nuevas) Marcar(f);
    if (a_mano) a_mano->insert(a_mano->end(), nuevas_a_mano.begin(), nuevas_a_mano.end());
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
    std::vector<std::string_view> lineas;
    for (std::string_view resto = *datos; !resto.empty();) {
        const size_t fin = resto.find('\n');
        lineas.push_back(RecortarLinea(resto.substr(0, fin)));
        resto.remove_prefix(fin == std::string_view::npos ? resto.size() : fin + 1);
    }
    // The first line; a hand-written file may hold the name in UTF-8 or without the quotes.
    std::string_view linea = lineas.empty() ? std::string_view() : lineas.front();
    if (linea.size() >= 2 && linea.front() == '"' && linea.back() == '"')
        linea = linea.substr(1, linea.size() - 2);
    const std::string nombre = EsUtf8Valido(linea) ? std::string(linea) : DeWin1252(linea);
    if (const auto region = BuscarRegion(nombre)) {
        r.region = *region;
    } else {
        r.problema = "La comunidad autónoma guardada en " + archivo.string() + " («" + nombre +
                     "») no se conoce; se ofrecen solo los festivos nacionales.";
        return r;
    }
    r.fiestas = FiestasDe(r.region);
    const auto booleano = [&](size_t i, bool& v) {
        if (i >= lineas.size()) return;
        if (lineas[i] == "#TRUE#") v = true;
        if (lineas[i] == "#FALSE#") v = false;
    };
    booleano(1, r.fiestas.jueves_santo);
    booleano(2, r.fiestas.lunes_de_pascua);
    for (size_t i = 3; i < lineas.size(); ++i) {
        const std::string_view l = lineas[i];
        if (l.size() != 12 || l.front() != '#' || l.back() != '#') continue;
        if (const auto f = FechaHora::LeerIso(std::string(l.substr(1, 10)) + " 00:00:00"))
            r.a_mano.push_back(*f);
    }
    return r;
}

void GuardarRegion(const std::filesystem::path& archivo, const Region* region) {
    GuardarRegion(archivo, region, FiestasDe(region), {});
}

void GuardarRegion(const std::filesystem::path& archivo, const Region* region,
                   FiestasRegion fiestas, std::span<const FechaHora> a_mano) {
    const std::string_view nombre = region ? region->nombre : kSinRegion;
    std::string s(1, '"');
    s += AWin1252(nombre);
    s += "\"\r\n";
    // The region's usual days and nothing marked by hand: the one line earlier versions wrote.
    if (fiestas == FiestasDe(region) && a_mano.empty()) {
        EscribirAtomico(archivo, s);
        return;
    }
    s += fiestas.jueves_santo ? "#TRUE#\r\n" : "#FALSE#\r\n";
    s += fiestas.lunes_de_pascua ? "#TRUE#\r\n" : "#FALSE#\r\n";
    for (FechaHora f : a_mano) {
        char b[24];
        std::snprintf(b, sizeof b, "#%04d-%02d-%02d#\r\n", f.Anio(), f.Mes(), f.Dia());
        s += b;
    }
    EscribirAtomico(archivo, s);
}

} // namespace brivalon
