// The points the graphs chart: day totals of the register and the values, labels and list
// entries of the daily, monthly and yearly scales.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fecha.h"
#include "register/log.h"
#include "tools/datos_grafico.h"

namespace brivalon {
namespace {

FechaHora F(int a, int m, int d) {
    return FechaHora::Serial(a, m, d);
}

void Llamada(Log& log, FechaHora dia, const char* duracion = "00:10:00",
             const char* importe = "1") {
    log.AnadirItem(dia, FechaHora::Hora(10, 0, 0), duracion, importe, 0, "Metropolitana", "Casa",
                   "", 0, 0, 0);
}

std::vector<float> Repetido(float v, int n) {
    return std::vector<float>(static_cast<size_t>(n), v);
}

TEST(DatosGraficoTipo, CodigosDelControl) {
    const struct {
        int indice, codigo;
    } casos[] = {{0, 3}, {1, 4}, {2, 6}, {3, 8}, {-1, -1}, {4, -1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.indice);
        EXPECT_EQ(CodigoTipoGrafico(c.indice), c.codigo);
    }
}

// The day totals: consecutive calls of one day form one day; money is rounded to whole units
// after every call (halves to even) and read with either decimal point; time adds up.
TEST(DatosGraficoDias, TotalesPorDia) {
    struct Caso {
        const char* nombre;
        std::vector<const char*> importes, duraciones;
        int32_t gasto;
        float horas;
    };
    const Caso casos[] = {
        // 10.5 rounds to 10 (even), then 10 + 11.5 = 21.5 rounds to 22.
        {"10.5 y 11.5", {"10.5", "11.5"}, {"00:30:00", "00:30:00"}, 22, 1.0F},
        // 2.5 → 2, then 4.5 → 4; rounding only the total 5 would give 5.
        {"redondeo tras cada llamada", {"2.5", "2.5"}, {"00:45:00", "00:45:00"}, 4, 1.5F},
        // 1.5 → 2, then 3.5 → 4, where the total 3 would stay 3.
        {"1.5 y 1.5", {"1.5", "1.5"}, {"01:00:00", "00:00:36"}, 4, 1.01F},
        {"coma decimal", {"10,5", "11,5"}, {"00:20:00", "00:40:00"}, 22, 1.0F},
        // A duration too large for a time value adds nothing.
        {"duracion ilegible", {"3", "4"}, {"01:30:00", "99999999"}, 7, 1.5F},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Log log;
        for (size_t i = 0; i < c.importes.size(); ++i)
            Llamada(log, F(1999, 5, 3), c.duraciones[i], c.importes[i]);
        DatosGrafico d;
        d.Construir(log);
        ASSERT_EQ(d.Dias().size(), 1U);
        const TotalDia& dia = d.Dias()[0];
        EXPECT_EQ(dia.llamadas, static_cast<int16_t>(c.importes.size()));
        EXPECT_EQ(dia.gasto, c.gasto);
        EXPECT_EQ(DatosGrafico::ValorDia(dia, DatoGrafico::Llamadas), c.importes.size());
        EXPECT_EQ(DatosGrafico::ValorDia(dia, DatoGrafico::Gasto), static_cast<float>(c.gasto));
        EXPECT_FLOAT_EQ(DatosGrafico::ValorDia(dia, DatoGrafico::Tiempo), c.horas);
        EXPECT_EQ(DatosGrafico::ValorDia(dia, DatoGrafico::Ninguno), 0.0F);
    }
}

TEST(DatosGraficoDias, DiasConsecutivos) {
    Log log;
    Llamada(log, F(1999, 5, 3));
    Llamada(log, F(1999, 5, 3));
    Llamada(log, F(1999, 5, 4));
    Llamada(log, F(1999, 5, 3)); // out of order: a day of its own
    DatosGrafico d;
    d.Construir(log);
    ASSERT_EQ(d.Dias().size(), 3U);
    EXPECT_EQ(d.Dias()[0].fecha, F(1999, 5, 3));
    EXPECT_EQ(d.Dias()[0].llamadas, 2);
    EXPECT_EQ(d.Dias()[1].fecha, F(1999, 5, 4));
    EXPECT_EQ(d.Dias()[1].llamadas, 1);
    EXPECT_EQ(d.Dias()[2].llamadas, 1);
    EXPECT_EQ(d.Primera(), F(1999, 5, 3));
    EXPECT_EQ(d.Ultima(), F(1999, 5, 3));
}

// The year and month lists, from the first call's to the last call's.
TEST(DatosGraficoEscalas, EntradasDeLaLista) {
    Log log;
    Llamada(log, F(1999, 11, 11));
    Llamada(log, F(1999, 12, 24));
    Llamada(log, F(2000, 1, 20));
    DatosGrafico d;
    d.Construir(log);
    EXPECT_EQ(d.Entradas(EscalaGrafico::Diario),
              (std::vector<std::string>{"11/1999", "12/1999", "1/2000"}));
    EXPECT_EQ(d.Entradas(EscalaGrafico::Mensual), (std::vector<std::string>{"1999", "2000"}));
    EXPECT_TRUE(d.Entradas(EscalaGrafico::Anual).empty());
}

TEST(DatosGraficoEscalas, Etiquetas) {
    Log log;
    Llamada(log, F(1999, 3, 1));
    Llamada(log, F(2001, 3, 1));
    DatosGrafico d;
    d.Construir(log);
    // Yearly: from the first call's year, 15 years (1999 to 2013).
    const auto anual = d.Etiquetas(EscalaGrafico::Anual);
    ASSERT_EQ(anual.size(), 15U);
    for (int p = 1; p <= 15; ++p) EXPECT_EQ(anual[p - 1], std::to_string(1998 + p));
    EXPECT_EQ(d.Etiquetas(EscalaGrafico::Mensual),
              (std::vector<std::string>{"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago",
                                        "sep", "oct", "nov", "dic"}));
    const auto diario = d.Etiquetas(EscalaGrafico::Diario);
    ASSERT_EQ(diario.size(), 31U);
    for (int p = 1; p <= 31; ++p) EXPECT_EQ(diario[p - 1], std::to_string(p));
}

// Daily scale over 15 January to 31 March 1999, one call a day and two on 10 February.
TEST(DatosGraficoEscalas, Diario) {
    Log log;
    for (FechaHora f = F(1999, 1, 15); f <= F(1999, 3, 31); f = f.MasDias(1)) {
        Llamada(log, f, "00:30:00", "3");
        if (f == F(1999, 2, 10)) Llamada(log, f, "00:30:00", "3");
    }
    DatosGrafico d;
    d.Construir(log);
    ASSERT_EQ(d.Entradas(EscalaGrafico::Diario),
              (std::vector<std::string>{"1/1999", "2/1999", "3/1999"}));

    std::vector<float> enero = Repetido(1, 31), febrero = Repetido(1, 31), marzo = Repetido(1, 31);
    for (int p = 1; p <= 14; ++p) enero[p - 1] = 0;    // before the first call's day
    febrero[9] = 2;                                    // 10 February
    for (int p = 29; p <= 31; ++p) febrero[p - 1] = 0; // February 1999 has 28 days
    EXPECT_EQ(d.Valores(EscalaGrafico::Diario, 0, DatoGrafico::Llamadas), enero);
    EXPECT_EQ(d.Valores(EscalaGrafico::Diario, 1, DatoGrafico::Llamadas), febrero);
    EXPECT_EQ(d.Valores(EscalaGrafico::Diario, 2, DatoGrafico::Llamadas), marzo);

    // The same days by money (3 a call) and by time (half an hour a call).
    std::vector<float> gasto = febrero, tiempo = febrero;
    for (float& v : gasto) v *= 3;
    for (float& v : tiempo) v *= 0.5F;
    EXPECT_EQ(d.Valores(EscalaGrafico::Diario, 1, DatoGrafico::Gasto), gasto);
    EXPECT_EQ(d.Valores(EscalaGrafico::Diario, 1, DatoGrafico::Tiempo), tiempo);
    // No data kind, or an entry outside the list: zeros.
    EXPECT_EQ(d.Valores(EscalaGrafico::Diario, 1, DatoGrafico::Ninguno), Repetido(0, 31));
    EXPECT_EQ(d.Valores(EscalaGrafico::Diario, 3, DatoGrafico::Llamadas), Repetido(0, 31));
    EXPECT_EQ(d.Valores(EscalaGrafico::Diario, -1, DatoGrafico::Llamadas), Repetido(0, 31));
}

// Daily scale: a day after the last call's day stays zero even when an out-of-order call has it.
TEST(DatosGraficoEscalas, DiarioFueraDelRango) {
    Log log;
    Llamada(log, F(1999, 4, 5));
    Llamada(log, F(1999, 4, 20)); // after the last call's day (10 April)
    Llamada(log, F(1999, 4, 10));
    DatosGrafico d;
    d.Construir(log);
    std::vector<float> abril = Repetido(0, 31);
    abril[4] = 1;
    abril[9] = 1;
    EXPECT_EQ(d.Valores(EscalaGrafico::Diario, 0, DatoGrafico::Llamadas), abril);
}

// Monthly scale with calls in 1999 and 2000: each year counts only its own calls.
TEST(DatosGraficoEscalas, Mensual) {
    Log log;
    Llamada(log, F(1999, 2, 1), "00:30:00", "10.5");
    Llamada(log, F(1999, 2, 1), "00:30:00", "11.5");
    Llamada(log, F(1999, 2, 20), "01:00:00", "5");
    Llamada(log, F(1999, 12, 31), "00:15:00", "2");
    Llamada(log, F(2000, 1, 1), "00:15:00", "7");
    Llamada(log, F(2000, 2, 3), "00:15:00", "7");
    DatosGrafico d;
    d.Construir(log);

    std::vector<float> llamadas99 = Repetido(0, 12), llamadas00 = Repetido(0, 12);
    llamadas99[1] = 3; // February: 2 + 1
    llamadas99[11] = 1;
    llamadas00[0] = 1;
    llamadas00[1] = 1;
    EXPECT_EQ(d.Valores(EscalaGrafico::Mensual, 0, DatoGrafico::Llamadas), llamadas99);
    EXPECT_EQ(d.Valores(EscalaGrafico::Mensual, 1, DatoGrafico::Llamadas), llamadas00);

    // February 1999: the days 1 (22, see the rounding) and 20 (5); 2 hours in all.
    std::vector<float> gasto99 = Repetido(0, 12), tiempo99 = Repetido(0, 12);
    gasto99[1] = 27;
    gasto99[11] = 2;
    tiempo99[1] = 2;
    tiempo99[11] = 0.25F;
    EXPECT_EQ(d.Valores(EscalaGrafico::Mensual, 0, DatoGrafico::Gasto), gasto99);
    EXPECT_EQ(d.Valores(EscalaGrafico::Mensual, 0, DatoGrafico::Tiempo), tiempo99);
    EXPECT_EQ(d.Valores(EscalaGrafico::Mensual, 2, DatoGrafico::Llamadas), Repetido(0, 12));
}

TEST(DatosGraficoEscalas, Anual) {
    {
        SCOPED_TRACE("todo en 1999");
        Log log;
        Llamada(log, F(1999, 1, 4), "00:30:00", "4");
        Llamada(log, F(1999, 6, 4), "00:30:00", "4");
        Llamada(log, F(1999, 12, 4), "00:30:00", "4");
        DatosGrafico d;
        d.Construir(log);
        std::vector<float> esperado = Repetido(0, 15);
        esperado[0] = 3;
        EXPECT_EQ(d.Valores(EscalaGrafico::Anual, 0, DatoGrafico::Llamadas), esperado);
        esperado[0] = 12;
        EXPECT_EQ(d.Valores(EscalaGrafico::Anual, 0, DatoGrafico::Gasto), esperado);
        esperado[0] = 1.5F;
        EXPECT_EQ(d.Valores(EscalaGrafico::Anual, 0, DatoGrafico::Tiempo), esperado);
    }
    {
        SCOPED_TRACE("1999 y 2001, sin 2000");
        Log log;
        Llamada(log, F(1999, 1, 4));
        Llamada(log, F(2001, 1, 4));
        Llamada(log, F(2001, 3, 4));
        DatosGrafico d;
        d.Construir(log);
        std::vector<float> esperado = Repetido(0, 15);
        esperado[0] = 1;
        esperado[2] = 2;
        EXPECT_EQ(d.Valores(EscalaGrafico::Anual, 0, DatoGrafico::Llamadas), esperado);
    }
    {
        SCOPED_TRACE("llamada fuera de orden despues del ultimo anio");
        Log log;
        Llamada(log, F(1999, 1, 4));
        Llamada(log, F(2003, 1, 4)); // after the last call's year (2000): not counted
        Llamada(log, F(2000, 1, 4));
        DatosGrafico d;
        d.Construir(log);
        std::vector<float> esperado = Repetido(0, 15);
        esperado[0] = 1;
        esperado[1] = 1;
        EXPECT_EQ(d.Valores(EscalaGrafico::Anual, 0, DatoGrafico::Llamadas), esperado);
    }
}

TEST(DatosGraficoEscalas, RegistroVacio) {
    Log log;
    DatosGrafico d;
    d.Construir(log);
    EXPECT_TRUE(d.Vacio());
    const struct {
        EscalaGrafico escala;
        int puntos;
    } escalas[] = {
        {EscalaGrafico::Diario, 31}, {EscalaGrafico::Mensual, 12}, {EscalaGrafico::Anual, 15}};
    for (const auto& e : escalas) {
        SCOPED_TRACE(static_cast<int>(e.escala));
        EXPECT_TRUE(d.Entradas(e.escala).empty());
        EXPECT_EQ(d.Etiquetas(e.escala).size(), static_cast<size_t>(e.puntos));
        EXPECT_EQ(d.Valores(e.escala, 0, DatoGrafico::Llamadas), Repetido(0, e.puntos));
    }
    // A register emptied after a build leaves no old days behind.
    Llamada(log, F(1999, 1, 4));
    d.Construir(log);
    EXPECT_FALSE(d.Vacio());
    log.BorrarLog();
    d.Construir(log);
    EXPECT_TRUE(d.Vacio());
    EXPECT_EQ(d.Valores(EscalaGrafico::Anual, 0, DatoGrafico::Llamadas), Repetido(0, 15));
}

} // namespace
} // namespace brivalon
