#pragma once
// fPer: the period chooser. It lists the billing periods of a chosen year and hands the chosen
// one back to its opener.
//
// The opener hands it the billing day, the cycle code (the ledger's perFactura) and the date of
// the register's first call with Abrir. On closing it sends Descargado with the chosen period's
// first and last instants, or with none when the user closed the window without choosing;
// either way the activation reason becomes 2.

#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

#include "core/fecha.h"

#include "core/periodo.h"

class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace brivalon {

// What the chooser lists the periods of.
struct DatosPeriodos {
    uint8_t dia_factura = 1;
    uint8_t ciclo = 0; // the ledger's perFactura
    FechaHora primera; // the date the periods start from (the register's first call)
};

struct EstadoPrincipal;

// What the chooser lists over the main window's state: the ledger's billing day and cycle code,
// and the date of the register's first call (today when the register holds none).
DatosPeriodos DatosPeriodosDe(const EstadoPrincipal& estado);

// A billing period: its first and last instants.
struct Periodo {
    FechaHora ini, fin;
};

class fPer : public QWidget {
    Q_OBJECT
public:
    // `razon` is the program's activation reason, set when the window closes.
    fPer(int16_t& razon, QWidget* parent = nullptr);

    // Fills the year list from the first date's year up to today's and selects its first
    // entry, with the periods of the billing day and cycle.
    void Abrir(const DatosPeriodos& datos);
    // Lists the periods that begin in the year (the year list's change handler).
    void ElegirAnio(int anio);
    // Chooses the period of a list item and closes the window.
    void Elegir(QListWidgetItem* item);

signals:
    // The window has closed, with the period chosen or none.
    void Descargado(const std::optional<Periodo>& elegido);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    int16_t& razon_;
    cPeriodo periodo_;
    std::optional<Periodo> elegido_;
    QComboBox* cmbAnio_ = nullptr; // `cmbAño`
    QListWidget* lvPer_ = nullptr;
};

} // namespace brivalon
