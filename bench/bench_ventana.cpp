// The meter's window: start-up to the main window shown with a full register and a modem log of
// 1 000 lines to read, one live-meter tick with that register loaded, and the hang-up of a call
// with 32 000 calls in the register (the time the window's thread is busy and the flushes from
// the hang-up to the call in the register). Offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "contador_disco.h"
#include "core/archivo.h"
#include "core/ejemplo.h"
#include "core/reloj.h"
#include "core/tiempo.h"
#include "platform/simulador.h"
#include "register/log.h"
#include "shell/fmain.h"
#include "support/carpeta_temporal.h"

namespace {

using namespace brivalon;

// 125 sections of eight lines each: the calls they add fill the register exactly.
constexpr int kSecciones = 125;

std::string LogModem() {
    std::string s;
    for (int i = 0; i < kSecciones; ++i) {
        char l[512];
        const int h = 8 + i / 60, m = i % 60;
        std::snprintf(l, sizeof l,
                      "12-13-2026 %02d:%02d:00.10 - Modem in use.\r\n"
                      "12-13-2026 %02d:%02d:01.00 - Dialing.\r\n"
                      "12-13-2026 %02d:%02d:05.00 - Recv: <cr><lf>CONNECT 52000<cr><lf>\r\n"
                      "12-13-2026 %02d:%02d:50.00 - Hanging up the modem.\r\n"
                      "12-13-2026 %02d:%02d:50.01 - Session Statistics:\r\n"
                      "12-13-2026 %02d:%02d:50.02 -                Reads : 150000 bytes\r\n"
                      "12-13-2026 %02d:%02d:50.03 -                Writes: 15000 bytes\r\n"
                      "12-13-2026 %02d:%02d:50.04 - Modem closed.\r\n",
                      h, m, h, m, h, m, h, m, h, m, h, m, h, m, h, m);
        s += l;
    }
    return s;
}

struct Carpeta {
    prueba::CarpetaTemporal temporal;
    std::string registro; // the register file's bytes
    std::string log = LogModem();
    explicit Carpeta(int llamadas = kMaxLlamadas - kSecciones, bool con_log = true) {
        if (!con_log) log.clear();
        EscribirTarifasEjemplo(temporal / "Tarifas.Dat");
        EscribirAtomico(temporal / "Simulador.cfg", "entrada = Casa\nretardo = 0\n");
        Log l;
        l.NombreSaveLog(temporal / "RegDat.log");
        FechaHora t = FechaHora::Crear(2024, 1, 1, 8, 0, 0);
        for (int i = 0; i < llamadas; ++i) {
            t += 1800;
            l.AnadirItem(t.Fecha(), t.HoraDelDia(), cTiempo::TextoDe(600 + i % 3000), "12.5", 0,
                         "Metropolitana", "Casa", "", 0, 300, 40);
        }
        l.SalvarLog();
        registro = *LeerArchivo(temporal / "RegDat.log");
    }
    void Reponer() const {
        EscribirAtomico(temporal / "RegDat.log", registro);
        EscribirAtomico(temporal / "RegDat.bak", registro);
        if (log.empty())
            BorrarArchivo(temporal / "modemlog.txt");
        else
            EscribirAtomico(temporal / "modemlog.txt", log);
        BorrarArchivo(temporal / "Varibles.Dat");
        BorrarArchivo(temporal / "Simulador.estado");
    }
};

std::unique_ptr<fMain> Ventana(const Carpeta& c, std::shared_ptr<RelojManual> reloj,
                               bool pasada_en_hilo = false) {
    auto sim = std::make_shared<Simulador>(c.temporal.Ruta(), reloj);
    Plataforma p;
    p.reloj = reloj;
    p.estado = sim;
    p.marcador = sim;
    p.entradas = sim;
    p.modems = sim;
    fMain::Opciones o;
    o.carpeta = c.temporal.Ruta();
    o.temporizadores = false;
    o.bandeja = false;
    o.pasada_en_hilo = pasada_en_hilo;
    auto v = std::make_unique<fMain>(p, o);
    v->FijarMensajes([](QMessageBox::Icon, const QString&, const QString&) {});
    return v;
}

void BM_ArranqueHastaVentana(benchmark::State& estado) {
    Carpeta c;
    auto reloj = std::make_shared<RelojManual>(FechaHora::Crear(2026, 12, 14, 10, 0, 0));
    UsarReloj(reloj.get());
    for (auto _ : estado) {
        estado.PauseTiming();
        c.Reponer();
        estado.ResumeTiming();
        auto v = Ventana(c, reloj);
        if (!v->Cargar()) estado.SkipWithError("la carga ha fallado");
        v->show();
        QApplication::processEvents();
        if (v->Registro().Count() != kMaxLlamadas) estado.SkipWithError("faltan llamadas");
        estado.PauseTiming();
        v.reset();
        estado.ResumeTiming();
    }
    UsarReloj(nullptr);
}
BENCHMARK(BM_ArranqueHastaVentana)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TickDelMedidor(benchmark::State& estado) {
    Carpeta c;
    c.Reponer();
    auto reloj = std::make_shared<RelojManual>(FechaHora::Crear(2026, 12, 14, 10, 0, 0));
    UsarReloj(reloj.get());
    auto v = Ventana(c, reloj);
    v->Cargar();
    v->show();
    v->findChild<QListWidget*>("listaConexiones")->setCurrentRow(0);
    v->findChild<QPushButton*>("cmdConexion")->setChecked(true);
    v->TickEstado();
    if (!v->EnLlamada()) estado.SkipWithError("no hay llamada");
    reloj->Avanzar(3600); // an hour into the call
    for (auto _ : estado) {
        reloj->Avanzar(1);
        v->TickActual();
    }
    UsarReloj(nullptr);
}
BENCHMARK(BM_TickDelMedidor)->Unit(benchmark::kMicrosecond);

// A call of a minute hung up from the window with 32 000 calls in the register, the pass on its
// own thread as the program runs it: the time the window's thread spends from the click to the
// call in the register and the grid filled again (goal 5 ms; the pass's own thread, waiting for
// the disk, is not counted), and the flushes to disk from the click on (goal 6).
void BM_ColgarCon32000(benchmark::State& estado) {
    using Reloj = std::chrono::steady_clock;
    Carpeta c(32000, false);
    auto reloj = std::make_shared<RelojManual>(FechaHora::Crear(2026, 12, 14, 10, 0, 0));
    UsarReloj(reloj.get());
    int64_t sincronizaciones = 0;
    for (auto _ : estado) {
        c.Reponer();
        auto v = Ventana(c, reloj, true);
        v->Cargar();
        v->show();
        QApplication::processEvents();
        v->findChild<QListWidget*>("listaConexiones")->setCurrentRow(0);
        auto* boton = v->findChild<QPushButton*>("cmdConexion");
        boton->setChecked(true);
        v->TickEstado();
        if (!v->EnLlamada()) estado.SkipWithError("no hay llamada");
        reloj->Avanzar(60);
        const int64_t s0 = contador_disco::sincronizaciones;
        auto t0 = Reloj::now();
        boton->setChecked(false);
        Reloj::duration ocupado = Reloj::now() - t0;
        // Waiting for the pass's thread is not the window's time; handling its end is.
        while (v->PasosPendientes()) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            t0 = Reloj::now();
            QApplication::processEvents();
            ocupado += Reloj::now() - t0;
        }
        estado.SetIterationTime(std::chrono::duration<double>(ocupado).count());
        sincronizaciones += contador_disco::sincronizaciones - s0;
        if (v->Registro().Count() != 32001) estado.SkipWithError("la llamada no se ha registrado");
        v.reset();
    }
    estado.counters["fsyncs"] =
        static_cast<double>(sincronizaciones) / static_cast<double>(estado.iterations());
    estado.SetLabel("objetivo: <= 5 ms en el hilo de la ventana, <= 6 fsyncs");
    UsarReloj(nullptr);
}
BENCHMARK(BM_ColgarCon32000)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
