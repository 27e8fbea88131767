// Start at login through the XDG autostart entry brivalon.desktop.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/archivo.h"
#include "platform/autoarranque_xdg.h"
#include "support/carpeta_temporal.h"
#include "support/entorno.h"

namespace brivalon {
namespace {

using prueba::CarpetaTemporal;

using prueba::Entorno;

std::vector<std::string> Lineas(const std::string& texto) {
    std::vector<std::string> lineas;
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fin = texto.find('\n', inicio);
        if (fin == std::string::npos) fin = texto.size();
        lineas.push_back(texto.substr(inicio, fin - inicio));
        inicio = fin + 1;
    }
    return lineas;
}

// The lines of the entry that start with the key and "=".
std::vector<std::string> LineasDe(const std::string& texto, const std::string& clave) {
    std::vector<std::string> r;
    for (const auto& l : Lineas(texto))
        if (l.rfind(clave + "=", 0) == 0) r.push_back(l);
    return r;
}

class AutoarranqueXdgTest : public ::testing::Test {
protected:
    std::string Contenido() { return LeerArchivo(archivo).value_or("<sin archivo>"); }
    void Escribir(const std::string& texto) {
        std::filesystem::create_directories(archivo.parent_path());
        EscribirAtomico(archivo, texto);
    }

    CarpetaTemporal carpeta;
    std::filesystem::path archivo = carpeta / "config" / "autostart" / "brivalon.desktop";
    AutoarranqueXdg xdg{carpeta / "config"};
};

TEST_F(AutoarranqueXdgTest, EntradaValida) {
    ASSERT_TRUE(xdg.Fijar("/usr/bin/brivalon"));
    EXPECT_EQ(xdg.Archivo(), archivo);
    const std::string texto = Contenido();
    const auto lineas = Lineas(texto);
    ASSERT_FALSE(lineas.empty());
    EXPECT_EQ(lineas[0], "[Desktop Entry]");
    // Every other line is one key and its value, each key once.
    for (size_t i = 1; i < lineas.size(); ++i) {
        SCOPED_TRACE(lineas[i]);
        const size_t igual = lineas[i].find('=');
        ASSERT_NE(igual, std::string::npos);
        EXPECT_EQ(LineasDe(texto, lineas[i].substr(0, igual)).size(), 1u);
    }
    for (const char* linea :
         {"Type=Application", "Name=Brivalon", "Exec=/usr/bin/brivalon", "Icon=brivalon",
          "Terminal=false", "X-GNOME-Autostart-enabled=true"}) {
        SCOPED_TRACE(linea);
        EXPECT_EQ(LineasDe(texto, std::string(linea).substr(0, std::string(linea).find('='))),
                  std::vector<std::string>{linea});
    }
    const auto comentario = LineasDe(texto, "Comment");
    ASSERT_EQ(comentario.size(), 1u);
    EXPECT_GT(comentario[0].size(), std::string("Comment=").size());
    // Folders made for the entry are the user's alone.
    for (const auto& c : {carpeta / "config", carpeta / "config" / "autostart"}) {
        struct stat st {};
        ASSERT_EQ(::stat(c.c_str(), &st), 0) << c;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << c;
    }
}

TEST_F(AutoarranqueXdgTest, LineaExecYVuelta) {
    struct Caso {
        std::string ruta;
        std::string linea;
    };
    // Worked by hand: an argument with a reserved character goes between double quotes with
    // `"`, "`", "$" and "\" escaped by a backslash; every "%" is doubled, inside quotes or not;
    // then the string value's own escapes apply on top, so each backslash of the quoting is
    // written twice and a literal backslash four times.
    const Caso casos[] = {
        {"/usr/bin/brivalon", "Exec=/usr/bin/brivalon"},
        {"/home/josé/brivalon", "Exec=/home/josé/brivalon"},
        {"/opt/Mi Programa/brivalon", R"(Exec="/opt/Mi Programa/brivalon")"},
        {R"(/home/ana/"raro"/brivalon)", R"(Exec="/home/ana/\\"raro\\"/brivalon")"},
        {"/home/ana/$HOME/brivalon", R"(Exec="/home/ana/\\$HOME/brivalon")"},
        {"/opt/`id`/brivalon", R"(Exec="/opt/\\`id\\`/brivalon")"},
        {R"(C:\Brivalon\brivalon)", R"(Exec="C:\\\\Brivalon\\\\brivalon")"},
        // "%" is no reserved character: doubled, but no quotes for it alone.
        {"/opt/100%/brivalon", "Exec=/opt/100%%/brivalon"},
        {"/opt/50% dto/brivalon", R"(Exec="/opt/50%% dto/brivalon")"},
        // Reserved characters that need no escape inside the quotes.
        {"/opt/o'neil/brivalon", R"(Exec="/opt/o'neil/brivalon")"},
        {"~/bin/brivalon", R"(Exec="~/bin/brivalon")"},
        {"/opt/a&b;c|d/(x)*?#<>/brivalon", R"(Exec="/opt/a&b;c|d/(x)*?#<>/brivalon")"},
        // A tab is quoted and written with the string escape "\t".
        {"/opt/a\tb/brivalon", R"(Exec="/opt/a\tb/brivalon")"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ruta);
        ASSERT_TRUE(xdg.Fijar(c.ruta));
        EXPECT_EQ(LineasDe(Contenido(), "Exec"), std::vector<std::string>{c.linea});
        EXPECT_EQ(xdg.Actual(), c.ruta);
    }
}

// The entry repeats the meter's own start (its data folder, the simulator), names the program in
// TryExec so that a desktop skips an entry left behind once it is removed, and passes the
// desktop's own checker where it is installed.
TEST_F(AutoarranqueXdgTest, ArgumentosDelArranqueYEntradaQueElEscritorioAcepta) {
    struct Caso {
        std::string ruta;
        std::vector<std::string> argumentos;
        std::string exec, tryexec;
    };
    const Caso casos[] = {
        {"/usr/bin/brivalon", {}, "Exec=/usr/bin/brivalon", "TryExec=/usr/bin/brivalon"},
        {"/usr/bin/brivalon",
         {"--datos", "/home/ana/Mis datos", "--simulador"},
         R"(Exec=/usr/bin/brivalon --datos "/home/ana/Mis datos" --simulador)",
         "TryExec=/usr/bin/brivalon"},
        {"/opt/Mi Programa/brivalon",
         {"--datos", "/d/100%"},
         R"(Exec="/opt/Mi Programa/brivalon" --datos /d/100%%)",
         "TryExec=/opt/Mi Programa/brivalon"},
    };
    const bool validador = std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.exec);
        ASSERT_TRUE(xdg.Fijar(c.ruta, c.argumentos));
        const std::string texto = Contenido();
        EXPECT_EQ(LineasDe(texto, "Exec"), std::vector<std::string>{c.exec});
        EXPECT_EQ(LineasDe(texto, "TryExec"), std::vector<std::string>{c.tryexec});
        EXPECT_EQ(LineasDe(texto, "Version"), std::vector<std::string>{"Version=1.1"});
        EXPECT_EQ(xdg.Actual(), c.ruta);
        if (validador) {
            const std::string orden =
                "desktop-file-validate '" + archivo.string() + "' >/dev/null 2>&1";
            EXPECT_EQ(std::system(orden.c_str()), 0) << texto;
        }
    }
    // An argument a desktop entry cannot carry refuses the whole entry.
    EXPECT_FALSE(xdg.Fijar("/usr/bin/brivalon", {"--datos", std::string("/d/a\x01b")}));
}

TEST_F(AutoarranqueXdgTest, RutasQueNoCaben) {
    ASSERT_TRUE(xdg.Fijar("/usr/bin/brivalon"));
    // A desktop entry holds UTF-8 text without control characters other than those with an
    // escape; such a path is refused and the entry there stays as it was.
    const std::string rutas[] = {
        "",              // no program at all
        "/opt/a\001b",   // a control character
        "/opt/\x7f",     // DEL
        "/opt/\xff\xfe", // bytes that never occur in UTF-8
        "/opt/\xc3",     // a sequence cut short
        "/opt/\xc0\xaf", // an overlong "/"
    };
    for (const std::string& ruta : rutas) {
        SCOPED_TRACE(::testing::PrintToString(ruta));
        EXPECT_FALSE(xdg.Fijar(ruta));
        EXPECT_EQ(xdg.Actual(), "/usr/bin/brivalon");
    }
    // A configuration folder that cannot be made: a file stands where it would go.
    { std::ofstream(carpeta / "archivo") << "x"; }
    AutoarranqueXdg imposible(carpeta / "archivo" / "config");
    EXPECT_FALSE(imposible.Fijar("/usr/bin/brivalon"));
}

TEST_F(AutoarranqueXdgTest, ReemplazarYQuitar) {
    EXPECT_EQ(xdg.Actual(), std::nullopt);
    EXPECT_TRUE(xdg.Quitar()); // nothing to remove
    ASSERT_TRUE(xdg.Fijar("/usr/bin/brivalon"));
    ASSERT_TRUE(xdg.Fijar("/opt/nuevo/brivalon"));
    EXPECT_EQ(xdg.Actual(), "/opt/nuevo/brivalon");
    // The atomic write leaves no temporary file beside the entry.
    size_t archivos = 0;
    for ([[maybe_unused]] const auto& e :
         std::filesystem::directory_iterator(archivo.parent_path()))
        ++archivos;
    EXPECT_EQ(archivos, 1u);

    EXPECT_TRUE(xdg.Quitar());
    EXPECT_FALSE(std::filesystem::exists(archivo));
    EXPECT_EQ(xdg.Actual(), std::nullopt);
    EXPECT_TRUE(xdg.Quitar());
}

TEST_F(AutoarranqueXdgTest, LeerEntradasEscritasAMano) {
    struct Caso {
        const char* nombre;
        std::string texto;
        std::optional<std::string> programa;
    };
    const Caso casos[] = {
        // Field codes are not part of the program; "%%" is a "%".
        {"codigos", "[Desktop Entry]\nType=Application\nExec=brivalon %U\n", "brivalon"},
        {"por ciento", "[Desktop Entry]\nExec=/opt/100%%/brivalon %f\n", "/opt/100%/brivalon"},
        // Blanks around "=" do not count; arguments after the program are not the program.
        {"argumentos", "[Desktop Entry]\nExec = \"/opt/Mi Programa/brivalon\" --minimizado\n",
         "/opt/Mi Programa/brivalon"},
        {"fin de linea CR LF", "[Desktop Entry]\r\nExec=/usr/bin/brivalon\r\n",
         "/usr/bin/brivalon"},
        // Only the Desktop Entry group counts; comments and blank lines are skipped.
        {"otro grupo",
         "# comentario\n[Desktop Entry]\nName=B\n\n[Desktop Action Nueva]\n"
         "Exec=/otro\n",
         std::nullopt},
        {"grupo despues",
         "[Desktop Action Nueva]\nExec=/otro\n\n[Desktop Entry]\n"
         "Exec=/usr/bin/brivalon\n",
         "/usr/bin/brivalon"},
        // The quote escapes written with one backslash instead of two still read as meant.
        {"escape simple", "[Desktop Entry]\nExec=\"/a/\\$b\"\n", "/a/$b"},
        // Entries switched off start nothing.
        {"oculta", "[Desktop Entry]\nExec=/usr/bin/brivalon\nHidden=true\n", std::nullopt},
        {"desactivada",
         "[Desktop Entry]\nExec=/usr/bin/brivalon\nX-GNOME-Autostart-enabled=false\n",
         std::nullopt},
        // No program to be read.
        {"comilla sin cerrar", "[Desktop Entry]\nExec=\"/opt/sin cerrar\n", std::nullopt},
        {"exec vacio", "[Desktop Entry]\nExec=\n", std::nullopt},
        {"sin exec", "[Desktop Entry]\nName=Brivalon\n", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Escribir(c.texto);
        EXPECT_EQ(xdg.Actual(), c.programa);
    }
}

TEST(CarpetaConfiguracion, VariablesDelEntorno) {
    CarpetaTemporal casa;
    const std::string home = casa.Ruta().string();
    const std::string propia = (casa / "xdg").string();
    struct Caso {
        const char* xdg;
        std::filesystem::path esperada;
    };
    const Caso casos[] = {
        {propia.c_str(), casa / "xdg"},
        // Unset, empty or relative: $HOME/.config.
        {nullptr, casa / ".config"},
        {"", casa / ".config"},
        {"relativa/config", casa / ".config"},
    };
    Entorno h("HOME", home.c_str());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(sin XDG_CONFIG_HOME)");
        Entorno x("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(CarpetaConfiguracion(), c.esperada);
        AutoarranqueXdg xdg;
        EXPECT_EQ(xdg.Archivo(), c.esperada / "autostart" / "brivalon.desktop");
        ASSERT_TRUE(xdg.Fijar("/usr/bin/brivalon"));
        EXPECT_TRUE(std::filesystem::exists(c.esperada / "autostart" / "brivalon.desktop"));
        EXPECT_TRUE(xdg.Quitar());
    }
}

} // namespace
} // namespace brivalon
