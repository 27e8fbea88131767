// Tests of the bono ledger cBono: packages, totals, charging with repacking, cancellations and
// the end of their billing period, clean-up, refills and copies.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/bono.h"
#include "core/errores.h"
#include "core/reloj.h"

namespace brivalon {
namespace {

FechaHora F(int a, int m, int d) {
    return FechaHora::Serial(a, m, d);
}

// Fixes "today" for one test and gives the system clock back afterwards.
class RelojFijo {
public:
    explicit RelojFijo(FechaHora ahora) { Poner(ahora); }
    ~RelojFijo() { FijarReloj({}); }
    RelojFijo(const RelojFijo&) = delete;
    RelojFijo& operator=(const RelojFijo&) = delete;
    void Poner(FechaHora ahora) {
        FijarReloj([ahora] { return ahora; });
    }
};

// A date Variante as its dd/mm/yyyy text; "" for the empty text. Fails on any other kind.
std::string Txt(const Variante& v) {
    if (const auto* f = std::get_if<FechaHora>(&v)) return f->Texto();
    if (const auto* s = std::get_if<std::string>(&v)) {
        EXPECT_EQ(*s, "") << "only the empty text stands for no date";
        return *s;
    }
    ADD_FAILURE() << "neither a date nor a text";
    return "?";
}

std::vector<std::string> Tiempos(const cBono& b) {
    std::vector<std::string> t;
    for (int i = 0; i < b.Count(); ++i) t.push_back(b.tiempo(i));
    return t;
}

// A ledger of the given types, each with the given remaining time.
cBono Libro(const std::vector<std::pair<int, std::string>>& bonos) {
    cBono b;
    for (const auto& [tipo, tiempo] : bonos) {
        b.DarAlta(tipo, F(1999, 1, 4));
        b.tiempo(b.Count() - 1, tiempo);
    }
    return b;
}

TEST(BonoLibro, NuevoYVacio) {
    cBono b;
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(b.DiaFactura(), 1);
    EXPECT_EQ(b.perFactura(), 1);
    for (int g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(b.TotalTiempoGrupo(g), "00:00:00");
        EXPECT_EQ(b.TiempoGastadoGrupo(g), "00:00:00");
        EXPECT_EQ(b.CountGrupo(g), 0);
        EXPECT_TRUE(b.EstaVacioGrupo(g));
        EXPECT_EQ(b.Cual(g), -1);
    }
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(b.TotalTiempoTipo(t), "00:00:00");
        EXPECT_TRUE(b.EstaVacioTipo(t));
    }
    // Nothing covers the charge: all of it comes back, negative.
    EXPECT_EQ(b.Restar(cBono::kDia, "05:30:15", F(1999, 3, 1)), "-05:-30:-15");
    EXPECT_EQ(b.Restar(cBono::kNoche, "00:00:00", F(1999, 3, 1)), "00:00:00");
}

TEST(BonoLibro, DarAltaPorTipo) {
    struct Caso {
        int tipo;
        const char* nombre;
        int grupo;
        const char* horas;
    } casos[] = {
        {0, "10DIA   ", 0, "10:00:00"},
        {1, "50DIA   ", 0, "50:00:00"},
        {2, "10NOCHE ", 1, "10:00:00"},
        {3, "50NOCHE ", 1, "50:00:00"},
    };
    cBono b;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        b.DarAlta(c.tipo, F(1999, 2, 15));
        const int i = b.Count() - 1;
        EXPECT_EQ(b.Nombre(i), c.nombre);
        EXPECT_EQ(b.Tipo(i), c.tipo);
        EXPECT_EQ(b.Grupo(i), c.grupo);
        EXPECT_EQ(b.tiempo(i), c.horas);
        EXPECT_EQ(b.Alta(i), F(1999, 2, 15));
        EXPECT_EQ(Txt(b.Baja(i)), "");
        EXPECT_EQ(Txt(b.BajaPer(i)), "");
    }
    EXPECT_EQ(b.Count(), 4);
    EXPECT_THROW(b.DarAlta(4), ErrorIndice);
    EXPECT_THROW(b.DarAlta(-1), ErrorIndice);
    EXPECT_EQ(b.Count(), 4);
}

TEST(BonoLibro, DarAltaSinFechaEsHoy) {
    RelojFijo reloj(FechaHora::Crear(2000, 2, 29, 13, 45, 10));
    cBono b;
    b.DarAlta(2);
    EXPECT_EQ(b.Alta(0), F(2000, 2, 29));
}

TEST(BonoLibro, IndicesFueraDeRango) {
    cBono b;
    b.DarAlta(0, F(1999, 1, 1));
    for (int i : {-1, 1}) {
        SCOPED_TRACE(i);
        EXPECT_THROW(b.Tipo(i), ErrorIndice);
        EXPECT_THROW(b.tiempo(i), ErrorIndice);
        EXPECT_THROW(b.Alta(i), ErrorIndice);
        EXPECT_THROW(b.Baja(i, F(1999, 3, 1)), ErrorIndice);
        EXPECT_THROW(b.Limpiar(i), ErrorIndice);
    }
    EXPECT_EQ(b.Count(), 1);
}

TEST(BonoLibro, CuentasYTotales) {
    // Day: 10DIA 04:00:00, 50DIA 20:30:00, 10DIA 10:00:00; night: 50NOCHE 49:59:59.
    cBono b = Libro({{0, "04:00:00"}, {1, "20:30:00"}, {3, "49:59:59"}, {0, "10:00:00"}});
    EXPECT_EQ(b.Count(), 4);
    EXPECT_EQ(b.CountGrupo(0), 3);
    EXPECT_EQ(b.CountGrupo(1), 1);
    EXPECT_EQ(b.CountTipo(0), 2);
    EXPECT_EQ(b.CountTipo(1), 1);
    EXPECT_EQ(b.CountTipo(2), 0);
    EXPECT_EQ(b.CountTipo(3), 1);
    EXPECT_EQ(b.TotalTiempoTipo(0), "14:00:00");
    EXPECT_EQ(b.TotalTiempoTipo(1), "20:30:00");
    EXPECT_EQ(b.TotalTiempoTipo(2), "00:00:00");
    EXPECT_EQ(b.TotalTiempoGrupo(0), "34:30:00");
    EXPECT_EQ(b.TotalTiempoGrupo(1), "49:59:59");
    // Used: nominal 10 + 50 + 10 = 70 h minus 34:30:00; 50 h minus 49:59:59.
    EXPECT_EQ(b.TiempoGastadoGrupo(0), "35:30:00");
    EXPECT_EQ(b.TiempoGastadoGrupo(1), "00:00:01");

    // Totals count every bono, whatever its dates: a cancellation long past changes nothing.
    b.Baja(0, F(1990, 1, 15));
    EXPECT_EQ(b.TotalTiempoGrupo(0), "34:30:00");
    EXPECT_EQ(b.CountGrupo(0), 3);
}

TEST(BonoLibro, TiempoSeGuardaComoSeEscribe) {
    cBono b = Libro({{0, "10:75:00"}});
    EXPECT_EQ(b.tiempo(0), "10:75:00");
    EXPECT_EQ(b.TotalTiempoGrupo(0), "11:15:00");
}

TEST(BonoLibro, VacioEsTotalCeroExacto) {
    // 01:-60:00 sums to zero seconds; 00:00:01 and a negative total are not empty.
    cBono b = Libro({{0, "01:-60:00"}, {2, "00:00:01"}, {3, "00:00:-01"}});
    EXPECT_TRUE(b.EstaVacioTipo(0));
    EXPECT_TRUE(b.EstaVacioGrupo(0));
    EXPECT_FALSE(b.EstaVacioTipo(2));
    EXPECT_FALSE(b.EstaVacioTipo(3));
    // Night: 1 s + (-1 s) = 0.
    EXPECT_TRUE(b.EstaVacioGrupo(1));
}

TEST(BonoLibro, Cual) {
    struct Caso {
        std::vector<std::pair<int, std::string>> bonos;
        int grupo;
        int esperado;
    } casos[] = {
        // The 50-hour type first, whatever the ledger order.
        {{{0, "10:00:00"}, {1, "00:00:01"}}, 0, 1},
        {{{0, "10:00:00"}, {1, "00:00:00"}}, 0, 0},
        {{{0, "00:00:00"}, {1, "00:00:00"}}, 0, -1},
        // Night bonos never serve the day group, and the other way round.
        {{{2, "10:00:00"}, {3, "50:00:00"}}, 0, -1},
        {{{2, "10:00:00"}, {3, "50:00:00"}}, 1, 3},
        {{{2, "10:00:00"}, {3, "00:00:00"}, {1, "50:00:00"}}, 1, 2},
        {{{0, "10:00:00"}, {1, "50:00:00"}}, 1, -1},
        // Any group code other than 0 is the night group.
        {{{3, "50:00:00"}}, 7, 3},
        {{{2, "01:00:00"}}, -1, 2},
    };
    for (size_t k = 0; k < std::size(casos); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Libro(casos[k].bonos).Cual(casos[k].grupo), casos[k].esperado);
    }
}

TEST(BonoLibro, NombreCortaRellenaYDecideTipo) {
    struct Caso {
        const char* escrito;
        const char* leido;
        int tipo, grupo;
        const char* nominal; // the time after Reset
    } casos[] = {
        {"50NOCHE", "50NOCHE ", 3, 1, "50:00:00"},
        {"10NOCHE de sobra", "10NOCHE ", 2, 1, "10:00:00"},
        {"50DIA", "50DIA   ", 1, 0, "50:00:00"},
        // Outside the table: type 0, group 0; the hours come from the first two characters.
        {"50EXTRA", "50EXTRA ", 0, 0, "50:00:00"},
        {"10", "10      ", 0, 0, "10:00:00"},
        {"OTRO", "OTRO    ", 0, 0, "00:00:00"},
        {"", "        ", 0, 0, "00:00:00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escrito);
        cBono b;
        b.DarAlta(2, F(1999, 1, 1));
        b.Nombre(0, c.escrito);
        EXPECT_EQ(b.Nombre(0), c.leido);
        EXPECT_EQ(b.Tipo(0), c.tipo);
        EXPECT_EQ(b.Grupo(0), c.grupo);
        b.Reset();
        EXPECT_EQ(b.tiempo(0), c.nominal);
    }
}

TEST(BonoLibro, AltaSoloCambiaLaFecha) {
    cBono b = Libro({{1, "12:00:00"}});
    b.Baja(0, F(1999, 3, 15));
    b.Alta(0, F(1998, 6, 7));
    EXPECT_EQ(b.Alta(0), F(1998, 6, 7));
    EXPECT_EQ(b.tiempo(0), "12:00:00");
    EXPECT_EQ(b.Nombre(0), "50DIA   ");
    EXPECT_EQ(Txt(b.Baja(0)), "15/03/1999");
    EXPECT_EQ(Txt(b.BajaPer(0)), "01/04/1999");
}

TEST(BonoLibro, ResetRellenaTodos) {
    cBono b = Libro({{0, "01:00:00"}, {1, "00:00:00"}, {2, "03:00:00"}, {3, "-01:00:00"}});
    b.Baja(1, F(1999, 1, 10));
    b.Reset();
    EXPECT_EQ(Tiempos(b),
              (std::vector<std::string>{"10:00:00", "50:00:00", "10:00:00", "50:00:00"}));
}

// Charging (Restar): the group's counted time minus the charge is packed into its oldest
// bonos, each filled to its capacity; the newest empty first.
TEST(BonoRestar, ReempaquetaEnLosMasAntiguos) {
    struct Caso {
        const char* nombre;
        std::vector<std::pair<int, std::string>> bonos;
        const char* cargo;
        std::vector<std::string> despues;
        const char* resultado;
    } casos[] = {
        // 10 + 50 + 4 - 5 = 59 h: 10 h to the first, 49 h to the second, none to the third.
        {"ejemplo",
         {{0, "10:00:00"}, {1, "50:00:00"}, {0, "04:00:00"}},
         "05:00:00",
         {"10:00:00", "49:00:00", "00:00:00"},
         "00:00:00"},
        {"cargo cero reempaqueta",
         {{0, "04:00:00"}, {0, "10:00:00"}},
         "00:00:00",
         {"10:00:00", "04:00:00"},
         "00:00:00"},
        // The capacity is the type's: 20 h fit the 50DIA in front, the 10DIA is left empty.
        {"capacidad por tipo",
         {{1, "10:00:00"}, {0, "10:00:00"}},
         "00:00:00",
         {"20:00:00", "00:00:00"},
         "00:00:00"},
        // 2 + 50 - 1 = 51 h: the 10DIA in front is filled first (51 > 10), the rest to 50DIA.
        {"el antiguo se llena primero",
         {{0, "02:00:00"}, {1, "50:00:00"}},
         "01:00:00",
         {"10:00:00", "41:00:00"},
         "00:00:00"},
        // Exactly the capacity stays in the first bono.
        {"justo la capacidad",
         {{0, "06:00:00"}, {0, "04:00:00"}},
         "00:00:00",
         {"10:00:00", "00:00:00"},
         "00:00:00"},
        {"segundos", {{0, "10:00:00"}}, "00:00:01", {"09:59:59"}, "00:00:00"},
        {"todo el tiempo",
         {{0, "03:00:00"}, {1, "02:00:00"}},
         "05:00:00",
         {"00:00:00", "00:00:00"},
         "00:00:00"},
        // 3 + 2 - 6.5 h: nothing left, 01:30:00 uncovered.
        {"mas que el tiempo del grupo",
         {{0, "03:00:00"}, {1, "02:00:00"}},
         "06:30:00",
         {"00:00:00", "00:00:00"},
         "-01:-30:00"},
        // The charge's text is read as a cTiempo: 00:90:00 is 1.5 h.
        {"texto sin normalizar", {{0, "10:00:00"}}, "00:90:00", {"08:30:00"}, "00:00:00"},
        // Components that were never normalised count by their total (10:75:00 = 11:15:00).
        {"tiempos sin normalizar",
         {{0, "10:75:00"}, {0, "00:00:00"}},
         "00:15:00",
         {"10:00:00", "01:00:00"},
         "00:00:00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        cBono b = Libro(c.bonos);
        EXPECT_EQ(b.Restar(cBono::kDia, c.cargo, F(1999, 5, 5)), c.resultado);
        EXPECT_EQ(Tiempos(b), c.despues);
    }
}

TEST(BonoRestar, SoloElGrupoCargado) {
    cBono b = Libro({{2, "04:00:00"}, {0, "04:00:00"}, {3, "50:00:00"}, {1, "30:00:00"}});
    // Night: 4 + 50 - 2 = 52 h: 10 h to the 10NOCHE, 42 h to the 50NOCHE.
    EXPECT_EQ(b.Restar(cBono::kNoche, "02:00:00", F(1999, 5, 5)), "00:00:00");
    EXPECT_EQ(Tiempos(b),
              (std::vector<std::string>{"10:00:00", "04:00:00", "42:00:00", "30:00:00"}));
    // Day: 4 + 30 - 40 h is short by 6 h; the night bonos keep their time.
    EXPECT_EQ(b.Restar(cBono::kDia, "40:00:00", F(1999, 5, 5)), "-06:00:00");
    EXPECT_EQ(Tiempos(b),
              (std::vector<std::string>{"10:00:00", "00:00:00", "42:00:00", "00:00:00"}));
}

TEST(BonoRestar, SoloCuentanLosVigentesEnLaFecha) {
    // Billing day 1, even months: a cancellation in March ends on 1 April 1999.
    cBono b = Libro({{0, "03:00:00"}, {0, "05:00:00"}, {0, "02:00:00"}});
    b.Baja(0, F(1999, 3, 15));
    ASSERT_EQ(Txt(b.BajaPer(0)), "01/04/1999");
    // Before its end-of-period date the cancelled bono still counts: 3 + 5 + 2 - 1 = 9 h.
    for (FechaHora f : {F(1999, 3, 31), FechaHora::Crear(1999, 3, 31, 23, 59, 59)}) {
        SCOPED_TRACE(f.Texto());
        cBono antes = b;
        EXPECT_EQ(antes.Restar(cBono::kDia, "01:00:00", f), "00:00:00");
        EXPECT_EQ(Tiempos(antes), (std::vector<std::string>{"09:00:00", "00:00:00", "00:00:00"}));
    }
    // From that date on it no longer counts and keeps its time: 5 + 2 - 1 = 6 h.
    for (FechaHora f : {F(1999, 4, 1), FechaHora::Crear(1999, 4, 1, 1, 0, 0), F(1999, 6, 1)}) {
        SCOPED_TRACE(f.Texto());
        cBono en = b;
        EXPECT_EQ(en.Restar(cBono::kDia, "01:00:00", f), "00:00:00");
        EXPECT_EQ(Tiempos(en), (std::vector<std::string>{"03:00:00", "06:00:00", "00:00:00"}));
    }
    // When only the uncounted bono has time, the charge is not covered.
    cBono solo = Libro({{0, "10:00:00"}, {0, "00:00:00"}});
    solo.Baja(0, F(1999, 3, 15));
    EXPECT_EQ(solo.Restar(cBono::kDia, "01:00:00", F(1999, 4, 1)), "-01:00:00");
    EXPECT_EQ(Tiempos(solo), (std::vector<std::string>{"10:00:00", "00:00:00"}));
}

// What counts at an instant: the totals, the counts, the choice of bono and the charge agree.
TEST(BonoRestar, LosTotalesCuentanLoQueSePuedeCobrar) {
    // Billing day 1, even months. Day: a cancelled 10DIA that counts until 1 April 1999, a
    // cancelled 50DIA until 1 June, a 10DIA without cancellation; night: a 10NOCHE.
    cBono b = Libro({{0, "03:00:00"}, {1, "20:00:00"}, {0, "02:00:00"}, {2, "04:00:00"}});
    b.Baja(0, F(1999, 3, 15));
    b.Baja(1, F(1999, 4, 20));
    ASSERT_EQ(Txt(b.BajaPer(1)), "01/06/1999");
    struct Caso {
        FechaHora instante;
        int diez, cincuenta;
        const char *queda, *gastado;
        int cual;
        std::optional<FechaHora> deja_diez, deja_cincuenta;
    } casos[] = {
        {FechaHora::Crear(1999, 3, 31, 23, 59, 59), 2, 1, "25:00:00", "45:00:00", 1, F(1999, 4, 1),
         F(1999, 6, 1)},
        {F(1999, 4, 1), 1, 1, "22:00:00", "38:00:00", 1, std::nullopt, F(1999, 6, 1)},
        {F(1999, 5, 31), 1, 1, "22:00:00", "38:00:00", 1, std::nullopt, F(1999, 6, 1)},
        {F(1999, 6, 1), 1, 0, "02:00:00", "08:00:00", 0, std::nullopt, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.instante.Texto());
        EXPECT_EQ(b.CountTipo(0, c.instante), c.diez);
        EXPECT_EQ(b.CountTipo(1, c.instante), c.cincuenta);
        EXPECT_EQ(b.TotalTiempoGrupo(cBono::kDia, c.instante), c.queda);
        EXPECT_EQ(b.TiempoGastadoGrupo(cBono::kDia, c.instante), c.gastado);
        EXPECT_EQ(b.TotalTiempoGrupo(cBono::kNoche, c.instante), "04:00:00");
        EXPECT_EQ(b.Cual(cBono::kDia, c.instante), c.cual);
        EXPECT_EQ(b.FinDeCuenta(0, c.instante), c.deja_diez);
        EXPECT_EQ(b.FinDeCuenta(1, c.instante), c.deja_cincuenta);
        // The charge covers exactly what the totals show: 100 hours leave that much uncovered.
        cBono cargado = b;
        const int32_t cien = 100 * 3600;
        EXPECT_EQ(cargado.Restar(cBono::kDia, "100:00:00", c.instante),
                  cTiempo::TextoDe(b.SegundosGrupo(cBono::kDia, c.instante) - cien));
        EXPECT_TRUE(cargado.EstaVacioGrupo(cBono::kDia, c.instante));
    }
    // Without an instant every bono is totalled, whatever its dates.
    EXPECT_EQ(b.TotalTiempoGrupo(cBono::kDia), "25:00:00");
    EXPECT_EQ(b.CountTipo(0), 2);
}

TEST(BonoRestar, SinFechaCargaComoDeHoy) {
    cBono b = Libro({{1, "20:00:00"}, {0, "10:00:00"}});
    b.Baja(0, F(1999, 3, 15)); // ends 1 April 1999
    {
        // Both count: 20 + 10 - 1 = 29 h, all in the 50DIA in front.
        RelojFijo reloj(FechaHora::Crear(1999, 3, 31, 22, 0, 0));
        cBono c = b;
        c.Restar(cBono::kDia, "01:00:00");
        EXPECT_EQ(Tiempos(c), (std::vector<std::string>{"29:00:00", "00:00:00"}));
    }
    {
        // Only the 10DIA counts.
        RelojFijo reloj(FechaHora::Crear(1999, 4, 1, 9, 0, 0));
        cBono c = b;
        c.Restar(cBono::kDia, "01:00:00");
        EXPECT_EQ(Tiempos(c), (std::vector<std::string>{"20:00:00", "09:00:00"}));
        EXPECT_EQ(c.Restar(cBono::kDia, "10:00:00"), "-01:00:00");
        EXPECT_EQ(Tiempos(c), (std::vector<std::string>{"20:00:00", "00:00:00"}));
    }
}

// End of the billing period of a cancellation.
TEST(BonoBaja, FinDelPeriodo) {
    struct Caso {
        int dia_factura, per_factura;
        FechaHora baja;
        const char* fin;
    } casos[] = {
        // Even months, billing day 1.
        {1, 1, F(1999, 3, 15), "01/04/1999"},
        {1, 1, F(1999, 3, 1), "01/04/1999"},
        {1, 1, F(1999, 4, 1), "01/04/1999"},
        {1, 1, F(1999, 4, 2), "01/06/1999"},
        // Odd months, billing day 20, across the year end.
        {20, 2, F(1999, 12, 25), "20/01/2000"},
        {20, 2, F(1999, 12, 20), "20/01/2000"},
        // The billing day itself belongs to the period that ends that day.
        {10, 1, F(1999, 4, 10), "10/04/1999"},
        {10, 1, F(1999, 4, 11), "10/06/1999"},
        {10, 2, F(1999, 12, 20), "10/01/2000"},
        {10, 2, F(1999, 12, 10), "10/01/2000"},
        {10, 1, F(1999, 12, 10), "10/12/1999"},
        // Past the billing day in November, odd months: 1 Dec, then month 13.
        {5, 2, F(1999, 11, 6), "05/01/2000"},
        // Billing day 31 runs on past a 30-day month and February.
        {31, 1, F(1999, 4, 10), "01/05/1999"},
        {31, 1, F(1999, 3, 31), "01/05/1999"},
        {31, 2, F(1999, 12, 31), "31/01/2000"},
        {31, 1, F(2000, 1, 31), "02/03/2000"},
        {30, 1, F(1999, 2, 15), "02/03/1999"},
        {29, 1, F(2000, 2, 1), "29/02/2000"},
        {29, 1, F(1999, 2, 1), "01/03/1999"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.dia_factura) + " " + std::to_string(c.per_factura) + " " +
                     c.baja.Texto());
        cBono b;
        b.DiaFactura(static_cast<uint8_t>(c.dia_factura));
        b.perFactura(static_cast<uint8_t>(c.per_factura));
        b.DarAlta(0, F(1998, 1, 1));
        b.Baja(0, c.baja);
        EXPECT_EQ(Txt(b.Baja(0)), c.baja.Texto());
        EXPECT_EQ(Txt(b.BajaPer(0)), c.fin);
        ASSERT_TRUE(std::holds_alternative<FechaHora>(b.BajaPer(0)));
        EXPECT_FALSE(std::get<FechaHora>(b.BajaPer(0)).TieneHora());
    }
}

TEST(BonoBaja, TextoDeFechaYValoresIgnorados) {
    cBono b;
    b.DarAlta(1, F(1999, 1, 1));
    b.Baja(0, Variante(std::string("15/03/1999")));
    EXPECT_EQ(Txt(b.Baja(0)), "15/03/1999");
    EXPECT_EQ(Txt(b.BajaPer(0)), "01/04/1999");
    // Values that are not dates leave the cancellation as it was.
    for (const Variante& v :
         {Variante(std::string()), Variante(int64_t{-1}), Variante(),
          Variante(std::string("mañana")), Variante(std::string("31/02/1999"))}) {
        b.Baja(0, v);
        EXPECT_EQ(Txt(b.Baja(0)), "15/03/1999");
        EXPECT_EQ(Txt(b.BajaPer(0)), "01/04/1999");
    }
    // ... and give none to a bono that had none.
    b.DarAlta(1, F(1999, 1, 1));
    b.Baja(1, Variante(std::string()));
    b.Baja(1, Variante(int64_t{-1}));
    EXPECT_EQ(Txt(b.Baja(1)), "");
    EXPECT_EQ(Txt(b.BajaPer(1)), "");
    // A later date replaces the cancellation.
    b.Baja(0, F(1999, 6, 2));
    EXPECT_EQ(Txt(b.BajaPer(0)), "01/08/1999");
}

TEST(BonoBaja, perFacturaSoloConoceDosCiclos) {
    struct Caso {
        int escrito, leido;
    } casos[] = {{0, 1}, {1, 1}, {2, 2}, {3, 1}, {255, 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escrito);
        cBono b;
        b.perFactura(2);
        b.perFactura(static_cast<uint8_t>(c.escrito));
        EXPECT_EQ(b.perFactura(), c.leido);
    }
}

TEST(BonoBaja, CambiarFacturacionMueveLosFinesDePeriodo) {
    cBono b;
    b.DarAlta(0, F(1999, 1, 1));
    b.DarAlta(2, F(1999, 1, 1));
    b.DarAlta(1, F(1999, 1, 1));
    b.Baja(0, F(1999, 3, 15));
    b.Baja(2, F(1999, 5, 10));
    EXPECT_EQ(Txt(b.BajaPer(0)), "01/04/1999");
    EXPECT_EQ(Txt(b.BajaPer(2)), "01/06/1999");

    b.DiaFactura(10); // 15 Mar: past the 10th, 1 Apr, even; 10 May: odd month, to June.
    EXPECT_EQ(b.DiaFactura(), 10);
    EXPECT_EQ(Txt(b.BajaPer(0)), "10/04/1999");
    EXPECT_EQ(Txt(b.BajaPer(1)), "");
    EXPECT_EQ(Txt(b.BajaPer(2)), "10/06/1999");

    b.perFactura(2); // odd months: April becomes May; 10 May is itself a billing date.
    EXPECT_EQ(Txt(b.BajaPer(0)), "10/05/1999");
    EXPECT_EQ(Txt(b.BajaPer(1)), "");
    EXPECT_EQ(Txt(b.BajaPer(2)), "10/05/1999");
    // The cancellation dates themselves stay.
    EXPECT_EQ(Txt(b.Baja(0)), "15/03/1999");
    EXPECT_EQ(Txt(b.Baja(2)), "10/05/1999");
}

TEST(BonoLimpiar, QuitaLosPasadosYConservaElDeHoy) {
    RelojFijo reloj(FechaHora::Crear(1999, 4, 10, 18, 30, 0));
    cBono b;
    b.DiaFactura(10);
    for (int t : {0, 1, 2, 3, 0}) b.DarAlta(t, F(1999, 1, 1));
    b.Baja(1, F(1999, 3, 20));  // ends 10/04/1999, today: stays
    b.Baja(2, F(1999, 1, 20));  // ends 10/02/1999: goes
    b.Baja(3, F(1998, 12, 11)); // ends 10/02/1999: goes too, right after the one before
    b.Baja(4, F(1999, 4, 11));  // ends 10/06/1999: stays
    b.tiempo(4, "01:02:03");
    b.Limpiar();
    ASSERT_EQ(b.Count(), 3);
    EXPECT_EQ(b.Tipo(0), 0);
    EXPECT_EQ(Txt(b.Baja(0)), "");
    EXPECT_EQ(b.Tipo(1), 1);
    EXPECT_EQ(Txt(b.BajaPer(1)), "10/04/1999");
    EXPECT_EQ(b.Tipo(2), 0);
    EXPECT_EQ(b.tiempo(2), "01:02:03");

    // The day after, the one that ended today goes too.
    reloj.Poner(FechaHora::Crear(1999, 4, 11, 0, 0, 0));
    b.Limpiar();
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(Txt(b.Baja(0)), "");
    EXPECT_EQ(b.tiempo(1), "01:02:03");
}

TEST(BonoLimpiar, ElDiaDeFacturacionDecideSiSeQuita) {
    RelojFijo reloj(F(1999, 4, 5));
    cBono b;
    b.DarAlta(0, F(1999, 1, 1));
    b.Baja(0, F(1999, 3, 15));
    b.DiaFactura(10); // ends 10 April: still valid on the 5th
    b.Limpiar();
    EXPECT_EQ(b.Count(), 1);
    b.DiaFactura(1); // ends 1 April: past
    b.Limpiar();
    EXPECT_EQ(b.Count(), 0);
}

TEST(BonoLimpiar, PorIndiceCorreLosSiguientes) {
    cBono b;
    for (int t : {0, 1, 2, 3}) b.DarAlta(t, F(1999, 1, 1 + t));
    b.Limpiar(1);
    ASSERT_EQ(b.Count(), 3);
    EXPECT_EQ(b.Tipo(0), 0);
    EXPECT_EQ(b.Tipo(1), 2);
    EXPECT_EQ(b.Alta(1), F(1999, 1, 3));
    EXPECT_EQ(b.Tipo(2), 3);
    b.Limpiar(2);
    b.Limpiar(0);
    ASSERT_EQ(b.Count(), 1);
    EXPECT_EQ(b.Tipo(0), 2);
}

// The monthly refill: once a month, at the first date past the billing day of a month that has
// not had its refill yet.
TEST(BonoRecarga, UnaVezAlMesPasadoElDiaDeFactura) {
    cBono b;
    b.DiaFactura(5);
    b.DarAlta(0, F(1999, 1, 1));
    int mes = 0;
    struct Paso {
        FechaHora fecha;
        bool recarga;
        int mes;
    } pasos[] = {
        {F(1999, 3, 5), false, 0}, // the billing day itself is not past it
        {FechaHora::Crear(1999, 3, 6, 0, 0, 1), true, 3},
        {F(1999, 3, 31), false, 3}, // same month
        {F(1999, 4, 1), false, 3},
        {F(1999, 4, 5), false, 3},
        {F(1999, 4, 6), true, 4},
        {F(2000, 4, 20), false, 4}, // only the month is compared
        {F(2000, 5, 20), true, 5},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.fecha.Texto());
        b.tiempo(0, "01:00:00");
        EXPECT_EQ(b.RecargaMensual(p.fecha, mes), p.recarga);
        EXPECT_EQ(mes, p.mes);
        EXPECT_EQ(b.tiempo(0), p.recarga ? "10:00:00" : "01:00:00");
    }
}

TEST(BonoRecarga, DiasDeFacturaAlFinalDelMes) {
    // Over two years day by day: billing day 31 never refills; billing day 30 refills only on
    // the 31st, so February and the 30-day months have none.
    for (int dia : {31, 30, 28}) {
        SCOPED_TRACE(dia);
        cBono b;
        b.DiaFactura(static_cast<uint8_t>(dia));
        int mes = 0;
        std::vector<std::string> recargas;
        for (FechaHora f = F(1999, 1, 1); f < F(2001, 1, 1); f = f.MasDias(1))
            if (b.RecargaMensual(f, mes)) recargas.push_back(f.Texto());
        if (dia == 31) {
            EXPECT_TRUE(recargas.empty());
        } else if (dia == 30) {
            std::vector<std::string> esperadas;
            for (int a : {1999, 2000})
                for (int m : {1, 3, 5, 7, 8, 10, 12}) esperadas.push_back(F(a, m, 31).Texto());
            EXPECT_EQ(recargas, esperadas);
        } else {
            // 28: every month, on the 29th; February only in the leap year 2000.
            EXPECT_EQ(recargas.size(), 11u + 12u);
            EXPECT_EQ(std::count(recargas.begin(), recargas.end(), "29/02/2000"), 1);
        }
    }
}

TEST(BonoCopiar, CopiaFacturacionYBonos) {
    cBono origen;
    origen.DiaFactura(20);
    origen.perFactura(2);
    origen.DarAlta(3, F(1999, 2, 3));
    origen.DarAlta(0, F(1999, 5, 6));
    origen.DarAlta(1, F(1999, 7, 8));
    origen.tiempo(0, "12:34:56");
    origen.tiempo(1, "10:75:00");
    origen.Baja(1, F(1999, 12, 25)); // odd months, day 20: 20 January 2000
    origen.Nombre(2, "50OTRO");      // reads as type 0

    cBono copia;
    copia.DiaFactura(3);
    copia.DarAlta(2, F(1998, 1, 1));
    copia.Copiar(origen);

    EXPECT_EQ(copia.DiaFactura(), 20);
    EXPECT_EQ(copia.perFactura(), 2);
    ASSERT_EQ(copia.Count(), 3);
    EXPECT_EQ(copia.Nombre(0), "50NOCHE ");
    EXPECT_EQ(copia.Alta(0), F(1999, 2, 3));
    EXPECT_EQ(copia.tiempo(0), "12:34:56");
    EXPECT_EQ(Txt(copia.Baja(0)), "");
    EXPECT_EQ(Txt(copia.BajaPer(0)), "");
    EXPECT_EQ(copia.tiempo(1), "10:75:00");
    EXPECT_EQ(Txt(copia.Baja(1)), "25/12/1999");
    EXPECT_EQ(Txt(copia.BajaPer(1)), "20/01/2000");
    // Names are rebuilt from the types, and the time is copied as it stands.
    EXPECT_EQ(copia.Nombre(2), "10DIA   ");
    EXPECT_EQ(copia.tiempo(2), "50:00:00");
    EXPECT_EQ(copia.Alta(2), F(1999, 7, 8));

    // The copy stands on its own.
    copia.Restar(cBono::kNoche, "01:00:00", F(1999, 8, 1));
    copia.Baja(0, F(1999, 8, 1));
    EXPECT_EQ(origen.tiempo(0), "12:34:56");
    EXPECT_EQ(Txt(origen.Baja(0)), "");
}

TEST(BonoCopiar, MismoFinDePeriodoPorqueCopiaLaFacturacion) {
    // An origin whose cycle is odd months: the copy must take it before rebuilding the
    // cancellations, or 10 May 1999 with day 10 would end on 10 June (even months) in the copy.
    cBono origen;
    origen.DiaFactura(10);
    origen.perFactura(2);
    for (int k = 0; k < 3; ++k) origen.DarAlta(k, F(1999, 1, 1));
    origen.Baja(0, F(1999, 5, 10));
    origen.Baja(2, F(1999, 12, 31));
    cBono copia;
    copia.Copiar(origen);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Txt(copia.BajaPer(i)), Txt(origen.BajaPer(i)));
    }
    EXPECT_EQ(Txt(copia.BajaPer(0)), "10/05/1999");
    EXPECT_EQ(Txt(copia.BajaPer(2)), "10/01/2000");

    // An empty origin empties the copy and brings the new ledger's settings.
    cBono vacio;
    copia.Copiar(vacio);
    EXPECT_EQ(copia.Count(), 0);
    EXPECT_EQ(copia.DiaFactura(), 1);
    EXPECT_EQ(copia.perFactura(), 1);
}

} // namespace
} // namespace brivalon
