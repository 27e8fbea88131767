// The program itself, as a user starts it: one instance per user, the register and the
// settings saved when the process is asked to stop, and brivalon-cli beside a running meter.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <csignal>
#include <ctime>
#include <thread>

#include "bonos/bono.h"
#include "core/archivo.h"
#include "core/conexion.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "support/carpeta_temporal.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using prueba::CarpetaTemporal;

class Programa : public ::testing::Test {
protected:
    QProcess* Iniciar(QProcess& p, const std::filesystem::path* carpeta = nullptr) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("XDG_RUNTIME_DIR", QString::fromStdString(datos_.Ruta().string()));
        e.insert("XDG_CONFIG_HOME", QString::fromStdString((datos_ / "config").string()));
        p.setProcessEnvironment(e);
        p.start(BRIVALON_PROGRAMA,
                {"--datos", QString::fromStdString((carpeta ? *carpeta : datos_.Ruta()).string()),
                 "--simulador"});
        return &p;
    }
    struct Resultado {
        int codigo = -1;
        std::string salida, errores;
    };
    Resultado Cli(QStringList args) {
        QProcess p;
        args << "--datos" << QString::fromStdString(datos_.Ruta().string());
        p.start(BRIVALON_CLI, args);
        Resultado r;
        if (!p.waitForFinished(30000)) return r;
        r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.salida = p.readAllStandardOutput().toStdString();
        r.errores = p.readAllStandardError().toStdString();
        return r;
    }
    int Llamadas() {
        Log log;
        log.NombreSaveLog(datos_ / "RegDat.log");
        log.CargarLog(false);
        return log.Count();
    }
    // The load writes the start-at-login entry (autostart is on by default): the meter is up.
    bool EsperarCarga() {
        const auto entrada = datos_ / "config" / "autostart" / "brivalon.desktop";
        for (int i = 0; i < 400 && !ExisteArchivo(entrada); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return ExisteArchivo(entrada);
    }
    CarpetaTemporal datos_;
};

TEST_F(Programa, UnaSolaInstanciaYSeGuardaAlTerminar) {
    QProcess primero;
    Iniciar(primero);
    ASSERT_TRUE(primero.waitForStarted(10000));
    ASSERT_TRUE(EsperarCarga());

    // A second start ends at once, silently, and leaves the first running.
    QProcess segundo;
    Iniciar(segundo);
    ASSERT_TRUE(segundo.waitForFinished(20000));
    EXPECT_EQ(segundo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(segundo.exitCode(), 0);
    EXPECT_TRUE(segundo.readAllStandardError().isEmpty());
    EXPECT_EQ(primero.state(), QProcess::Running);

    // SIGTERM unloads the main window as the end-the-program command does. (The settings may
    // have been saved already, by the first clock tick's bono refill: start without them.)
    BorrarArchivo(datos_ / "Varibles.Dat");
    ::kill(static_cast<pid_t>(primero.processId()), SIGTERM);
    ASSERT_TRUE(primero.waitForFinished(20000));
    EXPECT_EQ(primero.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(primero.exitCode(), 0);
    EXPECT_TRUE(ExisteArchivo(datos_ / "Varibles.Dat"));
}

// A start with another data folder while a meter runs: it says which folder the running one
// uses, ends with 1 and reads nothing of its own folder; the first goes on.
TEST_F(Programa, OtraCarpetaDiceCualEstaEnMarcha) {
    QProcess primero;
    Iniciar(primero);
    ASSERT_TRUE(primero.waitForStarted(10000));
    ASSERT_TRUE(EsperarCarga());

    CarpetaTemporal otra;
    QProcess segundo;
    const std::filesystem::path ruta_otra = otra.Ruta();
    Iniciar(segundo, &ruta_otra);
    ASSERT_TRUE(segundo.waitForFinished(20000));
    EXPECT_EQ(segundo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(segundo.exitCode(), 1);
    const std::string errores = segundo.readAllStandardError().toStdString();
    EXPECT_NE(errores.find("Ya hay un medidor en marcha con la carpeta de datos " +
                           datos_.Ruta().string()),
              std::string::npos)
        << errores;
    EXPECT_NE(errores.find(ruta_otra.string()), std::string::npos) << errores;
    EXPECT_FALSE(ExisteArchivo(ruta_otra / "Varibles.Dat"));
    EXPECT_FALSE(ExisteArchivo(ruta_otra / "Simulador.estado"));
    EXPECT_EQ(primero.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(primero.processId()), SIGTERM);
    ASSERT_TRUE(primero.waitForFinished(20000));
}

// brivalon-cli beside a meter that makes calls: the simulator's commands dial and hang up, and
// leer-log and recalcular, run after each step, change nothing and say why (exit 4). Every call
// ends in the register once, and the bono is charged once for each: repricing the whole
// register afterwards, from full bonos, gives the ledger the meter left.
TEST_F(Programa, LaLineaDeOrdenesJuntoAlMedidorNoPierdeNiDuplica) {
    prueba::EscribirTabla(datos_ / "Tarifas.Dat",
                          {prueba::TarifaEjemplo(), prueba::TarifaSinCuota("10DIA"),
                           prueba::TarifaSinCuota("50DIA"), prueba::TarifaSinCuota("10NOCHE"),
                           prueba::TarifaSinCuota("50NOCHE")});
    EscribirAtomico(datos_ / "Simulador.cfg", "entrada = Casa\nretardo = 0\n");
    {
        Ajustes a;
        a.autoarranque = true;
        a.asignaciones.Anadir(Asignacion{"Casa", "Metropolitana", "BonoNet"});
        cBono bono;
        const std::time_t t = std::time(nullptr);
        std::tm hoy{};
        localtime_r(&t, &hoy);
        // A day bono and a night bono: whatever the hour, one of them pays the calls.
        for (const int tipo : {0, 2})
            bono.DarAlta(tipo, FechaHora::Serial(hoy.tm_year + 1900, hoy.tm_mon + 1, 1));
        a.mes_recarga = static_cast<uint8_t>(hoy.tm_mon + 1);
        SalvarAjustes(datos_ / "Varibles.Dat", a, bono, colConexion());
    }
    QProcess medidor;
    Iniciar(medidor);
    ASSERT_TRUE(medidor.waitForStarted(10000));
    ASSERT_TRUE(EsperarCarga());

    const auto rechaza = [&](const QStringList& orden) {
        const Resultado r = Cli(orden);
        EXPECT_EQ(r.codigo, 4) << r.errores;
        EXPECT_NE(r.errores.find("el medidor está en marcha con la carpeta de datos"),
                  std::string::npos)
            << r.errores;
        EXPECT_EQ(r.salida, "");
    };
    const auto esperar = [&](auto condicion) {
        for (int i = 0; i < 400 && !condicion(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return condicion();
    };
    constexpr int kLlamadas = 3;
    for (int k = 1; k <= kLlamadas; ++k) {
        SCOPED_TRACE("call " + std::to_string(k));
        ASSERT_EQ(Cli({"simulador", "marcar", "Casa"}).codigo, 0);
        // The meter sees the call start: its journal item is saved.
        ASSERT_TRUE(esperar([&] {
            Ajustes a;
            cBono b;
            colConexion d;
            CargarAjustes(datos_ / "Varibles.Dat", a, b, d, false);
            return d.Count() == 1;
        }));
        rechaza({"leer-log"});
        rechaza({"recalcular"});
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        ASSERT_EQ(Cli({"simulador", "colgar"}).codigo, 0);
        rechaza({"leer-log"});
        ASSERT_TRUE(esperar([&] { return Llamadas() == k; })) << Llamadas();
        rechaza({"recalcular"});
    }
    ::kill(static_cast<pid_t>(medidor.processId()), SIGTERM);
    ASSERT_TRUE(medidor.waitForFinished(20000));
    EXPECT_EQ(Llamadas(), kLlamadas);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_EQ(Llamadas(), kLlamadas);

    // With the meter gone the commands run; the ledger the meter charged is the one a repricing
    // of every call from a full bono gives.
    Ajustes a;
    cBono antes;
    colConexion d;
    CargarAjustes(datos_ / "Varibles.Dat", a, antes, d, false);
    // (The meter prices by the real clock: on days and hours that no bono covers nothing is
    // charged, and the equality below holds as well.)
    ASSERT_EQ(antes.Count(), 2);
    const Resultado r = Cli({"recalcular"});
    ASSERT_EQ(r.codigo, 0) << r.errores;
    cBono despues;
    CargarAjustes(datos_ / "Varibles.Dat", a, despues, d, false);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(despues.tiempo(i), antes.tiempo(i)) << i;
    EXPECT_EQ(Llamadas(), kLlamadas);
    EXPECT_EQ(Cli({"leer-log"}).codigo, 3); // nothing left in the modem log
}

TEST_F(Programa, ArgumentosDesconocidos) {
    QProcess p;
    p.start(BRIVALON_PROGRAMA, {"--nada"});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().contains("--nada"));
}

} // namespace
} // namespace brivalon
