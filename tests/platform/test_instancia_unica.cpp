// The guard against a second meter and where its lock file lives.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/instancia_unica.h"
#include "support/carpeta_temporal.h"
#include "support/entorno.h"

namespace brivalon {
namespace {

using prueba::CarpetaTemporal;

using prueba::Entorno;

// A pipe whose ends are closed with it.
struct Tubo {
    int fd[2] = {-1, -1};
    Tubo() { EXPECT_EQ(::pipe(fd), 0); }
    ~Tubo() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    void Cerrar(int i) {
        ::close(fd[i]);
        fd[i] = -1;
    }
};

TEST(InstanciaUnica, UnaGuardaALaVez) {
    CarpetaTemporal carpeta;
    const auto ruta = carpeta / "brivalon.lock";
    auto primera = std::make_unique<InstanciaUnicaArchivo>(ruta);
    EXPECT_FALSE(primera->Retenida());
    EXPECT_TRUE(primera->Adquirir());
    EXPECT_TRUE(primera->Adquirir()); // asking again while holding it
    EXPECT_TRUE(primera->Retenida());

    // A second guard in the same process is another holder: flock, not a per-process lock.
    InstanciaUnicaArchivo segunda(ruta);
    EXPECT_FALSE(segunda.Adquirir());
    EXPECT_FALSE(segunda.Adquirir());
    EXPECT_FALSE(segunda.Retenida());

    primera.reset();
    EXPECT_TRUE(segunda.Adquirir());
    EXPECT_TRUE(segunda.Retenida());
    // The lock file stays for the next guard.
    EXPECT_TRUE(std::filesystem::is_regular_file(ruta));
}

// A meter that dies without cleaning up (killed, or ended without running destructors) does
// not keep the next one out.
TEST(InstanciaUnica, ProcesoTerminadoNoBloquea) {
    for (const bool matar : {true, false}) {
        SCOPED_TRACE(matar ? "SIGKILL" : "_exit");
        CarpetaTemporal carpeta;
        const auto ruta = carpeta / "brivalon.lock";
        Tubo listo, fin;
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            auto* guarda = new InstanciaUnicaArchivo(ruta); // never destroyed
            const char ok = guarda->Adquirir() ? '1' : '0';
            if (::write(listo.fd[1], &ok, 1) != 1) ::_exit(2);
            char c;
            // Waits for the parent; killed here, or ends without destructors.
            if (::read(fin.fd[0], &c, 1) < 0) ::_exit(3);
            ::_exit(0);
        }
        listo.Cerrar(1);
        char ok = 0;
        ASSERT_EQ(::read(listo.fd[0], &ok, 1), 1);
        EXPECT_EQ(ok, '1');

        InstanciaUnicaArchivo guarda(ruta);
        EXPECT_FALSE(guarda.Adquirir()); // the child holds it now

        if (matar) {
            ::kill(hijo, SIGKILL);
        } else {
            const char c = 'x';
            ASSERT_EQ(::write(fin.fd[1], &c, 1), 1);
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        if (matar) {
            EXPECT_TRUE(WIFSIGNALED(estado));
        } else {
            EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
        }
        EXPECT_TRUE(guarda.Adquirir());
    }
}

// Programs the meter starts (on connect, the tariff editor...) must not inherit the lock: it
// would outlive the meter for as long as they run.
TEST(InstanciaUnica, ProgramaLanzadoNoHereda) {
    CarpetaTemporal carpeta;
    const auto ruta = carpeta / "brivalon.lock";
    auto guarda = std::make_unique<InstanciaUnicaArchivo>(ruta);
    ASSERT_TRUE(guarda->Adquirir());

    Tubo entrada, salida;
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        ::dup2(entrada.fd[0], 0);
        ::dup2(salida.fd[1], 1);
        for (int f : {entrada.fd[0], entrada.fd[1], salida.fd[0], salida.fd[1]}) ::close(f);
        ::execl("/bin/sh", "sh", "-c", "echo listo; read x", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    entrada.Cerrar(0);
    salida.Cerrar(1);
    // Once the shell has written, its exec is done and close-on-exec descriptors are gone.
    char c = 0;
    ASSERT_EQ(::read(salida.fd[0], &c, 1), 1);
    EXPECT_EQ(c, 'l');

    guarda.reset();
    InstanciaUnicaArchivo otra(ruta);
    EXPECT_TRUE(otra.Adquirir());

    const char linea = '\n'; // lets the shell's read end
    EXPECT_EQ(::write(entrada.fd[1], &linea, 1), 1);
    entrada.Cerrar(1);
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
}

TEST(InstanciaUnica, ArchivoQueNoSePuedeAbrir) {
    CarpetaTemporal carpeta;
    // A symbolic link in place of the lock file is not followed; nor can a file be made in a
    // missing folder. Nothing can be guarded then, and the meter is let start.
    std::filesystem::create_symlink(carpeta / "destino", carpeta / "enlace.lock");
    for (const auto& ruta : {carpeta / "enlace.lock", carpeta / "no" / "brivalon.lock"}) {
        SCOPED_TRACE(ruta.string());
        InstanciaUnicaArchivo guarda(ruta);
        EXPECT_TRUE(guarda.Adquirir());
        EXPECT_FALSE(guarda.Retenida());
    }
    EXPECT_FALSE(std::filesystem::exists(carpeta / "destino"));
}

TEST(InstanciaUnica, CarpetaPrivada) {
    CarpetaTemporal carpeta;
    const auto nueva = carpeta / "nueva";
    ASSERT_TRUE(CarpetaPrivada(nueva));
    struct stat st {};
    ASSERT_EQ(::lstat(nueva.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(CarpetaPrivada(nueva)); // already there, as it should be

    struct Caso {
        const char* nombre;
        mode_t modo; // of a folder made for the case; 0 for the cases below
        bool valida;
    };
    const Caso casos[] = {
        {"legible por otros", 0755, true},
        {"escribible por el grupo", 0770, false},
        {"escribible por todos", 0777, false},
        {"escribible por todos con sticky", 01777, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto ruta = carpeta / c.nombre;
        ASSERT_EQ(::mkdir(ruta.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(ruta.c_str(), c.modo), 0);
        EXPECT_EQ(CarpetaPrivada(ruta), c.valida);
    }
    // Not a real folder: a link to a good one, a file, or no parent to make it in.
    std::filesystem::create_directory_symlink(nueva, carpeta / "enlace");
    EXPECT_FALSE(CarpetaPrivada(carpeta / "enlace"));
    { std::ofstream(carpeta / "archivo") << "x"; }
    EXPECT_FALSE(CarpetaPrivada(carpeta / "archivo"));
    EXPECT_FALSE(CarpetaPrivada(carpeta / "no" / "hay"));
    // A folder of someone else (only root can make one to try).
    if (::geteuid() == 0) {
        const auto ajena = carpeta / "ajena";
        ASSERT_EQ(::mkdir(ajena.c_str(), 0700), 0);
        ASSERT_EQ(::chown(ajena.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(CarpetaPrivada(ajena));
    }
}

TEST(InstanciaUnica, RutaDelCerrojo) {
    CarpetaTemporal run; // made private (0700) by mkdtemp, like a real runtime folder
    const std::string propia = run.Ruta().string();
    const std::filesystem::path privada = "/tmp/brivalon-" + std::to_string(::geteuid());
    const auto abierta = run / "abierta";
    ASSERT_EQ(::mkdir(abierta.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(abierta.c_str(), 0777), 0);
    const std::string abierta_s = abierta.string(), archivo_s = (run / "archivo").string(),
                      falta_s = (run / "falta").string();
    { std::ofstream(run / "archivo") << "x"; }

    struct Caso {
        const char* nombre;
        const char* xdg;
        std::filesystem::path esperada;
    };
    const Caso casos[] = {
        {"runtime propio", propia.c_str(), run / "brivalon.lock"},
        // Unset or unusable: the private folder in /tmp.
        {"sin variable", nullptr, privada / "brivalon.lock"},
        {"vacia", "", privada / "brivalon.lock"},
        {"relativa", "run/user", privada / "brivalon.lock"},
        {"escribible por todos", abierta_s.c_str(), privada / "brivalon.lock"},
        {"un archivo", archivo_s.c_str(), privada / "brivalon.lock"},
        {"no existe", falta_s.c_str(), privada / "brivalon.lock"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Entorno e("XDG_RUNTIME_DIR", c.xdg);
        EXPECT_EQ(RutaInstanciaUnica(), c.esperada);
    }
    // The folder in /tmp is the user's and nobody else may write to it.
    struct stat st {};
    ASSERT_EQ(::lstat(privada.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 0022, 0u);
}

} // namespace
} // namespace brivalon

#include <atomic>
#include <thread>

namespace brivalon {
namespace {

// With its data folder, the guard holds the folder's lock too and writes the folder into its
// own lock file: a command on that folder then sees a meter running, a command on another does
// not, and a second guard can tell which folder the first one uses.
TEST(InstanciaUnicaCarpeta, ElMedidorRetieneSuCarpetaYLaNombra) {
    CarpetaTemporal dir, datos, otra;
    {
        const UsoDeCarpeta nunca(datos.Ruta());
        EXPECT_FALSE(nunca.MedidorEnMarcha()); // no meter has ever run here
        EXPECT_FALSE(std::filesystem::exists(datos / kArchivoMedidor));
    }
    InstanciaUnicaArchivo guarda(dir / "brivalon.lock", datos.Ruta());
    ASSERT_TRUE(guarda.Adquirir());
    EXPECT_TRUE(UsoDeCarpeta(datos.Ruta()).MedidorEnMarcha());
    EXPECT_FALSE(UsoDeCarpeta(otra.Ruta()).MedidorEnMarcha());

    InstanciaUnicaArchivo segunda(dir / "brivalon.lock", otra.Ruta());
    EXPECT_FALSE(segunda.Adquirir());
    ASSERT_TRUE(segunda.CarpetaDeLaOtra().has_value());
    EXPECT_EQ(*segunda.CarpetaDeLaOtra(), datos.Ruta().lexically_normal());
}

// A meter that starts while a command is changing its folder waits for the command to end
// before it reads anything; once it holds the folder, commands see it running.
TEST(InstanciaUnicaCarpeta, ElMedidorEsperaALaOrdenQueCambiaLaCarpeta) {
    CarpetaTemporal dir, datos;
    {
        InstanciaUnicaArchivo previa(dir / "previa.lock", datos.Ruta());
        ASSERT_TRUE(previa.Adquirir()); // leaves the folder's lock file, as a meter's first run
    }
    auto orden = std::make_unique<UsoDeCarpeta>(datos.Ruta());
    ASSERT_FALSE(orden->MedidorEnMarcha());
    std::atomic<bool> adquirida{false}, soltada{false};
    bool antes_de_soltar = false;
    std::thread medidor([&] {
        InstanciaUnicaArchivo guarda(dir / "brivalon.lock", datos.Ruta());
        EXPECT_TRUE(guarda.Adquirir());
        antes_de_soltar = !soltada;
        adquirida = true;
        while (!soltada) std::this_thread::yield();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool adquirida_con_la_orden = adquirida;
    soltada = true;
    orden.reset();
    medidor.join();
    EXPECT_FALSE(adquirida_con_la_orden);
    EXPECT_FALSE(antes_de_soltar);
}

} // namespace
} // namespace brivalon
