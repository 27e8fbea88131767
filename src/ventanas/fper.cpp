#include "ventanas/fper.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "core/reloj.h"
#include "core/texto.h"
#include "ventanas/estado.h"
#include "ventanas/iconos.h"
#include "ventanas/maqueta.h"

namespace brivalon {

DatosPeriodos DatosPeriodosDe(const EstadoPrincipal& estado) {
    return {estado.bono.DiaFactura(), estado.bono.perFactura(),
            estado.log.Count() > 0 ? estado.log.Dia(0).Fecha() : Hoy()};
}

fPer::fPer(int16_t& razon, QWidget* parent) : QWidget(parent, Qt::Window), razon_(razon) {
    setObjectName(QStringLiteral("fPer"));
    setWindowTitle(QStringLiteral("Seleccion de periodos de facturacion."));
    setAttribute(Qt::WA_DeleteOnClose);

    cmbAnio_ = new QComboBox(this);
    cmbAnio_->setObjectName(QStringLiteral("cmbAño"));
    lvPer_ = new QListWidget(this);
    lvPer_->setObjectName(QStringLiteral("lvPer"));
    lvPer_->setViewMode(QListView::ListMode);

    auto* arriba = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Año:"), this);
    rotulo->setBuddy(cmbAnio_);
    arriba->addWidget(rotulo);
    arriba->addWidget(cmbAnio_);
    arriba->addStretch(1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addWidget(lvPer_, 1);
    // Wide enough for its title.
    resize(420, 260);

    connect(cmbAnio_, &QComboBox::currentIndexChanged, this, [this](int indice) {
        if (indice >= 0) ElegirAnio(cmbAnio_->itemData(indice).toInt());
    });
    connect(lvPer_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lvPer_->scrollToItem(item); });
    connect(lvPer_, &QListWidget::itemDoubleClicked, this, &fPer::Elegir);
    IntroComoDobleClic(lvPer_);
}

void fPer::Abrir(const DatosPeriodos& datos) {
    const FechaHora hoy = Hoy();
    const FechaHora inicio = datos.primera;
    periodo_.Datos(datos.dia_factura, datos.ciclo);
    periodo_.Periodos(inicio, hoy);

    const QSignalBlocker bloqueo(cmbAnio_);
    cmbAnio_->clear();
    for (int anio = inicio.Anio(); anio <= hoy.Anio(); ++anio)
        cmbAnio_->addItem(QString::number(anio), anio);
    lvPer_->clear();
    if (cmbAnio_->count() > 0) {
        cmbAnio_->setCurrentIndex(0);
        ElegirAnio(cmbAnio_->itemData(0).toInt());
    }
}

void fPer::ElegirAnio(int anio) {
    periodo_.Reset();
    lvPer_->clear();
    periodo_.Filtro(static_cast<int16_t>(anio));
    const QIcon icono = IconoDe("Calendario1");
    for (std::string texto = periodo_.Periodo(); !texto.empty(); texto = periodo_.Periodo()) {
        if (texto == "Otro") continue;
        // Shown as its days only, whatever times the period's text carries.
        const std::string dias =
            cPeriodo::FechaIni(texto).TextoFecha() + " - " + cPeriodo::FechaFin(texto).TextoFecha();
        auto* item = new QListWidgetItem(icono, QString::fromStdString(dias), lvPer_);
        item->setData(Qt::UserRole, QString::fromStdString(texto));
    }
}

void fPer::Elegir(QListWidgetItem* item) {
    if (item == nullptr) return;
    const std::string texto = item->data(Qt::UserRole).toString().toStdString();
    elegido_ = Periodo{cPeriodo::FechaIni(texto), cPeriodo::FechaFin(texto)};
    close();
}

void fPer::closeEvent(QCloseEvent* e) {
    const auto elegido = std::exchange(elegido_, std::nullopt);
    razon_ = kRazonPeriodo;
    e->accept();
    emit Descargado(elegido);
}

} // namespace brivalon
