#pragma once
// The "Tarifas" page: the tariff table shown read-only (`listTarifas`, the day kind `Option1`,
// the period grid `gTarifas` and the connection-fee grid `gConexion`), the tariff and
// discount of each dial-up entry (`listaConexiones2`, `cmbTarifa`, `cmbDescuento`), the taxes
// (`chkImpuestos`, `txtImpuestos`) and the buttons `cmdEditor_0` and `cmdInternet_0`.
//
// Assignment edits go straight into the settings' assignment list, which the live meter reads at
// every pricing, and the settings are saved at once, as are the taxes. Calls already started
// keep the assignment the journal noted when they started.

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "core/archivo.h"
#include "ventanas/estado.h"

class QCheckBox;
class QLayout;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace brivalon {

// The table positions offered for assignment in a table of `count` tariffs: 0, then 5 to
// count - 1. Positions 1 to 4 price bono time and are never assigned.
std::vector<int> PosicionesAsignables(int count);

// Key prefix of a day kind: 0 "Semana", 1 "Sabado", 2 "Festivo".
const char* PrefijoDia(int dia);

class PaginaTarifas : public QWidget {
    Q_OBJECT
public:
    explicit PaginaTarifas(EstadoPrincipal& estado, QWidget* parent = nullptr);

    // The dial-up entries, in order, in `listaConexiones2`.
    void FijarEntradas(const std::vector<std::string>& entradas);
    // The tax option and percentage from the settings, without storing anything.
    void MostrarImpuestos();

    // Reloads the tariff table from its file and fills every view of the page: the assignable
    // tariffs in `cmbTarifa`, all of them in `listTarifas` (the first selected, shown for
    // "Semana"), the two discounts in `cmbDescuento`, and the first dial-up entry selected with
    // its assignment shown. The main window calls it when it activates after its load or after
    // the tariff editor was launched.
    void RellenarVistas();
    // Whether the tariff file has changed (a save of the tariff editor, any number of them)
    // since the views were last filled.
    bool VistasAnticuadas() const;

    // Shows the assignment of the entry at that row of `listaConexiones2`: the first item of each
    // drop-down whose text equals the stored name exactly; a name that neither holds (a tariff
    // deleted in the editor) leaves that drop-down as it was and the stored name unchanged.
    void MostrarAsignacion(int fila);
    // Shows the connection fee and the period table of the tariff selected in `listTarifas`.
    void MostrarTarifa();
    // The period table of the selected tariff for the day kind chosen with `Option1`.
    void MostrarPeriodos();

signals:
    void editorPedido();
    void internetPedido();

private:
    void ConstruirAsignacion(QLayout* fila);
    void ConstruirDetalle(QLayout* fila);
    QWidget* ConstruirImpuestos();
    // The chosen text becomes the tariff (or the discount) of the selected entry.
    void ElegirTarifa(int indice);
    void ElegirDescuento(int indice);
    Asignacion* AsignacionSeleccionada();

    EstadoPrincipal& estado_;
    std::optional<FirmaArchivo> firma_vistas_; // the file the views show
    QListWidget* listaConexiones2_ = nullptr;
    QComboBox* cmbTarifa_ = nullptr;
    QComboBox* cmbDescuento_ = nullptr;
    QListWidget* listTarifas_ = nullptr;
    QRadioButton* Option1_[3] = {};
    QTableWidget* gTarifas_ = nullptr;
    QTableWidget* gConexion_ = nullptr;
    QCheckBox* chkImpuestos_ = nullptr;
    QSpinBox* txtImpuestos_ = nullptr;
};

} // namespace brivalon
