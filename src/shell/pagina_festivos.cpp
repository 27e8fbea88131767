#include "shell/pagina_festivos.h"

#include <QBrush>
#include <QCalendarWidget>
#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QWidget>

#include "core/reloj.h"

namespace brivalon {

namespace {

// Where the style's name is kept in its format.
constexpr int kPropiedadEstilo = QTextFormat::UserProperty + 1;
const QString kNombreEstilo = QStringLiteral("festivos");

} // namespace

QTextCharFormat EstiloFestivos() {
    QTextCharFormat f;
    f.setForeground(QBrush(QColor(0xC0, 0, 0)));
    f.setBackground(QBrush(QColor(0xFF, 0xE0, 0xE0)));
    f.setFontWeight(QFont::Bold);
    f.setProperty(kPropiedadEstilo, kNombreEstilo);
    return f;
}

bool EsEstiloFestivos(const QTextCharFormat& formato) {
    return formato.property(kPropiedadEstilo).toString() == kNombreEstilo;
}

FechaHora FechaDeDia(QDate dia) {
    return FechaHora::Serial(dia.year(), dia.month(), dia.day());
}

QDate DiaDeFecha(FechaHora fecha) {
    int a, m, d;
    fecha.Civil(a, m, d);
    return QDate(a, m, d);
}

PaginaFestivos::PaginaFestivos(QWidget* ventana, EstadoPrincipal& estado)
    : QObject(ventana), estado_(estado) {
    FestivosCal_ = ventana->findChild<QCalendarWidget*>(QStringLiteral("FestivosCal"));
    if (FestivosCal_)
        connect(FestivosCal_, &QCalendarWidget::clicked, this, &PaginaFestivos::DiaPulsado);
    if (auto* b = ventana->findChild<QPushButton*>(QStringLiteral("cmdCopiarAño")))
        connect(b, &QPushButton::clicked, this, &PaginaFestivos::CopiarAnio);
    if (auto* b = ventana->findChild<QPushButton*>(QStringLiteral("cmdBorrarTodos")))
        connect(b, &QPushButton::clicked, this, &PaginaFestivos::BorrarTodos);
}

void PaginaFestivos::MostrarFestivos() {
    if (!FestivosCal_) return;
    // A null date clears the style of every day.
    FestivosCal_->setDateTextFormat(QDate(), QTextCharFormat());
    for (FechaHora f : estado_.ajustes.festivos.Fechas())
        FestivosCal_->setDateTextFormat(DiaDeFecha(f), EstiloFestivos());
    // The seventh weekday carries the holiday style; Saturday looks like any working day, so
    // that the style stays the only mark of a day off.
    FestivosCal_->setWeekdayTextFormat(Qt::Sunday, EstiloFestivos());
    FestivosCal_->setWeekdayTextFormat(Qt::Saturday, FestivosCal_->weekdayTextFormat(Qt::Monday));
}

bool PaginaFestivos::EsFestivo(QDate dia) const {
    return FestivosCal_ && EsEstiloFestivos(FestivosCal_->dateTextFormat(dia));
}

void PaginaFestivos::DiaPulsado(QDate dia) {
    if (!dia.isValid()) return;
    estado_.pendiente_refresco = true;
    if (EsFestivo(dia)) {
        FestivosCal_->setDateTextFormat(dia, QTextCharFormat());
        estado_.ajustes.festivos.Desmarcar(FechaDeDia(dia));
    } else {
        if (FestivosCal_) FestivosCal_->setDateTextFormat(dia, EstiloFestivos());
        estado_.ajustes.festivos.Marcar(FechaDeDia(dia));
    }
    Cambiado();
}

void PaginaFestivos::CopiarAnio() {
    const auto nuevas = estado_.ajustes.festivos.CopiarAlAnioSiguiente(Hoy().Anio());
    if (nuevas.empty()) return;
    if (FestivosCal_)
        for (FechaHora f : nuevas) FestivosCal_->setDateTextFormat(DiaDeFecha(f), EstiloFestivos());
    estado_.pendiente_refresco = true;
    Cambiado();
}

void PaginaFestivos::BorrarTodos() {
    estado_.pendiente_refresco = true;
    if (FestivosCal_)
        for (FechaHora f : estado_.ajustes.festivos.Fechas())
            FestivosCal_->setDateTextFormat(DiaDeFecha(f), QTextCharFormat());
    estado_.ajustes.festivos.BorrarTodos();
    Cambiado();
}

void PaginaFestivos::Cambiado() {
    if (estado_.guardar) estado_.guardar();
}

} // namespace brivalon
