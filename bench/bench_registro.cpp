// Register speed: loading and saving a full register (32 767 calls), repricing it, a pass
// over a modem log of 10 000 calls, and the pass that records one call into a register of 0 or
// 32 000 calls, with the bytes it writes and the flushes it asks for.

#include <benchmark/benchmark.h>

#include "support/carpeta_temporal.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/bono.h"
#include "contador_disco.h"
#include "core/archivo.h"
#include "core/carpeta.h"
#include "core/conexion.h"
#include "core/ejemplo.h"
#include "core/festivos.h"
#include "core/tiempo.h"
#include "register/log.h"
#include "register/pasada.h"
#include "settings/ajustes.h"

namespace {

using namespace brivalon;

struct Datos {
    prueba::CarpetaTemporal temporal;
    std::filesystem::path carpeta = temporal.Ruta();
    Datos() {
        FijarCarpetaDatos(carpeta);
        EscribirTarifasEjemplo(carpeta / "Tarifas.Dat");
    }
};

const Datos& Carpeta() {
    static Datos d;
    return d;
}

// A full register of varied calls over three years, in time order.
void Llenar(Log& log) {
    // The fixed seed gives the same calls on every run, which keeps timings comparable. Another
    // draw from azar anywhere in the loop would change all the calls after it.
    std::mt19937 azar(7);
    FechaHora t = FechaHora::Crear(2024, 1, 1, 8, 0, 0);
    for (int i = 0; i < kMaxLlamadas; ++i) {
        // Starts lie 600 to 5599 seconds apart, so they strictly ascend. Durations run from 30 to
        // 7229 seconds, so a call may still be running when the next one starts.
        t += 600 + static_cast<int64_t>(azar() % 5000);
        const int32_t dura = 30 + static_cast<int32_t>(azar() % 7200);
        log.AnadirItem(t.Fecha(), t.HoraDelDia(), cTiempo::TextoDe(dura), "12.5", 0,
                       "Metropolitana", "Conexión de casa", "", 0, 300, 40);
    }
}

// Both bonos start on the day of the first call that Llenar generates, so no generated call comes
// before them.
cBono Ledger() {
    cBono b;
    b.DiaFactura(15);
    b.DarAlta(0, FechaHora::Serial(2024, 1, 1));
    b.DarAlta(2, FechaHora::Serial(2024, 1, 1));
    return b;
}

void BM_CargarLog(benchmark::State& state) {
    Log origen;
    origen.NombreSaveLog(Carpeta().carpeta / "RegDat.log");
    Llenar(origen);
    origen.SalvarLog();
    for (auto _ : state) {
        // A new Log for each load, so every iteration fills an empty register. The file name must
        // be set before CargarLog.
        Log log;
        log.NombreSaveLog(Carpeta().carpeta / "RegDat.log");
        benchmark::DoNotOptimize(log.CargarLog().llamadas);
    }
}
BENCHMARK(BM_CargarLog)->Unit(benchmark::kMillisecond);

void BM_SalvarLog(benchmark::State& state) {
    Log log;
    log.NombreSaveLog(Carpeta().carpeta / "RegDat.log");
    Llenar(log);
    for (auto _ : state) log.SalvarLog(); // backup copy, temporary file, fsync, rename
}
BENCHMARK(BM_SalvarLog)->Unit(benchmark::kMillisecond);

void BM_ModificarLog(benchmark::State& state) {
    Log log;
    Llenar(log);
    cBono bono = Ledger();
    ListaFestivos festivos;
    // Llenar advances about 3100 seconds a call, so 32 767 calls take some 1175 days and end in
    // early 2027. The holidays therefore have to reach that year.
    for (int a = 2024; a <= 2027; ++a) {
        festivos.Marcar(FechaHora::Serial(a, 1, 1));
        festivos.Marcar(FechaHora::Serial(a, 12, 25));
    }
    // The same register and ledger serve every iteration, so from the second one on the calls
    // being repriced have been repriced before.
    for (auto _ : state) benchmark::DoNotOptimize(log.ModificarLog(bono, festivos).recalculadas);
}
BENCHMARK(BM_ModificarLog)->Unit(benchmark::kMillisecond);

// Writes the month first: 2 January 2026 at 09:05:07 begins "01-02-2026 09:05:07". The two last
// digits are only filler derived from the time, so the same t gives the same stamp.
std::string Sello(FechaHora t) {
    char s[40];
    std::snprintf(s, sizeof s, "%02d-%02d-%04d %02d:%02d:%02d.%02d", t.Mes(), t.Dia(), t.Anio(),
                  t.Horas(), t.Minutos(), t.Segs(), static_cast<int>(t.Segundos() % 100));
    return s;
}

// Appends without clearing, so the target must be empty to end up equal to the source.
void Copiar(const colConexion& de, colConexion& a) {
    for (const cConexion& c : de) a.Add(c.fecha(), c.Tarifa(), c.Descuento(), c.Conexion());
}

// A modem log of n sections as the driver writes them, with a journal item for each, from the
// year given on.
std::string ModemLog(int n, colConexion& diario, int anio = 2026) {
    std::string texto;
    std::mt19937 azar(11);
    FechaHora t = FechaHora::Crear(anio, 1, 2, 9, 0, 0);
    for (int i = 0; i < n; ++i) {
        t += 300 + static_cast<int64_t>(azar() % 4000);
        diario.Add(t, "Metropolitana", i % 2 ? "BonoNet" : "Ninguno", "Casa");
        texto += Sello(t) + " - Módem estándar in use.\r\n";
        texto += Sello(t) + " - Modem type: Standard Modem\r\n";
        texto += Sello(t + 1) + " - Dialing.\r\n";
        texto += Sello(t + 25) + " - Recv: CONNECT 33600\r\n";
        t += 25 + static_cast<int64_t>(azar() % 3600);
        texto += Sello(t) + " - Hanging up the modem.\r\n";
        texto += Sello(t) + " - Session Statistics:\r\n";
        texto += Sello(t) + " -                Reads : " + std::to_string(azar() % 9000000) +
                 " bytes\r\n";
        texto += Sello(t) + " -                Writes: " + std::to_string(azar() % 900000) +
                 " bytes\r\n";
        texto += Sello(t + 1) + " - Standard Modem closed.\r\n";
    }
    return texto;
}

void BM_PasoModemLog(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    colConexion modelo;
    const std::string texto = ModemLog(n, modelo);
    const auto archivo = Carpeta().carpeta / "modemlog.txt";
    // Written once for all iterations, which relies on LeerLog leaving the file in place.
    EscribirAtomico(archivo, texto);
    const cBono ledger = Ledger();
    ListaFestivos festivos;
    for (auto _ : state) {
        // The pass takes the ledger and the journal by modifiable reference, so each iteration
        // gets its own copies, made off the clock.
        state.PauseTiming();
        Log log;
        log.NombreLog(archivo);
        cBono bono = ledger;
        colConexion diario;
        Copiar(modelo, diario);
        state.ResumeTiming();
        const PasoLog paso = log.LeerLog(bono, festivos, diario);
        // A pass that skipped sections would look faster than it is, so any count other than n
        // marks the run as failed.
        if (!paso.exito || paso.anadidas != n) state.SkipWithError("the pass lost calls");
    }
    state.SetLabel(std::to_string(texto.size() / 1024) + " KB");
}
BENCHMARK(BM_PasoModemLog)->Arg(10000)->Unit(benchmark::kMillisecond);

// The register of the folder as the meter loads it, reading the modem log given and saving the
// settings given.
Log Cargado(const std::filesystem::path& carpeta, const std::filesystem::path& archivo,
            const Ajustes& ajustes) {
    Log log;
    log.NombreLog(archivo);
    log.NombreSaveLog(carpeta / "RegDat.log");
    log.CargarLog();
    log.GuardarAjustesCon([&ajustes, carpeta](const cBono& b, const colConexion& d) {
        SalvarAjustes(carpeta / "Varibles.Dat", ajustes, b, d);
    });
    return log;
}

// The whole durable pass: the pass journal, the calls checked against a register of 20 000
// calls, the register and the settings saved, the log and the journal removed.
void BM_PasadaCompleta(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    colConexion modelo;
    const std::string texto = ModemLog(n, modelo);
    const auto carpeta = Carpeta().carpeta;
    const auto archivo = carpeta / "modemlog.txt";
    Log previo;
    previo.NombreSaveLog(carpeta / "RegDat.log");
    Llenar(previo);
    while (previo.Count() > 20000) previo.BorrarItem(previo.Count() - 1);
    const cBono ledger = Ledger();
    ListaFestivos festivos;
    Ajustes ajustes;
    for (auto _ : state) {
        state.PauseTiming();
        previo.SalvarLog();
        EscribirAtomico(archivo, texto);
        Log log = Cargado(carpeta, archivo, ajustes);
        cBono bono = ledger;
        colConexion diario;
        Copiar(modelo, diario);
        state.ResumeTiming();
        const PasoLog paso = log.AnadirLog(bono, festivos, diario);
        if (!paso.exito || paso.anadidas != n) state.SkipWithError("the pass lost calls");
    }
    state.SetLabel(std::to_string(texto.size() / 1024) + " KB into 20000 calls");
}
BENCHMARK(BM_PasadaCompleta)->Arg(10000)->Unit(benchmark::kMillisecond);

// One call recorded the way the end of a call records it: the modem log holds one finished
// call and its journal item, the register holds n calls (saved twice, so that its backup is
// there as it is in use), and the pass takes the call into it. Goals: bytes written at most
// 64 KiB, the same at 0 and at 32 000 calls; at most 4 flushes; the time the same at 0 and at
// 32 000 calls (no work per call already in the register).
void BM_PasadaDeUnaLlamada(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    prueba::CarpetaTemporal temporal;
    const auto carpeta = temporal.Ruta();
    FijarCarpetaDatos(carpeta);
    EscribirTarifasEjemplo(carpeta / "Tarifas.Dat");
    Log previo;
    previo.NombreSaveLog(carpeta / "RegDat.log");
    Llenar(previo);
    while (previo.Count() > n) previo.BorrarItem(previo.Count() - 1);
    colConexion modelo;
    // The new call is later than every call in the register, as a call's end is.
    const std::string texto = ModemLog(1, modelo, 2028);
    const cBono ledger = Ledger();
    ListaFestivos festivos;
    Ajustes ajustes;
    const auto archivo = carpeta / "modemlog.txt";
    int64_t bytes = 0, sincronizaciones = 0;
    // A folder in use has had passes: the pass lock file, which carries a pass's journal, is in
    // it (the first pass of a folder flushes the folder once more, to put that file's name on
    // the disk).
    { const BloqueoPasada hecho(carpeta); }
    for (auto _ : state) {
        state.PauseTiming();
        // The register as it was: the file and the backup, the settings, the log, no journal.
        std::filesystem::remove(carpeta / "RegDat.log");
        std::filesystem::remove(carpeta / "RegDat.bak");
        previo.SalvarLog();
        previo.SalvarLog();
        SalvarAjustes(carpeta / "Varibles.Dat", ajustes, ledger, modelo);
        EscribirAtomico(archivo, texto);
        Log log = Cargado(carpeta, archivo, ajustes);
        cBono bono = ledger;
        colConexion diario;
        Copiar(modelo, diario);
        const int64_t b0 = contador_disco::BytesEscritos();
        const int64_t s0 = contador_disco::sincronizaciones;
        state.ResumeTiming();
        const PasoLog paso = log.AnadirLog(bono, festivos, diario);
        state.PauseTiming();
        bytes += contador_disco::BytesEscritos() - b0;
        sincronizaciones += contador_disco::sincronizaciones - s0;
        if (!paso.exito || paso.anadidas != 1) state.SkipWithError("the pass lost the call");
        state.ResumeTiming();
    }
    const double veces = static_cast<double>(state.iterations());
    state.counters["bytes_escritos"] = static_cast<double>(bytes) / veces;
    state.counters["fsyncs"] = static_cast<double>(sincronizaciones) / veces;
    state.SetLabel("objetivo: <= 65536 bytes y <= 4 fsyncs, iguales con 0 y 32000 llamadas");
}
BENCHMARK(BM_PasadaDeUnaLlamada)
    ->Arg(0)
    ->Arg(4000)
    ->Arg(32000)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
