#pragma once
// fPer: the period chooser. It lists the billing periods of a chosen year and hands the chosen
// one back to the main window through the shared value stack.
//
// The opener pushes the billing day, the cycle code (the ledger's perFactura) and the date of
// the register's first call, then shows the window and activates it. On closing, the stack holds
// the chosen period's first and last instants (first pushed first), or nothing when the user
// closed the window without choosing; either way the activation reason becomes 2.

#include <QWidget>

#include <cstdint>
#include <string>

#include "bonos/periodo.h"

class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace brivalon {

class fPer : public QWidget {
    Q_OBJECT
public:
    static constexpr int16_t kRazonPeriodo = 2;

    // `razon` is the program's activation reason, set when the window closes.
    fPer(int16_t& razon, QWidget* parent = nullptr);

    // The window's activation: with values on the stack, takes the range start, the cycle and
    // the billing day from it, fills the year list up to today's year and selects its first
    // entry. With an empty stack it does nothing.
    void Activar();
    // Lists the periods that begin in the year (the year list's change handler).
    void ElegirAnio(int anio);
    // Chooses the period of a list item: its first and last instants go onto the emptied stack
    // and the window closes.
    void Elegir(QListWidgetItem* item);

signals:
    // The window has closed (chosen or not); the main window acts on the activation reason.
    void Descargado();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    int16_t& razon_;
    cPeriodo periodo_;
    bool elegido_ = false;
    QComboBox* cmbAnio_ = nullptr; // `cmbAño`
    QListWidget* lvPer_ = nullptr;
};

} // namespace brivalon
