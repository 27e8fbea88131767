#pragma once
// The six pages of the main window's tab control `SSTab1` ("Llamada", "Tarifas", "Descuentos",
// "Festivos", "Registro", "Configuracion") with every control in place. Only the building lives
// here: the main window connects the handlers. Controls carry the object names of the system's
// design; a control array X(i) becomes X_i (`Option1_0`, `cmdEditor_1`).

#include <QString>
#include <QWidget>
#include <Qt>

#include "ventanas/tablas.h"

class QTabWidget;

namespace brivalon {

// Adds the six pages, in order, to SSTab1 and builds their controls in their design state:
// captions, list entries, ranges and grid headers set; the status labels of the call page hidden
// and the dial-up entry list shown (the monitor's state 0).
void ConstruirPaginas(QTabWidget* SSTab1);

// Cell alignment of each column of the bono grid `gBono` (0 "Nombre" .. 3 "Tiempo").
Qt::Alignment AlineacionBono(int columna);

} // namespace brivalon
