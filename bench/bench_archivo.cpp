// Archive speed: archiving a full register (32 767 calls) to a copy file, with and without
// removing the calls, removing the older part of a full register, and recovering a full copy.
// Budget: 300 ms for archiving or recovering a full register.

#include <benchmark/benchmark.h>

#include "support/carpeta_temporal.h"

#include <string>
#include <vector>

#include "core/archivo.h"
#include "core/fecha.h"
#include "register/log.h"
#include "tools/copias.h"

namespace {

using namespace brivalon;

// A full register: one call every 40 minutes or so from 1 January 2020.
Log Lleno() {
    Log log;
    const FechaHora inicio = FechaHora::Serial(2020, 1, 1);
    for (int i = 0; i < kMaxLlamadas; ++i) {
        const FechaHora t = inicio + int64_t{i} * 2400;
        log.AnadirItem(t.Fecha(), t.HoraDelDia(), "00:12:34", "123.4567", i % 2, "Metropolitana",
                       "Proveedor", "", i % 3 == 0 ? -1 : 0, 1000 + i, 200 + i);
    }
    return log;
}

const FechaHora kDesde = FechaHora::Serial(2000, 1, 1);
const FechaHora kHasta = FechaHora::Serial(2100, 1, 1);

void Archivar(benchmark::State& estado) {
    prueba::CarpetaTemporal carpeta;
    const Log lleno = Lleno();
    const bool borrar = estado.range(0) != 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        Log log = lleno;
        std::vector<EntradaIndice> indice;
        estado.ResumeTiming();
        const ResultadoArchivo r =
            ArchivarCopia(log, indice, carpeta.Ruta(), "Copia000.CPR", "", kDesde, kHasta, borrar);
        if (!r.escrito || r.archivadas != kMaxLlamadas) estado.SkipWithError("no se archivó");
        benchmark::DoNotOptimize(log.Count());
    }
}
BENCHMARK(Archivar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The older nine tenths archived and removed: the rest must be kept in order.
void ArchivarParte(benchmark::State& estado) {
    prueba::CarpetaTemporal carpeta;
    const Log lleno = Lleno();
    const FechaHora hasta = lleno.Dia(kMaxLlamadas * 9 / 10);
    for (auto _ : estado) {
        estado.PauseTiming();
        Log log = lleno;
        std::vector<EntradaIndice> indice;
        estado.ResumeTiming();
        const ResultadoArchivo r =
            ArchivarCopia(log, indice, carpeta.Ruta(), "Copia000.CPR", "", kDesde, hasta, true);
        if (!r.escrito || log.Count() == 0) estado.SkipWithError("no se archivó");
    }
}
BENCHMARK(ArchivarParte)->Unit(benchmark::kMillisecond);

void Recuperar(benchmark::State& estado) {
    prueba::CarpetaTemporal carpeta;
    EscribirAtomico(carpeta / "Copia000.CPR", TextoCopia(Lleno(), kDesde, kHasta));
    Log log;
    for (auto _ : estado) {
        const LecturaCopia r = RecuperarCopia(carpeta.Ruta(), "Copia000.CPR", log);
        if (!r.completa || log.Count() != kMaxLlamadas) estado.SkipWithError("no se recuperó");
    }
}
BENCHMARK(Recuperar)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
