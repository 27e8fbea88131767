#pragma once
// The "Llamada" page: the connect button `cmdConexion` with its lamp `shEstado` and status line
// `lMsgEstado`, the dial-up entry list `listaConexiones` (shown while disconnected) or the
// connected entry `lConectado` and its tariff `lTarifa2` (while a call is set up or up), the
// current call (`lTiempo`, `lGasto`, `lTarifa`, `lBono`), the clock (`Reloj`, `lFecha`,
// `lHora`), the billing period block (`lPeriodo`, `cmdPeriodo`, `lTiempoPer`, `lGastoPer`,
// `lLlamadas`) and the bono block (`tabBono`, `lBonoGastado`, `lBonoQueda`, `lDiasQuedanBono`).
//
// The page writes its controls itself; the main window, the bono page and the register grid
// hand it what to show through the functions below.

#include <QString>
#include <QTime>
#include <QWidget>

#include <string>
#include <vector>

#include "core/fecha.h"

class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabBar;

namespace brivalon {

class Lampara;
class RelojAnalogico;
struct TickMedidor;
struct TotalesGrid;

class PaginaLlamada : public QWidget {
    Q_OBJECT
public:
    explicit PaginaLlamada(QWidget* parent = nullptr);

    // The connect button; a press (or setChecked) dials or hangs up through the main window.
    QPushButton* BotonConexion() const { return cmdConexion_; }
    // The button's state and caption, without its change handler.
    void FijarConexion(bool pulsado);

    // The dial-up entries, in order; `problema` (when not empty) says after them why there is
    // no list or why it cannot be used, as a line that cannot be chosen.
    void FijarEntradas(const std::vector<std::string>& entradas, const std::string& problema);
    // The entry selected in the list; empty when none is (or the problem line is).
    QString EntradaElegida() const;
    void ElegirEntrada(int fila);

    // The call's status: the status line, the connected entry and its tariff.
    void MostrarEstado(const QString& texto);
    void MostrarConectado(const QString& entrada);
    void MostrarTarifaConectada(const QString& tarifa);
    // True: the connected entry and its status shown in place of the entry list.
    void MostrarBloqueEstado(bool mostrar);
    QString Conectado() const;
    void FijarLampara(int paleta);

    // The live meter's figures of one tick.
    void MostrarMedidor(const TickMedidor& t);
    void MostrarReloj(const QString& fecha, const QString& hora, const QTime& esfera);

    // The billing period shown and the totals of the register grid's last fill.
    void MostrarPeriodo(FechaHora ini, FechaHora fin);
    void MostrarTotales(const TotalesGrid& totales);

    // The bono group chosen in `tabBono`: 0 day, 1 night.
    int GrupoBono() const;
    void MostrarBono(const QString& gastado, const QString& queda);
    QString BonoQueda() const;
    void MostrarDiasBono(int dias);

    QPushButton* BotonPeriodo() const { return cmdPeriodo_; }
    // The places where a right-button press opens the main window's popup menu.
    std::vector<QWidget*> ZonasMenu() const;

signals:
    // A double click on an entry of the list.
    void entradaPulsada();
    void grupoBonoCambiado();

private:
    QWidget* ConstruirConexion();
    QGroupBox* ConstruirLlamadaActual();
    QFrame* ConstruirPeriodo();
    QFrame* ConstruirBono();

    QPushButton* cmdConexion_ = nullptr;
    Lampara* shEstado_ = nullptr;
    QLabel* lMsgEstado_ = nullptr;
    QListWidget* listaConexiones_ = nullptr;
    QLabel* Label25_ = nullptr;
    QLabel* lConectado_ = nullptr;
    QLabel* Label28_ = nullptr;
    QLabel* lTarifa2_ = nullptr;
    QGroupBox* Frame1_ = nullptr;
    QLabel* Label21_ = nullptr;
    QLabel* lTiempo_ = nullptr;
    QLabel* lGasto_ = nullptr;
    QLabel* lTarifa_ = nullptr;
    QLabel* lBono_ = nullptr;
    RelojAnalogico* Reloj_ = nullptr;
    QLabel* lFecha_ = nullptr;
    QLabel* lHora_ = nullptr;
    QLabel* Label22_ = nullptr;
    QLabel* lPeriodo_ = nullptr;
    QPushButton* cmdPeriodo_ = nullptr;
    QLabel* lTiempoPer_ = nullptr;
    QLabel* lGastoPer_ = nullptr;
    QLabel* lLlamadas_ = nullptr;
    QLabel* Label23_ = nullptr;
    QTabBar* tabBono_ = nullptr;
    QLabel* lBonoGastado_ = nullptr;
    QLabel* lBonoQueda_ = nullptr;
    QLabel* lDiasQuedanBono_ = nullptr;
};

// The text colour of a label from the 16-colour palette.
void ColorTexto(QLabel* l, int paleta);

} // namespace brivalon
