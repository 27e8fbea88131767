#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

#include <vector>

#include "ventanas/clogo.h"

namespace brivalon {
namespace {

QImage Imagen(const QLabel& etiqueta) {
    return etiqueta.pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb Rgb(int r, int g, int b) {
    return qRgb(r, g, b);
}

TEST(cLogo, ValoresIniciales) {
    cLogo logo;
    EXPECT_EQ(logo.StartColor(), QColor(0, 0, 0));
    const QColor boton = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(logo.EndColor().rgb(), boton.rgb());
    EXPECT_TRUE(logo.Caption().isEmpty());
}

// Rows sampled in the painted picture. The band height is h / 255 (at least 1); band k (from 0
// at the bottom) covers rows [h - (k+1)s, h - ks) and, for k >= 1, takes the colour at distance
// d = (k-1)s from the bottom: start + d (end - start) / h, rounded halves to even.
struct Muestra {
    int fila;
    QRgb color;
};
struct CasoGradiente {
    const char* nombre;
    int alto;
    QColor inicio, fin;
    std::vector<Muestra> muestras;
};

TEST(cLogo, GradientePorBandasDesdeAbajo) {
    const CasoGradiente casos[] = {
        // h = 254, s = 1: row y is band 253 - y.  Red d, green d/2, blue 254 - d.
        {"254 px, bandas de 1",
         254,
         QColor(0, 0, 254),
         QColor(254, 127, 0),
         {
             {253, Rgb(0, 0, 254)},    // band 0: the start colour
             {252, Rgb(0, 0, 254)},    // band 1, d = 0: still the start colour
             {251, Rgb(1, 0, 253)},    // d = 1: green 0.5 -> 0
             {250, Rgb(2, 1, 252)},    // d = 2
             {249, Rgb(3, 2, 251)},    // d = 3: green 1.5 -> 2
             {127, Rgb(125, 62, 129)}, // band 126, d = 125: green 62.5 -> 62
             {0, Rgb(252, 126, 2)},    // band 253, d = 252: one band behind the end colour
         }},
        // h = 600, s = 2: row y is band (599 - y) / 2.  Red d / 4.
        {"600 px, bandas de 2",
         600,
         QColor(0, 0, 0),
         QColor(150, 0, 0),
         {
             {599, Rgb(0, 0, 0)},  // band 0
             {596, Rgb(0, 0, 0)},  // band 1, d = 0
             {595, Rgb(0, 0, 0)},  // band 2, d = 2: 0.5 -> 0
             {593, Rgb(1, 0, 0)},  // band 3, d = 4: 1
             {592, Rgb(1, 0, 0)},  // same band
             {591, Rgb(2, 0, 0)},  // band 4, d = 6: 1.5 -> 2
             {590, Rgb(2, 0, 0)},  // same band
             {587, Rgb(2, 0, 0)},  // band 6, d = 10: 2.5 -> 2
             {301, Rgb(74, 0, 0)}, // band 149, d = 296
             {300, Rgb(74, 0, 0)}, // same band
             {299, Rgb(74, 0, 0)}, // band 150, d = 298: 74.5 -> 74
             {297, Rgb(75, 0, 0)}, // band 151, d = 300
             {1, Rgb(149, 0, 0)},  // band 299, d = 596: the last band reaches the top
             {0, Rgb(149, 0, 0)},
         }},
    };
    for (const CasoGradiente& c : casos) {
        SCOPED_TRACE(c.nombre);
        QLabel etiqueta;
        etiqueta.resize(7, c.alto);
        cLogo logo;
        logo.DrawingObject(&etiqueta);
        logo.StartColor(c.inicio);
        logo.EndColor(c.fin);
        logo.Draw();
        const QImage imagen = Imagen(etiqueta);
        ASSERT_EQ(imagen.size(), QSize(7, c.alto));
        for (const Muestra& m : c.muestras) {
            SCOPED_TRACE(m.fila);
            for (int x : {0, 3, 6}) EXPECT_EQ(QColor(imagen.pixel(x, m.fila)), QColor(m.color));
        }
    }
}

TEST(cLogo, ColoresIgualesDanUnaImagenUniforme) {
    QLabel etiqueta;
    etiqueta.resize(30, 400);
    cLogo logo;
    logo.DrawingObject(&etiqueta);
    logo.StartColor(QColor(10, 120, 200));
    logo.EndColor(QColor(10, 120, 200));
    logo.Draw();
    const QImage imagen = Imagen(etiqueta);
    ASSERT_EQ(imagen.size(), QSize(30, 400));
    int distintos = 0;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            if (imagen.pixel(x, y) != qRgb(10, 120, 200)) ++distintos;
    EXPECT_EQ(distintos, 0);
}

// Repaints are seen through the label's picture: every Draw sets a new one.
TEST(cLogo, SoloUnColorDistintoORepintarCambianLaImagen) {
    QLabel etiqueta;
    etiqueta.resize(20, 100);
    cLogo logo;
    // Without a drawing object the setters only store.
    logo.StartColor(QColor(255, 0, 0));
    EXPECT_EQ(logo.StartColor(), QColor(255, 0, 0));
    logo.DrawingObject(&etiqueta);
    EXPECT_TRUE(etiqueta.pixmap().isNull());

    logo.Draw();
    const qint64 primera = etiqueta.pixmap().cacheKey();
    logo.StartColor(QColor(255, 0, 0)); // the current value again
    EXPECT_EQ(etiqueta.pixmap().cacheKey(), primera);
    logo.EndColor(logo.EndColor());
    EXPECT_EQ(etiqueta.pixmap().cacheKey(), primera);

    logo.StartColor(QColor(0, 255, 0));
    const qint64 segunda = etiqueta.pixmap().cacheKey();
    EXPECT_NE(segunda, primera);
    EXPECT_EQ(QColor(Imagen(etiqueta).pixel(0, 99)), QColor(0, 255, 0));
    logo.EndColor(QColor(0, 0, 255));
    EXPECT_NE(etiqueta.pixmap().cacheKey(), segunda);
}

TEST(cLogo, CaptionSeDibujaHaciaArribaYCentradoSoloTrasDraw) {
    QLabel etiqueta;
    etiqueta.resize(40, 300);
    QFont fuente = etiqueta.font();
    fuente.setPointSize(14);
    fuente.setBold(true);
    etiqueta.setFont(fuente);
    QPalette paleta = etiqueta.palette();
    paleta.setColor(QPalette::WindowText, Qt::black);
    etiqueta.setPalette(paleta);

    cLogo logo;
    logo.DrawingObject(&etiqueta);
    logo.StartColor(Qt::white);
    logo.EndColor(Qt::white);
    logo.Draw();
    const QImage vacia = Imagen(etiqueta);

    logo.Caption(QStringLiteral("Archivar registro"));
    EXPECT_EQ(Imagen(etiqueta), vacia); // stored only

    logo.Draw();
    const QImage con_texto = Imagen(etiqueta);
    QRect tinta;
    for (int y = 0; y < con_texto.height(); ++y)
        for (int x = 0; x < con_texto.width(); ++x)
            if (qGray(con_texto.pixel(x, y)) < 128) tinta |= QRect(x, y, 1, 1);
    ASSERT_FALSE(tinta.isEmpty());
    // Written upwards: the ink runs along the banner, much taller than wide, and its centre lies
    // at the banner's centre (within the glyphs' side bearings and the font's descent).
    const QFontMetrics medidas(fuente);
    EXPECT_GT(tinta.height(), 3 * tinta.width());
    EXPECT_LE(tinta.width(), medidas.height());
    EXPECT_NEAR(tinta.center().y(), 150, medidas.averageCharWidth());
    EXPECT_NEAR(tinta.center().x(), 20, medidas.height() / 2);
}

TEST(cLogo, SinObjetoODeTamanoCeroNoPinta) {
    cLogo logo;
    logo.Draw(); // no drawing object: nothing happens
    QLabel etiqueta;
    etiqueta.resize(0, 0);
    logo.DrawingObject(&etiqueta);
    logo.Draw();
    EXPECT_TRUE(etiqueta.pixmap().isNull());
}

} // namespace
} // namespace brivalon
