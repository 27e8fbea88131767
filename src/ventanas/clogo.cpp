#include "ventanas/clogo.h"

#include "core/texto.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace brivalon {

namespace {

// Whole number nearest to x, halves to the even neighbour.
int RedondearPar(double x) {
    return static_cast<int>(RedondeoPar(x));
}

int Componente(int inicio, int fin, int d, int h) {
    return RedondearPar(inicio + static_cast<double>(d) * (fin - inicio) / h);
}

QColor ComoRgb(const QColor& color) {
    const QColor rgb = color.toRgb();
    return QColor(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace

cLogo::cLogo() : inicio_(0, 0, 0), fin_(ComoRgb(QApplication::palette().color(QPalette::Button))) {}

void cLogo::DrawingObject(QLabel* etiqueta) {
    objeto_ = etiqueta;
}

void cLogo::StartColor(const QColor& color) {
    const QColor rgb = ComoRgb(color);
    if (rgb == inicio_) return;
    inicio_ = rgb;
    if (objeto_) Draw();
}

void cLogo::EndColor(const QColor& color) {
    const QColor rgb = ComoRgb(color);
    if (rgb == fin_) return;
    fin_ = rgb;
    if (objeto_) Draw();
}

void cLogo::Draw() {
    try {
        Pintar();
    } catch (...) {
        // A banner that cannot be painted is left as it was.
    }
}

void cLogo::Pintar() {
    if (!objeto_) return;
    const int h = objeto_->height();
    const int w = objeto_->width();
    if (h <= 0 || w <= 0) return;

    // One device pixel per pixel of the label, so that the bands are whole rows.
    QPixmap imagen(w, h);
    imagen.setDevicePixelRatio(1.0);
    imagen.fill(objeto_->palette().color(objeto_->backgroundRole()));
    QPainter p(&imagen);

    // Bands of s rows from the bottom up; the colour of a band is the one computed after the band
    // below it, at that band's distance from the bottom, so it runs one band behind.
    const int s = std::max(1, h / 255);
    QColor actual = inicio_;
    for (int borde = h; borde >= 0; borde -= s) {
        p.fillRect(QRect(0, borde - s, w, s), actual);
        const int d = h - borde;
        actual = QColor(Componente(inicio_.red(), fin_.red(), d, h),
                        Componente(inicio_.green(), fin_.green(), d, h),
                        Componente(inicio_.blue(), fin_.blue(), d, h));
    }

    // The caption upwards (rotated 90 degrees counter-clockwise) in the label's own font, centred:
    // its cell starts at x = w/2 - text height/2 and y = h/2 + text width/2.
    if (!caption_.isEmpty()) {
        const QFont fuente = objeto_->font();
        const QFontMetrics medidas(fuente);
        const int alto = medidas.height();
        const int ancho = medidas.horizontalAdvance(caption_);
        const int x = RedondearPar(w / 2.0 - alto / 2.0);
        const int y = RedondearPar(h / 2.0 + ancho / 2.0);
        p.setFont(fuente);
        p.setPen(objeto_->palette().color(objeto_->foregroundRole()));
        p.translate(x, y);
        p.rotate(-90);
        p.drawText(QPoint(0, medidas.ascent()), caption_);
    }
    p.end();
    objeto_->setPixmap(imagen);
}

} // namespace brivalon
