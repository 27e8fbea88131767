// The modem-log hook, run with the environment pppd (or NetworkManager's dispatcher) gives it:
// one file per link-up in the spool folder, and what the modem-log reader makes of each.
//
// Calls below are on Monday 14 December 2026 from 10:00:00 local time. The data folder's
// tariff "Otra" charges 6 a minute all day with no connection fee, so a 5-minute call costs 30.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/bono.h"
#include "core/carpeta.h"
#include "core/conexion.h"
#include "core/festivos.h"
#include "hook/gancho.h"
#include "platform/pppd.h"
#include "register/log.h"
#include "support/carpeta_temporal.h"
#include "support/miembro_dip.h"
#include "support/tabla_prueba.h"
#include "support/zona.h"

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

void Escribir(const fs::path& p, const std::string& texto) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << texto;
}

// What the Debian ip-up / ip-down scripts and pppd put in the environment of a call on ppp0.
EntornoGancho Entorno(const std::string& pid = "4321", const std::string& iface = "ppp0") {
    EntornoGancho e{{"PPP_IFACE", iface},      {"PPP_TTY", "/dev/ttyS0"},  {"PPP_SPEED", "115200"},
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
        fs::permissions(spool_, fs::perms(02770));
        fs::create_directories(raices_.run = datos_ / "run");
        raices_.proc = datos_ / "proc"; // no pppd among the test's ancestors
        raices_.sys = datos_ / "sys";
        log_.NombreSaveLog(datos_ / "RegDat.log");
    }
    ResultadoGancho Subir(std::time_t t, const EntornoGancho& e = Entorno()) {
        return EjecutarGancho(FaseGancho::Subida, spool_, e, t, raices_);
    }
    ResultadoGancho Bajar(std::time_t t, const EntornoGancho& e) {
        return EjecutarGancho(FaseGancho::Bajada, spool_, e, t, raices_);
    }
    // The spool's link files by what their names say, in that order: the local time the line
    // answered, the interface and pppd, written as an older hook named its files (the random
    // part of the name left out).
    std::vector<std::string> Archivos() const {
        std::vector<std::string> r;
        for (const auto& e : fs::directory_iterator(spool_))
            if (e.path().filename() != kArchivoSinLogPppd) r.push_back(Clave(e.path()));
        std::sort(r.begin(), r.end());
        return r;
    }
    static std::string Clave(const fs::path& archivo) {
        auto a = LeerNombreArchivoEnlace(archivo.filename().string());
        if (!a) return archivo.filename().string();
        a->marca.clear();
        return NombreArchivoEnlace(*a);
    }
    // The file whose name says that.
    fs::path Ruta(const std::string& clave) const {
        for (const auto& e : fs::directory_iterator(spool_))
            if (Clave(e.path()) == clave) return e.path();
        ADD_FAILURE() << "no file for " << clave;
        return spool_ / clave;
    }
    // One link file read into the register as a modem log, with the journal item the meter
    // notes at the call's first connected tick (under the "in use" stamp).
    PasoLog Leer(const std::string& archivo, const std::string& entrada) {
        const auto a = LeerNombreArchivoEnlace(archivo);
        EXPECT_TRUE(a) << archivo;
        if (a) diario_.Add(a->inicio, "Otra", "Ninguno", entrada);
        log_.NombreLog(Ruta(archivo));
        return log_.LeerLog(bono_, festivos_, diario_);
    }
    // A process in the fake /proc that started at `inicio`, and the boot time it counts from.
    void ProcesoDesde(long pid, std::time_t inicio, const std::string& args = "") {
        const std::time_t arranque = Local(6, 0, 0);
        Escribir(raices_.proc / "stat", "cpu 1 2 3\nbtime " + std::to_string(arranque) + "\n");
        const long tics = (inicio - arranque) * ::sysconf(_SC_CLK_TCK);
        Escribir(raices_.proc / std::to_string(pid) / "stat",
                 std::to_string(pid) + " (pppd) S 1 " + std::to_string(pid) +
                     " 0 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 " + std::to_string(tics) + " 0 0\n");
        Escribir(raices_.proc / std::to_string(pid) / "cmdline", args);
    }

    CarpetaTemporal datos_;
    fs::path spool_ = datos_ / "spool";
    RaicesGancho raices_;
    Log log_;
    cBono bono_;
    ListaFestivos festivos_;
    colConexion diario_;
};

TEST_F(Gancho, CadaSubidaTieneSuArchivoConSuHoraSuEntradaYSusBytes) {
    const Zona zona(kMadrid); // the stamps carry its offset in December, +0100
    const ResultadoGancho r = Subir(Local(10, 0, 0));
    ASSERT_TRUE(r.escrito) << r.problema;
    const std::string nombre = "enlace-20261214100000-ppp0-4321.log";
    EXPECT_EQ(Archivos(), std::vector<std::string>{nombre});
    // Named by the UTC time, with a random part no one can foresee.
    const std::string real = r.archivo.filename().string();
    EXPECT_EQ(real.substr(0, 33), "enlace-20261214090000Z-ppp0-4321-") << real;
    EXPECT_EQ(real.size(), 33u + 16 + 4) << real;
    struct stat st {};
    ASSERT_EQ(::lstat(r.archivo.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(Leer(nombre, "casa").fallo, PasoLog::Fallo::SeccionAbierta);

    // pppd's CONNECT_TIME is not what the stamps take: the wall clock is.
    ASSERT_TRUE(Bajar(Local(10, 5, 0), AlBajar(Entorno(), "9999", "2560", "1536")).escrito);
    EXPECT_EQ(Contenido(Ruta(nombre)),
              "12-14-2026 10:00:00.00 +0100 - /dev/ttyS0 on ppp0 (pppd 4321) in use.\r\n"
              "12-14-2026 10:00:00.01 +0100 - Entrada: casa\r\n"
              "12-14-2026 10:00:00.02 +0100 - Recv: <cr><lf>CONNECT 115200<cr><lf>\r\n"
              "12-14-2026 10:05:00.00 +0100 - Hanging up the modem.\r\n"
              "12-14-2026 10:05:00.01 +0100 - Session Statistics:\r\n"
              "12-14-2026 10:05:00.02 +0100 -                Reads : 1536 bytes\r\n"
              "12-14-2026 10:05:00.03 +0100 -                Writes: 2560 bytes\r\n"
              "12-14-2026 10:05:00.04 +0100 - /dev/ttyS0 on ppp0 (pppd 4321) closed.\r\n");
    const PasoLog paso = Leer(nombre, "casa");
    ASSERT_TRUE(paso.exito) << paso.problema;
    ASSERT_EQ(log_.Count(), 1);
    EXPECT_EQ(log_.Inicio(0), FechaHora::Crear(2026, 12, 14, 10, 0, 0));
    EXPECT_EQ(log_.Duracion(0), "00:05:00");
    EXPECT_EQ(log_.importe(0), "30"); // 5 minutes at 6
    EXPECT_EQ(log_.Conexion(0), "casa");
    // Bytes received go to Recibidos: 1536 / 1024 = 1.5 and 2560 / 1024 = 2.5 round to even 2.
    EXPECT_EQ(log_.Recibidos(0), 2);
    EXPECT_EQ(log_.Enviados(0), 2);
}

TEST_F(Gancho, DosEnlacesALaVezNoSeMezclan) {
    // ppp0 (pppd 100) and ppp1 (pppd 200) come up and go down interleaved.
    const EntornoGancho a = Entorno("100", "ppp0");
    EntornoGancho b = Entorno("200", "ppp1");
    b["LINKNAME"] = "trabajo";
    ASSERT_TRUE(Subir(Local(10, 0, 0), a).escrito);
    ASSERT_TRUE(Subir(Local(10, 1, 0), b).escrito);
    ASSERT_TRUE(Bajar(Local(10, 5, 0), AlBajar(a, "300", "1024", "2048")).escrito);
    ASSERT_TRUE(Bajar(Local(10, 11, 0), AlBajar(b, "600", "3072", "4096")).escrito);
    const std::vector<std::string> archivos = Archivos();
    ASSERT_EQ(archivos, (std::vector<std::string>{"enlace-20261214100000-ppp0-100.log",
                                                  "enlace-20261214100100-ppp1-200.log"}));
    struct Esperado {
        const char* entrada;
        FechaHora inicio;
        const char* duracion;
        int recibidos;
    };
    const Esperado esperados[] = {
        {"casa", FechaHora::Crear(2026, 12, 14, 10, 0, 0), "00:05:00", 2},
        {"trabajo", FechaHora::Crear(2026, 12, 14, 10, 1, 0), "00:10:00", 4}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(archivos[i]);
        const std::string texto = Contenido(Ruta(archivos[i]));
        EXPECT_EQ(EntradaDeEnlace(texto), esperados[i].entrada);
        // Nothing of the other link in this one.
        EXPECT_EQ(texto.find(i == 0 ? "ppp1" : "ppp0"), std::string::npos) << texto;
        ASSERT_TRUE(Leer(archivos[i], esperados[i].entrada).exito);
        const int k = log_.Count() - 1;
        EXPECT_EQ(log_.Inicio(k), esperados[i].inicio);
        EXPECT_EQ(log_.Duracion(k), esperados[i].duracion);
        EXPECT_EQ(log_.Recibidos(k), esperados[i].recibidos);
    }
}

TEST_F(Gancho, CadaSubidaDelMismoPppdEsOtraLlamadaPeroUnaSubidaSeApuntaUnaVez) {
    // persist: the same pppd brings the link up again after a drop.
    ASSERT_TRUE(Subir(Local(10, 0, 0)).escrito);
    // A second report of the same link-up (pppd's plugin, then ip-up) adds no file.
    const ResultadoGancho otra = Subir(Local(10, 0, 3));
    EXPECT_FALSE(otra.escrito);
    EXPECT_EQ(otra.problema, "");
    ASSERT_TRUE(Bajar(Local(10, 5, 0), AlBajar(Entorno(), "300", "0", "0")).escrito);
    // Going down again with no file open writes nothing.
    EXPECT_FALSE(Bajar(Local(10, 5, 1), AlBajar(Entorno(), "300", "0", "0")).escrito);
    ASSERT_TRUE(Subir(Local(10, 6, 0)).escrito);
    ASSERT_TRUE(Bajar(Local(10, 9, 0), AlBajar(Entorno(), "180", "0", "0")).escrito);
    const auto archivos = Archivos();
    ASSERT_EQ(archivos, (std::vector<std::string>{"enlace-20261214100000-ppp0-4321.log",
                                                  "enlace-20261214100600-ppp0-4321.log"}));
    for (const std::string& a : archivos) {
        EXPECT_TRUE(EnlaceCerrado(Contenido(Ruta(a)))) << a;
        EXPECT_EQ(EntradaDeEnlace(Contenido(Ruta(a))), "casa") << a;
    }
}

TEST_F(Gancho, ElPppdEsElQueCorreEncimaDelGancho) {
    // pppd that left the front (updetach) runs ip-up from its new process; PPPD_PID may still
    // hold the pid it started with. The pppd among the hook's ancestors is the one that runs.
    const long padre = static_cast<long>(::getppid());
    Escribir(raices_.proc / std::to_string(padre) / "stat",
             std::to_string(padre) + " (pppd) S 1 1 1 0 -1\n");
    ASSERT_TRUE(Subir(Local(10, 0, 0), Entorno("4321")).escrito);
    EXPECT_EQ(Archivos(), std::vector<std::string>{"enlace-20261214100000-ppp0-" +
                                                   std::to_string(padre) + ".log"});
    // Without one (NetworkManager's dispatcher), PPPD_PID when given.
    fs::remove_all(raices_.proc);
    ASSERT_TRUE(Subir(Local(11, 0, 0), Entorno("4321")).escrito);
    EXPECT_EQ(Archivos().back(), "enlace-20261214110000-ppp0-4321.log");
}

TEST_F(Gancho, ElMomentoDeConexionEsElDelArchivoPidDePppd) {
    // pppd writes /run/ppp0.pid when the line has answered, before the PPP negotiation; a
    // demand pppd writes it as it starts, long before any call.
    struct Caso {
        const char* que;
        std::time_t pid_escrito; // 0: no pid file
        const char* contenido;
        std::time_t pppd_desde; // 0: no /proc entry
        const char* nombre;
    };
    const Caso casos[] = {
        {"pid file 4 s before ip-up", Local(10, 0, 0), "4321\n", Local(9, 59, 30),
         "enlace-20261214100000-ppp0-4321.log"},
        {"no pid file", 0, "", 0, "enlace-20261214100004-ppp0-4321.log"},
        {"stale pid file", Local(9, 0, 0), "4321\n", 0, "enlace-20261214100004-ppp0-4321.log"},
        {"another pppd's pid file", Local(10, 0, 0), "999\n", 0,
         "enlace-20261214100004-ppp0-4321.log"},
        {"written as pppd started (demand)", Local(9, 59, 58), "4321\n", Local(9, 59, 58),
         "enlace-20261214100004-ppp0-4321.log"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        for (const auto& e : fs::directory_iterator(spool_)) fs::remove(e.path());
        fs::remove_all(raices_.proc);
        fs::remove(raices_.run / "ppp0.pid");
        if (c.pid_escrito) {
            Escribir(raices_.run / "ppp0.pid", c.contenido);
            const timespec veces[2] = {{c.pid_escrito, 0}, {c.pid_escrito, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, (raices_.run / "ppp0.pid").c_str(), veces, 0), 0);
        }
        if (c.pppd_desde) ProcesoDesde(4321, c.pppd_desde);
        ASSERT_TRUE(Subir(Local(10, 0, 4)).escrito);
        EXPECT_EQ(Archivos(), std::vector<std::string>{c.nombre});
    }
}

TEST_F(Gancho, LaEntradaDeCadaFuenteLimpiaYAcotada) {
    const std::string largo(70, 'x');
    struct Caso {
        const char* que;
        EntornoGancho cambios; // "" removes the variable
        std::string cmdline;   // pppd's command line in the fake /proc ("\0"-separated)
        std::optional<std::string> entrada;
    };
    const Caso casos[] = {
        {"linkname first", {}, "", "casa"},
        {"then ipparam", {{"LINKNAME", ""}, {"PPP_IPPARAM", "oficina"}}, "", "oficina"},
        {"then pppd's CALL_FILE",
         {{"LINKNAME", ""}, {"PPP_IPPARAM", ""}, {"CALL_FILE", "provider"}},
         "",
         "provider"},
        {"then the call on pppd's command line",
         {{"LINKNAME", ""}, {"PPP_IPPARAM", ""}},
         std::string("/usr/sbin/pppd\0call\0mi-isp\0", 26),
         "mi-isp"},
        {"NetworkManager's connection",
         {{"LINKNAME", ""}, {"PPP_IPPARAM", ""}, {"CONNECTION_ID", "Módem USB"}},
         "",
         "Módem USB"},
        {"UTF-8 kept, control characters dropped",
         {{"LINKNAME", "Tel\xC3\xA9"
                       "fono\r\n01-01-2000 00:00:00.00 - closed\x7F\xC2\x85"}},
         "",
         "Teléfono01-01-2000 00:00:00.00 - closed"},
        {"broken UTF-8 dropped",
         {{"LINKNAME", "a\xC3\xC3"
                       "b\xE2\x82"}},
         "",
         "ab"},
        {"at most 64 bytes, never half a character",
         {{"LINKNAME", std::string(63, 'x') + "\xC3\xA9"}},
         "",
         std::string(63, 'x')},
        {"none known", {{"LINKNAME", ""}, {"PPP_IPPARAM", ""}}, "", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        for (const auto& e : fs::directory_iterator(spool_)) fs::remove(e.path());
        fs::remove_all(raices_.proc);
        if (!c.cmdline.empty()) ProcesoDesde(4321, Local(9, 0, 0), c.cmdline);
        EntornoGancho e = Entorno();
        for (const auto& [k, v] : c.cambios)
            if (v.empty())
                e.erase(k);
            else
                e[k] = v;
        ASSERT_TRUE(Subir(Local(10, 0, 0), e).escrito);
        const std::string texto = Contenido(Ruta(Archivos().at(0)));
        EXPECT_EQ(EntradaDeEnlace(texto), c.entrada.value_or(""));
        EXPECT_EQ(texto.find("Entrada: ") != std::string::npos, c.entrada.has_value()) << texto;
        // Whatever the entry is called, the file is open until its link goes down.
        EXPECT_FALSE(EnlaceCerrado(texto)) << texto;
        ASSERT_TRUE(Bajar(Local(10, 1, 0), AlBajar(e, "60", "0", "0")).escrito);
        EXPECT_TRUE(EnlaceCerrado(Contenido(Ruta(Archivos().at(0)))));
    }
}

TEST_F(Gancho, SinPppdYSinBytesLeeLosContadoresDeLaInterfaz) {
    // NetworkManager's dispatcher: no pppd above the hook, no BYTES_*; the interface's own
    // counters hold them.
    EntornoGancho e{{"PPP_IFACE", "ppp0"}, {"LINKNAME", "Movil"}};
    ASSERT_TRUE(Subir(Local(10, 0, 0), e).escrito);
    EXPECT_EQ(Archivos(), std::vector<std::string>{"enlace-20261214100000-ppp0-0.log"});
    Escribir(raices_.sys / "class" / "net" / "ppp0" / "statistics" / "rx_bytes", "5120\n");
    Escribir(raices_.sys / "class" / "net" / "ppp0" / "statistics" / "tx_bytes", "1024\n");
    ASSERT_TRUE(Bajar(Local(10, 5, 0), e).escrito);
    const std::string texto = Contenido(Ruta("enlace-20261214100000-ppp0-0.log"));
    EXPECT_NE(texto.find("modem on ppp0 (pppd 0) in use."), std::string::npos) << texto;
    EXPECT_NE(texto.find("Reads : 5120 bytes"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Writes: 1024 bytes"), std::string::npos) << texto;
    ASSERT_TRUE(Leer("enlace-20261214100000-ppp0-0.log", "Movil").exito);
    EXPECT_EQ(log_.Recibidos(0), 5);
    EXPECT_EQ(log_.Enviados(0), 1);

    // Counters that cannot be read give 0; an interface name that could be a path is refused.
    ASSERT_TRUE(Subir(Local(11, 0, 0), e).escrito);
    fs::remove_all(raices_.sys);
    ASSERT_TRUE(Bajar(Local(11, 5, 0), e).escrito);
    EXPECT_NE(Contenido(Ruta("enlace-20261214110000-ppp0-0.log")).find("Reads : 0 bytes"),
              std::string::npos);
    e["PPP_IFACE"] = "../../etc";
    const ResultadoGancho r = Subir(Local(12, 0, 0), e);
    EXPECT_FALSE(r.escrito);
    EXPECT_NE(r.problema.find("no es válido"), std::string::npos) << r.problema;
}

TEST_F(Gancho, UnaLlamadaCuyoLoginFallaSeApuntaEnteraDesdeQueContesto) {
    // pppd's plugin: the line answered at BRIVALON_CONTESTO, the link never came up, and the
    // line has just been hung up (10:00:40).
    struct Caso {
        const char* que;
        std::optional<std::time_t> contesto;
        const char* nombre;
        const char* duracion;
    };
    const Caso casos[] = {
        {"answered 40 s before", Local(10, 0, 0), "enlace-20261214100000-ppp0-4321.log",
         "00:00:40"},
        {"not said", std::nullopt, "enlace-20261214100040-ppp0-4321.log", "00:00:00"},
        {"in the future", Local(10, 5, 0), "enlace-20261214100040-ppp0-4321.log", "00:00:00"},
        {"more than an hour before", Local(8, 0, 0), "enlace-20261214100040-ppp0-4321.log",
         "00:00:00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        for (const auto& e : fs::directory_iterator(spool_)) fs::remove(e.path());
        log_.BorrarLog();
        EntornoGancho e = Entorno();
        if (c.contesto) e["BRIVALON_CONTESTO"] = std::to_string(*c.contesto);
        ASSERT_TRUE(
            EjecutarGancho(FaseGancho::Fallida, spool_, e, Local(10, 0, 40), raices_).escrito);
        ASSERT_EQ(Archivos(), std::vector<std::string>{c.nombre});
        const std::string texto = Contenido(Ruta(c.nombre));
        EXPECT_TRUE(EnlaceCerrado(texto)) << texto;
        EXPECT_EQ(EntradaDeEnlace(texto), "casa");
        ASSERT_TRUE(Leer(c.nombre, "casa").exito);
        ASSERT_EQ(log_.Count(), 1);
        EXPECT_EQ(log_.Duracion(0), c.duracion);
    }
    // With the logging off nothing is written.
    std::ofstream(spool_ / kArchivoSinLogPppd).close();
    EXPECT_FALSE(
        EjecutarGancho(FaseGancho::Fallida, spool_, Entorno(), Local(11, 0, 0), raices_).escrito);
}

TEST_F(Gancho, SinRegistroNoAbreNadaPeroCierraLoAbierto) {
    std::ofstream(spool_ / kArchivoSinLogPppd).close();
    EXPECT_FALSE(Subir(Local(10, 0, 0)).escrito);
    EXPECT_FALSE(Bajar(Local(10, 5, 0), AlBajar(Entorno(), "300", "1", "1")).escrito);
    EXPECT_TRUE(Archivos().empty());
    // Switched off during a call: its file still gets its end, or it would never end.
    fs::remove(spool_ / kArchivoSinLogPppd);
    ASSERT_TRUE(Subir(Local(11, 0, 0)).escrito);
    std::ofstream(spool_ / kArchivoSinLogPppd).close();
    ASSERT_TRUE(Bajar(Local(11, 5, 0), AlBajar(Entorno(), "300", "0", "0")).escrito);
    EXPECT_TRUE(EnlaceCerrado(Contenido(Ruta(Archivos().at(0)))));
}

TEST_F(Gancho, NombresDelEntornoNoMetenPalabrasDelRegistro) {
    // A device named like a keyword must not close or connect a section by itself.
    EntornoGancho e = Entorno();
    e["PPP_TTY"] = "/dev/closed\r\n01-01-2000 00:00:00.00 - CONNECT";
    ASSERT_TRUE(Subir(Local(10, 0, 0), e).escrito);
    const std::string nombre = Archivos().at(0);
    EXPECT_FALSE(EnlaceCerrado(Contenido(Ruta(nombre))));
    ASSERT_TRUE(Bajar(Local(10, 5, 0), AlBajar(e, "300", "0", "0")).escrito);
    ASSERT_TRUE(Leer(nombre, "casa").exito);
    EXPECT_EQ(log_.Count(), 1);
    EXPECT_EQ(log_.Duracion(0), "00:05:00");
}

TEST_F(Gancho, RechazaArchivosEnlazadosYCarpetasDeLasQueNoSeFia) {
    const fs::path victima = datos_ / "victima.txt";
    std::ofstream(victima) << "intacto";
    const std::string nombre = "enlace-20261214100000-ppp0-4321.log";

    struct Caso {
        const char* que;
        std::function<void(const fs::path& carpeta)> preparar;
        FaseGancho fase;
        bool escribe = false; // a file of its own, under another name
    };
    const Caso casos[] = {
        {"a symlink where an older hook's new file went",
         [&](const fs::path& c) { fs::create_symlink(victima, c / nombre); }, FaseGancho::Subida,
         true},
        {"an open file that is a hard link",
         [&](const fs::path& c) {
             std::ofstream(victima) << "10-00 - modem on ppp0 (pppd 4321) in use.\r\n";
             fs::create_hard_link(victima, c / nombre);
         },
         FaseGancho::Bajada},
        {"an open file that is a symlink",
         [&](const fs::path& c) { fs::create_symlink(victima, c / nombre); }, FaseGancho::Bajada},
        {"the folder is writable by anyone",
         [](const fs::path& c) { fs::permissions(c, fs::perms(0777)); }, FaseGancho::Subida},
        {"the folder is a symlink",
         [&](const fs::path& c) {
             fs::remove_all(c);
             fs::create_directory_symlink(datos_.Ruta(), c);
         },
         FaseGancho::Subida},
        {"a folder above it is writable by anyone",
         [](const fs::path& c) { fs::permissions(c.parent_path(), fs::perms(0777)); },
         FaseGancho::Subida},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        std::ofstream(victima) << "intacto";
        fs::remove_all(raices_.run); // the hook's record of open links: none
        CarpetaTemporal otra;
        fs::permissions(otra.Ruta(), fs::perms(0755));
        const fs::path carpeta = otra / "arriba" / "spool";
        fs::create_directories(carpeta);
        fs::permissions(carpeta.parent_path(), fs::perms(0755));
        c.preparar(carpeta);
        const std::string antes = Contenido(victima);
        const ResultadoGancho r = EjecutarGancho(c.fase, carpeta, AlBajar(Entorno(), "1", "1", "1"),
                                                 Local(10, 0, 0), raices_);
        EXPECT_EQ(r.escrito, c.escribe) << r.problema;
        EXPECT_EQ(Contenido(victima), antes);
        if (c.fase == FaseGancho::Subida && !c.escribe) EXPECT_FALSE(r.problema.empty());
    }
}

// The hook runs under pppd's cleared environment, in the system's zone; the meter that reads
// its files may run in another. A call of 27 s that began at 09:00:00 UTC is read with its
// own date, time and length whatever either zone: finished, and cut short by a pppd that died
// (closed at the meter's last sight of it, noted in the meter's zone).
TEST_F(Gancho, LosSellosLlevanSuZonaYElMedidorLosLeeEnLaSuya) {
    struct Caso {
        const char* gancho;
        const char* medidor;
        bool termina; // false: pppd died after the meter last saw the link up
    };
    const Caso casos[] = {
        {kUtc, kMadrid, true},    {kMadrid, kUtc, true},     {kNuevaYork, kSidney, true},
        {kUtc, kMadrid, false},   {kMadrid, kUtc, false},    {kSidney, kNuevaYork, false},
    };
    const std::time_t inicio = static_cast<std::time_t>(Utc(2026, 12, 14, 9, 0, 0));
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.gancho) + " -> " + c.medidor + (c.termina ? "" : ", died"));
        for (const auto& e : fs::directory_iterator(spool_)) fs::remove(e.path());
        fs::remove(datos_ / "RegDat.log");
        fs::remove(datos_ / Log::kArchivoVistos);
        fs::remove_all(raices_.proc);
        ProcesoDesde(4321, inicio - 20);
        fs::path archivo;
        {
            const Zona zona(c.gancho);
            const ResultadoGancho r = Subir(inicio);
            ASSERT_TRUE(r.escrito) << r.problema;
            archivo = r.archivo;
            if (c.termina)
                ASSERT_TRUE(Bajar(inicio + 27, AlBajar(Entorno(), "27", "0", "0")).escrito);
        }
        const Zona zona(c.medidor);
        const FechaHora esperado = CivilDe(inicio);
        // What the live meter shows the call from.
        EXPECT_EQ(LeerNombreArchivoEnlace(archivo.filename().string())->inicio, esperado);
        Log log;
        log.NombreLog(spool_);
        log.NombreSaveLog(datos_ / "RegDat.log");
        log.Spool({static_cast<unsigned>(::geteuid()), raices_.proc, raices_.sys / "class" / "net"});
        if (!c.termina) {
            log.EnlacesArriba(CivilDe(inicio + 27));
            fs::remove_all(raices_.proc / "4321");
        }
        const PasoLog paso = log.AnadirLog(bono_, festivos_, diario_);
        ASSERT_TRUE(paso.exito) << paso.problema;
        ASSERT_EQ(log.Count(), 1);
        EXPECT_EQ(log.Inicio(0), esperado);
        EXPECT_EQ(log.Duracion(0), "00:00:27");
        if (!paso.copia.empty()) fs::remove(paso.copia);
    }
}

// Another member of the dial-up group can open, lock, rename and create files in the spool
// folder. Whatever of that they do around a call, root's hook never waits on them, the meter
// never closes the call early, and the call is recorded once with its own start and end.
TEST_F(Gancho, OtroMiembroDeDipNoDetieneElGanchoNiPierdeLaLlamada) {
    const MiembroDip otro;
    if (!otro.Falta().empty()) GTEST_SKIP() << "Se omite: " << otro.Falta();
    otro.Compartir(spool_, datos_.Ruta());
    const fs::path suya = datos_ / "suya";
    fs::create_directories(suya);
    ASSERT_EQ(::chown(suya.c_str(), otro.Uid(), otro.Dip()), 0);
    using Sosten = MiembroDip::Sosten;
    const auto bloquear = [&](int modo) {
        return [&, modo](const fs::path& archivo) {
            return std::make_unique<Sosten>(otro, [archivo, modo] {
                const int fd = ::open(archivo.c_str(), O_RDONLY);
                return fd >= 0 && ::flock(fd, modo) == 0; // held until the process ends
            });
        };
    };
    const auto renombrar = [&](const fs::path& a_donde) {
        return [&, a_donde](const fs::path& archivo) {
            EXPECT_EQ(otro.Hacer([&] { return ::rename(archivo.c_str(), a_donde.c_str()) == 0; }),
                      0);
            return std::unique_ptr<Sosten>();
        };
    };
    struct Caso {
        const char* que;
        std::function<std::unique_ptr<Sosten>(const fs::path& archivo)> durante;
        std::function<void()> antes = [] {};
    };
    const Caso casos[] = {
        {"holds a shared lock on the file", bloquear(LOCK_SH)},
        {"holds an exclusive lock on the file", bloquear(LOCK_EX)},
        {"renames it to a name the meter does not read", renombrar(spool_ / "x.txt")},
        {"renames it as another pppd's file",
         renombrar(spool_ / "enlace-20261214100000-ppp0-99.log")},
        {"moves it out of the folder", renombrar(suya / "robado.log")},
        {"takes the file names an older hook would have used",
         [](const fs::path&) { return std::unique_ptr<Sosten>(); },
         [&] {
             EXPECT_EQ(otro.Hacer([&] {
                 for (const char* n : {"enlace-20261214100000-ppp0-4321.log",
                                       "enlace-20261214100000-ppp0-4321.log.tmp"})
                     std::ofstream(spool_ / n) << "x";
                 return fs::exists(spool_ / "enlace-20261214100000-ppp0-4321.log");
             }),
                       0);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        for (const auto& e : fs::directory_iterator(spool_)) fs::remove(e.path());
        for (const auto& e : fs::directory_iterator(suya)) fs::remove(e.path());
        fs::remove(datos_ / "RegDat.log");
        fs::remove_all(raices_.proc);
        ProcesoDesde(4321, Local(9, 59, 30));
        c.antes();
        const ResultadoGancho r = Subir(Local(10, 0, 0));
        ASSERT_TRUE(r.escrito) << r.problema;
        Log log;
        log.NombreLog(spool_);
        log.NombreSaveLog(datos_ / "RegDat.log");
        log.Spool({static_cast<unsigned>(::geteuid()), raices_.proc, raices_.sys / "class" / "net"});
        const auto sosten = c.durante(r.archivo);
        if (sosten) ASSERT_TRUE(sosten->Listo());
        // While its pppd runs the call is left for later, whatever its file is called now.
        EXPECT_FALSE(log.AnadirLog(bono_, festivos_, diario_).exito);
        EXPECT_EQ(log.Count(), 0);
        // The hook goes on (a run that waited would be stopped, and fail, after a minute).
        EXPECT_EQ(EnHijo([&] {
                      return Bajar(Local(10, 5, 0), AlBajar(Entorno(), "300", "0", "0")).escrito
                                 ? 0
                                 : 1;
                  }),
                  0);
        fs::remove_all(raices_.proc / "4321");
        // Taken whole, even while someone still holds it.
        const PasoLog paso = log.AnadirLog(bono_, festivos_, diario_);
        ASSERT_TRUE(paso.exito) << paso.problema;
        ASSERT_EQ(log.Count(), 1);
        EXPECT_EQ(log.Inicio(0), FechaHora::Crear(2026, 12, 14, 10, 0, 0));
        EXPECT_EQ(log.Duracion(0), "00:05:00");
        EXPECT_FALSE(log.AnadirLog(bono_, festivos_, diario_).exito); // and only once
        EXPECT_EQ(log.Count(), 1);
    }
}

// The user who started pppd (its PPPLOGNAME) is written after the entry when it is a plain login
// name; pppd's "?" (it could not tell) and anything else are not.
TEST_F(Gancho, ElUsuarioQueArrancoPppdSeApuntaConLaLlamada) {
    const struct {
        const char* dado;
        const char* apuntado; // "": no line
    } casos[] = {
        {"ana", "ana"}, {"root", "root"}, {"j.perez-2", "j.perez-2"}, {"?", ""},
        {"a b", ""},    {"-x", ""},       {"ana\r\nclosed", ""},      {"", ""},
        {"closed", ""}, {"CONNECT", ""},  {"Dialing", ""}, // words an older reader looks for
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dado);
        for (const auto& e : fs::directory_iterator(spool_)) fs::remove(e.path());
        EntornoGancho e = Entorno();
        e["PPPLOGNAME"] = c.dado;
        const ResultadoGancho r = Subir(Local(10, 0, 0), e);
        ASSERT_TRUE(r.escrito) << r.problema;
        const std::string texto = Contenido(r.archivo);
        const size_t en = texto.find(" - Usuario: ");
        if (*c.apuntado == '\0') {
            EXPECT_EQ(en, std::string::npos) << texto;
        } else {
            ASSERT_NE(en, std::string::npos) << texto;
            EXPECT_EQ(texto.substr(en + 12, texto.find('\r', en) - en - 12), c.apuntado);
        }
        EXPECT_FALSE(EnlaceCerrado(texto));
    }
}

// The meter's note of when its own dial's line answered moves the call's start back, when it
// is the word of the user who started pppd, recent, and for a moment in the last two minutes.
TEST_F(Gancho, LaNotaDelMedidorDeCuandoContestoSoloSiEsDeQuienArrancoPppd) {
    const std::time_t subida = Local(10, 0, 30);
    struct Caso {
        const char* que;
        std::time_t contesto;
        std::time_t escrita; // the note's mtime
        bool de_otro;
        std::time_t inicio;
    };
    const Caso casos[] = {
        {"the pppd user's, 30 s before", Local(10, 0, 0), subida, false, Local(10, 0, 0)},
        {"another user's", Local(10, 0, 0), subida, true, subida},
        {"for a moment 10 minutes before", Local(9, 50, 30), subida, false, subida},
        {"for a moment after", Local(10, 1, 0), subida, false, subida},
        {"written 10 minutes before", Local(10, 0, 0), Local(9, 50, 30), false, subida},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        if (c.de_otro && ::geteuid() != 0) {
            std::printf("Se omite «%s»: un archivo de otro usuario necesita root.\n", c.que);
            continue;
        }
        for (const auto& e : fs::directory_iterator(spool_)) fs::remove(e.path());
        fs::remove_all(raices_.proc);
        ProcesoDesde(4321, Local(9, 59, 0));
        Escribir(raices_.proc / "4321" / "status",
                 "Name:\tpppd\nUid:\t" + std::to_string(::geteuid()) + "\t0\t0\t0\n");
        const fs::path nota = spool_ / (std::string(kPrefijoContesto) + "ppp0");
        Escribir(nota, std::to_string(static_cast<long long>(c.contesto)) + "\n");
        if (c.de_otro) ASSERT_EQ(::chown(nota.c_str(), 65534, 65534), 0);
        const timespec veces[2] = {{c.escrita, 0}, {c.escrita, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, nota.c_str(), veces, 0), 0);
        const ResultadoGancho r = Subir(subida);
        ASSERT_TRUE(r.escrito) << r.problema;
        EXPECT_EQ(LeerNombreArchivoEnlace(r.archivo.filename().string())->inicio,
                  CivilDe(c.inicio));
        EXPECT_EQ(fs::exists(nota), c.de_otro); // read once; another's is not the hook's to remove
        Bajar(subida + 60, AlBajar(Entorno(), "60", "0", "0"));
    }
}

// What earlier runs left: the open file of a pppd that died without its ip-down does not stop
// a later pppd with the same number from recording its link-up; a temporary file of a hook run
// killed before naming it goes once it is an hour old.
TEST_F(Gancho, LoQueDejaronEjecucionesAnterioresNoEstorba) {
    ProcesoDesde(4321, Local(9, 0, 0));
    ASSERT_TRUE(Subir(Local(9, 0, 10)).escrito);
    // That pppd was killed; hours later another gets its number.
    ProcesoDesde(4321, Local(10, 0, 0));
    const fs::path viejo = spool_ / ".nuevo-0123456789abcdef", reciente = spool_ / ".nuevo-fedc";
    for (const auto& [p, t] : {std::pair{viejo, Local(8, 0, 0)}, {reciente, Local(9, 59, 0)}}) {
        Escribir(p, "x");
        const timespec veces[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), veces, 0), 0);
    }
    const ResultadoGancho r = Subir(Local(10, 0, 5));
    ASSERT_TRUE(r.escrito) << r.problema;
    EXPECT_EQ(Archivos(), (std::vector<std::string>{".nuevo-fedc",
                                                    "enlace-20261214090010-ppp0-4321.log",
                                                    "enlace-20261214100005-ppp0-4321.log"}));
    ASSERT_TRUE(Bajar(Local(10, 5, 5), AlBajar(Entorno(), "300", "0", "0")).escrito);
    EXPECT_TRUE(EnlaceCerrado(Contenido(r.archivo)));
    EXPECT_FALSE(EnlaceCerrado(Contenido(Ruta("enlace-20261214090010-ppp0-4321.log"))));
}

// A link file is the link its "in use" line names, whatever it is called now: another link's
// file that someone renamed with this link's number (here one a killed pppd left open) neither
// stands for this link's coming up nor takes its end.
TEST_F(Gancho, UnArchivoRenombradoDeOtroEnlaceNoEsElDeEste) {
    ProcesoDesde(4321, Local(9, 59, 30));
    const fs::path ajeno = spool_ / "enlace-20261214100000-ppp0-4321.log";
    const std::string texto = "12-14-2026 09:30:00.00 - /dev/ttyS1 on ppp1 (pppd 200) in use.\r\n";
    Escribir(ajeno, texto);
    const ResultadoGancho r = Subir(Local(10, 0, 5));
    ASSERT_TRUE(r.escrito) << r.problema;
    EXPECT_NE(r.archivo, ajeno);
    fs::remove_all(raices_.run / "brivalon-ppp"); // the hook's record of it lost too
    ASSERT_TRUE(Bajar(Local(10, 5, 5), AlBajar(Entorno(), "300", "0", "0")).escrito);
    EXPECT_TRUE(EnlaceCerrado(Contenido(r.archivo)));
    EXPECT_EQ(Contenido(ajeno), texto);
}

} // namespace
} // namespace brivalon
