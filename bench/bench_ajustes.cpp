// Settings file speed: loading and saving a Varibles.Dat holding 1 000 holidays, 200 bonos and
// 100 connection assignments (budget 10 ms each). Saving includes the atomic write with its
// flush to disk.

#include <benchmark/benchmark.h>

#include "support/carpeta_temporal.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/bono.h"
#include "core/conexion.h"
#include "settings/ajustes.h"

namespace {

using namespace brivalon;

struct Datos {
    prueba::CarpetaTemporal temporal;
    std::filesystem::path carpeta = temporal.Ruta(), archivo;
    Ajustes a;
    cBono bono;
    colConexion diario;

    Datos() {
        archivo = carpeta / "Varibles.Dat";

        a.programas = {"/usr/bin/thunderbird", "/usr/bin/firefox"};
        a.hora_aviso = FechaHora::Hora(22, 0, 0);
        a.tiempo_limite.Valor("01:00:00");
        a.importe_limite = "1500";
        a.sonido = "/usr/share/sounds/aviso.wav";
        a.impuestos = 16;
        for (int i = 0; i < 1000; ++i) a.festivos.Marcar(FechaHora::Serial(2000, 1, 1 + 3 * i));
        for (int i = 0; i < 100; ++i)
            a.asignaciones.Anadir(
                {"Conexión " + std::to_string(i), "Metropolitana", i % 2 ? "BonoNet" : "Ninguno"});
        bono.DiaFactura(15);
        bono.perFactura(2);
        for (int i = 0; i < 200; ++i) {
            bono.DarAlta(i % 4, FechaHora::Serial(2026, 1, 1 + i));
            if (i % 3 == 0) bono.Baja(i, FechaHora::Serial(2026, 6, 1 + i));
            bono.tiempo(i, "07:30:00");
        }
        for (int i = 0; i < 3; ++i)
            diario.Add(FechaHora::Crear(2026, 12, 18, 10 + i, 0, 0), "Metropolitana", "BonoNet",
                       "Conexión 1");
        SalvarAjustes(archivo, a, bono, diario);
    }
};

Datos& Fijo() {
    static Datos d;
    return d;
}

void BM_CargarAjustes(benchmark::State& state) {
    const Datos& d = Fijo();
    for (auto _ : state) {
        Ajustes a;
        cBono bono;
        colConexion diario;
        const CargaAjustes r = CargarAjustes(d.archivo, a, bono, diario);
        if (!r.problema.empty()) state.SkipWithError(r.problema.c_str());
        benchmark::DoNotOptimize(a.festivos.Count());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(d.archivo)));
}
BENCHMARK(BM_CargarAjustes)->Unit(benchmark::kMillisecond);

void BM_SalvarAjustes(benchmark::State& state) {
    const Datos& d = Fijo();
    for (auto _ : state) SalvarAjustes(d.archivo, d.a, d.bono, d.diario);
}
BENCHMARK(BM_SalvarAjustes)->Unit(benchmark::kMillisecond);

// The text alone, without the disk: what saving costs apart from the write and its flush.
void BM_TextoAjustes(benchmark::State& state) {
    const Datos& d = Fijo();
    for (auto _ : state) benchmark::DoNotOptimize(TextoAjustes(d.a, d.bono, d.diario));
}
BENCHMARK(BM_TextoAjustes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
