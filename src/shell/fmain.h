#pragma once
// The main window `fMain`: it lives from start to end, owns nearly all of the meter's state and
// drives the road of one call: the monitor (tmEstado), the live meter (tmActual), the clock
// (tmHora), the connect button, the register's passes over the modem log, the notification-area
// icon, the popup menu and the toolbar.

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bono.h"
#include "core/conexion.h"
#include "core/llamada.h"
#include "monitor/camino.h"
#include "monitor/medidor.h"
#include "monitor/pasada_hilo.h"
#include "platform/plataforma.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "shell/fmini.h"
#include "shell/paginas.h"
#include "ventanas/estado.h"
#include "ventanas/fmodem.h"
#include "ventanas/geometria.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTextBrowser;
class QTimer;
class QToolBar;

namespace brivalon {

class fAbout;
class GridRegistro;
class fArchivo;
class fFiltro;
class fGrafico;
class fImprimir;
class fProgramas;
class VentanasPropias;

class fMain : public QMainWindow {
    Q_OBJECT
public:
    struct Opciones {
        std::filesystem::path carpeta; // the data folder
        std::string pagina_autor;      // the author's home page (the "Internet" buttons)
        bool temporizadores = true;    // tests drive the ticks by hand
        // Whether the desktop has a notification area; without one, closing minimises instead
        // of hiding (a hidden meter could not be brought back). Unset: ask Qt.
        std::optional<bool> bandeja;
        // The arguments the meter was started with that the start-at-login entry must repeat
        // (the data folder, the simulator).
        std::vector<std::string> argumentos;
        // False for a data folder that must not touch the user's login (a demo's): the
        // start-at-login option then writes and removes nothing.
        bool sesion = true;
        // Where the tariff editor and the help are looked for; unset: beside the program.
        std::optional<std::filesystem::path> carpeta_programa;
        // The pass at a call's end on a thread of its own, so that the window never waits for
        // the disk (the program's choice; tests that drive the window by hand keep it on theirs).
        bool pasada_en_hilo = false;
    };
    // Shows a message to the user; tests catch them instead of clicking boxes away.
    using FuncionMensaje =
        std::function<void(QMessageBox::Icon, const QString& titulo, const QString& texto)>;

    fMain(Plataforma plataforma, Opciones opciones, QWidget* parent = nullptr);
    ~fMain() override;

    // The load, in its fixed order. False when the program must end (another instance runs, or
    // no modem is installed: the message has been shown).
    bool Cargar();
    // The unload: every other window closed, register and settings saved. Runs once.
    void Descargar();
    // End the program: unload and quit the application.
    void Terminar();

    // The three timers' ticks and the activation handler.
    void TickEstado();
    void TickActual();
    void TickHora();
    // The next pass over the modem log at a call's end, while its last section is still open
    // (a single-shot timer runs it every half second until the pass succeeds or gives up).
    void SeguirPasos();
    // A pass on its own thread has ended: its result is taken back.
    void PasadaTerminada();
    void Activar();
    // The connect button's change handler (also run when code sets the button).
    void CambioConexion(bool pulsado);
    // Double click on the notification-area icon: every window back, the main one in front.
    void RestaurarDesdeBandeja();
    // A second start's request: the meter's window (the mini window in its mode) to the front.
    void TraerAlFrente();
    // Dials the entry selected in listaConexiones.
    void MarcarSeleccionada();

    void FijarMensajes(FuncionMensaje f) { mensaje_ = std::move(f); }
    // Says something without waiting: the notification-area icon's message, or a message box
    // that does not block where there is no notification area. Tests catch them instead.
    using FuncionNotificacion = std::function<void(const QString& texto)>;
    void FijarNotificaciones(FuncionNotificacion f) { notificacion_ = std::move(f); }
    void Notificar(const QString& texto);
    // Answers Yes/No questions; tests answer them instead of clicking.
    using FuncionPregunta =
        std::function<bool(QMessageBox::Icon, const QString& titulo, const QString& texto)>;
    void FijarPreguntas(FuncionPregunta f) { pregunta_ = std::move(f); }
    // A problem to tell the user once, at the next activation.
    void Avisar(const std::string& texto) {
        if (!problema_carga_.empty()) problema_carga_ += '\n';
        problema_carga_ += texto;
    }

    // Public state the other windows and the tests use.
    QString ModemKey;
    Log& Registro() { return log_; }
    cBono& Bono() { return bono_; }
    Ajustes& Configuracion() { return ajustes_; }
    const Rearmes& Alertas() const { return rearmes_; }
    EstadoMonitor Monitor() const { return estado_monitor_; }
    bool EnLlamada() const { return en_llamada_; }
    FechaHora InicioLlamada() const { return inicio_llamada_; }
    bool NuevaConexion() const { return nueva_conexion_; }
    bool PendienteRefresco() const { return pendiente_refresco_; }
    FechaHora PeriodoIni() const { return periodo_ini_; }
    FechaHora PeriodoFin() const { return periodo_fin_; }
    QString TextoBandeja() const;
    bool TemporizadorActual() const;
    fMini* Mini() const { return mini_; }
    fModem* ChooserModem() const { return chooser_; }
    QMenu* MenuEmergente() const { return mnuOne_; }
    bool PasosPendientes() const { return pasos_ != nullptr; }

    // Program-wide state.
    static int16_t& Razon();
    static bool& ModoMini();

    // Refills the register grid with the calls of the range (both ends included).
    void RellenaGrid(FechaHora desde, FechaHora hasta);
    int FilasGrid() const;

    QMenu* createPopupMenu() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    void CambioPagina(int actual); // SSTab1's page change
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    void Mensaje(QMessageBox::Icon icono, const QString& titulo, const QString& texto);

    // Whether the desktop has a notification area now (a panel may come and go).
    bool HayBandeja() const;
    // The meter's own windows: the main window, the mini window, the About box, dialogs and
    // windows opened from the main window; never Qt's helper windows such as the tray icon's.
    bool EsVentanaPropia(QWidget* w) const;
    // Hides one of the meter's windows (minimises the main one where there is no notification
    // area) and remembers it for MostrarOcultas.
    void Ocultar(QWidget* w);
    // Every window Ocultar hid back on screen, the main one in front.
    void MostrarOcultas();
    void VigilarBandeja();
    void CrearMenus();
    void CrearBarra();
    void CrearBandeja();
    void ConectarControles();
    void DetectarModems(bool& seguir);
    void AplicarLogModem();
    void CargarEntradas();
    void CargarRegistro();
    void PeriodoActual();
    // Saves the settings now; a failure is told at the next activation, or handed back.
    bool GuardarAjustes(std::string* problema = nullptr);
    // Whether Tarifas.Dat holds other bytes than when the meter last looked (its signature
    // first, so that an unchanged file is not read); remembers what it holds now.
    bool TarifasCambiadas();

    void InicioDeLlamada(const CaminoLlamada::Paso& paso);
    // The connect button's state and caption, without its change handler.
    void FijarBoton(bool pulsado);
    // The user's release while a dial is in progress: the dial stopped.
    void CancelarMarcado();
    void AccionesAlConectar();
    void FinDeLlamada();
    void FijarLampara(int paleta);
    void RefrescarBono();
    // The alerts of a tick: each said on screen (so that an alert without a sound file or a
    // sound device is still seen) and sounded.
    void Alertas(const std::vector<QString>& textos);

    void CambioMini();         // popup item 0
    void MostrarMini();        // the mini window created, placed and shown
    void EntrarMiniSoloMain(); // toolbar 5 and the connect-time action
    void CambioEncima(bool desde_menu, bool pulsado);
    void AplicarEncima();
    void IniciarPrograma(const QString& programa, const QStringList& args, EstadoVentana estado,
                         bool foco, const QString& nombre);
    void AbrirEscritorio(int programa);
    void LanzarEditor();
    void AbrirInternet();
    void AbrirAyuda();
    // The help in a window of the meter's own (where the desktop's viewer cannot show it).
    void MostrarAyudaPropia(const std::filesystem::path& ayuda);
    void MostrarAcerca();
    void MostrarImprimir();
    void MostrarGrafico();
    void MostrarFiltro();
    void MostrarProgramas();
    void MostrarArchivo();
    template <class T, class Crear> bool Ventana(QPointer<T>& ventana, Crear crear);
    void MostrarMenu(const QPoint& global);
    std::filesystem::path CarpetaPrograma() const;

    Plataforma plataforma_;
    Opciones opciones_;
    FuncionMensaje mensaje_;
    FuncionNotificacion notificacion_;
    FuncionPregunta pregunta_;
    bool Pregunta(QMessageBox::Icon icono, const QString& titulo, const QString& texto);

    // The model the window owns.
    cBono bono_;
    Ajustes ajustes_;
    Log log_;
    cLlamada llamada_;
    Rearmes rearmes_;
    RelojAvisos reloj_avisos_;
    EstadoMonitor estado_monitor_ = EstadoMonitor::Inicial;
    bool en_llamada_ = false;
    FechaHora inicio_llamada_;
    bool nueva_conexion_ = false;
    bool pendiente_refresco_ = false;
    std::optional<FirmaArchivo> firma_tarifas_; // Tarifas.Dat as the meter last saw it
    std::optional<std::string> datos_tarifas_;
    FechaHora periodo_ini_, periodo_fin_;
    std::string problema_carga_; // told once, at the first activation
    bool descargado_ = false;
    bool registro_intocable_ = false; // the register file could not be read: never written
    // The settings file could not be read: it is never written, and no pass takes calls (their
    // bonos and journal items are in that file); the calls wait in the modem log.
    bool ajustes_intocables_ = false;
    bool saliendo_ = false;
    bool bandeja_vista_ = false; // a notification area was there at the last look
    std::vector<QPointer<QWidget>> ocultas_;
    GeometriaVentanas geometria_; // where each window was, kept across hiding and starts
    VentanasPropias* ventanas_ = nullptr;
    int pagina_anterior_ = 0;
    bool medidor_activo_ = false; // tmActual runs (or would, with the timers off)
    CaminoLlamada camino_;
    bool fin_por_monitor_ = false; // the monitor ends the call: its link is gone already
    std::unique_ptr<PasosFinLlamada> pasos_;
    std::unique_ptr<PasadaEnHilo> pasada_; // the pass running on its own thread
    bool guardar_tras_pasada_ = false;     // settings to save once that pass is taken back
    void DespuesDePasar(PasosFinLlamada::Resultado r);
    std::filesystem::path url_temporal_; // the last Internet shortcut, removed at next use/exit

    // Widgets outside the pages.
    QTabWidget* SSTab1 = nullptr;
    QToolBar* Toolbar1 = nullptr;
    // The toolbar's buttons (Toolbar1_1 .. Toolbar1_15).
    QAction* tbSalir_ = nullptr;
    QAction* tbEncima_ = nullptr;
    QAction* tbMini_ = nullptr;
    QAction* tbConfigurar_ = nullptr; // the desktop's regional settings
    QAction* tbImprimir_ = nullptr;
    QAction* tbArchivar_ = nullptr;
    QAction* tbGrafico_ = nullptr;
    QAction* tbCalculadora_ = nullptr;
    QAction* tbCalendario_ = nullptr;
    QAction* tbInformacion_ = nullptr;
    QAction* tbAyuda_ = nullptr;
    // The popup menu `mnuOne` and its entries (mnu_0 .. mnu_9).
    QMenu* mnuOne_ = nullptr;
    QAction* mnuMini_ = nullptr;
    QAction* mnuEncima_ = nullptr;
    QAction* mnuConectarCon_ = nullptr; // the submenu `mnuCon` of the dial-up entries
    QAction* mnuDesconectar_ = nullptr;
    QAction* mnuConfigurar_ = nullptr;
    QAction* mnuAcerca_ = nullptr;
    QAction* mnuTerminar_ = nullptr;
    QMenu* mnuConMenu_ = nullptr;
    QSystemTrayIcon* cSysTray1 = nullptr;
    QTimer* tmEstado = nullptr;
    QTimer* tmActual = nullptr;
    QTimer* tmHora = nullptr;
    QTimer* tmPasos = nullptr;
    QPushButton* cmdConexion = nullptr;
    QPointer<fMini> mini_;
    QPointer<fModem> chooser_;
    QPointer<fAbout> acerca_;
    QPointer<fImprimir> imprimir_;
    QPointer<fGrafico> grafico_;
    QPointer<fFiltro> filtro_;
    QPointer<fProgramas> programas_;
    QPointer<fArchivo> archivo_;
    QPointer<QTextBrowser> ayuda_; // the help, where no desktop handler shows it

    // The pages, over the state the window owns.
    std::unique_ptr<EstadoPrincipal> estado_;
    Paginas paginas_;
    GridRegistro* grid_ = nullptr; // the register page's
};

} // namespace brivalon
