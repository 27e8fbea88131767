// The live meter's tick: pricing of the running call, the three alerts and the texts.
//
// Tariffs of the test table: "Metropolitana" (weekdays normal 08:00:00-21:59:59 at 20 a minute,
// reduced at 8, fee 10 with 1 min included), the four bono tariffs with the same schedule at no
// cost and no fee, and "Plana", 6 a minute all day with no fee (0.1 a second). 15 March 1999 is
// a Monday.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bono.h"
#include "core/conexion.h"
#include "core/llamada.h"
#include "monitor/medidor.h"
#include "support/carpeta_temporal.h"
#include "support/tabla_prueba.h"
#include "support/zona.h"

namespace brivalon {
namespace {

using namespace prueba;

const FechaHora kInicio = F(1999, 3, 15, 10, 0, 0);
const Asignacion kMetro{"MiProveedor", "Metropolitana", "Ninguno"};
const Asignacion kPlana{"MiProveedor", "Plana", "Ninguno"};
const Asignacion kMetroBono{"MiProveedor", "Metropolitana", "BonoNet"};

TarifaPrueba Gratis(std::string nombre) {
    TarifaPrueba t = TarifaSinCuota(std::move(nombre));
    for (int i = 0; i < 6; ++i) t.Precio(i, "0");
    return t;
}

class Medidor : public ::testing::Test {
protected:
    Medidor() {
        EscribirTabla(dir_ / "Tarifas.Dat",
                      {TarifaEjemplo(), Gratis("10DIA"), Gratis("50DIA"), Gratis("10NOCHE"),
                       Gratis("50NOCHE"), TarifaPlana("Plana", "6")});
        llamada_.Load(); // as the meter does when it is switched on
    }
    TickMedidor Tick(FechaHora inicio, FechaHora ahora, const Asignacion& a,
                     const std::string& queda_actual = "") {
        return TickDelMedidor(llamada_, bono_, inicio, ahora, a, 0, queda_actual, opciones_,
                              rearmes_, "Brivalon");
    }
    TickMedidor Tick(int segundos, const Asignacion& a, const std::string& queda_actual = "") {
        return Tick(kInicio, kInicio + segundos, a, queda_actual);
    }
    // The seconds of the call, from `desde` to `hasta`, at which an alert sounded.
    std::vector<int> Avisos(int desde, int hasta, const Asignacion& a,
                            const std::string& queda_actual = "") {
        std::vector<int> r;
        for (int s = desde; s <= hasta; ++s) {
            const TickMedidor t = Tick(s, a, queda_actual);
            for (int i = 0; i < t.Avisos(); ++i) r.push_back(s);
        }
        return r;
    }

    CarpetaTemporal dir_;
    cLlamada llamada_{dir_ / "Tarifas.Dat"};
    cBono bono_;
    OpcionesMedidor opciones_;
    Rearmes rearmes_;
};

// The figures and texts of one tick. 30 min 1 s of "Metropolitana" in the normal period: the fee
// 10, then 1741 s past the included minute at 20 a minute: 10 + 1741 / 3 = 590.33.
TEST_F(Medidor, CifrasYTextos) {
    const TickMedidor t = Tick(1801, kMetro);
    EXPECT_EQ(t.duracion.ConvSegundos(), 1801);
    EXPECT_EQ(t.duracion_texto, "00:30:01");
    EXPECT_EQ(t.coste_texto, "590,33");
    EXPECT_EQ(t.tipo, 0);
    EXPECT_EQ(t.tarifa_texto, "Normal");
    EXPECT_FALSE(t.bono);
    EXPECT_EQ(t.bono_texto, "");
    EXPECT_FALSE(t.bono_gastado || t.bono_queda); // "Ninguno": the bono block is not touched
    EXPECT_EQ(t.Avisos(), 0);                     // no alert option on
    EXPECT_EQ(t.tip, "Brivalon 00:30:01  590,33");
}

// The tariff of the entry is used; an empty tariff name falls back on "Metropolitana", which the
// tick sets as the default whatever the pricing object had; a tariff the table does not hold
// leaves the previous tick's figures.
TEST_F(Medidor, TarifaDeLaEntrada) {
    EXPECT_EQ(Tick(600, kPlana).coste_texto, "60,00"); // 10 min at 6

    llamada_.NombreTarifa("Plana");
    // 10 min of "Metropolitana": 10 + 9 min at 20 = 190.
    EXPECT_EQ(Tick(600, {"MiProveedor", "", "Ninguno"}).coste_texto, "190,00");

    const TickMedidor t = Tick(900, {"MiProveedor", "NoExiste", "Ninguno"});
    EXPECT_EQ(t.duracion_texto, "00:10:00");
    EXPECT_EQ(t.coste_texto, "190,00");
}

// Time limit 00:30:00: the alert sounds once, at 00:30:01 (longer than the limit, not equal);
// after the re-arm of a call end the next call sounds it again; with the option off, never.
TEST_F(Medidor, AvisoDeTiempo) {
    opciones_.aviso_tiempo = true;
    opciones_.tiempo_limite.Valor("00:30:00");
    EXPECT_EQ(Avisos(1795, 1810, kPlana), std::vector<int>{1801});
    EXPECT_FALSE(rearmes_.tiempo);
    EXPECT_TRUE(rearmes_.importe && rearmes_.bono);

    rearmes_.Armar();
    EXPECT_EQ(Avisos(1800, 1802, kPlana), std::vector<int>{1801});

    rearmes_.Armar();
    opciones_.aviso_tiempo = false;
    EXPECT_TRUE(Avisos(1800, 1802, kPlana).empty());
    EXPECT_TRUE(rearmes_.tiempo);
}

// The money alert compares the limit with the cost as shown (two decimals, "," for the decimal
// point). "Plana" costs 0.1 a second; with taxes of 16 %, 0.116 a second.
TEST_F(Medidor, AvisoDeImporte) {
    struct Caso {
        const char* nombre;
        bool impuestos;
        const char* limite;
        int desde;
        int primero; // the second the alert sounds
    };
    const Caso casos[] = {
        // 100 with taxes: 862 s give 99.992 ("99,99"), 863 s 100.108. Read only by its
        // leading digits the cost would reach 100 at 863 s all the same; the decimals of the
        // shown cost count: "99,99" is not yet 100.
        {"limite 100 con impuestos", true, "100", 850, 863},
        // The limit is whole currency units, shown and stored grouped by thousands: 1.500 is
        // 1500, reached at 15 000 s (0.1 a second), not 1.5 at the first seconds.
        {"limite agrupado con punto", false, "1.500", 14990, 15000},
        {"limite agrupado con coma", false, "1,500", 14990, 15000},
        // As typed or pasted with a blank (or a no-break space) between the thousands.
        {"limite agrupado con espacio", false, "1 500", 14990, 15000},
        {"limite agrupado con espacio duro", false,
         "1\xC2\xA0"
         "500",
         14990, 15000},
        // A decimal part is no grouping: rounded to whole units, 85.6 is 86.
        {"limite con decimales", false, "85,6", 850, 860},
        // Without taxes 860 s cost exactly 86: equal is enough.
        {"igual sin impuestos", false, "86", 850, 860},
        // The limit text is read by its leading number.
        {"limite con texto", false, "86 euros", 850, 860},
        // An empty or unreadable limit is 0: the first tick sounds it.
        {"limite vacio", false, "", 1, 1},
        {"limite ilegible", false, "mucho", 1, 1},
    };
    opciones_.aviso_importe = true;
    opciones_.impuestos = 16;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        rearmes_.Armar();
        opciones_.con_impuestos = c.impuestos;
        opciones_.importe_limite = c.limite;
        EXPECT_EQ(Avisos(c.desde, c.desde + 20, kPlana), std::vector<int>{c.primero});
        EXPECT_FALSE(rearmes_.importe);
        EXPECT_TRUE(rearmes_.tiempo && rearmes_.bono);
    }
}

// The taxed cost is what the texts show: 600 s of "Plana" are 60, with 16 % 69.60.
TEST_F(Medidor, CosteConImpuestos) {
    opciones_.con_impuestos = true;
    opciones_.impuestos = 16;
    const TickMedidor t = Tick(600, kPlana);
    EXPECT_EQ(t.coste_texto, "69,60");
    EXPECT_EQ(t.tip, "Brivalon 00:10:00  69,60");
}

// "BonoNet": one 10DIA bono with 01:00:30 left; the day bono tariff is free and has no fee, so
// the call uses bono time from its first second. The remaining time falls below the threshold
// 01:00:00 at 31 s (00:59:59; at 30 s it equals it). The live pricing charges its own copy: the
// ledger keeps its time.
TEST_F(Medidor, AvisoDeBonoConBonoNet) {
    bono_.DarAlta(0, F(1999, 1, 1));
    bono_.tiempo(0, "01:00:30");
    opciones_.aviso_bono = true;
    opciones_.umbral_bono.Valor("01:00:00");

    EXPECT_EQ(Avisos(25, 40, kMetroBono, "99:00:00"), std::vector<int>{31});
    EXPECT_FALSE(rearmes_.bono);

    const TickMedidor t = Tick(31, kMetroBono);
    EXPECT_EQ(t.bono_queda, std::optional<std::string>("00:59:59"));
    EXPECT_EQ(t.bono_gastado, std::optional<std::string>("09:00:01")); // 10 h minus what is left
    EXPECT_TRUE(t.bono);
    EXPECT_EQ(t.bono_texto, "BonoNet");
    EXPECT_EQ(t.coste_texto, "0,00");
    EXPECT_EQ(bono_.tiempo(0), "01:00:30");

    // The night group shown (tab 2): nothing of it is used.
    const TickMedidor noche = TickDelMedidor(llamada_, bono_, kInicio, kInicio + 31, kMetroBono, 1,
                                             "", opciones_, rearmes_, "Brivalon");
    EXPECT_EQ(noche.bono_queda, std::optional<std::string>("00:00:00"));
    EXPECT_EQ(noche.bono_gastado, std::optional<std::string>("00:00:00"));
}

// When the bono runs out during the call the rest is priced with the entry's tariff and the
// live bono flag goes off. 01:00:30 of bono, then 30 s of "Metropolitana" (its fee is not
// charged: the fee is decided at the start, which was on the bono): 30 s at 20 = 10.
TEST_F(Medidor, BonoAgotadoDuranteLaLlamada) {
    bono_.DarAlta(0, F(1999, 1, 1));
    bono_.tiempo(0, "01:00:30");
    const TickMedidor t = Tick(3660, kMetroBono);
    EXPECT_FALSE(t.bono);
    EXPECT_EQ(t.bono_texto, "");
    EXPECT_EQ(t.bono_queda, std::optional<std::string>("00:00:00"));
    EXPECT_EQ(t.coste_texto, "10,00");
}

// The bono block shows what can still be charged: a cancelled bono whose billing period has
// ended (on 1 February, billing day 1) gives nothing, though it has 5 minutes left.
TEST_F(Medidor, ElBloqueDeBonoSoloCuentaLosQueValen) {
    bono_.DarAlta(0, F(1999, 1, 1));
    bono_.tiempo(0, "00:05:00");
    bono_.Baja(0, F(1999, 1, 20));
    bono_.DarAlta(0, F(1999, 1, 1));
    bono_.tiempo(1, "01:00:00");
    const TickMedidor t = Tick(60, kMetroBono);
    EXPECT_TRUE(t.bono);
    EXPECT_EQ(t.bono_queda, std::optional<std::string>("00:59:00"));
    EXPECT_EQ(t.bono_gastado, std::optional<std::string>("09:01:00"));
    EXPECT_EQ(t.coste_texto, "0,00");
}

// The meter counts real time from its start, by the stamps of its own clock, through the
// change of the clock. "Plana" costs 0.1 a second.
TEST_F(Medidor, CuentaTiempoRealAlCambiarLaHora) {
    struct Caso {
        const char* zona;
        FechaHora inicio;
        std::vector<int> segundos; // real seconds since the start at which the meter ticks
    } casos[] = {
        {kMadrid, F(2026, 3, 29, 1, 59), {30, 59, 60, 90, 1800}},
        {kMadrid, F(2026, 10, 25, 2, 59), {30, 60, 90, 1800}},
        {kNuevaYork, F(2026, 11, 1, 1, 59), {30, 60, 90}},
        {kSidney, F(2026, 10, 4, 1, 59), {30, 60, 90}},
        {kUtc, F(2026, 10, 25, 2, 59), {30, 60, 90}},
    };
    for (const Caso& c : casos) {
        const Zona zona(c.zona);
        const int64_t inicio = LecturasDe(c.inicio).primera;
        for (const int s : c.segundos) {
            SCOPED_TRACE(std::string(c.zona) + " " + c.inicio.TextoIso() + " +" +
                         std::to_string(s));
            const FechaHora ahora = CivilDe(inicio + s);
            const TickMedidor t = Tick(c.inicio, ahora, kPlana);
            cTiempo esperado;
            esperado.ConvTiempo(s);
            EXPECT_EQ(t.duracion_texto, esperado.Valor());
            EXPECT_FLOAT_EQ(llamada_.importe(), s * 0.1f);
        }
    }
}

// The meter charges a Saturday-night call over the change of the clock at Saturday's reduced
// price until Saturday's reduced period ends, for the real time it has lasted, tick by tick,
// as the register will record it. "Sabado": Saturday reduced at 7.5 a minute, Sunday at
// 6.12345, fee 10 with 1 min included: n real minutes cost 10 + (n - 1) x 7.5.
TEST_F(Medidor, UnSabadoNocheSigueSiendoSabadoTrasElCambioDeHora) {
    EscribirTabla(dir_ / "Tarifas.Dat",
                  {TarifaEjemplo(), TarifaEjemplo("Sabado")
                                        .Franja(kSabR, "7.5", H(14, 0), H(7, 59, 59))
                                        .Franja(kFesR, "6.12345", H(0, 0), H(23, 59, 59))});
    llamada_.Load();
    const Asignacion sabado{"MiProveedor", "Sabado", "Ninguno"};
    struct Caso {
        const char* zona;
        FechaHora inicio;
        int minutos; // real minutes since the start at which the meter ticks
        const char* coste;
    } casos[] = {
        // 03:30 summer time: 210 min, 10 + 209 x 7.5 = 1577.5.
        {kMadrid, F(2026, 3, 28, 23, 0), 210, "1577,50"},
        // 04:00 winter time: 360 min, 10 + 359 x 7.5 = 2702.5.
        {kMadrid, F(2026, 10, 24, 23, 0), 360, "2702,50"},
        // An hour after the repeated one (03:00 winter time): 300 min, 10 + 299 x 7.5 = 2252.5.
        {kMadrid, F(2026, 10, 24, 23, 0), 300, "2252,50"},
        {kNuevaYork, F(2026, 10, 31, 23, 0), 360, "2702,50"},
        {kSidney, F(2026, 10, 3, 23, 0), 210, "1577,50"},
        // No change: 270 min, 10 + 269 x 7.5 = 2027.5.
        {kUtc, F(2026, 3, 28, 23, 0), 270, "2027,50"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.zona) + " " + c.inicio.TextoIso() + " +" +
                     std::to_string(c.minutos) + " min");
        const Zona zona(c.zona);
        const FechaHora ahora = CivilDe(LecturasDe(c.inicio).primera + c.minutos * 60);
        const TickMedidor t = Tick(c.inicio, ahora, sabado);
        EXPECT_EQ(t.duracion.ConvSegundos(), c.minutos * 60);
        EXPECT_EQ(t.coste_texto, c.coste);
        EXPECT_EQ(t.tarifa_texto, "Reducida");
    }
}

// A tick prices with the table the meter loaded and does not look at the file: a table saved
// meanwhile is used from the next load (the next call, or the window's activation).
TEST_F(Medidor, ElTickNoReleeLaTabla) {
    EXPECT_EQ(Tick(600, kPlana).coste_texto, "60,00"); // 10 min at 6
    EscribirTabla(dir_ / "Tarifas.Dat", {TarifaEjemplo(), TarifaPlana("Plana", "12")});
    EXPECT_EQ(Tick(600, kPlana).coste_texto, "60,00");
    llamada_.Load();
    EXPECT_EQ(Tick(600, kPlana).coste_texto, "120,00"); // 10 min at 12
}

// Without "BonoNet" the bono alert reads what lBonoQueda shows now, and the ledger is not given
// to the pricing.
TEST_F(Medidor, AvisoDeBonoSinBonoNet) {
    bono_.DarAlta(0, F(1999, 1, 1));
    opciones_.aviso_bono = true;
    opciones_.umbral_bono.Valor("01:00:00");
    struct Caso {
        const char* queda;
        const char* umbral;
        bool suena;
    };
    // Compared as durations, not as texts: "109:59:59" sorts before "20:00:00" as a text.
    const Caso casos[] = {
        {"00:59:59", "01:00:00", true},  {"01:00:00", "01:00:00", false},
        {"10:00:00", "01:00:00", false}, {"109:59:59", "20:00:00", false},
        {"19:59:59", "100:00:00", true}, {"99:59:59", "100:00:00", true},
        {"", "01:00:00", false}, // nothing shown yet
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.queda) + " / " + c.umbral);
        opciones_.umbral_bono.Valor(c.umbral);
        rearmes_.Armar();
        const TickMedidor t = Tick(60, kMetro, c.queda);
        EXPECT_EQ(t.Avisos(), c.suena ? 1 : 0);
        EXPECT_EQ(rearmes_.bono, !c.suena);
        EXPECT_FALSE(t.bono_queda || t.bono_gastado);
        EXPECT_FALSE(t.bono); // no ledger priced: no bono time in use
    }
}

// Alerts that fall on the same tick each count.
TEST_F(Medidor, AvisosDelMismoTick) {
    opciones_.aviso_tiempo = true;
    opciones_.tiempo_limite.Valor("00:00:10");
    opciones_.aviso_importe = true;
    opciones_.importe_limite = "1";
    opciones_.aviso_bono = true;
    opciones_.umbral_bono.Valor("01:00:00");
    EXPECT_EQ(Tick(11, kPlana, "00:10:00").Avisos(), 3); // 11 s, 1.10, 00:10:00 left
    EXPECT_EQ(Tick(12, kPlana, "00:10:00").Avisos(), 0);
}

// A call crossing from the normal to the reduced period at 22:00:00: with the colour option
// lTiempo goes from dark red to green, and lTarifa from "Normal" to "Reducida"; without it,
// black throughout. 21:59:59 is the normal period's last second.
TEST_F(Medidor, ColoresEntrePeriodos) {
    const FechaHora inicio = F(1999, 3, 15, 21, 59, 50);
    struct Caso {
        int segundo; // of 21:59
        const char* tarifa;
        int color;
    };
    const Caso casos[] = {
        {58, "Normal", kTextoGranate},
        {59, "Normal", kTextoGranate},
        {60, "Reducida", kTextoVerde},
        {61, "Reducida", kTextoVerde},
    };
    for (const bool con_color : {true, false}) {
        opciones_.color_tarifa = con_color;
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::to_string(c.segundo) + (con_color ? " con color" : " sin color"));
            const TickMedidor t = Tick(inicio, F(1999, 3, 15, 21, 59, 0) + c.segundo, kMetro);
            EXPECT_EQ(t.tarifa_texto, c.tarifa);
            EXPECT_EQ(t.color, con_color ? c.color : kTextoNegro);
        }
    }
}

} // namespace
} // namespace brivalon
