// The NetworkManager backend's status query, which the meter makes twice a second on its main
// thread (budget: 1 ms a tick), against python-dbusmock's NetworkManager on a bus of its own:
// during a call, while the dispatcher's file is awaited, while NetworkManager is away, and the
// handling of NetworkManager's signals between two ticks. Also the reading done once at start.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <fstream>
#include <unistd.h>

#include "platform/nm/networkmanager.h"
#include "platform_nm/nm_prueba.h"
#include "support/linea_modem.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;
using prueba::BusPrivado;

using prueba::kServicioNm;

// One bus, NetworkManager with a modem, a Wi-Fi card and ten connections, for every benchmark.
struct Banco {
    BusPrivado bus;
    QString modem, wifi, movistar;
    fs::path spool = bus.Carpeta() / "spool";
    fs::path sys = bus.Carpeta() / "sys";
    fs::path despachador = bus.Carpeta() / "dispatcher.d";

    QString Mock(const char* metodo, const QList<QVariant>& args) {
        return prueba::Texto(prueba::MockNm(bus, metodo, args));
    }
    bool Preparar() {
        if (!bus.Falta().empty() || !bus.Arrancar(kServicioNm, prueba::PlantillaNm("nm_prueba.py")))
            return false;
        modem = Mock("AnadirDispositivo", {"ttyUSB0", "ttyUSB0", "option", 8u});
        wifi = Mock("AnadirDispositivo", {"wlan0", "wlan0", "iwlwifi", 2u});
        int n = 0;
        const auto conexion = [&](const char* id, const char* tipo, const QString& d) {
            return Mock("AnadirConexion", {d, QString::fromUtf8(id), QStringLiteral("u%1").arg(++n),
                                           QString::fromUtf8(tipo), 0, QString()});
        };
        movistar = conexion("Movistar", "gsm", modem);
        for (const char* id : {"Orange", "Vodafone", "Yoigo", "Simyo"}) conexion(id, "gsm", modem);
        for (const char* id : {"Casa", "Bar", "Biblioteca", "Tren", "Hotel"})
            conexion(id, "802-11-wireless", wifi);
        fs::create_directories(spool);
        fs::create_directories(sys / "class" / "net" / "ppp0");
        fs::create_directories(despachador);
        // A spool folder with 20 finished calls of other links not yet taken by the meter.
        for (int i = 0; i < 20; ++i) {
            const FechaHora t = FechaHora::Crear(2026, 12, 18, 9, 0, 10 + i);
            const std::string enlace = "modem on ppp" + std::to_string(i + 1) + " (pppd 0) ";
            std::ofstream(spool / ("enlace-202612180900" + std::to_string(10 + i) + "-ppp" +
                                   std::to_string(i + 1) + "-0.log"))
                << prueba::LineaModem(t, enlace + "in use.")
                << prueba::LineaModem(t, "Entrada: Orange")
                << prueba::LineaModem(t, "Recv: <cr><lf>CONNECT 460800<cr><lf>")
                << prueba::LineaModem(t + 60, "Hanging up the modem.")
                << prueba::LineaModem(t + 60, "Session Statistics:")
                << prueba::LineaModem(t + 60, "               Reads : 1000 bytes")
                << prueba::LineaModem(t + 60, "               Writes: 500 bytes")
                << prueba::LineaModem(t + 60, enlace + "closed.");
        }
        return true;
    }
    std::unique_ptr<NetworkManager> Backend() {
        return std::make_unique<NetworkManager>(prueba::OpcionesNmPrueba(bus));
    }
};

Banco* g_banco = nullptr;

bool Listo(benchmark::State& estado) {
    if (g_banco) return true;
    estado.SkipWithError("sin bus de prueba (dbus-daemon y python3-dbusmock)");
    return false;
}

QString UltimaActiva() {
    const QStringList a = prueba::ActivasNm(g_banco->bus);
    return a.isEmpty() ? QString() : a.back();
}

// Leaves NetworkManager without active connections.
void Limpiar() {
    for (QString a = UltimaActiva(); !a.isEmpty(); a = UltimaActiva())
        g_banco->Mock("Fallar", {a, 0u, 2u});
}

// Dials Movistar and lets it connect; the backend waits for the dispatcher when it is there.
std::unique_ptr<NetworkManager> Conectada() {
    auto nm = g_banco->Backend();
    nm->Marcar("Movistar");
    BusPrivado::Esperar([&] { return nm->Lista().size() == 1; });
    g_banco->Mock("Conectar", {UltimaActiva(), "ppp0"});
    return nm;
}

void BM_NmListaDuranteLaLlamada(benchmark::State& estado) {
    if (!Listo(estado)) return;
    auto nm = Conectada();
    BusPrivado::Esperar([&] {
        const auto l = nm->Lista();
        return l.size() == 1 && l[0].IntState == kIntStateConectado;
    });
    for (auto _ : estado) {
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(nm->Lista());
    }
    nm.reset();
    Limpiar();
}
BENCHMARK(BM_NmListaDuranteLaLlamada)->Unit(benchmark::kMicrosecond);

void BM_NmListaEsperandoAlDespachador(benchmark::State& estado) {
    if (!Listo(estado)) return;
    std::ofstream(g_banco->despachador / kNombreDespachadorNm) << "#!/bin/sh\n";
    auto nm = Conectada();
    // Its line never comes: every tick reads the spool folder's 20 files.
    for (auto _ : estado) {
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(nm->Lista());
    }
    nm.reset();
    fs::remove(g_banco->despachador / kNombreDespachadorNm);
    Limpiar();
}
BENCHMARK(BM_NmListaEsperandoAlDespachador)->Unit(benchmark::kMicrosecond);

// Between two ticks NetworkManager sent `n` property changes: the tick handles them and
// answers. The time includes the wait for them to arrive, so it is an upper bound.
void BM_NmTickConSenales(benchmark::State& estado) {
    if (!Listo(estado)) return;
    auto nm = Conectada();
    BusPrivado::Esperar([&] { return nm->Lista().size() == 1; });
    const QString orange_conexion = "/org/freedesktop/NetworkManager/Settings/1";
    const int n = static_cast<int>(estado.range(0));
    for (auto _ : estado) {
        estado.PauseTiming();
        g_banco->Mock("Rafaga", {g_banco->modem, static_cast<uint>(n)});
        // A last change the status shows: the burst has all been handled when it does.
        const QString marca = g_banco->Mock("Activada", {orange_conexion});
        estado.ResumeTiming();
        while (nm->Lista().size() != 2) QCoreApplication::processEvents();
        estado.PauseTiming();
        g_banco->Mock("Fallar", {marca, 0u, 2u});
        BusPrivado::Esperar([&] { return nm->Lista().size() == 1; });
        estado.ResumeTiming();
    }
    nm.reset();
    Limpiar();
}
BENCHMARK(BM_NmTickConSenales)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

// Once, when the meter starts (not a tick).
void BM_NmLecturaAlArrancar(benchmark::State& estado) {
    if (!Listo(estado)) return;
    for (auto _ : estado) benchmark::DoNotOptimize(g_banco->Backend());
}
BENCHMARK(BM_NmLecturaAlArrancar)->Unit(benchmark::kMillisecond);

void BM_NmListaSinNetworkManager(benchmark::State& estado) {
    if (!Listo(estado)) return;
    auto nm = Conectada();
    BusPrivado::Esperar([&] { return nm->Lista().size() == 1; });
    g_banco->bus.Parar(kServicioNm);
    BusPrivado::Esperar([&] { return !nm->Presente(); });
    for (auto _ : estado) {
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(nm->Lista());
    }
    nm.reset();
    // Back, with its connections, for the next run of this benchmark and whatever runs next.
    g_banco->Preparar();
}
BENCHMARK(BM_NmListaSinNetworkManager)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace brivalon

int main(int argc, char** argv) {
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/brivalon-bench");
    QCoreApplication aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    brivalon::Banco banco;
    if (banco.Preparar()) brivalon::g_banco = &banco;
    benchmark::RunSpecifiedBenchmarks();
    brivalon::g_banco = nullptr;
    benchmark::Shutdown();
    return 0;
}
