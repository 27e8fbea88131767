#pragma once
// fGrafico: the usage graphs. Charts the call register per year, per month of a chosen year or
// per day of a chosen month: the number of calls, the money or the connected time, as 2D bars,
// 3D bars, lines or an area. It only reads the register; the data kind, the chart kind and the
// scale chosen are kept in the settings (and saved when they change), so the window reopens as
// it was left.
//
// The day totals are rebuilt from the register every time the window is shown or becomes
// active, and dropped when it closes. The window is modeless; the opener owns it.

#include <QPolygonF>
#include <QStringList>
#include <QWidget>

#include <vector>

#include "tools/datos_grafico.h"
#include "ventanas/estado.h"

class QButtonGroup;
class QChart;
class QChartView;
class QComboBox;
class QSpinBox;

namespace brivalon {

class Profundidad3D;

class fGrafico : public QWidget {
    Q_OBJECT
public:
    fGrafico(EstadoPrincipal& estado, QWidget* parent = nullptr);
    ~fGrafico() override;

    // The window's activation: rebuilds the day totals from the register and selects the
    // remembered scale, data kind and chart kind, in that order.
    void Activar();
    // The option buttons' handler: 0 daily, 1 monthly, 2 yearly.
    void ElegirEscala(int escala);
    // `Combo1`'s handler: the year or month to chart.
    void ElegirEntrada(int indice);
    // `cmbTipoDato`'s handler: 0 calls, 1 money, 2 time.
    void ElegirDato(int indice);
    // `cmbTipoGraf`'s handler: 0 2D bars, 1 3D bars, 2 lines, 3 area.
    void ElegirTipo(int indice);

    // What the chart shows: its type code (3, 4, 6 or 8; -1 before a kind is chosen), the
    // label and the value of every point.
    int TipoGrafico() const { return tipo_; }
    const QStringList& Etiquetas() const { return etiquetas_; }
    const std::vector<float>& Valores() const { return valores_; }
    const DatosGrafico& Datos() const { return datos_; }
    QChart* Grafico() const;
    // The depth faces drawn beside and over the bars of the 3D kind, in chart coordinates
    // (a top and a side face per bar with a value); none for the other kinds.
    std::vector<QPolygonF> CarasProfundidad() const;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void RedibujarValores();
    void PintarGrafico();
    // Keeps a remembered choice and saves the settings when it changed.
    template <typename T> void Recordar(T& campo, int valor);

    EstadoPrincipal& estado_;
    DatosGrafico datos_;
    EscalaGrafico escala_ = EscalaGrafico::Diario;
    int tipo_ = -1;
    QStringList etiquetas_;
    std::vector<float> valores_;
    bool activando_ = false;       // chart drawn once, at the end of the activation
    bool recien_mostrada_ = false; // shown and built: the activation that follows is the same

    QComboBox* cmbTipoGraf_ = nullptr;
    QComboBox* cmbTipoDato_ = nullptr;
    QButtonGroup* option1_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QSpinBox* upDown1_ = nullptr;
    QChartView* graph1_ = nullptr;
    Profundidad3D* profundidad_ = nullptr;
};

} // namespace brivalon
