// The graphs window over a full register (32 767 calls, one every half hour from 2024), offscreen:
// opening it (built, shown with its chart drawn) and a later activation alone.
// Budget: 100 ms to open.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

#include "core/bono.h"
#include "core/llamada.h"
#include "core/tiempo.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "ventanas/estado.h"
#include "support/estado_prueba.h"
#include "tools/fgrafico.h"

namespace {

using namespace brivalon;

struct Registro : prueba::EstadoDePrueba {
    explicit Registro(int tipo) {
        FechaHora t = FechaHora::Crear(2024, 1, 1, 8, 0, 0);
        for (int i = 0; i < kMaxLlamadas; ++i) {
            t += 1800;
            log.AnadirItem(t.Fecha(), t.HoraDelDia(), cTiempo::TextoDe(600 + i % 3000), "12.5", 0,
                           "Metropolitana", "Casa", "", 0, 300, 40);
        }
        // Daily money: the scale and kind whose values need the most work per point.
        ajustes.grafico_escala = 0;
        ajustes.grafico_datos = 1;
        ajustes.grafico_tipo = static_cast<int16_t>(tipo);
    }
};

// From nothing to the window shown with its chart painted, for each chart kind.
void BM_AbrirGrafico(benchmark::State& estado) {
    Registro r(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        fGrafico ventana(r.estado);
        ventana.resize(720, 420);
        ventana.show();
        ventana.repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(ventana.Valores().data());
    }
}
BENCHMARK(BM_AbrirGrafico)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// An activation of the open window: the day totals rebuilt and the chart redrawn.
void BM_ActivarGrafico(benchmark::State& estado) {
    Registro r(1);
    fGrafico ventana(r.estado);
    ventana.show();
    QApplication::processEvents();
    for (auto _ : estado) {
        ventana.Activar();
        ventana.repaint();
    }
    if (ventana.Datos().Dias().empty()) estado.SkipWithError("sin dias");
}
BENCHMARK(BM_ActivarGrafico)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
