#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/archivo.h"
#include "core/errores.h"
#include "support/carpeta_temporal.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Nombres(const fs::path& carpeta) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(carpeta)) r.push_back(e.path().filename());
    std::sort(r.begin(), r.end());
    return r;
}

class Archivo : public ::testing::Test {
protected:
    prueba::CarpetaTemporal carpeta;
    fs::path ruta = carpeta / "RegDat.log";
};

TEST_F(Archivo, EscribirReemplazaElContenido) {
    const std::string binario("\x01\x00\xFF"
                              "abc\n",
                              7);
    EscribirAtomico(ruta, binario);
    EXPECT_EQ(LeerArchivo(ruta), binario);
    EscribirAtomico(ruta, "corto"); // shorter: nothing of the old content stays
    EXPECT_EQ(LeerArchivo(ruta), "corto");
    EscribirAtomico(ruta, "");
    EXPECT_EQ(LeerArchivo(ruta), "");
    EXPECT_EQ(Nombres(carpeta.Ruta()), std::vector<std::string>{"RegDat.log"});
}

// The copy keeps the old contents when the original is then replaced, replaces an older copy,
// and leaves no other name behind, also when it already was a name of the same file.
TEST_F(Archivo, CopiarArchivoGuardaElContenidoDeAhora) {
    const fs::path copia = carpeta / "RegDat.bak";
    EscribirAtomico(copia, "copia antigua");
    EscribirAtomico(ruta, "uno");
    CopiarArchivo(ruta, copia);
    EscribirAtomico(ruta, "dos");
    EXPECT_EQ(LeerArchivo(copia), "uno");
    EXPECT_EQ(LeerArchivo(ruta), "dos");

    fs::remove(copia);
    fs::create_hard_link(ruta, copia);
    CopiarArchivo(ruta, copia);
    EXPECT_EQ(LeerArchivo(copia), "dos");
    EXPECT_EQ(Nombres(carpeta.Ruta()), (std::vector<std::string>{"RegDat.bak", "RegDat.log"}));
    EXPECT_THROW(CopiarArchivo(carpeta / "no-existe", copia), ErrorArchivo);
}

TEST_F(Archivo, LeerSinArchivoNoDaValor) {
    EXPECT_FALSE(LeerArchivo(ruta).has_value());
    EXPECT_FALSE(LeerArchivo(carpeta / "no/existe.dat").has_value());
    EXPECT_FALSE(LeerArchivoConFirma(ruta).has_value());
    EXPECT_FALSE(Firma(ruta).has_value());
    EXPECT_FALSE(ExisteArchivo(ruta));
    EXPECT_FALSE(ExisteArchivo(carpeta.Ruta())); // a folder is no file
}

TEST_F(Archivo, FirmaCambiaAlReemplazar) {
    EscribirAtomico(ruta, "12345678");
    const auto antes = Firma(ruta);
    ASSERT_TRUE(antes.has_value());
    EXPECT_EQ(Firma(ruta), antes);
    const auto leido = LeerArchivoConFirma(ruta);
    ASSERT_TRUE(leido.has_value());
    EXPECT_EQ(leido->datos, "12345678");
    EXPECT_EQ(leido->firma, *antes);

    // The same size and content written again is still another version of the file.
    EscribirAtomico(ruta, "12345678");
    const auto despues = Firma(ruta);
    ASSERT_TRUE(despues.has_value());
    EXPECT_NE(*despues, *antes);
    EXPECT_EQ(LeerArchivoConFirma(ruta)->firma, *despues);
}

TEST_F(Archivo, CarpetaSinPermisoConservaElArchivo) {
    EscribirAtomico(ruta, "viejo");
    ASSERT_EQ(::chmod(carpeta.Ruta().c_str(), 0555), 0);
    // The superuser writes anywhere: then the write is tried by a child without privileges.
    int resultado; // 0 refused with ErrorArchivo, 1 written, 2 another error
    if (::geteuid() != 0) {
        try {
            EscribirAtomico(ruta, "nuevo");
            resultado = 1;
        } catch (const ErrorArchivo&) {
            resultado = 0;
        } catch (...) {
            resultado = 2;
        }
    } else {
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            int r = 2;
            try {
                EscribirAtomico(ruta, "nuevo");
                r = 1;
            } catch (const ErrorArchivo&) {
                r = 0;
            } catch (...) {
            }
            ::_exit(r);
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        ASSERT_TRUE(WIFEXITED(estado));
        resultado = WEXITSTATUS(estado);
        if (resultado == 3) GTEST_SKIP() << "Se omite: no se pueden dejar los privilegios de root.";
    }
    ::chmod(carpeta.Ruta().c_str(), 0700);
    EXPECT_EQ(resultado, 0);
    EXPECT_EQ(LeerArchivo(ruta), "viejo");
    EXPECT_EQ(Nombres(carpeta.Ruta()), std::vector<std::string>{"RegDat.log"});
}

TEST_F(Archivo, EscrituraFallidaConservaElArchivo) {
    // A file-size limit makes the write fail part way, as a full disk does.
    EscribirAtomico(ruta, "viejo");
    const std::string grande(256 * 1024, 'x');
    rlimit antes;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
    rlimit limite = antes;
    limite.rlim_cur = 64 * 1024;
    const auto senal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    bool fallo = false;
    try {
        EscribirAtomico(ruta, grande);
    } catch (const ErrorArchivo&) {
        fallo = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, senal);
    EXPECT_TRUE(fallo);
    EXPECT_EQ(LeerArchivo(ruta), "viejo");
    EXPECT_EQ(Nombres(carpeta.Ruta()), std::vector<std::string>{"RegDat.log"});
}

TEST_F(Archivo, SinCarpetaEsUnError) {
    EXPECT_THROW(EscribirAtomico(carpeta / "no/existe.dat", "x"), ErrorArchivo);
    // A folder in the way of the new file: the rename fails and the temporary goes.
    fs::create_directory(carpeta / "sub");
    fs::create_directory(carpeta / "sub/dentro");
    EXPECT_THROW(EscribirAtomico(carpeta / "sub", "x"), ErrorArchivo);
    EXPECT_EQ(Nombres(carpeta.Ruta()), std::vector<std::string>{"sub"});
}

// A temporary file of the program's own naming left by a process that was killed before its
// rename is removed at the next save of the same file; one of a process still running (it may
// be writing it right now) and other files stay.
TEST_F(Archivo, LosTemporalesDeUnProcesoMatadoSeBorranAlGuardar) {
    const pid_t muerto = ::fork();
    ASSERT_GE(muerto, 0);
    if (muerto == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(muerto, nullptr, 0), muerto);
    const std::string m = std::to_string(muerto), vivo = std::to_string(::getppid());
    const std::vector<std::string> huerfanos = {".RegDat.log.tmp." + m + ".0",
                                                ".RegDat.log.lnk." + m + ".7",
                                                ".RegDat.log.nuevo." + m + ".1"};
    const std::vector<std::string> quedan = {".RegDat.log.tmp." + vivo + ".0",
                                             ".Varibles.Dat.tmp." + m + ".0", "RegDat.log.tmp." + m,
                                             ".RegDat.log.tmp.x.0"};
    for (const auto& n : huerfanos) EscribirAtomico(carpeta / n, "medio");
    for (const auto& n : quedan) EscribirAtomico(carpeta / n, "otro");
    EscribirAtomico(carpeta / "RegDat.log", "registro");
    for (const auto& n : huerfanos) EXPECT_FALSE(std::filesystem::exists(carpeta / n)) << n;
    for (const auto& n : quedan) EXPECT_TRUE(std::filesystem::exists(carpeta / n)) << n;
    EXPECT_EQ(LeerArchivo(carpeta / "RegDat.log"), "registro");
}

// The second name that a copy makes before its rename (".RegDat.bak.lnk.<pid>.<n>"), left by a
// process killed between the two, goes at the next copy to the same name.
TEST_F(Archivo, LosTemporalesDeUnaCopiaMatadaSeBorranAlCopiar) {
    const pid_t muerto = ::fork();
    ASSERT_GE(muerto, 0);
    if (muerto == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(muerto, nullptr, 0), muerto);
    const fs::path copia = carpeta / "RegDat.bak";
    EscribirAtomico(ruta, "registro");
    const fs::path huerfano = carpeta / (".RegDat.bak.lnk." + std::to_string(muerto) + ".0");
    fs::create_hard_link(ruta, huerfano);
    CopiarArchivo(ruta, copia);
    EXPECT_FALSE(fs::exists(huerfano));
    EXPECT_EQ(LeerArchivo(copia), "registro");
    EXPECT_EQ(Nombres(carpeta.Ruta()), (std::vector<std::string>{"RegDat.bak", "RegDat.log"}));
}

// Each save keeps the permissions and the group the file had (and, for root, its owner): a
// register made private stays private whatever the process's umask gives new files. Set-id
// bits are not carried over.
TEST_F(Archivo, CadaReemplazoConservaModoYGrupo) {
    const bool root = ::geteuid() == 0;
    // A group of this process's other than the one new files get, where there is one.
    gid_t otro = static_cast<gid_t>(-1);
    if (root) {
        otro = 65534;
    } else {
        std::vector<gid_t> grupos(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
        grupos.resize(static_cast<size_t>(
            std::max(::getgroups(static_cast<int>(grupos.size()), grupos.data()), 0)));
        for (const gid_t g : grupos)
            if (g != ::getegid()) otro = g;
    }
    const mode_t mascara = ::umask(022);
    const struct {
        mode_t antes, despues;
    } kModos[] = {{0600, 0600}, {0640, 0640},  {0604, 0604}, {0660, 0660},
                  {0444, 0444}, {04750, 0750}, {02660, 0660}};
    for (const auto& m : kModos) {
        SCOPED_TRACE(m.antes);
        EscribirAtomico(ruta, "uno");
        if (otro != static_cast<gid_t>(-1)) {
            // Root also gives the file to another owner, as a user's file that root saves.
            ASSERT_EQ(::chown(ruta.c_str(), root ? 65534 : -1, otro), 0);
        }
        ASSERT_EQ(::chmod(ruta.c_str(), m.antes), 0);
        EscribirAtomico(ruta, "dos");
        struct stat st;
        ASSERT_EQ(::stat(ruta.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, m.despues);
        if (otro != static_cast<gid_t>(-1)) {
            EXPECT_EQ(st.st_gid, otro);
        }
        if (root) {
            EXPECT_EQ(st.st_uid, 65534u);
        }
        EXPECT_EQ(LeerArchivo(ruta), "dos");
        // A new file still gets what the umask leaves, and this process's owner.
        fs::remove(ruta);
        EscribirAtomico(ruta, "tres");
        ASSERT_EQ(::stat(ruta.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        EXPECT_EQ(st.st_uid, ::geteuid());
    }
    ::umask(mascara);
    if (otro == static_cast<gid_t>(-1))
        std::printf("Se omite la parte del grupo: este usuario no tiene otro grupo.\n");
}

} // namespace
} // namespace brivalon
