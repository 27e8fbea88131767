#include "shell/paginas.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/festivos.h"
#include "ventanas/maqueta.h"

namespace brivalon {

Paginas ConstruirPaginas(QTabWidget* SSTab1, EstadoPrincipal& estado, Sonido* sonido,
                         Rearmes* rearmes) {
    Paginas p;
    p.llamada = new PaginaLlamada;
    p.tarifas = new PaginaTarifas(estado);
    p.descuentos = new PaginaDescuentos(estado, *p.llamada);
    p.festivos = ConstruirPaginaFestivos();
    p.registro = new PaginaRegistro(estado);
    p.configuracion = new PaginaConfiguracion(estado, sonido, rearmes);
    // Each tab with its mnemonic; no page uses these letters for its own controls.
    SSTab1->addTab(p.llamada, QStringLiteral("&Llamada"));
    SSTab1->addTab(p.tarifas, QStringLiteral("&Tarifas"));
    SSTab1->addTab(p.descuentos, QStringLiteral("Desc&uentos"));
    SSTab1->addTab(p.festivos, QStringLiteral("Fe&stivos"));
    SSTab1->addTab(p.registro, QStringLiteral("&Registro"));
    SSTab1->addTab(p.configuracion, QStringLiteral("Confi&guracion"));

    // The register grid's totals and the billing period show on the "Llamada" page, at once
    // when it is the page on screen.
    GridRegistro& grid = p.registro->Grid();
    grid.mostrar_totales = [llamada = p.llamada, &estado](const TotalesGrid& t) {
        llamada->MostrarPeriodo(estado.periodo_ini, estado.periodo_fin);
        llamada->MostrarTotales(t);
    };
    grid.llamada_visible = [SSTab1, llamada = p.llamada] {
        return SSTab1->currentWidget() == llamada;
    };
    grid.refrescar_bono = [descuentos = p.descuentos] { descuentos->RefrescarBloqueBono(); };
    return p;
}

QWidget* ConstruirPaginaFestivos() {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("pagFestivos"));
    auto* Frame3 = Marco(p, "Frame3", QStringLiteral("Festivos"));
    auto* FestivosCal = Nuevo<QCalendarWidget>(Frame3, "FestivosCal");
    FestivosCal->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    FestivosCal->setSelectedDate(QDate::currentDate());
    FestivosCal->setFirstDayOfWeek(Qt::Monday);
    FestivosCal->setGridVisible(true);
    FestivosCal->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    FestivosCal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The holidays offered for the year shown: the national ones and the region's Easter day.
    auto* cmbRegion = Nuevo<QComboBox>(Frame3, "cmbRegion");
    cmbRegion->addItem(QStringLiteral("Ninguna (solo festivos nacionales)"),
                       QString::fromUtf8(kSinRegion.data(), kSinRegion.size()));
    for (const Region& r : Regiones()) {
        const QString nombre = QString::fromUtf8(r.nombre.data(), r.nombre.size());
        cmbRegion->addItem(nombre, nombre);
    }
    auto* nacionales = new QHBoxLayout;
    nacionales->addWidget(Rotulo(Frame3, QStringLiteral("Comunidad &autónoma:"), cmbRegion));
    nacionales->addWidget(cmbRegion);
    nacionales->addWidget(
        Boton(Frame3, "cmdNacionales", QStringLiteral("Añadir festivos nacionales")));
    nacionales->addStretch(1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(Boton(Frame3, "cmdCopiarAño", QStringLiteral("&Copiar al año siguiente")));
    botones->addWidget(Boton(Frame3, "cmdBorrarTodos", QStringLiteral("&Borrar todo")));
    auto* marco = new QVBoxLayout(Frame3);
    marco->addWidget(FestivosCal, 1);
    marco->addLayout(nacionales);
    marco->addLayout(botones);
    auto* todo = new QVBoxLayout(p);
    todo->addWidget(Frame3);
    return p;
}

} // namespace brivalon
