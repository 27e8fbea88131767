// brivalon-cli simulador: dialling, the line's state and hanging up from separate processes on
// one data folder, with their outputs and exit codes.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "core/bono.h"
#include "core/archivo.h"
#include "core/carpeta.h"
#include "core/conexion.h"
#include "core/festivos.h"
#include "ejecutar.h"
#include "register/log.h"
#include "support/carpeta_temporal.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using prueba::CarpetaTemporal;
using prueba::EjecutarCli;
using prueba::Salida;

class CliSimulador : public ::testing::Test {
protected:
    void SetUp() override {
        // No delay: a dial is connected as soon as it is made.
        EscribirAtomico(datos_ / "Simulador.cfg",
                        "# Pruebas\nentrada = Casa\nentrada = Línea dos\nretardo = 0\n");
    }
    Salida Orden(std::vector<std::string> resto) const {
        std::vector<std::string> a{"simulador"};
        a.insert(a.end(), resto.begin(), resto.end());
        a.push_back("--datos");
        a.push_back(datos_.Ruta().string());
        return EjecutarCli(a);
    }
    CarpetaTemporal datos_;
};

// A hang-up that cannot be stored (no byte can be written, as on a full disk: a file-size
// limit of 0 that the command inherits) fails with a message; the line stays connected, and
// hangs up once the disk has room.
TEST_F(CliSimulador, ColgarSinEspacioFallaYLoDice) {
    ASSERT_EQ(Orden({"marcar", "Casa"}).codigo, 0);
    rlimit antes;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
    rlimit lleno = antes;
    lleno.rlim_cur = 0;
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lleno), 0);
    const Salida r = Orden({"colgar"});
    ::setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, senal);
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.salida, "");
    EXPECT_NE(r.errores.find("No se ha podido colgar"), std::string::npos) << r.errores;
    EXPECT_EQ(Orden({"estado"}).salida, "Conexiones activas: 1\n"
                                        "StrState: Conectado\n"
                                        "EntryName: Casa\n"
                                        "IntState: 2\n");
    const Salida otra = Orden({"colgar"});
    EXPECT_EQ(otra.codigo, 0) << otra.errores;
    EXPECT_EQ(otra.salida, "Línea colgada.\n");
}

TEST_F(CliSimulador, MarcarEstadoYColgar) {
    Salida r = Orden({"estado"});
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida, "Conexiones activas: 0\n");

    r = Orden({"marcar", "Línea dos"});
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida, "Marcando «Línea dos»...\n");
    EXPECT_EQ(r.errores, "");

    r = Orden({"estado"});
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida, "Conexiones activas: 1\n"
                        "StrState: Conectado\n"
                        "EntryName: Línea dos\n"
                        "IntState: 2\n");

    // The line is busy: refused, on standard error.
    r = Orden({"marcar", "Casa"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.salida, "");
    EXPECT_NE(r.errores.find("ocupada"), std::string::npos) << r.errores;

    r = Orden({"colgar"});
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida, "Línea colgada.\n");
    r = Orden({"estado"});
    EXPECT_EQ(r.salida, "Conexiones activas: 0\n");
    // Already free: nothing to say.
    r = Orden({"colgar"});
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida, "");

    // An entry the settings do not hold.
    r = Orden({"marcar", "Nadie"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_NE(r.errores.find("Nadie"), std::string::npos) << r.errores;
    EXPECT_EQ(Orden({"estado"}).salida, "Conexiones activas: 0\n");

    // The processes wrote one complete section into the default log, which the register's
    // pass reads as one call.
    FijarCarpetaDatos(datos_.Ruta());
    prueba::EscribirTabla(datos_ / "Tarifas.Dat", {prueba::TarifaEjemplo()});
    Log log;
    log.NombreLog(datos_ / "modemlog.txt");
    log.NombreSaveLog(datos_ / "RegDat.log");
    colConexion diario;
    cBono bono;
    const PasoLog paso = log.AnadirLog(bono, ListaFestivos(), diario);
    EXPECT_TRUE(paso.exito) << paso.problema;
    EXPECT_EQ(paso.anadidas, 1);
}

TEST_F(CliSimulador, ArgumentosErroneos) {
    const std::vector<std::vector<std::string>> casos = {
        {},
        {"marcar"},
        {"volar"},
        {"estado", "de más"},
        {"colgar", "Casa"},
        {"marcar", "Casa", "Otra"},
        {"estado", "--tarifa", "X"},
    };
    for (const auto& c : casos) {
        std::string traza;
        for (const auto& a : c) traza += "[" + a + "]";
        SCOPED_TRACE(traza);
        const Salida r = Orden(c);
        EXPECT_EQ(r.codigo, 2);
        EXPECT_NE(r.errores.find("Uso:"), std::string::npos) << r.errores;
        EXPECT_EQ(r.salida, "");
    }
    // Nothing was dialled.
    EXPECT_EQ(Orden({"estado"}).salida, "Conexiones activas: 0\n");
    const Salida ayuda = EjecutarCli({"--ayuda"});
    EXPECT_NE(ayuda.salida.find("brivalon-cli simulador marcar ENTRADA"), std::string::npos);
}

// A damaged setting is reported on standard error; the output stays as scripts expect it.
TEST_F(CliSimulador, UnAjusteDanadoSeAvisa) {
    EscribirAtomico(datos_ / "Simulador.cfg", "entrada = Casa\nretardo = pronto\n");
    const Salida r = Orden({"estado"});
    EXPECT_EQ(r.codigo, 0);
    EXPECT_EQ(r.salida, "Conexiones activas: 0\n");
    EXPECT_NE(r.errores.find("línea 2"), std::string::npos) << r.errores;
}

} // namespace
} // namespace brivalon
