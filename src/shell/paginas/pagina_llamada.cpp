#include "shell/paginas/pagina_llamada.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

#include "core/texto.h"
#include "monitor/medidor.h"
#include "shell/controles.h"
#include "ventanas/grid_registro.h"
#include "ventanas/maqueta.h"

namespace brivalon {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The grid of a block of the page: the heading across the top row, the captioned values one a
// row from the third, then `abajo` across when given; the values take the width and the height
// left stays below. The second row is the block's own (its figure, or what it shows).
QGridLayout* Bloque(QWidget* bloque, QLabel* cabecera,
                    std::initializer_list<std::pair<QString, QWidget*>> valores,
                    QLayout* abajo = nullptr) {
    auto* rejilla = new QGridLayout(bloque);
    rejilla->addWidget(cabecera, 0, 0, 1, 2);
    int fila = 2;
    for (const auto& [rotulo, valor] : valores) FilaRotulada(rejilla, fila++, rotulo, valor);
    if (abajo) rejilla->addLayout(abajo, fila++, 0, 1, 2);
    rejilla->setColumnStretch(1, 1);
    rejilla->setRowStretch(fila, 1);
    return rejilla;
}

} // namespace

void ColorTexto(QLabel* l, int paleta) {
    const ColorRgb c = ColorPaleta(paleta);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(c.r, c.g, c.b));
    l->setPalette(p);
}

PaginaLlamada::PaginaLlamada(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pagLlamada"));
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(ConstruirConexion(), 2);
    arriba->addWidget(ConstruirLlamadaActual(), 3);

    // Date, time and the analogue clock.
    Reloj_ = Nuevo<RelojAnalogico>(this, "Reloj");
    Reloj_->setMinimumSize(90, 90);
    lFecha_ = Etiqueta(this, "lFecha", {});
    lFecha_->setAlignment(Qt::AlignCenter);
    lHora_ = Etiqueta(this, "lHora", {});
    lHora_->setAlignment(Qt::AlignCenter);
    auto* reloj = new QVBoxLayout;
    reloj->addWidget(Reloj_, 1);
    reloj->addWidget(lFecha_);
    reloj->addWidget(lHora_);
    arriba->addLayout(reloj, 1);

    auto* abajo = new QHBoxLayout;
    abajo->addWidget(ConstruirPeriodo(), 1);
    abajo->addWidget(ConstruirBono(), 1);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba, 1);
    todo->addLayout(abajo, 1);
}

QWidget* PaginaLlamada::ConstruirConexion() {
    // The button, the lamp with the status text, the entry list while disconnected, the
    // connected entry and its tariff while a call is being set up or up.
    auto* bloque = new QWidget(this);
    cmdConexion_ = Boton(bloque, "cmdConexion", QStringLiteral("&Conectar"));
    cmdConexion_->setCheckable(true);
    cmdConexion_->setMinimumHeight(32);
    // The caption says what a press will do.
    connect(cmdConexion_, &QPushButton::toggled, this, [this](bool pulsado) {
        cmdConexion_->setText(pulsado ? QStringLiteral("&Desconectar")
                                      : QStringLiteral("&Conectar"));
    });
    shEstado_ = Nuevo<Lampara>(bloque, "shEstado");
    lMsgEstado_ = Etiqueta(bloque, "lMsgEstado", {});
    // The status line may say why a dial failed: it wraps rather than widen the page.
    lMsgEstado_->setWordWrap(true);
    listaConexiones_ = Nuevo<QListWidget>(bloque, "listaConexiones");
    listaConexiones_->setMaximumHeight(90);
    connect(listaConexiones_, &QListWidget::itemDoubleClicked, this,
            [this] { emit entradaPulsada(); });
    lConectado_ = Valor(bloque, "lConectado");
    Label25_ = Etiqueta(bloque, "Label25", QStringLiteral("Nombre:"));
    Label25_->setBuddy(lConectado_);
    lTarifa2_ = Valor(bloque, "lTarifa2");
    Label28_ = Etiqueta(bloque, "Label28", QStringLiteral("Tarifa:"));
    Label28_->setBuddy(lTarifa2_);
    // Design state (monitor state 0): status labels hidden, entry list shown.
    MostrarBloqueEstado(false);

    auto* conexion = new QVBoxLayout(bloque);
    conexion->setContentsMargins(0, 0, 0, 0);
    auto* fila_boton = new QHBoxLayout;
    fila_boton->addWidget(cmdConexion_, 1);
    fila_boton->addWidget(shEstado_);
    conexion->addLayout(fila_boton);
    conexion->addWidget(lMsgEstado_);
    conexion->addWidget(listaConexiones_);
    auto* estado = new QGridLayout;
    estado->addWidget(Label25_, 0, 0);
    estado->addWidget(lConectado_, 0, 1);
    estado->addWidget(Label28_, 1, 0);
    estado->addWidget(lTarifa2_, 1, 1);
    estado->setColumnStretch(1, 1);
    conexion->addLayout(estado);
    conexion->addStretch(1);
    return bloque;
}

QGroupBox* PaginaLlamada::ConstruirLlamadaActual() {
    Frame1_ = Marco(this, "Frame1", {});
    Label21_ = Cabecera(Frame1_, "Label21", QStringLiteral("Llamada actual"));
    lTiempo_ = Etiqueta(Frame1_, "lTiempo", QStringLiteral("00:00:00"));
    lTiempo_->setFont(QFont(QStringLiteral("Verdana"), 22, QFont::Bold));
    lTiempo_->setAlignment(Qt::AlignCenter);
    lGasto_ = Valor(Frame1_, "lGasto");
    lGasto_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lTarifa_ = Valor(Frame1_, "lTarifa");
    lTarifa_->setAlignment(Qt::AlignCenter);
    lBono_ = Valor(Frame1_, "lBono");
    lBono_->setAlignment(Qt::AlignCenter);
    Bloque(Frame1_, Label21_,
           {{QStringLiteral("Gasto:"), lGasto_},
            {QStringLiteral("Tarifa:"), lTarifa_},
            {QStringLiteral("Bono:"), lBono_}})
        ->addWidget(lTiempo_, 1, 0, 1, 2);
    return Frame1_;
}

QFrame* PaginaLlamada::ConstruirPeriodo() {
    auto* periodo = Panel(this);
    Label22_ = Cabecera(periodo, "Label22", QStringLiteral("Periodo"));
    lPeriodo_ = Valor(periodo, "lPeriodo");
    cmdPeriodo_ = Boton(periodo, "cmdPeriodo", QStringLiteral("&Periodos..."));
    lTiempoPer_ = Valor(periodo, "lTiempoPer");
    lGastoPer_ = Valor(periodo, "lGastoPer");
    lLlamadas_ = Valor(periodo, "lLlamadas");
    for (QLabel* l : {lTiempoPer_, lGastoPer_, lLlamadas_})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* fila = new QHBoxLayout;
    fila->addWidget(lPeriodo_, 1);
    fila->addWidget(cmdPeriodo_);
    Bloque(periodo, Label22_,
           {{QStringLiteral("Tiempo periodo:"), lTiempoPer_},
            {QStringLiteral("Gasto total periodo:"), lGastoPer_},
            {QStringLiteral("Numero de llamadas:"), lLlamadas_}})
        ->addLayout(fila, 1, 0, 1, 2);
    return periodo;
}

QFrame* PaginaLlamada::ConstruirBono() {
    // Tab 0 "Dia" is bono group 0, tab 1 "Noche" group 1 (the design's tab strip counts its
    // tabs from 1, hence its "selected tab minus 1").
    auto* bono = Panel(this);
    Label23_ = Cabecera(bono, "Label23", QStringLiteral("BonoNet"));
    tabBono_ = Nuevo<QTabBar>(bono, "tabBono");
    tabBono_->addTab(QStringLiteral("D&ia"));
    tabBono_->addTab(QStringLiteral("&Noche"));
    tabBono_->setExpanding(false);
    connect(tabBono_, &QTabBar::currentChanged, this, [this] { emit grupoBonoCambiado(); });
    lBonoGastado_ = Valor(bono, "lBonoGastado");
    lBonoQueda_ = Valor(bono, "lBonoQueda");
    lDiasQuedanBono_ = Valor(bono, "lDiasQuedanBono");
    lDiasQuedanBono_->setMinimumWidth(36);
    for (QLabel* l : {lBonoGastado_, lBonoQueda_, lDiasQuedanBono_})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* fila_dias = new QHBoxLayout;
    fila_dias->addWidget(Rotulo(bono, QStringLiteral("Quedan"), lDiasQuedanBono_));
    fila_dias->addWidget(lDiasQuedanBono_);
    fila_dias->addWidget(new QLabel(QStringLiteral("dias para finalizar."), bono));
    fila_dias->addStretch(1);
    Bloque(bono, Label23_,
           {{QStringLiteral("Bono Gastado:"), lBonoGastado_},
            {QStringLiteral("Bono Restante:"), lBonoQueda_}},
           fila_dias)
        ->addWidget(tabBono_, 1, 0, 1, 2);
    return bono;
}

void PaginaLlamada::FijarConexion(bool pulsado) {
    const QSignalBlocker bloqueo(cmdConexion_);
    cmdConexion_->setChecked(pulsado);
    cmdConexion_->setText(pulsado ? QStringLiteral("&Desconectar") : QStringLiteral("&Conectar"));
}

void PaginaLlamada::FijarEntradas(const std::vector<std::string>& entradas,
                                  const std::string& problema) {
    listaConexiones_->clear();
    for (const std::string& e : entradas) listaConexiones_->addItem(Q(e));
    if (listaConexiones_->count() > 0) listaConexiones_->setCurrentRow(0);
    if (problema.empty()) return;
    // Said, and not offered as something to choose.
    auto* item = new QListWidgetItem(Q(problema));
    item->setFlags(Qt::ItemIsEnabled);
    item->setToolTip(Q(problema));
    listaConexiones_->setWordWrap(true);
    listaConexiones_->addItem(item);
}

QString PaginaLlamada::EntradaElegida() const {
    const QListWidgetItem* item = listaConexiones_->currentItem();
    return item && (item->flags() & Qt::ItemIsSelectable) ? item->text() : QString();
}

void PaginaLlamada::ElegirEntrada(int fila) {
    listaConexiones_->setCurrentRow(fila);
}

void PaginaLlamada::MostrarEstado(const QString& texto) {
    lMsgEstado_->setText(texto);
}

void PaginaLlamada::MostrarConectado(const QString& entrada) {
    lConectado_->setText(entrada);
}

void PaginaLlamada::MostrarTarifaConectada(const QString& tarifa) {
    lTarifa2_->setText(tarifa);
}

void PaginaLlamada::MostrarBloqueEstado(bool mostrar) {
    for (QWidget* w : {static_cast<QWidget*>(Label25_), static_cast<QWidget*>(Label28_),
                       static_cast<QWidget*>(lConectado_), static_cast<QWidget*>(lTarifa2_),
                       static_cast<QWidget*>(lMsgEstado_)})
        w->setVisible(mostrar);
    listaConexiones_->setVisible(!mostrar);
}

QString PaginaLlamada::Conectado() const {
    return lConectado_->text();
}

void PaginaLlamada::FijarLampara(int paleta) {
    shEstado_->FijarColor(paleta);
}

void PaginaLlamada::MostrarMedidor(const TickMedidor& t) {
    ColorTexto(lTiempo_, t.color);
    lTiempo_->setText(Q(t.duracion_texto));
    lGasto_->setText(Q(t.coste_texto));
    lTarifa_->setText(Q(t.tarifa_texto));
    lBono_->setText(Q(t.bono_texto));
    if (t.bono_gastado) lBonoGastado_->setText(Q(*t.bono_gastado));
    if (t.bono_queda) lBonoQueda_->setText(Q(*t.bono_queda));
}

void PaginaLlamada::MostrarReloj(const QString& fecha, const QString& hora, const QTime& esfera) {
    lFecha_->setText(fecha);
    lHora_->setText(hora);
    Reloj_->Mostrar(esfera);
}

void PaginaLlamada::MostrarPeriodo(FechaHora ini, FechaHora fin) {
    lPeriodo_->setText(Q(ini.TextoFecha() + " - " + fin.TextoFecha()));
}

void PaginaLlamada::MostrarTotales(const TotalesGrid& totales) {
    lTiempoPer_->setText(Q(totales.duracion));
    lGastoPer_->setText(Q(FormatoMiles(static_cast<double>(totales.coste)) + " "));
    lLlamadas_->setText(QString::number(totales.llamadas));
}

int PaginaLlamada::GrupoBono() const {
    return tabBono_->currentIndex() == 1 ? 1 : 0;
}

void PaginaLlamada::MostrarBono(const QString& gastado, const QString& queda) {
    lBonoGastado_->setText(gastado);
    lBonoQueda_->setText(queda);
}

QString PaginaLlamada::BonoQueda() const {
    return lBonoQueda_->text();
}

void PaginaLlamada::MostrarDiasBono(int dias) {
    lDiasQuedanBono_->setText(QString::number(dias));
}

std::vector<QWidget*> PaginaLlamada::ZonasMenu() const {
    return {Frame1_, Label21_, Label22_, Label23_, lFecha_, lHora_, Reloj_};
}

} // namespace brivalon
