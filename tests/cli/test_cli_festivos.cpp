// brivalon-cli festivos: the holidays the Festivos page would mark for a year, as scripts see
// them.

#include <gtest/gtest.h>

#include <sstream>

#include "core/archivo.h"
#include "core/festivos.h"
#include "ejecutar.h"
#include "support/carpeta_temporal.h"

namespace brivalon {
namespace {

using prueba::EjecutarCli;

class CliFestivos : public ::testing::Test {
protected:
    std::vector<std::string> Orden(std::vector<std::string> resto) {
        std::vector<std::string> a{"festivos", "--datos", datos_.Ruta().string()};
        a.insert(a.end(), resto.begin(), resto.end());
        return a;
    }
    prueba::CarpetaTemporal datos_;
};

constexpr const char* kNacionales2025 = "2025-01-01\n2025-01-06\n2025-04-18\n2025-05-01\n"
                                        "2025-08-15\n2025-10-12\n2025-11-01\n2025-12-06\n"
                                        "2025-12-08\n2025-12-25\n";
// The same with Holy Thursday (17 April) and Easter Monday (21 April).
constexpr const char* kConLasDosPascuas2025 =
    "2025-01-01\n2025-01-06\n2025-04-17\n2025-04-18\n2025-04-21\n2025-05-01\n"
    "2025-08-15\n2025-10-12\n2025-11-01\n2025-12-06\n2025-12-08\n2025-12-25\n";

// One date a line in date order; the region's Easter days in their place (both Holy Thursday
// and Easter Monday where the region keeps both); without --region the region saved in the data
// folder with the Easter days ticked for it, which "--region Ninguna" sets aside.
TEST_F(CliFestivos, PrintsTheDatesOfTheYear) {
    const struct {
        std::vector<std::string> args;
        std::string salida;
    } casos[] = {
        {{"2025"}, kNacionales2025},
        {{"2025", "--region", "Ninguna"}, kNacionales2025},
        {{"--region", "Madrid", "2025"},
         "2025-01-01\n2025-01-06\n2025-04-17\n2025-04-18\n2025-05-01\n2025-08-15\n"
         "2025-10-12\n2025-11-01\n2025-12-06\n2025-12-08\n2025-12-25\n"},
        {{"2025", "--region=pais-vasco"}, kConLasDosPascuas2025},
        {{"2025", "--region", "Navarra"}, kConLasDosPascuas2025},
        {{"2025", "--region", "Baleares"}, kConLasDosPascuas2025},
        {{"2025", "--region", "Cataluña"},
         "2025-01-01\n2025-01-06\n2025-04-18\n2025-04-21\n2025-05-01\n2025-08-15\n"
         "2025-10-12\n2025-11-01\n2025-12-06\n2025-12-08\n2025-12-25\n"},
        // Easter on 22 March: Holy Thursday on 19 March.
        {{"2285", "--region", "Cataluña"},
         "2285-01-01\n2285-01-06\n2285-03-20\n2285-03-23\n2285-05-01\n2285-08-15\n"
         "2285-10-12\n2285-11-01\n2285-12-06\n2285-12-08\n2285-12-25\n"},
        {{"0100"},
         "0100-01-01\n0100-01-06\n0100-04-16\n0100-05-01\n0100-08-15\n0100-10-12\n"
         "0100-11-01\n0100-12-06\n0100-12-08\n0100-12-25\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args.front());
        const auto r = EjecutarCli(Orden(c.args));
        EXPECT_EQ(r.codigo, 0) << r.errores;
        EXPECT_EQ(r.salida, c.salida);
        EXPECT_EQ(r.errores, "");
    }

    GuardarRegion(datos_ / kArchivoRegion, *BuscarRegion("Castilla y León"));
    auto r = EjecutarCli(Orden({"2025"}));
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_NE(r.salida.find("2025-04-17\n2025-04-18\n"), std::string::npos) << r.salida;
    r = EjecutarCli(Orden({"2025", "--region", "ninguna"}));
    EXPECT_EQ(r.salida, kNacionales2025);
    // The days ticked for the saved region: Easter Monday added, Holy Thursday left out.
    GuardarRegion(datos_ / kArchivoRegion, *BuscarRegion("Castilla y León"),
                  FiestasRegion{false, true}, {});
    r = EjecutarCli(Orden({"2025"}));
    EXPECT_EQ(r.salida, "2025-01-01\n2025-01-06\n2025-04-18\n2025-04-21\n2025-05-01\n"
                        "2025-08-15\n2025-10-12\n2025-11-01\n2025-12-06\n2025-12-08\n"
                        "2025-12-25\n");
    // --region gives the region's usual days, whatever is ticked for the saved one.
    r = EjecutarCli(Orden({"2025", "--region", "Castilla y León"}));
    EXPECT_NE(r.salida.find("2025-04-17\n2025-04-18\n2025-05-01\n"), std::string::npos);
}

// A year the calendar cannot show, a name that is no region and other bad arguments end with
// exit code 2, nothing on standard output and a Spanish message on standard error.
TEST_F(CliFestivos, BadArgumentsExitWith2) {
    const struct {
        std::vector<std::string> args;
        const char* mensaje;
    } casos[] = {
        {{}, "Falta el año"},
        {{"99"}, "entre 100 y 9999: «99»"},
        {{"10000"}, "entre 100 y 9999"},
        {{"-2025"}, "entre 100 y 9999"},
        {{"2025x"}, "«2025x»"},
        {{"20 25"}, "«20 25»"},
        {{""}, "entre 100 y 9999"},
        {{"dos mil"}, "entre 100 y 9999"},
        {{"2025", "2026"}, "Sobra el argumento «2026»"},
        {{"2025", "--region", "Marte"}, "Comunidad autónoma desconocida: «Marte»"},
        {{"2025", "--region", "Castilla"}, "País Vasco"}, // the known names are listed
        {{"2025", "--region", "Madrid", "--region", "Galicia"}, "más de una vez"},
        {{"2025", "--region"}, "Falta el valor"},
        {{"2025", "--comunidad", "Madrid"}, "Opción desconocida"},
    };
    for (const auto& c : casos) {
        std::ostringstream nombre;
        for (const auto& a : c.args) nombre << '[' << a << ']';
        SCOPED_TRACE(nombre.str());
        const auto r = EjecutarCli(Orden(c.args));
        EXPECT_EQ(r.codigo, 2);
        EXPECT_EQ(r.salida, "");
        EXPECT_NE(r.errores.find(c.mensaje), std::string::npos) << r.errores;
    }
}

// A saved region that names none: the national holidays, and the reason on standard error.
TEST_F(CliFestivos, UnknownSavedRegionGivesTheNationalOnes) {
    EscribirAtomico(datos_ / kArchivoRegion, "\"Atl\xE1ntida\"\r\n");
    const auto r = EjecutarCli(Orden({"2025"}));
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(r.salida, kNacionales2025);
    EXPECT_NE(r.errores.find("Atlántida"), std::string::npos) << r.errores;
}

} // namespace
} // namespace brivalon
