#pragma once
// The "Registro" page: the register grid `Grid1` limited to the calls that pass a set of
// optional criteria, its totals (which the "Llamada" page shows), the recalculation prompt on a
// change of page and the command `cmdRenovar` that reprices the whole register.
//
// The grid's model holds only the positions of the calls shown: the cells are read from the
// register when they are drawn, so filling even a full register is one model reset. The cost
// column is the exception: it is worked out during the fill, with the tax option of that moment,
// and kept, so that the column always adds up to the total shown below it.

#include <QAbstractTableModel>
#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/fecha.h"
#include "core/llamada.h"
#include "register/log.h"
#include "ventanas/estado.h"
#include "ventanas/filtro_registro.h"

class QLabel;
class QPushButton;
class QTableView;
class QWidget;

namespace brivalon {

// Ten columns over the register: "Dia", "Hora", "Duracion", "Coste", "Tarifa", "Tipo", "Bono",
// "Conexion", "Kbs Recibidos", "Kbs Enviados"; always at least one row (empty when no call is
// shown).
class ModeloGridRegistro : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloGridRegistro(const Log& log, QObject* parent = nullptr);

    // The positions shown, in order, with their cost column (one value per position).
    void Fijar(std::vector<int> posiciones, std::vector<int64_t> costes);
    const std::vector<int>& Posiciones() const { return posiciones_; }

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;

private:
    const Log& log_;
    std::vector<int> posiciones_;
    std::vector<int64_t> costes_;
};

// The controls of the "Registro" page that the grid's controller fills: the grid, its range
// label and its totals, and the button that reprices the register.
struct ControlesRegistro {
    QTableView* Grid1;
    QLabel* lPeriodo2;
    QLabel* Label2;    // total duration
    QLabel* Label4;    // number of calls
    QLabel* lGastoReg; // total cost
    QPushButton* cmdRenovar;
};

// The controller of the page: it gives Grid1 its model, fills it and its totals, and connects
// cmdRenovar. The "Llamada" page's period block is shown through `mostrar_totales`.
class GridRegistro : public QObject {
    Q_OBJECT
public:
    GridRegistro(const ControlesRegistro& controles, EstadoPrincipal& estado,
                 QObject* parent = nullptr);

    // Refills the grid and its totals with the calls that pass the criteria.
    void RellenaGrid(const CriteriosGrid& criterios = {});
    const TotalesGrid& Totales() const { return totales_; }
    ModeloGridRegistro* Modelo() const { return modelo_; }

    // The main window's tab control changed from page `anterior` to page `actual`: the
    // recalculation prompt when prices changed, and on the "Llamada" page the totals of the
    // last fill and the current billing period.
    void CambioPagina(int anterior, int actual);
    // cmdRenovar: reprices every call of the register (the grid shows it at its next fill).
    void Renovar();

    // Refreshes the "Llamada" page's bono block and days to the next renewal; the main window
    // gives it.
    std::function<void()> refrescar_bono;
    // Shows the current billing period and the last fill's totals on the "Llamada" page.
    std::function<void(const TotalesGrid&)> mostrar_totales;
    // Whether the "Llamada" page is the one on screen: a fill then shows there at once.
    std::function<bool()> llamada_visible;

private:
    // ModificarLog with the ledger and the holidays; a failure is told to the user, and so are
    // the calls repriced with "Metropolitana" because their own tariff is gone.
    void Recalcular();
    // The "Llamada" page's period and the last fill's totals.
    void TotalesLlamada();
    ControlesRegistro c_;
    EstadoPrincipal& estado_;
    ModeloGridRegistro* modelo_ = nullptr;
    TotalesGrid totales_;
    CriteriosGrid criterios_; // the last fill's, for the refill after repricing
};

// The busy pointer: the first call saves the widget's pointer and shows the hourglass, the next
// puts the saved pointer back, and so on. One saved pointer and one flag for the program.
void AlternarPunteroOcupado(QWidget* w);
// Whether the busy pointer is on.
bool PunteroOcupado();

} // namespace brivalon
