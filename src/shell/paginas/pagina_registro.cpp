#include "shell/paginas/pagina_registro.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "ventanas/maqueta.h"
#include "ventanas/tablas.h"

namespace brivalon {

PaginaRegistro::PaginaRegistro(EstadoPrincipal& estado, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pagRegistro"));

    // The grid's model, headers and alignments are the register's own (GridRegistro, below).
    Grid1_ = Nuevo<QTableView>(this, "Grid1");
    PrepararTabla(Grid1_);
    Grid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1_->verticalHeader()->hide();

    auto* lPeriodo2 = Valor(this, "lPeriodo2");
    auto* Label26 = Etiqueta(this, "Label26", QStringLiteral("Periodo:"));
    Label26->setBuddy(lPeriodo2);
    auto* Label2 = Valor(this, "Label2");
    auto* Label1 = Etiqueta(this, "Label1", QStringLiteral("Duracion:"));
    Label1->setBuddy(Label2);
    auto* Label4 = Valor(this, "Label4");
    auto* Label3 = Etiqueta(this, "Label3", QStringLiteral("Llamadas:"));
    Label3->setBuddy(Label4);
    auto* lGastoReg = Valor(this, "lGastoReg");
    auto* Label9 = Etiqueta(this, "Label9", QStringLiteral("Gasto:"));
    Label9->setBuddy(lGastoReg);
    for (QLabel* l : {Label2, Label4, lGastoReg}) l->setAlignment(kDerecha);

    auto* totales = new QGridLayout;
    totales->addWidget(Label26, 0, 0);
    totales->addWidget(lPeriodo2, 0, 1, 1, 5);
    totales->addWidget(Label1, 1, 0);
    totales->addWidget(Label2, 1, 1);
    totales->addWidget(Label3, 1, 2);
    totales->addWidget(Label4, 1, 3);
    totales->addWidget(Label9, 1, 4);
    totales->addWidget(lGastoReg, 1, 5);
    for (int c : {1, 3, 5}) totales->setColumnStretch(c, 1);

    auto* cmdFiltro = Boton(this, "cmdFiltro", QStringLiteral("&Filtro"));
    auto* cmdArchivar = Boton(this, "cmdArchivar", QStringLiteral("&Archivo"));
    auto* cmdRenovar = Boton(this, "cmdRenovar", QStringLiteral("Reno&var"));
    cmdRenovar->setToolTip(QStringLiteral(
        "Pulsar para renovar la tabla con los valores actuales de tarifa, bono etc..."));
    connect(cmdFiltro, &QPushButton::clicked, this, &PaginaRegistro::filtroPedido);
    connect(cmdArchivar, &QPushButton::clicked, this, &PaginaRegistro::archivoPedido);
    auto* botones = new QVBoxLayout;
    botones->addWidget(cmdFiltro);
    botones->addWidget(cmdArchivar);
    botones->addWidget(cmdRenovar);

    auto* abajo = new QHBoxLayout;
    abajo->addLayout(totales, 1);
    abajo->addLayout(botones);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Grid1_, 1);
    todo->addLayout(abajo);

    grid_ =
        new GridRegistro({Grid1_, lPeriodo2, Label2, Label4, lGastoReg, cmdRenovar}, estado, this);
    // The design's widths, never narrower than the headers; the fills widen them to their content.
    for (int c = 0; c < 10; ++c)
        Grid1_->setColumnWidth(c, AnchoColumna(Grid1_->horizontalHeader(),
                                               QString::fromUtf8(kColumnasRegistro[c].cabecera),
                                               kColumnasRegistro[c].twips));
}

} // namespace brivalon
