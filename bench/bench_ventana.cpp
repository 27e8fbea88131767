// The meter's window: start-up to the main window shown with a full register and a modem log of
// 1 000 lines to read, and one live-meter tick with that register loaded. Offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <memory>
#include <string>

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
    Carpeta() {
        EscribirTarifasEjemplo(temporal / "Tarifas.Dat");
        EscribirAtomico(temporal / "Simulador.cfg", "entrada = Casa\nretardo = 0\n");
        Log l;
        l.NombreSaveLog(temporal / "RegDat.log");
        FechaHora t = FechaHora::Crear(2024, 1, 1, 8, 0, 0);
        for (int i = 0; i < kMaxLlamadas - kSecciones; ++i) {
            t += 1800;
            l.AnadirItem(t.Fecha(), t.HoraDelDia(), cTiempo::TextoDe(600 + i % 3000), "12.5", 0,
                         "Metropolitana", "Casa", "", 0, 300, 40);
        }
        l.SalvarLog();
        registro = *LeerArchivo(temporal / "RegDat.log");
    }
    void Reponer() const {
        EscribirAtomico(temporal / "RegDat.log", registro);
        EscribirAtomico(temporal / "modemlog.txt", log);
        BorrarArchivo(temporal / "Varibles.Dat");
    }
};

std::unique_ptr<fMain> Ventana(const Carpeta& c, std::shared_ptr<RelojManual> reloj) {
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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
