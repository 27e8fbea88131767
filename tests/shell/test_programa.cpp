// The program itself, as a user starts it: one instance per user, and the register and the
// settings saved when the process is asked to stop.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <csignal>
#include <thread>

#include "core/archivo.h"
#include "support/carpeta_temporal.h"

namespace brivalon {
namespace {

using prueba::CarpetaTemporal;

class Programa : public ::testing::Test {
protected:
    QProcess* Iniciar(QProcess& p) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("XDG_RUNTIME_DIR", QString::fromStdString(datos_.Ruta().string()));
        e.insert("XDG_CONFIG_HOME", QString::fromStdString((datos_ / "config").string()));
        p.setProcessEnvironment(e);
        p.start(BRIVALON_PROGRAMA,
                {"--datos", QString::fromStdString(datos_.Ruta().string()), "--simulador"});
        return &p;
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

TEST_F(Programa, ArgumentosDesconocidos) {
    QProcess p;
    p.start(BRIVALON_PROGRAMA, {"--nada"});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().contains("--nada"));
}

} // namespace
} // namespace brivalon
