#pragma once
// fFiltro: the register filter. It narrows the register grid of the main window to the calls
// that match the criteria whose toggles are pressed (a date range, a range of start times, a
// duration, the tariff period kind, bono use, the day kind), shows every call again, or goes
// back to the current billing period. A button beside the dates opens the period chooser and
// copies the chosen period into the date range.
//
// The opener creates the window over the main window's state: it takes the billing day, the
// cycle code and the date of the register's first call as they are then (DatosPeriodosDe). The
// window is modeless and stays open until the user closes it.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <initializer_list>

#include "core/fecha.h"
#include "ventanas/estado.h"
#include "ventanas/fper.h"
#include "ventanas/grid_registro.h"

class QAbstractButton;
class QComboBox;
class QDateEdit;
class QTimeEdit;

namespace brivalon {

// What the filter's controls hold when it is applied: for each criterion whether its toggle is
// pressed and its values (dates and times as date-times, list positions as indices).
struct ValoresFiltro {
    bool fecha = false;
    FechaHora desde, hasta; // fecDesde, fecHasta
    bool hora = false;
    FechaHora hora_desde, hora_hasta; // HoraSpin1, HoraSpin2 (times of day)
    bool tiempo = false;
    int comparacion = 0; // Combo1: 0 "> de", 1 "< de", 2 "="
    FechaHora duracion;  // HoraTiempo (a time of day read as a duration)
    bool tipo = false;
    int tipo_indice = 0; // Combo2: 0 "Normal", 1 "Reducida"
    bool bono = false;
    int bono_indice = 0; // Combo3: 0 "Sin Bono", 1 "Con Bono"
    bool dia = false;
    int dia_indice = 0; // Combo4: 0 "Semana", 1 "Sabado", 2 "Festivo"
};

// The criteria the filter hands to the grid: every criterion is given, a criterion whose toggle
// is released as -1 (kFechaMenosUno for its dates and times, -1 for numbers, "-1" for the
// duration). The dates are whole days; the duration is written as hours:minutes:seconds.
CriteriosGrid CriteriosFiltro(const ValoresFiltro& v);

class fFiltro : public QWidget {
    Q_OBJECT
public:
    // Builds the window, takes the billing day, the cycle and the first call's date from the
    // state, and starts with every criterion off.
    fFiltro(EstadoPrincipal& estado, GridRegistro& grid, QWidget* parent = nullptr);

    // Places the window as its opener does: its left edge 400 twips short of the main window's
    // right edge, its top at the main window's top; moved onto the screen where that is off it.
    void Colocar(const QWidget& principal);

    // What the controls hold now.
    ValoresFiltro Valores() const;

    // cmdAplicar: refills the grid with the criteria of the controls.
    void Aplicar();
    // cmdSuprimir: the current billing period again, no other criterion.
    void Suprimir();
    // cmdTodos: every call.
    void Todos();
    // cmdPeriodos: opens the period chooser (modal) with the values of the load; a period chosen
    // there becomes the date range and presses bFec (nothing is applied).
    void Periodos();

    // The values taken at the load.
    FechaHora PrimeraLlamada() const { return periodos_.primera; }
    int16_t Ciclo() const { return periodos_.ciclo; }
    int16_t DiaFactura() const { return periodos_.dia_factura; }
    // The period chooser opened by cmdPeriodos while it is open.
    fPer* Selector() const { return selector_; }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Construir();
    void Cargar();
    // A toggle's change handler: enables or disables the controls it governs; the first of
    // them takes the focus when it is pressed and `foco` says so.
    void Gobernar(QAbstractButton* toggle, std::initializer_list<QWidget*> controles, bool foco);
    // The period chooser has closed: a chosen period becomes the date range.
    void PeriodoElegido(const std::optional<Periodo>& elegido);

    EstadoPrincipal& estado_;
    GridRegistro& grid_;
    DatosPeriodos periodos_{0, 0, {}}; // what the period chooser lists
    QPointer<fPer> selector_;

    QAbstractButton *bFec_ = nullptr, *bHora_ = nullptr, *bTiempo_ = nullptr;
    QAbstractButton *bTipo_ = nullptr, *bBono_ = nullptr, *bDia_ = nullptr;
    QDateEdit *fecDesde_ = nullptr, *fecHasta_ = nullptr;
    QTimeEdit *HoraSpin1_ = nullptr, *HoraSpin2_ = nullptr, *HoraTiempo_ = nullptr;
    QComboBox *Combo1_ = nullptr, *Combo2_ = nullptr, *Combo3_ = nullptr, *Combo4_ = nullptr;
};

} // namespace brivalon
