#pragma once
// fBono: the editor of one bono: its name (which decides its type), start date and
// cancellation date, with its remaining time shown.
//
// The opener pushes onto the shared value stack the text "n/m" (the bono's position from 1 and
// the number of bonos listed), the type, the start date, the cancellation date (or "") and the
// remaining time, then shows the window and activates it. Accepting pushes the chosen name, the
// start date, the cancellation date as text (or the number -1 when the bono has none) and the
// bono's index, sets the activation reason to 1 and hides the window; cancelling or closing
// hands nothing back. A cancellation once shown is always sent, so an edit cannot remove it.

#include <QWidget>

#include <cstdint>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace brivalon {

class fBono : public QWidget {
    Q_OBJECT
public:
    static constexpr int16_t kRazonBono = 1;

    // `razon` is the program's activation reason, set when a bono is accepted.
    fBono(int16_t& razon, QWidget* parent = nullptr);

    // The window's activation: with values on the stack, fills the controls from them and
    // empties the stack. With an empty stack it does nothing.
    void Activar();
    // The buttons.
    void DarDeBaja();
    void Aceptar();
    void Cancelar();

    // Whether the cancellation date is shown (in place of the "Dar de baja" button).
    bool ConBaja() const;

signals:
    // A bono was accepted: its values are on the stack.
    void Aceptado();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    int16_t& razon_;
    QLabel* lNumero_ = nullptr;
    QComboBox* cmbNombre_ = nullptr;
    QDateEdit* ssAlta_ = nullptr;
    QLabel* Label3_ = nullptr;
    QDateEdit* SSBaja_ = nullptr;
    QPushButton* cmdBaja_ = nullptr;
    QLabel* lContenido_ = nullptr;
};

} // namespace brivalon
