// The simulator's status query, which the meter makes twice a second: on a free line and during
// a call (state file read, brought up to the clock, written back under the lock).

#include <benchmark/benchmark.h>

#include "platform/simulador.h"
#include "support/carpeta_temporal.h"

namespace brivalon {
namespace {

void BM_SimuladorListaLibre(benchmark::State& estado) {
    prueba::CarpetaTemporal carpeta;
    auto reloj = std::make_shared<RelojManual>(FechaHora::Crear(2026, 12, 18, 10, 0, 0));
    Simulador sim(carpeta.Ruta(), reloj);
    for (auto _ : estado) benchmark::DoNotOptimize(sim.Lista());
}
BENCHMARK(BM_SimuladorListaLibre)->Unit(benchmark::kMicrosecond);

void BM_SimuladorListaConectado(benchmark::State& estado) {
    prueba::CarpetaTemporal carpeta;
    auto reloj = std::make_shared<RelojManual>(FechaHora::Crear(2026, 12, 18, 10, 0, 0));
    Simulador sim(carpeta.Ruta(), reloj);
    const auto entradas = sim.Entradas();
    sim.Marcar(entradas->front());
    reloj->Avanzar(60);
    sim.Lista(); // connected from here on
    for (auto _ : estado) {
        reloj->Avanzar(1);
        benchmark::DoNotOptimize(sim.Lista());
    }
}
BENCHMARK(BM_SimuladorListaConectado)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace brivalon

BENCHMARK_MAIN();
