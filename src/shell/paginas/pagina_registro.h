#pragma once
// The "Registro" page: the register grid `Grid1` with its range `lPeriodo2` and totals
// (`Label2` duration, `Label4` calls, `lGastoReg` cost), and the buttons `cmdFiltro`,
// `cmdArchivar` and `cmdRenovar`. The grid's controller (GridRegistro) fills it; the filter
// and the archive wizard are opened by the main window.

#include <QWidget>

#include "ventanas/estado.h"
#include "ventanas/grid_registro.h"

class QTableView;

namespace brivalon {

class PaginaRegistro : public QWidget {
    Q_OBJECT
public:
    explicit PaginaRegistro(EstadoPrincipal& estado, QWidget* parent = nullptr);

    GridRegistro& Grid() const { return *grid_; }
    QTableView* Tabla() const { return Grid1_; }

signals:
    void filtroPedido();
    void archivoPedido();

private:
    QTableView* Grid1_ = nullptr;
    GridRegistro* grid_ = nullptr;
};

} // namespace brivalon
