#pragma once
// The six pages of the main window's tab control `SSTab1`, in order: "Llamada", "Tarifas",
// "Descuentos", "Festivos", "Registro", "Configuracion". Each page is its own class in
// shell/paginas/, building its controls (with the object names of the system's design; a
// control array X(i) becomes X_i, `Option1_0`, `cmdEditor_1`) and writing them itself.

#include <QWidget>

#include <filesystem>

#include "shell/paginas/pagina_configuracion.h"
#include "shell/paginas/pagina_descuentos.h"
#include "shell/paginas/pagina_festivos.h"
#include "shell/paginas/pagina_llamada.h"
#include "shell/paginas/pagina_registro.h"
#include "shell/paginas/pagina_tarifas.h"
#include "ventanas/estado.h"

class QTabWidget;

namespace brivalon {

class Sonido;
struct Rearmes;

// The pages, owned by the tab control they were added to.
struct Paginas {
    PaginaLlamada* llamada = nullptr;
    PaginaTarifas* tarifas = nullptr;
    PaginaDescuentos* descuentos = nullptr;
    PaginaFestivos* festivos = nullptr;
    PaginaRegistro* registro = nullptr;
    PaginaConfiguracion* configuracion = nullptr;
};

// Adds the six pages, in order, to SSTab1 in their design state (the call page as in the
// monitor's state 0: the status hidden, the entry list shown), and ties the register grid's
// totals and the bono block to the "Llamada" page. archivo_region: the holidays page's region
// file (Region.Dat of the data folder).
Paginas ConstruirPaginas(QTabWidget* SSTab1, EstadoPrincipal& estado, Sonido* sonido = nullptr,
                         Rearmes* rearmes = nullptr,
                         const std::filesystem::path& archivo_region = {});

} // namespace brivalon
