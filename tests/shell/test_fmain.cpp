// The main window over a temporary data folder, the simulator and a clock the test moves: the
// load, the road of one call, the alerts, the clock, the tray, the mini window, always on top and
// the modem chooser. The timers are off; the test runs their ticks.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QMouseEvent>
#include <QContextMenuEvent>
#include <QSystemTrayIcon>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

#include <chrono>
#include <functional>
#include <thread>
#include <map>
#include <utility>

#include "core/archivo.h"
#include "core/festivos.h"
#include "core/reloj.h"
#include "ventanas/fmodem.h"
#include "platform/instancia_unica.h"
#include "platform/simulador.h"
#include "settings/ajustes.h"
#include "shell/controles.h"
#include "shell/fmain.h"
#include "shell/fmini.h"
#include "ventanas/ventanas_propias.h"
#include "support/carpeta_temporal.h"
#include "support/sin_permiso.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using prueba::CarpetaTemporal;

struct SonidoContado : Sonido {
    int veces = 0;
    void Reproducir(const std::string&) override { ++veces; }
};

struct LanzadorApuntado : Lanzador {
    std::vector<std::string> iniciados;
    std::vector<std::string> ultimos_argumentos;
    bool Iniciar(const std::string& p, const std::vector<std::string>& a, EstadoVentana,
                 bool) override {
        iniciados.push_back(p);
        ultimos_argumentos = a;
        return p != "no-existe";
    }
    bool AbrirUrl(const std::string&) override { return true; }
    bool AbrirAyuda(const std::string&, const std::string&) override { return ayuda; }
    bool AbrirAyudaVigilada(const std::string&, const std::string&,
                            std::function<void(const std::string&)> al_terminar) override {
        if (!ayuda) return false;
        al_terminar(problema_ayuda);
        return true;
    }
    bool ayuda = true; // whether the desktop has a handler that shows the help
    std::string problema_ayuda; // why the desktop's viewer could not show it, once started
};

struct AutoarranqueApuntado : Autoarranque {
    std::optional<std::string> valor;
    std::vector<std::string> argumentos;
    bool Fijar(const std::string& e, const std::vector<std::string>& a) override {
        valor = e;
        argumentos = a;
        return true;
    }
    bool Quitar() override {
        valor.reset();
        return true;
    }
    std::optional<std::string> Actual() override { return valor; }
};

// Two modems, each with its own log path once one is written.
struct DosModems : FuenteModems {
    std::map<std::string, std::string> rutas;
    std::map<std::string, bool> activos;
    std::optional<std::vector<Modem>> Modems() override {
        return std::vector<Modem>{{"0000", "Modem uno"}, {"0001", "Modem dos"}};
    }
    std::string RutaLog(const std::string& c) override { return rutas[c]; }
    bool FijarRutaLog(const std::string& c, const std::string& r) override {
        rutas[c] = r;
        return true;
    }
    bool ActivarLog(const std::string& c) override { return activos[c] = true; }
    std::string RutaLogPorDefecto() const override { return "/tmp/por-defecto.txt"; }
};

// The simulator's dialler, as a pppd that winds down after a hang-up (the link is still up at
// the next ticks) or that root started (it cannot be hung up from here).
struct MarcadorLento : Marcador {
    std::shared_ptr<Simulador> sim;
    bool tarde = false;
    std::string motivo;
    int colgadas = 0;
    ResultadoMarcado Marcar(const std::string& e) override { return sim->Marcar(e); }
    std::string ColgarTodas() override {
        ++colgadas;
        if (!motivo.empty()) return motivo;
        if (!tarde) sim->ColgarTodas();
        return {};
    }
};

// The entries of a user outside the dial-up group: none, and why.
struct SinEntradas : FuenteEntradas {
    std::optional<std::vector<std::string>> Entradas() override { return std::nullopt; }
    std::string ProblemaEntradas() override { return "Falta el grupo «dip»."; }
};

// A source of dial-up entries that cannot be read, as the pppd peers folder is outside the dip
// group.
struct EntradasIlegibles : FuenteEntradas {
    std::optional<std::vector<std::string>> Entradas() override { return std::nullopt; }
    std::string Origen() const override { return "/etc/ppp/peers"; }
};

// The settings file with two assignments, one holiday and one bono; its text.
std::string AjustesGuardados(const std::filesystem::path& archivo) {
    Ajustes a;
    a.asignaciones.Anadir({"Casa", "Provincial", "BonoNet"});
    a.asignaciones.Anadir({"Trabajo", "Metropolitana", "Ninguno"});
    a.festivos.Marcar(FechaHora::Serial(2026, 12, 8));
    cBono bono;
    bono.DarAlta(0, FechaHora::Serial(2026, 12, 1));
    SalvarAjustes(archivo, a, bono, colConexion{});
    return *LeerArchivo(archivo);
}

struct Aviso {
    QMessageBox::Icon icono;
    QString titulo, texto;
};

class VentanaPrincipal : public ::testing::Test {
protected:
    void SetUp() override {
        prueba::EscribirTabla(datos_ / "Tarifas.Dat", {prueba::TarifaEjemplo()});
        // The simulator's delay of 5 s; dialling is refused unless an entry is configured.
        EscribirAtomico(datos_ / "Simulador.cfg",
                        "entrada = Casa\nentrada = Trabajo\nretardo = 5\nfallo = " +
                            std::to_string(fallo_) + "\n");
        UsarReloj(reloj_.get());
    }
    void TearDown() override {
        ventana_.reset();
        UsarReloj(nullptr);
        fMain::ModoMini() = false;
    }
    // Builds and loads the main window; false when the load ended the program.
    bool Crear(std::shared_ptr<FuenteModems> modems = nullptr) {
        sim_ = std::make_shared<Simulador>(datos_.Ruta(), reloj_);
        Plataforma p;
        p.reloj = reloj_;
        p.estado = sim_;
        p.marcador = sim_;
        if (lento_) {
            lento_->sim = sim_;
            p.marcador = lento_;
        }
        p.entradas = entradas_ ? entradas_ : std::shared_ptr<FuenteEntradas>(sim_);
        p.modems = modems ? modems : std::shared_ptr<FuenteModems>(sim_);
        p.sonido = sonido_;
        p.lanzador = lanzador_;
        p.autoarranque = autoarranque_;
        p.instancia = std::make_shared<InstanciaUnicaArchivo>(datos_ / "brivalon.lock");
        fMain::Opciones o;
        o.carpeta = datos_.Ruta();
        o.pagina_autor = "https://ejemplo.invalid/";
        o.temporizadores = false;
        o.bandeja = bandeja_;
        o.argumentos = argumentos_;
        o.sesion = sesion_;
        o.carpeta_programa = datos_.Ruta();
        o.pasada_en_hilo = en_hilo_;
        ventana_ = std::make_unique<fMain>(p, o);
        ventana_->FijarMensajes([this](QMessageBox::Icon i, const QString& t, const QString& x) {
            avisos_.push_back({i, t, x});
        });
        return ventana_->Cargar();
    }
    // The settings as the data folder holds them now.
    Ajustes AjustesDeLaCarpeta() const {
        Ajustes a;
        cBono b;
        colConexion d;
        CargarAjustes(datos_ / "Varibles.Dat", a, b, d);
        return a;
    }
    template <class T> T* C(const char* nombre) {
        return ventana_->findChild<T*>(QString::fromLatin1(nombre));
    }
    QAction* Menu(int i) { return ventana_->findChild<QAction*>(QStringLiteral("mnu_%1").arg(i)); }
    QAction* Boton(int n) {
        return ventana_->findChild<QAction*>(QStringLiteral("Toolbar1_%1").arg(n));
    }
    int Lampara() { return C<brivalon::Lampara>("shEstado")->Color(); }
    // Dials the first entry with the connect button and lets the simulator answer.
    void Conectar() {
        C<QListWidget>("listaConexiones")->setCurrentRow(0);
        C<QPushButton>("cmdConexion")->setChecked(true);
        ventana_->TickEstado();
        reloj_->Avanzar(5);
        ventana_->TickEstado();
    }

    int fallo_ = 0;
    bool en_hilo_ = false; // the pass at a call's end on its own thread, as the program runs it
    std::shared_ptr<MarcadorLento> lento_;
    bool bandeja_ = true; // whether the desktop has a notification area
    std::vector<std::string> argumentos_;
    bool sesion_ = true;
    CarpetaTemporal datos_;
    std::shared_ptr<RelojManual> reloj_ =
        std::make_shared<RelojManual>(FechaHora::Crear(2026, 12, 14, 10, 0, 0)); // a Monday
    std::shared_ptr<Simulador> sim_;
    std::shared_ptr<FuenteEntradas> entradas_; // the simulator's when not set
    std::shared_ptr<SonidoContado> sonido_ = std::make_shared<SonidoContado>();
    std::shared_ptr<LanzadorApuntado> lanzador_ = std::make_shared<LanzadorApuntado>();
    std::shared_ptr<AutoarranqueApuntado> autoarranque_ = std::make_shared<AutoarranqueApuntado>();
    std::unique_ptr<fMain> ventana_;
    std::vector<Aviso> avisos_;
};

TEST_F(VentanaPrincipal, PrimerArranqueSinArchivos) {
    ASSERT_TRUE(Crear());
    EXPECT_EQ(ventana_->windowTitle(), "Brivalon");
    // Defaults: autostart on, so the login entry is written; two new entries with the default
    // assignment; the "Tarifas" page; the register empty.
    EXPECT_TRUE(autoarranque_->valor.has_value());
    const ListaAsignaciones& a = ventana_->Configuracion().asignaciones;
    ASSERT_EQ(a.Count(), 2);
    EXPECT_EQ(a[0].nombre, "Casa");
    EXPECT_EQ(a[1].tarifa, "Metropolitana");
    EXPECT_EQ(a[1].descuento, "Ninguno");
    EXPECT_EQ(C<QTabWidget>("SSTab1")->currentIndex(), 1);
    EXPECT_EQ(ventana_->Registro().Count(), 0);
    EXPECT_EQ(C<QListWidget>("listaConexiones")->count(), 2);
    EXPECT_EQ(C<QListWidget>("listaConexiones")->currentRow(), 0);
    EXPECT_EQ(ventana_->findChild<QAction*>("mnuCon_1")->text(), "Trabajo");
    EXPECT_FALSE(Menu(4)->isEnabled());
    EXPECT_EQ(ventana_->TextoBandeja(), "Brivalon  Desconectado.");
    EXPECT_EQ(fMain::Razon(), kRazonTarifas);

    ventana_->Activar();
    ASSERT_EQ(avisos_.size(), 1u);
    EXPECT_EQ(avisos_[0].titulo, "Detectada conexion nueva");
    EXPECT_EQ(avisos_[0].texto,
              "Hay conexiones nuevas en el sistema.\r\nSe inicializaran con los "
              "valores por defecto.\r\nSe aconseja cambiarlos por los correctos.");
    EXPECT_EQ(fMain::Razon(), kRazonNada);
    ventana_->Activar(); // told once
    EXPECT_EQ(avisos_.size(), 1u);
}

TEST_F(VentanaPrincipal, UnaLlamadaCompleta) {
    ASSERT_TRUE(Crear());
    auto& aj = ventana_->Configuracion();
    aj.sonido_conectar = true;
    aj.sonido_acabar = true;
    aj.cargar_programas = true;
    aj.programas = {"/usr/bin/uno", "no-existe", "/usr/bin/dos"};
    auto* boton = C<QPushButton>("cmdConexion");

    C<QListWidget>("listaConexiones")->setCurrentRow(1);
    boton->setChecked(true); // the user presses: the entry is dialled
    ventana_->TickEstado();
    EXPECT_EQ(ventana_->Monitor(), EstadoMonitor::Marcando);
    EXPECT_EQ(Lampara(), kLamparaMarcando);
    EXPECT_FALSE(ventana_->EnLlamada());
    EXPECT_FALSE(C<QLabel>("lMsgEstado")->isHidden());
    EXPECT_TRUE(C<QListWidget>("listaConexiones")->isHidden());
    EXPECT_EQ(C<QLabel>("lConectado")->text(), "Trabajo");
    EXPECT_EQ(C<QLabel>("lTarifa2")->text(), "Metropolitana");

    reloj_->Avanzar(5);
    ventana_->TickEstado();
    ventana_->TickEstado(); // a second connected tick starts nothing more
    EXPECT_EQ(Lampara(), kLamparaConectado);
    EXPECT_TRUE(ventana_->EnLlamada());
    EXPECT_TRUE(ventana_->TemporizadorActual());
    EXPECT_EQ(ventana_->InicioLlamada(), FechaHora::Crear(2026, 12, 14, 10, 0, 5));
    ASSERT_EQ(DiarioConexiones().Count(), 1);
    EXPECT_EQ(DiarioConexiones().Item(1).Conexion(), "Trabajo");
    // The journal item is stamped with the modem log's opening line, at the dial.
    EXPECT_EQ(DiarioConexiones().Item(1).fecha(), FechaHora::Crear(2026, 12, 14, 10, 0, 0));
    // Connect-time actions once: three programs tried (one fails, the others still start),
    // one sound, the menus switched.
    EXPECT_EQ(lanzador_->iniciados.size(), 3u);
    EXPECT_EQ(sonido_->veces, 1);
    EXPECT_TRUE(Menu(4)->isEnabled());
    EXPECT_FALSE(Menu(3)->isEnabled());
    ASSERT_EQ(avisos_.size(), 1u);
    EXPECT_NE(avisos_[0].texto.indexOf("no-existe"), -1);
    // The journal item is on disk while the call runs.
    EXPECT_TRUE(ExisteArchivo(datos_ / "Varibles.Dat"));

    // Five minutes: the sample tariff charges 10 with one minute included, then four minutes at
    // 20 a minute (weekday normal period) = 90.
    reloj_->Avanzar(300);
    ventana_->TickActual();
    EXPECT_EQ(C<QLabel>("lTiempo")->text(), "00:05:00");
    EXPECT_EQ(C<QLabel>("lGasto")->text(), "90,00");
    EXPECT_EQ(C<QLabel>("lTarifa")->text(), "Normal");
    EXPECT_EQ(ventana_->TextoBandeja(), "Brivalon 00:05:00  90,00");

    // Hung up by another program: the next tick sees the line free and ends the call.
    Simulador otro(datos_.Ruta(), reloj_);
    otro.ColgarTodas();
    ventana_->TickEstado();
    EXPECT_EQ(Lampara(), kLamparaDesconectado);
    EXPECT_FALSE(ventana_->EnLlamada());
    EXPECT_FALSE(ventana_->TemporizadorActual());
    EXPECT_FALSE(C<QPushButton>("cmdConexion")->isChecked());
    ASSERT_EQ(ventana_->Registro().Count(), 1);
    EXPECT_EQ(ventana_->Registro().Duracion(0), "00:05:00");
    EXPECT_EQ(ventana_->Registro().importe(0), "90");
    EXPECT_EQ(ventana_->Registro().Conexion(0), "Trabajo");
    EXPECT_EQ(DiarioConexiones().Count(), 0);
    EXPECT_FALSE(ExisteArchivo(datos_ / "modemlog.txt"));
    EXPECT_EQ(ventana_->FilasGrid(), 1);
    EXPECT_EQ(C<QLabel>("Label4")->text(), "1");
    EXPECT_EQ(sonido_->veces, 2); // the end sound
    EXPECT_EQ(ventana_->TextoBandeja(), "Brivalon  Desconectado.");
    EXPECT_FALSE(Menu(4)->isEnabled());
    EXPECT_TRUE(Menu(3)->isEnabled());
    // The register was saved by the pass, before the log went.
    Log guardado;
    guardado.NombreSaveLog(datos_ / "RegDat.log");
    guardado.CargarLog();
    EXPECT_EQ(guardado.Count(), 1);

    // A further free tick changes nothing.
    ventana_->TickEstado();
    EXPECT_EQ(ventana_->Registro().Count(), 1);
}

// A save asked from the window while the pass of a call's end runs on its own thread waits for
// that pass: saved at once, the file would get the ledger back as it was before the call's
// charge, and a kill before the pass is taken back would lose that charge for good.
TEST_F(VentanaPrincipal, UnGuardadoDuranteLaPasadaEnSuHiloNoDeshaceElCobro) {
    prueba::TarifaPrueba gratis = prueba::TarifaSinCuota("10DIA");
    for (int i = 0; i < 6; ++i) gratis.Precio(i, "0");
    prueba::EscribirTabla(datos_ / "Tarifas.Dat",
                          {prueba::TarifaEjemplo(), gratis, gratis.Nombre("50DIA"),
                           gratis.Nombre("10NOCHE"), gratis.Nombre("50NOCHE")});
    {
        Ajustes a;
        a.asignaciones.Anadir({"Casa", "Metropolitana", "BonoNet"});
        a.asignaciones.Anadir({"Trabajo", "Metropolitana", "Ninguno"});
        cBono bono;
        bono.DarAlta(0, FechaHora::Serial(2026, 12, 1));
        SalvarAjustes(datos_ / "Varibles.Dat", a, bono, colConexion{});
    }
    const auto en_disco = [this] {
        Ajustes a;
        cBono b;
        colConexion d;
        CargarAjustes(datos_ / "Varibles.Dat", a, b, d);
        return std::make_pair(b.tiempo(0), a.encima);
    };
    en_hilo_ = true;
    ASSERT_TRUE(Crear());
    Conectar(); // Casa
    ASSERT_TRUE(ventana_->EnLlamada());
    reloj_->Avanzar(300);
    ventana_->TickActual();
    const std::string cobrado = "09:55:00"; // the month's ten hours less the call's five minutes
    ASSERT_NE(en_disco().first, cobrado);
    C<QPushButton>("cmdConexion")->setChecked(false); // hung up: the pass starts on its thread
    ASSERT_TRUE(ventana_->PasosPendientes());
    // The pass has saved the charge; the window has not taken it back yet (waited for without
    // running the window's events, which would take it back).
    for (int i = 0; i < 400 && en_disco().first != cobrado; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_EQ(en_disco().first, cobrado);
    ASSERT_TRUE(ventana_->PasosPendientes());
    Boton(3)->trigger(); // "always on top", a setting saved at once
    EXPECT_EQ(en_disco(), std::make_pair(cobrado, false));
    // Taken back: the charge and the new setting, both in the file.
    for (int i = 0; i < 200 && ventana_->PasosPendientes(); ++i) QTest::qWait(25);
    ASSERT_FALSE(ventana_->PasosPendientes());
    EXPECT_EQ(ventana_->Bono().tiempo(0), cobrado);
    EXPECT_EQ(en_disco(), std::make_pair(cobrado, true));
    EXPECT_EQ(ventana_->Registro().Count(), 1);
}

TEST_F(VentanaPrincipal, MarcadoFallido) {
    fallo_ = 100;
    SetUp();
    ASSERT_TRUE(Crear());
    C<QPushButton>("cmdConexion")->setChecked(true);
    ventana_->TickEstado();
    EXPECT_EQ(Lampara(), kLamparaMarcando);
    reloj_->Avanzar(5);
    ventana_->TickEstado();
    EXPECT_EQ(Lampara(), kLamparaDesconectado);
    EXPECT_EQ(ventana_->Monitor(), EstadoMonitor::Desconectado);
    EXPECT_FALSE(ventana_->EnLlamada());
    EXPECT_EQ(DiarioConexiones().Count(), 0);
    EXPECT_EQ(ventana_->Registro().Count(), 0);
    // The button is back, and the window says what happened where the status goes.
    EXPECT_FALSE(C<QPushButton>("cmdConexion")->isChecked());
    EXPECT_EQ(C<QPushButton>("cmdConexion")->text(), "&Conectar");
    EXPECT_FALSE(C<QLabel>("lMsgEstado")->isHidden());
    EXPECT_EQ(C<QLabel>("lMsgEstado")->text(), "No se ha podido conectar con «Casa».");
    EXPECT_FALSE(Menu(4)->isEnabled());
}

TEST_F(VentanaPrincipal, UnMarcadoSeCancelaDesdeElBotonElMenuYLaMiniVentana) {
    struct Caso {
        const char* que;
        std::function<void()> cancelar;
    };
    const Caso casos[] = {
        {"the connect button", [this] { C<QPushButton>("cmdConexion")->setChecked(false); }},
        {"the popup menu", [this] { Menu(4)->trigger(); }},
        {"the mini window's menu",
         [this] {
             Boton(5)->trigger(); // the mini window in place of the main one
             ASSERT_TRUE(fMain::ModoMini());
             Menu(4)->trigger();
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        TearDown();
        SetUp();
        ASSERT_TRUE(Crear());
        C<QListWidget>("listaConexiones")->setCurrentRow(0);
        C<QPushButton>("cmdConexion")->setChecked(true);
        ventana_->TickEstado();
        ASSERT_EQ(ventana_->Monitor(), EstadoMonitor::Marcando);
        EXPECT_TRUE(Menu(4)->isEnabled()); // "&Desconectar" stops a dial too
        c.cancelar();
        EXPECT_TRUE(sim_->Lista().empty()); // the dial was stopped
        EXPECT_FALSE(C<QPushButton>("cmdConexion")->isChecked());
        reloj_->Avanzar(5); // when it would have answered
        ventana_->TickEstado();
        ventana_->TickEstado();
        EXPECT_FALSE(ventana_->EnLlamada());
        EXPECT_EQ(DiarioConexiones().Count(), 0);
        EXPECT_EQ(sonido_->veces, 0);
        EXPECT_EQ(C<QLabel>("lMsgEstado")->text().indexOf("No se ha podido"), -1);
    }
}

TEST_F(VentanaPrincipal, TrasColgarElEnlaceQueTardaEnIrseNoEsOtraLlamada) {
    lento_ = std::make_shared<MarcadorLento>();
    lento_->tarde = true;
    ASSERT_TRUE(Crear());
    auto& aj = ventana_->Configuracion();
    aj.sonido_conectar = true;
    Conectar();
    ASSERT_TRUE(ventana_->EnLlamada());
    ASSERT_EQ(sonido_->veces, 1);
    reloj_->Avanzar(60);
    C<QPushButton>("cmdConexion")->setChecked(false);
    EXPECT_FALSE(ventana_->EnLlamada());
    // The link is still up for a few ticks while it winds down: no second call.
    for (int i = 0; i < 3; ++i) {
        ventana_->TickEstado();
        EXPECT_FALSE(ventana_->EnLlamada());
        EXPECT_NE(Lampara(), kLamparaConectado);
        EXPECT_EQ(C<QLabel>("lMsgEstado")->text(), CaminoLlamada::kTextoColgando);
    }
    // Only the call's own journal item, waiting for its section to end.
    EXPECT_EQ(DiarioConexiones().Count(), 1);
    EXPECT_EQ(sonido_->veces, 1);
    EXPECT_EQ(lento_->colgadas, 1);
    sim_->Colgar(); // gone at last
    ventana_->TickEstado();
    EXPECT_TRUE(C<QLabel>("lMsgEstado")->isHidden());
    // A new dial is a new call.
    lento_->tarde = false;
    Conectar();
    EXPECT_TRUE(ventana_->EnLlamada());
    EXPECT_EQ(sonido_->veces, 2);
}

TEST_F(VentanaPrincipal, UnaLlamadaQueNoSePuedeColgarSeSigueMidiendo) {
    lento_ = std::make_shared<MarcadorLento>();
    lento_->motivo = "No se puede colgar «Casa»: la inició root.";
    ASSERT_TRUE(Crear());
    Conectar();
    const FechaHora inicio = ventana_->InicioLlamada();
    reloj_->Avanzar(60);
    C<QPushButton>("cmdConexion")->setChecked(false);
    ASSERT_EQ(avisos_.size(), 1u);
    EXPECT_EQ(avisos_[0].texto.toStdString(), lento_->motivo);
    EXPECT_TRUE(ventana_->EnLlamada());
    EXPECT_TRUE(ventana_->TemporizadorActual());
    EXPECT_TRUE(C<QPushButton>("cmdConexion")->isChecked());
    EXPECT_EQ(ventana_->Registro().Count(), 0);
    // The next ticks go on with the same call: same start, no second journal item.
    ventana_->TickEstado();
    reloj_->Avanzar(1);
    ventana_->TickActual();
    EXPECT_EQ(ventana_->InicioLlamada(), inicio);
    EXPECT_EQ(DiarioConexiones().Count(), 1);
    EXPECT_EQ(C<QLabel>("lTiempo")->text(), "00:01:01");
}

TEST_F(VentanaPrincipal, SinPermisoParaMarcarSeDiceDondeIriaLaLista) {
    entradas_ = std::make_shared<SinEntradas>();
    ASSERT_TRUE(Crear());
    auto* lista = C<QListWidget>("listaConexiones");
    ASSERT_EQ(lista->count(), 1);
    EXPECT_EQ(lista->item(0)->text(), "Falta el grupo «dip».");
    EXPECT_FALSE(lista->item(0)->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(ventana_->findChild<QAction*>("mnuCon_0")->text(), "No hay conexiones disponibles.");
}

TEST_F(VentanaPrincipal, ElUsuarioCuelgaDuranteLaLlamada) {
    ASSERT_TRUE(Crear());
    Conectar();
    ASSERT_TRUE(ventana_->EnLlamada());
    reloj_->Avanzar(60);
    C<QPushButton>("cmdConexion")->setChecked(false);
    EXPECT_FALSE(ventana_->EnLlamada());
    EXPECT_TRUE(sim_->Lista().empty()); // hung up
    ASSERT_EQ(ventana_->Registro().Count(), 1);
    EXPECT_EQ(ventana_->Registro().Duracion(0), "00:01:00");
    // The next tick finds no connection and only updates the display.
    ventana_->TickEstado();
    EXPECT_EQ(Lampara(), kLamparaDesconectado);
    EXPECT_EQ(ventana_->Registro().Count(), 1);
}

TEST_F(VentanaPrincipal, UnaSesionAunAbiertaSeLeeLuegoSinBloquear) {
    ASSERT_TRUE(Crear());
    const auto log = datos_ / "modemlog.txt";
    const std::string abierta = "12-14-2026 10:00:00.10 - Modem in use.\r\n"
                                "12-14-2026 10:00:02.00 - Recv: CONNECT 52000\r\n"
                                "12-14-2026 10:02:02.00 - Hanging up the modem.\r\n"
                                "12-14-2026 10:02:02.01 -  Reads : 2048 bytes\r\n"
                                "12-14-2026 10:02:02.02 -  Writes: 1024 bytes\r\n";
    EscribirAtomico(log, abierta);
    // The end of a call (here a release without a call, nothing selected to dial) finds the
    // section still open: the handler returns and the pass is tried again later.
    C<QListWidget>("listaConexiones")->setCurrentRow(-1);
    C<QPushButton>("cmdConexion")->setChecked(true);
    C<QPushButton>("cmdConexion")->setChecked(false);
    EXPECT_TRUE(ventana_->PasosPendientes());
    EXPECT_EQ(ventana_->Registro().Count(), 0);
    reloj_->Avanzar(1);
    ventana_->SeguirPasos();
    EXPECT_TRUE(ventana_->PasosPendientes());
    // The modem closes the section: the next pass takes the two-minute call.
    EscribirAtomico(log, abierta + "12-14-2026 10:02:02.50 - Modem closed.\r\n");
    ventana_->SeguirPasos();
    EXPECT_FALSE(ventana_->PasosPendientes());
    ASSERT_EQ(ventana_->Registro().Count(), 1);
    EXPECT_EQ(ventana_->Registro().Duracion(0), "00:02:00");
    EXPECT_EQ(ventana_->FilasGrid(), 1);

    // A section that never closes is given up after fifteen seconds; the log stays for later.
    EscribirAtomico(log, abierta);
    C<QPushButton>("cmdConexion")->setChecked(true);
    C<QPushButton>("cmdConexion")->setChecked(false);
    reloj_->Avanzar(14);
    ventana_->SeguirPasos();
    EXPECT_TRUE(ventana_->PasosPendientes());
    reloj_->Avanzar(1);
    ventana_->SeguirPasos();
    EXPECT_FALSE(ventana_->PasosPendientes());
    EXPECT_TRUE(ExisteArchivo(log));
    EXPECT_EQ(ventana_->Registro().Count(), 1);
}

TEST_F(VentanaPrincipal, CadaAvisoUnaVezPorLlamada) {
    ASSERT_TRUE(Crear());
    auto& aj = ventana_->Configuracion();
    aj.aviso_tiempo = true;
    aj.tiempo_limite.Valor("00:00:30");
    Conectar();
    int antes = sonido_->veces;
    reloj_->Avanzar(30);
    ventana_->TickActual(); // 00:00:30 is not over the limit
    EXPECT_EQ(sonido_->veces, antes);
    reloj_->Avanzar(1);
    ventana_->TickActual();
    EXPECT_EQ(sonido_->veces, antes + 1);
    EXPECT_FALSE(ventana_->Alertas().tiempo);
    reloj_->Avanzar(1);
    ventana_->TickActual();
    EXPECT_EQ(sonido_->veces, antes + 1);
    // The call's end re-arms it; the next call sounds it again.
    C<QPushButton>("cmdConexion")->setChecked(false);
    EXPECT_TRUE(ventana_->Alertas().tiempo);
    Conectar();
    antes = sonido_->veces;
    reloj_->Avanzar(31);
    ventana_->TickActual();
    EXPECT_EQ(sonido_->veces, antes + 1);
}

// Each alert is said on screen as well as sounded, so that an alert without a sound file (or on
// a machine without a sound device) is still seen: the time limit, the money limit and the
// alarm of the clock, each once.
TEST_F(VentanaPrincipal, CadaAvisoSeVeAunqueNoSuene) {
    std::vector<QString> notificaciones;
    ASSERT_TRUE(Crear());
    ventana_->FijarNotificaciones([&](const QString& t) { notificaciones.push_back(t); });
    auto& aj = ventana_->Configuracion();
    aj.sonido.clear(); // no sound file at all
    aj.aviso_tiempo = true;
    aj.tiempo_limite.Valor("00:00:30");
    aj.aviso_importe = true;
    aj.importe_limite = "1500";
    Conectar();
    reloj_->Avanzar(31);
    ventana_->TickActual();
    ASSERT_EQ(notificaciones.size(), 1u);
    EXPECT_EQ(notificaciones[0], "Aviso: la llamada ha superado el tiempo de 00:00:30.");
    ventana_->TickActual();
    EXPECT_EQ(notificaciones.size(), 1u); // once per call
    reloj_->Avanzar(4 * 3600); // long enough to cost more than 1.500
    ventana_->TickActual();
    ASSERT_EQ(notificaciones.size(), 2u);
    EXPECT_EQ(notificaciones[1], "Aviso: la llamada ha superado el importe de 1.500.");

    C<QPushButton>("cmdConexion")->setChecked(false);
    notificaciones.clear();
    aj.aviso_hora = true;
    aj.hora_aviso = (Ahora() + 60).HoraDelDia();
    reloj_->Avanzar(60);
    ventana_->TickHora();
    ASSERT_EQ(notificaciones.size(), 1u);
    EXPECT_TRUE(notificaciones[0].startsWith("Aviso: son las ")) << notificaciones[0].toStdString();
}

TEST_F(VentanaPrincipal, RelojCuatroTimbresYUnaRecargaAlMes) {
    ASSERT_TRUE(Crear());
    auto& aj = ventana_->Configuracion();
    aj.aviso_hora = true;
    aj.hora_aviso = FechaHora::Hora(14, 0, 0);
    reloj_->Fijar(FechaHora::Crear(2026, 12, 14, 13, 59, 59));
    sonido_->veces = 0;
    for (int i = 0; i < 6; ++i) {
        ventana_->TickHora();
        reloj_->Avanzar(1);
    }
    EXPECT_EQ(sonido_->veces, 4); // 14:00:00, :01, :02, :03
    EXPECT_EQ(C<QLabel>("lHora")->text(), "14:00:04");
    EXPECT_EQ(C<QLabel>("lFecha")->text(), "14-dic-2026");
    EXPECT_EQ(C<RelojAnalogico>("Reloj")->Hora(), QTime(14, 0, 4));

    // Billing day 1: the first tick of January after the 1st refills the ledger once.
    ventana_->Bono().DarAlta(0);
    ventana_->Bono().tiempo(0, "05:00:00");
    aj.mes_recarga = 12;
    reloj_->Fijar(FechaHora::Crear(2027, 1, 2, 9, 0, 0));
    ventana_->TickHora();
    EXPECT_EQ(aj.mes_recarga, 1);
    EXPECT_EQ(ventana_->Bono().tiempo(0), "10:00:00");
    ventana_->Bono().tiempo(0, "05:00:00");
    reloj_->Avanzar(3600);
    ventana_->TickHora();
    EXPECT_EQ(ventana_->Bono().tiempo(0), "05:00:00");
}

TEST_F(VentanaPrincipal, CerrarALaBandejaYVolver) {
    ASSERT_TRUE(Crear());
    ventana_->show();
    ventana_->close(); // the title bar's close box
    EXPECT_FALSE(ventana_->isVisible());
    ventana_->RestaurarDesdeBandeja();
    EXPECT_TRUE(ventana_->isVisible());
    // Only the end-the-program command unloads: register and settings are written.
    ventana_->Registro().AnadirItem(FechaHora::Serial(2026, 12, 14), FechaHora::Hora(9, 0, 0),
                                    "00:01:00", "10", 0, "Metropolitana", "Casa", "", 0, 1, 1);
    Boton(1)->trigger();
    EXPECT_TRUE(ExisteArchivo(datos_ / "RegDat.log"));
    EXPECT_TRUE(ExisteArchivo(datos_ / "Varibles.Dat"));
    EXPECT_FALSE(ventana_->isVisible());
}

// Every way of putting the meter away leaves something to come back through: the icon where
// there is a notification area (the window that stands for it, like Qt's own on XEmbed trays, is
// never hidden), the minimised main window where there is none.
TEST_F(VentanaPrincipal, SiempreQuedaAlgoAlAlcance) {
    enum Camino { CierreTitulo, MenuMini, BotonMini, MiniAlConectar };
    struct Caso {
        const char* nombre;
        Camino camino;
        bool bandeja;
        bool principal_oculta; // hidden (true) or minimised on the task bar (false)
    };
    const Caso kCasos[] = {
        {"cierre con bandeja", CierreTitulo, true, true},
        {"cierre sin bandeja", CierreTitulo, false, false},
        {"&MiniVentana con bandeja", MenuMini, true, true},
        {"&MiniVentana sin bandeja", MenuMini, false, false},
        {"boton mini con bandeja", BotonMini, true, true},
        {"boton mini sin bandeja", BotonMini, false, false},
        {"mini al conectar sin bandeja", MiniAlConectar, false, false},
    };
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        bandeja_ = c.bandeja;
        ASSERT_TRUE(Crear());
        ventana_->show();
        QWidget ajena; // a parentless helper window of Qt's, not one of the meter's
        ajena.show();
        switch (c.camino) {
        case CierreTitulo: ventana_->close(); break;
        case MenuMini: Menu(0)->trigger(); break;
        case BotonMini: Boton(5)->trigger(); break;
        case MiniAlConectar:
            ventana_->Configuracion().mini_ventana = true;
            Conectar();
            break;
        }
        EXPECT_TRUE(ajena.isVisible());
        EXPECT_TRUE(ventana_->findChild<QSystemTrayIcon*>("cSysTray1")->isVisible());
        if (c.principal_oculta) {
            EXPECT_FALSE(ventana_->isVisible());
        } else {
            EXPECT_TRUE(ventana_->isVisible());
            EXPECT_TRUE(ventana_->isMinimized());
        }
        if (c.camino != CierreTitulo) {
            ASSERT_TRUE(ventana_->Mini());
            // The mini window's "X": without a notification area the main window comes back.
            ventana_->Mini()->findChild<QPushButton*>("cmdCerrar")->click();
            EXPECT_EQ(ventana_->isVisible() && !ventana_->isMinimized(), !c.bandeja);
        }
        // A second start brings the main window to the front, whatever hid it.
        ventana_->TraerAlFrente();
        EXPECT_TRUE(ventana_->isVisible());
        EXPECT_FALSE(ventana_->isMinimized());
        ventana_.reset();
        fMain::ModoMini() = false;
    }
}

// Only the meter's popup opens on the toolbar: Qt's menu of toolbars, whose one item hides the
// toolbar and with it the commands found nowhere else, never does, and the toolbar stays.
TEST_F(VentanaPrincipal, LaBarraSoloAbreElMenuDelMedidor) {
    ASSERT_TRUE(Crear());
    ventana_->show();
    auto* barra = C<QToolBar>("Toolbar1");
    const QPoint dentro(barra->width() - 5, barra->height() / 2);
    QMouseEvent pulsacion(QEvent::MouseButtonPress, dentro, barra->mapToGlobal(dentro),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(barra, &pulsacion);
    QContextMenuEvent contexto(QContextMenuEvent::Mouse, dentro, barra->mapToGlobal(dentro));
    QApplication::sendEvent(barra, &contexto);
    std::vector<QString> menus;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(w) && w->isVisible()) menus.push_back(w->objectName());
    EXPECT_EQ(menus, std::vector<QString>{"mnuOne"});
    EXPECT_EQ(ventana_->createPopupMenu(), nullptr);
    EXPECT_FALSE(barra->toggleViewAction()->isEnabled());
    ventana_->MenuEmergente()->hide();
    EXPECT_TRUE(barra->isVisible());
}

// While the meter stays on top its own windows (choosers, editors, the report windows, message
// boxes) open above it, not under it where they would block it unseen; and each closes with
// Escape.
TEST_F(VentanaPrincipal, SiempreVisibleSusVentanasEncimaYEscape) {
    struct Caso {
        const char* nombre;
        std::function<QWidget*(fMain&)> abrir;
    };
    const auto ventana_de = [](const char* clase) -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits(clase)) return w;
        return nullptr;
    };
    const Caso kCasos[] = {
        {"periodos", [&](fMain& v) {
             v.findChild<QPushButton*>("cmdPeriodo")->click();
             return ventana_de("brivalon::fPer");
         }},
        {"bono", [&](fMain& v) {
             v.Bono().DarAlta(0, FechaHora::Serial(2026, 12, 1));
             v.findChild<QPushButton*>("cmdModificar")->click();
             return ventana_de("brivalon::fBono");
         }},
        {"filtro", [&](fMain& v) {
             v.findChild<QPushButton*>("cmdFiltro")->click();
             return ventana_de("brivalon::fFiltro");
         }},
        {"periodos del filtro", [&](fMain& v) {
             v.findChild<QPushButton*>("cmdFiltro")->click();
             ventana_de("brivalon::fFiltro")->findChild<QPushButton*>("cmdPeriodos")->click();
             return ventana_de("brivalon::fPer");
         }},
        {"imprimir", [&](fMain& v) {
             v.findChild<QAction*>("Toolbar1_7")->trigger();
             return ventana_de("brivalon::fImprimir");
         }},
        {"mensaje", [&](fMain& v) {
             auto* caja = new QMessageBox(QMessageBox::Warning, "Brivalon", "Aviso",
                                          QMessageBox::Ok, &v);
             caja->setAttribute(Qt::WA_DeleteOnClose);
             caja->show();
             return caja;
         }},
    };
    for (const bool encima : {true, false}) {
        for (const Caso& c : kCasos) {
            SCOPED_TRACE(std::string(c.nombre) + (encima ? ", siempre visible" : ""));
            ASSERT_TRUE(Crear());
            ventana_->show();
            // The choice is kept in the settings from one case to the next.
            if (ventana_->Configuracion().encima != encima) Boton(3)->trigger();
            QPointer<QWidget> w = c.abrir(*ventana_);
            ASSERT_TRUE(w);
            EXPECT_EQ(VentanasPropias::Encima(w), encima);
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.data(),
                            Qt::Key_Escape);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(w.isNull() || !w->isVisible());
            ventana_.reset();
        }
    }
}

// The start-at-login entry starts the meter as this start did; a data folder that must not
// touch the login (a demo's) leaves whatever entry there is, shows its option unticked and says
// why it is off.
TEST_F(VentanaPrincipal, ElInicioDeSesionRepiteElArranqueOSeDejaEnPaz) {
    struct Caso {
        const char* nombre;
        bool sesion;
        bool opcion;
        std::optional<std::string> esperado;
    };
    const Caso kCasos[] = {
        {"opcion puesta", true, true, "programa"},
        {"opcion quitada", true, false, std::nullopt},
        {"carpeta de demostracion, opcion puesta", false, true, "/otra/entrada"},
        {"carpeta de demostracion, opcion quitada", false, false, "/otra/entrada"},
    };
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        sesion_ = c.sesion;
        argumentos_ = {"--datos", datos_.Ruta().string(), "--simulador"};
        autoarranque_->valor = "/otra/entrada";
        autoarranque_->argumentos.clear();
        {
            Ajustes a;
            cBono b;
            a.autoarranque = c.opcion;
            colConexion d;
            SalvarAjustes(datos_ / "Varibles.Dat", a, b, d);
        }
        ASSERT_TRUE(Crear());
        if (c.esperado && *c.esperado == "programa") {
            EXPECT_EQ(autoarranque_->valor, QCoreApplication::applicationFilePath().toStdString());
            EXPECT_EQ(autoarranque_->argumentos, argumentos_);
        } else {
            EXPECT_EQ(autoarranque_->valor, c.esperado);
        }
        EXPECT_EQ(C<QCheckBox>("Check7")->isEnabled(), c.sesion);
        // Shown as what happens at login: never ticked where the folder leaves the login alone,
        // while the stored option stays as it was.
        EXPECT_EQ(C<QCheckBox>("Check7")->isChecked(), c.sesion && c.opcion);
        EXPECT_EQ(ventana_->Configuracion().autoarranque, c.opcion);
        ventana_.reset();
    }
}

// Each save of the tariff editor, however many while it stays open, shows in the tariff views at
// the meter's next activation.
TEST_F(VentanaPrincipal, CadaGuardadoDelEditorSeVeAlActivar) {
    ASSERT_TRUE(Crear());
    ventana_->Activar();
    auto* lista = C<QListWidget>("listTarifas");
    ASSERT_EQ(lista->count(), 1);
    C<QPushButton>("cmdEditor_0")->click();
    cLlamada tabla(datos_ / "Tarifas.Dat");
    tabla.Load();
    for (const char* nueva : {"Provincial", "Nacional", "Internacional"}) {
        SCOPED_TRACE(nueva);
        prueba::Anadir(tabla, prueba::TarifaEjemplo(nueva));
        tabla.Save();
        ventana_->Activar();
        ASSERT_EQ(lista->count(), tabla.Count());
        EXPECT_EQ(lista->item(lista->count() - 1)->text(), nueva);
    }
    // Nothing changed: the views (and the user's selection in them) stay.
    lista->setCurrentRow(1);
    ventana_->Activar();
    EXPECT_EQ(lista->currentRow(), 1);
}

// A call the meter finds already connected (up before it started, or dialled with no delay)
// shows its state, entry and tariff for the whole call, as a dialled one does.
TEST_F(VentanaPrincipal, LlamadaYaConectadaMuestraSuEstado) {
    for (const bool al_arrancar : {true, false}) {
        SCOPED_TRACE(al_arrancar ? "ya conectada al arrancar" : "sin retardo");
        EscribirAtomico(datos_ / "Simulador.cfg", "entrada = Casa\nretardo = 0\nfallo = 0\n");
        if (al_arrancar) {
            Simulador otro(datos_.Ruta(), reloj_);
            ASSERT_TRUE(otro.Marcar("Casa").iniciado);
        }
        ASSERT_TRUE(Crear());
        ventana_->TickEstado();
        if (!al_arrancar) {
            C<QListWidget>("listaConexiones")->setCurrentRow(0);
            C<QPushButton>("cmdConexion")->setChecked(true);
            ventana_->TickEstado();
        }
        ASSERT_TRUE(ventana_->EnLlamada());
        for (int tick = 0; tick < 2; ++tick) {
            for (const char* nombre : {"lConectado", "lTarifa2", "lMsgEstado"})
                EXPECT_FALSE(C<QLabel>(nombre)->isHidden()) << nombre;
            EXPECT_TRUE(C<QListWidget>("listaConexiones")->isHidden());
            EXPECT_EQ(C<QLabel>("lConectado")->text(), "Casa");
            EXPECT_EQ(C<QLabel>("lTarifa2")->text(), "Metropolitana");
            EXPECT_EQ(C<QLabel>("lMsgEstado")->text(), "Conectado");
            reloj_->Avanzar(1);
            ventana_->TickEstado();
        }
        C<QPushButton>("cmdConexion")->setChecked(false);
        ventana_->TickEstado();
        ventana_.reset();
    }
}

// With no dial-up entries the popup's "Conectar con" says so and offers nothing to click.
TEST_F(VentanaPrincipal, SinEntradasElMenuLoDice) {
    EscribirAtomico(datos_ / "Simulador.cfg", "retardo = 5\n");
    ASSERT_TRUE(Crear());
    auto* con0 = ventana_->findChild<QAction*>("mnuCon_0");
    ASSERT_TRUE(con0);
    EXPECT_EQ(con0->text(), "No hay conexiones disponibles.");
    EXPECT_FALSE(con0->isEnabled());
}

// Where no desktop handler shows the help, the meter shows it in a window of its own instead of
// saying it cannot find it.
TEST_F(VentanaPrincipal, AyudaSinManejadorEnUnaVentanaPropia) {
    // The help beside the program, as in the build tree.
    std::filesystem::create_directory_symlink(BRIVALON_AYUDA, datos_ / "help");
    ASSERT_TRUE(Crear());
    lanzador_->ayuda = false;
    Boton(15)->trigger();
    EXPECT_TRUE(avisos_.empty());
    QTextBrowser* ayuda = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "fAyuda") ayuda = qobject_cast<QTextBrowser*>(w);
    ASSERT_TRUE(ayuda);
    EXPECT_TRUE(ayuda->isVisible());
    EXPECT_TRUE(ayuda->source().toLocalFile().endsWith("Main.htm"));
    EXPECT_FALSE(ayuda->toPlainText().trimmed().isEmpty());
    // With a handler, the handler shows it and no window opens.
    delete ayuda;
    lanzador_->ayuda = true;
    Boton(15)->trigger();
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_NE(w->objectName(), "fAyuda");
    EXPECT_TRUE(avisos_.empty());
}

// The desktop's opener starts but cannot show the page (no viewer for it): the meter says so and
// shows the help in its own window.
TEST_F(VentanaPrincipal, AyudaQueElEscritorioNoMuestraSeDiceYSeMuestraAqui) {
    // The help beside the program, as in the build tree.
    std::filesystem::create_directory_symlink(BRIVALON_AYUDA, datos_ / "help");
    ASSERT_TRUE(Crear());
    lanzador_->problema_ayuda = "el escritorio no tiene un visor que la muestre";
    Boton(15)->trigger();
    ASSERT_EQ(avisos_.size(), 1u);
    EXPECT_TRUE(avisos_[0].texto.contains("el escritorio no tiene un visor que la muestre"));
    EXPECT_TRUE(avisos_[0].texto.contains("No se ha podido abrir la ayuda"));
    QTextBrowser* ayuda = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "fAyuda") ayuda = qobject_cast<QTextBrowser*>(w);
    ASSERT_TRUE(ayuda);
    EXPECT_TRUE(ayuda->isVisible());
    delete ayuda;
}

// The tariff editor, a program of its own, is asked to stay on top too while the meter does.
TEST_F(VentanaPrincipal, ElEditorEncimaComoElMedidor) {
    EscribirAtomico(datos_ / "quorvel", "");
    ASSERT_TRUE(Crear());
    for (const bool encima : {false, true}) {
        SCOPED_TRACE(encima);
        if (ventana_->Configuracion().encima != encima) Boton(3)->trigger();
        C<QPushButton>("cmdEditor_0")->click();
        std::vector<std::string> esperados{"--datos", datos_.Ruta().string()};
        if (encima) esperados.push_back("--encima");
        EXPECT_EQ(lanzador_->ultimos_argumentos, esperados);
    }
}

TEST_F(VentanaPrincipal, SegundaInstancia) {
    InstanciaUnicaArchivo otra(datos_ / "brivalon.lock");
    ASSERT_TRUE(otra.Adquirir());
    EXPECT_FALSE(Crear());
    EXPECT_TRUE(avisos_.empty()); // silent
}

TEST_F(VentanaPrincipal, SinModemTerminaConElMensaje) {
    struct Ninguno : DosModems {
        std::optional<std::vector<Modem>> Modems() override { return std::vector<Modem>{}; }
    };
    EXPECT_FALSE(Crear(std::make_shared<Ninguno>()));
    ASSERT_EQ(avisos_.size(), 1u);
    EXPECT_EQ(avisos_[0].titulo, "Atencion");
    EXPECT_EQ(avisos_[0].texto,
              "No tiene ningun modem instalado. Instale uno y vuelva a ejecutar el programa.");
}

TEST_F(VentanaPrincipal, MiniVentanaEnTodosSusCaminos) {
    ASSERT_TRUE(Crear());
    ventana_->show();
    // Menu item 0: mini window on, every window hidden, the caption flips.
    Menu(0)->trigger();
    ASSERT_TRUE(ventana_->Mini());
    EXPECT_TRUE(ventana_->Mini()->isVisible());
    EXPECT_FALSE(ventana_->isVisible());
    EXPECT_TRUE(fMain::ModoMini());
    EXPECT_EQ(Menu(0)->text(), "&Ventana normal");
    Menu(0)->trigger();
    EXPECT_TRUE(ventana_->isVisible());
    EXPECT_FALSE(fMain::ModoMini());
    EXPECT_EQ(Menu(0)->text(), "&MiniVentana");

    // The toolbar's button hides the main window only; the mini window's X clears the flag
    // but leaves the caption, so the item then brings the windows back.
    Boton(5)->trigger();
    EXPECT_FALSE(ventana_->isVisible());
    EXPECT_EQ(Menu(0)->text(), "&Ventana normal");
    ventana_->Mini()->findChild<QPushButton*>("cmdCerrar")->click();
    EXPECT_FALSE(fMain::ModoMini());
    EXPECT_FALSE(ventana_->isVisible());
    EXPECT_EQ(Menu(0)->text(), "&Ventana normal");
    Menu(0)->trigger();
    EXPECT_TRUE(ventana_->isVisible());
    EXPECT_EQ(Menu(0)->text(), "&MiniVentana");

    // Mini window on connecting, with the live figures mirrored.
    ventana_->Configuracion().mini_ventana = true;
    Conectar();
    ASSERT_TRUE(fMain::ModoMini());
    EXPECT_FALSE(ventana_->isVisible());
    reloj_->Avanzar(60);
    ventana_->TickActual();
    EXPECT_EQ(ventana_->Mini()->findChild<QLabel*>("lTiempo")->text(), "00:01:00");
}

TEST_F(VentanaPrincipal, SiempreVisibleDesdeBarraYMenu) {
    ASSERT_TRUE(Crear());
    Boton(3)->trigger(); // pressed
    EXPECT_TRUE(ventana_->Configuracion().encima);
    EXPECT_TRUE(Menu(1)->isChecked());
    EXPECT_TRUE(ventana_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    Menu(1)->trigger();
    EXPECT_FALSE(ventana_->Configuracion().encima);
    EXPECT_FALSE(Boton(3)->isChecked());
    EXPECT_FALSE(Menu(1)->isChecked());
    EXPECT_FALSE(ventana_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(VentanaPrincipal, DosModemsYElSelector) {
    auto modems = std::make_shared<DosModems>();
    modems->rutas["0001"] = "/tmp/modem-dos.txt";
    ASSERT_TRUE(Crear(modems));
    // The first modem is in use until the user chooses: its missing path got the default.
    EXPECT_EQ(ventana_->ModemKey, "0000");
    EXPECT_EQ(ventana_->Registro().NombreLog(), "/tmp/por-defecto.txt");
    EXPECT_TRUE(modems->activos["0000"]);
    fModem* selector = ventana_->ChooserModem();
    ASSERT_TRUE(selector);
    EXPECT_TRUE(selector->isVisible());
    auto* lista = selector->findChild<QListWidget*>("List1");
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->item(1)->text(), "Modem dos");
    lista->setCurrentRow(1);
    selector->findChild<QPushButton*>("OKButton")->click();
    EXPECT_EQ(ventana_->ModemKey, "0001");
    EXPECT_EQ(fMain::Razon(), kRazonModem);
    ventana_->Activar();
    EXPECT_EQ(ventana_->Registro().NombreLog(), "/tmp/modem-dos.txt");
    EXPECT_TRUE(modems->activos["0001"]);
}

TEST_F(VentanaPrincipal, LasPaginasTrabajanSobreElEstadoDeLaVentana) {
    GuardarRegion(datos_ / kArchivoRegion, *BuscarRegion("Navarra"));
    ASSERT_TRUE(Crear());
    std::vector<QString> preguntas;
    ventana_->FijarPreguntas([&](QMessageBox::Icon, const QString& titulo, const QString&) {
        preguntas.push_back(titulo);
        return false;
    });
    // The first activation fills the tariff views (reason 3 of the load).
    ventana_->Activar();
    auto* tarifas = C<QComboBox>("cmbTarifa");
    ASSERT_TRUE(tarifas);
    EXPECT_GT(tarifas->count(), 0);
    EXPECT_EQ(tarifas->itemText(0), "Metropolitana");

    // A holiday marked on the calendar: saved at once, and the next page change asks once
    // whether to reprice the register.
    auto* cal = C<QCalendarWidget>("FestivosCal");
    ASSERT_TRUE(cal);
    emit cal->clicked(QDate(2026, 12, 24));
    EXPECT_EQ(ventana_->Configuracion().festivos.Count(), 1);
    EXPECT_TRUE(ventana_->PendienteRefresco());
    EXPECT_EQ(AjustesDeLaCarpeta().festivos.Count(), 1);
    // The region of the national holidays is the data folder's, and is saved there.
    auto* region = C<QComboBox>("cmbRegion");
    ASSERT_TRUE(region);
    EXPECT_EQ(region->currentData().toString(), "Navarra");
    region->setCurrentIndex(region->findData(QStringLiteral("Galicia")));
    ASSERT_NE(LeerRegion(datos_ / kArchivoRegion).region, nullptr);
    EXPECT_EQ(LeerRegion(datos_ / kArchivoRegion).region->nombre, "Galicia");
    auto* tab = C<QTabWidget>("SSTab1");
    tab->setCurrentIndex(4);
    tab->setCurrentIndex(0);
    ASSERT_EQ(preguntas.size(), 1u);
    EXPECT_EQ(preguntas[0], "Aviso");
    EXPECT_FALSE(ventana_->PendienteRefresco());

    // The tariff editor's launch asks for the views again at the next activation; opening it
    // and leaving without a change offers no repricing, a changed table does.
    C<QPushButton>("cmdEditor_0")->click();
    EXPECT_EQ(fMain::Razon(), kRazonTarifas);
    EXPECT_FALSE(ventana_->PendienteRefresco());
    ventana_->Activar();
    tab->setCurrentIndex(4);
    EXPECT_EQ(preguntas.size(), 1u);
    EXPECT_FALSE(ventana_->PendienteRefresco());
    // Rewritten with the same bytes (the editor saved without a change): nothing to reprice.
    const std::string tabla = *LeerArchivo(datos_ / "Tarifas.Dat");
    EscribirAtomico(datos_ / "Tarifas.Dat", tabla);
    ventana_->Activar();
    EXPECT_FALSE(ventana_->PendienteRefresco());
    prueba::EscribirTabla(datos_ / "Tarifas.Dat",
                          {prueba::TarifaEjemplo(), prueba::TarifaPlana("Provincial", "3")});
    ventana_->Activar();
    EXPECT_TRUE(ventana_->PendienteRefresco());
    EXPECT_EQ(C<QListWidget>("listTarifas")->count(), 2); // the views show the new table
    tab->setCurrentIndex(0);
    EXPECT_EQ(preguntas.size(), 2u);
}

TEST_F(VentanaPrincipal, LasVentanasDeInformesSeAbrenUnaVezYSeCierranAlDescargar) {
    ASSERT_TRUE(Crear());
    ventana_->show();
    Boton(7)->trigger();
    Boton(9)->trigger();
    C<QPushButton>("cmdFiltro")->click();
    C<QPushButton>("cmdProgramas")->click();
    C<QPushButton>("cmdArchivar")->click();
    Boton(7)->trigger(); // already open: brought to the front, not a second one
    const char* const kVentanas[] = {"fImprimir", "fGrafico", "fFiltro", "fProgramas", "fArchivo"};
    std::vector<QPointer<QWidget>> abiertas;
    for (const char* clase : kVentanas) {
        SCOPED_TRACE(clase);
        QWidget* encontrada = nullptr;
        int cuantas = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits((std::string("brivalon::") + clase).c_str())) {
                encontrada = w;
                ++cuantas;
            }
        ASSERT_EQ(cuantas, 1);
        EXPECT_TRUE(encontrada->isVisible());
        abiertas.emplace_back(encontrada);
    }
    // Closing to the tray hides them with the main window.
    ventana_->close();
    for (const auto& w : abiertas) EXPECT_FALSE(w->isVisible());
    ventana_->RestaurarDesdeBandeja();
    for (const auto& w : abiertas) EXPECT_TRUE(w->isVisible());
    // The unload closes every other window first.
    ventana_->Descargar();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& w : abiertas) EXPECT_TRUE(w.isNull() || !w->isVisible());
}

// A settings file the user may not read (left owned by root by one run under sudo) is never
// written over in that session, by any save; the user is told, and the calls wait in the modem
// log, whose pass needs the file's bonos and journal.
TEST_F(VentanaPrincipal, AjustesIlegiblesNoSeEscribenNuncaEnLaSesion) {
    const auto archivo = datos_ / "Varibles.Dat";
    const std::string texto = AjustesGuardados(archivo);
    EscribirAtomico(datos_ / "modemlog.txt",
                    "12-14-2026 09:00:00.10 - Modem simulado in use.\r\n"
                    "12-14-2026 09:00:01.00 - Recv: CONNECT 52000\r\n"
                    "12-14-2026 09:05:00.00 -                Reads : 1536 bytes\r\n"
                    "12-14-2026 09:05:00.00 -                Writes: 2560 bytes\r\n"
                    "12-14-2026 09:05:00.50 - Modem simulado closed.\r\n");
    {
        prueba::SinPermiso sin_permiso(archivo);
        ASSERT_TRUE(Crear());
        ventana_->Activar();
        ASSERT_FALSE(avisos_.empty());
        EXPECT_NE(avisos_[0].texto.indexOf("No se pueden leer los ajustes"), -1)
            << avisos_[0].texto.toStdString();
        EXPECT_NE(avisos_[0].texto.indexOf("Varibles.Dat"), -1);
        EXPECT_EQ(ventana_->Registro().Count(), 0);
        EXPECT_TRUE(ExisteArchivo(datos_ / "modemlog.txt"));
        // Changes that save at once save nothing; neither does a call, nor the unload.
        Menu(1)->trigger();
        Conectar();
        reloj_->Avanzar(60);
        C<QPushButton>("cmdConexion")->setChecked(false);
        EXPECT_EQ(ventana_->Registro().Count(), 0);
        ventana_->Descargar();
    }
    EXPECT_EQ(LeerArchivo(archivo), texto);
    for (const auto& e : std::filesystem::directory_iterator(datos_.Ruta()))
        EXPECT_EQ(e.path().filename().string().rfind("Varibles", 0) == 0,
                  e.path().filename() == "Varibles.Dat")
            << e.path();
}

// Dial-up entries that cannot be read leave every stored assignment as it was, through the
// saves of the session; the user is told where the entries would be.
TEST_F(VentanaPrincipal, ConexionesIlegiblesConservanLasAsignaciones) {
    AjustesGuardados(datos_ / "Varibles.Dat");
    entradas_ = std::make_shared<EntradasIlegibles>();
    ASSERT_TRUE(Crear());
    ventana_->Activar();
    ASSERT_EQ(avisos_.size(), 1u);
    EXPECT_NE(avisos_[0].texto.indexOf("/etc/ppp/peers"), -1) << avisos_[0].texto.toStdString();
    Menu(1)->trigger(); // always on top: saves the settings
    ventana_->Descargar();
    const Ajustes guardados = AjustesDeLaCarpeta();
    ASSERT_EQ(guardados.asignaciones.Count(), 2);
    EXPECT_EQ(guardados.asignaciones[0].tarifa, "Provincial");
    EXPECT_EQ(guardados.asignaciones[0].descuento, "BonoNet");
    EXPECT_EQ(guardados.asignaciones[1].nombre, "Trabajo");
}

// Without a usable tariff table (no file, a folder in its place, more tariffs than a table
// holds) the meter says so when it starts, and again when a call it records has no cost for
// that reason.
TEST_F(VentanaPrincipal, SinTablaDeTarifasSeAvisa) {
    enum Archivo { Ninguno, Carpeta, Demasiadas };
    struct Caso {
        const char* nombre;
        Archivo archivo;
        const char* dice;
    } casos[] = {{"sin archivo", Ninguno, "No se encuentra el archivo de tarifas"},
                 {"una carpeta", Carpeta, "es una carpeta"},
                 {"demasiadas tarifas", Demasiadas, "1 tarifas más de las 32 767"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ventana_.reset();
        avisos_.clear();
        std::filesystem::remove_all(datos_ / "Tarifas.Dat");
        if (c.archivo == Carpeta) std::filesystem::create_directory(datos_ / "Tarifas.Dat");
        if (c.archivo == Demasiadas)
            prueba::EscribirTablaRepetida(datos_ / "Tarifas.Dat", prueba::TarifaEjemplo(), 32768);
        ASSERT_TRUE(Crear());
        ventana_->Activar();
        ASSERT_FALSE(avisos_.empty());
        EXPECT_NE(avisos_[0].texto.indexOf(c.dice), -1) << avisos_[0].texto.toStdString();
        avisos_.clear();
        Conectar();
        reloj_->Avanzar(60);
        C<QPushButton>("cmdConexion")->setChecked(false);
        ASSERT_GE(ventana_->Registro().Count(), 1);
        const std::string importe = ventana_->Registro().importe(ventana_->Registro().Count() - 1);
        if (c.archivo == Demasiadas) {
            // The table's first 32 767 tariffs price the call: nothing more to tell.
            EXPECT_NE(importe, "0");
            EXPECT_TRUE(avisos_.empty());
            continue;
        }
        EXPECT_EQ(importe, "0");
        ASSERT_EQ(avisos_.size(), 1u);
        EXPECT_NE(avisos_[0].texto.indexOf("llamada sin coste"), -1)
            << avisos_[0].texto.toStdString();
        EXPECT_NE(avisos_[0].texto.indexOf(c.dice), -1);
    }
}

} // namespace
} // namespace brivalon

namespace brivalon {
namespace {

// The smallest size a window can be given: what its layout needs, or its own minimum.
QSize Minimo(const QWidget* w) {
    return w->minimumSizeHint().expandedTo(w->minimumSize());
}

// Every window of the meter fits a 1024x768 screen, and a 1920x1080 one shown at twice the
// size (960x540 logical pixels): what they can shrink to leaves room for a title bar and a
// panel (60 logical pixels), and they open no larger than the screen they open on.
TEST_F(VentanaPrincipal, CadaVentanaCabeEnUnaPantallaPequena) {
    ASSERT_TRUE(Crear());
    ventana_->show();
    ventana_->Bono().DarAlta(0, FechaHora::Serial(2026, 12, 1));
    const auto pulsar = [this](const char* nombre) { C<QPushButton>(nombre)->click(); };
    Boton(7)->trigger();  // print
    Boton(8)->trigger();  // archive
    Boton(9)->trigger();  // graphs
    Boton(14)->trigger(); // About
    pulsar("cmdFiltro");
    pulsar("cmdProgramas");
    pulsar("cmdModificar");
    pulsar("cmdPeriodo");
    Menu(0)->trigger(); // the mini window
    QApplication::processEvents();
    const QSize kPequena(960, 540 - 60);
    const char* const kEsperadas[] = {"fImprimir", "fArchivo", "fGrafico", "fAbout", "fFiltro",
                                      "fProgramas", "fBono", "fPer", "fMini"};
    for (const char* clase : kEsperadas) {
        SCOPED_TRACE(clase);
        QWidget* w = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->inherits((std::string("brivalon::") + clase).c_str())) w = t;
        ASSERT_NE(w, nullptr);
    }
    int vistas = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!QString::fromLatin1(w->metaObject()->className()).startsWith("brivalon::")) continue;
        SCOPED_TRACE(w->objectName().toStdString());
        ++vistas;
        const QSize m = Minimo(w);
        EXPECT_LE(m.width(), kPequena.width()) << "alto " << m.height();
        EXPECT_LE(m.height(), kPequena.height()) << "ancho " << m.width();
        EXPECT_LE(w->width(), 1024);
        EXPECT_LE(w->height(), 768 - 60);
    }
    EXPECT_EQ(vistas, 10); // the main window and the nine above
}

} // namespace
} // namespace brivalon

namespace brivalon {
namespace {

// Where the main window and a report window were and how big, from one start to the next.
TEST_F(VentanaPrincipal, LasVentanasVuelvenDondeEstabanAlArrancarDeNuevo) {
    ASSERT_TRUE(Crear());
    ventana_->show();
    ventana_->setGeometry(120, 90, 700, 500);
    C<QPushButton>("cmdFiltro")->click();
    QWidget* filtro = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("brivalon::fFiltro")) filtro = w;
    ASSERT_NE(filtro, nullptr);
    filtro->move(400, 300);
    QApplication::processEvents();
    const QRect principal = ventana_->geometry(), de_filtro = filtro->geometry();
    ventana_->Descargar();
    ventana_.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(Crear());
    EXPECT_EQ(ventana_->geometry(), principal); // before it is shown, as it will be shown
    ventana_->show();
    C<QPushButton>("cmdFiltro")->click();
    filtro = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("brivalon::fFiltro")) filtro = w;
    ASSERT_NE(filtro, nullptr);
    EXPECT_EQ(filtro->geometry().topLeft(), de_filtro.topLeft());
}

// The file of the windows' places: each window's line read back; a damaged line or file gives
// that window no place and harms no other.
TEST(GeometriaVentanas, IdaYVueltaYLineasDanadas) {
    CarpetaTemporal carpeta;
    const auto archivo = carpeta / "Ventanas.dat";
    QWidget a, b;
    a.setObjectName("fMain");
    b.setObjectName("fFiltro");
    a.setGeometry(10, 20, 300, 200);
    b.setGeometry(50, 60, 250, 150);
    GeometriaVentanas g(archivo);
    g.Guardar(&a);
    g.Guardar(&b);
    ASSERT_TRUE(g.Salvar());
    QWidget a2, b2;
    a2.setObjectName("fMain");
    b2.setObjectName("fFiltro");
    GeometriaVentanas leida(archivo);
    leida.Cargar();
    ASSERT_TRUE(leida.Restaurar(&a2));
    ASSERT_TRUE(leida.Restaurar(&b2));
    EXPECT_EQ(a2.geometry(), a.geometry());
    EXPECT_EQ(b2.geometry(), b.geometry());

    const std::string texto = *LeerArchivo(archivo);
    const auto corte = texto.find("fMain=");
    ASSERT_NE(corte, std::string::npos);
    EscribirAtomico(archivo, texto.substr(0, corte) + "fMain=%%%no es base64\nbasura\n");
    GeometriaVentanas danada(archivo);
    danada.Cargar();
    QWidget a3, b3;
    a3.setObjectName("fMain");
    b3.setObjectName("fFiltro");
    EXPECT_FALSE(danada.Restaurar(&a3));
    EXPECT_TRUE(danada.Restaurar(&b3));
    GeometriaVentanas ninguna(carpeta / "no-existe.dat");
    ninguna.Cargar();
    EXPECT_FALSE(ninguna.Restaurar(&a3));
}

} // namespace
} // namespace brivalon

namespace brivalon {
namespace {

// The letter a caption's mnemonic gives ("&Conectar" gives C); none for a caption without one.
QChar Mnemonico(const QString& texto) {
    for (qsizetype i = 0; i + 1 < texto.size(); ++i)
        if (texto[i] == QLatin1Char('&')) {
            if (texto[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            return texto[i + 1].toLower();
        }
    return {};
}

// Every button, box and tab of each of the meter's windows can be reached from the keyboard by
// its mnemonic, and no two controls shown together share one.
TEST_F(VentanaPrincipal, CadaBotonCasillaYPestanaConSuTeclaSinRepetir) {
    ASSERT_TRUE(Crear());
    ventana_->show();
    ventana_->Bono().DarAlta(0, FechaHora::Serial(2026, 12, 1));
    Boton(7)->trigger();
    Boton(8)->trigger();
    Boton(9)->trigger();
    C<QPushButton>("cmdFiltro")->click();
    C<QPushButton>("cmdProgramas")->click();
    C<QPushButton>("cmdModificar")->click();
    C<QPushButton>("cmdPeriodo")->click();
    QApplication::processEvents();
    auto* tab = C<QTabWidget>("SSTab1");
    QStringList faltan, repetidas;
    // The main window: its tabs, and each page with the tabs (shown together).
    for (int pagina = 0; pagina < tab->count(); ++pagina) {
        std::map<QChar, QString> usadas;
        const auto anotar = [&](const QString& donde, const QString& texto) {
            const QChar m = Mnemonico(texto);
            if (m.isNull()) {
                faltan << donde + ": " + texto;
                return;
            }
            if (usadas.count(m)) repetidas << donde + ": " + texto + " / " + usadas[m];
            usadas[m] = texto;
        };
        for (int t = 0; t < tab->count(); ++t) anotar("SSTab1", tab->tabText(t));
        // A calendar's month and year buttons are its own, reached from its day grid (Page Up,
        // Page Down, a date typed in).
        const auto en_calendario = [](QWidget* w) {
            for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
                if (qobject_cast<QCalendarWidget*>(p)) return true;
            return false;
        };
        for (QAbstractButton* b : tab->widget(pagina)->findChildren<QAbstractButton*>())
            if (!b->text().isEmpty() && !en_calendario(b))
                anotar(tab->widget(pagina)->objectName(), b->text());
        for (QTabBar* barra : tab->widget(pagina)->findChildren<QTabBar*>())
            if (barra != tab->tabBar())
                for (int t = 0; t < barra->count(); ++t) anotar(barra->objectName(), barra->tabText(t));
    }
    // The other windows, each by itself; a wizard's steps (its "Picture" panels) are shown one
    // at a time, each with the window's own buttons.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == ventana_.get() || !w->isVisible() ||
            !QString::fromLatin1(w->metaObject()->className()).startsWith("brivalon::"))
            continue;
        std::map<QString, std::vector<QAbstractButton*>> grupos; // "" for the window's own
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (b->text().isEmpty() || qobject_cast<QToolButton*>(b)) continue;
            QString paso;
            for (QWidget* p = b->parentWidget(); p && p != w; p = p->parentWidget())
                if (p->objectName().startsWith("Picture")) paso = p->objectName();
            grupos[paso].push_back(b);
        }
        for (const auto& [paso, botones] : grupos) {
            std::vector<QAbstractButton*> juntos = botones;
            if (!paso.isEmpty())
                juntos.insert(juntos.end(), grupos[QString()].begin(), grupos[QString()].end());
            std::map<QChar, QString> usadas;
            for (QAbstractButton* b : juntos) {
                const QString donde = w->objectName() + " " + paso + ": " + b->text();
                const QChar m = Mnemonico(b->text());
                if (m.isNull()) {
                    if (!faltan.contains(donde)) faltan << donde;
                    continue;
                }
                if (usadas.count(m)) repetidas << donde + " / " + usadas[m];
                usadas[m] = b->text();
            }
        }
    }
    EXPECT_TRUE(faltan.isEmpty()) << faltan.join("\n").toStdString();
    EXPECT_TRUE(repetidas.isEmpty()) << repetidas.join("\n").toStdString();
}

} // namespace
} // namespace brivalon

namespace brivalon {
namespace {

// The window the meter opened last of a class, if it is there.
QWidget* Abierta(const char* clase) {
    QWidget* r = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits(clase) && w->isVisible()) r = w;
    return r;
}

// What only the toolbar offers is on keys too: print, archive, graphs, the mini window,
// always-on-top, help and quit, each pressed on the main window as a user would.
TEST_F(VentanaPrincipal, LaBarraDeHerramientasConTeclas) {
    std::filesystem::create_directory_symlink(BRIVALON_AYUDA, datos_ / "help");
    ASSERT_TRUE(Crear());
    lanzador_->ayuda = false; // the help in the meter's own window, to be seen
    ventana_->show();
    QApplication::setActiveWindow(ventana_.get());
    const auto pulsar = [this](int tecla, Qt::KeyboardModifiers mod) {
        ventana_->activateWindow();
        QApplication::setActiveWindow(ventana_.get());
        QTest::keyClick(ventana_.get(), static_cast<Qt::Key>(tecla), mod);
        QApplication::processEvents();
    };
    struct Caso {
        const char* nombre;
        int tecla;
        Qt::KeyboardModifiers mod;
        std::function<bool()> hecho;
    };
    const Caso kCasos[] = {
        {"imprimir", Qt::Key_P, Qt::ControlModifier, [] { return Abierta("brivalon::fImprimir"); }},
        {"archivar", Qt::Key_S, Qt::ControlModifier, [] { return Abierta("brivalon::fArchivo"); }},
        {"grafico", Qt::Key_G, Qt::ControlModifier, [] { return Abierta("brivalon::fGrafico"); }},
        {"ayuda", Qt::Key_F1, Qt::NoModifier,
         [] {
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (w->objectName() == "fAyuda" && w->isVisible()) return true;
             return false;
         }},
        {"siempre visible", Qt::Key_T, Qt::ControlModifier,
         [this] { return ventana_->Configuracion().encima; }},
        {"mini ventana", Qt::Key_M, Qt::ControlModifier,
         [this] { return ventana_->Mini() && ventana_->Mini()->isVisible(); }},
    };
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_FALSE(c.hecho());
        pulsar(c.tecla, c.mod);
        EXPECT_TRUE(c.hecho());
    }
    // Quit ends the program: the register and the settings saved, the icon gone.
    fMain::ModoMini() = false;
    pulsar(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(ventana_->TemporizadorActual());
    EXPECT_TRUE(ExisteArchivo(datos_ / "Varibles.Dat"));
    EXPECT_TRUE(ventana_->TextoBandeja().isEmpty() || !ventana_->isVisible());
}

// Shift+F10 and the Menu key open the popup menu beside what has the focus; inside the register
// grid Tab goes on to the next control and Ctrl+Tab to the next page, instead of moving from
// cell to cell.
TEST_F(VentanaPrincipal, MenuYRejillaDesdeElTeclado) {
    ASSERT_TRUE(Crear());
    ventana_->show();
    QApplication::setActiveWindow(ventana_.get());
    auto* tab = C<QTabWidget>("SSTab1");
    for (const auto& [tecla, mod] : {std::pair{Qt::Key_F10, Qt::ShiftModifier},
                                     std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
        SCOPED_TRACE(tecla);
        tab->tabBar()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), tecla, mod);
        QApplication::processEvents();
        EXPECT_TRUE(ventana_->MenuEmergente()->isVisible());
        ventana_->MenuEmergente()->hide();
    }
    tab->setCurrentIndex(4);
    auto* grid = C<QTableView>("Grid1");
    grid->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), grid);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tab->currentIndex(), 5);
}

// A holiday marked with the keyboard alone: the page by its tab's letter, Tab on to the calendar,
// an arrow to a working day, Space; the settings saved with it, and the next page change offers
// to reprice the register.
TEST_F(VentanaPrincipal, UnFestivoSeMarcaSoloConElTeclado) {
    ASSERT_TRUE(Crear());
    ventana_->show();
    QApplication::setActiveWindow(ventana_.get());
    auto* tab = C<QTabWidget>("SSTab1");
    auto* cal = C<QCalendarWidget>("FestivosCal");
    ASSERT_TRUE(tab && cal);
    QTest::keyClick(ventana_.get(), Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(tab->currentWidget()->objectName(), "pagFestivos");
    const auto en_calendario = [cal] {
        QWidget* f = QApplication::focusWidget();
        return f && cal->isAncestorOf(f) && qobject_cast<QAbstractItemView*>(f);
    };
    for (int i = 0; i < 30 && !en_calendario(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(en_calendario());
    do
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    while (cal->selectedDate().dayOfWeek() == Qt::Sunday);
    const QDate dia = cal->selectedDate();
    EXPECT_EQ(ventana_->Configuracion().festivos.Count(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(ventana_->Configuracion().festivos.Contiene(
        FechaHora::Serial(dia.year(), dia.month(), dia.day())));
    EXPECT_TRUE(ventana_->PendienteRefresco());
    EXPECT_EQ(AjustesDeLaCarpeta().festivos.Count(), 1);
}

} // namespace
} // namespace brivalon
