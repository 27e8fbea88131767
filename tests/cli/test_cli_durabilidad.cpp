// Kills: brivalon-cli leer-log and the simulator's dial and hang-up killed at each file
// operation they make in turn (BRIVALON_MATAR_EN), then run again: every call reaches the
// register exactly once, the bono ledger is charged once and the connection journal cleared once.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "core/bono.h"
#include "core/archivo.h"
#include "core/carpeta.h"
#include "core/conexion.h"
#include "ejecutar.h"
#include "platform/simulador.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "support/carpeta_temporal.h"
#include "support/linea_modem.h"
#include "support/tabla_prueba.h"

// The files this process flushes while a test notes them (device and inode of each).
namespace {
std::atomic<bool> g_notar{false};
std::mutex g_notados_m;
std::set<std::pair<dev_t, ino_t>> g_notados;

void NotarFlush(int fd) {
    struct stat st {};
    if (!g_notar || ::fstat(fd, &st) != 0) return;
    const std::lock_guard<std::mutex> g(g_notados_m);
    g_notados.insert({st.st_dev, st.st_ino});
}
} // namespace

extern "C" int fsync(int fd) {
    NotarFlush(fd);
    return static_cast<int>(::syscall(SYS_fsync, fd));
}
extern "C" int fdatasync(int fd) {
    NotarFlush(fd);
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

namespace brivalon {
namespace {

namespace fs = std::filesystem;
using prueba::CarpetaTemporal;
using prueba::EjecutarCli;
using prueba::F;

std::string Linea(FechaHora t, const std::string& texto) {
    return prueba::LineaModem(t, texto);
}

std::string Seccion(FechaHora uso, int minutos) {
    const FechaHora fin = uso + 10 + minutos * 60;
    return Linea(uso, "Standard Modem in use.") + Linea(uso + 10, "Recv: CONNECT 33600") +
           Linea(fin, "Hanging up the modem.") + Linea(fin, "Session Statistics:") +
           Linea(fin, "               Reads : 204800 bytes") +
           Linea(fin, "               Writes: 10240 bytes") + Linea(fin, "Standard Modem closed.");
}

struct Estado {
    Ajustes ajustes;
    cBono bono;
    colConexion diario;
};

Estado Cargar(const fs::path& datos) {
    Estado e;
    CargarAjustes(datos / "Varibles.Dat", e.ajustes, e.bono, e.diario, false);
    return e;
}

// A data folder with a tariff table that has the bono tariffs, a 10DIA bono with two hours, a
// journal with one item per call (half of them on the bono) plus one of a call that never
// reached the log, and eight calls of 1 to 8 minutes: in a one-file modem log, or as finished
// files of a spool folder.
void Preparar(const fs::path& datos, bool spool) {
    prueba::EscribirTabla(datos / "Tarifas.Dat",
                          {prueba::TarifaEjemplo(), prueba::TarifaSinCuota("10DIA"),
                           prueba::TarifaSinCuota("50DIA"), prueba::TarifaSinCuota("10NOCHE"),
                           prueba::TarifaSinCuota("50NOCHE")});
    Estado e;
    e.bono.DarAlta(0, F(2026, 12, 1));
    e.bono.tiempo(0, "02:00:00");
    std::string log;
    if (spool) fs::create_directory(datos / "spool");
    for (int k = 0; k < 8; ++k) {
        const FechaHora uso = F(2026, 12, 14, 10, 0) + k * 900;
        e.diario.Add(uso, "Metropolitana", k % 2 ? "BonoNet" : "Ninguno", "Casa");
        log += Seccion(uso, k + 1);
        if (spool)
            EscribirAtomico(datos / "spool" /
                                ("enlace-2026121410" + std::to_string(10 + k) + "00-ppp0-" +
                                 std::to_string(100 + k) + ".log"),
                            Seccion(uso, k + 1));
    }
    e.diario.Add(F(2026, 12, 14, 9, 0), "Metropolitana", "BonoNet", "Nunca");
    SalvarAjustes(datos / "Varibles.Dat", e.ajustes, e.bono, e.diario);
    if (!spool) EscribirAtomico(datos / "modemlog.txt", log);
}

std::vector<std::string> LeerLog(const fs::path& datos, bool spool) {
    return {"leer-log", "--datos", datos.string(), "--log",
            (datos / (spool ? "spool" : "modemlog.txt")).string()};
}

std::string Matar(int n) {
    return "BRIVALON_MATAR_EN=" + std::to_string(n);
}

bool SinLog(const fs::path& datos) {
    return !ExisteArchivo(datos / "modemlog.txt") &&
           (!fs::exists(datos / "spool") || fs::is_empty(datos / "spool"));
}

TEST(Durabilidad, LeerLogMatadoEnCadaOperacionDaCadaLlamadaUnaVez) {
    for (const bool spool : {false, true}) {
        SCOPED_TRACE(spool ? "spool folder" : "one-file log");
        // The spool's files count only when root's, as the hook's are.
        if (spool && ::geteuid() != 0) continue;
        // What an uninterrupted pass leaves.
        CarpetaTemporal ref;
        Preparar(ref.Ruta(), spool);
        const auto r = EjecutarCli(LeerLog(ref.Ruta(), spool));
        ASSERT_EQ(r.codigo, 0) << r.errores;
        const std::string registro = LeerArchivo(ref / "RegDat.log").value_or("");
        ASSERT_EQ(registro.size(), 8 * kBytesLlamada);
        const Estado esperado = Cargar(ref.Ruta());
        ASSERT_EQ(esperado.diario.Count(), 0);
        // The four bono calls (2, 4, 6 and 8 minutes) were charged: 20 minutes of two hours.
        ASSERT_EQ(esperado.bono.tiempo(0), "01:40:00");
        ASSERT_TRUE(SinLog(ref.Ruta()));

        int matadas = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE("killed at operation " + std::to_string(n));
            CarpetaTemporal dir;
            Preparar(dir.Ruta(), spool);
            const auto primera = EjecutarCli(LeerLog(dir.Ruta(), spool), {}, {Matar(n)});
            if (primera.senal != SIGKILL) {
                ASSERT_EQ(primera.codigo, 0) << primera.errores;
                break; // the pass has fewer operations than n
            }
            ++matadas;
            // The next pass is killed at the same operation of its own, then one runs to its
            // end.
            EjecutarCli(LeerLog(dir.Ruta(), spool), {}, {Matar(n)});
            const auto tercera = EjecutarCli(LeerLog(dir.Ruta(), spool));
            EXPECT_TRUE(tercera.codigo == 0 || tercera.codigo == 3) << tercera.errores;

            EXPECT_EQ(LeerArchivo(dir / "RegDat.log").value_or(""), registro);
            const Estado e = Cargar(dir.Ruta());
            EXPECT_EQ(e.bono.tiempo(0), esperado.bono.tiempo(0));
            EXPECT_EQ(e.diario.Count(), 0);
            EXPECT_TRUE(SinLog(dir.Ruta()));
            EXPECT_FALSE(ExisteArchivo(dir / Log::kArchivoPasada));
            // One more pass finds nothing and changes nothing.
            EXPECT_EQ(EjecutarCli(LeerLog(dir.Ruta(), spool)).codigo, 3);
            EXPECT_EQ(LeerArchivo(dir / "RegDat.log").value_or(""), registro);
            if (::testing::Test::HasFailure()) return;
        }
        // Every step of the pass was a place to die: register, backup, settings, journal, log.
        EXPECT_GT(matadas, 15);
    }
}

// The same pass into a register that already holds calls, with its backup: the new calls are
// written at the end of the file and the backup brought up to the calls it had. Killed at each
// operation and run again, the register ends as an uninterrupted pass leaves it, and the backup
// is always an earlier state of it (its first calls).
TEST(Durabilidad, LeerLogSobreUnRegistroConLlamadasMatadoEnCadaOperacion) {
    const auto preparar = [](const fs::path& datos) {
        Preparar(datos, false);
        Log previo;
        previo.NombreSaveLog(datos / "RegDat.log");
        for (int k = 0; k < 3; ++k)
            previo.AnadirItem(F(2026, 12, 1 + k), F(2026, 12, 1, 9, 0).HoraDelDia(), "00:03:00",
                              "1", 0, "Metropolitana", "Antes", "", 0, 1, 1);
        previo.SalvarLog();
        previo.SalvarLog();
    };
    CarpetaTemporal ref;
    preparar(ref.Ruta());
    ASSERT_EQ(EjecutarCli(LeerLog(ref.Ruta(), false)).codigo, 0);
    const std::string registro = LeerArchivo(ref / "RegDat.log").value_or("");
    ASSERT_EQ(registro.size(), 11 * kBytesLlamada);
    const std::string bono = Cargar(ref.Ruta()).bono.tiempo(0);

    int matadas = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("killed at operation " + std::to_string(n));
        CarpetaTemporal dir;
        preparar(dir.Ruta());
        if (EjecutarCli(LeerLog(dir.Ruta(), false), {}, {Matar(n)}).senal != SIGKILL) break;
        ++matadas;
        const std::string copia = LeerArchivo(dir / "RegDat.bak").value_or("");
        const std::string tras = LeerArchivo(dir / "RegDat.log").value_or("");
        EXPECT_EQ(tras.compare(0, copia.size(), copia), 0);
        EXPECT_EQ(copia.size() % kBytesLlamada, 0u);
        const auto r = EjecutarCli(LeerLog(dir.Ruta(), false));
        EXPECT_TRUE(r.codigo == 0 || r.codigo == 3) << r.errores;
        EXPECT_EQ(LeerArchivo(dir / "RegDat.log").value_or(""), registro);
        const std::string final_copia = LeerArchivo(dir / "RegDat.bak").value_or("");
        EXPECT_EQ(registro.compare(0, final_copia.size(), final_copia), 0);
        EXPECT_GE(final_copia.size(), 3 * kBytesLlamada);
        EXPECT_EQ(Cargar(dir.Ruta()).bono.tiempo(0), bono);
        EXPECT_FALSE(ExisteArchivo(dir / Log::kArchivoPasada));
        EXPECT_TRUE(SinLog(dir.Ruta()));
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(matadas, 10);
}

// A pass killed while its journal is in the pass lock file, finished by the next pass (here, in
// this process): that pass flushes the register before the journal goes, also when the killed
// pass had appended the calls already, since it may have died before its own flush and left
// them in memory only, where a power cut after the journal went would lose them.
TEST(Durabilidad, ElDiarioDeUnaPasadaMatadaSeVaConSusLlamadasEnElDisco) {
    CarpetaTemporal ref;
    Preparar(ref.Ruta(), false);
    ASSERT_EQ(EjecutarCli(LeerLog(ref.Ruta(), false)).codigo, 0);
    const std::string registro = LeerArchivo(ref / "RegDat.log").value_or("");
    ASSERT_EQ(registro.size(), 8 * kBytesLlamada);

    int con_diario = 0, ya_anadidas = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("killed at operation " + std::to_string(n));
        CarpetaTemporal dir;
        Preparar(dir.Ruta(), false);
        if (EjecutarCli(LeerLog(dir.Ruta(), false), {}, {Matar(n)}).senal != SIGKILL) break;
        if (LeerArchivo(dir / Log::kArchivoBloqueoPasada).value_or("").empty()) continue;
        ++con_diario;
        if (LeerArchivo(dir / "RegDat.log").value_or("") == registro) ++ya_anadidas;

        FijarCarpetaDatos(dir.Ruta());
        Estado e = Cargar(dir.Ruta());
        Log log;
        log.NombreSaveLog(dir / "RegDat.log");
        log.CargarLog();
        log.NombreLog(dir / "modemlog.txt");
        log.Asignaciones(&e.ajustes.asignaciones);
        log.GuardarAjustesCon([&](const cBono& b, const colConexion& d) {
            SalvarAjustes(dir / "Varibles.Dat", e.ajustes, b, d);
        });
        {
            const std::lock_guard<std::mutex> g(g_notados_m);
            g_notados.clear();
        }
        g_notar = true;
        const PasoLog paso = log.AnadirLog(e.bono, e.ajustes.festivos, e.diario);
        g_notar = false;
        // Calls finished here are a success; with all of them there already, nothing was new.
        EXPECT_TRUE(paso.exito || paso.fallo == PasoLog::Fallo::SinLog) << paso.problema;
        EXPECT_FALSE(paso.pendiente) << paso.problema;
        EXPECT_EQ(LeerArchivo(dir / "RegDat.log").value_or(""), registro);
        EXPECT_EQ(LeerArchivo(dir / Log::kArchivoBloqueoPasada).value_or("x"), "");
        struct stat st {};
        ASSERT_EQ(::stat((dir / "RegDat.log").c_str(), &st), 0);
        const std::lock_guard<std::mutex> g(g_notados_m);
        EXPECT_EQ(g_notados.count({st.st_dev, st.st_ino}), 1u) << "the register was not flushed";
        if (::testing::Test::HasFailure()) return;
    }
    // Killed before the calls were appended, and after (before and after their flush).
    EXPECT_GT(con_diario, ya_anadidas);
    EXPECT_GE(ya_anadidas, 2);
}

// A simulated dial and hang-up killed between or inside their writes: the line and the modem
// log never disagree. A connected line has its "in use" lines in the log, a free one its
// "closed" lines; the call is recorded once.
TEST(Durabilidad, ElSimuladorMatadoEntreSusEscriturasNoPierdeLaLlamada) {
    const auto orden = [](const fs::path& datos, std::vector<std::string> resto) {
        std::vector<std::string> a{"simulador"};
        a.insert(a.end(), resto.begin(), resto.end());
        a.push_back("--datos");
        a.push_back(datos.string());
        return a;
    };
    const auto conectada = [&](const fs::path& datos) {
        return EjecutarCli(orden(datos, {"estado"})).salida.find("Conectado") != std::string::npos;
    };
    for (const bool en_colgar : {false, true}) {
        int matadas = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(en_colgar ? "colgar" : "marcar") + " killed at operation " +
                         std::to_string(n));
            CarpetaTemporal dir;
            prueba::EscribirTabla(dir / "Tarifas.Dat", {prueba::TarifaEjemplo()});
            EscribirAtomico(dir / "Brivalon.cfg", "sistema = simulador\n");
            EscribirAtomico(dir / Simulador::kArchivoConfiguracion,
                            "entrada = Casa\nretardo = 0\n");
            if (en_colgar) ASSERT_EQ(EjecutarCli(orden(dir.Ruta(), {"marcar", "Casa"})).codigo, 0);
            const auto r = EjecutarCli(
                orden(dir.Ruta(), en_colgar ? std::vector<std::string>{"colgar"}
                                            : std::vector<std::string>{"marcar", "Casa"}),
                {}, {Matar(n)});
            if (r.senal != SIGKILL) break;
            ++matadas;
            const bool conectada_ahora = conectada(dir.Ruta());
            const std::string log = LeerArchivo(dir / "modemlog.txt").value_or("");
            if (conectada_ahora) {
                // Seen connected: its lines are in the log, and a hang-up ends the call there.
                EXPECT_NE(log.find("in use"), std::string::npos);
                EXPECT_NE(log.find("CONNECT"), std::string::npos);
                EXPECT_EQ(EjecutarCli(orden(dir.Ruta(), {"colgar"})).codigo, 0);
                const auto paso = EjecutarCli({"leer-log", "--datos", dir.Ruta().string()});
                EXPECT_EQ(paso.codigo, 0) << paso.errores;
                EXPECT_EQ(paso.salida.find('\n'), paso.salida.rfind('\n', paso.salida.size() - 2))
                    << "one call: " << paso.salida;
            } else if (en_colgar) {
                // Free again: the call's closing lines are in the log and it is recorded.
                const auto paso = EjecutarCli({"leer-log", "--datos", dir.Ruta().string()});
                EXPECT_EQ(paso.codigo, 0) << paso.errores << log;
                EXPECT_EQ(std::count(paso.salida.begin(), paso.salida.end(), '\n'), 2)
                    << paso.salida;
            } else {
                // A dial that never got under way leaves no open section behind it.
                EXPECT_EQ(log.find("in use"), std::string::npos) << log;
            }
            const auto registro = EjecutarCli({"registro", "--datos", dir.Ruta().string()});
            const size_t filas = static_cast<size_t>(
                std::count(registro.salida.begin(), registro.salida.end(), '\n'));
            EXPECT_EQ(filas, en_colgar || log.find("in use") != std::string::npos ? 2u : 1u)
                << registro.salida;
            if (::testing::Test::HasFailure()) break;
        }
        EXPECT_GT(matadas, 3);
    }
}

} // namespace
} // namespace brivalon
