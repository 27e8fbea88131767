#pragma once
// The six pages of the main window's tab control `SSTab1` ("Llamada", "Tarifas", "Descuentos",
// "Festivos", "Registro", "Configuracion") with every control in place. Only the building lives
// here: the main window connects the handlers. Controls carry the object names of the system's
// design; a control array X(i) becomes X_i (`Option1_0`, `cmdEditor_1`).

#include <QString>
#include <QWidget>
#include <Qt>

class QTabWidget;
class QTableView;

namespace brivalon {

// Adds the six pages, in order, to SSTab1 and builds their controls in their design state:
// captions, list entries, ranges and grid headers set; the status labels of the call page hidden
// and the dial-up entry list shown (the monitor's state 0).
void ConstruirPaginas(QTabWidget* SSTab1);

// The control named `nombre` of kind T anywhere under `raiz`; nullptr when there is none.
template <class T> T* Control(QWidget* raiz, const char* nombre) {
    if (raiz == nullptr) return nullptr;
    return raiz->findChild<T*>(QString::fromUtf8(nombre));
}

// Widens the grid's columns to their content (the rows on screen and the header, in the grid's
// own font); a column the user has resized keeps the width the user gave it. Run after every
// fill.
void AjustarColumnas(QTableView* t);

// Screen width of a design measure in twips (15 twips to the pixel), rounded.
constexpr int Pixeles(int twips) {
    return (twips + 7) / 15;
}

// Cell alignment of each column of the register grid `Grid1` (0 "Dia" .. 9 "Kbs Enviados"), for
// the model that fills it; header cells are centred.
Qt::Alignment AlineacionGrid1(int columna);

// Cell alignment of each column of the bono grid `gBono` (0 "Nombre" .. 3 "Tiempo").
Qt::Alignment AlineacionBono(int columna);

} // namespace brivalon
