#include "shell/controles.h"

#include <QPainter>
#include <QPainterPath>

#include "monitor/medidor.h"

namespace brivalon {

namespace {

QColor Qt16(int paleta) {
    const ColorRgb c = ColorPaleta(paleta);
    return QColor(c.r, c.g, c.b);
}

} // namespace

Lampara::Lampara(QWidget* parent) : QWidget(parent) {
    setMinimumSize(12, 12);
}

void Lampara::FijarColor(int paleta) {
    if (paleta == paleta_) return;
    paleta_ = paleta;
    update();
}

void Lampara::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int lado = std::min(width(), height()) - 2;
    const QRectF r((width() - lado) / 2.0, (height() - lado) / 2.0, lado, lado);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt16(paleta_));
    p.drawEllipse(r);
}

RelojAnalogico::RelojAnalogico(QWidget* parent) : QWidget(parent) {
    setMinimumSize(48, 48);
}

void RelojAnalogico::Mostrar(const QTime& hora) {
    if (hora == hora_) return;
    hora_ = hora;
    update();
}

void RelojAnalogico::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int lado = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(lado / 200.0, lado / 200.0);

    p.setPen(QPen(palette().color(QPalette::WindowText), 3));
    p.setBrush(palette().color(QPalette::Base));
    p.drawEllipse(QPointF(0, 0), 96, 96);
    for (int i = 0; i < 60; ++i) {
        p.setPen(QPen(palette().color(QPalette::WindowText), i % 5 == 0 ? 4 : 1));
        p.drawLine(QPointF(0, i % 5 == 0 ? -78 : -86), QPointF(0, -92));
        p.rotate(6.0);
    }
    const auto aguja = [&p](double grados, double largo, double grueso, const QColor& color) {
        p.save();
        p.rotate(grados);
        p.setPen(QPen(color, grueso, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 10), QPointF(0, -largo));
        p.restore();
    };
    const QColor tinta = palette().color(QPalette::WindowText);
    aguja(30.0 * ((hora_.hour() % 12) + hora_.minute() / 60.0), 50, 7, tinta);
    aguja(6.0 * (hora_.minute() + hora_.second() / 60.0), 72, 5, tinta);
    aguja(6.0 * hora_.second(), 84, 2, QColor(200, 0, 0));
}

} // namespace brivalon
