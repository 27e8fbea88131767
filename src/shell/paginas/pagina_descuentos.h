#pragma once
// The "Descuentos" page: the bono grid `gBono` with its buttons (`cmdAltaB`, `cmdModificar`,
// `cmdEliminarBono`, `cmdLimpiarB`), the counts by type (`l10dia`, `l50dia`, `l10noche`,
// `l50noche`), the billing day `tsp1` and the billing cycle `cmbFac`; and, on the "Llamada" page,
// the bono block (`tabBono`, `lBonoGastado`, `lBonoQueda`, `lDiasQuedanBono`) and the billing
// period block's `cmdPeriodo` and `lPeriodo`.
//
// A bono is edited in fBono and a period chosen in fPer; both hand back what was chosen, which
// the page keeps until the main window's activation handler calls AceptarBono (reason 1) or
// PeriodoElegido (reason 2). Every change of the ledger is saved at once.

#include <QPointer>
#include <QWidget>

#include <QString>
#include <optional>
#include <string>

#include <cstdint>
#include <functional>

#include "ventanas/estado.h"
#include "ventanas/fbono.h"
#include "ventanas/fper.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;

namespace brivalon {

class PaginaLlamada;

// Days from `hoy` to the next bono renewal: this month's billing day, or next month's when the
// day is already past it.
int DiasParaRenovacion(FechaHora hoy, uint8_t dia_factura);

// Cell alignment of each column of the bono grid `gBono` (0 "Nombre" .. 3 "Tiempo").
Qt::Alignment AlineacionBono(int columna);

// The text of the four cells of a bono row: name, start date, cancellation date (empty when
// none) and remaining time.
struct FilaBono {
    QString nombre, alta, baja, tiempo;
};
FilaBono FilaDeBono(const cBono& bono, int i);

class PaginaDescuentos : public QWidget {
    Q_OBJECT
public:
    // `llamada` is the "Llamada" page, whose bono block and billing period this page shows.
    PaginaDescuentos(EstadoPrincipal& estado, PaginaLlamada& llamada, QWidget* parent = nullptr);

    // Whether a call is being metered: the live meter then keeps the group totals itself.
    // Unset: no call.
    std::function<bool()> en_llamada;

    // Fills the grid and the four counts from the ledger, keeping the current cell (or the last
    // row when the grid has become shorter).
    void RellenarBonos();
    // Rewrites only the "Tiempo" column (when the page is shown).
    void RefrescarTiempos();
    // The bono block of the "Llamada" page: the chosen group's used and remaining time (unless a
    // call is in progress) and the days to the next renewal.
    void RefrescarBloqueBono();
    // tsp1 and cmbFac from the ledger, as at load: cmbFac shows the entry of the ledger's
    // perFactura, so "Mensual" and "Trimestral" come back as "Par Bimensual".
    void MostrarFacturacion();

    // Activation reason 1: the accepted bono's values into the ledger. They go to the bono the
    // editor was opened for, wherever it now stands in the list; when it is gone
    // (deleted, or the list cleared, while the editor was open) nothing changes and the user is
    // told.
    void AceptarBono();
    // Activation reason 2: the chosen period (when one was chosen) becomes the current period,
    // shown in lPeriodo and in the register grid.
    void PeriodoElegido();
    // cmdPeriodo: opens the period chooser with the billing day, the cycle and the date of the
    // register's first call.
    void AbrirPeriodos();

    // The page's buttons and the grid's double click (which edits the row, like cmdModificar).
    void AltaBono();
    void ModificarBono();
    void EliminarBono();
    void LimpiarBonos();
    void CambioDiaFactura(int dia);
    void CambioFacturacion(int indice);

    fBono* Editor() const { return editor_; }
    fPer* Periodos() const { return periodos_; }

signals:
    void editorPedido();
    void internetPedido();

private:
    QWidget* ConstruirBonos();
    void Cambio();
    void RestaurarCelda(int fila, int columna);

    EstadoPrincipal& estado_;
    PaginaLlamada& llamada_;
    QTableWidget* gBono_ = nullptr;
    QLabel* cuentas_[4] = {}; // l10dia, l50dia, l10noche, l50noche
    QSpinBox* tsp1_ = nullptr;
    QComboBox* cmbFac_ = nullptr;
    QPointer<fBono> editor_;
    QPointer<fPer> periodos_;
    // The bono the editor was opened for, as it stood then (its place may change).
    struct BonoEditado {
        int indice;
        int16_t tipo;
        FechaHora alta;
        std::string baja;
    };
    std::optional<BonoEditado> editado_;
    std::optional<DatosBono> aceptado_;      // what fBono handed back, until the activation
    std::optional<Periodo> periodo_elegido_; // what fPer handed back, until the activation
};

} // namespace brivalon
