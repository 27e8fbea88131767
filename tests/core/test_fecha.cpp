#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/fecha.h"
#include "support/zona.h"

namespace brivalon {
namespace {

// Day numbers counted from 1899-12-30 (day 0): 1900 is no leap year, so 1900-02-28 is day 60
// and 1900-03-01 day 61; 2026-12-18 is day 46374.
TEST(FechaOle, DiasConocidos) {
    struct Caso {
        double ole;
        const char* iso;
    } casos[] = {
        {0.0, "1899-12-30 00:00:00"},
        {1.0, "1899-12-31 00:00:00"},
        {60.0, "1900-02-28 00:00:00"},
        {61.0, "1900-03-01 00:00:00"},
        {46374.75, "2026-12-18 18:00:00"},
        {45351.5, "2024-02-29 12:00:00"},
        // Before day 0 the whole part is the day and the fraction still counts forward.
        {-1.25, "1899-12-29 06:00:00"},
        {-1.0, "1899-12-29 00:00:00"},
        {-2.75, "1899-12-28 18:00:00"},
        {-36522.5, "1800-01-01 12:00:00"},
        // Between -1 and 0 the whole part is day 0 again.
        {-0.5, "1899-12-30 12:00:00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.iso);
        const FechaHora f = FechaHora::DesdeOle(c.ole);
        EXPECT_EQ(f.TextoIso(), c.iso);
        if (c.ole > -1.0 && c.ole < 0.0) continue; // written back as the positive form
        EXPECT_EQ(f.Ole(), c.ole);
        EXPECT_EQ(*FechaHora::LeerIso(c.iso), f);
    }
}

TEST(FechaOle, RedondeaAlSegundo) {
    const double s = 1.0 / 86400;
    // 12:00:00.4 and 12:00:00.6 of 2026-12-18.
    EXPECT_EQ(FechaHora::DesdeOle(46374.5 + 0.4 * s).TextoIso(), "2026-12-18 12:00:00");
    EXPECT_EQ(FechaHora::DesdeOle(46374.5 + 0.6 * s).TextoIso(), "2026-12-18 12:00:01");
    // 23:59:59.7 rounds into the next day, also on either side of day 0.
    EXPECT_EQ(FechaHora::DesdeOle(46374.0 + 86399.7 * s).TextoIso(), "2026-12-19 00:00:00");
    EXPECT_EQ(FechaHora::DesdeOle(-1.0 - 86399.7 * s).TextoIso(), "1899-12-30 00:00:00");
    EXPECT_EQ(FechaHora::DesdeOle(-2.0 - 86399.7 * s).TextoIso(), "1899-12-29 00:00:00");
    // A time of day stored as a day fraction with float noise.
    EXPECT_EQ(FechaHora::DesdeOle(0.2916666), FechaHora::Hora(7, 0, 0));
}

TEST(FechaOle, IdaYVueltaExacta) {
    // Every second of a few days around day 0 and of a recent day survives the round trip.
    for (int64_t base : {int64_t{-3} * kSegundosDia, int64_t{46374} * kSegundosDia}) {
        for (int64_t s = base; s < base + 4 * kSegundosDia; s += 7) {
            const FechaHora f = FechaHora::DesdeSegundos(s);
            ASSERT_EQ(FechaHora::DesdeOle(f.Ole()), f) << s;
        }
    }
}

TEST(FechaCalendario, SerialDesbordaMesYDia) {
    struct Caso {
        int a, m, d;
        const char* fecha;
    } casos[] = {
        {2026, 12, 18, "18/12/2026"},
        {2026, 13, 1, "01/01/2027"},
        {2026, 25, 1, "01/01/2028"},
        {2026, 0, 1, "01/12/2025"},
        {2026, -11, 1, "01/01/2025"},
        {2026, -12, 1, "01/12/2024"},
        {2026, 4, 31, "01/05/2026"}, // April has 30 days
        {2026, 2, 29, "01/03/2026"}, // 2026 is no leap year
        {2024, 2, 29, "29/02/2024"},
        {2026, 3, 0, "28/02/2026"}, // day 0 is the last day of the
                                    // month before
        {2024, 3, 0, "29/02/2024"},
        {2026, 1, 0, "31/12/2025"},
        {2026, 1, -1, "30/12/2025"},
        {2026, 1, 366, "01/01/2027"},
        {1899, 12, 29, "29/12/1899"},
        {1900, 15, 0, "28/02/1901"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fecha);
        EXPECT_EQ(FechaHora::Serial(c.a, c.m, c.d).TextoFecha(), c.fecha);
    }
    EXPECT_EQ(FechaHora::Crear(2026, 12, 31, 24, 0, 5).TextoIso(), "2027-01-01 00:00:05");
}

TEST(FechaCalendario, MasMesesAjustaAlFinDeMes) {
    struct Caso {
        int a, m, d, n;
        const char* fecha;
    } casos[] = {
        {2023, 1, 31, 1, "28/02/2023"},  {2024, 1, 31, 1, "29/02/2024"},
        {2024, 3, 31, -1, "29/02/2024"}, {2026, 5, 31, 1, "30/06/2026"},
        {2026, 11, 15, 3, "15/02/2027"}, {2026, 1, 31, -13, "31/12/2024"},
        {2026, 1, 15, -1, "15/12/2025"}, {2026, 8, 31, 0, "31/08/2026"},
        {1900, 1, 31, 1, "28/02/1900"},  {1899, 12, 29, 2, "28/02/1900"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fecha);
        EXPECT_EQ(FechaHora::Serial(c.a, c.m, c.d).MasMeses(c.n).TextoFecha(), c.fecha);
    }
    // The time of day stays.
    EXPECT_EQ(FechaHora::Crear(2026, 1, 31, 21, 15, 3).MasMeses(1).TextoIso(),
              "2026-02-28 21:15:03");
}

TEST(FechaCalendario, DiaSemanaDeDomingoASabado) {
    struct Caso {
        int a, m, d, semana; // 1 Sunday .. 7 Saturday
    } casos[] = {
        {1899, 12, 30, 7}, {1899, 12, 31, 1}, {1899, 12, 29, 6}, {1899, 12, 24, 1}, {1800, 1, 1, 4},
        {1900, 2, 28, 4},  {2026, 12, 18, 6}, {2026, 12, 20, 1}, {2024, 2, 29, 5},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(FechaHora::Serial(c.a, c.m, c.d).TextoFecha());
        EXPECT_EQ(FechaHora::Serial(c.a, c.m, c.d).DiaSemana(), c.semana);
        // The time of day does not move the weekday, also before day 0.
        EXPECT_EQ(FechaHora::Crear(c.a, c.m, c.d, 23, 59, 59).DiaSemana(), c.semana);
    }
}

TEST(FechaTexto, Formas) {
    const FechaHora f = FechaHora::Crear(2026, 1, 5, 7, 3, 9);
    EXPECT_EQ(f.TextoFecha(), "05/01/2026");
    EXPECT_EQ(f.TextoHora(), "07:03:09");
    EXPECT_EQ(f.Texto(), "05/01/2026 07:03:09");
    EXPECT_EQ(f.TextoIso(), "2026-01-05 07:03:09");
    EXPECT_EQ(f.Fecha().Texto(), "05/01/2026");
    EXPECT_EQ(f.HoraDelDia(), FechaHora::Hora(7, 3, 9));
    const FechaHora antes = FechaHora::Crear(1899, 12, 29, 6, 0, 0);
    EXPECT_EQ(antes.Texto(), "29/12/1899 06:00:00");
    EXPECT_EQ(antes.Horas(), 6);
    EXPECT_EQ(antes.Fecha().TextoIso(), "1899-12-29 00:00:00");
}

TEST(FechaLeer, TextosAceptados) {
    struct Caso {
        const char* texto;
        const char* iso;
    } casos[] = {
        {"18/12/2026", "2026-12-18 00:00:00"},
        {"1/2/2026", "2026-02-01 00:00:00"},
        {"18-12-2026", "2026-12-18 00:00:00"},
        {"2026-12-18", "2026-12-18 00:00:00"},
        {"2026-2-1", "2026-02-01 00:00:00"},
        {"29/02/2024", "2024-02-29 00:00:00"},
        {"1/1/29", "2029-01-01 00:00:00"}, // two-digit years are 1930..2029
        {"1/1/30", "1930-01-01 00:00:00"},
        {"1/1/5", "2005-01-01 00:00:00"},
        {"18/12/2026 7:05", "2026-12-18 07:05:00"},
        {"18/12/2026 07:05:09", "2026-12-18 07:05:09"},
        {"2026-12-18T23:59:59", "2026-12-18 23:59:59"},
        {"  18/12/2026   7:05  ", "2026-12-18 07:05:00"},
        {"7:05", "1899-12-30 07:05:00"},
        {" 23:59:59 ", "1899-12-30 23:59:59"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto f = FechaHora::Leer(c.texto);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->TextoIso(), c.iso);
    }
}

TEST(FechaLeer, TextosRechazados) {
    for (const char* t : {"",
                          "   ",
                          "hoy",
                          "18/12",
                          "18.12.2026",
                          "18/12-2026",
                          "29/02/2026",
                          "31/04/2026",
                          "0/12/2026",
                          "18/13/2026",
                          "18/12/026",
                          "123/12/2026",
                          "2026-12-180",
                          "18/12/0099",
                          "18/12/2026x",
                          "18/12/202610:00",
                          "18/12/2026 24:00",
                          "18/12/2026 10:60",
                          "18/12/2026 10:00:60",
                          "18/12/2026 10",
                          "24:00",
                          "7:",
                          "7:05:",
                          "100:00",
                          "7:05 h",
                          "2026-12-18T"}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(FechaHora::Leer(t).has_value());
    }
}

TEST(FechaLeer, HoraSola) {
    EXPECT_EQ(FechaHora::LeerHora("7:05"), FechaHora::Hora(7, 5, 0));
    EXPECT_EQ(FechaHora::LeerHora(" 23:59:59 "), FechaHora::Hora(23, 59, 59));
    EXPECT_EQ(FechaHora::LeerHora("00:00:00"), FechaHora::Hora(0, 0, 0));
    for (const char* t : {"", "7", "24:00:00", "25:00:00", "10:75:00", "10:00:60", "-1:00",
                          "18/12/2026 7:05", "7:05x", "32:00:00", "7.5:00"}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(FechaHora::LeerHora(t).has_value());
    }
}

TEST(FechaLeer, IsoExacto) {
    EXPECT_EQ(FechaHora::LeerIso("2026-12-18 07:05:09"), FechaHora::Crear(2026, 12, 18, 7, 5, 9));
    EXPECT_EQ(FechaHora::LeerIso("1899-12-29 06:00:00"), FechaHora::DesdeOle(-1.25));
    for (const char* t : {"2026-12-18", "2026-12-18T07:05:09", " 2026-12-18 07:05:09",
                          "2026-12-18 07:05:09 ", "2026-12-18 7:05:09", "2026-02-29 00:00:00",
                          "2026-12-18 24:00:00", "2026-12-18 23:60:00", "2026-13-01 00:00:00",
                          "2026/12/18 07:05:09", "18-12-2026 07:05:09", "0099-12-18 00:00:00"}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(FechaHora::LeerIso(t).has_value());
    }
}

// ---- Civil stamps and real instants -----------------------------------------------------------
//
// The changes of 2026 the cases rely on (local times):
//   Europe/Madrid     29 March 02:00 CET -> 03:00 CEST (01:00 UTC); 25 October 03:00 CEST ->
//                     02:00 CET (01:00 UTC)
//   America/New_York  8 March 02:00 EST -> 03:00 EDT (07:00 UTC); 1 November 02:00 EDT ->
//                     01:00 EST (06:00 UTC)
//   Australia/Sydney  5 April 03:00 AEDT -> 02:00 AEST (4 April 16:00 UTC); 4 October
//                     02:00 AEST -> 03:00 AEDT (3 October 16:00 UTC)

using namespace prueba;

// In 2026, the year of those changes: a local civil time, and a real instant by its UTC time.
FechaHora L(int mes, int dia, int h, int m, int s = 0) {
    return FechaHora::Crear(2026, mes, dia, h, m, s);
}
int64_t U(int mes, int dia, int h = 0, int m = 0, int s = 0) {
    return Utc(2026, mes, dia, h, m, s);
}

// A civil time names one real instant, two in the hour lived twice, and in the hour the clock
// skipped the instant of the change.
TEST(HoraLocal, LecturasDeUnaHoraCivil) {
    struct Caso {
        const char* zona;
        FechaHora civil;
        int64_t primera, segunda;
        bool saltada = false; // the clock skipped it: no reading gives it back
    } casos[] = {
        {kMadrid, L(3, 29, 1, 30), U(3, 29, 0, 30), U(3, 29, 0, 30)},
        {kMadrid, L(3, 29, 2, 30), U(3, 29, 1, 0), U(3, 29, 1, 0), true},
        {kMadrid, L(3, 29, 3, 0), U(3, 29, 1, 0), U(3, 29, 1, 0)},
        {kMadrid, L(10, 25, 2, 30), U(10, 25, 0, 30), U(10, 25, 1, 30)},
        {kMadrid, L(10, 25, 2, 0), U(10, 25, 0, 0), U(10, 25, 1, 0)},
        {kMadrid, L(10, 25, 3, 0), U(10, 25, 2, 0), U(10, 25, 2, 0)},
        {kMadrid, L(7, 1, 12, 0), U(7, 1, 10, 0), U(7, 1, 10, 0)},
        {kNuevaYork, L(3, 8, 2, 30), U(3, 8, 7, 0), U(3, 8, 7, 0), true},
        {kNuevaYork, L(11, 1, 1, 30), U(11, 1, 5, 30), U(11, 1, 6, 30)},
        {kNuevaYork, L(11, 1, 2, 30), U(11, 1, 7, 30), U(11, 1, 7, 30)},
        {kSidney, L(4, 5, 2, 30), U(4, 4, 15, 30), U(4, 4, 16, 30)},
        {kSidney, L(10, 4, 2, 30), U(10, 3, 16, 0), U(10, 3, 16, 0), true},
        {kUtc, L(10, 25, 2, 30), U(10, 25, 2, 30), U(10, 25, 2, 30)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.zona) + " " + c.civil.TextoIso());
        const Zona zona(c.zona);
        const Lecturas l = LecturasDe(c.civil);
        EXPECT_EQ(l.primera, c.primera);
        EXPECT_EQ(l.segunda, c.segunda);
        EXPECT_EQ(l.Ambigua(), c.primera != c.segunda);
        // Each reading is the civil time again, unless the clock skipped it.
        EXPECT_EQ(CivilDe(l.primera) == c.civil, !c.saltada);
        EXPECT_EQ(CivilDe(l.segunda) == c.civil, !c.saltada);
    }
}

// The length between two stamps is real time: the shortest reading that is not negative, and
// an empty span, flagged, when the end comes first whichever way they are read.
TEST(HoraLocal, LapsoEntreDosSellos) {
    struct Caso {
        const char* que;
        const char* zona;
        FechaHora inicio, fin;
        int64_t desde, segundos;
        bool coherente;
    } casos[] = {
        {"spring forward: one real hour", kMadrid, L(3, 29, 1, 30), L(3, 29, 3, 30),
         U(3, 29, 0, 30), 3600, true},
        {"autumn back: 02:50 summer to 02:10 winter", kMadrid, L(10, 25, 2, 50), L(10, 25, 2, 10),
         U(10, 25, 0, 50), 1200, true},
        {"inside the repeated hour: the first", kMadrid, L(10, 25, 2, 10), L(10, 25, 2, 50),
         U(10, 25, 0, 10), 2400, true},
        {"from the repeated hour: the second reading is shorter", kMadrid, L(10, 25, 2, 50),
         L(10, 25, 3, 10), U(10, 25, 1, 50), 1200, true},
        {"into the repeated hour: the first reading", kMadrid, L(10, 25, 1, 50), L(10, 25, 2, 10),
         U(10, 24, 23, 50), 1200, true},
        {"across midnight on the change day", kMadrid, L(10, 24, 23, 0), L(10, 25, 4, 0),
         U(10, 24, 21, 0), 6 * 3600, true},
        {"a clock set back during the call", kMadrid, L(12, 14, 10, 0), L(12, 14, 9, 52),
         U(12, 14, 9, 0), 0, false},
        {"autumn back", kNuevaYork, L(11, 1, 1, 50), L(11, 1, 1, 10), U(11, 1, 5, 50), 1200, true},
        {"spring forward across midnight", kNuevaYork, L(3, 7, 23, 0), L(3, 8, 4, 0), U(3, 8, 4, 0),
         4 * 3600, true},
        {"autumn back", kSidney, L(4, 5, 2, 50), L(4, 5, 2, 10), U(4, 4, 15, 50), 1200, true},
        {"spring forward", kSidney, L(10, 4, 1, 30), L(10, 4, 3, 30), U(10, 3, 15, 30), 3600, true},
        {"no change: civil difference", kUtc, L(3, 29, 1, 30), L(3, 29, 3, 30), U(3, 29, 1, 30),
         7200, true},
        {"no change: end first", kUtc, L(10, 25, 2, 50), L(10, 25, 2, 10), U(10, 25, 2, 50), 0,
         false},
        {"a skipped start is the change: one second", kMadrid, L(3, 29, 2, 59, 59),
         L(3, 29, 3, 0, 1), U(3, 29, 1, 0), 1, true},
        {"a skipped end is the change", kMadrid, L(3, 29, 1, 30), L(3, 29, 2, 30), U(3, 29, 0, 30),
         1800, true},
        {"same stamp", kMadrid, L(12, 14, 10, 0), L(12, 14, 10, 0), U(12, 14, 9, 0), 0, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.zona) + ": " + c.que);
        const Zona zona(c.zona);
        const LapsoReal l = LapsoEntre(c.inicio, c.fin);
        EXPECT_EQ(l.inicio, c.desde);
        EXPECT_EQ(l.Segundos(), c.segundos);
        EXPECT_EQ(l.coherente, c.coherente);
    }
}

// A real span is cut where the offset changes, and only there; the pieces follow each other
// and carry the offset of their seconds.
TEST(HoraLocal, TramosConUnDesfase) {
    struct Caso {
        const char* que;
        const char* zona;
        int64_t desde, hasta;
        std::vector<int64_t> cortes; // where the pieces after the first begin
        std::vector<int32_t> desfases;
    } casos[] = {
        {"no change", kMadrid, U(12, 14, 9), U(12, 14, 11), {}, {3600}},
        {"spring forward", kMadrid, U(3, 29, 0, 30), U(3, 29, 1, 30), {U(3, 29, 1)}, {3600, 7200}},
        {"autumn back", kMadrid, U(10, 25, 0, 50), U(10, 25, 1, 10), {U(10, 25, 1)}, {7200, 3600}},
        {"ending at the change", kMadrid, U(10, 25, 0, 50), U(10, 25, 1), {}, {7200}},
        {"starting at the change", kMadrid, U(10, 25, 1), U(10, 25, 1, 10), {}, {3600}},
        {"1 s around", kMadrid, U(10, 25, 1) - 1, U(10, 25, 1) + 1, {U(10, 25, 1)}, {7200, 3600}},
        {"both", kMadrid, U(3, 1), U(11, 1), {U(3, 29, 1), U(10, 25, 1)}, {3600, 7200, 3600}},
        {"autumn back", kNuevaYork, U(11, 1, 5), U(11, 1, 7), {U(11, 1, 6)}, {-14400, -18000}},
        {"spring forward", kSidney, U(10, 3, 12), U(10, 3, 20), {U(10, 3, 16)}, {36000, 39600}},
        {"no change in a year", kUtc, U(1, 1), Utc(2027, 1, 1), {}, {0}},
        {"empty span", kMadrid, U(3, 29, 1), U(3, 29, 1), {}, {}},
    };
    std::vector<TramoLocal> tramos;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.zona) + ": " + c.que);
        const Zona zona(c.zona);
        TramosLocales(c.desde, c.hasta, tramos);
        ASSERT_EQ(tramos.size(), c.desfases.size());
        for (size_t i = 0; i < tramos.size(); ++i) {
            EXPECT_EQ(tramos[i].desde, i == 0 ? c.desde : c.cortes[i - 1]);
            EXPECT_EQ(tramos[i].hasta, i + 1 < tramos.size() ? c.cortes[i] : c.hasta);
            EXPECT_EQ(tramos[i].desfase, c.desfases[i]);
            EXPECT_EQ(tramos[i].CivilDesde(), CivilDe(tramos[i].desde));
        }
    }
    // The civil times of the autumn pieces: 02:50 to 03:00 summer time, 02:00 to 02:10 winter.
    const Zona madrid(kMadrid);
    TramosLocales(U(10, 25, 0, 50), U(10, 25, 1, 10), tramos);
    ASSERT_EQ(tramos.size(), 2u);
    EXPECT_EQ(tramos[0].CivilDesde(), L(10, 25, 2, 50));
    EXPECT_EQ(tramos[0].CivilHasta(), L(10, 25, 3, 0));
    EXPECT_EQ(tramos[1].CivilDesde(), L(10, 25, 2, 0));
    EXPECT_EQ(tramos[1].CivilHasta(), L(10, 25, 2, 10));
}

} // namespace
} // namespace brivalon

namespace brivalon {
namespace {

using namespace prueba;

// The offsets come from a table of the zone's change instants, found once per year-sized block
// of real time: at every instant they are what the C library says, on both sides of each change
// and of the blocks' edges, in every zone; and a change of TZ is seen at once.
TEST(HoraLocal, LaTablaDeCambiosDaLoQueDiceLaBibliotecaDeC) {
    const auto biblioteca = [](int64_t t) {
        const auto tt = static_cast<std::time_t>(t);
        std::tm tm{};
        localtime_r(&tt, &tm);
        return static_cast<int32_t>(tm.tm_gmtoff);
    };
    for (const char* z : {kMadrid, kNuevaYork, kSidney, kUtc}) {
        SCOPED_TRACE(z);
        const Zona zona(z);
        std::vector<int64_t> instantes;
        // Every 7 h 13 min over four years, and each second around the changes found so.
        for (int64_t t = Utc(2024, 1, 1); t < Utc(2028, 1, 1); t += 7 * 3600 + 13 * 60)
            instantes.push_back(t);
        for (size_t i = 1, n = instantes.size(); i < n; ++i)
            if (biblioteca(instantes[i]) != biblioteca(instantes[i - 1]))
                for (int64_t t = instantes[i - 1]; t <= instantes[i]; t += 61)
                    for (int d = -1; d <= 1; ++d) instantes.push_back(t + d);
        // The edges of the blocks of 2^25 seconds.
        for (int64_t b = Utc(2024, 1, 1) >> 25; b <= Utc(2028, 1, 1) >> 25; ++b)
            for (int d = -1; d <= 1; ++d) instantes.push_back((b << 25) + d);
        int distintos = 0;
        for (const int64_t t : instantes)
            if (DesfaseLocal(t) != biblioteca(t)) ++distintos;
        EXPECT_EQ(distintos, 0);
    }
    // The same instant in two zones, one after the other: 1 July 2026 12:00 UTC is 14:00 in
    // Madrid (summer time, +2 h) and 08:00 in New York (-4 h).
    const int64_t julio = Utc(2026, 7, 1, 12);
    {
        const Zona zona(kMadrid);
        EXPECT_EQ(CivilDe(julio), FechaHora::Crear(2026, 7, 1, 14, 0, 0));
    }
    {
        const Zona zona(kNuevaYork);
        EXPECT_EQ(CivilDe(julio), FechaHora::Crear(2026, 7, 1, 8, 0, 0));
    }
}

// Changes of the clock before 1970 have real instants below 0, and are found as the later ones
// are: in New York the clock went from 02:00 EST to 03:00 EDT at 07:00 UTC on 24 April 1960.
TEST(HoraLocal, CambiosAntesDe1970) {
    const Zona zona(kNuevaYork);
    const int64_t cambio = Utc(1960, 4, 24, 7);
    // 02:30 was skipped: it is reached at the change, and half an hour later it is 03:30.
    const Lecturas saltada = LecturasDe(FechaHora::Crear(1960, 4, 24, 2, 30, 0));
    EXPECT_EQ(saltada.primera, cambio);
    EXPECT_EQ(saltada.segunda, cambio);
    const LapsoReal l =
        LapsoEntre(FechaHora::Crear(1960, 4, 24, 2, 30, 0), FechaHora::Crear(1960, 4, 24, 3, 30, 0));
    EXPECT_EQ(l.inicio, cambio);
    EXPECT_EQ(l.Segundos(), 1800);
    std::vector<TramoLocal> tramos;
    TramosLocales(cambio - 600, cambio + 600, tramos);
    ASSERT_EQ(tramos.size(), 2u);
    EXPECT_EQ(tramos[0].hasta, cambio);
    EXPECT_EQ(tramos[0].desfase, -18000);
    EXPECT_EQ(tramos[1].desde, cambio);
    EXPECT_EQ(tramos[1].desfase, -14400);
}

} // namespace
} // namespace brivalon
