#include "shell/pagina_festivos.h"

#include <QBrush>
#include <QCalendarWidget>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>
#include <utility>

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

PaginaFestivos::PaginaFestivos(QWidget* ventana, EstadoPrincipal& estado,
                               std::filesystem::path archivo_region)
    : QObject(ventana), estado_(estado), archivo_region_(std::move(archivo_region)) {
    FestivosCal_ = ventana->findChild<QCalendarWidget*>(QStringLiteral("FestivosCal"));
    if (FestivosCal_)
        connect(FestivosCal_, &QCalendarWidget::clicked, this, &PaginaFestivos::DiaPulsado);
    cmbRegion_ = ventana->findChild<QComboBox*>(QStringLiteral("cmbRegion"));
    if (cmbRegion_)
        connect(cmbRegion_, &QComboBox::currentIndexChanged, this, &PaginaFestivos::RegionElegida);
    if (auto* b = ventana->findChild<QPushButton*>(QStringLiteral("cmdNacionales")))
        connect(b, &QPushButton::clicked, this, &PaginaFestivos::AnadirNacionales);
    if (auto* b = ventana->findChild<QPushButton*>(QStringLiteral("cmdCopiarAño")))
        connect(b, &QPushButton::clicked, this, &PaginaFestivos::CopiarAnio);
    if (auto* b = ventana->findChild<QPushButton*>(QStringLiteral("cmdBorrarTodos")))
        connect(b, &QPushButton::clicked, this, &PaginaFestivos::BorrarTodos);
}

void PaginaFestivos::MostrarFestivos() {
    if (FestivosCal_) {
        // A null date clears the style of every day.
        FestivosCal_->setDateTextFormat(QDate(), QTextCharFormat());
        for (FechaHora f : estado_.ajustes.festivos.Fechas())
            FestivosCal_->setDateTextFormat(DiaDeFecha(f), EstiloFestivos());
        // The seventh weekday carries the holiday style; Saturday looks like any working day,
        // so that the style stays the only mark of a day off.
        FestivosCal_->setWeekdayTextFormat(Qt::Sunday, EstiloFestivos());
        FestivosCal_->setWeekdayTextFormat(Qt::Saturday,
                                           FestivosCal_->weekdayTextFormat(Qt::Monday));
    }

    const CargaRegion carga = LeerRegion(archivo_region_);
    region_ = carga.region;
    if (cmbRegion_) {
        const QSignalBlocker sin_senales(cmbRegion_);
        const std::string_view nombre = region_ ? region_->nombre : kSinRegion;
        cmbRegion_->setCurrentIndex(
            std::max(0, cmbRegion_->findData(QString::fromUtf8(nombre.data(), nombre.size()))));
    }
    if (!carga.problema.empty() && estado_.mensaje)
        estado_.mensaje(QMessageBox::Warning, QStringLiteral("Aviso"),
                        QString::fromStdString(carga.problema));
}

bool PaginaFestivos::EsFestivo(QDate dia) const {
    return FestivosCal_ && EsEstiloFestivos(FestivosCal_->dateTextFormat(dia));
}

void PaginaFestivos::DiaPulsado(QDate dia) {
    if (!dia.isValid()) return;
    // Every Sunday is priced as a holiday already; in the list it would turn the same date of
    // the next year, a working day, into a holiday when the year is copied.
    const bool festivo = EsFestivo(dia);
    if (!festivo && dia.dayOfWeek() == Qt::Sunday) return;
    estado_.pendiente_refresco = true;
    if (festivo) {
        FestivosCal_->setDateTextFormat(dia, QTextCharFormat());
        estado_.ajustes.festivos.Desmarcar(FechaDeDia(dia));
    } else {
        if (FestivosCal_) FestivosCal_->setDateTextFormat(dia, EstiloFestivos());
        estado_.ajustes.festivos.Marcar(FechaDeDia(dia));
    }
    Cambiado();
}

void PaginaFestivos::CopiarAnio() {
    MostrarAnadidas(estado_.ajustes.festivos.CopiarAlAnioSiguiente(Hoy().Anio()));
}

std::vector<FechaHora> PaginaFestivos::AnadirNacionales() {
    const int anio = FestivosCal_ ? FestivosCal_->yearShown() : Hoy().Anio();
    const auto nuevas = estado_.ajustes.festivos.MarcarQueFalten(FestivosNacionales(anio, region_));
    MostrarAnadidas(nuevas);
    return nuevas;
}

void PaginaFestivos::RegionElegida() {
    if (!cmbRegion_) return;
    const auto region = BuscarRegion(cmbRegion_->currentData().toString().toStdString());
    region_ = region.value_or(nullptr);
    try {
        GuardarRegion(archivo_region_, region_);
    } catch (const std::exception& e) {
        if (estado_.mensaje)
            estado_.mensaje(QMessageBox::Warning, QStringLiteral("Aviso"),
                            QString::fromStdString(e.what()));
    }
}

// Dates just appended to the list: shown with the style, and the change made known.
void PaginaFestivos::MostrarAnadidas(const std::vector<FechaHora>& fechas) {
    if (fechas.empty()) return;
    if (FestivosCal_)
        for (FechaHora f : fechas) FestivosCal_->setDateTextFormat(DiaDeFecha(f), EstiloFestivos());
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
