// brivalon: the meter. One instance per user (a second start brings the first to the front); the
// About box as splash while the main window loads; the main window then lives until the program is
// ended from its menu or toolbar, the desktop session ends, or the process is asked to stop
// (SIGTERM, SIGHUP, SIGINT), and every one of those ends saves the register and the settings.

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

#include "core/carpeta.h"
#include "platform/instancia_unica.h"
#include "platform/nm/networkmanager.h"
#include "platform/qt/canal_instancia.h"
#include "platform/qt/impresora_qt.h"
#include "platform/qt/lanzador_qt.h"
#include "platform/qt/sonido_qt.h"
#include "platform/sistema.h"
#include "shell/escritorio.h"
#include "shell/fabout.h"
#include "shell/fmain.h"
#include "shell/metadatos.h"
#include "ventanas/iconos.h"
#include "ventanas/ventanas_propias.h"

namespace {

int g_senales[2] = {-1, -1};

void AlRecibirSenal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_senales[1], &c, 1);
}

// The system the meter talks to (the command line, else Brivalon.cfg, else a probe) and the
// platform over it, with the Qt services. NetworkManager is asked over D-Bus only when the
// choice depends on it; the backend that asked is the one used.
brivalon::Plataforma PlataformaElegida(bool simulador, const std::filesystem::path& carpeta,
                                       brivalon::EleccionSistema& sistema) {
    using namespace brivalon;
    std::shared_ptr<NetworkManager> nm;
    const auto sondear_nm = [&nm] {
        if (!nm) nm = std::make_shared<NetworkManager>();
        return Sondear(*nm);
    };
    sistema = ElegirSistema(simulador, carpeta, std::nullopt, sondear_nm);
    Plataforma plataforma = CrearPlataforma(sistema.tipo, carpeta);
    if (sistema.tipo == TipoSistema::NetworkManager) {
        if (!nm) nm = std::make_shared<NetworkManager>();
        plataforma.estado = nm;
        plataforma.marcador = nm;
        plataforma.entradas = nm;
        plataforma.modems = nm;
    }
    plataforma.sonido = std::make_shared<SonidoQt>();
    plataforma.lanzador = std::make_shared<LanzadorQt>();
    plataforma.impresora = std::make_shared<ImpresoraQt>();
    return plataforma;
}

// The About box as splash while the main window loads, painted before the load holds the event
// loop: the window system must have mapped it first (a moment, bounded here so that a window
// system that never says so cannot hold the start).
brivalon::fAbout* Presentacion(brivalon::Lanzador* lanzador) {
    auto* splash = new brivalon::fAbout(lanzador);
    splash->ModoSplash();
    splash->setAttribute(Qt::WA_ShowWithoutActivating);
    splash->show();
    QDeadlineTimer plazo(1000);
    while (!plazo.hasExpired() && !(splash->windowHandle() && splash->windowHandle()->isExposed()))
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    splash->repaint();
    QApplication::processEvents();
    return splash;
}

} // namespace

int main(int argc, char** argv) {
    using namespace brivalon;
    // The usage text and the version need no display.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--ayuda" || a == "--help" || a == "-h") {
            std::fputs(kUsoPrograma, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("brivalon %s\n", kVersion);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kProducto));
    QApplication::setApplicationVersion(QString::fromUtf8(kVersion));
    QApplication::setOrganizationName(QString::fromUtf8(kFabricante));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(IconoPrograma());
    CargarTraducciones(app);

    std::vector<std::string> argumentos;
    for (const QString& a : QApplication::arguments().mid(1)) argumentos.push_back(a.toStdString());
    const OpcionesPrograma opciones = AnalizarOpcionesPrograma(argumentos);
    if (opciones.ayuda) {
        std::fputs(kUsoPrograma, stdout);
        return 0;
    }
    if (!opciones.error.empty()) {
        std::fprintf(stderr, "brivalon: %s\n\n%s", opciones.error.c_str(), kUsoPrograma);
        return 2;
    }

    const std::filesystem::path carpeta = opciones.datos.value_or(CarpetaDatosEstandar());
    std::error_code ec;
    std::filesystem::create_directories(carpeta, ec);
    if (!std::filesystem::is_directory(carpeta)) {
        QMessageBox::critical(nullptr, "Brivalon",
                              QStringLiteral("No se puede crear la carpeta de datos %1.")
                                  .arg(QString::fromStdString(carpeta.string())));
        return 1;
    }
    FijarCarpetaDatos(carpeta);

    EleccionSistema sistema;
    Plataforma plataforma = PlataformaElegida(opciones.simulador, carpeta, sistema);
    UsarReloj(plataforma.reloj.get());

    // Signals are caught from here on: one that comes while the main window loads waits in the
    // socket and unloads the window once the load is done, so that nothing it read is lost.
    const bool con_senales = ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_senales) == 0;
    if (con_senales) {
        struct sigaction sa {};
        sa.sa_handler = AlRecibirSenal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int s : {SIGTERM, SIGHUP, SIGINT}) sigaction(s, &sa, nullptr);
    }

    // A second start brings the running meter's window to the front and ends.
    const QString canal =
        plataforma.instancia ? QString::fromStdString(plataforma.instancia->Canal().string()) : "";
    // One meter per user: a start with another data folder says which folder the running one
    // uses, and ends without reading its own.
    if (plataforma.instancia && !plataforma.instancia->Adquirir()) {
        const auto* guarda = dynamic_cast<const InstanciaUnicaArchivo*>(plataforma.instancia.get());
        const auto otra = guarda ? guarda->CarpetaDeLaOtra() : std::nullopt;
        const auto propia = std::filesystem::absolute(carpeta, ec).lexically_normal();
        if (otra && std::filesystem::path(*otra).lexically_normal() != propia) {
            const QString texto =
                QStringLiteral("Ya hay un medidor en marcha con la carpeta de datos %1. Solo puede "
                               "haber un medidor a la vez: ciérrelo (Salir, en su menú) para abrir "
                               "el de la carpeta %2.")
                    .arg(QString::fromStdString(otra->string()),
                         QString::fromStdString(propia.string()));
            std::fprintf(stderr, "brivalon: %s\n", texto.toUtf8().constData());
            // Shown where someone can see it.
            if (QGuiApplication::platformName() != QLatin1String("offscreen"))
                QMessageBox::warning(nullptr, "Brivalon", texto);
            CanalInstancia::Pedir(canal, CanalInstancia::kMostrar);
            return 1;
        }
        CanalInstancia::Pedir(canal, CanalInstancia::kMostrar);
        return 0;
    }

    auto* splash = Presentacion(plataforma.lanzador.get());

    fMain::Opciones o;
    o.carpeta = carpeta;
    o.pagina_autor = sistema.pagina_autor;
    o.sesion = sistema.sesion;
    o.pasada_en_hilo = true;
    // The start at login repeats the choices of this start.
    if (opciones.datos) o.argumentos = {"--datos", std::filesystem::absolute(carpeta, ec).string()};
    if (opciones.simulador) o.argumentos.push_back("--simulador");
    fMain ventana(plataforma, o);
    if (!sistema.problema.empty()) ventana.Avisar(sistema.problema);
    if (!ventana.Cargar()) {
        delete splash;
        return 0;
    }
    ventana.show();
    delete splash;
    CanalInstancia puerta(canal);
    QObject::connect(&puerta, &CanalInstancia::pedido, &ventana, [&ventana](const QString& p) {
        if (p == CanalInstancia::kMostrar) ventana.TraerAlFrente();
    });
    puerta.Escuchar();

    // Signals and the session's end unload the main window like the end-the-program commands.
    if (con_senales) {
        auto* aviso = new QSocketNotifier(g_senales[0], QSocketNotifier::Read, &app);
        QObject::connect(aviso, &QSocketNotifier::activated, &ventana, [&ventana] {
            char c;
            [[maybe_unused]] const auto n = ::read(g_senales[0], &c, 1);
            ventana.Terminar();
        });
    }
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &ventana,
                     [&ventana](QSessionManager&) { ventana.Terminar(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &ventana,
                     [&ventana] { ventana.Descargar(); });
    return QApplication::exec();
}
