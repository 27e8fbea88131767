// Pricing speed: the live meter's tick (a one-hour call priced from its start with the table the
// meter loaded when it was switched on), the same across a change of the clock, and
// brivalon-cli's batch pricing, process start included, in the zone of the environment and in
// Europe/Madrid, timed and counted in instructions.

#include <benchmark/benchmark.h>

#include "support/carpeta_temporal.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/bono.h"
#include "core/ejemplo.h"
#include "core/llamada.h"

extern char** environ;

namespace {

using namespace brivalon;

// A data folder with the sample table, settled as a table kept by the editor would be.
struct Datos {
    prueba::CarpetaTemporal temporal;
    std::filesystem::path carpeta = temporal.Ruta();
    Datos() {
        EscribirTarifasEjemplo(carpeta / "Tarifas.Dat");
        std::filesystem::last_write_time(carpeta / "Tarifas.Dat",
                                         std::filesystem::file_time_type::clock::now() -
                                             std::chrono::hours(1));
        // The file's change time cannot be set back: wait until the file has settled long
        // enough for the table to be reused, as a table kept for a while is.
        std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    }
};

const Datos& Carpeta() {
    static Datos d;
    return d;
}

cBono LedgerDia() {
    cBono b;
    b.DiaFactura(1);
    b.DarAlta(0, FechaHora::Serial(2026, 12, 1));
    b.DarAlta(1, FechaHora::Serial(2026, 12, 1));
    b.tiempo(1, "00:20:00");
    return b;
}

// One tick of the live meter: the running call priced from its start to now.
void BM_TickEnVivo(benchmark::State& state) {
    cLlamada llamada(Carpeta().carpeta / "Tarifas.Dat");
    llamada.NombreTarifa("Metropolitana");
    const std::vector<FechaHora> festivos{FechaHora::Serial(2026, 12, 8),
                                          FechaHora::Serial(2026, 12, 25), FechaHora()};
    llamada.Festivos(festivos);
    const cBono ledger = LedgerDia();
    const bool con_bono = state.range(0) != 0;
    const FechaHora inicio = FechaHora::Crear(2026, 12, 14, 17, 30, 0);
    // As the meter prices: the table loaded when it was switched on, not read at each tick.
    llamada.Load();
    llamada.RecargaAlTasar(false);
    for (auto _ : state) {
        llamada.Datos(inicio, inicio + 3600, con_bono ? &ledger : nullptr);
        benchmark::DoNotOptimize(llamada.importe());
    }
    state.SetLabel(con_bono ? "con bono (objetivo <= 1 us)" : "sin bono (objetivo <= 1 us)");
}
BENCHMARK(BM_TickEnVivo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A tick of a call that lives the repeated autumn hour in Europe/Madrid: 01:30 summer time to
// 03:30 winter time, three hours of real time in two pieces of one offset each.
void BM_TickCambioDeHora(benchmark::State& state) {
    const char* antes = std::getenv("TZ");
    const std::string guardado = antes ? antes : "";
    setenv("TZ", "Europe/Madrid", 1);
    tzset();
    cLlamada llamada(Carpeta().carpeta / "Tarifas.Dat");
    llamada.NombreTarifa("Metropolitana");
    const std::vector<FechaHora> festivos{FechaHora()};
    llamada.Festivos(festivos);
    const FechaHora inicio = FechaHora::Crear(2026, 10, 25, 1, 30, 0);
    const FechaHora ahora = FechaHora::Crear(2026, 10, 25, 3, 30, 0);
    llamada.Load();
    llamada.RecargaAlTasar(false);
    for (auto _ : state) {
        llamada.Datos(inicio, ahora);
        benchmark::DoNotOptimize(llamada.importe());
    }
    if (llamada.Duracion() != "03:00:00") state.SkipWithError("la llamada no dura tres horas");
    state.SetLabel("Europe/Madrid (objetivo <= 1 us)");
    if (antes)
        setenv("TZ", guardado.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
BENCHMARK(BM_TickCambioDeHora)->Unit(benchmark::kMicrosecond);

// A pricing that reads the table from the file first (a new pricing object each time).
void BM_TickLeyendoArchivo(benchmark::State& state) {
    const FechaHora inicio = FechaHora::Crear(2026, 12, 14, 17, 30, 0);
    for (auto _ : state) {
        cLlamada llamada(Carpeta().carpeta / "Tarifas.Dat");
        llamada.NombreTarifa("Metropolitana");
        llamada.Datos(inicio, inicio + 3600);
        benchmark::DoNotOptimize(llamada.importe());
    }
}
BENCHMARK(BM_TickLeyendoArchivo)->Unit(benchmark::kMicrosecond);

// brivalon-cli precio --lote over varied calls: starts spread over two years, durations from
// seconds to hours, every tariff, some crossing midnight, weekends and billing days.
std::filesystem::path EscribirLote(size_t n) {
    const std::filesystem::path lote = Carpeta().carpeta / ("lote-" + std::to_string(n) + ".txt");
    static constexpr const char* kTarifas[] = {"",         "Metropolitana", "Provincial",
                                               "Nacional", "10DIA",         "50NOCHE"};
    std::mt19937 azar(20261218);
    std::ofstream f(lote);
    for (size_t i = 0; i < n; ++i) {
        const FechaHora ini =
            FechaHora::Serial(2025, 1, 1) + static_cast<int64_t>(azar() % (730 * 86400));
        const int64_t largo = 1 + static_cast<int64_t>(azar() % (i % 10 == 0 ? 86400 : 7200));
        f << ini.TextoIso() << ';' << (ini + largo).TextoIso();
        if (const char* t = kTarifas[azar() % 6]; *t) f << ';' << t;
        f << '\n';
    }
    return lote;
}

// The brivalon-cli measured: the one built beside this program, or the one BRIVALON_CLI names
// (another build, for figures side by side).
const char* Cli() {
    const char* otro = std::getenv("BRIVALON_CLI");
    return otro && *otro ? otro : BRIVALON_CLI;
}

// The command line of a batch over the file, with the two bonos every batch here uses.
std::vector<std::string> ArgumentosLote(const std::filesystem::path& lote) {
    return {Cli(),    "precio",     "--datos", Carpeta().carpeta.string(),
            "--bono", "1:10:00:00", "--bono",  "3:02:00:00",
            "--lote", lote.string()};
}

void BM_CliLote(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    const std::filesystem::path lote = EscribirLote(n);
    // The environment as it is, or with TZ set to a zone with summer time (arg 1).
    std::vector<std::string> entorno;
    for (char** e = environ; *e; ++e)
        if (state.range(1) == 0 || std::string_view(*e).substr(0, 3) != "TZ=")
            entorno.push_back(*e);
    if (state.range(1) != 0) entorno.push_back("TZ=Europe/Madrid");
    std::vector<char*> envp;
    for (auto& e : entorno) envp.push_back(e.data());
    envp.push_back(nullptr);
    state.SetLabel(state.range(1) != 0 ? "Europe/Madrid" : "zona del entorno");
    for (auto _ : state) {
        posix_spawn_file_actions_t acciones;
        posix_spawn_file_actions_init(&acciones);
        posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = ArgumentosLote(lote);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid;
        if (posix_spawn(&pid, Cli(), &acciones, nullptr, argv.data(), envp.data()) != 0) {
            state.SkipWithError("no se puede ejecutar brivalon-cli");
            break;
        }
        int estado = 0;
        waitpid(pid, &estado, 0);
        posix_spawn_file_actions_destroy(&acciones);
        if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
            state.SkipWithError("brivalon-cli falló");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_CliLote)
    ->Args({1000, 0})
    ->Args({200000, 0})
    ->Args({200000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Instructions per priced call of brivalon-cli precio --lote under Europe/Madrid, counted by
// valgrind's callgrind: a batch of 20 000 varied calls less an empty batch (process start, the
// table and the options), divided by the calls. Counted, not timed: the figure does not move
// with the machine's load.
int64_t InstruccionesDe(const std::vector<std::string>& args, const std::string& salida) {
    std::vector<std::string> v{"valgrind", "--tool=callgrind", "--callgrind-out-file=" + salida};
    v.insert(v.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : v) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> entorno;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 3) != "TZ=") entorno.push_back(*e);
    entorno.push_back("TZ=Europe/Madrid");
    std::vector<char*> envp;
    for (auto& e : entorno) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int r = posix_spawnp(&pid, "valgrind", &acciones, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acciones);
    if (r != 0) return -1;
    int estado = 0;
    waitpid(pid, &estado, 0);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return -1;
    std::ifstream f(salida);
    for (std::string linea; std::getline(f, linea);)
        if (linea.rfind("summary:", 0) == 0) return std::stoll(linea.substr(8));
    return -1;
}

void BM_CliInstruccionesPorLlamada(benchmark::State& state) {
    constexpr size_t kLlamadas = 20000;
    const std::filesystem::path lote = EscribirLote(kLlamadas);
    const std::filesystem::path vacio = Carpeta().carpeta / "lote-vacio.txt";
    std::ofstream(vacio).put('\n');
    const std::string salida = (Carpeta().carpeta / "callgrind.out").string();
    double por_llamada = 0;
    for (auto _ : state) {
        const int64_t con = InstruccionesDe(ArgumentosLote(lote), salida);
        const int64_t sin = InstruccionesDe(ArgumentosLote(vacio), salida);
        if (con < 0 || sin < 0) {
            state.SkipWithError("no se puede contar con valgrind --tool=callgrind");
            return;
        }
        por_llamada = static_cast<double>(con - sin) / kLlamadas;
    }
    state.counters["instrucciones_por_llamada"] = por_llamada;
    state.counters["objetivo"] = 6000;
    state.SetLabel(por_llamada <= 6000 ? "Europe/Madrid, dentro del objetivo"
                                       : "Europe/Madrid, POR ENCIMA del objetivo");
}
BENCHMARK(BM_CliInstruccionesPorLlamada)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
