// Dial-up through pppd end to end, against a stand-in pppd of the tests' own (sustituto/pppd)
// in a private tree: its /etc/ppp with Debian's ip-up and ip-down and the hook's scripts made
// from the package's template, its /run, /sys/class/net, /proc (links to the stand-ins' real
// entries) and spool folder, with pon and poff first in PATH. The pppd backend watches that
// tree, the monitor's call road decides from what it reports, and the hook program (its test
// build, which takes its folders from the environment) writes the link files. Nothing here
// touches the system's /etc/ppp, /run or /var/spool.
//
// The test moves the stand-in with order files ("the line answers", "the line drops") and waits
// for what the backend reports; nothing is timed.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/bono.h"
#include "core/carpeta.h"
#include "core/festivos.h"
#include "core/reloj.h"
#include "monitor/camino.h"
#include "platform/pppd.h"
#include "register/log.h"
#include "support/carpeta_temporal.h"
#include "support/miembro_dip.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;
using prueba::CarpetaTemporal;

std::string Leer(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

void Escribir(const fs::path& p, const std::string& texto) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << texto;
}

void Instalar(const fs::path& de, const fs::path& a) {
    fs::create_directories(a.parent_path());
    fs::copy_file(de, a, fs::copy_options::overwrite_existing);
    fs::permissions(a, fs::perms(0755));
}

class PppdSustituto : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path sustituto = BRIVALON_SUSTITUTO;
        for (const char* p : {"pppd", "pon", "poff"}) Instalar(sustituto / p, r_ / "bin" / p);
        for (const char* p : {"ip-up", "ip-down"}) Instalar(sustituto / p, etc_ / p);
        // The hook's scripts as the package installs them, calling the hook's test build.
        std::string plantilla = Leer(BRIVALON_PLANTILLA_GANCHO);
        const auto sustituir = [](std::string s, const std::string& de, const std::string& a) {
            for (size_t i; (i = s.find(de)) != std::string::npos;) s.replace(i, de.size(), a);
            return s;
        };
        plantilla = sustituir(plantilla, "@BRIVALON_GANCHO_INSTALADO@", BRIVALON_GANCHO_PRUEBA);
        for (const auto& [carpeta, fase] :
             {std::pair{"ip-up.d", "subida"}, {"ip-down.d", "bajada"}}) {
            Escribir(etc_ / carpeta / kNombreGanchoPppd,
                     sustituir(plantilla, "@BRIVALON_FASE@", fase));
            fs::permissions(etc_ / carpeta / kNombreGanchoPppd, fs::perms(0755));
        }
        for (const char* d : {"run", "proc", "sys/class/net", "ctl", "spool"})
            fs::create_directories(r_ / d);
        fs::create_directories(etc_ / "peers");
        fs::permissions(r_ / "spool", fs::perms(02770));
        ::setenv("PRUEBA_RAIZ", r_.string().c_str(), 1);
        ::unsetenv("PRUEBA_USUARIO");
        ::setenv("PATH", ((r_ / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);
    }
    void TearDown() override {
        // Whatever stand-in is left goes (only this tree's: its command line names the tree).
        for (const auto& e : fs::directory_iterator(r_ / "proc"))
            if (Leer(e.path() / "cmdline").find((r_ / "bin").string()) != std::string::npos)
                ::kill(std::stoi(e.path().filename()), SIGKILL);
    }

    void Peer(const std::string& nombre, const std::string& opciones) {
        Escribir(etc_ / "peers" / nombre, "/dev/ttyS0\n115200\n" + opciones + "\n");
    }
    OpcionesPppd Opciones() {
        OpcionesPppd o;
        o.raices.proc = r_ / "proc";
        o.raices.sys = r_ / "sys";
        o.raices.dev = r_ / "dev";
        o.raices.run = r_ / "run";
        o.raices.etc = etc_;
        o.raices.spool = r_ / "spool";
        o.puede_marcar = [] { return true; };
        o.dueno_spool = static_cast<long>(::geteuid()); // the hook runs as the test's user
        return o;
    }
    void Orden(const std::string& peer, const std::string& orden, const std::string& texto = "") {
        Escribir(r_ / "ctl" / (peer + "." + orden + ".tmp"), texto);
        fs::rename(r_ / "ctl" / (peer + "." + orden + ".tmp"), r_ / "ctl" / (peer + "." + orden));
    }
    // Polls the backend until the list satisfies the condition (or a generous bound passes,
    // which fails the test); the last list seen.
    std::vector<ConexionActiva>
    Esperar(Pppd& p, const std::function<bool(const std::vector<ConexionActiva>&)>& c,
            const char* que) {
        std::vector<ConexionActiva> l;
        for (int i = 0; i < 1500; ++i) {
            l = p.Lista();
            if (c(l)) return l;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "never seen: " << que;
        return l;
    }
    static std::function<bool(const std::vector<ConexionActiva>&)> Estados(std::vector<int> e) {
        return [e](const std::vector<ConexionActiva>& l) {
            if (l.size() != e.size()) return false;
            for (size_t i = 0; i < e.size(); ++i)
                if (l[i].IntState != e[i]) return false;
            return true;
        };
    }
    // The spool's link files in name order.
    std::vector<fs::path> Archivos() {
        std::vector<fs::path> r;
        for (const auto& e : fs::directory_iterator(r_ / "spool"))
            if (e.path().filename().string().rfind(kPrefijoContesto, 0) != 0) r.push_back(e.path());
        std::sort(r.begin(), r.end());
        return r;
    }
    void EsperarArchivos(size_t n, size_t cerrados) {
        for (int i = 0; i < 1500; ++i) {
            const auto a = Archivos();
            size_t c = 0;
            for (const auto& f : a) c += EnlaceCerrado(Leer(f));
            if (a.size() == n && c == cerrados) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "the spool never held " << n << " files, " << cerrados << " closed";
    }
    // The pid the stand-in runs under, from its link file's name (after it left the front).
    static long PidDe(const fs::path& archivo) {
        return LeerNombreArchivoEnlace(archivo.filename().string())->llamada.pid;
    }
    // The register's pass over the spool, as the meter runs it at a call's end: the data
    // folder's tariff "Otra" charges 6 a minute; "casa" and "provider" are assigned it, any
    // other entry has
    // the default "Metropolitana".
    PasoLog Pasada() {
        FijarCarpetaDatos(datos_.Ruta());
        if (!fs::exists(datos_ / "Tarifas.Dat"))
            prueba::EscribirTabla(datos_ / "Tarifas.Dat",
                                  {prueba::TarifaEjemplo(), prueba::TarifaPlana("Otra", "6")});
        asignaciones_.Vaciar();
        asignaciones_.Anadir({"casa", "Otra", "Ninguno"});
        asignaciones_.Anadir({"provider", "Otra", "Ninguno"});
        registro_.NombreLog(r_ / "spool");
        registro_.NombreSaveLog(datos_ / "RegDat.log");
        registro_.Spool(
            {static_cast<unsigned>(::geteuid()), r_ / "proc", r_ / "sys" / "class" / "net"});
        registro_.Asignaciones(&asignaciones_);
        return registro_.AnadirLog(bono_, festivos_, diario_);
    }
    // One monitor tick over the backend's report, as the window applies it.
    CaminoLlamada::Paso Tick(Pppd& p, const std::vector<ConexionActiva>& l) {
        const auto paso =
            camino_.Tick(l, p.FalloMarcado(), estado_, en_llamada_, ListaAsignaciones(), Ahora());
        estado_ = paso.estado;
        if (paso.terminar_llamada) en_llamada_ = false;
        if (paso.iniciar_llamada) en_llamada_ = true;
        return paso;
    }

    CarpetaTemporal dir_;
    fs::path r_ = dir_.Ruta();
    fs::path etc_ = r_ / "etc" / "ppp";
    CarpetaTemporal datos_;
    Log registro_;
    ListaAsignaciones asignaciones_;
    cBono bono_;
    ListaFestivos festivos_;
    colConexion diario_;
    CaminoLlamada camino_;
    EstadoMonitor estado_ = EstadoMonitor::Desconectado;
    bool en_llamada_ = false;
};

const int kMarca = kIntStateMarcando, kArriba = kIntStateConectado, kEspera = kIntStateEnEspera;

TEST_F(PppdSustituto, DosEnlacesALaVezCadaUnoSuLlamadaYSuArchivo) {
    Peer("casa", "unit 0 ipparam casa");
    Peer("trabajo", "unit 1 linkname trabajo");
    Pppd p(Opciones());
    ASSERT_TRUE(p.Marcar("casa").iniciado);
    ASSERT_TRUE(p.Marcar("trabajo").iniciado);
    Esperar(p, Estados({kMarca, kMarca}), "both dialling");
    Orden("casa", "contestar");
    Orden("trabajo", "contestar");
    const auto l = Esperar(p, Estados({kArriba, kArriba}), "both connected");
    ASSERT_EQ(l.size(), 2u);
    EXPECT_NE(l[0].enlace, l[1].enlace);
    // The live meter starts where the register will: the link file's "in use" stamp.
    const auto paso = Tick(p, l);
    ASSERT_TRUE(paso.iniciar_llamada);
    const auto archivos = Archivos();
    ASSERT_EQ(archivos.size(), 2u);
    const auto primero = LeerNombreArchivoEnlace(l[0].enlace);
    ASSERT_TRUE(primero);
    EXPECT_EQ(paso.inicio, primero->inicio);
    EXPECT_EQ(paso.sello, primero->inicio);

    Orden("casa", "colgar");
    Orden("trabajo", "colgar");
    Esperar(p, Estados({}), "both gone");
    EXPECT_TRUE(Tick(p, {}).terminar_llamada);
    EsperarArchivos(2, 2);
    std::map<std::string, std::string> por_interfaz;
    for (const fs::path& f : Archivos()) {
        const auto a = LeerNombreArchivoEnlace(f.filename().string());
        ASSERT_TRUE(a) << f;
        const std::string texto = Leer(f);
        por_interfaz[a->llamada.interfaz] = EntradaDeEnlace(texto);
        // Its own lines only: its "in use" and "closed" with its interface and pid.
        const std::string marca = EtiquetaLlamadaPppd(a->llamada);
        EXPECT_NE(texto.find(marca + " in use."), std::string::npos) << texto;
        EXPECT_NE(texto.find(marca + " closed."), std::string::npos) << texto;
        EXPECT_EQ(texto.find(a->llamada.interfaz == "ppp0" ? "ppp1" : "ppp0"), std::string::npos);
        EXPECT_NE(texto.find("Reads : 0 bytes"), std::string::npos) << texto;
    }
    EXPECT_EQ(por_interfaz,
              (std::map<std::string, std::string>{{"ppp0", "casa"}, {"ppp1", "trabajo"}}));

    // In the register: two calls, each priced by the assignment of the entry its file names
    // (no journal item: as for calls made while the meter was not running).
    const PasoLog paso_registro = Pasada();
    ASSERT_TRUE(paso_registro.exito) << paso_registro.problema;
    ASSERT_EQ(registro_.Count(), 2);
    std::map<std::string, std::string> tarifas;
    for (int i = 0; i < 2; ++i) tarifas[registro_.Conexion(i)] = registro_.Tarifa(i);
    EXPECT_EQ(tarifas,
              (std::map<std::string, std::string>{{"casa", "Otra"}, {"trabajo", "Metropolitana"}}));
    EXPECT_TRUE(Archivos().empty()); // taken, then removed
}

// Another member of the dial-up group holds a lock on the call's file, or renames it, while
// the call is up: pppd's ip-down still closes it (root's hook never waits on them), and the
// call is recorded once.
TEST_F(PppdSustituto, OtroMiembroDeDipNoDetieneElIpDownNiPierdeLaLlamada) {
    const prueba::MiembroDip otro;
    if (!otro.Falta().empty()) GTEST_SKIP() << "Se omite: " << otro.Falta();
    otro.Compartir(r_ / "spool", r_);
    using Sosten = prueba::MiembroDip::Sosten;
    const struct {
        const char* que;
        int bloqueo; // 0: renames it instead
    } casos[] = {
        {"a shared lock", LOCK_SH},
        {"an exclusive lock", LOCK_EX},
        {"a rename", 0},
    };
    Peer("casa", "ipparam casa");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        Pppd p(Opciones());
        ASSERT_TRUE(p.Marcar("casa").iniciado);
        Orden("casa", "contestar");
        Esperar(p, Estados({kArriba}), "connected");
        EsperarArchivos(1, 0);
        const fs::path archivo = Archivos().at(0);
        std::unique_ptr<Sosten> sosten;
        if (c.bloqueo) {
            const int modo = c.bloqueo;
            sosten = std::make_unique<Sosten>(otro, [archivo, modo] {
                const int fd = ::open(archivo.c_str(), O_RDONLY);
                return fd >= 0 && ::flock(fd, modo) == 0;
            });
            ASSERT_TRUE(sosten->Listo());
        } else {
            ASSERT_EQ(otro.Hacer([&] {
                return ::rename(archivo.c_str(), (r_ / "spool" / "x.txt").c_str()) == 0;
            }),
                      0);
        }
        Orden("casa", "colgar");
        Esperar(p, Estados({}), "pppd gone");
        EsperarArchivos(1, 1); // closed, with the lock still held
        const PasoLog paso = Pasada();
        ASSERT_TRUE(paso.exito) << paso.problema;
        ASSERT_EQ(registro_.Count(), 1);
        EXPECT_EQ(registro_.Conexion(0), "casa");
        sosten.reset();
        fs::remove(datos_ / "RegDat.log");
        registro_ = Log();
        for (const fs::path& f : Archivos()) fs::remove(f);
    }
}

// The meter's own dial leaves the front with updetach: pppd writes its pid file when the line
// answers and again just before ip-up, 20 s later here. The call starts when the line answered,
// as the meter saw it, not when the link came up.
TEST_F(PppdSustituto, ElMarcadoPropioSeApuntaDesdeQueContestoLaLinea) {
    Peer("casa", "ipparam casa");
    Escribir(r_ / "ctl" / "casa.espera-login", "");
    Pppd p(Opciones());
    ASSERT_TRUE(p.Marcar("casa").iniciado);
    Orden("casa", "contestar");
    const fs::path pid = r_ / "run" / "ppp0.pid";
    for (int i = 0; i < 1500 && !fs::exists(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(pid));
    const std::time_t contesto = std::time(nullptr) - 20;
    const timespec veces[2] = {{contesto, 0}, {contesto, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, pid.c_str(), veces, 0), 0);
    Esperar(
        p,
        [&](const std::vector<ConexionActiva>&) {
            return fs::exists(r_ / "spool" / (std::string(kPrefijoContesto) + "ppp0"));
        },
        "the answer noted");
    Orden("casa", "login");
    Esperar(p, Estados({kArriba}), "connected");
    EsperarArchivos(1, 0);
    const FechaHora esperado = CivilDe(contesto);
    EXPECT_EQ(LeerNombreArchivoEnlace(Archivos().at(0).filename().string())->inicio, esperado);
    Orden("casa", "colgar");
    Esperar(p, Estados({}), "pppd gone");
    EsperarArchivos(1, 1);
    const PasoLog paso = Pasada();
    ASSERT_TRUE(paso.exito) << paso.problema;
    ASSERT_EQ(registro_.Count(), 1);
    EXPECT_EQ(registro_.Inicio(0), esperado);
}

TEST_F(PppdSustituto, PersistCadaSubidaEsOtraLlamadaYLaLineaCaidaNoSeMide) {
    Peer("provider", "persist");
    Pppd p(Opciones());
    ASSERT_TRUE(p.Marcar("provider").iniciado);
    EXPECT_TRUE(Tick(p, Esperar(p, Estados({kMarca}), "dialling")).boton.value_or(false));
    Orden("provider", "contestar");
    auto paso = Tick(p, Esperar(p, Estados({kArriba}), "first link-up"));
    ASSERT_TRUE(paso.iniciar_llamada);
    EXPECT_EQ(paso.entrada_llamada, "provider");
    const std::string primera = p.Lista().at(0).enlace;

    // The line drops; pppd redials by itself: the call ends, nothing is metered meanwhile.
    Orden("provider", "colgar");
    paso = Tick(p, Esperar(p, Estados({kMarca}), "redialling"));
    EXPECT_TRUE(paso.terminar_llamada);
    EXPECT_FALSE(en_llamada_);
    EXPECT_FALSE(Tick(p, p.Lista()).iniciar_llamada);

    // A redial takes seconds: the second link-up is stamped a second later at least.
    const FechaHora primera_desde = LeerNombreArchivoEnlace(primera)->inicio;
    while (Ahora() <= primera_desde) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Orden("provider", "contestar");
    const auto l = Esperar(p, Estados({kArriba}), "second link-up");
    paso = Tick(p, l);
    ASSERT_TRUE(paso.iniciar_llamada);
    EXPECT_NE(l[0].enlace, primera);
    EXPECT_EQ(paso.entrada_llamada, "provider");
    EXPECT_EQ(paso.sello, LeerNombreArchivoEnlace(l[0].enlace)->inicio);
    // Two files, both naming the entry, so that each is priced with its tariff.
    EsperarArchivos(2, 1);
    for (const fs::path& f : Archivos()) EXPECT_EQ(EntradaDeEnlace(Leer(f)), "provider") << f;
    EXPECT_EQ(p.ColgarTodas(), "");
    Esperar(p, Estados({}), "hung up");
    EsperarArchivos(2, 2);
    // Two calls in the register, each with the entry's tariff, neither merged into the other.
    ASSERT_TRUE(Pasada().exito);
    ASSERT_EQ(registro_.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(registro_.Conexion(i), "provider");
        EXPECT_EQ(registro_.Tarifa(i), "Otra");
    }
    EXPECT_LT(registro_.Inicio(0), registro_.Inicio(1)); // each its own start
}

TEST_F(PppdSustituto, ADemandaLaLlamadaEsElEnlaceArriba) {
    Peer("casa", "demand ipparam casa");
    Pppd p(Opciones());
    ASSERT_TRUE(p.Marcar("casa").iniciado);
    // pppd waits with its interface up: no call, however long.
    for (int i = 0; i < 5; ++i) {
        const auto l = Esperar(p, Estados({kEspera}), "waiting for traffic");
        const auto paso = Tick(p, l);
        EXPECT_FALSE(paso.iniciar_llamada);
        EXPECT_FALSE(paso.fallo) << *paso.fallo;
    }
    EXPECT_TRUE(Archivos().empty());
    Orden("casa", "trafico");
    Orden("casa", "contestar");
    const auto l = Esperar(p, Estados({kArriba}), "the demand call");
    const auto paso = Tick(p, l);
    ASSERT_TRUE(paso.iniciar_llamada);
    // Stamped when the line answered, not when pppd started (its pid file is that old).
    EXPECT_EQ(paso.sello, LeerNombreArchivoEnlace(l[0].enlace)->inicio);
    Orden("casa", "colgar");
    EXPECT_TRUE(Tick(p, Esperar(p, Estados({kEspera}), "waiting again")).terminar_llamada);
    EsperarArchivos(1, 1);
    p.ColgarTodas();
    Esperar(p, Estados({}), "pppd ended");
}

TEST_F(PppdSustituto, PppdMuertoSinIpDownTerminaLaLlamadaYDejaSuArchivoAbierto) {
    Peer("casa", "ipparam casa");
    Pppd p(Opciones());
    ASSERT_TRUE(p.Marcar("casa").iniciado);
    Orden("casa", "contestar");
    ASSERT_TRUE(Tick(p, Esperar(p, Estados({kArriba}), "connected")).iniciar_llamada);
    EsperarArchivos(1, 0);
    const fs::path archivo = Archivos().at(0);
    ASSERT_EQ(::kill(static_cast<pid_t>(PidDe(archivo)), SIGKILL), 0);
    fs::remove_all(r_ / "sys" / "class" / "net" / "ppp0"); // the kernel's part
    EXPECT_TRUE(Tick(p, Esperar(p, Estados({}), "pppd gone")).terminar_llamada);
    // No ip-down ran: the file stays open for the register's pass to close.
    EXPECT_FALSE(EnlaceCerrado(Leer(archivo)));
    const PasoLog paso = Pasada();
    ASSERT_TRUE(paso.exito) << paso.problema;
    ASSERT_EQ(registro_.Count(), 1);
    EXPECT_EQ(registro_.Conexion(0), "casa");
    EXPECT_EQ(registro_.Tarifa(0), "Otra");
    EXPECT_FALSE(paso.avisos.empty()); // the user is told
}

TEST_F(PppdSustituto, IfnameSinRegistroYZombisNoSonLlamadas) {
    Peer("casa", "ifname modem0");
    Escribir(r_ / "spool" / kArchivoSinLogPppd, "");
    // A pppd that has ended but was not reaped.
    const fs::path falso = r_ / "zombi" / "pppd";
    Instalar("/bin/true", falso);
    const pid_t zombi = ::fork();
    if (zombi == 0) {
        ::execl(falso.c_str(), "pppd", "call", "viejo", nullptr);
        ::_exit(127);
    }
    fs::create_directory_symlink("/proc/" + std::to_string(zombi),
                                 r_ / "proc" / std::to_string(zombi));
    for (int i = 0; i < 500 && Leer("/proc/" + std::to_string(zombi) + "/stat").find(") Z") ==
                                   std::string::npos;
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Pppd p(Opciones());
    EXPECT_TRUE(p.Lista().empty());
    ASSERT_TRUE(p.Marcar("casa").iniciado);
    Orden("casa", "contestar");
    const auto l = Esperar(p, Estados({kArriba}), "connected on modem0");
    EXPECT_EQ(l.at(0).StrState, "Conectado");
    EXPECT_EQ(l.at(0).EntryName, "casa");
    EXPECT_TRUE(Archivos().size() == 1); // only the switch: logging is off
    p.ColgarTodas();
    Esperar(p, Estados({}), "hung up");
    // A link file the zombie left open: its link is gone, so the register closes it now.
    const FechaHora t = Ahora();
    const LlamadaPppd suya{"ppp3", static_cast<long>(zombi)};
    char sello[32];
    std::snprintf(sello, sizeof sello, "%02d-%02d-%04d %02d:%02d:%02d.00 - ", t.Mes(), t.Dia(),
                  t.Anio(), t.Horas(), t.Minutos(), t.Segs());
    Escribir(r_ / "spool" / NombreArchivoEnlace({t, suya}),
             std::string(sello) + "/dev/ttyS0 " + EtiquetaLlamadaPppd(suya) + " in use.\r\n" +
                 sello + "Entrada: viejo\r\n" + sello + "Recv: <cr><lf>CONNECT 115200<cr><lf>\r\n");
    const PasoLog paso = Pasada();
    EXPECT_TRUE(paso.exito) << paso.problema;
    ASSERT_EQ(registro_.Count(), 1);
    EXPECT_EQ(registro_.Conexion(0), "viejo");
    ::waitpid(zombi, nullptr, 0);
}

TEST_F(PppdSustituto, UnMarcadoSeCancelaYNoDejaFalloNiLlamada) {
    Peer("provider", "persist");
    Pppd p(Opciones());
    ASSERT_TRUE(p.Marcar("provider").iniciado);
    Tick(p, Esperar(p, Estados({kMarca}), "dialling"));
    // A modem that never answers; the user cancels.
    EXPECT_EQ(p.ColgarTodas(), "");
    camino_.Colgado();
    Esperar(p, Estados({}), "pppd stopped");
    const auto paso = Tick(p, p.Lista());
    EXPECT_FALSE(paso.fallo) << *paso.fallo;
    EXPECT_FALSE(paso.iniciar_llamada);
    EXPECT_TRUE(Archivos().empty());
}

TEST_F(PppdSustituto, TrasColgarElEnlaceQueSeVaNoEsOtraLlamada) {
    // ip-down takes its time before the hook's script (scripts run in name order): the link
    // is still up, its file open, for a while after the hang-up.
    Escribir(etc_ / "ip-down.d" / "aa-lento",
             "#!/bin/sh\nwhile [ ! -e \"$PRUEBA_RAIZ/ctl/sigue\" ]; do sleep 0.02; done\n");
    fs::permissions(etc_ / "ip-down.d" / "aa-lento", fs::perms(0755));
    Peer("casa", "ipparam casa");
    Pppd p(Opciones());
    ASSERT_TRUE(p.Marcar("casa").iniciado);
    Orden("casa", "contestar");
    ASSERT_TRUE(Tick(p, Esperar(p, Estados({kArriba}), "connected")).iniciar_llamada);
    EXPECT_EQ(p.ColgarTodas(), "");
    camino_.Colgado();
    en_llamada_ = false;
    // The link still reported up: going, never a second call.
    for (int i = 0; i < 5; ++i) {
        const auto l = p.Lista();
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].IntState, kArriba);
        const auto paso = Tick(p, l);
        EXPECT_FALSE(paso.iniciar_llamada);
        EXPECT_EQ(paso.texto_estado, std::string(CaminoLlamada::kTextoColgando));
        EXPECT_FALSE(paso.fallo);
    }
    Escribir(r_ / "ctl" / "sigue", "");
    Tick(p, Esperar(p, Estados({}), "gone"));
    EXPECT_FALSE(en_llamada_);
    EsperarArchivos(1, 1);
}

TEST_F(PppdSustituto, UnPppdDeRootNoSeCuelgaYLaLlamadaSigue) {
    Peer("casa", "ipparam casa");
    OpcionesPppd o = Opciones();
    o.usuario = 1000; // the meter's user; the stand-in runs as root (uid 0) or as this test
    if (::getuid() != 0) GTEST_SKIP() << "Se omite sin root: el pppd sustituto ha de ser de root en este caso.";
    ::setenv("PRUEBA_USUARIO", "1000", 1);
    Pppd p(o);
    ASSERT_TRUE(p.Marcar("casa").iniciado);
    Orden("casa", "contestar");
    ASSERT_TRUE(Tick(p, Esperar(p, Estados({kArriba}), "connected")).iniciar_llamada);
    const std::string motivo = p.ColgarTodas();
    EXPECT_NE(motivo.find("«casa»"), std::string::npos) << motivo;
    EXPECT_NE(motivo.find("root"), std::string::npos) << motivo;
    // Not hung up (poff was refused): the call goes on, the same one.
    for (int i = 0; i < 3; ++i) {
        const auto paso = Tick(p, Esperar(p, Estados({kArriba}), "still connected"));
        EXPECT_FALSE(paso.iniciar_llamada);
        EXPECT_FALSE(paso.terminar_llamada);
    }
    EXPECT_TRUE(en_llamada_);
    ::unsetenv("PRUEBA_USUARIO");
    EXPECT_EQ(Pppd(Opciones()).ColgarTodas(), "");
    Esperar(p, Estados({}), "hung up by root");
}

TEST_F(PppdSustituto, UnMarcadoFallidoDiceElMotivoDePppdEnEspanol) {
    struct Caso {
        const char* orden;
        const char* texto;
        const char* en_motivo;
    };
    const Caso casos[] = {
        {"fallar", "1 Couldn't open the /dev/ppp device: No such device or address",
         "no ofrece PPP"},
        {"fallar", "8 Connect script failed", "guion de marcado"},
        {"sin-login", "", "usuario o la contraseña"},
    };
    Peer("casa", "ipparam casa");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.orden + std::string(" ") + c.texto);
        Pppd p(Opciones());
        ASSERT_TRUE(p.Marcar("casa").iniciado);
        Tick(p, Esperar(p, Estados({kMarca}), "dialling"));
        if (std::string(c.orden) == "sin-login") {
            Orden("casa", "sin-login");
            Orden("casa", "contestar");
        } else {
            Orden("casa", c.orden, c.texto);
        }
        std::optional<std::string> fallo;
        for (int i = 0; i < 1500 && !fallo; ++i) {
            fallo = p.FalloMarcado();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(fallo);
        EXPECT_NE(fallo->find(c.en_motivo), std::string::npos) << *fallo;
        EXPECT_NE(fallo->find("«casa»"), std::string::npos) << *fallo;
        // The monitor puts the button back and shows it.
        const auto paso = camino_.Tick(p.Lista(), fallo, estado_, false, {}, Ahora());
        EXPECT_EQ(paso.boton, false);
        EXPECT_EQ(paso.texto_estado, *fallo);
        estado_ = paso.estado;
        fs::remove(r_ / "ctl" / "casa.sin-login");
    }
}

TEST_F(PppdSustituto, FueraDelGrupoDipSeDiceQueFalta) {
    Peer("casa", "");
    OpcionesPppd o = Opciones();
    o.puede_marcar = [] { return false; };
    Pppd p(o);
    const ResultadoMarcado r = p.Marcar("casa");
    EXPECT_FALSE(r.iniciado);
    EXPECT_EQ(r.mensaje, Pppd::MensajeSinPermiso());
    EXPECT_EQ(p.ProblemaEntradas(), Pppd::MensajeSinPermiso());
    EXPECT_TRUE(p.Lista().empty()); // nothing was started
}

#ifdef BRIVALON_COMPLEMENTO
TEST_F(PppdSustituto, ElComplementoApuntaDesdeQueContestaLaLineaLaLlamadaCuyoLoginFalla) {
    // The installable plugin finds the hook from the folder it was loaded from: both go into
    // a private prefix, the hook being its test build.
    const fs::path prefijo = r_ / "usr";
    const fs::path instalado = prefijo / "lib" / "pppd" / "2.4.9" / "brivalon.so";
    Instalar(BRIVALON_COMPLEMENTO_INSTALABLE, instalado);
    if (fs::path(BRIVALON_LIBEXEC).is_relative())
        Instalar(BRIVALON_GANCHO_PRUEBA, prefijo / BRIVALON_LIBEXEC / "brivalon" / "brivalon-ppp");
    struct Caso {
        const char* que;
        std::string complemento;
        bool login_falla;
        std::vector<std::string> pasos;
    };
    const std::string sigue = (r_ / "ctl" / "sigue").string();
    const Caso casos[] = {
        {"the login fails: no ip-up, no ip-down",
         BRIVALON_COMPLEMENTO,
         true,
         {"establish", "authenticate", "wait:" + sigue, "terminate", "disconnect", "dead"}},
        {"the login succeeds: the plugin adds nothing to what ip-up and ip-down write",
         BRIVALON_COMPLEMENTO,
         false,
         {"establish", "authenticate", "wait:" + sigue, "network", "ip-up", "ip-down", "terminate",
          "disconnect", "dead"}},
        {"the installed plugin, the login fails",
         instalado.string(),
         true,
         {"establish", "authenticate", "wait:" + sigue, "terminate", "disconnect", "dead"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        for (const auto& e : fs::directory_iterator(r_ / "spool")) fs::remove(e.path());
        fs::remove(sigue);
        ::setenv("BRIVALON_PRUEBA_SPOOL", (r_ / "spool").c_str(), 1);
        ::setenv("BRIVALON_PRUEBA_RUN", (r_ / "run").c_str(), 1);
        ::setenv("BRIVALON_PRUEBA_PROC", (r_ / "proc").c_str(), 1);
        ::setenv("BRIVALON_PRUEBA_SYS", (r_ / "sys").c_str(), 1);
        ::setenv("CALL_FILE", "casa", 1);
        ::setenv("ANFITRION_GANCHO", BRIVALON_GANCHO_PRUEBA, 1);
        std::vector<std::string> args{BRIVALON_ANFITRION, c.complemento, "ppp0"};
        args.insert(args.end(), c.pasos.begin(), c.pasos.end());
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        const FechaHora lanzado = Ahora();
        // The login takes a while: hung up two seconds or more after the line answered.
        while (Ahora() < lanzado + 2) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(Archivos().empty()); // nothing yet: the call is written when it ends
        const FechaHora colgado = Ahora();
        Escribir(sigue, "");
        int estado = 0;
        ASSERT_EQ(::waitpid(pid, &estado, 0), pid);
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
        // One file, the call's: from the moment the line answered (not when it was hung up),
        // closed once, naming its entry.
        const auto archivos = Archivos();
        ASSERT_EQ(archivos.size(), 1u);
        const auto a = LeerNombreArchivoEnlace(archivos[0].filename().string());
        ASSERT_TRUE(a);
        if (c.login_falla) {
            EXPECT_LE(a->inicio, lanzado + 1);
            EXPECT_LT(a->inicio, colgado);
            EXPECT_EQ(a->llamada.pid, pid);
        }
        const std::string texto = Leer(archivos[0]);
        EXPECT_EQ(EntradaDeEnlace(texto), "casa");
        EXPECT_TRUE(EnlaceCerrado(texto)) << texto;
        size_t cierres = 0;
        for (size_t i = 0; (i = texto.find(" closed.", i)) != std::string::npos; ++i) ++cierres;
        EXPECT_EQ(cierres, 1u) << texto;
    }
}
#endif

} // namespace
} // namespace brivalon
