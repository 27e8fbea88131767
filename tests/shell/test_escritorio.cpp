// The desktop's programs that the toolbar starts, Qt's Spanish translations, and the help pages.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTranslator>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "shell/escritorio.h"
#include "ventanas/ventanas_propias.h"
#include "support/carpeta_temporal.h"
#include "support/entorno.h"

namespace brivalon {
namespace {

using P = ProgramaEscritorio;

// A fake $PATH: folders "a", "b", "c" of a temporary folder, in that order.
class FalsoPath {
public:
    // Makes the folders on disk and appends them to path_ in the same loop, so the order of the
    // list is the order in which a search meets them.
    FalsoPath() {
        for (const char* nombre : {"a", "b", "c"}) {
            std::filesystem::create_directory(carpeta_ / nombre);
            path_.append(Ruta(nombre));
        }
    }
    // Gives the string that the tests compare with the path found. A relative "c/xcalc" becomes
    // the temporary folder's path followed by "/c/xcalc".
    QString Ruta(const std::string& relativa) const {
        return QString::fromStdString((carpeta_ / relativa).string());
    }
    // A small program "carpeta/nombre", executable or not.
    void Programa(const std::string& carpeta, const std::string& nombre, bool ejecutable) {
        const std::filesystem::path ruta = carpeta_ / carpeta / nombre;
        // The stream is a temporary that is closed at the end of this statement, so the content is
        // written before the permissions change. The folder must be one of those the constructor
        // made: otherwise no file appears and the permissions call below throws.
        std::ofstream(ruta) << "#!/bin/sh\nexit 0\n";
        using std::filesystem::perms;
        // Both variants can be read by the owner. What a non-executable file lacks is the execute
        // bit, so that bit alone decides the outcome of the tests.
        std::filesystem::permissions(ruta, ejecutable ? perms::owner_all | perms::group_read
                                                      : perms::owner_read | perms::owner_write);
    }
    const QStringList& Path() const { return path_; }

private:
    prueba::CarpetaTemporal carpeta_;
    QStringList path_;
};

// One file to put in a FalsoPath; carpeta must be "a", "b" or "c". Rows leave out the last field
// for a program that can be run.
struct Fichero {
    const char* carpeta;
    const char* nombre;
    bool ejecutable = true;
};

// The order of the candidates outranks the order of the folders, which only decides between copies
// of one candidate. With kcalc in "a" and gnome-calculator in "c", the result is
// c/gnome-calculator; with kcalc in both "a" and "b", it is a/kcalc.
TEST(BuscarPrograma, TakesTheFirstInstalledCandidateInOrderOfPreference) {
    struct Caso {
        const char* descripcion;
        P programa;
        std::vector<Fichero> ficheros;
        const char* esperado; // folder/name
        // The complete argument list expected, compared for equality: an empty list means that the
        // program must be started with no arguments at all.
        QStringList argumentos;
    };
    const std::vector<Caso> casos = {
        {"the preferred program wins even from a later folder",
         P::Calculadora,
         {{"a", "kcalc"}, {"c", "gnome-calculator"}},
         "c/gnome-calculator",
         {}},
        {"the same program in two folders: the first folder",
         P::Calculadora,
         {{"b", "kcalc"}, {"a", "kcalc"}},
         "a/kcalc",
         {}},
        {"a file that cannot be run is skipped",
         P::Calculadora,
         {{"a", "gnome-calculator", false}, {"b", "kcalc"}},
         "b/kcalc",
         {}},
        {"a copy that cannot be run is skipped for one further on the path",
         P::Calculadora,
         {{"a", "kcalc", false}, {"b", "kcalc"}, {"c", "xcalc"}},
         "b/kcalc",
         {}},
        {"the last resort of the calculators", P::Calculadora, {{"c", "xcalc"}}, "c/xcalc", {}},
        {"evolution opens at its calendar",
         P::Calendario,
         {{"b", "evolution"}},
         "b/evolution",
         {"--component=calendar"}},
        {"a calendar program comes before the mail suite",
         P::Calendario,
         {{"a", "evolution"}, {"b", "korganizer"}},
         "b/korganizer",
         {}},
        {"GNOME's settings open at the region page",
         P::Regional,
         {{"a", "kcmshell5"}, {"c", "gnome-control-center"}},
         "c/gnome-control-center",
         {"region"}},
        {"KDE's settings open at the region and language module",
         P::Regional,
         {{"a", "kcmshell5"}, {"b", "systemsettings"}},
         "b/systemsettings",
         {"kcm_regionandlang"}},
        {"the older KDE module shell opens the formats",
         P::Regional,
         {{"a", "kcmshell5"}},
         "a/kcmshell5",
         {"formats"}},
        {"an information tool before a system monitor",
         P::InformacionSistema,
         {{"a", "gnome-system-monitor"}, {"c", "kinfocenter"}},
         "c/kinfocenter",
         {}},
        {"hardinfo first",
         P::InformacionSistema,
         {{"b", "kinfocenter"}, {"c", "hardinfo"}},
         "c/hardinfo",
         {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.descripcion);
        // A new folder tree for each row, so that a program installed for one case cannot be found
        // in the next.
        FalsoPath path;
        for (const Fichero& f : caso.ficheros) path.Programa(f.carpeta, f.nombre, f.ejecutable);
        const auto hallado = BuscarPrograma(caso.programa, path.Path());
        // Stops the test before the empty optional would be dereferenced below.
        ASSERT_TRUE(hallado.has_value());
        EXPECT_EQ(hallado->first, path.Ruta(caso.esperado));
        EXPECT_EQ(hallado->second, caso.argumentos);
    }
}

// Covers two kinds of nothing: no usable folder or file at all, and entries that look like
// candidates but must be refused.
TEST(BuscarPrograma, FindsNothingWhenNoCandidateCanBeRun) {
    FalsoPath path;
    // An empty folder list comes first, then three folders that exist but hold nothing.
    EXPECT_FALSE(BuscarPrograma(P::Calculadora, {}).has_value());
    EXPECT_FALSE(BuscarPrograma(P::Calculadora, path.Path()).has_value());

    path.Programa("a", "gnome-calculator", false); // not executable
    path.Programa("b", "calc.exe", true);          // not a program of this desktop
    // Directories normally carry the execute bit, so a check of permissions alone would take this
    // one for the calculator kcalc. The candidate must also be a regular file.
    std::filesystem::create_directory(path.Ruta("c/kcalc").toStdString()); // a folder
    QStringList carpetas = path.Path();
    // Adds a folder that does not exist and an empty entry; neither may yield a program or break
    // the search.
    carpetas << path.Ruta("no-existe") << QString();
    for (P programa : {P::Calculadora, P::Calendario, P::Regional, P::InformacionSistema}) {
        // The number identifies the program in a failure report, as a scoped enum does not convert
        // to an integer by itself.
        SCOPED_TRACE(static_cast<int>(programa));
        EXPECT_FALSE(BuscarPrograma(programa, carpetas).has_value());
    }
}

// Split at the colons, the value has four pieces, the second and fourth of them empty. The empty
// ones are dropped and the other two keep their order; a shell would read an empty piece as the
// current folder.
TEST(BuscarPrograma, ReadsTheFoldersOfPath) {
    prueba::Entorno entorno("PATH", "/usr/local/bin::/usr/bin:");
    EXPECT_EQ(CarpetasDelPath(), (QStringList{"/usr/local/bin", "/usr/bin"}));
}

// Ties the wording to the search: the two examples are taken out of the message itself and tried
// in BuscarPrograma. A suggestion that is not among the candidates of its program makes this fail.
TEST(ProgramaEscritorio, NamesAndMessagesSuggestProgramsThatWouldBeFound) {
    struct Caso {
        P programa;
        const char* nombre;
    };
    const Caso casos[] = {
        {P::Calculadora, "la calculadora"},
        {P::Calendario, "el calendario"},
        {P::Regional, "la configuración regional"},
        {P::InformacionSistema, "la información del sistema"},
    };
    // Captures two runs without blanks, and the dollar sign ties them to the end of the message.
    // For the calculator they are gnome-calculator and kcalc.
    const QRegularExpression ejemplos(QStringLiteral(R"(\(por ejemplo (\S+) o (\S+)\)\.$)"));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(NombrePrograma(caso.programa), QString::fromUtf8(caso.nombre));
        const QString mensaje = MensajeSinPrograma(caso.programa);
        // The blank after the name makes sure that the name ends there and is not just the
        // beginning of a longer word.
        EXPECT_TRUE(mensaje.startsWith(QStringLiteral("No se encuentra ") +
                                       QString::fromUtf8(caso.nombre) + QStringLiteral(" ")))
            << mensaje.toStdString();
        const QRegularExpressionMatch m = ejemplos.match(mensaje);
        ASSERT_TRUE(m.hasMatch()) << mensaje.toStdString();
        // Installing either suggestion must be enough for the command to work.
        for (int i : {1, 2}) {
            // Each suggestion gets its own path, so the second cannot pass thanks to the first.
            FalsoPath path;
            path.Programa("b", m.captured(i).toStdString(), true);
            const auto hallado = BuscarPrograma(caso.programa, path.Path());
            ASSERT_TRUE(hallado.has_value()) << m.captured(i).toStdString();
            EXPECT_EQ(hallado->first, path.Ruta("b/" + m.captured(i).toStdString()));
        }
    }
    // Pins the whole text for one program, since the checks above leave the middle of the message
    // open.
    EXPECT_EQ(MensajeSinPrograma(P::Calculadora),
              QStringLiteral("No se encuentra la calculadora del escritorio. Instale una (por "
                             "ejemplo gnome-calculator o kcalc)."));
}

// Translators act on the whole application, so this test has to undo what it installs.
TEST(CargarTraducciones, StandardButtonsReadInSpanish) {
    QCoreApplication& app = *QCoreApplication::instance();
    // Taken before the first call, so that the cleanup at the end can tell the new translator from
    // those already there.
    const QList<QTranslator*> antes = app.findChildren<QTranslator*>();
    // The expected answer depends on the machine: CargarTraducciones must return true exactly when
    // Qt's Spanish file is present.
    const bool instaladas =
        QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_es.qm");

    ASSERT_EQ(CargarTraducciones(app), instaladas);
    if (!instaladas) GTEST_SKIP() << "Qt's Spanish translations are not installed";
    EXPECT_TRUE(CargarTraducciones(app)); // a second call is harmless
    // Two calls have been made by now, yet only one translator may have been added as a child of
    // the application.
    EXPECT_EQ(app.findChildren<QTranslator*>().size(), antes.size() + 1);

    // QPlatformTheme is the context under which Qt looks up the texts of its standard buttons.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
    QDialogButtonBox botones(QDialogButtonBox::Yes | QDialogButtonBox::No |
                             QDialogButtonBox::Cancel);
    // The ampersand marks the shortcut letter and its place depends on the translation, so it is
    // removed before comparing.
    EXPECT_EQ(botones.button(QDialogButtonBox::Yes)->text().remove('&'), QString::fromUtf8("Sí"));
    EXPECT_EQ(botones.button(QDialogButtonBox::No)->text().remove('&'), "No");
    EXPECT_EQ(botones.button(QDialogButtonBox::Cancel)->text().remove('&'), "Cancelar");

    // Back to Qt's own English for the other tests.
    for (QTranslator* t : app.findChildren<QTranslator*>()) {
        // findChildren returned a separate list, so deleting children during the loop is allowed.
        // The checks since the second call are EXPECTs, which let a failing test still get here.
        if (antes.contains(t)) continue;
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

// ---- The help pages ---------------------------------------------------------------------------

struct Pagina {
    QString texto;
    // Kept as written in the page, including any "#anchor" part and links with a scheme; the test
    // takes them apart.
    QStringList enlaces; // href and src values
};

// Reads the pages directly in the folder, without subfolders, keyed by file name. A page that
// cannot be read is reported and left out of the map, so links to its anchors fail as well.
std::map<QString, Pagina> LeerAyuda(const QDir& carpeta) {
    std::map<QString, Pagina> paginas;
    // Group 1 is the text between the double quotes: href="Main.htm#uso" gives Main.htm#uso.
    // Attribute names match in upper or lower case.
    const QRegularExpression atributo(QStringLiteral(R"re(\b(?:href|src)\s*=\s*"([^"]*)")re"),
                                      QRegularExpression::CaseInsensitiveOption);
    for (const QString& nombre : carpeta.entryList({"*.htm", "*.html"}, QDir::Files)) {
        QFile f(carpeta.filePath(nombre));
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << nombre.toStdString();
            continue;
        }
        const QByteArray bytes = f.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8);
        Pagina pagina{utf8(bytes), {}};
        // The decoder only knows of an error once it has decoded, which happens while pagina is
        // built, so this question has to come after it.
        EXPECT_FALSE(utf8.hasError()) << nombre.toStdString() << " is not UTF-8";
        for (const auto& m : atributo.globalMatch(pagina.texto)) pagina.enlaces << m.captured(1);
        paginas[nombre] = pagina;
    }
    return paginas;
}

TEST(Ayuda, EveryLinkReachesAFileAndEveryPageIsReachableFromMain) {
    // BRIVALON_AYUDA must expand to a string literal, because QStringLiteral accepts nothing else.
    const QDir carpeta(QStringLiteral(BRIVALON_AYUDA));
    const std::map<QString, Pagina> paginas = LeerAyuda(carpeta);
    ASSERT_TRUE(paginas.count("Main.htm")) << "the help opens at Main.htm";

    // Matches a scheme at the start, such as "https:" or "mailto:". A plain file name has no colon
    // after its first letters and is treated as a local link.
    const QRegularExpression conEsquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    std::map<QString, QStringList> destinos; // page -> pages it links to
    for (const auto& [nombre, pagina] : paginas) {
        SCOPED_TRACE(nombre.toStdString());
        EXPECT_TRUE(pagina.texto.contains(QStringLiteral(R"(<meta charset="utf-8">)"),
                                          Qt::CaseInsensitive));
        EXPECT_FALSE(pagina.enlaces.isEmpty());
        for (const QString& enlace : pagina.enlaces) {
            SCOPED_TRACE(enlace.toStdString());
            if (conEsquema.match(enlace).hasMatch()) continue; // outside the help
            const qsizetype almohadilla = enlace.indexOf('#');
            const QString archivo = almohadilla < 0 ? enlace : enlace.left(almohadilla);
            const QString ancla = almohadilla < 0 ? QString() : enlace.mid(almohadilla + 1);
            // "Main.htm#uso" splits into the file Main.htm and the anchor uso. For "#uso" the file
            // part is empty, so the target is the page that holds the link.
            const QString destino = archivo.isEmpty() ? nombre : archivo;
            ASSERT_FALSE(destino.startsWith('/')) << "the help must work from any folder";
            ASSERT_TRUE(QFileInfo(carpeta.filePath(destino)).isFile());
            if (!ancla.isEmpty()) {
                // An anchor can only be checked in a page that was read; without this stop, at()
                // below would throw for any other file.
                ASSERT_TRUE(paginas.count(destino));
                const QString& texto = paginas.at(destino).texto;
                EXPECT_TRUE(texto.contains(QStringLiteral("id=\"%1\"").arg(ancla)) ||
                            texto.contains(QStringLiteral("name=\"%1\"").arg(ancla)));
            }
            // Images and other files have passed the check above but are not pages, so they do not
            // enter the link graph.
            if (paginas.count(destino)) destinos[nombre] << destino;
        }
    }
    // No page is left where the reader cannot get to it.
    QSet<QString> vistas{"Main.htm"};
    QStringList pendientes{"Main.htm"};
    while (!pendientes.isEmpty()) {
        // Takes pages from the end of the list, which walks the links depth first. The index
        // operator gives an empty list for a page without recorded links.
        for (const QString& d : destinos[pendientes.takeLast()]) {
            if (!vistas.contains(d)) {
                // Marked when queued rather than when visited, so each page is queued once and
                // pages that link to each other cannot keep the loop running.
                vistas.insert(d);
                pendientes << d;
            }
        }
    }
    for (const auto& [nombre, pagina] : paginas) {
        EXPECT_TRUE(vistas.contains(nombre)) << nombre.toStdString() << " is not linked";
    }
}

} // namespace
} // namespace brivalon
