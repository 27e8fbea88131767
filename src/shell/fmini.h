#pragma once
// The mini window `fMini`: a small always-on-top strip that stands in for the main window while
// a call runs. The live meter and the state monitor write its labels and lamp; the window itself
// only places itself, is dragged, asks for the main window's popup menu and closes.

#include <QPoint>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace brivalon {

class Lampara;
struct TickMedidor;

class fMini : public QWidget {
    Q_OBJECT
public:
    explicit fMini(QWidget* parent = nullptr);

    // Top edge at the top of its screen, centred horizontally, shown on top of the other windows
    // without taking the focus.
    void Colocar();

    // The live meter's figures of one tick, and the lamp's colour.
    void MostrarMedidor(const TickMedidor& t);
    void FijarLampara(int paleta);

signals:
    // Another button than the left one was pressed on the strip, at this global position.
    void menuPedido(QPoint global);
    // The window became active (true) or stopped being active (false).
    void activada(bool activa);
    // The window was closed (its "X"); the main window stays as it is.
    void cerrado();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    bool Pulsacion(QEvent* evento);

    QPushButton* cmdCerrar_ = nullptr;
    QFrame* Picture1_ = nullptr;
    QLabel* lTarifa_ = nullptr;
    QLabel* lBono_ = nullptr;
    Lampara* shEstado_ = nullptr;
    QLabel* lGasto_ = nullptr;
    QLabel* lTiempo_ = nullptr;

    // Moving by hand when the window system does not move the window itself.
    bool arrastrando_ = false;
    QPoint agarre_; // pointer position minus window position at the press
};

} // namespace brivalon
