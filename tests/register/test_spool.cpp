// The spool folder of per-link files: what is imported, what is left unread and why, links
// still up, links whose pppd died, files the meter may not remove.
//
// The hook's files belong to this test's user, which the reader is told is the hook's; /proc
// and /sys/class/net are small fake trees.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <map>
#include <set>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/bono.h"
#include "core/archivo.h"
#include "core/carpeta.h"
#include "core/conexion.h"
#include "core/festivos.h"
#include "core/reloj.h"
#include "register/log.h"
#include "support/carpeta_temporal.h"
#include "support/linea_modem.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;
using namespace prueba;

const FechaHora kUso = F(2026, 12, 14, 10, 0, 0), kCierre = kUso + 300;

// What the hook writes at link up, and at link down.
std::string Subida(FechaHora t, long pid, std::string_view entrada = "Casa",
                   const std::string& iface = "ppp0") {
    const std::string marca = "ttyS0 on " + iface + " (pppd " + std::to_string(pid) + ")";
    std::string s = LineaModem(t, marca + " in use.");
    if (!entrada.empty()) s += LineaModem(t, "Entrada: " + std::string(entrada));
    return s + LineaModem(t, "Recv: <cr><lf>CONNECT 33600<cr><lf>");
}
std::string Bajada(FechaHora t, long pid) {
    return LineaModem(t, "Hanging up the modem.") + LineaModem(t, "Session Statistics:") +
           LineaModem(t, "               Reads : 10240 bytes") +
           LineaModem(t, "               Writes: 5120 bytes") +
           LineaModem(t, "ttyS0 on ppp0 (pppd " + std::to_string(pid) + ") closed.");
}
std::string Nombre(FechaHora t, long pid, const char* iface = "ppp0") {
    char s[64];
    std::snprintf(s, sizeof s, "enlace-%04d%02d%02d%02d%02d%02d-%s-%ld.log", t.Anio(), t.Mes(),
                  t.Dia(), t.Horas(), t.Minutos(), t.Segs(), iface, pid);
    return s;
}

class Spool : public ::testing::Test {
protected:
    Spool() {
        FijarCarpetaDatos(datos_);
        fs::create_directories(datos_);
        fs::create_directories(spool_);
        fs::create_directories(proc_);
        fs::create_directories(red_);
        std::ofstream(proc_ / "stat") << "cpu 1 2 3\nbtime 1000\n";
        EscribirTabla(datos_ / "Tarifas.Dat",
                      {TarifaEjemplo(), TarifaSinCuota("10DIA"), TarifaSinCuota("50DIA"),
                       TarifaSinCuota("10NOCHE"), TarifaSinCuota("50NOCHE"),
                       TarifaPlana("Otra", "6")});
        asignaciones_.Anadir({"Casa", "Otra", "Ninguno"});
        Preparar(log_);
    }
    void Preparar(Log& log) {
        log.NombreLog(spool_);
        log.NombreSaveLog(datos_ / "RegDat.log");
        log.Asignaciones(&asignaciones_);
        log.Spool({static_cast<unsigned>(::getuid()), proc_, red_});
    }
    fs::path Escribir(const std::string& nombre, const std::string& texto) const {
        EscribirAtomico(spool_ / nombre, texto);
        return spool_ / nombre;
    }
    // A process in the fake /proc: its name and its start, in seconds after boot.
    void Proceso(long pid, const char* nombre, long inicio) const {
        fs::create_directories(proc_ / std::to_string(pid));
        std::ofstream f(proc_ / std::to_string(pid) / "stat");
        f << pid << " (" << nombre << ") S 1 1 1 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 "
          << inicio * ::sysconf(_SC_CLK_TCK) << " 1000 100\n";
    }
    // Seconds after the fake boot (btime 1000) of an instant of local time.
    static long TrasArranque(FechaHora t) {
        std::tm tm{};
        tm.tm_year = t.Anio() - 1900, tm.tm_mon = t.Mes() - 1, tm.tm_mday = t.Dia();
        tm.tm_hour = t.Horas(), tm.tm_min = t.Minutos(), tm.tm_sec = t.Segs(), tm.tm_isdst = -1;
        return static_cast<long>(std::mktime(&tm)) - 1000;
    }
    PasoLog Pasar() { return log_.AnadirLog(bono_, festivos_, diario_); }

    CarpetaTemporal dir_;
    fs::path datos_ = dir_ / "datos", spool_ = dir_ / "spool", proc_ = dir_ / "proc",
             red_ = dir_ / "net";
    ListaAsignaciones asignaciones_;
    Log log_;
    cBono bono_;
    ListaFestivos festivos_;
    colConexion diario_;
};

// A finished file gives its call, priced with the assignment of the entry it names when there
// is no journal item; the entry's name is never read as a keyword. The file is removed.
TEST_F(Spool, UnArchivoTerminadoDaSuLlamadaConLaAsignacionDeSuEntrada) {
    struct Caso {
        const char* entrada;
        const char* tarifa;
        const char* conexion;
        const char* importe;
    } casos[] = {
        {"Casa", "Otra", "Casa", "30"},              // 5 min at 6
        {"closed", "Metropolitana", "closed", "90"}, // no assignment: the default one
        {"CONNECT in use", "Metropolitana", "CONNECT in use", "90"},
        {"", "", "", ""}, // no entry line: the default tariff, recorded as none
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        fs::remove(datos_ / "RegDat.log");
        Log log;
        Preparar(log);
        const fs::path f =
            Escribir(Nombre(kUso, 4242), Subida(kUso, 4242, c.entrada) + Bajada(kCierre, 4242));
        const PasoLog paso = log.AnadirLog(bono_, festivos_, diario_);
        ASSERT_TRUE(paso.exito) << paso.problema;
        ASSERT_EQ(log.Count(), 1);
        EXPECT_EQ(log.Tarifa(0), c.tarifa);
        EXPECT_EQ(log.Conexion(0), c.conexion);
        EXPECT_EQ(log.Duracion(0), "00:05:00");
        if (*c.entrada) EXPECT_EQ(log.importe(0), c.importe);
        EXPECT_EQ(log.Recibidos(0), 10);
        EXPECT_EQ(log.Enviados(0), 5);
        EXPECT_FALSE(fs::exists(f));
        EXPECT_TRUE(paso.avisos.empty());
    }
}

// What the hook did not write is left where it is, unread, and the user told once which file
// and why; it never blocks the pass, and the hook's own file beside it is imported.
TEST_F(Spool, LoQueNoEscribioElGanchoSeDejaSinLeerYSeAvisaUnaVez) {
    const std::string llamada = Subida(kUso, 4242) + Bajada(kCierre, 4242);
    const fs::path fuera = dir_ / "fuera.log";
    EscribirAtomico(fuera, llamada);
    struct Caso {
        const char* que;
        std::function<void(const fs::path&)> crear;
        const char* motivo;
    } casos[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "no es un archivo normal"},
        {"a symlink", [&](const fs::path& p) { fs::create_symlink(fuera, p); }, "enlace simbólico"},
        {"a second name", [&](const fs::path& p) { fs::create_hard_link(fuera, p); },
         "más de un nombre"},
        {"a huge sparse file",
         [](const fs::path& p) {
             std::ofstream(p).close();
             fs::resize_file(p, uintmax_t{1} << 30);
         },
         "demasiado grande"},
        {"another user's file",
         [&](const fs::path& p) {
             EscribirAtomico(p, llamada);
             if (::getuid() == 0) ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
         },
         "no es de"},
    };
    int otra = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        if (std::string(c.que) == "another user's file" && ::getuid() != 0)
            continue; // files of another user need root
        const fs::path mala = spool_ / Nombre(kUso + 3600 * ++otra, 5000 + otra);
        c.crear(mala);
        const fs::path buena = Escribir(Nombre(kUso + 7200 * otra, 4242), llamada);
        const int antes = log_.Count();
        PasoLog paso = Pasar();
        EXPECT_TRUE(paso.exito) << paso.problema;
        EXPECT_EQ(log_.Count(), antes + (otra == 1 ? 1 : 0)); // the same call each time
        EXPECT_FALSE(fs::exists(buena));
        ASSERT_EQ(paso.avisos.size(), 1u);
        EXPECT_NE(paso.avisos[0].find(mala.string()), std::string::npos) << paso.avisos[0];
        EXPECT_NE(paso.avisos[0].find(c.motivo), std::string::npos) << paso.avisos[0];
        // Left in place, and not told again.
        EXPECT_TRUE(fs::exists(fs::symlink_status(mala)));
        paso = Pasar();
        EXPECT_TRUE(paso.avisos.empty());
        EXPECT_TRUE(ExisteArchivo(fuera));
        fs::remove(mala);
    }
}

// The file of a link still up is left for a later pass, and its journal item stays. A lock on a
// file tells nothing (anyone of the dial-up group can take one): a finished file is taken while
// someone holds it; one whose link is gone without its end waits while it is held (the end may
// be on its way), the user told that another process holds it, and is taken once released.
TEST_F(Spool, UnEnlaceArribaSeDejaParaMasTardeYUnBloqueoSoloRetrasaLoQueNoHaTerminado) {
    Proceso(4242, "pppd", TrasArranque(kUso) - 20);
    const fs::path abierta = Escribir(Nombre(kUso, 4242), Subida(kUso, 4242));
    diario_.Add(kUso, "Otra", "Ninguno", "Casa");
    diario_.Add(kUso - 3600, "Otra", "Ninguno", "Vieja"); // a call that never reached the spool
    PasoLog paso = Pasar();
    EXPECT_FALSE(paso.exito);
    EXPECT_EQ(paso.fallo, PasoLog::Fallo::SeccionAbierta);
    EXPECT_TRUE(fs::exists(abierta));
    EXPECT_EQ(log_.DateConexion(), kUso);

    const fs::path terminada =
        Escribir(Nombre(kUso + 600, 4343), Subida(kUso + 600, 4343, "") + Bajada(kUso + 900, 4343));
    const fs::path sin_final = Escribir(Nombre(kUso + 1000, 4444), Subida(kUso + 1000, 4444, ""));
    EXPECT_EQ(log_.DateConexion(), kUso + 1000);
    {
        const int a = ::open(terminada.c_str(), O_RDONLY), b = ::open(sin_final.c_str(), O_RDONLY);
        ASSERT_EQ(::flock(a, LOCK_EX), 0);
        ASSERT_EQ(::flock(b, LOCK_EX), 0);
        paso = Pasar();
        EXPECT_TRUE(paso.exito) << paso.problema;
        EXPECT_EQ(log_.Count(), 1);
        EXPECT_EQ(log_.Duracion(0), "00:05:00");
        EXPECT_FALSE(fs::exists(terminada));
        EXPECT_TRUE(fs::exists(sin_final));
        ASSERT_EQ(paso.avisos.size(), 1u);
        EXPECT_NE(paso.avisos[0].find("otro proceso lo tiene bloqueado"), std::string::npos)
            << paso.avisos[0];
        EXPECT_EQ(paso.avisos[0].find("no han terminado"), std::string::npos);
        // Nothing else to take: the pass says why it waits.
        paso = Pasar();
        EXPECT_EQ(paso.fallo, PasoLog::Fallo::SeccionAbierta);
        EXPECT_NE(paso.problema.find("otro proceso lo tiene bloqueado"), std::string::npos)
            << paso.problema;
        ::close(a);
        ::close(b);
    }
    paso = Pasar();
    EXPECT_TRUE(paso.exito) << paso.problema;
    EXPECT_EQ(log_.Count(), 2);
    EXPECT_FALSE(fs::exists(sin_final));
    if (!paso.copia.empty()) fs::remove(paso.copia);
    EXPECT_TRUE(fs::exists(abierta));
    ASSERT_EQ(diario_.Count(), 1); // the call still up keeps its item; the stale one is gone
    EXPECT_EQ(diario_.Item(1).Conexion(), "Casa");
}

// A file without its closing lines whose link is gone is the call of a pppd that died: it is
// closed at the last moment the meter saw the link up (else at the file's last stamp), with 0 KB,
// the user told and the file kept as a dated copy.
TEST_F(Spool, LaLlamadaDeUnPppdMuertoSeCierraCuandoSeVioArribaPorUltimaVez) {
    struct Caso {
        const char* que;
        long pid;
        const char* iface;
        std::function<void()> vivo, muerto;
        bool visto; // the meter saw it up 10 minutes after it came up
    } casos[] = {
        {"pppd gone", 4242, "ppp0", [&] { Proceso(4242, "pppd", TrasArranque(kUso) - 20); },
         [&] { fs::remove_all(proc_ / "4242"); }, true},
        {"its number taken by another program", 4242, "ppp0",
         [&] { Proceso(4242, "pppd", TrasArranque(kUso) - 20); },
         [&] { Proceso(4242, "bash", TrasArranque(kUso) - 20); }, true},
        {"another pppd started after the call", 4242, "ppp0",
         [&] { Proceso(4242, "pppd", TrasArranque(kUso) - 20); },
         [&] { Proceso(4242, "pppd", TrasArranque(kUso) + 3600); }, true},
        {"a link with no pppd whose interface is gone", 0, "ppp1",
         [&] { fs::create_directory(red_ / "ppp1"); }, [&] { fs::remove(red_ / "ppp1"); }, true},
        {"never seen up by the meter", 4242, "ppp0", [] {}, [&] { fs::remove_all(proc_ / "4242"); },
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        fs::remove(datos_ / "RegDat.log");
        fs::remove(datos_ / Log::kArchivoVistos);
        Log log;
        Preparar(log);
        const fs::path f =
            Escribir(Nombre(kUso, c.pid, c.iface),
                     Subida(kUso, c.pid, "Casa", c.iface) + LineaModem(kUso + 5, "x"));
        c.vivo();
        if (c.visto) {
            log.EnlacesArriba(kUso + 600);
            EXPECT_FALSE(log.AnadirLog(bono_, festivos_, diario_).exito); // still up
        }
        c.muerto();
        const PasoLog paso = log.AnadirLog(bono_, festivos_, diario_);
        ASSERT_TRUE(paso.exito) << paso.problema;
        ASSERT_EQ(log.Count(), 1);
        EXPECT_EQ(log.Duracion(0), c.visto ? "00:10:00" : "00:00:05");
        EXPECT_EQ(log.Recibidos(0), 0);
        EXPECT_EQ(log.Enviados(0), 0);
        EXPECT_FALSE(fs::exists(f));
        ASSERT_EQ(paso.avisos.size(), 1u);
        EXPECT_NE(paso.avisos[0].find("pppd terminó"), std::string::npos) << paso.avisos[0];
        ASSERT_FALSE(paso.copia.empty());
        EXPECT_EQ(paso.copia.parent_path(), datos_);
        fs::remove(paso.copia);
    }
}

// A pppd killed seconds after its link came up: its call is closed at the last tick the meter
// saw the link up, with the bytes its interface had counted then. Seeing it each tick costs
// the disk nothing: the data folder's record is written once a minute.
TEST_F(Spool, UnPppdMuertoEnSeguidaSeCierraEnElUltimoTickQueLoVio) {
    Proceso(4242, "pppd", TrasArranque(kUso) - 20);
    Escribir(Nombre(kUso, 4242), Subida(kUso, 4242));
    const auto contadores = [&](const char* rx, const char* tx) {
        fs::create_directories(red_ / "ppp0" / "statistics");
        std::ofstream(red_ / "ppp0" / "statistics" / "rx_bytes") << rx << '\n';
        std::ofstream(red_ / "ppp0" / "statistics" / "tx_bytes") << tx << '\n';
    };
    contadores("1024", "1024");
    log_.EnlacesArriba(kUso + 1);
    const std::string escrito = LeerArchivo(datos_ / Log::kArchivoVistos).value_or("");
    ASSERT_FALSE(escrito.empty());
    for (int s = 2; s <= 17; ++s) {
        contadores(std::to_string(2560 * s).c_str(), std::to_string(1024 * s).c_str());
        log_.EnlacesArriba(kUso + s);
    }
    EXPECT_EQ(LeerArchivo(datos_ / Log::kArchivoVistos).value_or(""), escrito);
    fs::remove_all(proc_ / "4242");
    fs::remove_all(red_ / "ppp0");
    const PasoLog paso = Pasar();
    ASSERT_TRUE(paso.exito) << paso.problema;
    ASSERT_EQ(log_.Count(), 1);
    EXPECT_EQ(log_.Duracion(0), "00:00:17");
    EXPECT_EQ(log_.Recibidos(0), 42); // 43 520 bytes
    EXPECT_EQ(log_.Enviados(0), 17);
    if (!paso.copia.empty()) fs::remove(paso.copia);
}

// A finished file the meter may not remove is remembered and never imported again. The folder
// refuses the removal: read-only for a user, a file mounted on itself (a private mount
// namespace) for root, who may remove anything else.
TEST_F(Spool, UnArchivoQueNoSePuedeBorrarSeRecuerdaYNoSeVuelveALeer) {
    const fs::path f = Escribir(Nombre(kUso, 4242), Subida(kUso, 4242) + Bajada(kCierre, 4242));
    const auto pasar_dos_veces = [&]() -> int {
        const PasoLog uno = Pasar();
        const PasoLog dos = Pasar();
        if (!uno.exito || uno.pendiente || uno.anadidas != 1) return 10;
        if (dos.anadidas != 0 || log_.Count() != 1) return 11;
        if (!fs::exists(f)) return 12; // it was to stay
        if (ExisteArchivo(datos_ / Log::kArchivoPasada)) return 13;
        Log leido;
        leido.NombreSaveLog(datos_ / "RegDat.log");
        leido.CargarLog();
        return leido.Count() == 1 ? 0 : 14;
    };
    if (::geteuid() != 0) {
        fs::permissions(spool_, fs::perms::owner_read | fs::perms::owner_exec);
        const int r = pasar_dos_veces();
        fs::permissions(spool_, fs::perms::owner_all);
        EXPECT_EQ(r, 0);
        return;
    }
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(f.c_str(), f.c_str(), nullptr, MS_BIND, nullptr) != 0)
            ::_exit(20);
        ::_exit(pasar_dos_veces());
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(pid, &estado, 0), pid);
    ASSERT_TRUE(WIFEXITED(estado));
    if (WEXITSTATUS(estado) == 20) GTEST_SKIP() << "Se omite: no hay un espacio de montajes propio.";
    EXPECT_EQ(WEXITSTATUS(estado), 0);
}

// Whatever another member of the dial-up group leaves in the folder, a pass never stops at it
// and never loses the other calls: a name too long for a dated copy's, a record of the last
// sight of a link far in the future, thousands of files that are not the hook's, more of the
// hook's files than one pass reads. Each call is recorded once, with its real length.
TEST_F(Spool, NadaDeLoQueHayaEnLaCarpetaDetieneNiPierdeLasDemasLlamadas) {
    const FechaHora ahora = kUso + 86400;
    FijarReloj([&] { return ahora; });
    struct Caso {
        const char* que;
        std::function<void()> preparar;
        int llamadas; // besides the honest one
        std::function<void(const Log&, const std::vector<PasoLog>&)> comprobar;
        bool solo_root = false;
    };
    const std::string muerta = Subida(kUso, 4242) + LineaModem(kUso + 5, "x");
    const Caso casos[] = {
        {"a dead link's file renamed to a 230-byte name",
         [&] { Escribir("enlace-" + std::string(220, 'x') + ".log", muerta); }, 1,
         [&](const Log&, const std::vector<PasoLog>& pasos) {
             ASSERT_FALSE(pasos[0].copia.empty());
             EXPECT_EQ(pasos[0].copia.parent_path(), datos_);
             EXPECT_LE(pasos[0].copia.filename().string().size(), 255u);
             EXPECT_TRUE(fs::exists(pasos[0].copia));
         }},
        {"the last sight of a dead link recorded in the year 2533",
         [&] {
             const std::string nombre = Nombre(kUso, 4242);
             Escribir(nombre, muerta);
             std::string hex;
             for (const unsigned char c : nombre) {
                 char h[3];
                 std::snprintf(h, sizeof h, "%02x", c);
                 hex += h;
             }
             std::ofstream(datos_ / Log::kArchivoVistos)
                 << hex << ' ' << F(2533, 10, 8, 0, 0, 0).Segundos() << '\n';
         },
         1,
         [&](const Log& log, const std::vector<PasoLog>& pasos) {
             EXPECT_EQ(log.Duracion(0), "24:00:00"); // until now, no later
             ASSERT_FALSE(pasos[0].copia.empty());
             EXPECT_TRUE(fs::exists(pasos[0].copia));
             for (const std::string& a : pasos[0].avisos)
                 EXPECT_EQ(a.find("2533"), std::string::npos) << a;
         }},
        {"2000 empty files of another user",
         [&] {
             for (int i = 0; i < 2000; ++i) {
                 const fs::path p = Escribir(Nombre(kUso - 60 - i, 9000 + i), "");
                 ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
             }
         },
         0,
         [&](const Log&, const std::vector<PasoLog>& pasos) {
             ASSERT_EQ(pasos[0].avisos.size(), 1u);
             EXPECT_NE(pasos[0].avisos[0].find("2000 archivos"), std::string::npos)
                 << pasos[0].avisos[0];
         },
         true},
        {"300 finished calls of the hook",
         [&] {
             for (int i = 0; i < 300; ++i) {
                 const FechaHora t = kUso - 600 * (i + 1);
                 Escribir(Nombre(t, 6000 + i), Subida(t, 6000 + i) + Bajada(t + 300, 6000 + i));
             }
         },
         300,
         [&](const Log&, const std::vector<PasoLog>& pasos) {
             EXPECT_GT(pasos.size(), 1u) << "one pass read them all";
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        if (c.solo_root && ::getuid() != 0) {
            std::printf("Se omite «%s»: los archivos de otro usuario necesitan root.\n", c.que);
            continue;
        }
        for (const auto& e : fs::directory_iterator(spool_)) fs::remove(e.path());
        for (const auto& e : fs::directory_iterator(datos_))
            if (e.path().filename() != "Tarifas.Dat") fs::remove(e.path());
        Log log;
        Preparar(log);
        bono_ = cBono();
        diario_ = colConexion();
        c.preparar();
        Escribir(Nombre(kUso + 7200, 4343), Subida(kUso + 7200, 4343) + Bajada(kUso + 7500, 4343));
        std::vector<PasoLog> pasos;
        for (int i = 0; i < 10; ++i) {
            PasoLog paso = log.AnadirLog(bono_, festivos_, diario_);
            if (!paso.exito) break;
            pasos.push_back(std::move(paso));
        }
        if (pasos.empty()) {
            ADD_FAILURE() << "no pass took anything";
            continue;
        }
        EXPECT_EQ(log.Count(), c.llamadas + 1);
        std::set<std::string> claves;
        for (int i = 0; i < log.Count(); ++i) claves.insert(Log::Clave(log.RegistroEn(i)));
        EXPECT_EQ(claves.size(), static_cast<size_t>(log.Count())) << "a call recorded twice";
        c.comprobar(log, pasos);
    }
    FijarReloj({});
}

// pppd names the user who started it, and the hook writes that name into the link file: each
// user's meter takes only its user's calls (and those that name no one, or root, whose pppd
// started from no login session), and leaves the others' in the folder for their meters. A
// household that shares one register says so with a file in the data folder: it takes them all.
TEST_F(Spool, CadaMedidorTomaSoloLasLlamadasDeSuUsuario) {
    const char* usuarios[] = {"ana", "beto", "", "root"};
    struct Caso {
        const char* medidor;
        bool compartido;
        std::set<std::string> tomadas; // by entry: each file's entry is its user ("-": none)
    };
    const Caso casos[] = {
        {"ana", false, {"ana", "-", "root"}},
        {"beto", false, {"beto", "-", "root"}},
        {"ana", true, {"ana", "beto", "-", "root"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.medidor) + (c.compartido ? ", shared" : ""));
        for (const auto& e : fs::directory_iterator(spool_)) fs::remove(e.path());
        fs::remove(datos_ / "RegDat.log");
        fs::remove(datos_ / Log::kArchivoCompartido);
        if (c.compartido) std::ofstream(datos_ / Log::kArchivoCompartido).close();
        std::map<std::string, fs::path> archivos;
        for (int i = 0; i < 4; ++i) {
            const FechaHora t = kUso + 600 * i;
            const std::string u = usuarios[i], entrada = u.empty() ? "-" : u;
            std::string texto = Subida(t, 4000 + i, entrada);
            if (!u.empty()) texto += LineaModem(t, "Usuario: " + u);
            archivos[entrada] = Escribir(Nombre(t, 4000 + i), texto + Bajada(t + 60, 4000 + i));
        }
        Log log;
        Preparar(log);
        OpcionesSpool o{static_cast<unsigned>(::getuid()), proc_, red_};
        o.usuario = c.medidor;
        log.Spool(o);
        const PasoLog paso = log.AnadirLog(bono_, festivos_, diario_);
        ASSERT_TRUE(paso.exito) << paso.problema;
        std::set<std::string> tomadas;
        for (int i = 0; i < log.Count(); ++i) tomadas.insert(log.Conexion(i));
        EXPECT_EQ(tomadas, c.tomadas);
        EXPECT_EQ(log.Count(), static_cast<int>(c.tomadas.size()));
        for (const auto& [entrada, archivo] : archivos)
            EXPECT_EQ(fs::exists(archivo), !c.tomadas.count(entrada)) << entrada;
        EXPECT_TRUE(paso.avisos.empty()); // another user's call is nothing to tell
    }
}

} // namespace
} // namespace brivalon
