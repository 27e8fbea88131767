#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/archivo.h"
#include "core/errores.h"
#include "core/fecha.h"
#include "core/festivos.h"
#include "support/carpeta_temporal.h"

namespace brivalon {

namespace {

FechaHora D(int a, int m, int d) {
    return FechaHora::Serial(a, m, d);
}

std::vector<FechaHora> Fechas(const ListaFestivos& l) {
    return {l.Fechas().begin(), l.Fechas().end()};
}

// The spare slot follows the holidays and holds no date (day 0).
void EsperaHuecoAlFinal(const ListaFestivos& l) {
    const auto todos = l.ConHueco();
    ASSERT_EQ(todos.size(), static_cast<size_t>(l.Count()) + 1);
    for (int i = 0; i < l.Count(); ++i) EXPECT_EQ(todos[i], l.Fechas()[i]) << i;
    EXPECT_TRUE(todos.back().EsCero());
}

TEST(Festivos, ListaVaciaSoloTieneElHueco) {
    ListaFestivos l;
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(l.ConHueco().size(), 1u);
    EsperaHuecoAlFinal(l);
}

TEST(Festivos, MarcarAnadeAlFinalSinHora) {
    ListaFestivos l;
    l.Marcar(D(2026, 12, 25));
    l.Marcar(FechaHora::Crear(2026, 1, 6, 14, 30, 0));
    l.Marcar(D(2026, 12, 25)); // duplicates are kept
    EXPECT_EQ(Fechas(l), (std::vector{D(2026, 12, 25), D(2026, 1, 6), D(2026, 12, 25)}));
    EsperaHuecoAlFinal(l);
}

TEST(Festivos, MarcarYDesmarcarDejaLaListaComoEstaba) {
    const FechaHora previas[] = {D(2026, 1, 1), D(2026, 5, 1), D(2026, 8, 15)};
    ListaFestivos l(previas);
    const ListaFestivos antes = l;
    l.Marcar(D(2026, 10, 12));
    EXPECT_TRUE(l.Desmarcar(D(2026, 10, 12)));
    EXPECT_EQ(l, antes);
    // Unmarking one in the middle moves the later ones down.
    EXPECT_TRUE(l.Desmarcar(D(2026, 5, 1)));
    EXPECT_EQ(Fechas(l), (std::vector{D(2026, 1, 1), D(2026, 8, 15)}));
    EsperaHuecoAlFinal(l);
}

TEST(Festivos, DesmarcarUnaFechaAusenteNoCambiaNada) {
    const FechaHora previas[] = {D(2026, 1, 1), D(2026, 5, 1)};
    ListaFestivos l(previas);
    const ListaFestivos antes = l;
    EXPECT_FALSE(l.Desmarcar(D(2026, 1, 2)));
    EXPECT_FALSE(l.Desmarcar(D(2025, 1, 1)));
    // 1899-12-30 is day 0, the value the spare slot holds; the spare slot is no holiday.
    EXPECT_FALSE(l.Desmarcar(D(1899, 12, 30)));
    EXPECT_EQ(l, antes);
    EsperaHuecoAlFinal(l);

    ListaFestivos vacia;
    EXPECT_FALSE(vacia.Desmarcar(D(1899, 12, 30)));
    EXPECT_EQ(vacia.ConHueco().size(), 1u);
}

TEST(Festivos, CopiarSoloLosDelAnioActual) {
    const FechaHora previas[] = {D(2026, 1, 1), D(2025, 12, 25)};
    ListaFestivos l(previas);
    EXPECT_EQ(l.CopiarAlAnioSiguiente(2026), (std::vector{D(2027, 1, 1)}));
    EXPECT_EQ(Fechas(l), (std::vector{D(2026, 1, 1), D(2025, 12, 25), D(2027, 1, 1)}));
    EsperaHuecoAlFinal(l);
}

TEST(Festivos, CopiarUn29DeFebreroDaEl1DeMarzo) {
    const FechaHora previas[] = {D(2028, 2, 29), D(2028, 2, 28)};
    ListaFestivos l(previas);
    // 2029 is a common year: 29 February runs over to 1 March; 28 February stays.
    EXPECT_EQ(l.CopiarAlAnioSiguiente(2028), (std::vector{D(2029, 3, 1), D(2029, 2, 28)}));
    EXPECT_EQ(Fechas(l),
              (std::vector{D(2028, 2, 29), D(2028, 2, 28), D(2029, 3, 1), D(2029, 2, 28)}));
}

TEST(Festivos, CopiarDosVecesDuplicaYDesmarcarQuitaSoloLaPrimera) {
    const FechaHora previas[] = {D(2026, 1, 1), D(2026, 5, 1)};
    ListaFestivos l(previas);
    l.CopiarAlAnioSiguiente(2026);
    // The 2027 dates of the first copy are not of 2026: the second copy appends the same two.
    EXPECT_EQ(l.CopiarAlAnioSiguiente(2026), (std::vector{D(2027, 1, 1), D(2027, 5, 1)}));
    EXPECT_EQ(l.Count(), 6);
    EXPECT_TRUE(l.Desmarcar(D(2027, 1, 1)));
    EXPECT_EQ(Fechas(l), (std::vector{D(2026, 1, 1), D(2026, 5, 1), D(2027, 5, 1), D(2027, 1, 1),
                                      D(2027, 5, 1)}));
    EsperaHuecoAlFinal(l);
}

TEST(Festivos, BorrarTodos) {
    const FechaHora previas[] = {D(2026, 1, 1), D(2026, 5, 1), D(2027, 1, 1)};
    ListaFestivos l(previas);
    l.BorrarTodos();
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(l, ListaFestivos());
    EsperaHuecoAlFinal(l);
    EXPECT_TRUE(l.CopiarAlAnioSiguiente(2026).empty());
    EXPECT_EQ(l.Count(), 0);
}

// ---- Easter and the holidays offered ------------------------------------------------------------

// Easter Sunday over five centuries, each date checked by hand against published tables: the
// earliest and latest possible dates (22 March, 25 April), century years, and the years in which
// the Gregorian rule moves the Paschal full moon a day back (1954, 1981, 2049, 2076), which a
// formula without that correction gets a week late.
TEST(Pascua, FechasComprobadasAMano) {
    const char* const fechas[] = {
        "1583-04-10", "1600-04-02", "1700-04-11", "1800-04-13", "1818-03-22", "1886-04-25",
        "1900-04-15", "1943-04-25", "1954-04-18", "1981-04-19", "2000-04-23", "2008-03-23",
        "2011-04-24", "2019-04-21", "2024-03-31", "2025-04-20", "2026-04-05", "2027-03-28",
        "2038-04-25", "2039-04-10", "2049-04-18", "2076-04-19", "2100-03-28", "2285-03-22",
    };
    for (const char* texto : fechas) {
        const FechaHora esperada = *FechaHora::Leer(texto);
        EXPECT_EQ(DomingoDePascua(esperada.Anio()).TextoIso().substr(0, 10), texto);
    }
}

// Gauss's formulation of the same rule, written apart from the one under test, with its two
// exceptions.
FechaHora PascuaDeGauss(int y) {
    const int a = y % 19, b = y % 4, c = y % 7, k = y / 100;
    const int p = (13 + 8 * k) / 25, q = k / 4;
    const int M = (15 - p + k - q) % 30, N = (4 + k - q) % 7;
    const int d = (19 * a + M) % 30, e = (2 * b + 4 * c + 6 * d + N) % 7;
    if (d == 29 && e == 6) return D(y, 4, 19);
    if (d == 28 && e == 6 && (11 * M + 11) % 30 < 19) return D(y, 4, 18);
    return D(y, 3, 22 + d + e); // the day runs over into April
}

// For every year the calendar shows, Easter is a Sunday from 22 March to 25 April, the day
// Gauss's formulation gives, and the moveable holidays keep their places around it.
TEST(Pascua, CadaAnioDelCalendario) {
    for (int anio = kPrimerAnioCalendario; anio <= kUltimoAnioCalendario; ++anio) {
        const FechaHora p = DomingoDePascua(anio);
        ASSERT_EQ(p.DiaSemana(), 1) << anio;
        ASSERT_GE(p, D(anio, 3, 22)) << anio;
        ASSERT_LE(p, D(anio, 4, 25)) << anio;
        ASSERT_EQ(p, PascuaDeGauss(anio)) << anio;
        ASSERT_EQ(FechaDeFiesta(FiestaMovil::JuevesSanto, anio), p.MasDias(-3)) << anio;
        ASSERT_EQ(FechaDeFiesta(FiestaMovil::ViernesSanto, anio), p.MasDias(-2)) << anio;
        ASSERT_EQ(FechaDeFiesta(FiestaMovil::LunesDePascua, anio), p.MasDias(1)) << anio;
    }
}

TEST(Pascua, FiestaMovilDeUnaFecha) {
    const struct {
        FechaHora fecha;
        std::optional<FiestaMovil> fiesta;
    } casos[] = {
        {D(2025, 4, 17), FiestaMovil::JuevesSanto},
        {FechaHora::Crear(2025, 4, 18, 23, 59, 59), FiestaMovil::ViernesSanto},
        {D(2025, 4, 21), FiestaMovil::LunesDePascua},
        {D(2026, 4, 3), FiestaMovil::ViernesSanto},
        {D(2285, 3, 19), FiestaMovil::JuevesSanto}, // Holy Thursday on Saint Joseph's day
        {D(2025, 4, 19), std::nullopt},
        {D(2025, 4, 20), std::nullopt}, // Easter Sunday itself is a Sunday, no feast to copy
        {D(2026, 4, 18), std::nullopt}, // the day of the year before's Good Friday
        {D(2025, 12, 25), std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(FiestaMovilDe(c.fecha), c.fiesta) << c.fecha.Texto();
}

std::vector<FechaHora> Anio2025(std::vector<FechaHora> extra) {
    std::vector<FechaHora> r{D(2025, 1, 1),  D(2025, 1, 6),   D(2025, 4, 18), D(2025, 5, 1),
                             D(2025, 8, 15), D(2025, 10, 12), D(2025, 11, 1), D(2025, 12, 6),
                             D(2025, 12, 8), D(2025, 12, 25)};
    r.insert(r.end(), extra.begin(), extra.end());
    std::sort(r.begin(), r.end());
    return r;
}

const Region& R(const char* nombre) {
    const auto r = BuscarRegion(nombre);
    EXPECT_TRUE(r && *r) << nombre;
    return **r;
}

// The national holidays in date order, with the region's Easter day; those that fall on a
// Sunday (1 November and 6 December 2026) are given all the same.
TEST(FestivosNacionales, DelAnioYDeLaRegion) {
    EXPECT_EQ(FestivosNacionales(2025), Anio2025({}));
    EXPECT_EQ(FestivosNacionales(2025, &R("Madrid")), Anio2025({D(2025, 4, 17)}));
    EXPECT_EQ(FestivosNacionales(2025, &R("Cataluña")), Anio2025({D(2025, 4, 21)}));
    const auto a2026 = FestivosNacionales(2026);
    EXPECT_EQ(a2026.size(), 10u);
    for (FechaHora f : {D(2026, 4, 3), D(2026, 11, 1), D(2026, 12, 6)})
        EXPECT_NE(std::find(a2026.begin(), a2026.end(), f), a2026.end()) << f.TextoFecha();
    // Good Friday on the earliest date it can take.
    const auto a2285 = FestivosNacionales(2285, &R("Aragón"));
    EXPECT_EQ(a2285[2], D(2285, 3, 19));
    EXPECT_EQ(a2285[3], D(2285, 3, 20));
}

// The Easter days each region keeps in most recent years, as the BOE's yearly lists of fiestas
// laborales give them (2022 to 2026): both in Baleares, La Rioja, Navarra and País Vasco,
// Easter Monday alone in Cataluña and the Comunidad Valenciana, Holy Thursday alone elsewhere;
// and the five that moved every Sunday national holiday to the Monday after.
TEST(Regiones, LasFiestasDeCadaUna) {
    const std::set<std::string> ambas{"Baleares", "La Rioja", "Navarra", "País Vasco"};
    const std::set<std::string> solo_lunes{"Cataluña", "Comunidad Valenciana"};
    const std::set<std::string> trasladan{"Andalucía", "Aragón", "Asturias", "Castilla y León",
                                          "Extremadura"};
    EXPECT_EQ(Regiones().size(), 19u); // seventeen communities, Ceuta and Melilla
    for (const Region& r : Regiones()) {
        SCOPED_TRACE(r.nombre);
        const std::string nombre(r.nombre);
        const bool lunes = ambas.count(nombre) || solo_lunes.count(nombre);
        const bool jueves = !solo_lunes.count(nombre);
        EXPECT_EQ(r.fiestas, (FiestasRegion{jueves, lunes}));
        EXPECT_EQ(FiestasDe(&r), r.fiestas);
        EXPECT_EQ(r.lunes_tras_domingo, trasladan.count(nombre) != 0);
        EXPECT_EQ(BuscarRegion(r.nombre), &r);
        EXPECT_NE(NombresDeRegiones().find(r.nombre), std::string::npos);
    }
    EXPECT_EQ(FiestasDe(nullptr), FiestasRegion{});
}

// Both Easter days where the region keeps both, the one it keeps elsewhere, and what the user
// ticked when given. 2025: Holy Thursday 17 April, Easter Monday 21 April.
TEST(FestivosNacionales, LosDiasDePascuaDeLaRegion) {
    const struct {
        const char* region;
        std::optional<FiestasRegion> elegidas;
        std::vector<FechaHora> pascua;
    } casos[] = {
        {"País Vasco", std::nullopt, {D(2025, 4, 17), D(2025, 4, 21)}},
        {"Navarra", std::nullopt, {D(2025, 4, 17), D(2025, 4, 21)}},
        {"Baleares", std::nullopt, {D(2025, 4, 17), D(2025, 4, 21)}},
        {"Cataluña", std::nullopt, {D(2025, 4, 21)}},
        {"Galicia", std::nullopt, {D(2025, 4, 17)}},
        {"Cantabria", FiestasRegion{true, true}, {D(2025, 4, 17), D(2025, 4, 21)}},
        {"País Vasco", FiestasRegion{false, true}, {D(2025, 4, 21)}},
        {"País Vasco", FiestasRegion{false, false}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.region);
        const Region* r = &R(c.region);
        const auto dias =
            c.elegidas ? FestivosNacionales(2025, r, *c.elegidas) : FestivosNacionales(2025, r);
        EXPECT_EQ(dias, Anio2025(c.pascua));
    }
    // Without a region the regions' days are not given, whatever is ticked.
    EXPECT_EQ(FestivosNacionales(2025, nullptr, kAmbasFiestas), Anio2025({}));
}

// The Monday after each national holiday that falls on a Sunday, for a region that moves its
// rest there; none for the others.
TEST(FestivosNacionales, LunesTrasUnFestivoEnDomingo) {
    const struct {
        const char* region;
        int anio;
        std::vector<std::pair<FechaHora, FechaHora>> sugeridos;
    } casos[] = {
        {"Andalucía", 2025, {{D(2025, 10, 12), D(2025, 10, 13)}}},
        {"Castilla y León",
         2026,
         {{D(2026, 11, 1), D(2026, 11, 2)}, {D(2026, 12, 6), D(2026, 12, 7)}}},
        {"Aragón", 2022, {{D(2022, 5, 1), D(2022, 5, 2)}, {D(2022, 12, 25), D(2022, 12, 26)}}},
        {"Asturias", 2023, {{D(2023, 1, 1), D(2023, 1, 2)}}},
        {"Extremadura", 2024, {{D(2024, 12, 8), D(2024, 12, 9)}}},
        {"Madrid", 2026, {}},
        {"Cataluña", 2025, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.region) + " " + std::to_string(c.anio));
        std::vector<std::pair<FechaHora, FechaHora>> dados;
        for (const LunesSugerido& l : LunesSugeridos(c.anio, &R(c.region)))
            dados.emplace_back(l.domingo, l.lunes);
        EXPECT_EQ(dados, c.sugeridos);
    }
    EXPECT_TRUE(LunesSugeridos(2026, nullptr).empty());
    EXPECT_EQ(DomingoNacionalAntes(D(2026, 11, 2)), D(2026, 11, 1));
    EXPECT_EQ(DomingoNacionalAntes(D(2025, 10, 13)), D(2025, 10, 12));
    EXPECT_EQ(DomingoNacionalAntes(D(2027, 11, 2)), std::nullopt); // 1 November 2027 a Monday
    EXPECT_EQ(DomingoNacionalAntes(D(2026, 11, 3)), std::nullopt);
}

TEST(Regiones, BuscarPorNombre) {
    const struct {
        const char* nombre;
        const char* region; // nullptr: no region; "?": unknown
    } casos[] = {
        {"País Vasco", "País Vasco"},
        {"pais vasco", "País Vasco"},
        {"PAÍS-VASCO", "País Vasco"},
        {"  Euskadi ", "País Vasco"},
        {"castilla y leon", "Castilla y León"},
        {"Castilla la Mancha", "Castilla-La Mancha"},
        {"castilla_la_mancha", "Castilla-La Mancha"},
        {"Catalunya", "Cataluña"},
        {"CATALUÑA", "Cataluña"},
        {"illes balears", "Baleares"},
        {"Región de Murcia", "Murcia"},
        {"Ninguna", nullptr},
        {"NINGUNA", nullptr},
        {"", nullptr},
        {"Castilla", "?"},
        {"Vasco", "?"},
        {"Marte", "?"},
        {"Cataluña\xFF", "?"}, // not UTF-8
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto r = BuscarRegion(c.nombre);
        if (c.region && std::string(c.region) == "?") {
            EXPECT_FALSE(r.has_value());
        } else if (!c.region) {
            ASSERT_TRUE(r.has_value());
            EXPECT_EQ(*r, nullptr);
        } else {
            ASSERT_TRUE(r && *r);
            EXPECT_EQ((*r)->nombre, c.region);
        }
    }
}

// Marking the national holidays appends, in date order, those the list lacks; the user's own
// marks stay where they are, duplicates included, and a second run adds nothing.
TEST(Festivos, MarcarQueFaltenNoDuplicaNiTocaLasMarcasDelUsuario) {
    const FechaHora previas[] = {D(2025, 12, 25), D(2025, 3, 19), D(2025, 12, 25), D(2025, 5, 1)};
    ListaFestivos l(previas);
    const auto nacionales = FestivosNacionales(2025, &R("Madrid"));
    const auto nuevas = l.MarcarQueFalten(nacionales);
    std::vector<FechaHora> esperadas;
    for (FechaHora f : nacionales)
        if (f != D(2025, 12, 25) && f != D(2025, 5, 1)) esperadas.push_back(f);
    EXPECT_EQ(nuevas, esperadas);
    std::vector<FechaHora> todas(std::begin(previas), std::end(previas));
    todas.insert(todas.end(), esperadas.begin(), esperadas.end());
    EXPECT_EQ(Fechas(l), todas);
    EsperaHuecoAlFinal(l);

    EXPECT_TRUE(l.MarcarQueFalten(nacionales).empty());
    EXPECT_EQ(Fechas(l), todas);
    // A date given twice in one run is appended once.
    const FechaHora dos_veces[] = {D(2025, 7, 25), D(2025, 7, 25)};
    EXPECT_EQ(l.MarcarQueFalten(dos_veces), std::vector{D(2025, 7, 25)});
}

// Holy Thursday, Good Friday and Easter Monday go to the same feast of the next year; other
// days, Saint Joseph's among them, to the same date.
TEST(Festivos, CopiarMueveLasFiestasDePascua) {
    const struct {
        int anio;
        std::vector<FechaHora> antes, anadidas;
    } casos[] = {
        {2025,
         {D(2025, 4, 17), D(2025, 3, 19), D(2025, 4, 18), D(2025, 4, 21)},
         {D(2026, 4, 2), D(2026, 3, 19), D(2026, 4, 3), D(2026, 4, 6)}},
        // Good Friday on 23 April, then on 8 April.
        {2038, {D(2038, 4, 23), D(2038, 4, 26)}, {D(2039, 4, 8), D(2039, 4, 11)}},
        // Holy Thursday on 19 March, then on 8 April.
        {2285, {D(2285, 3, 19)}, {D(2286, 4, 8)}},
        // The day of a feast of another year is a fixed date here.
        {2026, {D(2026, 4, 18), D(2026, 4, 21)}, {D(2027, 4, 18), D(2027, 4, 21)}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.anio);
        ListaFestivos l(c.antes);
        EXPECT_EQ(l.CopiarAlAnioSiguiente(c.anio), c.anadidas);
    }

    // A year of national holidays copied gives the next year's national holidays.
    for (const Region* region :
         {static_cast<const Region*>(nullptr), &R("Madrid"), &R("Cataluña")}) {
        SCOPED_TRACE(region ? region->nombre : "ninguna");
        ListaFestivos l(FestivosNacionales(2026, region));
        auto copiadas = l.CopiarAlAnioSiguiente(2026);
        std::sort(copiadas.begin(), copiadas.end());
        EXPECT_EQ(copiadas, FestivosNacionales(2027, region));
    }
}

// Copying to the next year with the region's choice and the dates marked by hand: a Monday that
// took a Sunday holiday's rest moves with that holiday (next year it is no Sunday, so nothing
// is added), a feast the region keeps moves with its feast, one it does not keep is a date of
// its own, a hand-marked date keeps its date, and one that was both keeps both.
TEST(Festivos, CopiarConLaEleccionYLasMarcasAMano) {
    const struct {
        const char* que;
        int anio;
        std::vector<FechaHora> antes, a_mano;
        FiestasRegion fiestas;
        std::vector<FechaHora> anadidas, a_mano_despues;
    } casos[] = {
        {"a moved Monday",
         2026,
         {D(2026, 11, 1), D(2026, 11, 2)},
         {},
         {true, false},
         {D(2027, 11, 1)},
         {}},
        {"two moved Mondays",
         2026,
         {D(2026, 12, 6), D(2026, 12, 7), D(2026, 12, 8)},
         {},
         {true, false},
         {D(2027, 12, 6), D(2027, 12, 8)},
         {}},
        // Saint George by hand on a Good Friday: Good Friday 2039 (8 April) and 23 April 2039.
        {"a hand-marked date on a feast",
         2038,
         {D(2038, 4, 23)},
         {D(2038, 4, 23)},
         {true, false},
         {D(2039, 4, 8), D(2039, 4, 23)},
         {D(2039, 4, 23)}},
        {"a feast alone", 2038, {D(2038, 4, 23)}, {}, {true, false}, {D(2039, 4, 8)}, {}},
        // Holy Thursday 2025 (17 April) kept: Holy Thursday 2026 (2 April); not kept: a date.
        {"Holy Thursday kept", 2025, {D(2025, 4, 17)}, {}, {true, false}, {D(2026, 4, 2)}, {}},
        {"Holy Thursday not kept", 2025, {D(2025, 4, 17)}, {}, {false, true}, {D(2026, 4, 17)}, {}},
        // Sant Esteve marked by hand on the Monday after Christmas 2022: kept, nothing moved.
        {"by hand, a Monday",
         2022,
         {D(2022, 12, 26)},
         {D(2022, 12, 26)},
         {false, true},
         {D(2023, 12, 26)},
         {D(2023, 12, 26)}},
        {"by hand",
         2026,
         {D(2026, 3, 19)},
         {D(2026, 3, 19)},
         {true, false},
         {D(2027, 3, 19)},
         {D(2027, 3, 19)}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        ListaFestivos l(c.antes);
        std::vector<FechaHora> a_mano = c.a_mano;
        EXPECT_EQ(l.CopiarAlAnioSiguiente(c.anio, c.fiestas, &a_mano), c.anadidas);
        std::vector<FechaHora> esperado = c.a_mano;
        esperado.insert(esperado.end(), c.a_mano_despues.begin(), c.a_mano_despues.end());
        EXPECT_EQ(a_mano, esperado);
        for (FechaHora f : c.anadidas) EXPECT_TRUE(l.Contiene(f)) << f.TextoFecha();
    }
}

// ---- The region file ----------------------------------------------------------------------------

TEST(ArchivoRegion, GuardarYLeer) {
    prueba::CarpetaTemporal carpeta;
    const auto archivo = carpeta / kArchivoRegion;
    const CargaRegion sin_archivo = LeerRegion(archivo);
    EXPECT_EQ(sin_archivo.region, nullptr);
    EXPECT_EQ(sin_archivo.problema, "");

    for (const Region& r : Regiones()) {
        GuardarRegion(archivo, &r);
        const CargaRegion c = LeerRegion(archivo);
        EXPECT_EQ(c.region, &r) << r.nombre;
        EXPECT_EQ(c.problema, "") << r.nombre;
    }
    // Windows-1252 between quotes, CR LF, as the settings file writes texts.
    GuardarRegion(archivo, &R("País Vasco"));
    EXPECT_EQ(LeerArchivo(archivo), std::string("\"Pa\xEDs Vasco\"\r\n"));
    GuardarRegion(archivo, nullptr);
    EXPECT_EQ(LeerArchivo(archivo), std::string("\"Ninguna\"\r\n"));
    EXPECT_EQ(LeerRegion(archivo).region, nullptr);
}

// The Easter days the user ticked and the dates marked by hand are kept with the region; a file
// of one line (earlier versions) gives the region's usual days.
TEST(ArchivoRegion, LaEleccionYLasMarcasAManoSeGuardanConLaRegion) {
    prueba::CarpetaTemporal carpeta;
    const auto archivo = carpeta / kArchivoRegion;
    const std::vector<FechaHora> a_mano{D(2026, 3, 19), D(2026, 4, 23)};
    GuardarRegion(archivo, &R("Aragón"), FiestasRegion{true, true}, a_mano);
    EXPECT_EQ(LeerArchivo(archivo),
              std::string("\"Arag\xF3n\"\r\n#TRUE#\r\n#TRUE#\r\n#2026-03-19#\r\n#2026-04-23#\r\n"));
    CargaRegion c = LeerRegion(archivo);
    EXPECT_EQ(c.region, &R("Aragón"));
    EXPECT_EQ(c.fiestas, (FiestasRegion{true, true}));
    EXPECT_EQ(c.a_mano, a_mano);
    EXPECT_EQ(c.problema, "");

    GuardarRegion(archivo, &R("País Vasco"), FiestasRegion{false, false}, {});
    c = LeerRegion(archivo);
    EXPECT_EQ(c.fiestas, (FiestasRegion{false, false}));
    EXPECT_TRUE(c.a_mano.empty());

    // One line: the usual days; lines that do not read are left out.
    EscribirAtomico(archivo, "\"Navarra\"\r\n");
    EXPECT_EQ(LeerRegion(archivo).fiestas, (FiestasRegion{true, true}));
    EscribirAtomico(
        archivo, "\"Galicia\"\r\nsi\r\n#TRUE#\r\n#2026-02-30#\r\n2026-05-17\r\n#2026-05-17#\r\n");
    c = LeerRegion(archivo);
    EXPECT_EQ(c.fiestas, (FiestasRegion{true, true})); // Galicia's Holy Thursday, Monday ticked
    EXPECT_EQ(c.a_mano, std::vector<FechaHora>{D(2026, 5, 17)});
}

// Hand-written files are read as well as can be; one naming no region gives none, says why, and
// stays as it was.
TEST(ArchivoRegion, ContenidosEscritosAMano) {
    const struct {
        std::string contenido;
        const char* region; // nullptr: none
        bool problema;
    } casos[] = {
        {"\"Cataluña\"\n", "Cataluña", false}, // UTF-8, LF only
        {"Arag\xF3n", "Aragón", false},        // no quotes, no line end
        {"  \"navarra\"  \r\nsobra\r\n", "Navarra", false},
        {"", nullptr, false},
        {"\"Atlántida\"\r\n", nullptr, true},
        {"\"Madrid", nullptr, true}, // the quote not closed
    };
    prueba::CarpetaTemporal carpeta;
    const auto archivo = carpeta / kArchivoRegion;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.contenido);
        EscribirAtomico(archivo, c.contenido);
        const CargaRegion carga = LeerRegion(archivo);
        EXPECT_EQ(carga.region ? std::string(carga.region->nombre) : "", c.region ? c.region : "");
        EXPECT_EQ(!carga.problema.empty(), c.problema) << carga.problema;
        EXPECT_EQ(LeerArchivo(archivo), c.contenido);
    }
    // A folder in the file's place reads as no file, and cannot be written over.
    std::filesystem::remove(archivo);
    std::filesystem::create_directory(archivo);
    const CargaRegion carpeta_en_su_lugar = LeerRegion(archivo);
    EXPECT_EQ(carpeta_en_su_lugar.region, nullptr);
    EXPECT_EQ(carpeta_en_su_lugar.problema, "");
    EXPECT_THROW(GuardarRegion(archivo, &R("Galicia")), ErrorArchivo);
    EXPECT_TRUE(std::filesystem::is_directory(archivo));
}

// A program killed while it saves the region leaves the old region or the new one, never a
// damaged file: a child saves two regions in turn until it is killed, at a different point of
// its loop each round.
TEST(ArchivoRegion, UnaMuerteAMitadDeGuardarDejaUnaRegionEntera) {
    prueba::CarpetaTemporal carpeta;
    const auto archivo = carpeta / kArchivoRegion;
    const Region* dos[] = {&R("Cataluña"), &R("Castilla-La Mancha")};
    GuardarRegion(archivo, dos[0]);
    for (int ronda = 0; ronda < 20; ++ronda) {
        SCOPED_TRACE(ronda);
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            for (unsigned i = 0;; ++i) GuardarRegion(archivo, dos[i % 2]);
        }
        // Some rounds before the child's first save, most in the middle of one.
        ::usleep(static_cast<useconds_t>(ronda * 450));
        ::kill(hijo, SIGKILL);
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        const CargaRegion c = LeerRegion(archivo);
        EXPECT_EQ(c.problema, "");
        EXPECT_TRUE(c.region == dos[0] || c.region == dos[1]);
    }
}

} // namespace
} // namespace brivalon
