// brivalon-cli as users' scripts see it: outputs, exit codes and messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "core/llamada.h"
#include "ejecutar.h"
#include "support/carpeta_temporal.h"
#include "support/numero.h"
#include "support/tabla_prueba.h"
#include "support/zona.h"

namespace brivalon {
namespace {

using prueba::CarpetaTemporal;
using prueba::EjecutarCli;

// The made-up tariff of the pricing examples (weekdays normal 08:00:00-21:59:59 at 20 a
// minute, reduced 22:00:00-07:59:59 at 8; fee 10 with one minute included) at position 0; the
// bono tariffs at 1 to 4 share it, the "50DIA" one (position 2) free in its normal period.
// "Otra" charges 60 a minute on holidays, which are reduced all day.
void EscribirTablaEjemplos(const std::filesystem::path& archivo) {
    using namespace prueba;
    EscribirTabla(archivo,
                  {TarifaEjemplo(), TarifaEjemplo("10DIA"),
                   TarifaEjemplo("50DIA").Cuota("0").Precio(kSemN, "0"), TarifaEjemplo("10NOCHE"),
                   TarifaEjemplo("50NOCHE"), TarifaEjemplo("Otra").Precio(kFesR, "60")});
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override { EscribirTablaEjemplos(datos_ / "Tarifas.Dat"); }
    std::vector<std::string> Precio(std::vector<std::string> resto) {
        std::vector<std::string> a{"precio", "--datos", datos_.Ruta().string()};
        a.insert(a.end(), resto.begin(), resto.end());
        return a;
    }
    CarpetaTemporal datos_;
};

TEST_F(Cli, PrecioPrintsTheResultsOfTheWorkedExamples) {
    // 14 December 2026 is a Monday.
    auto r = EjecutarCli(Precio({"2026-12-14 21:58:00", "2026-12-14 22:03:30"}));
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida, "importe=58\nDuracion=00:05:30\nTipo=0\nTipoActual=1\n"
                        "BonoNet=FALSE\nBonoNetActual=FALSE\n");

    // One "50DIA" bono with three minutes left: 3 min free, then 2 min at 20, no fee.
    r = EjecutarCli(Precio({"--bono", "1:00:03:00", "2026-12-14 10:00:00", "2026-12-14 10:05:00"}));
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida, "importe=40\nDuracion=00:05:00\nTipo=0\nTipoActual=0\n"
                        "BonoNet=TRUE\nBonoNetActual=FALSE\n");
}

TEST_F(Cli, PrecioAppliesTariffHolidaysAndBillingOptions) {
    // Holiday with "Otra": fee 10, 1 min included, then 4 min at 60 a minute.
    auto r = EjecutarCli(Precio({"--tarifa", "Otra", "--festivos", "2026-12-08,2026-12-14",
                                 "2026-12-14 10:00:00", "2026-12-14 10:05:00"}));
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_NE(r.salida.find("importe=250\n"), std::string::npos) << r.salida;
    EXPECT_NE(r.salida.find("Tipo=1\n"), std::string::npos) << r.salida;

    // A "10DIA" bono with no time left, and a call from 23:00:00 on 14 January 2027 to 09:00:00
    // the next day. With billing day 14 a new billing period begins at midnight and refills
    // the bono, so day time at 09:00:00 finds bono time; with billing day 20 it does not.
    const std::vector<std::string> llamada{"--bono", "0:00:00:00", "2027-01-14 23:00:00",
                                           "2027-01-15 09:00:00"};
    auto con = Precio({"--dia-factura", "14"});
    con.insert(con.end(), llamada.begin(), llamada.end());
    r = EjecutarCli(con);
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_NE(r.salida.find("BonoNet=FALSE\nBonoNetActual=TRUE\n"), std::string::npos) << r.salida;
    auto sin = Precio({"--dia-factura", "20"});
    sin.insert(sin.end(), llamada.begin(), llamada.end());
    r = EjecutarCli(sin);
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_NE(r.salida.find("BonoNet=FALSE\nBonoNetActual=FALSE\n"), std::string::npos) << r.salida;
}

TEST_F(Cli, LoteGivesOneLinePerCallLikeSingleCalls) {
    const std::string entrada = "2026-12-14 21:58:00;2026-12-14 22:03:30\r\n"
                                "\n"
                                "2026-12-14 10:00:00;2026-12-14 10:05:00;Otra\n"
                                "2026-12-14 10:00:00;2026-12-14 10:05:00\n";
    auto r = EjecutarCli(Precio({"--bono", "1:00:03:00", "--lote", "-"}), entrada);
    EXPECT_EQ(r.codigo, 0) << r.errores;
    // The ledger is given afresh to every call: the third call finds the bono's three minutes
    // again. First call: 21:58:00 is bono day time, so no fee and two free minutes, then 210 s
    // at the reduced 8 a minute (no night bono) = 28. "Otra" with the bono: the bono's tariff
    // prices the first three minutes, then Otra's 20 a minute for two.
    EXPECT_EQ(r.salida, "28;00:05:30;0;1;TRUE;FALSE\n"
                        "40;00:05:00;0;0;TRUE;FALSE\n"
                        "40;00:05:00;0;0;TRUE;FALSE\n");

    std::ofstream(datos_ / "lote.txt") << "2026-12-14 21:58:00;2026-12-14 22:03:30";
    r = EjecutarCli(Precio({"--lote", (datos_ / "lote.txt").string()}));
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida, "58;00:05:30;0;1;FALSE;FALSE\n");
}

TEST_F(Cli, LoteKeepsGoingPastBadLinesAndFailsAtTheEnd) {
    const std::string entrada = "2026-12-14 21:58:00;2026-12-14 22:03:30\n"
                                "ayer;hoy\n"
                                "2026-12-14 21:58:00;2026-12-14 22:03:30;Inexistente\n"
                                "2026-12-14 21:58:00;2026-12-14 22:03:30\n";
    auto r = EjecutarCli(Precio({"--lote", "-"}), entrada);
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.salida, "58;00:05:30;0;1;FALSE;FALSE\n\n\n58;00:05:30;0;1;FALSE;FALSE\n");
    EXPECT_NE(r.errores.find("línea 2"), std::string::npos) << r.errores;
    EXPECT_NE(r.errores.find("línea 3"), std::string::npos) << r.errores;
    EXPECT_NE(r.errores.find("Inexistente"), std::string::npos) << r.errores;
}

// A call longer than can be priced (more than 68 years) is told in the same words alone and in
// a batch, where its line is left empty and the others are priced.
TEST_F(Cli, UnaLlamadaDemasiadoLargaSeDiceIgualSolaYEnLote) {
    const std::string ini = "2025-01-01 00:00:00", fin = "2093-01-21 00:00:00";
    const char* kMensaje = "La llamada es demasiado larga para calcular su precio.";
    auto r = EjecutarCli(Precio({ini, fin}));
    EXPECT_EQ(r.codigo, 1);
    EXPECT_NE(r.errores.find(kMensaje), std::string::npos) << r.errores;
    r = EjecutarCli(Precio({"--lote", "-"}), "2026-12-14 21:58:00;2026-12-14 22:03:30\n" + ini +
                                                 ";" + fin +
                                                 "\n2026-12-14 21:58:00;2026-12-14 22:03:30\n");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.salida, "58;00:05:30;0;1;FALSE;FALSE\n\n58;00:05:30;0;1;FALSE;FALSE\n");
    EXPECT_NE(r.errores.find(std::string("línea 2: ") + kMensaje), std::string::npos) << r.errores;
}

TEST_F(Cli, ExitCodesTellBadArgumentsFromFailedOperations) {
    const std::string ini = "2026-12-14 21:58:00", fin = "2026-12-14 22:03:30";
    struct Caso {
        std::vector<std::string> args;
        int codigo;
        const char* mensaje;
    } casos[] = {
        {Precio({ini}), 2, "INICIO y FIN"},
        {Precio({"2026-12-14 21:58", fin}), 2, "Fecha y hora no válida"},
        {Precio({"2026-02-30 10:00:00", fin}), 2, "Fecha y hora no válida"},
        {Precio({"--bono", "4:01:00:00", ini, fin}), 2, "Tipo de bono"},
        {Precio({"--bono", "1", ini, fin}), 2, "TIPO:RESTANTE"},
        {Precio({"--dia-factura", "32", ini, fin}), 2, "Día de factura"},
        {Precio({"--per-factura", "3", ini, fin}), 2, "Periodo de factura"},
        {Precio({"--festivos", "14/12/2026", ini, fin}), 2, "Festivo no válido"},
        {Precio({"--lote", "-", ini, fin}), 2, "sobran"},
        {Precio({fin, ini}), 2, "anterior a su inicio"},
        {Precio({"--tarifa"}), 2, "Falta el valor"},
        {Precio({"--rapido", ini, fin}), 2, "Opción desconocida"},
        {{"tasar"}, 2, "Orden desconocida"},
        {{}, 2, "Falta la orden"},
        {Precio({"--tarifa", "Inexistente", ini, fin}), 1, "«Inexistente»"},
        {{"precio", "--datos", (datos_ / "vacia").string(), ini, fin}, 1, "archivo de tarifas"},
        {{"tarifas", "--datos", (datos_ / "vacia").string()}, 1, "archivo de tarifas"},
        {Precio({"--lote", (datos_ / "no-existe.txt").string()}), 1, "No se encuentra"},
        {{"precio", "--datos", (datos_ / "carpeta").string(), ini, fin}, 1, "es una carpeta"},
        {{"tarifas", "--datos", (datos_ / "carpeta").string()}, 1, "es una carpeta"},
    };
    // A folder where the tariff file should be is named as what it is.
    std::filesystem::create_directories(datos_ / "carpeta" / "Tarifas.Dat");
    for (const Caso& c : casos) {
        std::ostringstream nombre;
        for (const auto& a : c.args) nombre << '[' << a << ']';
        SCOPED_TRACE(nombre.str());
        const auto r = EjecutarCli(c.args);
        EXPECT_EQ(r.codigo, c.codigo);
        EXPECT_TRUE(r.salida.empty()) << r.salida;
        EXPECT_NE(r.errores.find(c.mensaje), std::string::npos) << r.errores;
    }
}

// A call lasts the real time between its stamps, in the zone the command runs in. With the
// sample table a Sunday costs 8.28 with 3 min included, then 1.16 a minute.
TEST(CliPrecio, RealTimeAcrossClockChanges) {
    CarpetaTemporal tmp;
    const std::string carpeta = (tmp / "demo").string();
    ASSERT_EQ(EjecutarCli({"tarifas", "--ejemplo", carpeta}).codigo, 0);
    struct Caso {
        const char* zona;
        const char *inicio, *fin;
        const char* duracion; // nullptr: refused
        double importe;
    } casos[] = {
        {prueba::kMadrid, "2026-03-29 01:30:00", "2026-03-29 03:30:00", "01:00:00", 74.4},
        {prueba::kMadrid, "2026-10-25 02:50:00", "2026-10-25 02:10:00", "00:20:00", 28.0},
        {prueba::kNuevaYork, "2026-03-08 01:30:00", "2026-03-08 03:30:00", "01:00:00", 74.4},
        {prueba::kUtc, "2026-03-29 01:30:00", "2026-03-29 03:30:00", "02:00:00", 144.0},
        {prueba::kUtc, "2026-10-25 02:50:00", "2026-10-25 02:10:00", nullptr, 0},
        {prueba::kMadrid, "2026-12-14 10:00:00", "2026-12-14 09:52:00", nullptr, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.zona) + " " + c.inicio + " " + c.fin);
        const prueba::Zona zona(c.zona);
        const auto r = EjecutarCli({"precio", "--datos", carpeta, c.inicio, c.fin});
        if (!c.duracion) {
            EXPECT_EQ(r.codigo, 2);
            EXPECT_EQ(r.salida, "");
            EXPECT_NE(r.errores.find("anterior a su inicio"), std::string::npos) << r.errores;
            continue;
        }
        ASSERT_EQ(r.codigo, 0) << r.errores;
        EXPECT_NE(r.salida.find(std::string("Duracion=") + c.duracion + "\n"), std::string::npos)
            << r.salida;
        ASSERT_EQ(r.salida.rfind("importe=", 0), 0u) << r.salida;
        EXPECT_NEAR(prueba::NumeroC(r.salida.substr(8)), c.importe, 1e-4) << r.salida;
    }
    // In a batch such a call gives an empty line and its message, and the command fails.
    const prueba::Zona zona(prueba::kMadrid);
    const auto r = EjecutarCli({"precio", "--datos", carpeta, "--lote", "-"},
                               "2026-10-25 02:50:00;2026-10-25 02:10:00\n"
                               "2026-12-14 10:00:00;2026-12-14 09:52:00\n");
    EXPECT_EQ(r.codigo, 1);
    ASSERT_EQ(r.salida.find('\n'), r.salida.size() - 2) << r.salida; // one full line, one empty
    EXPECT_NE(r.salida.find(";00:20:00;"), std::string::npos) << r.salida;
    EXPECT_NE(r.errores.find("línea 2"), std::string::npos) << r.errores;
    EXPECT_NE(r.errores.find("anterior a su inicio"), std::string::npos) << r.errores;
}

// A Saturday-night call over a change of the clock keeps Saturday's reduced price, single or in
// a batch: Saturday reduced at 7.5 a minute, Sunday at 6.12345, fee 10 with 1 min included, so
// n real minutes cost 10 + (n - 1) x 7.5 (210 min: 1577.5; 360 min: 2702.5; 270 min: 2027.5).
TEST(CliPrecio, UnSabadoNocheSigueSiendoSabadoTrasElCambioDeHora) {
    CarpetaTemporal tmp;
    prueba::EscribirTabla(tmp / "Tarifas.Dat",
                          {prueba::TarifaEjemplo()
                               .Franja(prueba::kSabR, "7.5", prueba::H(14, 0), prueba::H(7, 59, 59))
                               .Franja(prueba::kFesR, "6.12345", prueba::H(0, 0),
                                       prueba::H(23, 59, 59))});
    const struct {
        const char* zona;
        const char *inicio, *fin;
        const char* linea; // the batch's line
    } casos[] = {
        {prueba::kMadrid, "2026-03-28 23:00:00", "2026-03-29 03:30:00",
         "1577.5;03:30:00;1;1;FALSE;FALSE"},
        {prueba::kMadrid, "2026-10-24 23:00:00", "2026-10-25 04:00:00",
         "2702.5;06:00:00;1;1;FALSE;FALSE"},
        {prueba::kNuevaYork, "2026-03-07 23:00:00", "2026-03-08 03:30:00",
         "1577.5;03:30:00;1;1;FALSE;FALSE"},
        {prueba::kSidney, "2026-04-04 23:00:00", "2026-04-05 04:00:00",
         "2702.5;06:00:00;1;1;FALSE;FALSE"},
        {prueba::kUtc, "2026-03-28 23:00:00", "2026-03-29 03:30:00",
         "2027.5;04:30:00;1;1;FALSE;FALSE"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.zona) + " " + c.inicio);
        const std::string carpeta = tmp.Ruta().string();
        const auto una = EjecutarCli({"precio", "--datos", carpeta, c.inicio, c.fin}, {},
                                     {std::string("TZ=") + c.zona});
        ASSERT_EQ(una.codigo, 0) << una.errores;
        const std::string linea(c.linea);
        EXPECT_EQ(una.salida.substr(0, una.salida.find('\n')),
                  "importe=" + linea.substr(0, linea.find(';')));
        const auto lote =
            EjecutarCli({"precio", "--datos", carpeta, "--lote", "-"},
                        std::string(c.inicio) + ";" + c.fin + "\n", {std::string("TZ=") + c.zona});
        EXPECT_EQ(lote.codigo, 0) << lote.errores;
        EXPECT_EQ(lote.salida, linea + "\n");
    }
}

TEST(CliTarifas, ExampleTableIsWrittenOnceAndListedFieldByField) {
    CarpetaTemporal tmp;
    const std::string carpeta = (tmp / "demo").string();
    auto r = EjecutarCli({"tarifas", "--ejemplo", carpeta});
    ASSERT_EQ(r.codigo, 0) << r.errores;
    r = EjecutarCli({"tarifas", "--ejemplo", carpeta});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_NE(r.errores.find("no se sobrescribe"), std::string::npos) << r.errores;

    r = EjecutarCli({"tarifas", "--datos", carpeta});
    ASSERT_EQ(r.codigo, 0) << r.errores;
    std::istringstream lineas(r.salida);
    std::vector<std::vector<std::string>> tabla;
    for (std::string l; std::getline(lineas, l);) {
        std::vector<std::string> campos;
        std::istringstream c(l);
        for (std::string f; std::getline(c, f, ';');) campos.push_back(f);
        tabla.push_back(campos);
    }
    ASSERT_GE(tabla.size(), 7u);
    const char* bonos[] = {"10DIA", "50DIA", "10NOCHE", "50NOCHE"};
    for (size_t p = 0; p < tabla.size(); ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(tabla[p].size(), 21u);
        if (p >= 1 && p <= 4) {
            EXPECT_EQ(tabla[p][0], bonos[p - 1]);
        }
        // Times in file order: fields 2, then the start and end of every period.
        for (size_t campo : {2u, 4u, 5u, 7u, 8u, 10u, 11u, 13u, 14u, 16u, 17u, 19u, 20u}) {
            const std::string& t = tabla[p][campo];
            EXPECT_TRUE(t.size() == 8 && t[2] == ':' && t[5] == ':') << t;
        }
    }
    EXPECT_EQ(tabla[0][0], "Metropolitana");
    EXPECT_NE(tabla[0][1], "0");         // a connection fee
    EXPECT_NE(tabla[0][2], "00:00:00");  // with included time
    EXPECT_NE(tabla[0][4], tabla[0][5]); // a weekday normal period
}

// A file of more tariffs than a table holds lists the first 32 767 and fails with a message,
// never listing a count wrapped to nothing.
TEST(CliTarifas, MoreTariffsThanATableHoldsAreCutAndTold) {
    CarpetaTemporal tmp;
    prueba::EscribirTablaRepetida(tmp / "Tarifas.Dat", prueba::TarifaEjemplo(), 32768 + 2);
    const auto r = EjecutarCli({"tarifas", "--datos", tmp.Ruta().string()});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(std::count(r.salida.begin(), r.salida.end(), '\n'), 32767);
    EXPECT_EQ(r.salida.rfind("Metropolitana;", 0), 0u);
    EXPECT_NE(r.errores.find("3 tarifas más de las 32 767"), std::string::npos) << r.errores;
}

} // namespace
} // namespace brivalon
