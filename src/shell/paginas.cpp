#include "shell/paginas.h"

#include <QTabWidget>

namespace brivalon {

Paginas ConstruirPaginas(QTabWidget* SSTab1, EstadoPrincipal& estado, Sonido* sonido,
                         Rearmes* rearmes, const std::filesystem::path& archivo_region) {
    Paginas p;
    p.llamada = new PaginaLlamada;
    p.tarifas = new PaginaTarifas(estado);
    p.descuentos = new PaginaDescuentos(estado, *p.llamada);
    p.festivos = new PaginaFestivos(estado, archivo_region);
    p.registro = new PaginaRegistro(estado);
    p.configuracion = new PaginaConfiguracion(estado, sonido, rearmes);
    // Each tab with its mnemonic; no page uses these letters for its own controls.
    SSTab1->addTab(p.llamada, QStringLiteral("&Llamada"));
    SSTab1->addTab(p.tarifas, QStringLiteral("&Tarifas"));
    SSTab1->addTab(p.descuentos, QStringLiteral("Desc&uentos"));
    SSTab1->addTab(p.festivos, QStringLiteral("Fe&stivos"));
    SSTab1->addTab(p.registro, QStringLiteral("&Registro"));
    SSTab1->addTab(p.configuracion, QStringLiteral("Confi&guracion"));

    // The register grid's totals and the billing period show on the "Llamada" page, at once
    // when it is the page on screen.
    GridRegistro& grid = p.registro->Grid();
    grid.mostrar_totales = [llamada = p.llamada, &estado](const TotalesGrid& t) {
        llamada->MostrarPeriodo(estado.periodo_ini, estado.periodo_fin);
        llamada->MostrarTotales(t);
    };
    grid.llamada_visible = [SSTab1, llamada = p.llamada] {
        return SSTab1->currentWidget() == llamada;
    };
    grid.refrescar_bono = [descuentos = p.descuentos] { descuentos->RefrescarBloqueBono(); };
    return p;
}

} // namespace brivalon
