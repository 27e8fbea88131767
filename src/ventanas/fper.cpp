#include "ventanas/fper.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <cmath>

#include "core/pila.h"
#include "core/reloj.h"
#include "core/texto.h"
#include "ventanas/iconos.h"

namespace brivalon {

namespace {

int64_t Entero(const Variante& v) {
    return EnteroDe(v).value_or(0);
}

} // namespace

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
}

void fPer::Activar() {
    cPila& pila = PilaCompartida();
    if (pila.Count() == 0) return;
    // Popped in the reverse order of the opener's pushes; a missing value reads as empty.
    const auto sacar = [&pila] { return pila.Count() > 0 ? pila.Sacar() : Variante(); };
    const Variante inicio_v = sacar();
    const Variante ciclo_v = sacar();
    const Variante dia_v = sacar();
    const FechaHora hoy = Hoy();
    const FechaHora inicio = FechaDe(inicio_v).value_or(hoy);
    periodo_.Datos(static_cast<uint8_t>(Entero(dia_v)), static_cast<uint8_t>(Entero(ciclo_v)));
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
    cPila& pila = PilaCompartida();
    pila.Vaciar();
    pila.Meter(cPeriodo::FechaIni(texto));
    pila.Meter(cPeriodo::FechaFin(texto));
    elegido_ = true;
    close();
}

void fPer::closeEvent(QCloseEvent* e) {
    // Closed without a choice: nothing is handed back.
    if (!elegido_) PilaCompartida().Vaciar();
    elegido_ = false;
    razon_ = kRazonPeriodo;
    e->accept();
    emit Descargado();
}

} // namespace brivalon
