// The clock's tick: the time and date texts, the rings of the time-of-day alert and the monthly
// bono refill.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bono.h"
#include "monitor/medidor.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using namespace prueba;

TEST(Reloj, TextosDeHoraYFecha) {
    struct Caso {
        FechaHora ahora;
        const char* hora;
        const char* fecha;
    };
    const Caso casos[] = {
        {F(2026, 12, 18, 14, 5, 9), "14:05:09", "18-dic-2026"},
        {F(2000, 1, 5, 0, 0, 0), "00:00:00", "05-ene-2000"},
        {F(1999, 8, 31, 23, 59, 59), "23:59:59", "31-ago-1999"},
    };
    RelojAvisos reloj;
    cBono bono;
    uint8_t mes = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fecha);
        const RelojAvisos::Paso p = reloj.Tick(c.ahora, false, H(0, 0), mes, bono);
        EXPECT_EQ(p.hora, c.hora);
        EXPECT_EQ(p.fecha, c.fecha);
    }
}

// Alert at 14:00:00: the sound starts at 14:00:00, :01, :02 and :03, and not before or after.
// The alert's date part does not matter, only its time of day; with the option off, no ring.
TEST(Reloj, CuatroTimbres) {
    for (const bool activo : {true, false}) {
        SCOPED_TRACE(activo ? "activo" : "inactivo");
        RelojAvisos reloj;
        cBono bono;
        uint8_t mes = 3;
        std::vector<int> suenan;
        for (int s = -3; s <= 8; ++s) {
            const FechaHora ahora = F(1999, 3, 15, 14, 0, 0) + s;
            if (reloj.Tick(ahora, activo, F(1998, 7, 1, 14, 0, 0), mes, bono).sonar)
                suenan.push_back(s);
        }
        EXPECT_EQ(suenan, activo ? std::vector<int>({0, 1, 2, 3}) : std::vector<int>{});
        EXPECT_EQ(reloj.Timbres(), 0);
    }
}

// The rings left go on from tick to tick even when the clock jumps past the alert time, and a
// tick at the alert time with rings left starts four again.
TEST(Reloj, LosTimbresPersisten) {
    RelojAvisos reloj;
    cBono bono;
    uint8_t mes = 3;
    const FechaHora aviso = H(14, 0);
    EXPECT_TRUE(reloj.Tick(F(1999, 3, 15, 14, 0, 0), true, aviso, mes, bono).sonar);
    EXPECT_EQ(reloj.Timbres(), 3);
    EXPECT_TRUE(reloj.Tick(F(1999, 3, 15, 18, 30, 0), true, aviso, mes, bono).sonar);
    EXPECT_EQ(reloj.Timbres(), 2);
    EXPECT_TRUE(reloj.Tick(F(1999, 3, 16, 14, 0, 0), true, aviso, mes, bono).sonar);
    EXPECT_EQ(reloj.Timbres(), 3);
}

// Billing day 10: the refill comes with the first tick after the 10th of a month that has not
// had it yet, once; the refill month follows.
TEST(Reloj, RecargaMensual) {
    struct Caso {
        FechaHora ahora;
        bool recarga;
        int mes; // the refill month after the tick
    };
    const Caso casos[] = {
        {F(1999, 3, 20, 9, 0), true, 3},    // first ever (refill month 0)
        {F(1999, 3, 25, 9, 0), false, 3},   // same month
        {F(1999, 4, 10, 23, 59), false, 3}, // the billing day itself is not past it
        {F(1999, 4, 11, 0, 0), true, 4},
        {F(1999, 4, 11, 0, 0, 1), false, 4},
        {F(1999, 4, 30, 12, 0), false, 4},
        {F(1999, 5, 2, 12, 0), false, 4}, // a new month, but not yet past the 10th
        {F(1999, 5, 11, 12, 0), true, 5},
        {F(2000, 5, 11, 12, 0), false, 5}, // the same month a year later counts as done
    };
    RelojAvisos reloj;
    cBono bono;
    bono.DiaFactura(10);
    bono.DarAlta(0, F(1999, 1, 1)); // 10DIA
    bono.DarAlta(3, F(1999, 1, 1)); // 50NOCHE
    uint8_t mes = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ahora.Texto());
        bono.tiempo(0, "03:00:00");
        bono.tiempo(1, "00:00:01");
        const RelojAvisos::Paso p = reloj.Tick(c.ahora, false, H(0, 0), mes, bono);
        EXPECT_EQ(p.recargado, c.recarga);
        EXPECT_EQ(mes, c.mes);
        EXPECT_EQ(bono.tiempo(0), c.recarga ? "10:00:00" : "03:00:00");
        EXPECT_EQ(bono.tiempo(1), c.recarga ? "50:00:00" : "00:00:01");
    }
}

} // namespace
} // namespace brivalon
