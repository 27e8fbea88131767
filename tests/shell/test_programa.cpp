// The program itself, as a user starts it: one instance per user, the register and the
// settings saved when the process is asked to stop, and brivalon-cli beside a running meter.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <ctime>
#include <thread>
#include <unistd.h>

#include "core/bono.h"
#include "core/archivo.h"
#include "core/conexion.h"
#include "core/texto.h"
#include "core/tiempo.h"
#include "platform/simulador.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "support/carpeta_temporal.h"
#include "support/idioma.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using prueba::CarpetaTemporal;

class Programa : public ::testing::Test {
protected:
    QProcess* Iniciar(QProcess& p, const char* locale = nullptr,
                      const std::filesystem::path* carpeta = nullptr) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        if (locale) {
            e.insert("LC_ALL", locale);
            e.insert("LANG", locale);
        }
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

// The meter on a Spanish desktop (es_ES.UTF-8, "," as decimal point) stores its numbers as in
// any other locale: a call of 7 s at 8.12345 a minute that it takes from the modem log at its
// start costs 0.947736, stored with "."; a call dialled and hung up on the simulator while it
// runs is recorded so too; the settings it saves on its way out are the bytes the model writes
// for what they hold.
TEST_F(Programa, EnEspanolGuardaLosNumerosComoEnCualquierIdioma) {
    const std::string problema = prueba::PrepararLocaleEspanol();
    ASSERT_EQ(problema, "");
    prueba::EscribirTabla(datos_ / "Tarifas.Dat",
                          {prueba::TarifaPlana("Metropolitana", "8.12345")});
    {
        Ajustes a;
        a.impuestos = 21.5f;
        SalvarAjustes(datos_ / "Varibles.Dat", a, cBono(), colConexion());
    }
    EscribirAtomico(datos_ / "Simulador.cfg", "entrada = Casa\nretardo = 0\n");
    EscribirAtomico(datos_ / "modemlog.txt",
                    "12-14-2026 10:00:00.10 - Modem simulado in use.\r\n"
                    "12-14-2026 10:00:00.20 - Recv: CONNECT 52000\r\n"
                    "12-14-2026 10:00:07.00 - Hanging up the modem.\r\n"
                    "12-14-2026 10:00:07.00 - Session Statistics:\r\n"
                    "12-14-2026 10:00:07.00 -                Reads : 1536 bytes\r\n"
                    "12-14-2026 10:00:07.00 -                Writes: 2560 bytes\r\n"
                    "12-14-2026 10:00:07.50 - Modem simulado closed.\r\n");
    const auto llamadas = [this] {
        Log log;
        log.NombreSaveLog(datos_ / "RegDat.log");
        try {
            log.CargarLog(false);
        } catch (const std::exception&) {
            return -1;
        }
        return log.Count();
    };
    QProcess medidor;
    Iniciar(medidor, prueba::kLocaleEspanol);
    ASSERT_TRUE(medidor.waitForStarted(10000));
    ASSERT_TRUE(EsperarCarga());
    // The start-up pass takes the call from the modem log into the register.
    for (int i = 0; i < 400 && llamadas() < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_EQ(llamadas(), 1);
    // A call on the simulator, seen by the meter as the line goes up and down.
    Simulador simulador(datos_.Ruta(), nullptr);
    ASSERT_TRUE(simulador.Marcar("Casa").iniciado);
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    ASSERT_TRUE(simulador.Colgar());
    for (int i = 0; i < 800 && llamadas() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ::kill(static_cast<pid_t>(medidor.processId()), SIGTERM);
    ASSERT_TRUE(medidor.waitForFinished(20000));
    EXPECT_EQ(medidor.exitCode(), 0);

    // Read and written again in the C locale, both files give the same bytes.
    Log log;
    log.NombreSaveLog(datos_ / "RegDat.log");
    log.CargarLog(false);
    ASSERT_EQ(log.Count(), 2);
    EXPECT_EQ(log.importe(0), "0.947736");
    for (int i = 0; i < log.Count(); ++i) {
        SCOPED_TRACE(log.importe(i));
        EXPECT_EQ(log.importe(i).find(','), std::string::npos);
        EXPECT_EQ(log.importe(i),
                  TextoImporteCampo(static_cast<float>(LeerImporte(log.importe(i)))));
    }
    // The live call lasted some seconds, each at 8.12345 a minute.
    EXPECT_NEAR(LeerImporte(log.importe(1)), cTiempo::SegundosDe(log.Duracion(1)) * 8.12345 / 60,
                1e-5);
    EXPECT_GT(LeerImporte(log.importe(1)), 0);
    const auto registro = LeerArchivo(datos_ / "RegDat.log");
    log.NombreSaveLog(datos_ / "otro.log");
    log.SalvarLog();
    EXPECT_EQ(LeerArchivo(datos_ / "otro.log"), registro);

    Ajustes a;
    cBono bono;
    colConexion diario;
    CargarAjustes(datos_ / "Varibles.Dat", a, bono, diario, false);
    EXPECT_EQ(a.impuestos, 21.5f);
    EXPECT_EQ(TextoAjustes(a, bono, diario), LeerArchivo(datos_ / "Varibles.Dat"));
}

// Asked to stop (SIGTERM) when nothing can be saved any more, a full disk or a data folder made
// read-only while it runs, the meter still ends: what could not be saved is said on standard
// error, as nobody may be there to close a message box. The full disk is a small tmpfs in a
// mount namespace of the meter's own (for a user other than root, inside a user namespace of
// its own), filled from outside; the read-only folder is that tmpfs remounted read-only as root,
// and a folder without write permission for other users.
TEST_F(Programa, TerminaConSenalAunqueNoPuedaGuardar) {
    const bool root = ::geteuid() == 0;
    const std::string carpeta = (datos_ / "datos").string();
    std::filesystem::create_directory(carpeta);
    for (const bool lleno : {false, true}) {
        SCOPED_TRACE(lleno ? "disco lleno" : "carpeta de solo lectura");
        const bool tmpfs = root || lleno;
        std::filesystem::remove(datos_ / "brivalon.sock");
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("XDG_RUNTIME_DIR", QString::fromStdString(datos_.Ruta().string()));
        e.insert("XDG_CONFIG_HOME", QString::fromStdString((datos_ / "config").string()));
        QProcess medidor;
        medidor.setProcessEnvironment(e);
        const QStringList argumentos = {"--datos", QString::fromStdString(carpeta), "--simulador"};
        if (tmpfs)
            medidor.start("unshare",
                          QStringList{root ? "-m" : "-rm", "--propagation", "private", "sh", "-c",
                                      "mount -t tmpfs -o size=512k brivalon \"$1\" && "
                                      "shift && exec \"$@\"",
                                      "sh", QString::fromStdString(carpeta), BRIVALON_PROGRAMA} +
                              argumentos);
        else
            medidor.start(BRIVALON_PROGRAMA, argumentos);
        ASSERT_TRUE(medidor.waitForStarted(10000));
        // The data folder as the meter sees it.
        const std::filesystem::path suya =
            tmpfs ? std::filesystem::path("/proc/" + std::to_string(medidor.processId()) + "/root" +
                                          carpeta)
                  : std::filesystem::path(carpeta);
        // Waiting on the process itself: without an event loop its state changes only there,
        // so an unshare that is refused (a chroot allows no user namespace) is seen at once.
        for (int i = 0; i < 400 && medidor.state() == QProcess::Running &&
                        !std::filesystem::exists(datos_ / "brivalon.sock");
             ++i)
            medidor.waitForFinished(25);
        if (tmpfs && medidor.state() != QProcess::Running) {
            std::printf("Se omite %s: no se puede montar un tmpfs en un espacio de montajes "
                        "propio (%s).\n",
                        lleno ? "el disco lleno" : "la carpeta de solo lectura",
                        medidor.readAllStandardError().constData());
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(datos_ / "brivalon.sock"));
        if (lleno) {
            // Every block of the tmpfs taken.
            const int fd = ::open((suya / "relleno").c_str(), O_WRONLY | O_CREAT, 0600);
            ASSERT_GE(fd, 0) << suya;
            const std::string bloque(4096, 'x');
            while (::write(fd, bloque.data(), bloque.size()) > 0) {
            }
            ::close(fd);
        } else if (root) {
            ASSERT_EQ(QProcess::execute("nsenter",
                                        {"-t", QString::number(medidor.processId()), "-m", "mount",
                                         "-o", "remount,ro", QString::fromStdString(carpeta)}),
                      0);
        } else {
            ASSERT_EQ(::chmod(carpeta.c_str(), 0555), 0);
        }
        ::kill(static_cast<pid_t>(medidor.processId()), SIGTERM);
        const bool termino = medidor.waitForFinished(20000);
        ::chmod(carpeta.c_str(), 0755);
        if (!termino) {
            medidor.kill();
            medidor.waitForFinished(5000);
        }
        EXPECT_TRUE(termino);
        if (!termino) continue;
        EXPECT_EQ(medidor.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(medidor.readAllStandardError().indexOf("No se han podido guardar"), -1);
    }
}

// A signal that comes while the main window loads (the instance lock is taken, the load has not
// finished) ends the meter once the load is done, saving as any other end does.
TEST_F(Programa, UnaSenalDuranteLaCargaTerminaGuardando) {
    QProcess medidor;
    Iniciar(medidor);
    ASSERT_TRUE(medidor.waitForStarted(10000));
    const auto cerrojo = datos_ / "brivalon.lock";
    for (int i = 0; i < 20000 && !std::filesystem::exists(cerrojo); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    ASSERT_TRUE(std::filesystem::exists(cerrojo));
    ::kill(static_cast<pid_t>(medidor.processId()), SIGTERM);
    ASSERT_TRUE(medidor.waitForFinished(20000));
    EXPECT_EQ(medidor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(medidor.exitCode(), 0);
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
    Iniciar(segundo, nullptr, &ruta_otra);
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
