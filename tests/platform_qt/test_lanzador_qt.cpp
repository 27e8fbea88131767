#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QByteArray>
#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QtGlobal>

#include "platform/qt/lanzador_qt.h"
#include "platform_qt/esperar.h"
#include "support/carpeta_temporal.h"

namespace brivalon::prueba {

// Stands in for the desktop's handlers: keeps every address it is asked to open.
class ReceptorUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void Abrir(const QUrl& url) { urls.append(url); }
};

namespace {

namespace fs = std::filesystem;

// A program that writes each of its arguments on a line of its own into `argumentos.txt` (through
// a temporary name, so that the file appears complete).
class LanzadorQtTest : public testing::Test {
protected:
    void SetUp() override {
        ayudante = carpeta / "ayudante";
        std::ofstream(ayudante) << "#!/bin/sh\n"
                                << "printf '%s\\n' \"$@\" > '"
                                << (carpeta / "argumentos.tmp").string() << "'\n"
                                << "mv '" << (carpeta / "argumentos.tmp").string() << "' '"
                                << salida().string() << "'\n";
        fs::permissions(ayudante, fs::perms::owner_all, fs::perm_options::add);
    }

    fs::path salida() const { return carpeta / "argumentos.txt"; }

    // The lines the helper wrote, once it has written them.
    std::optional<std::vector<std::string>> Recibidos() {
        if (!EsperarA([&] { return fs::exists(salida()); })) return std::nullopt;
        std::ifstream f(salida());
        std::vector<std::string> lineas;
        for (std::string linea; std::getline(f, linea);) lineas.push_back(linea);
        return lineas;
    }

    CarpetaTemporal carpeta;
    fs::path ayudante;
    LanzadorQt lanzador;
};

TEST_F(LanzadorQtTest, CadaArgumentoLlegaEntero) {
    const std::vector<std::string> argumentos = {
        "con blancos  dobles",
        "comillas \"dobles\"",
        "comillas 'simples'",
        "a;b && c | d",
        "$HOME",
        "`date`",
        "barra\\invertida",
        "",
        "*",
        "ñandú",
        "-x",
    };
    ASSERT_TRUE(lanzador.Iniciar(ayudante.string(), argumentos, EstadoVentana::Minimizada, false));
    EXPECT_EQ(Recibidos(), argumentos);
}

// A program named without a folder is looked up in PATH; the window hints change nothing.
TEST_F(LanzadorQtTest, ProgramaBuscadoEnElPath) {
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(carpeta.Ruta().string()) + ":" + path);
    const bool iniciado =
        lanzador.Iniciar("ayudante", {"uno", "dos"}, EstadoVentana::Maximizada, true);
    qputenv("PATH", path);
    ASSERT_TRUE(iniciado);
    EXPECT_EQ(Recibidos(), (std::vector<std::string>{"uno", "dos"}));
}

TEST_F(LanzadorQtTest, ProgramaQueNoPuedeEmpezar) {
    const auto texto = carpeta / "sin-permiso.sh";
    std::ofstream(texto) << "#!/bin/sh\nexit 0\n"; // not executable
    const std::string casos[] = {
        (carpeta / "no-existe").string(),
        "programa-que-no-existe-en-el-path-brivalon",
        texto.string(),
        carpeta.Ruta().string(), // a folder
        "",
    };
    for (const std::string& programa : casos) {
        SCOPED_TRACE(programa);
        EXPECT_FALSE(lanzador.Iniciar(programa, {"x"}, EstadoVentana::Normal, true));
    }
}

// Addresses and help pages reach the handlers of their schemes, never the real desktop.
class AbrirTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* esquema : kEsquemas) {
            QDesktopServices::setUrlHandler(esquema, &receptor, "Abrir");
        }
    }
    void TearDown() override {
        for (const char* esquema : kEsquemas) QDesktopServices::unsetUrlHandler(esquema);
    }

    static constexpr const char* kEsquemas[] = {"http", "https", "mailto", "file"};
    ReceptorUrls receptor;
    LanzadorQt lanzador;
};

TEST_F(AbrirTest, AbrirUrl) {
    struct Caso {
        const char* url;
        const char* abierta; // nullptr: nothing opened, false returned
    } casos[] = {
        {"http://www.example.org/brivalon/", "http://www.example.org/brivalon/"},
        {"https://example.org/a?b=c#d", "https://example.org/a?b=c#d"},
        {"mailto:autor@example.org", "mailto:autor@example.org"},
        {"www.example.org", "http://www.example.org"}, // no scheme: a web address
        {"", nullptr},
        {"   ", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.url);
        receptor.urls.clear();
        EXPECT_EQ(lanzador.AbrirUrl(c.url), c.abierta != nullptr);
        if (c.abierta) {
            ASSERT_EQ(receptor.urls.size(), 1);
            EXPECT_EQ(receptor.urls.front(), QUrl(c.abierta));
        } else {
            EXPECT_TRUE(receptor.urls.isEmpty());
        }
    }
}

TEST_F(AbrirTest, AbrirAyuda) {
    CarpetaTemporal carpeta;
    const fs::path paginas = carpeta / "ayuda";
    const fs::path sinIndice = carpeta / "sin-indice";
    fs::create_directories(paginas);
    fs::create_directories(sinIndice);
    std::ofstream(paginas / "Main.htm") << "<html></html>";
    std::ofstream(paginas / "index.html") << "<html></html>";
    std::ofstream(sinIndice / "Main.htm") << "<html></html>";
    const fs::path chm = carpeta / "Brivalon.chm";
    const fs::path html = carpeta / "Brivalon.html";
    std::ofstream(chm) << "ITSF";
    std::ofstream(html) << "<html></html>";

    auto archivo = [](const fs::path& p, const char* fragmento = nullptr) {
        QUrl url = QUrl::fromLocalFile(QString::fromStdString(p.string()));
        if (fragmento) url.setFragment(fragmento);
        return url;
    };
    struct Caso {
        std::string archivo, tema;
        std::optional<QUrl> abierta;
    } casos[] = {
        {paginas.string(), "Main.htm", archivo(paginas / "Main.htm")},
        {paginas.string(), "", archivo(paginas / "index.html")},
        {paginas.string(), "Falta.htm", std::nullopt},
        {sinIndice.string(), "", std::nullopt},
        {chm.string(), "Main.htm", archivo(chm)}, // no fragment for a compiled help file
        {html.string(), "conexion", archivo(html, "conexion")},
        {html.string(), "", archivo(html)},
        {(carpeta / "Falta.chm").string(), "Main.htm", std::nullopt},
        {"", "Main.htm", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo + " | " + c.tema);
        receptor.urls.clear();
        EXPECT_EQ(lanzador.AbrirAyuda(c.archivo, c.tema), c.abierta.has_value());
        if (c.abierta) {
            ASSERT_EQ(receptor.urls.size(), 1);
            EXPECT_EQ(receptor.urls.front(), *c.abierta);
        } else {
            EXPECT_TRUE(receptor.urls.isEmpty());
        }
    }
}

// The desktop's opener, run and watched: a stand-in xdg-open first in PATH ends with each code;
// a code other than 0 is said, 0 is a page shown. Every case is waited for until it reports.
TEST(AbrirAyudaVigilada, ElCodigoDelAbridorSeDice) {
    CarpetaTemporal carpeta;
    std::ofstream(carpeta / "Main.htm") << "<html></html>";
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(carpeta.Ruta().string()) + ":" + path);
    struct Caso {
        int codigo;
        bool problema;
    } casos[] = {{0, false}, {3, true}, {4, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        const fs::path abridor = carpeta / "xdg-open";
        {
            std::ofstream f(abridor);
            f << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (carpeta / "abierto").string() << "'\nexit "
              << c.codigo << "\n";
        }
        fs::permissions(abridor, fs::perms::owner_all);
        LanzadorQt lanzador;
        std::optional<std::string> problema;
        ASSERT_TRUE(lanzador.AbrirAyudaVigilada(carpeta.Ruta().string(), "Main.htm",
                                                [&](const std::string& p) { problema = p; }));
        ASSERT_TRUE(EsperarA([&] { return problema.has_value(); }));
        EXPECT_EQ(!problema->empty(), c.problema) << *problema;
        if (c.problema) {
            EXPECT_NE(problema->find(std::to_string(c.codigo)), std::string::npos) << *problema;
        }
        std::ifstream abierto(carpeta / "abierto");
        std::string url;
        std::getline(abierto, url);
        EXPECT_EQ(QUrl(QString::fromStdString(url)).toLocalFile().toStdString(),
                  (carpeta / "Main.htm").string());
    }
    qputenv("PATH", path);
}

} // namespace
} // namespace brivalon::prueba

#include "test_lanzador_qt.moc"
