// The simulator's status query, which the meter makes twice a second: on a free line and during
// a call (state file read, brought up to the clock, written back under the lock). And the
// spool folder that another member of the dial-up group has filled with 20 000 empty files:
// the pass over it at a call's end, and the look at its open links the meter makes each tick.
// And pppd's status query, also twice a second, over a stand-in /proc of 200 processes: with no
// pppd, during a dial that waits for the line to answer, and during a call whose link file the
// hook keeps open.

#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>

#include "core/bono.h"
#include "core/carpeta.h"
#include "core/festivos.h"
#include "platform/pppd.h"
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

// A stand-in tree for pppd's backend: /proc with 200 processes that are not pppd, the hook
// installed, one ppp interface.
struct PppdFalso {
    PppdFalso() {
        for (const char* d :
             {"proc", "sys/class/net/ppp0", "etc/ip-up.d", "etc/peers", "spool", "run", "datos"})
            std::filesystem::create_directories(carpeta / d);
        for (int pid = 100; pid < 300; ++pid) Proceso(pid, "bash", "bash\0");
        std::ofstream(carpeta / "etc/ip-up.d" / kNombreGanchoPppd) << "#!/bin/sh\n";
        std::ofstream(carpeta / "sys/class/net/ppp0/flags") << "0x1091\n";
        FijarCarpetaDatos(carpeta / "datos");
        o.raices = {carpeta / "proc", carpeta / "sys", carpeta / "dev",
                    carpeta / "run",  carpeta / "etc", carpeta / "spool"};
        o.reloj = std::make_shared<RelojManual>(FechaHora::Crear(2026, 12, 14, 10, 1, 0));
        o.dueno_spool = static_cast<long>(::geteuid());
    }
    void Proceso(int pid, const std::string& comm, const std::string& cmdline) {
        const std::filesystem::path d = carpeta / "proc" / std::to_string(pid);
        std::filesystem::create_directories(d);
        std::ofstream(d / "comm") << comm << "\n";
        std::ofstream(d / "cmdline", std::ios::binary) << cmdline;
        std::ofstream(d / "stat") << pid << " (" << comm << ") S 1 1 1 0 -1";
        std::ofstream(d / "status")
            << "Name:\t" << comm << "\nUid:\t" << ::getuid() << "\t0\t0\t0\n";
    }
    prueba::CarpetaTemporal carpeta;
    OpcionesPppd o;
};

void BM_PppdListaSinLlamada(benchmark::State& estado) {
    PppdFalso f;
    Pppd p(f.o);
    for (auto _ : estado) benchmark::DoNotOptimize(p.Lista());
}
BENCHMARK(BM_PppdListaSinLlamada)->Unit(benchmark::kMicrosecond);

void BM_PppdListaDuranteLaLlamada(benchmark::State& estado) {
    PppdFalso f;
    f.Proceso(400, "pppd", std::string("/usr/sbin/pppd\0call\0casa\0", 25));
    const LlamadaPppd l{"ppp0", 400};
    ArchivoEnlace a;
    a.inicio = FechaHora::Crear(2026, 12, 14, 10, 0, 0);
    a.llamada = l;
    std::ofstream(f.carpeta / "spool" / NombreArchivoEnlace(a))
        << "12-14-2026 10:00:00.00 - /dev/ttyS0 " << EtiquetaLlamadaPppd(l) << " in use.\r\n";
    Pppd p(f.o);
    for (auto _ : estado) benchmark::DoNotOptimize(p.Lista());
}
BENCHMARK(BM_PppdListaDuranteLaLlamada)->Unit(benchmark::kMicrosecond);

// A dial of the meter's own waiting for the line to answer: no interface yet, and the run
// folder holding the pid files of 20 other daemons.
void BM_PppdListaMientrasMarca(benchmark::State& estado) {
    PppdFalso f;
    for (int i = 0; i < 20; ++i)
        std::ofstream(f.carpeta / "run" / ("demonio" + std::to_string(i) + ".pid")) << 1000 + i;
    std::ofstream(f.carpeta / "etc/peers/casa") << "ttyS0\n";
    f.o.ejecutar = [](const std::vector<std::string>&, OpcionesPppd::AlTerminar,
                      std::string&) -> long { return 400; };
    f.o.puede_marcar = [] { return true; };
    f.Proceso(400, "pppd", std::string("/usr/sbin/pppd\0call\0casa\0", 25));
    Pppd p(f.o);
    p.Marcar("casa");
    for (auto _ : estado) benchmark::DoNotOptimize(p.Lista());
}
BENCHMARK(BM_PppdListaMientrasMarca)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace brivalon

BENCHMARK_MAIN();
