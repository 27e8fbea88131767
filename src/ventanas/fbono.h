#pragma once
// fBono: the editor of one bono: its name (which decides its type), start date and
// cancellation date, with its remaining time shown.
//
// The opener hands it the bono with Editar and shows it. Accepting hands back the bono as
// edited (the chosen name and type, the start date, the cancellation date when one is shown)
// with the signal Aceptado, sets the activation reason to 1 and hides the window; cancelling or
// closing hands nothing back. A cancellation once shown is always sent, so an edit cannot
// remove it.

#include <QWidget>

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

#include "core/fecha.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace brivalon {

// One bono as the editor shows it and hands it back.
struct DatosBono {
    int indice = 0;     // its place in the ledger, from 0
    int filas = 1;      // the number of bonos listed (the editor shows "indice+1/filas")
    int16_t tipo = 0;   // 0 "10DIA", 1 "50DIA", 2 "10NOCHE", 3 "50NOCHE"
    std::string nombre; // the type's name, as chosen
    FechaHora alta;
    std::optional<FechaHora> baja; // the cancellation date, when it has one
    std::string tiempo;            // the remaining time, shown only
};

// The text "n/m" of the bono editor: the bono's position from 1 and the number of bonos listed.
QString NumeroBono(int indice, int filas);

class fBono : public QWidget {
    Q_OBJECT
public:
    // `razon` is the program's activation reason, set when a bono is accepted.
    fBono(int16_t& razon, QWidget* parent = nullptr);

    // Fills the controls with the bono: everything the previous edit showed is replaced.
    void Editar(const DatosBono& bono);
    // The buttons.
    void DarDeBaja();
    void Aceptar();
    void Cancelar();

    // Whether the cancellation date is shown (in place of the "Dar de baja" button).
    bool ConBaja() const;

signals:
    // A bono was accepted, as edited.
    void Aceptado(const DatosBono& bono);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    int16_t& razon_;
    DatosBono editado_;
    QLabel* lNumero_ = nullptr;
    QComboBox* cmbNombre_ = nullptr;
    QDateEdit* ssAlta_ = nullptr;
    QLabel* Label3_ = nullptr;
    QDateEdit* SSBaja_ = nullptr;
    QPushButton* cmdBaja_ = nullptr;
    QLabel* lContenido_ = nullptr;
};

} // namespace brivalon
