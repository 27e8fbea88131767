// The pppd backend over a fake /proc, /sys, /dev, /etc/ppp and spool tree.

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "core/archivo.h"
#include "platform/pppd.h"
#include "support/carpeta_temporal.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;
using prueba::CarpetaTemporal;

void Escribir(const fs::path& ruta, const std::string& texto) {
    fs::create_directories(ruta.parent_path());
    std::ofstream(ruta, std::ios::binary) << texto;
}

class PppdFalso : public ::testing::Test {
protected:
    PppdFalso() {
        raices_.proc = dir_ / "proc";
        raices_.sys = dir_ / "sys";
        raices_.dev = dir_ / "dev";
        raices_.etc = dir_ / "etc";
        raices_.spool = dir_ / "spool";
        raices_.run = dir_ / "run";
        for (const fs::path& p : {raices_.proc, raices_.sys / "class" / "net", raices_.dev,
                                  raices_.etc / "peers", raices_.spool, raices_.run})
            fs::create_directories(p);
    }
    OpcionesPppd Opciones() {
        OpcionesPppd o;
        o.raices = raices_;
        o.reloj = reloj_;
        o.espera_gancho = 15;
        o.dueno_spool = static_cast<long>(::geteuid()); // the test writes the hook's files
        o.ejecutar = [this](const std::vector<std::string>& a, OpcionesPppd::AlTerminar fin,
                            std::string& error) -> long {
            ejecutados_.push_back(a);
            error = "no existe";
            if (!ejecutar_ok_) return 0;
            terminar_.push_back(std::move(fin));
            return 9000 + static_cast<long>(ejecutados_.size());
        };
        o.detener = [this](long pid) { detenidos_.push_back(pid); };
        o.puede_marcar = [this] { return puede_marcar_; };
        return o;
    }
    // A process as /proc shows it: its name, its arguments and its parent.
    void Proceso(long pid, const std::string& comm, const std::vector<std::string>& args,
                 long padre = 1, char estado = 'S', long uid = static_cast<long>(::getuid())) {
        const fs::path d = raices_.proc / std::to_string(pid);
        Escribir(d / "comm", comm + "\n");
        std::string cmd;
        for (const std::string& a : args) cmd += a + '\0';
        Escribir(d / "cmdline", cmd);
        Escribir(d / "stat", std::to_string(pid) + " (" + comm + ") " + estado + " " +
                                 std::to_string(padre) + " 1 1 0 -1");
        Escribir(d / "status", "Name:\t" + comm + "\nUid:\t" + std::to_string(uid) + "\t0\t0\t0\n");
    }
    void Terminar(long pid) { fs::remove_all(raices_.proc / std::to_string(pid)); }
    // A ppp interface: 0x1091 is UP|POINTOPOINT|RUNNING|NOARP, 0x1090 the same without UP.
    void Interfaz(const std::string& nombre, bool arriba) {
        Escribir(raices_.sys / "class" / "net" / nombre / "flags",
                 arriba ? "0x1091\n" : "0x1090\n");
    }
    void InstalarGancho() { Escribir(raices_.etc / "ip-up.d" / kNombreGanchoPppd, "#!/bin/sh\n"); }
    // The hook's file of a link-up, open (stamp and text as the hook writes them).
    fs::path AbrirEnlace(const LlamadaPppd& l,
                         FechaHora t = FechaHora::Crear(2026, 12, 14, 10, 0, 0)) {
        const fs::path f = raices_.spool / NombreArchivoEnlace({t, l});
        std::ofstream(f, std::ios::binary)
            << "12-14-2026 10:00:00.00 - /dev/ttyS0 " << EtiquetaLlamadaPppd(l) << " in use.\r\n";
        return f;
    }
    void CerrarEnlace(const fs::path& f, const LlamadaPppd& l) {
        std::ofstream(f, std::ios::app | std::ios::binary)
            << "12-14-2026 10:05:00.00 - /dev/ttyS0 " << EtiquetaLlamadaPppd(l) << " closed.\r\n";
    }

    struct Visto {
        std::string entrada;
        int estado;
    };
    static std::vector<Visto> Ver(Pppd& p) {
        std::vector<Visto> r;
        for (const ConexionActiva& c : p.Lista()) {
            EXPECT_EQ(c.StrState, c.IntState == kIntStateConectado ? "Conectado" : "Marcando...");
            r.push_back({c.EntryName, c.IntState});
        }
        return r;
    }
    // The only connection is connected: the link-up of the hook's file `f`, from `inicio`.
    static void ConectadaDesde(Pppd& p, const fs::path& f, FechaHora inicio) {
        const auto lista = p.Lista();
        ASSERT_EQ(lista.size(), 1u);
        EXPECT_EQ(lista[0].IntState, kIntStateConectado);
        EXPECT_EQ(lista[0].enlace, f.filename().string());
        EXPECT_EQ(lista[0].inicio, inicio);
    }
    static std::string Texto(const std::vector<Visto>& v) {
        std::string s;
        for (const Visto& x : v) s += x.entrada + ":" + std::to_string(x.estado) + " ";
        return s;
    }

    CarpetaTemporal dir_;
    RaicesPppd raices_;
    std::shared_ptr<RelojManual> reloj_ =
        std::make_shared<RelojManual>(FechaHora::Crear(2026, 12, 14, 10, 0, 0));
    std::vector<std::vector<std::string>> ejecutados_;
    std::vector<OpcionesPppd::AlTerminar> terminar_;
    std::vector<long> detenidos_;
    bool ejecutar_ok_ = true;
    bool puede_marcar_ = true;
};

TEST_F(PppdFalso, EntradasSonLosPeersEnOrdenDeNombre) {
    for (const char* n :
         {"zeta", "alfa", "Beta", "mi proveedor", ".oculto", "alfa~", "provider.dpkg-old"})
        Escribir(raices_.etc / "peers" / n, "ttyS0\n");
    fs::create_directories(raices_.etc / "peers" / "carpeta");
    Pppd p(Opciones());
    // Byte order: upper case before lower case, the blank of "mi proveedor" before letters.
    EXPECT_EQ(p.Entradas(), (std::vector<std::string>{"Beta", "alfa", "mi proveedor", "zeta"}));

    fs::remove_all(raices_.etc / "peers");
    EXPECT_EQ(p.Entradas(), std::nullopt);
}

TEST_F(PppdFalso, UnaLlamadaMarcandoConectadaYTerminada) {
    InstalarGancho();
    Pppd p(Opciones());
    EXPECT_TRUE(p.Lista().empty());

    // pon has started pppd: no interface yet while the modem dials.
    Proceso(400, "pppd", {"/usr/sbin/pppd", "call", "casa"});
    EXPECT_EQ(Texto(Ver(p)), "casa:3 ");
    // The link is negotiating: its interface exists but is not up.
    Interfaz("ppp0", false);
    EXPECT_EQ(Texto(Ver(p)), "casa:3 ");
    // Up, but the hook has not yet written the link-up's file: still dialling, so that the
    // meter's first connected tick has the stamp of this call.
    Interfaz("ppp0", true);
    reloj_->Avanzar(2);
    EXPECT_EQ(Texto(Ver(p)), "casa:3 ");
    const fs::path f = AbrirEnlace({"ppp0", 400}, FechaHora::Crear(2026, 12, 14, 9, 59, 58));
    // The call is that link-up, from the moment the line answered.
    ASSERT_NO_FATAL_FAILURE(ConectadaDesde(p, f, FechaHora::Crear(2026, 12, 14, 9, 59, 58)));
    reloj_->Avanzar(600);
    EXPECT_EQ(Texto(Ver(p)), "casa:2 ");
    // ip-down closed the file: the call is over though pppd still runs (it winds down).
    CerrarEnlace(f, {"ppp0", 400});
    Interfaz("ppp0", false);
    EXPECT_EQ(Texto(Ver(p)), "casa:3 ");
    // pppd has ended: no connection.
    Terminar(400);
    fs::remove_all(raices_.sys / "class" / "net" / "ppp0");
    EXPECT_TRUE(p.Lista().empty());
}

// A link file is the call its "in use" line names: another link's file renamed with this
// pppd's number (anyone of the dial-up group may rename them) is not this call, nor its start.
TEST_F(PppdFalso, UnArchivoRenombradoDeOtroEnlaceNoEsLaLlamadaDeEstePppd) {
    InstalarGancho();
    Proceso(400, "pppd", {"/usr/sbin/pppd", "call", "casa"});
    Interfaz("ppp0", true);
    const fs::path ajeno = AbrirEnlace({"ppp1", 200}, FechaHora::Crear(2026, 12, 14, 9, 30, 0));
    fs::rename(ajeno,
               raices_.spool /
                   NombreArchivoEnlace({FechaHora::Crear(2026, 12, 14, 9, 59, 59), {"ppp0", 400}}));
    Pppd p(Opciones());
    EXPECT_EQ(Texto(Ver(p)), "casa:3 ");
    const fs::path f = AbrirEnlace({"ppp0", 400}, FechaHora::Crear(2026, 12, 14, 9, 59, 58));
    ConectadaDesde(p, f, FechaHora::Crear(2026, 12, 14, 9, 59, 58));
}

TEST_F(PppdFalso, SinGanchoQueEscribaConectaAlSubirLaInterfaz) {
    struct Caso {
        const char* que;
        bool gancho, spool, apagado;
    };
    const Caso casos[] = {
        {"hook not installed", false, true, false},
        {"no spool folder", true, false, false},
        {"logging switched off", true, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        CarpetaTemporal otra;
        raices_.etc = otra / "etc";
        raices_.spool = otra / "spool";
        fs::create_directories(raices_.etc / "peers");
        if (c.gancho) InstalarGancho();
        if (c.spool) fs::create_directories(raices_.spool);
        if (c.apagado) Escribir(raices_.spool / kArchivoSinLogPppd, "");
        Proceso(400, "pppd", {"pppd", "call", "casa"});
        Interfaz("ppp0", true);
        Pppd p(Opciones());
        EXPECT_EQ(Texto(Ver(p)), "casa:2 ");
    }
}

TEST_F(PppdFalso, UnGanchoQueNoEscribeSeEsperaUnTiempoAcotado) {
    InstalarGancho();
    Proceso(400, "pppd", {"pppd", "call", "casa"});
    Interfaz("ppp0", true);
    Pppd p(Opciones());
    EXPECT_EQ(Texto(Ver(p)), "casa:3 ");
    reloj_->Avanzar(14);
    EXPECT_EQ(Texto(Ver(p)), "casa:3 ");
    reloj_->Avanzar(1); // 15 s after the interface was first seen up
    EXPECT_EQ(Texto(Ver(p)), "casa:2 ");
}

TEST_F(PppdFalso, UnaInterfazQueNuncaSube) {
    InstalarGancho();
    Proceso(400, "pppd", {"pppd", "call", "casa"});
    Interfaz("ppp0", false);
    Pppd p(Opciones());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Texto(Ver(p)), "casa:3 ");
        reloj_->Avanzar(3600);
    }
    Terminar(400); // pppd gave up
    EXPECT_TRUE(p.Lista().empty());
}

TEST_F(PppdFalso, DosProcesosPppd) {
    InstalarGancho();
    // 500 names its unit; 300 gets the other interface. 301 is a child of 300 that has not
    // become its connect script yet, 302 is not pppd at all: neither is a call.
    Proceso(500, "pppd", {"pppd", "call", "trabajo", "unit", "1"});
    Proceso(300, "pppd", {"pppd", "/dev/ttyUSB0", "linkname", "casa"});
    Proceso(301, "pppd", {"pppd", "/dev/ttyUSB0", "linkname", "casa"}, 300);
    Proceso(302, "chat", {"chat", "-v", "ATDT555"}, 300);
    Interfaz("ppp0", true);
    Interfaz("ppp1", false);
    Pppd p(Opciones());
    AbrirEnlace({"ppp0", 300});
    // In process-id order: 300 by its linkname, up with its file open; 500 still down.
    EXPECT_EQ(Texto(Ver(p)), "casa:2 trabajo:3 ");
    Interfaz("ppp1", true);
    AbrirEnlace({"ppp1", 500});
    EXPECT_EQ(Texto(Ver(p)), "casa:2 trabajo:2 ");
    Terminar(300);
    Terminar(301);
    EXPECT_EQ(Texto(Ver(p)), "trabajo:2 ");
}

TEST_F(PppdFalso, UnArchivoQueNoEsDelGanchoNoHaceUnaLlamada) {
    // The dial-up group may write in the spool folder: only root's regular files with one name
    // are the hook's.
    InstalarGancho();
    Proceso(400, "pppd", {"pppd", "call", "casa"});
    Interfaz("ppp0", true);
    const fs::path otro = dir_ / "otro.log";
    struct Caso {
        const char* que;
        std::function<void(const fs::path&)> hacer;
        long dueno;
    };
    const Caso casos[] = {
        {"another user's file",
         [&](const fs::path& f) {
             AbrirEnlace({"ppp0", 400});
             (void)f;
         },
         static_cast<long>(::geteuid()) + 1},
        {"a symlink",
         [&](const fs::path& f) {
             Escribir(otro, "12-14-2026 10:00:00.00 - x on ppp0 (pppd 400) in use.\r\n");
             fs::create_symlink(otro, f);
         },
         static_cast<long>(::geteuid())},
        {"a hard link",
         [&](const fs::path& f) {
             Escribir(otro, "12-14-2026 10:00:00.00 - x on ppp0 (pppd 400) in use.\r\n");
             fs::create_hard_link(otro, f);
         },
         static_cast<long>(::geteuid())},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        for (const auto& e : fs::directory_iterator(raices_.spool)) fs::remove(e.path());
        fs::remove(otro);
        c.hacer(raices_.spool /
                NombreArchivoEnlace({FechaHora::Crear(2026, 12, 14, 10, 0, 0), {"ppp0", 400}}));
        OpcionesPppd o = Opciones();
        o.dueno_spool = c.dueno;
        Pppd p(o);
        EXPECT_EQ(Texto(Ver(p)), "casa:3 ");
        // Nor does it stop the wait for a hook that failed.
        reloj_->Avanzar(15);
        EXPECT_EQ(Texto(Ver(p)), "casa:2 ");
    }
}

TEST_F(PppdFalso, ElArchivoDelGanchoDiceQueInterfazTieneCadaPppd) {
    InstalarGancho();
    // Without the hook's word the first pppd would get ppp0; its file says ppp1.
    Proceso(300, "pppd", {"pppd", "call", "a"});
    Proceso(500, "pppd", {"pppd", "call", "b"});
    Interfaz("ppp0", false);
    Interfaz("ppp1", true);
    AbrirEnlace({"ppp1", 300});
    Pppd p(Opciones());
    EXPECT_EQ(Texto(Ver(p)), "a:2 b:3 ");
}

TEST(ArchivosDelGancho, NombresEtiquetasYCierre) {
    const LlamadaPppd a{"ppp0", 300}, b{"ppp1", 0};
    EXPECT_EQ(EtiquetaLlamadaPppd(a), "on ppp0 (pppd 300)");
    EXPECT_EQ(EtiquetaLlamadaPppd(b), "on ppp1 (pppd 0)");
    EXPECT_EQ(LeerEtiquetaPppd("12-14-2026 10:00:00.00 - /dev/ttyS0 on ppp0 (pppd 300) in use."),
              a);
    EXPECT_EQ(LeerEtiquetaPppd("12-14-2026 10:00:00.00 - modem on ppp1 (pppd 0) closed."), b);
    EXPECT_EQ(LeerEtiquetaPppd("12-14-2026 10:00:00.00 - Standard Modem in use."), std::nullopt);
    EXPECT_EQ(LeerEtiquetaPppd("12-14-2026 10:00:00.00 - Entrada: x on ppp0 (pppd 1) closed."),
              std::nullopt);

    // Names: the stamp, the interface (which may hold '-') and the pid, back and forth.
    const ArchivoEnlace e{FechaHora::Crear(2026, 12, 14, 9, 5, 7), {"ppp-casa", 4321}};
    EXPECT_EQ(NombreArchivoEnlace(e), "enlace-20261214090507-ppp-casa-4321.log");
    EXPECT_EQ(LeerNombreArchivoEnlace(NombreArchivoEnlace(e)), e);
    for (const char* malo :
         {"modemlog.txt", "enlace-20261214090507-ppp0.log", "enlace-2026121409050-ppp0-1.log",
          "enlace-20261314090507-ppp0-1.log", "enlace-20260231090507-ppp0-1.log",
          "enlace-20261214090507-pp/p0-1.log", "enlace-20261214090507--1.log",
          "enlace-20261214090507-ppp0-1.log.tmp", "enlace-20261214090507-ppp0-x.log",
          "enlace-20261214090507Z.log", "enlace-20261214090507.log"})
        EXPECT_EQ(LeerNombreArchivoEnlace(malo), std::nullopt) << malo;

    // Closed by its own "closed" line, never by an entry that is called so.
    const std::string l = "12-14-2026 10:00:00.00 - ";
    const std::string abierto =
        l + "modem on ppp0 (pppd 300) in use.\r\n" + l + "Entrada: on ppp0 (pppd 300) closed.\r\n";
    EXPECT_FALSE(EnlaceCerrado(abierto));
    EXPECT_EQ(EntradaDeEnlace(abierto), "on ppp0 (pppd 300) closed.");
    EXPECT_TRUE(EnlaceCerrado(abierto + l + "modem on ppp0 (pppd 300) closed.\r\n"));
}

TEST_F(PppdFalso, ZombisEInterfacesQueSoloNombranLosArchivosPid) {
    // `ifname modem0` in the peer file (not on the command line) and logging off: the
    // interface is found by pppd's pid files, and its coming up is the call.
    Escribir(raices_.spool / kArchivoSinLogPppd, "");
    InstalarGancho();
    Proceso(400, "pppd", {"/usr/sbin/pppd", "call", "casa"});
    Proceso(401, "pppd", {"/usr/sbin/pppd", "call", "viejo"}, 1, 'Z'); // ended, not reaped
    Pppd p(Opciones());
    EXPECT_EQ(Texto(Ver(p)), "casa:3 ");
    Interfaz("modem0", true); // not a name the fallback takes for a ppp unit
    EXPECT_EQ(Texto(Ver(p)), "casa:3 ");
    Escribir(raices_.run / "modem0.pid", "400\n");
    Escribir(raices_.run / "ppp-otra.pid", "777\nppp5\n");
    EXPECT_EQ(Texto(Ver(p)), "casa:2 ");
    // The same through the linkname's pid file, which names the interface on its second line.
    fs::remove(raices_.run / "modem0.pid");
    Escribir(raices_.run / "ppp-casa.pid", "400\nmodem0\n");
    Pppd q(Opciones());
    EXPECT_EQ(Texto(Ver(q)), "casa:2 ");
}

// With updetach the pppd that dialled leaves the front once its child holds the link. On its
// way out the kernel already shows it without a command line while it is not yet a zombie: the
// call is its child's, under the same entry, never a call with no entry.
TEST_F(PppdFalso, ElPppdQueDejaElFrenteNoDejaLaLlamadaSinEntrada) {
    Escribir(raices_.spool / kArchivoSinLogPppd, "");
    InstalarGancho();
    Interfaz("ppp0", true);
    Proceso(500, "pppd", {"/usr/sbin/pppd", "call", "casa", "updetach"});
    Proceso(501, "pppd", {"/usr/sbin/pppd", "call", "casa", "updetach"}, 500);
    Escribir(raices_.run / "ppp0.pid", "501\n");
    Pppd p(Opciones());
    EXPECT_EQ(Texto(Ver(p)), "casa:2 ");
    Proceso(500, "pppd", {}); // exiting: its memory, and its command line, already gone
    EXPECT_EQ(Texto(Ver(p)), "casa:2 ");
    Terminar(500);
    Proceso(501, "pppd", {"/usr/sbin/pppd", "call", "casa", "updetach"});
    EXPECT_EQ(Texto(Ver(p)), "casa:2 ");
}

// A process that ends while its /proc entry is read makes the read fail (ESRCH) rather than
// come short; here a folder in a file's place fails the same way (EISDIR). The status is
// still given, without that process, and nothing is thrown at the meter's tick.
TEST_F(PppdFalso, UnProcesoQueNoSeDejaLeerNoRompeElEstado) {
    Escribir(raices_.spool / kArchivoSinLogPppd, "");
    InstalarGancho();
    Interfaz("ppp0", true);
    Proceso(600, "pppd", {"/usr/sbin/pppd", "call", "casa"});
    Escribir(raices_.run / "ppp0.pid", "600\n");
    for (const char* archivo : {"comm", "stat", "cmdline", "status"}) {
        Proceso(601, "pppd", {"/usr/sbin/pppd", "call", "otra"});
        fs::remove(raices_.proc / "601" / archivo);
        fs::create_directory(raices_.proc / "601" / archivo);
        Pppd p(Opciones());
        std::vector<Visto> v;
        ASSERT_NO_THROW(v = Ver(p)) << archivo;
        ASSERT_FALSE(v.empty()) << archivo;
        EXPECT_EQ(v.front().entrada, "casa") << archivo;
        EXPECT_EQ(v.front().estado, kIntStateConectado) << archivo;
        Terminar(601);
    }
}

TEST_F(PppdFalso, ADemandaSoloHayLlamadaMientrasElEnlaceEstaArriba) {
    // A demand link's interface is up from pppd's start; with or without the option on its
    // command line (here in the peer file), it waits, never a call, until the hook's file of
    // a link-up says the line answered.
    Escribir(raices_.etc / "peers" / "casa", "/dev/ttyS0\n# comment demand\npersist demand\n");
    InstalarGancho();
    Proceso(400, "pppd", {"pppd", "call", "casa"});
    Interfaz("ppp0", true);
    Pppd p(Opciones());
    for (int i = 0; i < 3; ++i) {
        const auto l = p.Lista();
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].IntState, kIntStateEnEspera);
        EXPECT_EQ(l[0].StrState, Pppd::kTextoEnEspera);
        reloj_->Avanzar(60); // far beyond the wait for a hook that failed
    }
    const fs::path f = AbrirEnlace({"ppp0", 400});
    EXPECT_EQ(Texto(Ver(p)), "casa:2 ");
    CerrarEnlace(f, {"ppp0", 400});
    EXPECT_EQ(p.Lista().at(0).IntState, kIntStateEnEspera);
    // Without the hook nothing tells when a demand link has a call: said, never metered.
    Escribir(raices_.spool / kArchivoSinLogPppd, "");
    const auto l = p.Lista();
    EXPECT_EQ(l.at(0).IntState, kIntStateEnEspera);
    EXPECT_EQ(l.at(0).StrState, Pppd::kTextoEnEsperaSinRegistro);
}

TEST_F(PppdFalso, UnMarcadoFallidoDiceElMotivoDePppdYUnoCanceladoNo) {
    Escribir(raices_.etc / "peers" / "casa", "ttyS0\n");
    Pppd p(Opciones());
    ASSERT_TRUE(p.Marcar("casa").iniciado);
    // Until pon has become pppd, the dial shows as one.
    EXPECT_EQ(Texto(Ver(p)), "casa:3 ");
    EXPECT_EQ(p.FalloMarcado(), std::nullopt);
    terminar_.back()(4, "Couldn't open the /dev/ppp device: No such device or address\n");
    EXPECT_TRUE(p.Lista().empty());
    const auto fallo = p.FalloMarcado();
    ASSERT_TRUE(fallo);
    EXPECT_NE(fallo->find("«casa»"), std::string::npos) << *fallo;
    EXPECT_NE(fallo->find("/dev/ppp"), std::string::npos) << *fallo;
    EXPECT_EQ(p.FalloMarcado(), std::nullopt); // told once

    // Cancelled by the user: pppd ends by the signal, which is no failure to tell.
    ASSERT_TRUE(p.Marcar("casa").iniciado);
    const auto fin = terminar_.back();
    p.ColgarTodas();
    fin(5, "Terminating on signal 15\n");
    EXPECT_EQ(p.FalloMarcado(), std::nullopt);
    // pppd left the front with the link up: no failure either.
    ASSERT_TRUE(p.Marcar("casa").iniciado);
    terminar_.back()(0, "");
    EXPECT_EQ(p.FalloMarcado(), std::nullopt);
}

TEST(MotivoFalloPppd, CadaSalidaEnEspanolConLasPalabrasDePppd) {
    struct Caso {
        int estado;
        const char* salida;
        const char* motivo;
        const char* cita; // what of pppd's words is quoted
    };
    const Caso casos[] = {
        {1, "Couldn't open the /dev/ppp device: No such device\n", "no ofrece PPP",
         "Couldn't open the /dev/ppp device"},
        {8, "Serial connection established?\nConnect script failed\n", "guion de marcado",
         "Connect script failed"},
        {19, "CHAP authentication failed\nConnection terminated.\n", "usuario o la contraseña",
         "CHAP authentication failed"},
        {16, "Modem hangup\n", "el módem ha colgado", "Modem hangup"},
        {6, "Device ttyS0 is locked by pid 77\n", "lo está usando otro programa",
         "Device ttyS0 is locked by pid 77"},
        {42, "", "código 42", nullptr},
    };
    for (const Caso& c : casos) {
        const std::string m = Pppd::MotivoFallo("casa", c.estado, c.salida);
        EXPECT_EQ(m.rfind("No se ha podido conectar con «casa»: ", 0), 0u) << m;
        EXPECT_NE(m.find(c.motivo), std::string::npos) << m;
        if (c.cita)
            EXPECT_NE(m.find(std::string("pppd dice: «") + c.cita), std::string::npos) << m;
        else
            EXPECT_EQ(m.find("pppd dice"), std::string::npos) << m;
    }
}

TEST_F(PppdFalso, UnPppdDeRootNoSePuedeColgarYSeDiceConSuEntrada) {
    InstalarGancho();
    Proceso(400, "pppd", {"pppd", "call", "casa"}, 1, 'S', 1000);
    Proceso(500, "pppd", {"pppd", "call", "arranque"}, 1, 'S', 0);
    OpcionesPppd o = Opciones();
    o.usuario = 1000;
    Pppd p(o);
    const std::string m = p.ColgarTodas();
    EXPECT_NE(m.find("«arranque»"), std::string::npos) << m;
    EXPECT_EQ(m.find("«casa»"), std::string::npos) << m;
    EXPECT_NE(m.find("root"), std::string::npos) << m;
    // Hung up what could be: poff ran all the same.
    EXPECT_EQ(ejecutados_.back(), (std::vector<std::string>{"poff", "-a"}));
    Terminar(500);
    EXPECT_EQ(p.ColgarTodas(), "");
    // Root itself may hang up whatever it started.
    Proceso(500, "pppd", {"pppd", "call", "arranque"}, 1, 'S', 0);
    o.usuario = 0;
    EXPECT_EQ(Pppd(o).ColgarTodas(), "");
}

// Another user's dial is that user's call, on that user's meter: not shown here, unless this
// register takes every user's calls. Root's pppd (started from no session) is anyone's, and
// root's meter sees every call.
TEST_F(PppdFalso, LaLlamadaDeOtroUsuarioSeVeSoloSiElRegistroEsDeTodos) {
    InstalarGancho();
    Proceso(400, "pppd", {"pppd", "call", "mia"}, 1, 'S', 1000);
    Proceso(500, "pppd", {"pppd", "call", "suya"}, 1, 'S', 1001);
    Proceso(600, "pppd", {"pppd", "call", "arranque"}, 1, 'S', 0);
    const struct {
        long usuario;
        std::optional<bool> todas;
        const char* visto;
    } casos[] = {
        {1000, false, "mia:3 arranque:3 "},
        {1001, false, "suya:3 arranque:3 "},
        {1000, true, "mia:3 suya:3 arranque:3 "},
        {0, false, "mia:3 suya:3 arranque:3 "},
    };
    for (const auto& c : casos) {
        OpcionesPppd o = Opciones();
        o.usuario = c.usuario;
        o.todas_las_llamadas = c.todas;
        Pppd p(o);
        EXPECT_EQ(Texto(Ver(p)), c.visto) << c.usuario << (c.todas.value_or(false) ? " todas" : "");
    }
}

// While its own dial is pppd's front process, the meter notes for the hook when the line
// answered: the first write of the interface's pid file with that process's number. Not while
// the hook's logging is off (nothing would take it); a note no hook took goes once stale.
TEST_F(PppdFalso, ElMarcadoPropioAnotaCuandoContestoLaLinea) {
    InstalarGancho();
    Escribir(raices_.etc / "peers" / "casa", "");
    const fs::path nota = raices_.spool / (std::string(kPrefijoContesto) + "ppp0");
    const std::time_t contesto = std::time(nullptr) - 20;
    const auto pid_escrito = [&](long pid, std::time_t t) {
        Escribir(raices_.run / "ppp0.pid", std::to_string(pid) + "\n");
        const timespec veces[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (raices_.run / "ppp0.pid").c_str(), veces, 0), 0);
    };
    for (const bool registro : {true, false}) {
        SCOPED_TRACE(registro ? "logging on" : "logging off");
        fs::remove(nota);
        fs::remove(raices_.run / "ppp0.pid");
        fs::remove(raices_.spool / kArchivoSinLogPppd);
        if (!registro) Escribir(raices_.spool / kArchivoSinLogPppd, "");
        Pppd p(Opciones());
        ASSERT_TRUE(p.Marcar("casa").iniciado);
        const long pid = 9000 + static_cast<long>(ejecutados_.size());
        Proceso(pid, "pppd", {"/usr/sbin/pppd", "call", "casa", "updetach"});
        p.Lista();
        EXPECT_FALSE(fs::exists(nota)); // the line has not answered
        pid_escrito(999, contesto);     // another pppd's
        p.Lista();
        EXPECT_FALSE(fs::exists(nota));
        pid_escrito(pid, contesto);
        p.Lista();
        ASSERT_EQ(fs::exists(nota), registro);
        if (!registro) continue;
        EXPECT_EQ(LeerArchivo(nota).value_or(""), std::to_string(contesto) + "\n");
        // Written again as pppd leaves the front: the note keeps the first.
        pid_escrito(pid, contesto + 20);
        p.Lista();
        EXPECT_EQ(LeerArchivo(nota).value_or(""), std::to_string(contesto) + "\n");
        // No hook took it: it goes once stale.
        const std::time_t viejo = std::time(nullptr) - 600;
        const timespec veces[2] = {{viejo, 0}, {viejo, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, nota.c_str(), veces, 0), 0);
        p.Lista();
        EXPECT_FALSE(fs::exists(nota));
        Terminar(pid);
    }
}

// pppd with a `linkname` writes "ppp-<name>.pid" as it starts, long before the line answers:
// that file is no interface's, and the note waits for the interface's own pid file.
TEST_F(PppdFalso, ElArchivoPidDelNombreDeEnlaceNoEsElDeLaInterfaz) {
    InstalarGancho();
    Escribir(raices_.etc / "peers" / "casa", "linkname casa\n");
    const std::time_t arranque = std::time(nullptr) - 40, contesto = std::time(nullptr) - 20;
    const auto pid_escrito = [&](const char* nombre, const std::string& texto, std::time_t t) {
        Escribir(raices_.run / nombre, texto);
        const timespec veces[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (raices_.run / nombre).c_str(), veces, 0), 0);
    };
    Pppd p(Opciones());
    ASSERT_TRUE(p.Marcar("casa").iniciado);
    const long pid = 9000 + static_cast<long>(ejecutados_.size());
    Proceso(pid, "pppd", {"/usr/sbin/pppd", "call", "casa", "updetach"});
    pid_escrito("ppp-casa.pid", std::to_string(pid) + "\n", arranque);
    p.Lista();
    EXPECT_EQ(fs::directory_iterator(raices_.spool), fs::directory_iterator())
        << "a note before the line answered";
    pid_escrito("ppp0.pid", std::to_string(pid) + "\n", contesto);
    pid_escrito("ppp-casa.pid", std::to_string(pid) + "\nppp0\n", contesto);
    p.Lista();
    EXPECT_EQ(LeerArchivo(raices_.spool / (std::string(kPrefijoContesto) + "ppp0")).value_or(""),
              std::to_string(contesto) + "\n");
    EXPECT_FALSE(fs::exists(raices_.spool / (std::string(kPrefijoContesto) + "ppp-casa")));
}

// A note of the meter's own dial goes as soon as that dial ends without its link (pppd failed,
// or was stopped), so that a later dial on the same interface from a terminal is not started at
// this one's answer; a dial whose link came up leaves it for the hook.
TEST_F(PppdFalso, LaNotaDeUnMarcadoSinEnlaceSeQuitaAlTerminar) {
    InstalarGancho();
    Escribir(raices_.etc / "peers" / "casa", "");
    const fs::path nota = raices_.spool / (std::string(kPrefijoContesto) + "ppp0");
    const struct {
        const char* que;
        int estado;
        bool queda;
    } casos[] = {{"link up", 0, true}, {"pppd failed", 4, false}, {"stopped", 128 + 15, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        fs::remove(nota);
        Pppd p(Opciones());
        ASSERT_TRUE(p.Marcar("casa").iniciado);
        const long pid = 9000 + static_cast<long>(ejecutados_.size());
        Proceso(pid, "pppd", {"/usr/sbin/pppd", "call", "casa", "updetach"});
        Escribir(raices_.run / "ppp0.pid", std::to_string(pid) + "\n");
        p.Lista();
        ASSERT_TRUE(fs::exists(nota));
        terminar_.back()(c.estado, "");
        Terminar(pid);
        p.Lista();
        EXPECT_EQ(fs::exists(nota), c.queda);
    }
}

TEST_F(PppdFalso, FueraDelGrupoDipSeDiceQueFaltaDondeIriaLaLista) {
    puede_marcar_ = false;
    Pppd p(Opciones());
    const std::string m = p.ProblemaEntradas();
    EXPECT_NE(m.find("«dip»"), std::string::npos) << m;
    EXPECT_NE(m.find("vuelva a iniciar la sesión"), std::string::npos) << m;
    puede_marcar_ = true;
    Pppd q(Opciones());
    EXPECT_EQ(q.ProblemaEntradas(), "");
    fs::remove_all(raices_.etc / "peers");
    EXPECT_NE(q.ProblemaEntradas().find("No se puede leer"), std::string::npos);
}

TEST_F(PppdFalso, MarcarYColgarConListasDeArgumentos) {
    Escribir(raices_.etc / "peers" / "mi proveedor;rm -rf", "ttyS0\n");
    Pppd p(Opciones());
    // The name goes as one argument, never through a shell.
    ResultadoMarcado r = p.Marcar("mi proveedor;rm -rf");
    EXPECT_TRUE(r.iniciado) << r.mensaje;
    // A dial in progress is stopped (its pon first, which poff might not find yet).
    EXPECT_EQ(p.ColgarTodas(), "");
    EXPECT_EQ(ejecutados_, (std::vector<std::vector<std::string>>{
                               {"pon", "mi proveedor;rm -rf", "updetach"}, {"poff", "-a"}}));
    EXPECT_EQ(detenidos_, std::vector<long>{9001});
    ejecutados_.clear();

    struct Caso {
        const char* que;
        std::string entrada;
        bool puede, arranca;
        const char* en_mensaje;
    };
    const Caso casos[] = {
        {"not in the dial-up group", "mi proveedor;rm -rf", false, true, "«dip»"},
        {"not a peer", "otro", true, true, "«otro» no existe"},
        {"a path, not a peer", "../peers/mi proveedor;rm -rf", true, true, "no existe"},
        {"pon missing", "mi proveedor;rm -rf", true, false, "«pon»"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        puede_marcar_ = c.puede;
        ejecutar_ok_ = c.arranca;
        Pppd q(Opciones());
        r = q.Marcar(c.entrada);
        EXPECT_FALSE(r.iniciado);
        EXPECT_NE(r.mensaje.find(c.en_mensaje), std::string::npos) << r.mensaje;
    }
    // Only the last case got as far as starting pon.
    EXPECT_EQ(ejecutados_.size(), 1u);
}

TEST_F(PppdFalso, ModemsSerieConNombreLegible) {
    // A USB modem with a by-id name and its USB device's names in sysfs; a second USB modem
    // without by-id name or sysfs names; two 8250 ports, ttyS0 with a UART (type 4, 16550A),
    // ttyS1 without (type 0); a console that is no serial port.
    const fs::path usb = raices_.sys / "devices" / "usb1" / "1-1";
    Escribir(usb / "manufacturer", "ACME\n");
    Escribir(usb / "product", "Modem 56K\n");
    fs::create_directories(usb / "1-1:1.0");
    fs::create_directories(raices_.sys / "class" / "tty" / "ttyACM0");
    fs::create_directory_symlink(usb / "1-1:1.0",
                                 raices_.sys / "class" / "tty" / "ttyACM0" / "device");
    Escribir(raices_.sys / "class" / "tty" / "ttyS0" / "type", "4\n");
    Escribir(raices_.sys / "class" / "tty" / "ttyS1" / "type", "0\n");
    for (const char* d : {"ttyACM0", "ttyUSB3", "ttyS0", "ttyS1", "tty1", "console"})
        Escribir(raices_.dev / d, "");
    fs::create_directories(raices_.dev / "serial" / "by-id");
    fs::create_symlink("../../ttyACM0",
                       raices_.dev / "serial" / "by-id" / "usb-ACME_Modem_56K_0001-if00");
    // A by-id name whose device is gone is no modem.
    fs::create_symlink("../../ttyACM9", raices_.dev / "serial" / "by-id" / "usb-Ido-if00");

    Pppd p(Opciones());
    const auto modems = p.Modems();
    ASSERT_TRUE(modems);
    std::vector<std::pair<std::string, std::string>> vistos;
    for (const Modem& m : *modems) vistos.emplace_back(m.clave, m.modelo);
    EXPECT_EQ(vistos,
              (std::vector<std::pair<std::string, std::string>>{
                  {"/dev/serial/by-id/usb-ACME_Modem_56K_0001-if00", "ACME Modem 56K (ttyACM0)"},
                  {"/dev/ttyUSB3", "Módem USB (ttyUSB3)"},
                  {"/dev/ttyS0", "Puerto serie COM1 (ttyS0)"}}));

    // Without sysfs names the by-id name is made readable.
    fs::remove(usb / "product");
    EXPECT_EQ(p.Modems()->front().modelo, "ACME Modem 56K 0001 (ttyACM0)");
}

TEST_F(PppdFalso, ElInterruptorDelLog) {
    Pppd p(Opciones());
    const std::string log = raices_.spool.string();
    // Whatever the modem, the log is the spool folder of link files, and it cannot be moved.
    EXPECT_EQ(ConectarLogModem(p, "/dev/ttyS0"), log);
    EXPECT_EQ(p.RutaLog("/dev/ttyUSB0"), log);
    EXPECT_FALSE(p.FijarRutaLog("/dev/ttyS0", (dir_ / "otro.txt").string()));
    EXPECT_TRUE(p.FijarRutaLog("/dev/ttyS0", log));

    EXPECT_TRUE(p.LogActivo("/dev/ttyS0"));
    ASSERT_TRUE(p.DesactivarLog("/dev/ttyS0"));
    EXPECT_TRUE(fs::exists(raices_.spool / kArchivoSinLogPppd));
    EXPECT_FALSE(p.LogActivo("/dev/ttyS0"));
    EXPECT_TRUE(p.DesactivarLog("/dev/ttyS0")); // already off
    ASSERT_TRUE(p.ActivarLog("/dev/ttyS0"));
    EXPECT_TRUE(p.LogActivo("/dev/ttyS0"));
    EXPECT_FALSE(fs::exists(raices_.spool / kArchivoSinLogPppd));

    // Without its spool folder (the hook not installed) the switch cannot be turned on.
    fs::remove_all(raices_.spool);
    EXPECT_FALSE(p.ActivarLog("/dev/ttyS0"));
    EXPECT_FALSE(p.LogActivo("/dev/ttyS0"));
}

} // namespace
} // namespace brivalon
