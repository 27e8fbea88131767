// The simulator's status query, which the meter makes twice a second: on a free line and during
// a call (state file read, brought up to the clock, written back under the lock). And the
// spool folder that another member of the dial-up group has filled with 20 000 empty files:
// the pass over it at a call's end, and the look at its open links the meter makes each tick.

#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>

#include "core/bono.h"
#include "core/carpeta.h"
#include "core/festivos.h"
#include "platform/simulador.h"
#include "register/log.h"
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

// A spool folder of n files that are not the hook's (they are this process's, and the reader
// is told the hook is another user), and a data folder.
struct SpoolLleno {
    explicit SpoolLleno(int n) {
        std::filesystem::create_directories(spool);
        std::filesystem::create_directories(datos);
        for (int i = 0; i < n; ++i)
            std::ofstream(spool / ("enlace-20261214100000Z-ppp0-" + std::to_string(i) +
                                   "-0123456789abcdef.log"));
        FijarCarpetaDatos(datos);
        log.NombreLog(spool);
        log.NombreSaveLog(datos / "RegDat.log");
        log.Spool({static_cast<unsigned>(::getuid()) + 1, carpeta / "proc", carpeta / "net"});
    }
    prueba::CarpetaTemporal carpeta;
    std::filesystem::path spool = carpeta / "spool", datos = carpeta / "datos";
    Log log;
};

void BM_PasadaSpoolConArchivosAjenos(benchmark::State& estado) {
    SpoolLleno s(static_cast<int>(estado.range(0)));
    cBono bono;
    colConexion diario;
    for (auto _ : estado) benchmark::DoNotOptimize(s.log.AnadirLog(bono, ListaFestivos(), diario));
}
BENCHMARK(BM_PasadaSpoolConArchivosAjenos)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_EnlacesArribaConArchivosAjenos(benchmark::State& estado) {
    SpoolLleno s(static_cast<int>(estado.range(0)));
    FechaHora t = FechaHora::Crear(2026, 12, 14, 10, 0, 0);
    for (auto _ : estado) s.log.EnlacesArriba(t = t + 1); // a whole look once a minute
}
BENCHMARK(BM_EnlacesArribaConArchivosAjenos)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace brivalon

BENCHMARK_MAIN();
