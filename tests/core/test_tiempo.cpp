#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/errores.h"
#include "core/fecha.h"
#include "core/pila.h"
#include "core/tiempo.h"
#include "core/variante.h"

namespace brivalon {
namespace {

cTiempo T(std::string_view texto) {
    cTiempo t;
    t.Valor(texto);
    return t;
}

TEST(Tiempo, NuevoEsCero) {
    cTiempo t;
    EXPECT_EQ(t.Valor(), "00:00:00");
    EXPECT_TRUE(t.EstaVacio());
    t = T("05:03:09");
    t.Iniciar();
    EXPECT_EQ(t.Valor(), "00:00:00");
}

TEST(Tiempo, LecturaDeTexto) {
    struct Caso {
        const char* texto;
        int h, m, s;
    } casos[] = {
        {"05:03:09", 5, 3, 9},
        {"8:5", 8, 5, 0},
        {"08:05", 8, 5, 0},
        {"1:2:3", 1, 2, 3},
        {"", 0, 0, 0},
        {"10:75:00", 10, 75, 0}, // kept as written
        {"32:00:00", 32, 0, 0},
        {"7", 7, 7, 0}, // no colon: hours and minutes both take the number
        {"  7  ", 7, 7, 0},
        {"1 2:3 0:4 5", 12, 30, 45}, // blanks inside the digits are ignored
        {"ab:cd:ef", 0, 0, 0},       // a segment that is no number counts as 0
        {"5h:30m:10s", 5, 30, 10},
        {"1:2:3:4", 1, 2, 3}, // the seconds stop at the third colon
        {"1::3", 1, 0, 3},
        {"-1:30:00", -1, 30, 0},
        {"00:-01:-30", 0, -1, -30},
        // Rounding to the nearest, halves to even: 1.5 -> 2, 2.5 -> 2, 0.5 -> 0, 3.5 -> 4.
        {"1.5:2.5:0.5", 2, 2, 0},
        {"3.5", 4, 4, 0},
        {"2.4999:2.5001:-2.5", 2, 3, -2},
        {"32767:-32768:0", 32767, -32768, 0},
        {"32766.5:-32768.5:0", 32766, -32768, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const cTiempo t = T(c.texto);
        EXPECT_EQ(t.Horas(), c.h);
        EXPECT_EQ(t.Minutos(), c.m);
        EXPECT_EQ(t.Segundos(), c.s);
    }
}

TEST(Tiempo, LecturaDesbordada) {
    for (const char* t : {"32768:00:00", "32767.5", "-32769:00:00", "0:40000:0", "0:0:-32768.51",
                          "99999999999999999999", "1:2:32768"}) {
        SCOPED_TRACE(t);
        cTiempo x;
        EXPECT_THROW(x.Valor(t), ErrorDesbordamiento);
    }
}

TEST(Tiempo, TextoDeComponentes) {
    EXPECT_EQ(T("5:3:9").Valor(), "05:03:09");
    EXPECT_EQ(T("123:0:0").Valor(), "123:00:00");
    EXPECT_EQ(T("10:75:00").Valor(), "10:75:00");
    EXPECT_EQ(T("0:-1:-30").Valor(), "00:-01:-30");
    EXPECT_EQ(T("-5:0:0").Valor(), "-05:00:00");
    EXPECT_EQ(T("-123:-7:-9").Valor(), "-123:-07:-09");
}

TEST(Tiempo, SinNormalizarHastaOperar) {
    cTiempo t = T("10:75:00");
    EXPECT_EQ(t.Valor(), "10:75:00");
    EXPECT_EQ(t.ConvSegundos(), T("11:15:00").ConvSegundos());
    EXPECT_EQ(t.ConvSegundos(), 40500);
    t.Sumar("00:00:00");
    EXPECT_EQ(t.Valor(), "11:15:00");
}

TEST(Tiempo, NormalizacionConSigno) {
    // Every component takes the sign of the total, and the components add up to it.
    struct Caso {
        int32_t n;
        const char* texto;
    } casos[] = {
        {0, "00:00:00"},
        {59, "00:00:59"},
        {3661, "01:01:01"},
        {90061, "25:01:01"},
        {-90, "00:-01:-30"},
        {-59, "00:00:-59"},
        {-3600, "-01:00:00"},
        {-3661, "-01:-01:-01"},
        {117964799, "32767:59:59"},     // 32767 h 59 min 59 s, the largest value
        {-117968399, "-32768:-59:-59"}, // and the smallest
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        cTiempo t;
        t.ConvTiempo(c.n);
        EXPECT_EQ(t.Valor(), c.texto);
        EXPECT_EQ(t.ConvSegundos(), c.n);
        EXPECT_EQ(cTiempo::TextoDe(c.n), c.texto);
    }
}

TEST(Tiempo, NormalizacionDesbordada) {
    cTiempo t;
    EXPECT_THROW(t.ConvTiempo(117964800), ErrorDesbordamiento);  // 32768 hours
    EXPECT_THROW(t.ConvTiempo(-117968400), ErrorDesbordamiento); // -32769 hours
    EXPECT_THROW(t.ConvTiempo(INT32_MAX), ErrorDesbordamiento);
    t = T("32767:00:00");
    EXPECT_THROW(t.Sumar("01:00:00"), ErrorDesbordamiento);
    t = T("-32768:00:00");
    EXPECT_THROW(t.Restar("01:00:00"), ErrorDesbordamiento);
    EXPECT_THROW(t.Restar(T("00:60:00")), ErrorDesbordamiento);
    // Up to the limit is fine.
    t = T("32767:00:00");
    t.Sumar("00:59:59");
    EXPECT_EQ(t.Valor(), "32767:59:59");
}

TEST(Tiempo, SumarNoDaLaVueltaALaMedianoche) {
    cTiempo t = T("23:30:00");
    t.Sumar("01:00:00");
    EXPECT_EQ(t.Valor(), "24:30:00");
    t.Sumar("32:00:00");
    EXPECT_EQ(t.Valor(), "56:30:00");
}

TEST(Tiempo, SumarOperandos) {
    cTiempo t = T("01:00:00");
    t.Sumar(T("10:75:00")); // another value counts with its own components
    EXPECT_EQ(t.Valor(), "12:15:00");
    t.Sumar(FechaHora::Hora(7, 5, 0));
    EXPECT_EQ(t.Valor(), "19:20:00");
    t.Sumar("-00:30:00");             // a text may be negative or pass a day
    EXPECT_EQ(t.Valor(), "19:50:00"); // -0 h, 30 min: the minutes keep their own sign
    t.Sumar("0:-50:0");
    EXPECT_EQ(t.Valor(), "19:00:00");
    t.Sumar("48:00:00");
    EXPECT_EQ(t.Valor(), "67:00:00");
    t.Sumar("texto");
    EXPECT_EQ(t.Valor(), "67:00:00");
}

TEST(Tiempo, RestarOperandos) {
    // 00:00:30 minus the time of day 00:02:00 is -90 s.
    cTiempo t = T("00:00:30");
    t.Restar(FechaHora::Hora(0, 2, 0));
    EXPECT_EQ(t.ConvSegundos(), -90);
    EXPECT_EQ(t.Valor(), "00:-01:-30");

    t = T("00:00:30");
    t.Restar("00:02:00");
    EXPECT_EQ(t.Valor(), "00:-01:-30");

    // Another value contributes its total, even past a day or unnormalised.
    t = T("01:00:00");
    t.Restar(T("30:00:00"));
    EXPECT_EQ(t.Valor(), "-29:00:00");
    t = T("02:00:00");
    t.Restar(T("0:75:0"));
    EXPECT_EQ(t.Valor(), "00:45:00");

    // A date-time contributes only its time of day.
    t = T("02:00:00");
    t.Restar(FechaHora::Crear(2026, 12, 18, 1, 0, 0));
    EXPECT_EQ(t.Valor(), "01:00:00");
}

TEST(Tiempo, RestarSoloAdmiteHorasDelDia) {
    // Sumar takes these texts as durations; Restar needs a time of day.
    for (const char* txt :
         {"25:00:00", "32:00:00", "24:00:00", "10:75:00", "-00:30:00", "", "texto"}) {
        SCOPED_TRACE(txt);
        cTiempo t = T("40:00:00");
        EXPECT_THROW(t.Restar(txt), ErrorConversion);
        EXPECT_EQ(t.Valor(), "40:00:00");
    }
    cTiempo t = T("40:00:00");
    t.Sumar("25:00:00");
    EXPECT_EQ(t.Valor(), "65:00:00");
    t.Restar("23:59:59");
    EXPECT_EQ(t.Valor(), "41:00:01");
}

TEST(Tiempo, Comparaciones) {
    const cTiempo t = T("01:00:00");
    EXPECT_TRUE(t.EsIgual("00:60:00"));
    EXPECT_TRUE(t.EsIgual("0:0:3600"));
    EXPECT_FALSE(t.EsMayor("00:60:00"));
    EXPECT_FALSE(t.EsMenor("00:60:00"));
    EXPECT_TRUE(t.EsMayor("00:59:59"));
    EXPECT_FALSE(t.EsMenor("00:59:59"));
    EXPECT_TRUE(t.EsMenor("1:0:1"));
    EXPECT_FALSE(t.EsMayor("1:0:1"));
    EXPECT_TRUE(t.EsMenor("32:00:00")); // compared as durations, no wrap at 24 h
    EXPECT_TRUE(T("00:-01:00").EsMenor(""));
}

TEST(Tiempo, VacioPorTotal) {
    for (const char* txt : {"00:00:00", "", "01:-60:00", "00:01:-60", "-1:59:60"}) {
        SCOPED_TRACE(txt);
        EXPECT_TRUE(T(txt).EstaVacio());
    }
    EXPECT_FALSE(T("00:00:01").EstaVacio());
    EXPECT_FALSE(T("00:00:-1").EstaVacio());
}

TEST(Pila, UltimoEnEntrarPrimeroEnSalir) {
    cPila p;
    EXPECT_EQ(p.Count(), 0);
    p.Meter(int64_t{7});
    p.Meter(std::string("BonoNet"));
    p.Meter(FechaHora::Serial(2026, 12, 18));
    EXPECT_EQ(p.Count(), 3);
    EXPECT_EQ(std::get<FechaHora>(p.Sacar()), FechaHora::Serial(2026, 12, 18));
    EXPECT_EQ(std::get<std::string>(p.Sacar()), "BonoNet");
    EXPECT_EQ(p.Count(), 1);
    EXPECT_EQ(std::get<int64_t>(p.Sacar()), 7);
    EXPECT_EQ(p.Count(), 0);
    EXPECT_THROW(p.Sacar(), ErrorIndice);
    EXPECT_EQ(p.Count(), 0);
}

TEST(Pila, VaciarYCompartida) {
    cPila p;
    p.Meter(true);
    p.Meter(1.5);
    p.Vaciar();
    EXPECT_EQ(p.Count(), 0);
    EXPECT_THROW(p.Sacar(), ErrorIndice);

    // The shared stack is one instance: what one caller pushes another pops.
    PilaCompartida().Vaciar();
    PilaCompartida().Meter(std::string("fPer"));
    cPila& otra = PilaCompartida();
    ASSERT_EQ(otra.Count(), 1);
    EXPECT_EQ(std::get<std::string>(otra.Sacar()), "fPer");
    EXPECT_EQ(PilaCompartida().Count(), 0);
}

} // namespace
// Whole numbers handed over the value stack, as the windows read them back.
TEST(Pila, EnteroDeCadaTipoDeValor) {
    struct Caso {
        Variante valor;
        std::optional<int64_t> esperado;
    };
    const Caso casos[] = {
        {Variante{int64_t{7}}, 7},
        {Variante{2.5}, 3}, // llround: halves away from 0
        {Variante{-2.5}, -3},
        {Variante{true}, -1},
        {Variante{false}, 0},
        {Variante{std::string("12/2026")}, 12},
        {Variante{std::string("x")}, 0},
        {Variante{}, std::nullopt},
        {Variante{FechaHora::Serial(2026, 1, 1)}, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(TextoDe(c.valor));
        EXPECT_EQ(EnteroDe(c.valor), c.esperado);
    }
}

} // namespace brivalon
