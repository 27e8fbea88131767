// Tests of the billing periods cPeriodo (texts, filter, reading back) and of the next bono
// renewal date.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/periodo.h"

namespace brivalon {
namespace {

FechaHora F(int a, int m, int d) {
    return FechaHora::Serial(a, m, d);
}

using Textos = std::vector<std::string>;

// Every text that Periodo gives until "", and one more call to see that it stays at "".
Textos Todos(cPeriodo& p, size_t tope = 200) {
    Textos r;
    for (std::string t = p.Periodo(); !t.empty(); t = p.Periodo()) {
        r.push_back(t);
        if (r.size() > tope) {
            ADD_FAILURE() << "the periods do not end";
            break;
        }
    }
    EXPECT_EQ(p.Periodo(), "");
    return r;
}

cPeriodo Rango(int dia, int ciclo, FechaHora ini, FechaHora fin) {
    cPeriodo p;
    p.Datos(static_cast<uint8_t>(dia), static_cast<uint8_t>(ciclo));
    p.Periodos(ini, fin);
    return p;
}

// Billing day 1, bills in even months, 15 February to 17 December 1999.
const Textos kEjemplo = {
    "15/02/1999 - 01/04/1999 23:59:59", "02/04/1999 - 01/06/1999", "02/06/1999 - 01/08/1999",
    "02/08/1999 - 01/10/1999",          "02/10/1999 - 01/12/1999", "02/12/1999 - 17/12/1999",
};

cPeriodo Ejemplo() {
    return Rango(1, 1, F(1999, 2, 15), F(1999, 12, 17));
}

TEST(Periodo, EjemploDeUnAnio) {
    cPeriodo p = Ejemplo();
    EXPECT_EQ(Todos(p), kEjemplo);
    // Reset starts over.
    p.Reset();
    EXPECT_EQ(p.Periodo(), kEjemplo[0]);
    EXPECT_EQ(p.Periodo(), kEjemplo[1]);
    // Periodos sets a new range and starts at its beginning.
    p.Periodos(F(1999, 2, 15), F(1999, 12, 17));
    EXPECT_EQ(Todos(p), kEjemplo);
}

TEST(Periodo, Filtro) {
    struct Caso {
        int anio;
        Textos textos;
    } casos[] = {
        {9999, kEjemplo},
        {1999, kEjemplo},
        {1998, {}},
        {2000, Textos(6, "Otro")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.anio);
        cPeriodo p = Ejemplo();
        p.Filtro(static_cast<int16_t>(c.anio));
        EXPECT_EQ(Todos(p), c.textos);
    }
}

TEST(Periodo, ElPeriodoEsDelAnioEnQueEmpieza) {
    // 15 Nov 1998 to 17 Mar 1999: the first period ends on 1 Dec 1998; the one from 2 Dec 1998
    // to 1 Feb 1999 belongs to 1998. As the period chooser reads them, year by year.
    cPeriodo p = Rango(1, 1, F(1998, 11, 15), F(1999, 3, 17));
    struct Caso {
        int anio;
        Textos todos;
    } casos[] = {
        {1998, {"15/11/1998 - 01/12/1998 23:59:59", "02/12/1998 - 01/02/1999"}},
        {1999, {"Otro", "Otro", "02/02/1999 - 17/03/1999"}},
        {1997, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.anio);
        p.Reset();
        p.Filtro(static_cast<int16_t>(c.anio));
        EXPECT_EQ(Todos(p), c.todos);
    }
}

TEST(Periodo, PeriodoActual) {
    cPeriodo p = Ejemplo();
    EXPECT_EQ(p.Periodo(), kEjemplo[0]);
    EXPECT_EQ(p.PeriodoActual(), "02/12/1999 - 17/12/1999");
    // The cursor is left at the end until Reset.
    EXPECT_EQ(p.Periodo(), "");
    EXPECT_EQ(p.Periodo(), "");
    p.Reset();
    EXPECT_EQ(p.Periodo(), kEjemplo[0]);

    // A range within one period: that period, with its start's time.
    cPeriodo corto = Rango(1, 1, FechaHora::Crear(1999, 2, 15, 8, 0, 0), F(1999, 3, 1));
    EXPECT_EQ(corto.PeriodoActual(), "15/02/1999 08:00:00 - 01/03/1999");
    // No period at all.
    cPeriodo nada = Ejemplo();
    nada.Filtro(1998);
    EXPECT_EQ(nada.PeriodoActual(), "");
    // The last text that is not empty, even when it only says the period is before the year.
    cPeriodo antes = Ejemplo();
    antes.Filtro(2000);
    EXPECT_EQ(antes.PeriodoActual(), "Otro");
}

TEST(Periodo, PrimerPeriodo) {
    struct Caso {
        const char* nombre;
        int dia, ciclo;
        FechaHora ini, fin;
        Textos textos;
    } casos[] = {
        // Starting on a billing date: the first period is that day alone.
        {"empieza en fecha de factura",
         1,
         1,
         F(1999, 2, 1),
         F(1999, 5, 10),
         {"01/02/1999 - 01/02/1999 23:59:59", "02/02/1999 - 01/04/1999",
          "02/04/1999 - 10/05/1999"}},
        // Shorter than one period: cut at the range end, which shows as a plain date.
        {"mas corto que un periodo",
         1,
         1,
         F(1999, 2, 15),
         F(1999, 3, 20),
         {"15/02/1999 - 20/03/1999"}},
        {"un solo dia", 1, 1, F(1999, 2, 15), F(1999, 2, 15), {"15/02/1999 - 15/02/1999"}},
        // The start's time of day shows; the end of the first period is its last second.
        {"inicio con hora",
         1,
         2,
         FechaHora::Crear(2000, 1, 5, 7, 8, 9),
         F(2000, 3, 3),
         {"05/01/2000 07:08:09 - 01/03/2000 23:59:59", "02/03/2000 - 03/03/2000"}},
        // A range that ends on the day after a billing date: that day begins a new period,
        // which holds the range end's day alone.
        {"fin tras la fecha de factura",
         1,
         1,
         F(1999, 2, 15),
         F(1999, 4, 2),
         {"15/02/1999 - 01/04/1999 23:59:59", "02/04/1999 - 02/04/1999"}},
        // The same a period later: the period from 2 April ends on the billing date 1 June,
        // and 2 June, the range end, begins the next.
        {"fin tras la segunda fecha de factura",
         1,
         1,
         F(1999, 2, 15),
         F(1999, 6, 2),
         {"15/02/1999 - 01/04/1999 23:59:59", "02/04/1999 - 01/06/1999",
          "02/06/1999 - 02/06/1999"}},
        // Odd months across the year end: 25 Dec is past day 20, so 1 Jan, an odd month.
        {"impar sobre fin de anio",
         20,
         2,
         F(1999, 12, 25),
         F(2000, 4, 1),
         {"25/12/1999 - 20/01/2000 23:59:59", "21/01/2000 - 20/03/2000",
          "21/03/2000 - 01/04/2000"}},
        // Even months from November: December's billing date.
        {"par en diciembre",
         10,
         1,
         F(1999, 11, 11),
         F(2000, 2, 20),
         {"11/11/1999 - 10/12/1999 23:59:59", "11/12/1999 - 10/02/2000",
          "11/02/2000 - 20/02/2000"}},
        // Odd months from 20 Nov, day 10: 1 Dec, then month 13, January.
        {"impar pasa a enero",
         10,
         2,
         F(1999, 11, 20),
         F(2000, 1, 31),
         {"20/11/1999 - 10/01/2000 23:59:59", "11/01/2000 - 31/01/2000"}},
        // Codes other than 0, 1 and 2 are even-month bimonthly, like 1.
        {"codigo 3",
         1,
         3,
         F(1999, 2, 15),
         F(1999, 6, 10),
         {"15/02/1999 - 01/04/1999 23:59:59", "02/04/1999 - 01/06/1999",
          "02/06/1999 - 10/06/1999"}},
        {"codigo 255",
         1,
         255,
         F(1999, 2, 15),
         F(1999, 4, 10),
         {"15/02/1999 - 01/04/1999 23:59:59", "02/04/1999 - 10/04/1999"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        cPeriodo p = Rango(c.dia, c.ciclo, c.ini, c.fin);
        EXPECT_EQ(Todos(p), c.textos);
    }
}

TEST(Periodo, DiaDeFacturaAlFinalDelMes) {
    struct Caso {
        const char* nombre;
        int dia, ciclo;
        FechaHora ini, fin;
        Textos textos;
    } casos[] = {
        // Day 31 of April runs on to 1 May; later periods step two months from there.
        {"31 en mes de 30 dias",
         31,
         1,
         F(1999, 4, 15),
         F(1999, 9, 15),
         {"15/04/1999 - 01/05/1999 23:59:59", "02/05/1999 - 01/07/1999", "02/07/1999 - 01/09/1999",
          "02/09/1999 - 15/09/1999"}},
        {"31 de septiembre, impar",
         31,
         2,
         F(1999, 8, 15),
         F(1999, 12, 31),
         {"15/08/1999 - 01/10/1999 23:59:59", "02/10/1999 - 01/12/1999",
          "02/12/1999 - 31/12/1999"}},
        // 31 February 1999 is 3 March. The next step lands exactly on the range end, 4 May:
        // the period ends on the day before, and 4 May begins a period of its own.
        {"31 de febrero",
         31,
         1,
         F(1999, 1, 31),
         F(1999, 5, 4),
         {"31/01/1999 - 03/03/1999 23:59:59", "04/03/1999 - 03/05/1999",
          "04/05/1999 - 04/05/1999"}},
        // Months are added up to the end of the target month: 31 Dec plus two months is
        // 28 Feb, and the periods go on from there.
        {"suma de meses al final del mes",
         30,
         1,
         F(1998, 11, 15),
         F(1999, 4, 30),
         {"15/11/1998 - 30/12/1998 23:59:59", "31/12/1998 - 27/02/1999", "28/02/1999 - 27/04/1999",
          "28/04/1999 - 30/04/1999"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        cPeriodo p = Rango(c.dia, c.ciclo, c.ini, c.fin);
        EXPECT_EQ(Todos(p), c.textos);
    }
}

TEST(Periodo, InicioDespuesDelFinDaUnSoloPeriodo) {
    // The second case starts on the day after the end: the cursor after the first period then
    // equals the range start, which must not restart the first period.
    struct Caso {
        FechaHora ini, fin;
        const char* texto;
    } casos[] = {
        {F(1999, 3, 10), F(1999, 3, 1), "10/03/1999 - 01/03/1999"},
        {F(1999, 3, 2), F(1999, 3, 1), "02/03/1999 - 01/03/1999"},
        {F(2000, 1, 1), F(1999, 1, 1), "01/01/2000 - 01/01/1999"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        cPeriodo p = Rango(1, 1, c.ini, c.fin);
        ASSERT_EQ(Todos(p, 5), Textos{c.texto});
        EXPECT_EQ(p.PeriodoActual(), c.texto);
        EXPECT_EQ(p.Periodo(), "");
    }
}

TEST(Periodo, MensualAvanzaDeMesEnMes) {
    // How the first monthly period is aligned is free; after it every period begins the day
    // after the one before ends and lasts one calendar month, until the range end.
    cPeriodo p = Rango(10, 0, F(1999, 1, 15), F(1999, 8, 20));
    const Textos t = Todos(p);
    ASSERT_GE(t.size(), 7u);
    ASSERT_LE(t.size(), 9u);
    EXPECT_EQ(cPeriodo::FechaIni(t[0]), F(1999, 1, 15));
    EXPECT_EQ(cPeriodo::FechaIni(t[1]), cPeriodo::FechaFin(t[0]) + 1);
    for (size_t k = 1; k + 1 < t.size(); ++k) {
        SCOPED_TRACE(t[k]);
        EXPECT_EQ(cPeriodo::FechaIni(t[k + 1]), cPeriodo::FechaIni(t[k]).MasMeses(1));
        EXPECT_EQ(cPeriodo::FechaFin(t[k]).MasDias(1), cPeriodo::FechaIni(t[k + 1]));
    }
    EXPECT_EQ(cPeriodo::FechaFin(t.back()), F(1999, 8, 20));
}

TEST(Periodo, LeerElTexto) {
    struct Caso {
        const char* texto;
        FechaHora ini, fin;
    } casos[] = {
        // The first period of a range: from the range start to the last second of its day.
        {"15/02/1999 - 01/04/1999 23:59:59", F(1999, 2, 15),
         FechaHora::Crear(1999, 4, 1, 23, 59, 59)},
        {"05/01/2000 07:08:09 - 01/03/2000 23:59:59", FechaHora::Crear(2000, 1, 5, 7, 8, 9),
         FechaHora::Crear(2000, 3, 1, 23, 59, 59)},
        // The others: 00:00:00 of both days.
        {"02/04/1999 - 01/06/1999", F(1999, 4, 2), F(1999, 6, 1)},
        {"02/12/1999 - 17/12/1999", F(1999, 12, 2), F(1999, 12, 17)},
        {"31/12/1998 - 27/02/1999", F(1998, 12, 31), F(1999, 2, 27)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(cPeriodo::FechaIni(c.texto), c.ini);
        EXPECT_EQ(cPeriodo::FechaFin(c.texto), c.fin);
    }
}

TEST(Periodo, PeriodosContiguosHastaElFin) {
    // For every billing day and both bimonthly cycles, over several years: the periods read
    // back run one after the other with no gap, from the range start to the range end; the
    // first ends on a billing date of the cycle's months (checked for the days every month
    // has), and the middle ones last two calendar months.
    const FechaHora ini = FechaHora::Crear(1997, 7, 17, 9, 15, 0);
    const FechaHora fin = F(2001, 3, 3);
    for (int ciclo : {1, 2}) {
        for (int dia = 1; dia <= 31; ++dia) {
            SCOPED_TRACE("dia " + std::to_string(dia) + " ciclo " + std::to_string(ciclo));
            cPeriodo p = Rango(dia, ciclo, ini, fin);
            const Textos t = Todos(p, 40);
            ASSERT_GE(t.size(), 22u);
            ASSERT_LE(t.size(), 24u);
            EXPECT_EQ(cPeriodo::FechaIni(t[0]), ini);
            const FechaHora fin0 = cPeriodo::FechaFin(t[0]);
            EXPECT_EQ(fin0.HoraDelDia(), FechaHora::Hora(23, 59, 59));
            EXPECT_LT(fin0 - ini, 63 * kSegundosDia);
            if (dia <= 28) {
                EXPECT_EQ(fin0.Dia(), dia);
                EXPECT_EQ(fin0.Mes() % 2, ciclo == 2 ? 1 : 0);
            }
            EXPECT_EQ(cPeriodo::FechaIni(t[1]), fin0 + 1);
            for (size_t k = 1; k + 1 < t.size(); ++k) {
                SCOPED_TRACE(t[k]);
                EXPECT_EQ(cPeriodo::FechaFin(t[k]).MasDias(1), cPeriodo::FechaIni(t[k + 1]));
                EXPECT_EQ(cPeriodo::FechaIni(t[k]).MasMeses(2), cPeriodo::FechaIni(t[k + 1]));
            }
            EXPECT_EQ(cPeriodo::FechaFin(t.back()), fin);
            EXPECT_EQ(p.PeriodoActual(), t.back());
        }
    }
}

TEST(ProximaRenovacion, MesActualOSiguiente) {
    struct Caso {
        FechaHora fecha;
        int dia;
        FechaHora esperada;
    } casos[] = {
        {F(1999, 12, 10), 5, F(2000, 1, 5)},
        {F(1999, 12, 5), 5, F(1999, 12, 5)},
        {FechaHora::Crear(1999, 12, 5, 23, 59, 59), 5, F(1999, 12, 5)},
        {FechaHora::Crear(1999, 12, 6, 0, 0, 1), 5, F(2000, 1, 5)},
        {F(1999, 3, 1), 1, F(1999, 3, 1)},
        {F(1999, 3, 2), 31, F(1999, 3, 31)},
        {F(1999, 1, 31), 28, F(1999, 2, 28)},
        // No parity: an odd month is as good as an even one.
        {F(1999, 4, 20), 10, F(1999, 5, 10)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fecha.Texto() + " dia " + std::to_string(c.dia));
        EXPECT_EQ(ProximaRenovacion(c.fecha, static_cast<uint8_t>(c.dia)), c.esperada);
    }
}

} // namespace
} // namespace brivalon
