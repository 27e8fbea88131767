// Call pricing with cLlamada: the result properties of Datos, the day and period kinds, the
// connection fee, the segments of a call, bonos and billing-period boundaries.
//
// Calendar used below: 1 March 1999 is a Monday, 5 to 7 March are Friday to Sunday, 8 March is
// a Monday. The pricing object's own ledger has billing day 1 and pricing always takes bills in
// odd months, so 1 March is a billing date: a new billing period begins on 2 March 00:00:00.

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <vector>

#include "core/bono.h"
#include "core/ejemplo.h"
#include "core/llamada.h"
#include "support/carpeta_temporal.h"
#include "support/tabla_prueba.h"
#include "support/zona.h"

namespace brivalon {
namespace {

using namespace prueba;

// A bono tariff for table position tipo + 1: the reference tariff's schedule, no fee, and a price
// of tipo + 1 a minute in every period, so that each bono's share of a call shows in the total.
TarifaPrueba TarifaBono(int tipo) {
    TarifaPrueba t = TarifaSinCuota(cBono::NombreTipo(tipo));
    for (int i = 0; i < 6; ++i) t.Precio(i, std::to_string(tipo + 1));
    return t;
}

// A ledger with one bono per entry, contracted long before the calls, with the time left.
cBono Libro(std::initializer_list<std::pair<int, const char*>> bonos) {
    cBono b;
    for (const auto& [tipo, resto] : bonos) {
        b.DarAlta(tipo, F(1998, 1, 1));
        b.tiempo(b.Count() - 1, resto);
    }
    return b;
}

class Precio : public ::testing::Test {
protected:
    // A pricing object over a tariff file holding these tariffs, set up as every user sets it.
    cLlamada Tabla(std::initializer_list<TarifaPrueba> tarifas) {
        EscribirTabla(archivo_, tarifas);
        cLlamada t(archivo_);
        t.NombreTarifa("Metropolitana");
        return t;
    }
    cLlamada TablaConBonos(std::initializer_list<TarifaPrueba> extra = {}) {
        std::vector<TarifaPrueba> v = {TarifaEjemplo(), TarifaBono(0), TarifaBono(1), TarifaBono(2),
                                       TarifaBono(3)};
        v.insert(v.end(), extra);
        cLlamada t(archivo_);
        for (const auto& x : v) prueba::Anadir(t, x);
        t.Save();
        t.NombreTarifa("Metropolitana");
        return t;
    }

    CarpetaTemporal dir_;
    std::filesystem::path archivo_ = dir_ / "Tarifas.Dat";
};

// --- Two reference calls ---------------------------------------------------------------------

TEST_F(Precio, EjemploSinBono) {
    cLlamada t = Tabla({TarifaEjemplo()});
    t.Datos(F(1999, 3, 1, 21, 58), F(1999, 3, 1, 22, 3, 30));
    // Fee 10; 21:59:00-22:00:00 at 20 = 20; 22:00:00-22:03:30 at 8 = 28.
    EXPECT_FLOAT_EQ(t.importe(), 58.0f);
    EXPECT_EQ(t.Duracion(), "00:05:30");
    EXPECT_EQ(t.Tipo(), 0);
    EXPECT_EQ(t.TipoActual(), 1);
    EXPECT_FALSE(t.BonoNet());
    EXPECT_FALSE(t.BonoNetActual());
    EXPECT_EQ(t.Bono().Count(), 0); // never given a ledger: an empty working copy
}

TEST_F(Precio, EjemploConBono) {
    cLlamada t = Tabla({TarifaEjemplo(), TarifaEjemplo("10DIA"),
                        TarifaEjemplo("50DIA").Cuota("0").Precio(kSemN, "0"),
                        TarifaEjemplo("10NOCHE"), TarifaEjemplo("50NOCHE")});
    const cBono libro = Libro({{1, "00:03:00"}});
    t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5), &libro);
    // No fee (position 2 decides it); 3 min of bono at 0; 2 min at 20 = 40.
    EXPECT_FLOAT_EQ(t.importe(), 40.0f);
    EXPECT_EQ(t.Tipo(), 0);
    EXPECT_TRUE(t.BonoNet());
    EXPECT_FALSE(t.BonoNetActual());
    EXPECT_EQ(t.Bono().TotalTiempoTipo(1), "00:00:00");
    EXPECT_EQ(libro.tiempo(0), "00:03:00"); // the given ledger is only copied
}

// --- Results of Datos over many calls -----------------------------------------------------

TEST_F(Precio, CasosSinBono) {
    cLlamada t = Tabla({
        TarifaEjemplo(),
        TarifaSinCuota("SinCuota"),
        // Sundays and holidays with an empty reduced period too.
        TarifaSinCuota("Vacia").Franja(kFesR, "3", H(0, 0), H(0, 0)),
        // Money texts read by their leading number: 12,5 is 12; a fee that is no number is 0.
        TarifaSinCuota("Coma").Precio(kSemN, "12,5").Cuota(" x", 0, 0),
    });
    // Holidays: Wednesday 10 and Saturday 13 March; the last slot (Thursday 11) is the spare.
    const std::vector<FechaHora> festivos = {F(1999, 3, 10), F(1999, 3, 13), F(1999, 3, 11)};
    t.Festivos(festivos);

    struct Caso {
        const char* que;
        const char* tarifa;
        FechaHora inicio, fin;
        float importe;
        int tipo, tipo_actual;
        const char* duracion;
    } casos[] = {
        {"shorter than the included time: the fee", "Metropolitana", F(1999, 3, 1, 10, 0),
         F(1999, 3, 1, 10, 0, 40), 10, 0, 0, "00:00:40"},
        {"exactly the included time", "Metropolitana", F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 1),
         10, 0, 0, "00:01:00"},
        // 30 s at 20 = 10, 90 s at 8 = 12.
        {"30 s before the normal period ends", "SinCuota", F(1999, 3, 1, 21, 59, 30),
         F(1999, 3, 1, 22, 1, 30), 22, 0, 1, "00:02:00"},
        // The instant at the normal period's last second is normal, one second later reduced.
        {"last normal second", "SinCuota", F(1999, 3, 1, 21, 59, 59), F(1999, 3, 1, 22, 0),
         20.0f / 60, 0, 1, "00:00:01"},
        {"first normal second", "SinCuota", F(1999, 3, 1, 7, 59, 59), F(1999, 3, 1, 8, 0, 1),
         28.0f / 60, 1, 0, "00:00:02"},
        // Weekday reduced from 23:30 to 08:00 the next day, 510 min at 8 = 4080; then 30 min
        // at 20 = 600.
        {"midnight on a weekday", "SinCuota", F(1999, 3, 8, 23, 30), F(1999, 3, 9, 8, 30), 4680, 1,
         0, "09:00:00"},
        // Friday's reduced price holds to 08:00 on Saturday: 540 min at 8 = 4320; then
        // Saturday's normal period, 60 min at 15 = 900.
        {"Friday into Saturday", "SinCuota", F(1999, 3, 5, 23, 0), F(1999, 3, 6, 9, 0), 5220, 1, 0,
         "10:00:00"},
        // Saturday's reduced price runs past midnight into Sunday: 120 min at 5.
        {"Saturday into Sunday", "SinCuota", F(1999, 3, 6, 23, 0), F(1999, 3, 7, 1, 0), 600, 1, 1,
         "02:00:00"},
        // Sunday's reduced period ends at 24:00: 60 min at 3 = 180; Monday reduced to 08:00,
        // 480 min at 8 = 3840; normal 60 min at 20 = 1200.
        {"Sunday into Monday", "SinCuota", F(1999, 3, 7, 23, 0), F(1999, 3, 8, 9, 0), 5220, 1, 0,
         "10:00:00"},
        // Holiday fields all day: 10 min at 3.
        {"holiday on a Wednesday", "SinCuota", F(1999, 3, 10, 10, 0), F(1999, 3, 10, 10, 10), 30, 1,
         1, "00:10:00"},
        {"holiday on a Saturday", "SinCuota", F(1999, 3, 13, 10, 0), F(1999, 3, 13, 10, 10), 30, 1,
         1, "00:10:00"},
        {"the spare slot is no holiday", "SinCuota", F(1999, 3, 11, 10, 0), F(1999, 3, 11, 10, 10),
         200, 0, 0, "00:10:00"},
        // Both Sunday periods empty: kind -1, priced as reduced, 10 min at 3.
        {"empty reduced period", "Vacia", F(1999, 3, 7, 10, 0), F(1999, 3, 7, 10, 10), 30, -1, -1,
         "00:10:00"},
        {"money texts by their leading number", "Coma", F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 1),
         12, 0, 0, "00:01:00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        t.Datos(c.inicio, c.fin, nullptr, c.tarifa);
        EXPECT_FLOAT_EQ(t.importe(), c.importe);
        EXPECT_EQ(t.Tipo(), c.tipo);
        EXPECT_EQ(t.TipoActual(), c.tipo_actual);
        EXPECT_EQ(t.Duracion(), c.duracion);
        EXPECT_FALSE(t.BonoNet());
    }
}

TEST_F(Precio, TarifaDadaNombreTarifaYTarifaQueNoEsta) {
    cLlamada t = Tabla({TarifaEjemplo(), TarifaBono(0), TarifaBono(1), TarifaBono(2), TarifaBono(3),
                        TarifaPlana("Plana", "60")});
    cLlamada nueva(archivo_);
    nueva.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5), nullptr, "Inexistente");
    EXPECT_EQ(nueva.importe(), 0.0f);
    EXPECT_EQ(nueva.Duracion(), "");
    EXPECT_EQ(nueva.Tipo(), 0);
    EXPECT_EQ(nueva.TipoActual(), 0);

    // Without a name NombreTarifa is used; a name given overrides it.
    t.Datos(F(1999, 3, 1, 21, 58), F(1999, 3, 1, 22, 3, 30));
    EXPECT_FLOAT_EQ(t.importe(), 58.0f);
    t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5), nullptr, "Plana");
    EXPECT_FLOAT_EQ(t.importe(), 300.0f); // 300 s at 1 a second
    EXPECT_EQ(t.Tipo(), 1);

    // A name that is not in the table leaves every result as it was, the working ledger too.
    const cBono libro = Libro({{0, "00:02:00"}});
    t.Datos(F(1999, 3, 1, 21, 58), F(1999, 3, 1, 22, 3, 30), &libro);
    const cBono otro = Libro({{3, "01:00:00"}});
    const float importe = t.importe();
    const std::string duracion = t.Duracion();
    const int16_t tipo = t.Tipo(), tipo_actual = t.TipoActual();
    const bool bono_net = t.BonoNet(), bono_net_actual = t.BonoNetActual();
    t.Datos(F(1999, 3, 6, 23, 0), F(1999, 3, 7, 1, 0), &otro, "metropolitana");
    EXPECT_EQ(t.importe(), importe);
    EXPECT_EQ(t.Duracion(), duracion);
    EXPECT_EQ(t.Tipo(), tipo);
    EXPECT_EQ(t.TipoActual(), tipo_actual);
    EXPECT_EQ(t.BonoNet(), bono_net);
    EXPECT_EQ(t.BonoNetActual(), bono_net_actual);
    ASSERT_EQ(t.Bono().Count(), 1);
    EXPECT_EQ(t.Bono().Tipo(0), 0);
    t.NombreTarifa("Otra");
    t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5));
    EXPECT_EQ(t.importe(), importe);
}

// The cost of a piece is price / 60 * seconds in double precision stored as single, the price
// read into single precision first, and the pieces are summed in single precision.
TEST_F(Precio, PrecisionSimpleYDoble) {
    cLlamada t = Tabla({TarifaSinCuota().Precio(kSemN, "0.7").Precio(kSemR, "0.7")});
    const double precio = 0.7f;
    const float c21 = static_cast<float>(precio / 60 * 21);
    const float c19 = static_cast<float>(precio / 60 * 19);
    // One piece of 21 s: the result differs from an all-single or an all-double computation.
    t.Datos(F(1999, 3, 1, 21, 59, 39), F(1999, 3, 1, 22, 0));
    EXPECT_EQ(t.importe(), c21);
    EXPECT_NE(c21, 0.7f / 60.0f * 21.0f);
    EXPECT_NE(c21, static_cast<float>(0.7 / 60 * 21));
    // 21 s normal and 19 s reduced, added in single precision.
    t.Datos(F(1999, 3, 1, 21, 59, 39), F(1999, 3, 1, 22, 0, 19));
    EXPECT_EQ(t.importe(), c21 + c19);
    EXPECT_NE(c21 + c19, static_cast<float>(precio / 60 * 21 + precio / 60 * 19));
}

// --- Bonos ----------------------------------------------------------------------------------

// Day bono time is drawn from "50DIA" (position 2) until it runs out, then from "10DIA"
// (position 1), then the call's own tariff applies; each change starts a new segment.
TEST_F(Precio, DeUnTipoDeBonoAlSiguiente) {
    cLlamada t = TablaConBonos();
    const cBono libro = Libro({{0, "00:02:00"}, {1, "00:03:00"}});
    t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 10), &libro);
    // 3 min at 2 + 2 min at 1 + 5 min at 20; the fee is position 2's: none.
    EXPECT_FLOAT_EQ(t.importe(), 108.0f);
    EXPECT_TRUE(t.BonoNet());
    EXPECT_FALSE(t.BonoNetActual());
    EXPECT_EQ(t.Bono().TotalTiempoGrupo(cBono::kDia), "00:00:00");
}

// The normal periods of position 1 alone decide day and night, whatever the call's tariff.
TEST_F(Precio, DiaONocheLoDecideLaPosicionUno) {
    cLlamada t = TablaConBonos({TarifaPlana("Plana", "60")});
    const cBono noche = Libro({{3, "00:02:00"}});
    // 23:00 is night for position 1: 2 min of "50NOCHE" at 4, then 180 s at 1 a second.
    t.Datos(F(1999, 3, 1, 23, 0), F(1999, 3, 1, 23, 5), &noche, "Plana");
    EXPECT_FLOAT_EQ(t.importe(), 188.0f);
    EXPECT_TRUE(t.BonoNet());
    EXPECT_EQ(t.Tipo(), 1); // the call's own tariff, reduced all day
    // 10:00 is day time: the night bono does not apply, though "Plana" is reduced then.
    t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5), &noche, "Plana");
    EXPECT_FLOAT_EQ(t.importe(), 300.0f);
    EXPECT_FALSE(t.BonoNet());
    EXPECT_FALSE(t.BonoNetActual());
}

// The working ledger is copied from the ledger given, and refilled when none is given.
TEST_F(Precio, LibroDeTrabajo) {
    cLlamada t = TablaConBonos();
    const cBono libro = Libro({{0, "00:01:00"}});
    // Fee from position 1 (none); 1 min at 1; 4 min at 20.
    t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5), &libro);
    EXPECT_FLOAT_EQ(t.importe(), 81.0f);
    EXPECT_TRUE(t.BonoNet());
    EXPECT_FALSE(t.BonoNetActual());
    // No ledger ("Ninguno"): no bono time, even though the working copy held a bono from the
    // call before. Fee 10 with 1 min included, then 4 min at 20 (Monday, normal period).
    t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5));
    EXPECT_FLOAT_EQ(t.importe(), 90.0f);
    EXPECT_FALSE(t.BonoNet());
    EXPECT_FALSE(t.BonoNetActual());
    EXPECT_EQ(t.Bono().Count(), 0);
}

// Tables without all the bono tariffs price without a bono where its tariff is missing.
TEST_F(Precio, TablasConMenosDeCincoTarifas) {
    const cBono todos = Libro({{0, "10:00:00"}, {1, "50:00:00"}, {2, "10:00:00"}, {3, "50:00:00"}});
    {
        SCOPED_TRACE("one tariff");
        cLlamada t = Tabla({TarifaEjemplo()});
        t.Datos(F(1999, 3, 1, 21, 58), F(1999, 3, 1, 22, 3, 30), &todos);
        EXPECT_FLOAT_EQ(t.importe(), 58.0f);
        EXPECT_FALSE(t.BonoNet());
        EXPECT_FALSE(t.BonoNetActual());
    }
    {
        SCOPED_TRACE("three tariffs");
        cLlamada t = Tabla({TarifaEjemplo(), TarifaBono(0), TarifaBono(1)});
        t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5), &todos);
        EXPECT_FLOAT_EQ(t.importe(), 10.0f); // "50DIA" at position 2: 5 min at 2
        EXPECT_TRUE(t.BonoNet());
        // "50NOCHE" has no tariff: fee 10, 4 min at 8.
        t.Datos(F(1999, 3, 1, 23, 0), F(1999, 3, 1, 23, 5), &todos);
        EXPECT_FLOAT_EQ(t.importe(), 42.0f);
        EXPECT_FALSE(t.BonoNet());
        EXPECT_FALSE(t.BonoNetActual());
    }
    {
        SCOPED_TRACE("two tariffs");
        cLlamada t = Tabla({TarifaEjemplo(), TarifaBono(0)});
        t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5), &todos);
        EXPECT_FLOAT_EQ(t.importe(), 90.0f); // "50DIA" first, and it has no tariff
        EXPECT_FALSE(t.BonoNet());
        const cBono diez = Libro({{0, "10:00:00"}});
        t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5), &diez);
        EXPECT_FLOAT_EQ(t.importe(), 5.0f);
        EXPECT_TRUE(t.BonoNet());
    }
}

// Damaged data does not stall pricing or price nonsense: period bounds carrying a day part
// count by their time of day, a time field holding no number reads as midnight and one far out
// of range as the last second of 9999, and bono time below zero is not drawn from.
TEST_F(Precio, DatosDanadosNoDetienenElPrecio) {
    const int64_t dia = kSegundosDia;
    TarifaPrueba con_dia = TarifaSinCuota()
                               .Franja(kSemN, "20", H(8, 0) + dia, H(21, 59, 59) + dia)
                               .Franja(kSemR, "8", H(22, 0) + 2 * dia, H(7, 59, 59) + dia);
    {
        SCOPED_TRACE("bounds with a day part");
        cLlamada t = Tabla({con_dia, TarifaBono(0), TarifaBono(1), TarifaBono(2), TarifaBono(3)});
        // As with the sound schedule: 60 s at 20 and 60 s at 8.
        t.Datos(F(1999, 3, 1, 21, 59), F(1999, 3, 1, 22, 1));
        EXPECT_FLOAT_EQ(t.importe(), 28.0f);
        EXPECT_EQ(t.Tipo(), 0);
        EXPECT_EQ(t.TipoActual(), 1);

        // A "50DIA" bono whose remaining time went below zero: no bono applies, 5 min at 20.
        const cBono negativo = Libro({{1, "00:-10:00"}});
        t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5), &negativo);
        EXPECT_FLOAT_EQ(t.importe(), 100.0f);
        EXPECT_FALSE(t.BonoNet());
        EXPECT_EQ(t.Bono().tiempo(0), "00:-10:00"); // nothing was charged
    }
    {
        SCOPED_TRACE("time fields that are no usable date");
        EscribirTabla(archivo_, {TarifaSinCuota()});
        auto doble = [&](size_t en, double d) {
            std::fstream f(archivo_, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(static_cast<std::streamoff>(en));
            f.write(reinterpret_cast<const char*>(&d), 8);
        };
        doble(45, std::numeric_limits<double>::quiet_NaN()); // Semana.Normal.Fin
        doble(68, 1e308);                                    // Semana.Reducida.Fin
        cLlamada t(archivo_);
        t.NombreTarifa("Metropolitana");
        t.Load();
        EXPECT_EQ(std::get<FechaHora>(t.Valor(0, "Semana.Normal.Fin")), FechaHora());
        EXPECT_EQ(std::get<FechaHora>(t.Valor(0, "Semana.Reducida.Fin")),
                  F(9999, 12, 31, 23, 59, 59));
        // The normal period 08:00:00 to midnight holds no instant: 10:00 is reduced, and the
        // reduced period runs to 24:00:00, past the call's end: 5 min at 8.
        t.Datos(F(1999, 3, 1, 10, 0), F(1999, 3, 1, 10, 5));
        EXPECT_FLOAT_EQ(t.importe(), 40.0f);
        EXPECT_EQ(t.Tipo(), 1);
    }
}

// --- Billing periods --------------------------------------------------------------------------

// Every second of a call that crosses billing dates is charged once: a flat price of 1 a
// second makes the total the duration in seconds.
TEST_F(Precio, CadaSegundoSeCobraUnaVezEntrePeriodos) {
    // A zone without clock changes: the spring change of the last case would take an hour off.
    const Zona zona("UTC");
    cLlamada t = Tabla({TarifaPlana("Metropolitana", "60")});
    struct Caso {
        const char* que;
        FechaHora inicio, fin;
        float importe;
    } casos[] = {
        {"across one billing date", F(1999, 3, 1, 23, 59), F(1999, 3, 2, 0, 1), 120},
        {"ending on the boundary", F(1999, 3, 1, 23, 59), F(1999, 3, 2), 60},
        {"starting on the boundary", F(1999, 3, 2), F(1999, 3, 2, 0, 1), 60},
        // 1 March 12:00 to 2 May 12:00: a piece, a whole billing period (2 March to 1 May) and
        // a piece; 62 days.
        {"across a whole period", F(1999, 3, 1, 12, 0), F(1999, 5, 2, 12, 0), 62 * 86400.0f},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        t.Datos(c.inicio, c.fin);
        EXPECT_FLOAT_EQ(t.importe(), c.importe);
    }
    EXPECT_EQ(t.Duracion(), "1488:00:00");
}

// At a billing date the working ledger is refilled. The billing day is the ledger's, the
// billing months always the odd ones: 15 March 1999 is a billing date although the ledger
// says even months.
TEST_F(Precio, LosBonosSeRellenanAlCambiarDePeriodo) {
    cLlamada t = TablaConBonos();
    cBono libro = Libro({{2, "00:01:00"}});
    libro.DiaFactura(15);
    libro.perFactura(1);
    t.Datos(F(1999, 3, 15, 23, 58), F(1999, 3, 16, 0, 3), &libro);
    // 1 min of "10NOCHE" at 3; 1 min at the weekday reduced 8; the new period refills the
    // bono: 3 min at 3.
    EXPECT_FLOAT_EQ(t.importe(), 20.0f);
    EXPECT_TRUE(t.BonoNet());
    EXPECT_TRUE(t.BonoNetActual());
    EXPECT_EQ(t.Bono().TotalTiempoTipo(2), "09:57:00");

    // A call that ends on the boundary itself uses no second of the new period: no refill.
    t.Datos(F(1999, 3, 15, 23, 58), F(1999, 3, 16), &libro);
    EXPECT_FLOAT_EQ(t.importe(), 11.0f);
    EXPECT_FALSE(t.BonoNetActual());
    EXPECT_EQ(t.Bono().TotalTiempoTipo(2), "00:00:00");

    // The same call inside one period gets no refill: 1 min at 3, 4 min at 8.
    t.Datos(F(1999, 3, 16, 23, 58), F(1999, 3, 17, 0, 3), &libro);
    EXPECT_FLOAT_EQ(t.importe(), 35.0f);
    EXPECT_FALSE(t.BonoNetActual());
}

// --- Periods whose bounds do not meet ----------------------------------------------------------

// Reduced time ends where the normal period begins, whatever the reduced period's own bounds say
// (empty, ending before the normal period begins or after it); the normal period ends after its
// last second.
TEST_F(Precio, ElReducidoTerminaDondeEmpiezaElNormal) {
    // Weekdays normal 08:00:00-17:59:59 at 3 a minute, reduced at 1 with the bounds below.
    const auto tarifa = [](const char* nombre, FechaHora inicio, FechaHora fin) {
        return TarifaSinCuota(nombre)
            .Franja(kSemN, "3", H(8, 0), H(17, 59, 59))
            .Franja(kSemR, "1", inicio, fin);
    };
    cLlamada t = Tabla({
        tarifa("Metropolitana", H(0, 0), H(0, 0)).Cuota("3.5", 2, 30),
        tarifa("Vacio", H(0, 0), H(0, 0)),
        tarifa("Corto", H(18, 0), H(6, 59, 59)),
        tarifa("Largo", H(18, 0), H(8, 59, 59)),
        tarifa("Tardio", H(19, 0), H(7, 59, 59)),
        tarifa("Justo", H(18, 0), H(7, 59, 59)),
    });
    struct Caso {
        const char* que;
        const char* tarifa;
        FechaHora inicio, fin;
        float importe;
    } casos[] = {
        // Fee 3.5 with 2 min 30 s; 07:02:30-08:00 at 1 = 57.5; 08:00-09:00 at 3 = 180.
        {"empty reduced period, with a fee", "Metropolitana", F(1999, 3, 1, 7, 0),
         F(1999, 3, 1, 9, 0), 241},
        {"empty reduced period", "Vacio", F(1999, 3, 1, 7, 0), F(1999, 3, 1, 9, 0), 240},
        {"empty reduced period, after the normal one", "Vacio", F(1999, 3, 1, 17, 0),
         F(1999, 3, 2, 9, 0), 180 + 840 + 180},
        {"reduced period ending an hour early", "Corto", F(1999, 3, 1, 6, 0), F(1999, 3, 1, 9, 0),
         120 + 180},
        {"reduced period ending an hour late", "Largo", F(1999, 3, 1, 7, 0), F(1999, 3, 1, 9, 0),
         60 + 180},
        {"reduced period starting an hour late", "Tardio", F(1999, 3, 1, 17, 0),
         F(1999, 3, 1, 20, 0), 180 + 120},
        {"bounds that meet", "Justo", F(1999, 3, 1, 7, 0), F(1999, 3, 1, 9, 0), 60 + 180},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        t.Datos(c.inicio, c.fin, nullptr, c.tarifa);
        EXPECT_FLOAT_EQ(t.importe(), c.importe);
    }
}

// --- Cancelled bonos --------------------------------------------------------------------------

// A bono counts until the end of the billing period of its cancellation: after that the time it
// has left gives nothing, neither the fee of its tariff nor free minutes, and is not charged.
TEST_F(Precio, UnBonoDadoDeBajaNoDaTiempo) {
    {
        cLlamada tabla(archivo_);
        RellenarTarifasEjemplo(tabla);
        tabla.Save();
    }
    cLlamada t(archivo_);
    t.NombreTarifa("Metropolitana");
    // A "10DIA" with 5 minutes left, cancelled on 20 October 2026: with billing day 1 in even
    // months it counts until 1 December 2026.
    cBono libro;
    libro.DiaFactura(1);
    libro.perFactura(1);
    libro.DarAlta(0, F(2026, 1, 1));
    libro.tiempo(0, "00:05:00");
    libro.Baja(0, F(2026, 10, 20));
    ASSERT_EQ(*libro.FechaBajaPer(0), F(2026, 12, 1));
    struct Caso {
        FechaHora inicio;
        float importe;
        bool bono_net;
        const char* queda;
    } casos[] = {
        // Still counted: no fee (the "10DIA" tariff's), 5 min free, 115 min at 2.76.
        {F(2026, 11, 30, 10, 0), 115 * 2.76f, true, "00:00:00"},
        // From the end of the period on: fee 8.28 with 3 min, 117 min at 2.76.
        {F(2026, 12, 1, 10, 0), 331.2f, false, "00:05:00"},
        {F(2026, 12, 14, 10, 0), 331.2f, false, "00:05:00"},
        {F(2026, 12, 15, 10, 0), 331.2f, false, "00:05:00"},
        {F(2026, 12, 16, 10, 0), 331.2f, false, "00:05:00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.inicio.TextoIso());
        // The December calls each get the ledger as the one before left it, as the register
        // charges it: the 5 minutes stay, unused.
        cBono antes = libro;
        t.Datos(c.inicio, c.inicio + 7200, &antes);
        EXPECT_FLOAT_EQ(t.importe(), c.importe);
        EXPECT_EQ(t.BonoNet(), c.bono_net);
        EXPECT_FALSE(t.BonoNetActual());
        EXPECT_EQ(t.Bono().tiempo(0), c.queda);
        if (c.inicio >= F(2026, 12, 1)) libro.Copiar(t.Bono());
    }
    EXPECT_EQ(libro.tiempo(0), "00:05:00");
}

// Bono time stops where its bono stops counting, in the middle of a call too.
TEST_F(Precio, ElBonoDejaDeContarEnMitadDeLaLlamada) {
    cLlamada t = TablaConBonos();
    cBono libro = Libro({{2, "01:00:00"}});
    libro.DiaFactura(10);
    libro.Baja(0, F(1999, 3, 5)); // counts until 10 April 1999 00:00:00
    ASSERT_EQ(*libro.FechaBajaPer(0), F(1999, 4, 10));
    // Friday 9 April 23:50 to Saturday 00:10: 10 min of "10NOCHE" at 3, then 10 min at
    // Saturday's reduced 5; the fee is the bono tariff's (none).
    t.Datos(F(1999, 4, 9, 23, 50), F(1999, 4, 10, 0, 10), &libro);
    EXPECT_FLOAT_EQ(t.importe(), 30 + 50);
    EXPECT_TRUE(t.BonoNet());
    EXPECT_FALSE(t.BonoNetActual());
    EXPECT_EQ(t.Bono().tiempo(0), "00:50:00");
}

// --- Clock changes ----------------------------------------------------------------------------

// A call lasts the real time between its stamps. A segment keeps the day kind and period of its
// start until the clock reaches that period's end; a change of the clock does not end it. The
// tariff used: every day normal from 02:30:00 to 23:59:59 at 60 a minute (1 a second), reduced
// before at 6 (0.1 a second), no fee.
TEST_F(Precio, CambiosDeHora) {
    TarifaPrueba madrugada = TarifaSinCuota();
    for (int d = 0; d < 3; ++d) {
        madrugada.Franja(2 * d, "60", H(2, 30), H(23, 59, 59));
        madrugada.Franja(2 * d + 1, "6", H(0, 0), H(2, 29, 59));
    }
    cLlamada t = Tabla({madrugada});
    struct Caso {
        const char* zona;
        const char* que;
        FechaHora inicio, fin;
        const char* duracion;
        float importe;
        int tipo, tipo_actual;
        bool sin_sentido = false;
    } casos[] = {
        // 01:30-02:00 at 0.1 and 03:00-03:30 at 1.
        {kMadrid, "spring forward", F(2026, 3, 29, 1, 30), F(2026, 3, 29, 3, 30), "01:00:00",
         180 + 1800, 1, 0},
        // From 02:50 summer time, normal until midnight: all 20 minutes at 1, although the
        // clock reads reduced time (02:10) at the end.
        {kMadrid, "autumn back", F(2026, 10, 25, 2, 50), F(2026, 10, 25, 2, 10), "00:20:00", 1200,
         0, 1},
        // The shortest reading: from 02:10 winter time, 02:10-02:30 at 0.1 and 02:30-03:10 at 1.
        {kMadrid, "a start in the repeated hour", F(2026, 10, 25, 2, 10), F(2026, 10, 25, 3, 10),
         "01:00:00", 120 + 2400, 1, 0},
        // The repeated hour lived twice, and paid twice: 01:50-02:30 summer time at 0.1 (40
        // min), then normal until midnight: 02:30-03:00 summer time and 02:00-03:10 winter
        // time, 100 min at 1.
        {kMadrid, "across the repeated hour", F(2026, 10, 25, 1, 50), F(2026, 10, 25, 3, 10),
         "02:20:00", 240 + 6000, 1, 0},
        // Saturday 23:30-24:00 at 1; Sunday 00:00-02:00 at 0.1; 03:00-03:30 at 1.
        {kMadrid, "across midnight into spring forward", F(2026, 3, 28, 23, 30),
         F(2026, 3, 29, 3, 30), "03:00:00", 1800 + 720 + 1800, 0, 0},
        // Saturday 23:30-24:00 at 1; 00:00-02:30 at 0.1 (150 min); then normal until midnight:
        // 02:30-03:00 summer time and 02:00-03:30 winter time, 120 min at 1.
        {kMadrid, "across midnight into autumn back", F(2026, 10, 24, 23, 30),
         F(2026, 10, 25, 3, 30), "05:00:00", 1800 + 900 + 7200, 0, 0},
        // An end the clock skipped is the moment of the change: 01:30-02:00 at 0.1, and the
        // end reads as 03:00 summer time, normal time.
        {kMadrid, "an end in the skipped hour", F(2026, 3, 29, 1, 30), F(2026, 3, 29, 2, 45),
         "00:30:00", 180, 1, 0},
        {kMadrid, "a clock set back during the call", F(2026, 12, 14, 10, 0),
         F(2026, 12, 14, 9, 52), "00:00:00", 0, 0, 0, true},
        {kNuevaYork, "spring forward", F(2026, 3, 8, 1, 30), F(2026, 3, 8, 3, 30), "01:00:00",
         180 + 1800, 1, 0},
        {kNuevaYork, "an end in the skipped hour", F(2026, 3, 8, 1, 30), F(2026, 3, 8, 2, 45),
         "00:30:00", 180, 1, 0},
        // The shortest reading starts at 01:50 winter time: 01:50-02:30 at 0.1, 02:30-02:40 at 1.
        {kNuevaYork, "autumn back", F(2026, 11, 1, 1, 50), F(2026, 11, 1, 2, 40), "00:50:00",
         240 + 600, 1, 0},
        {kSidney, "autumn back", F(2026, 4, 5, 2, 50), F(2026, 4, 5, 2, 10), "00:20:00", 1200, 0,
         1},
        {kSidney, "spring forward", F(2026, 10, 4, 1, 30), F(2026, 10, 4, 3, 30), "01:00:00",
         180 + 1800, 1, 0},
        {kSidney, "an end in the skipped hour", F(2026, 10, 4, 1, 30), F(2026, 10, 4, 2, 45),
         "00:30:00", 180, 1, 0},
        // Without changes the civil difference: 01:30-02:30 at 0.1, 02:30-03:30 at 1.
        {kUtc, "no change", F(2026, 3, 29, 1, 30), F(2026, 3, 29, 3, 30), "02:00:00", 360 + 3600, 1,
         0},
        // 01:30-02:30 at 0.1, 02:30-02:45 at 1.
        {kUtc, "no change, an end at 02:45", F(2026, 3, 29, 1, 30), F(2026, 3, 29, 2, 45),
         "01:15:00", 360 + 900, 1, 0},
        {kUtc, "no change, the end first", F(2026, 10, 25, 2, 50), F(2026, 10, 25, 2, 10),
         "00:00:00", 0, 0, 0, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.zona) + ": " + c.que);
        const Zona zona(c.zona);
        t.Datos(c.inicio, c.fin);
        EXPECT_EQ(t.Duracion(), c.duracion);
        EXPECT_FLOAT_EQ(t.importe(), c.importe);
        EXPECT_EQ(t.Tipo(), c.tipo);
        EXPECT_EQ(t.TipoActual(), c.tipo_actual);
        EXPECT_EQ(t.HorasSinSentido(), c.sin_sentido);
    }
}

// A Saturday-night call over a change of the clock stays at Saturday's reduced price until
// Saturday's reduced period ends (08:00 on Sunday), for the real time it lasted, whether it is
// priced from its stamps (the meter, a pass over the modem log) or from its stored start and
// length (repricing). Saturday reduced at 7.5 a minute, Sunday at 6.12345; fee 10 with 1 min
// included, so a call of n real minutes costs 10 + (n - 1) x 7.5.
TEST_F(Precio, UnSabadoNocheSeCobraComoSabadoPasadoElCambioDeHora) {
    cLlamada t = Tabla({TarifaEjemplo()
                            .Franja(kSabR, "7.5", H(14, 0), H(7, 59, 59))
                            .Franja(kFesR, "6.12345", H(0, 0), H(23, 59, 59))});
    struct Caso {
        const char* zona;
        FechaHora inicio, fin;
        const char* duracion;
        float importe;
    } casos[] = {
        // 23:00 to 03:30 on a clock that skips an hour: 210 min; 10 + 209 x 7.5.
        {kMadrid, F(2026, 3, 28, 23, 0), F(2026, 3, 29, 3, 30), "03:30:00", 1577.5f},
        // 23:00 to 04:00 on a clock that repeats an hour: 360 min; 10 + 359 x 7.5.
        {kMadrid, F(2026, 10, 24, 23, 0), F(2026, 10, 25, 4, 0), "06:00:00", 2702.5f},
        {kNuevaYork, F(2026, 3, 7, 23, 0), F(2026, 3, 8, 3, 30), "03:30:00", 1577.5f},
        {kNuevaYork, F(2026, 10, 31, 23, 0), F(2026, 11, 1, 4, 0), "06:00:00", 2702.5f},
        {kSidney, F(2026, 10, 3, 23, 0), F(2026, 10, 4, 3, 30), "03:30:00", 1577.5f},
        {kSidney, F(2026, 4, 4, 23, 0), F(2026, 4, 5, 4, 0), "06:00:00", 2702.5f},
        // No change: 270 and 300 min; 10 + 269 x 7.5 and 10 + 299 x 7.5.
        {kUtc, F(2026, 3, 28, 23, 0), F(2026, 3, 29, 3, 30), "04:30:00", 2027.5f},
        {kUtc, F(2026, 10, 24, 23, 0), F(2026, 10, 25, 4, 0), "05:00:00", 2252.5f},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.zona) + " " + c.inicio.TextoIso());
        const Zona zona(c.zona);
        t.Datos(c.inicio, c.fin);
        EXPECT_EQ(t.Duracion(), c.duracion);
        EXPECT_FLOAT_EQ(t.importe(), c.importe);
        EXPECT_EQ(t.Tipo(), 1);
        EXPECT_EQ(t.TipoActual(), 1);
        t.DatosDesde(c.inicio, cTiempo::SegundosDe(c.duracion));
        EXPECT_EQ(t.Duracion(), c.duracion);
        EXPECT_FLOAT_EQ(t.importe(), c.importe);
    }
}

// The sample table: the spring-forward night costs one real hour, the autumn one 20 minutes.
TEST_F(Precio, CambiosDeHoraConLaTablaDeEjemplo) {
    {
        cLlamada tabla(archivo_);
        RellenarTarifasEjemplo(tabla);
        tabla.Save();
    }
    cLlamada t(archivo_);
    t.NombreTarifa("Metropolitana");
    const Zona zona(kMadrid);
    // Sunday, reduced all day at 1.16; fee 8.28 with 3 min included.
    t.Datos(F(2026, 3, 29, 1, 30), F(2026, 3, 29, 3, 30));
    EXPECT_EQ(t.Duracion(), "01:00:00");
    EXPECT_FLOAT_EQ(t.importe(), 8.28f + 57 * 1.16f);
    t.Datos(F(2026, 10, 25, 2, 50), F(2026, 10, 25, 2, 10));
    EXPECT_EQ(t.Duracion(), "00:20:00");
    EXPECT_FLOAT_EQ(t.importe(), 8.28f + 17 * 1.16f);
}

// A stored call, known by its civil start and its real length, is priced as it was recorded.
TEST_F(Precio, UnaLlamadaGuardadaSeTasaComoSeRegistro) {
    cLlamada t = Tabla({TarifaPlana("Metropolitana", "60")});
    struct Caso {
        const char* zona;
        FechaHora inicio, fin;
    } casos[] = {
        {kMadrid, F(2026, 3, 29, 1, 30), F(2026, 3, 29, 3, 30)},
        {kMadrid, F(2026, 10, 25, 2, 50), F(2026, 10, 25, 2, 10)},
        {kMadrid, F(2026, 10, 24, 23, 0), F(2026, 10, 25, 4, 0)},
        {kNuevaYork, F(2026, 3, 7, 23, 0), F(2026, 3, 8, 4, 0)},
        {kSidney, F(2026, 10, 4, 1, 30), F(2026, 10, 4, 3, 30)},
        {kUtc, F(2026, 12, 14, 10, 0), F(2026, 12, 14, 11, 0)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.zona) + " " + c.inicio.TextoIso());
        const Zona zona(c.zona);
        t.Datos(c.inicio, c.fin);
        const std::string duracion = t.Duracion();
        const float importe = t.importe();
        t.DatosDesde(c.inicio, cTiempo::SegundosDe(duracion));
        EXPECT_EQ(t.Duracion(), duracion);
        EXPECT_FLOAT_EQ(t.importe(), importe);
        EXPECT_FLOAT_EQ(t.importe(), cTiempo::SegundosDe(duracion)); // 1 a second
        EXPECT_FALSE(t.HorasSinSentido());
    }
    // A negative stored length makes no sense: nothing is priced past the start.
    t.DatosDesde(F(2026, 12, 14, 10, 0), -480);
    EXPECT_EQ(t.Duracion(), "00:00:00");
    EXPECT_EQ(t.importe(), 0.0f);
    EXPECT_TRUE(t.HorasSinSentido());
}

// --- The steps of pricing ---------------------------------------------------------------------

TEST(PasosPrecio, TipoDiaYFestivos) {
    cLlamada t;
    EXPECT_EQ(t.TipoDia(F(1999, 3, 1, 12, 0)), 0);      // Monday
    EXPECT_EQ(t.TipoDia(F(1999, 3, 5, 23, 59, 59)), 0); // Friday
    EXPECT_EQ(t.TipoDia(F(1999, 3, 6)), 1);             // Saturday
    EXPECT_EQ(t.TipoDia(F(1999, 3, 7, 12, 0)), 2);      // Sunday
    const std::vector<FechaHora> festivos = {F(1999, 3, 3), F(1999, 3, 6), F(1999, 3, 4)};
    t.Festivos(festivos);
    EXPECT_EQ(t.TipoDia(F(1999, 3, 3, 23, 59, 59)), 2);
    EXPECT_EQ(t.TipoDia(F(1999, 3, 6, 8, 0)), 2);
    EXPECT_EQ(t.TipoDia(F(1999, 3, 4, 12, 0)), 0); // the spare slot
    // The list is replaced, not added to.
    const std::vector<FechaHora> otro = {F(1999, 3, 4), FechaHora()};
    t.Festivos(otro);
    EXPECT_EQ(t.TipoDia(F(1999, 3, 3, 12, 0)), 0);
    EXPECT_EQ(t.TipoDia(F(1999, 3, 4, 12, 0)), 2);
    t.Festivos({});
    EXPECT_EQ(t.TipoDia(F(1999, 3, 4, 12, 0)), 0);
}

TEST(PasosPrecio, TipoPeriodoYGrupoBono) {
    cLlamada t;
    prueba::Anadir(t, TarifaSinCuota());
    EXPECT_EQ(t.GrupoBono(F(1999, 3, 1, 12, 0)), -1); // no position 1: no group
    // Position 1 with its own day time: weekdays 09:00-17:59:59, Saturdays 09:00-12:59:59.
    prueba::Anadir(t, TarifaSinCuota("10DIA")
                          .Franja(kSemN, "1", H(9, 0), H(17, 59, 59))
                          .Franja(kSabN, "1", H(9, 0), H(12, 59, 59)));
    // A normal period that would run across midnight never matches Inicio <= h <= Fin.
    prueba::Anadir(t, TarifaSinCuota("Cruzada").Franja(kSemN, "1", H(22, 0), H(7, 59, 59)));
    struct Caso {
        FechaHora instante;
        int tipo, grupo;
    } casos[] = {
        {F(1999, 3, 1, 7, 59, 59), 1, 1}, {F(1999, 3, 1, 8, 0), 0, 1},
        {F(1999, 3, 1, 9, 0), 0, 0},      {F(1999, 3, 1, 17, 59, 59), 0, 0},
        {F(1999, 3, 1, 18, 0), 0, 1},     {F(1999, 3, 1, 21, 59, 59), 0, 1},
        {F(1999, 3, 1, 22, 0), 1, 1},     {F(1999, 3, 6, 10, 0), 0, 0},
        {F(1999, 3, 6, 13, 0), 0, 1},     {F(1999, 3, 6, 14, 0), 1, 1},
        {F(1999, 3, 7, 12, 0), 1, 1}, // Sunday: empty normal period
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.instante.TextoIso());
        EXPECT_EQ(t.TipoPeriodo(0, c.instante), c.tipo);
        EXPECT_EQ(t.GrupoBono(c.instante), c.grupo);
    }
    EXPECT_EQ(t.TipoPeriodo(2, F(1999, 3, 1, 23, 0)), 1);
    EXPECT_EQ(t.TipoPeriodo(2, F(1999, 3, 1, 22, 0)), 1);
}

TEST(PasosPrecio, FinPeriodo) {
    struct Caso {
        FechaHora h, fin;
        const char* fin_periodo;
    } casos[] = {
        {H(10, 0), H(21, 59, 59), "22:00:00"},      {H(21, 59, 59), H(21, 59, 59), "22:00:00"},
        {H(22, 0), H(21, 59, 59), "46:00:00"}, // the period ended: its end on the next day
        {H(23, 0), H(7, 59, 59), "32:00:00"},       {H(8, 0), H(7, 59, 59), "32:00:00"},
        {H(7, 59, 59), H(7, 59, 59), "08:00:00"},   {H(0, 0), H(23, 59, 59), "24:00:00"},
        {H(23, 59, 59), H(23, 59, 59), "24:00:00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.h.TextoHora() + " / " + c.fin.TextoHora());
        EXPECT_EQ(cLlamada::FinPeriodo(c.h, c.fin), c.fin_periodo);
    }
}

TEST(PasosPrecio, CuotaConexion) {
    cLlamada t;
    prueba::Anadir(t, TarifaEjemplo().Cuota("12.5", 3, 20)); // stored 03:20: 3 min 20 s
    prueba::Anadir(t, TarifaBono(0).Cuota("2", 0, 30));
    FechaHora inicio = F(1999, 3, 1, 10, 0);
    EXPECT_FLOAT_EQ(t.CuotaConexion(0, inicio), 12.5f);
    EXPECT_EQ(inicio, F(1999, 3, 1, 10, 3, 20));
    // The seconds of the stored time count for nothing.
    t.Valor(0, "Conexion.Tiempo", H(3, 20, 45));
    inicio = F(1999, 3, 1, 10, 0);
    t.CuotaConexion(0, inicio);
    EXPECT_EQ(inicio, F(1999, 3, 1, 10, 3, 20));
    // With day bono time at a day instant the bono's tariff gives fee and included time.
    t.Bono().DarAlta(0, F(1998, 1, 1));
    inicio = F(1999, 3, 1, 10, 0);
    EXPECT_FLOAT_EQ(t.CuotaConexion(0, inicio), 2.0f);
    EXPECT_EQ(inicio, F(1999, 3, 1, 10, 0, 30));
    inicio = F(1999, 3, 1, 23, 0); // night: the day bono does not apply
    EXPECT_FLOAT_EQ(t.CuotaConexion(0, inicio), 12.5f);
}

TEST(PasosPrecio, ImporteTramoEImporteTramos) {
    cLlamada t;
    for (const auto& x :
         {TarifaSinCuota(), TarifaBono(0), TarifaBono(1), TarifaBono(2), TarifaBono(3)})
        prueba::Anadir(t, x);
    // Without bono: cut at the end of the normal period, then at the piece's end.
    FechaHora ini = F(1999, 3, 1, 21, 59);
    const FechaHora fin = F(1999, 3, 1, 22, 30);
    EXPECT_FLOAT_EQ(t.ImporteTramo(0, ini, fin), 20.0f);
    EXPECT_EQ(ini, F(1999, 3, 1, 22, 0));
    EXPECT_FLOAT_EQ(t.ImporteTramo(0, ini, fin), 240.0f);
    EXPECT_EQ(ini, fin);

    // With bono: capped by the type's time, which is then charged to the group.
    t.Bono().DarAlta(1, F(1998, 1, 1));
    t.Bono().tiempo(0, "00:01:30");
    ini = F(1999, 3, 1, 10, 0);
    EXPECT_FLOAT_EQ(t.ImporteTramo(0, ini, F(1999, 3, 1, 10, 5)), 3.0f); // 90 s at 2
    EXPECT_EQ(ini, F(1999, 3, 1, 10, 1, 30));
    EXPECT_EQ(t.Bono().tiempo(0), "00:00:00");
    EXPECT_FLOAT_EQ(t.ImporteTramo(0, ini, F(1999, 3, 1, 10, 5)), 70.0f); // 210 s at 20
    EXPECT_EQ(ini, F(1999, 3, 1, 10, 5));

    // ImporteTramos adds to importe; the start past the end gives nothing.
    EXPECT_EQ(t.importe(), 0.0f);
    t.ImporteTramos(0, F(1999, 3, 1, 10, 0), F(1999, 3, 1, 9, 0));
    EXPECT_EQ(t.importe(), 0.0f);
    // Across the billing date of 1 March the spent "50DIA" is refilled. 21:59-22:00 at 20 = 20;
    // 22:00-24:00 at 8 = 960 (night, no night bono); 2 March 00:00-08:00 at 8 = 3840; 08:00-08:01
    // is day time again, with the refilled bono at 2 = 2.
    t.ImporteTramos(0, F(1999, 3, 1, 21, 59), F(1999, 3, 2, 8, 1));
    EXPECT_FLOAT_EQ(t.importe(), 4822.0f);
    EXPECT_EQ(t.Bono().tiempo(0), "49:59:00");
}

} // namespace
} // namespace brivalon
