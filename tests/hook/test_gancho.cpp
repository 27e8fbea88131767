// The modem-log hook, run with the environment pppd gives it, and what the modem-log reader
// makes of the sections it writes.
//
// Calls below are on Monday 14 December 2026 from 10:00:00 local time. The data folder's
// tariff "Otra" charges 6 a minute all day with no connection fee, so a 5-minute call costs 30.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>

#include "bonos/bono.h"
#include "core/carpeta.h"
#include "core/conexion.h"
#include "core/festivos.h"
#include "hook/gancho.h"
#include "platform/pppd.h"
#include "register/log.h"
#include "support/carpeta_temporal.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;
using namespace prueba;

std::time_t Local(int h, int m, int s) {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 14;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::string Contenido(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// What the Debian ip-up / ip-down scripts and pppd put in the environment of a call on ppp0.
EntornoGancho Entorno(const std::string& pid = "4321") {
    EntornoGancho e{{"PPP_IFACE", "ppp0"},     {"PPP_TTY", "/dev/ttyS0"},  {"PPP_SPEED", "115200"},
                    {"PPP_LOCAL", "10.0.0.2"}, {"PPP_REMOTE", "10.0.0.1"}, {"PPP_IPPARAM", "casa"},
                    {"LINKNAME", "casa"}};
    if (!pid.empty()) e["PPPD_PID"] = pid;
    return e;
}

EntornoGancho AlBajar(EntornoGancho e, const char* segundos, const char* enviados,
                      const char* recibidos) {
    e["CONNECT_TIME"] = segundos;
    e["BYTES_SENT"] = enviados;
    e["BYTES_RCVD"] = recibidos;
    return e;
}

class Gancho : public ::testing::Test {
protected:
    Gancho() {
        FijarCarpetaDatos(datos_.Ruta());
        EscribirTabla(datos_ / "Tarifas.Dat", {TarifaEjemplo(), TarifaPlana("Otra", "6")});
        fs::create_directories(spool_);
        fs::permissions(spool_, fs::perms(02775));
        fs::create_directories(raices_.run = datos_ / "run");
        raices_.proc = datos_ / "proc"; // no pppd among the test's ancestors
        log_.NombreLog(spool_ / kArchivoLogPppd);
        log_.NombreSaveLog(datos_ / "RegDat.log");
    }
    ResultadoGancho Subir(std::time_t t, const EntornoGancho& e = Entorno()) {
        return EjecutarGancho(FaseGancho::Subida, spool_, e, t, raices_);
    }
    ResultadoGancho Bajar(std::time_t t, const EntornoGancho& e) {
        return EjecutarGancho(FaseGancho::Bajada, spool_, e, t, raices_);
    }
    // What the meter does at the call's first connected tick: the journal item under the
    // stamp of the log's last "in use" line.
    void AnotarInicio(const std::string& entrada) {
        diario_.Add(log_.DateConexion(), "Otra", "Ninguno", entrada);
    }
    PasoLog Leer() { return log_.LeerLog(bono_, festivos_, diario_); }

    CarpetaTemporal datos_;
    fs::path spool_ = datos_ / "spool";
    RaicesGancho raices_;
    Log log_;
    cBono bono_;
    ListaFestivos festivos_;
    colConexion diario_;
};

TEST_F(Gancho, UnaLlamadaSeRegistraConSuHoraSuDuracionYSusBytes) {
    ASSERT_TRUE(Subir(Local(10, 0, 0)).escrito);
    // ip-up has run: the section is open, and the meter reads its stamp.
    EXPECT_EQ(log_.DateConexion(), FechaHora::Crear(2026, 12, 14, 10, 0, 0));
    AnotarInicio("casa");
    EXPECT_EQ(Leer().fallo, PasoLog::Fallo::SeccionAbierta);

    ASSERT_TRUE(Bajar(Local(10, 5, 0), AlBajar(Entorno(), "300", "2560", "1536")).escrito);
    const PasoLog paso = Leer();
    ASSERT_TRUE(paso.exito) << paso.problema;
    ASSERT_EQ(log_.Count(), 1);
    EXPECT_EQ(log_.Dia(0), FechaHora::Serial(2026, 12, 14));
    EXPECT_EQ(log_.Hora(0), FechaHora::Hora(10, 0, 0));
    EXPECT_EQ(log_.Duracion(0), "00:05:00");
    EXPECT_EQ(log_.importe(0), "30"); // 5 minutes at 6
    EXPECT_EQ(log_.Tarifa(0), "Otra");
    EXPECT_EQ(log_.Conexion(0), "casa");
    // Bytes received go to Recibidos: 1536 / 1024 = 1.5 and 2560 / 1024 = 2.5 round to even 2.
    EXPECT_EQ(log_.Recibidos(0), 2);
    EXPECT_EQ(log_.Enviados(0), 2);

    // The lines are the modem log's shapes, stamped "MM-DD-AAAA HH:MM:SS.cc".
    const std::string texto = Contenido(spool_ / kArchivoLogPppd);
    for (const char* linea :
         {"12-14-2026 10:00:00.00 - /dev/ttyS0 on ppp0 (pppd 4321) in use.\r\n",
          "12-14-2026 10:00:00.01 - Recv: <cr><lf>CONNECT 115200<cr><lf>\r\n",
          "12-14-2026 10:05:00.01 - Session Statistics:\r\n",
          "12-14-2026 10:05:00.02 -                Reads : 1536 bytes\r\n",
          "12-14-2026 10:05:00.03 -                Writes: 2560 bytes\r\n",
          "12-14-2026 10:05:00.04 - /dev/ttyS0 on ppp0 (pppd 4321) closed.\r\n"})
        EXPECT_NE(texto.find(linea), std::string::npos) << linea << "\n" << texto;
}

TEST_F(Gancho, ElMomentoDeConexionEsElDelArchivoPidDePppd) {
    // pppd wrote /run/ppp0.pid when the serial link was established, 4 s before ip-up.
    struct Caso {
        const char* que;
        std::time_t pid_escrito; // 0: no pid file
        FechaHora conexion;
    };
    const Caso casos[] = {
        {"pid file 4 s before ip-up", Local(10, 0, 0), FechaHora::Crear(2026, 12, 14, 10, 0, 0)},
        {"no pid file", 0, FechaHora::Crear(2026, 12, 14, 10, 0, 4)},
        // Older than any negotiation: a file left by an earlier call.
        {"stale pid file", Local(9, 0, 0), FechaHora::Crear(2026, 12, 14, 10, 0, 4)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        fs::remove(spool_ / kArchivoLogPppd);
        fs::remove(raices_.run / "ppp0.pid");
        if (c.pid_escrito) {
            std::ofstream(raices_.run / "ppp0.pid") << "4321\nppp0\n";
            const timespec veces[2] = {{c.pid_escrito, 0}, {c.pid_escrito, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, (raices_.run / "ppp0.pid").c_str(), veces, 0), 0);
        }
        ASSERT_TRUE(Subir(Local(10, 0, 4)).escrito);
        AnotarInicio("casa");
        ASSERT_TRUE(Bajar(Local(10, 5, 4), AlBajar(Entorno(), "300", "0", "0")).escrito);
        ASSERT_TRUE(Leer().exito);
        const int i = log_.Count() - 1;
        EXPECT_EQ(log_.Inicio(i), c.conexion);
        EXPECT_EQ(log_.Conexion(i), "casa"); // the journal item was found by the stamp
    }
}

TEST_F(Gancho, DosLlamadasSeguidasYSinPidDePppd) {
    // Without PPPD_PID (and no pppd above the hook) the sections are marked by interface alone.
    const EntornoGancho e = Entorno("");
    ASSERT_TRUE(Subir(Local(10, 0, 0), e).escrito);
    AnotarInicio("casa");
    ASSERT_TRUE(Bajar(Local(10, 5, 0), AlBajar(e, "300", "100", "200")).escrito);
    ASSERT_TRUE(Subir(Local(11, 0, 0), e).escrito);
    AnotarInicio("trabajo");
    ASSERT_TRUE(Bajar(Local(11, 10, 0), AlBajar(e, "600", "100", "200")).escrito);
    ASSERT_TRUE(Leer().exito);
    ASSERT_EQ(log_.Count(), 2);
    EXPECT_EQ(log_.Conexion(0), "casa");
    EXPECT_EQ(log_.Duracion(0), "00:05:00");
    EXPECT_EQ(log_.Conexion(1), "trabajo");
    EXPECT_EQ(log_.Duracion(1), "00:10:00");
    EXPECT_EQ(log_.importe(1), "60"); // 10 minutes at 6
}

TEST_F(Gancho, SinRegistroNoEscribeNada) {
    std::ofstream(spool_ / kArchivoSinLogPppd).close();
    EXPECT_FALSE(Subir(Local(10, 0, 0)).escrito);
    EXPECT_FALSE(Bajar(Local(10, 5, 0), AlBajar(Entorno(), "300", "1", "1")).escrito);
    EXPECT_FALSE(fs::exists(spool_ / kArchivoLogPppd));
    // A link going down with no section of its own writes nothing either, logging on or off.
    fs::remove(spool_ / kArchivoSinLogPppd);
    std::ofstream(spool_ / kArchivoLogPppd).close();
    EXPECT_FALSE(Bajar(Local(10, 5, 0), AlBajar(Entorno(), "300", "1", "1")).escrito);
    EXPECT_EQ(Contenido(spool_ / kArchivoLogPppd), "");
}

TEST_F(Gancho, ApagarElRegistroDuranteUnaLlamadaLaCierraIgualmente) {
    ASSERT_TRUE(Subir(Local(10, 0, 0)).escrito);
    AnotarInicio("casa");
    std::ofstream(spool_ / kArchivoSinLogPppd).close();
    // Otherwise the log would hold a call that never ends and every pass would fail.
    ASSERT_TRUE(Bajar(Local(10, 5, 0), AlBajar(Entorno(), "300", "0", "0")).escrito);
    ASSERT_TRUE(Leer().exito);
    EXPECT_EQ(log_.Count(), 1);
}

TEST_F(Gancho, NombresDelEntornoNoMetenPalabrasDelRegistro) {
    // A device named like a keyword must not close or connect a section by itself.
    EntornoGancho e = Entorno();
    e["PPP_TTY"] = "/dev/closed\r\n01-01-2000 00:00:00.00 - CONNECT";
    ASSERT_TRUE(Subir(Local(10, 0, 0), e).escrito);
    EXPECT_EQ(Leer().fallo, PasoLog::Fallo::SeccionAbierta);
    ASSERT_TRUE(Bajar(Local(10, 5, 0), AlBajar(e, "300", "0", "0")).escrito);
    ASSERT_TRUE(Leer().exito);
    EXPECT_EQ(log_.Count(), 1);
    EXPECT_EQ(log_.Duracion(0), "00:05:00");
}

TEST_F(Gancho, RechazaUnLogEnlazadoYUnaCarpetaDeLaQueNoSeFia) {
    const fs::path victima = datos_ / "victima.txt";
    std::ofstream(victima) << "intacto";

    struct Caso {
        const char* que;
        std::function<void(const fs::path& carpeta)> preparar;
    };
    const Caso casos[] = {
        {"the log is a symlink",
         [&](const fs::path& c) { fs::create_symlink(victima, c / kArchivoLogPppd); }},
        {"the log is a hard link",
         [&](const fs::path& c) { fs::create_hard_link(victima, c / kArchivoLogPppd); }},
        {"the folder is writable by anyone",
         [](const fs::path& c) { fs::permissions(c, fs::perms(0777)); }},
        {"the folder is a symlink",
         [&](const fs::path& c) {
             fs::remove_all(c);
             fs::create_directory_symlink(datos_.Ruta(), c);
         }},
        {"a folder above it is writable by anyone",
         [](const fs::path& c) { fs::permissions(c.parent_path(), fs::perms(0777)); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        CarpetaTemporal otra;
        fs::permissions(otra.Ruta(), fs::perms(0755));
        const fs::path carpeta = otra / "arriba" / "spool";
        fs::create_directories(carpeta);
        fs::permissions(carpeta.parent_path(), fs::perms(0755));
        c.preparar(carpeta);
        const ResultadoGancho r =
            EjecutarGancho(FaseGancho::Subida, carpeta, Entorno(), Local(10, 0, 0), raices_);
        EXPECT_FALSE(r.escrito);
        EXPECT_FALSE(r.problema.empty());
        EXPECT_EQ(Contenido(victima), "intacto");
        EXPECT_FALSE(fs::exists(datos_ / kArchivoLogPppd));
    }
}

} // namespace
} // namespace brivalon
