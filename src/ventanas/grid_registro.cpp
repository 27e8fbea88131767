#include "ventanas/grid_registro.h"

#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/errores.h"
#include "core/reloj.h"
#include "core/texto.h"
#include "core/tiempo.h"
#include "ventanas/tablas.h"

namespace brivalon {

namespace {

constexpr int kColumnas = 10;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

const QString kPregunta =
    QStringLiteral("Ha modificado datos que afectan a los calculos\r"
                   "del registro de llamadas.\r"
                   "¿Desea recalcular todas las llamadas con los parametro actuales ?");

} // namespace

// ---- The model ------------------------------------------------------------------------------

ModeloGridRegistro::ModeloGridRegistro(const Log& log, QObject* parent)
    : QAbstractTableModel(parent), log_(log) {}

void ModeloGridRegistro::Fijar(std::vector<int> posiciones, std::vector<int64_t> costes) {
    beginResetModel();
    posiciones_ = std::move(posiciones);
    costes_ = std::move(costes);
    costes_.resize(posiciones_.size());
    endResetModel();
}

int ModeloGridRegistro::rowCount(const QModelIndex& padre) const {
    if (padre.isValid()) return 0;
    return std::max<int>(1, static_cast<int>(posiciones_.size()));
}

int ModeloGridRegistro::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : kColumnas;
}

QVariant ModeloGridRegistro::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal || seccion < 0 || seccion >= kColumnas) return {};
    if (rol == Qt::DisplayRole) return QString::fromUtf8(kColumnasRegistro[seccion].cabecera);
    if (rol == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
}

QVariant ModeloGridRegistro::data(const QModelIndex& ix, int rol) const {
    if (!ix.isValid() || ix.column() < 0 || ix.column() >= kColumnas) return {};
    const int c = ix.column();
    if (rol == Qt::TextAlignmentRole) return int(AlineacionGrid1(c));
    if (rol != Qt::DisplayRole) return {};
    const size_t fila = static_cast<size_t>(ix.row());
    if (fila >= posiciones_.size()) return QString(); // the empty row
    const int i = posiciones_[fila];
    // The register may have shrunk since the fill (the archive wizard): nothing to show.
    if (i < 0 || i >= log_.Count()) return QString();
    switch (c) {
    case 0:
        return Q(log_.Dia(i).TextoFecha());
    case 1:
        return Q(log_.Hora(i).TextoHora());
    case 2:
        return Q(log_.Duracion(i));
    case 3: // whole units, thousands grouped as in Spanish
        return Q(FormatoFijo(static_cast<double>(costes_[fila]), 0, true));
    case 4:
        return Q(log_.Tarifa(i));
    case 5:
        return log_.Tipo(i) == 0 ? QStringLiteral("Normal") : QStringLiteral("Reducida");
    case 6:
        return log_.Bono(i) != 0 ? QStringLiteral("Si") : QStringLiteral("No");
    case 7:
        return Q(log_.Conexion(i));
    case 8:
        return QString::number(log_.Recibidos(i));
    default:
        return QString::number(log_.Enviados(i));
    }
}

// ---- The busy pointer -----------------------------------------------------------------------

namespace {

struct EstadoPuntero {
    bool ocupado = false;
    bool propio = false; // the widget had a pointer of its own
    Qt::CursorShape forma = Qt::ArrowCursor;
};

EstadoPuntero& Puntero() {
    static EstadoPuntero p;
    return p;
}

} // namespace

void AlternarPunteroOcupado(QWidget* w) {
    EstadoPuntero& p = Puntero();
    if (!p.ocupado) {
        if (w) {
            p.propio = w->testAttribute(Qt::WA_SetCursor);
            p.forma = w->cursor().shape();
            w->setCursor(Qt::WaitCursor);
        }
        p.ocupado = true;
    } else {
        if (w) {
            if (p.propio)
                w->setCursor(p.forma);
            else
                w->unsetCursor();
        }
        p.ocupado = false;
    }
}

bool PunteroOcupado() {
    return Puntero().ocupado;
}

// ---- The controller -------------------------------------------------------------------------

GridRegistro::GridRegistro(const ControlesRegistro& controles, EstadoPrincipal& estado,
                           QObject* parent)
    : QObject(parent), c_(controles), estado_(estado) {
    modelo_ = new ModeloGridRegistro(estado_.log, c_.Grid1);
    c_.Grid1->setModel(modelo_);
    connect(c_.cmdRenovar, &QPushButton::clicked, this, &GridRegistro::Renovar);
}

void GridRegistro::RellenaGrid(const CriteriosGrid& criterios) {
    criterios_ = criterios;
    const Log& log = estado_.log;
    // 1: the range label, and the days it names.
    const FechaHora hoy = Hoy();
    c_.lPeriodo2->setText(Q(TextoRangoGrid(log, criterios, hoy)));
    estado_.dias_grid = DiasGrid(log, criterios, hoy);
    // The day kinds of the filter know the holidays as they stand now.
    estado_.llamada.Festivos(estado_.ajustes.festivos.ConHueco());
    // 2 to 4: the calls that pass, with their cost column, and the totals.
    const bool con_impuestos = estado_.ajustes.con_impuestos;
    const float impuestos = estado_.ajustes.impuestos;
    const int n = log.Count();
    std::vector<int> posiciones;
    std::vector<int64_t> costes;
    posiciones.reserve(static_cast<size_t>(n));
    costes.reserve(static_cast<size_t>(n));
    int64_t segundos = 0, coste = 0; // 64 bits: a full register passes what 16 and 32 hold
    const FiltroGrid filtro(criterios, estado_.llamada);
    for (int i = 0; i < n; ++i) {
        const std::optional<int64_t> duracion = filtro.Pasa(log, i);
        if (!duracion) continue;
        const int64_t c = CosteGrid(LeerImporte(log.importe(i)), con_impuestos, impuestos);
        posiciones.push_back(i);
        costes.push_back(c);
        coste += c;
        segundos += *duracion;
    }
    totales_.llamadas = static_cast<int16_t>(std::min<size_t>(posiciones.size(), kMaxLlamadas));
    totales_.segundos = segundos;
    totales_.duracion = TextoDuracionGrid(segundos);
    totales_.coste = coste;
    totales_.coste_texto = std::to_string(coste);
    modelo_->Fijar(std::move(posiciones), std::move(costes));
    AjustarColumnas(c_.Grid1);
    // 5: the totals below the grid.
    c_.Label4->setText(QString::number(totales_.llamadas));
    c_.Label2->setText(Q(totales_.duracion));
    c_.lGastoReg->setText(Q(FormatoMiles(static_cast<double>(coste)) + " "));
    // The "Llamada" page on screen shows the fill at once (a call just ended), not at the next
    // change of page.
    if (llamada_visible && llamada_visible()) TotalesLlamada();
}

void GridRegistro::CambioPagina(int anterior, int actual) {
    if (actual != anterior && estado_.pendiente_refresco) {
        estado_.pendiente_refresco = false;
        const bool si = estado_.pregunta &&
                        estado_.pregunta(QMessageBox::Question, QStringLiteral("Aviso"), kPregunta);
        if (si) Recalcular();
    }
    if (actual == 0) {
        TotalesLlamada();
        if (refrescar_bono) refrescar_bono();
    }
}

void GridRegistro::TotalesLlamada() {
    if (mostrar_totales) mostrar_totales(totales_);
}

void GridRegistro::Renovar() {
    // The busy pointer over the whole window while the register is repriced.
    QWidget* ventana = c_.Grid1->window();
    AlternarPunteroOcupado(ventana);
    Recalcular();
    AlternarPunteroOcupado(ventana);
}

void GridRegistro::Recalcular() {
    QString problema, aviso;
    try {
        const Recalculo r = estado_.log.ModificarLog(estado_.bono, estado_.ajustes.festivos);
        // What could not be repriced as it was: told, after the ledger is saved.
        aviso = QString::fromStdString(AvisoRecalculo(r));
    } catch (const ErrorRegistro& e) {
        problema = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        problema = QStringLiteral("No se han podido recalcular las llamadas: ") +
                   QString::fromUtf8(e.what());
    }
    if (!problema.isEmpty()) {
        if (estado_.mensaje)
            estado_.mensaje(QMessageBox::Warning, QStringLiteral("Aviso"), problema);
        return;
    }
    // The ledger now holds what the repriced register used.
    if (estado_.guardar) estado_.guardar();
    // The rows, their cost column and the totals, all from the repriced calls.
    RellenaGrid(criterios_);
    if (!aviso.isEmpty() && estado_.mensaje)
        estado_.mensaje(QMessageBox::Information, QStringLiteral("Aviso"), aviso);
}

} // namespace brivalon
