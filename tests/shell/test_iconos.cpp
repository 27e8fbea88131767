// The toolbar's pictures, the program's icon and the tray's: the desktop theme first, the bundled
// pictures when the theme has none.

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStringList>

#include <string>
#include <vector>

#include "ventanas/iconos.h"
#include "support/carpeta_temporal.h"

namespace brivalon {
namespace {

// The image keys of the toolbar's fifteen buttons (separators have none).
const std::vector<std::string> kClaves{"Salir16",     "Pin161", "MiniWindow1", "Configurar",
                                       "Print",       "Save",   "Drawing",     "Calculadora1",
                                       "Calendario1", "Info16", "help3"};

// Puts the icon theme settings back as they were after each test.
class IconosTest : public ::testing::Test {
protected:
    void SetUp() override {
        tema_ = QIcon::themeName();
        rutas_ = QIcon::themeSearchPaths();
        rutasReserva_ = QIcon::fallbackSearchPaths();
        temaReserva_ = QIcon::fallbackThemeName();
    }
    void TearDown() override {
        QIcon::setThemeSearchPaths(rutas_);
        QIcon::setFallbackSearchPaths(rutasReserva_);
        QIcon::setFallbackThemeName(temaReserva_);
        QIcon::setThemeName(tema_);
    }
    static void SinTema() {
        QIcon::setThemeSearchPaths({});
        QIcon::setFallbackSearchPaths({});
        QIcon::setFallbackThemeName(QStringLiteral("brivalon-sin-tema"));
        QIcon::setThemeName(QStringLiteral("brivalon-sin-tema"));
    }

private:
    QString tema_, temaReserva_;
    QStringList rutas_, rutasReserva_;
};

QImage Imagen(const QIcon& icono, int lado = 24) {
    return icono.pixmap(lado, lado).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_F(IconosTest, EveryToolbarKeyHasItsOwnBundledPictureWithoutATheme) {
    SinTema();
    std::vector<QImage> imagenes;
    for (const std::string& clave : kClaves) {
        SCOPED_TRACE(clave);
        const QIcon icono = IconoDe(clave);
        ASSERT_FALSE(icono.isNull());
        EXPECT_TRUE(icono.name().isEmpty()) << "no theme is set, yet it came from one";
        const QImage imagen = Imagen(icono);
        ASSERT_FALSE(imagen.isNull()) << "the SVG icon engine did not draw it";
        imagenes.push_back(imagen);
    }
    // Each button shows its own picture: no two keys lead to the same file.
    for (size_t i = 0; i < imagenes.size(); ++i) {
        for (size_t j = i + 1; j < imagenes.size(); ++j) {
            EXPECT_NE(imagenes[i], imagenes[j]) << kClaves[i] << " and " << kClaves[j];
        }
    }
}

TEST_F(IconosTest, UnknownKeysGiveANullIcon) {
    SinTema();
    for (const char* clave : {"", "salir16", "Salir", "Pin16", "Help3", "Salir16 "}) {
        SCOPED_TRACE(clave);
        EXPECT_TRUE(IconoDe(clave).isNull());
    }
}

TEST_F(IconosTest, TheDesktopThemeComesFirstWithTheNearestNameItHolds) {
    prueba::CarpetaTemporal carpeta;
    const QDir tema(QString::fromStdString((carpeta / "prueba").string()));
    ASSERT_TRUE(tema.mkpath(QStringLiteral("16x16/actions")));
    {
        QFile indice(tema.filePath(QStringLiteral("index.theme")));
        ASSERT_TRUE(indice.open(QIODevice::WriteOnly));
        indice.write("[Icon Theme]\nName=Prueba\nDirectories=16x16/actions\n\n"
                     "[16x16/actions]\nSize=16\nType=Fixed\n");
    }
    // The theme lacks "window-pin" (the pin falls back to "emblem-important"), holds both names
    // of the graphs button and has no printer at all.
    for (const char* nombre :
         {"application-exit", "emblem-important", "office-chart", "x-office-drawing"}) {
        QImage imagen(16, 16, QImage::Format_ARGB32);
        imagen.fill(Qt::magenta);
        ASSERT_TRUE(imagen.save(
            tema.filePath(QStringLiteral("16x16/actions/%1.png").arg(QLatin1String(nombre)))));
    }
    QIcon::setThemeSearchPaths({QString::fromStdString(carpeta.Ruta().string())});
    QIcon::setFallbackSearchPaths({});
    QIcon::setThemeName(QStringLiteral("prueba"));

    struct Caso {
        const char* clave;
        const char* nombre; // "" for the bundled picture
    };
    const Caso casos[] = {
        {"Salir16", "application-exit"},
        {"Pin161", "emblem-important"},
        {"Drawing", "office-chart"}, // a chart is nearer to the graphs than a drawing
        {"Print", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.clave);
        const QIcon icono = IconoDe(caso.clave);
        EXPECT_EQ(icono.name(), QLatin1String(caso.nombre));
        const QImage imagen = Imagen(icono, 16);
        ASSERT_FALSE(imagen.isNull());
        const bool delTema = imagen.pixelColor(8, 8) == QColor(Qt::magenta);
        EXPECT_EQ(delTema, *caso.nombre != '\0');
    }
}

TEST_F(IconosTest, ProgramAndTrayIconsShowTheLineInTheirLamp) {
    SinTema();
    ASSERT_FALSE(Imagen(IconoPrograma(), 32).isNull());
    // The lamp sits at the bottom right of the 64-unit picture, centred at (52, 52).
    const QColor encendida = Imagen(IconoBandeja(true), 64).pixelColor(52, 52);
    const QColor apagada = Imagen(IconoBandeja(false), 64).pixelColor(52, 52);
    EXPECT_GT(encendida.green(), encendida.red() + 40);
    EXPECT_GT(encendida.green(), encendida.blue() + 40);
    EXPECT_LT(std::abs(apagada.red() - apagada.green()), 16);
    EXPECT_LT(std::abs(apagada.green() - apagada.blue()), 16);
}

TEST_F(IconosTest, EveryBundledPictureLoads) {
    (void)IconoPrograma(); // makes sure the pictures are registered
    QDirIterator it(QStringLiteral(":/iconos"), QDir::Files);
    int cuantas = 0;
    while (it.hasNext()) {
        const QString ruta = it.next();
        SCOPED_TRACE(ruta.toStdString());
        EXPECT_FALSE(Imagen(QIcon(ruta), 24).isNull());
        ++cuantas;
    }
    // Eleven toolbar pictures, the program's icon and the tray's two at least.
    EXPECT_GE(cuantas, 14);
}

} // namespace
} // namespace brivalon
