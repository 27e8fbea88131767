// The register grid over a full register (32 767 calls), offscreen: a fill that shows every
// call, a fill that shows none, a fill that tests every call's duration, and the change to the
// "Registro" page that draws the grid. Goals: 5 ms for every call shown, 20 ms for none.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>

#include <memory>

#include "core/bono.h"
#include "core/ejemplo.h"
#include "core/llamada.h"
#include "core/tiempo.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "ventanas/estado.h"
#include "ventanas/grid_registro.h"
#include "shell/paginas.h"
#include "support/estado_prueba.h"

namespace {

using namespace brivalon;

struct Pagina : prueba::EstadoDePrueba {
    QTabWidget tab;
    GridRegistro* grid = nullptr;

    Pagina()
        : EstadoDePrueba(FechaHora::Crear(2024, 1, 1, 0, 0, 0),
                         FechaHora::Crear(2026, 1, 1, 0, 0, 0)) {
        EscribirTarifasEjemplo(carpeta / "Tarifas.Dat");
        llamada.Load();
        FechaHora t = FechaHora::Crear(2024, 1, 1, 8, 0, 0);
        for (int i = 0; i < kMaxLlamadas; ++i) {
            t += 1800;
            log.AnadirItem(t.Fecha(), t.HoraDelDia(), cTiempo::TextoDe(600 + i % 3000), "12.5",
                           static_cast<uint8_t>(i % 2), "Metropolitana", "Casa", "", i % 3 ? 0 : -1,
                           300, 40);
        }
        ajustes.con_impuestos = true;
        ajustes.impuestos = 16;
        grid = &ConstruirPaginas(&tab, estado).registro->Grid();
        tab.resize(800, 600);
        tab.show();
        QApplication::processEvents();
    }
};

void BM_RellenaGridTodas(benchmark::State& estado) {
    Pagina p;
    for (auto _ : estado) p.grid->RellenaGrid();
    if (p.grid->Totales().llamadas != kMaxLlamadas) estado.SkipWithError("faltan llamadas");
    estado.SetLabel("objetivo: <= 5 ms");
}
BENCHMARK(BM_RellenaGridTodas)->Unit(benchmark::kMillisecond);

void BM_RellenaGridNinguna(benchmark::State& estado) {
    Pagina p;
    CriteriosGrid ninguna;
    ninguna.tipo = 7;
    for (auto _ : estado) p.grid->RellenaGrid(ninguna);
    if (p.grid->Totales().llamadas != 0) estado.SkipWithError("no debia pasar ninguna");
}
BENCHMARK(BM_RellenaGridNinguna)->Unit(benchmark::kMillisecond);

// Every call tested against a duration (the filter's "Tiempo"): the calls longer than ten
// minutes, nearly all of them.
void BM_RellenaGridPorDuracion(benchmark::State& estado) {
    Pagina p;
    CriteriosGrid largas;
    largas.operador = 0;
    largas.duracion = "00:10:00";
    for (auto _ : estado) p.grid->RellenaGrid(largas);
    if (p.grid->Totales().llamadas != kMaxLlamadas - (kMaxLlamadas + 2999) / 3000)
        estado.SkipWithError("no pasan las que debian");
}
BENCHMARK(BM_RellenaGridPorDuracion)->Unit(benchmark::kMillisecond);

// From the "Llamada" page to the "Registro" page with every call in the grid: the page change
// and the drawing of the visible rows.
void BM_CambioARegistro(benchmark::State& estado) {
    Pagina p;
    p.grid->RellenaGrid();
    for (auto _ : estado) {
        estado.PauseTiming();
        p.tab.setCurrentIndex(0);
        QApplication::processEvents();
        estado.ResumeTiming();
        p.tab.setCurrentIndex(4);
        p.grid->CambioPagina(0, 4);
        p.tab.repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_CambioARegistro)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
