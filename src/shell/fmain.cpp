#include "shell/fmain.h"

#include <cstdio>
#include <utility>

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

#include "core/archivo.h"
#include "core/carpeta.h"
#include "core/periodo.h"
#include "core/reloj.h"
#include "core/texto.h"
#include "settings/permisos.h"
#include "shell/controles.h"
#include "shell/escritorio.h"
#include "shell/fabout.h"
#include "shell/fmini.h"
#include "shell/paginas.h"
#include "tools/farchivo.h"
#include "tools/ffiltro.h"
#include "tools/fgrafico.h"
#include "tools/fimprimir.h"
#include "tools/fprogramas.h"
#include "ventanas/estado.h"
#include "ventanas/fmodem.h"
#include "ventanas/grid_registro.h"
#include "ventanas/iconos.h"
#include "ventanas/ventanas_propias.h"

namespace brivalon {

namespace {

const QString kTitulo = QStringLiteral("Brivalon");
// CambioMini compares the menu entry's text with this caption to know which way to switch, so the
// entry must carry exactly one of these two strings.
constexpr const char* kMiniVentana = "&MiniVentana";
constexpr const char* kVentanaNormal = "&Ventana normal";

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string S(const QString& s) {
    return s.toStdString();
}

} // namespace

// One value for the whole process, returned by reference so that it can be both read and set. It
// holds why the main window must refresh something at its next activation; kRazonNada means
// nothing is waiting.
int16_t& fMain::Razon() {
    static int16_t razon = kRazonNada;
    return razon;
}

// True while the mini window stands in for the main one. It is shared by the whole process and
// guards each place that would hide, restore or update the mini window.
bool& fMain::ModoMini() {
    static bool modo = false;
    return modo;
}

fMain::fMain(Plataforma plataforma, Opciones opciones, QWidget* parent)
    : QMainWindow(parent), plataforma_(std::move(plataforma)), opciones_(std::move(opciones)),
      llamada_(opciones_.carpeta / "Tarifas.Dat"), geometria_(opciones_.carpeta / "Ventanas.dat") {
    setObjectName("fMain");
    setWindowTitle(kTitulo);
    setWindowIcon(IconoPrograma());

    estado_ = std::make_unique<EstadoPrincipal>(EstadoPrincipal{
        ajustes_, bono_, log_, llamada_, pendiente_refresco_, periodo_ini_, periodo_fin_,
        [this] { GuardarAjustes(); },
        [this](QMessageBox::Icon i, const QString& t, const QString& x) { Mensaje(i, t, x); },
        [this](QMessageBox::Icon i, const QString& t, const QString& x) {
            return Pregunta(i, t, x);
        },
        [this](FechaHora desde, FechaHora hasta) { RellenaGrid(desde, hasta); }, Razon(),
        std::nullopt, [this](const QString& texto) { Notificar(texto); }});
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    paginas_ = ConstruirPaginas(SSTab1, *estado_, plataforma_.sonido.get(), &rearmes_,
                                opciones_.carpeta / kArchivoRegion);
    setCentralWidget(SSTab1);
    cmdConexion = paginas_.llamada->BotonConexion();
    paginas_.descuentos->en_llamada = [this] { return en_llamada_; };
    grid_ = &paginas_.registro->Grid();
    connect(SSTab1, &QTabWidget::currentChanged, this, &fMain::CambioPagina);

    CrearMenus();
    CrearBarra();
    CrearBandeja();
    ConectarControles();
    ventanas_ = new VentanasPropias(
        this, [this](QWidget* w) { return EsVentanaPropia(w); },
        [this] { return ajustes_.encima; });

    tmEstado = new QTimer(this);
    tmEstado->setObjectName("tmEstado");
    tmEstado->setInterval(500);
    connect(tmEstado, &QTimer::timeout, this, &fMain::TickEstado);
    tmActual = new QTimer(this);
    tmActual->setObjectName("tmActual");
    tmActual->setInterval(1000);
    connect(tmActual, &QTimer::timeout, this, &fMain::TickActual);
    tmHora = new QTimer(this);
    tmHora->setObjectName("tmHora");
    tmHora->setInterval(1000);
    connect(tmHora, &QTimer::timeout, this, &fMain::TickHora);
    tmPasos = new QTimer(this);
    tmPasos->setSingleShot(true);
    tmPasos->setInterval(PasosFinLlamada::kIntervaloMs);
    connect(tmPasos, &QTimer::timeout, this, &fMain::SeguirPasos);
}

fMain::~fMain() {
    // The windows and controllers go before the state they work on.
    delete imprimir_.data();
    delete grafico_.data();
    delete filtro_.data();
    delete programas_.data();
    delete archivo_.data();
    delete ayuda_.data();
    delete SSTab1;
    if (!url_temporal_.empty()) BorrarArchivo(url_temporal_);
    // The windows without a parent live no longer than the main window.
    delete mini_.data();
    delete acerca_.data();
}

void fMain::Mensaje(QMessageBox::Icon icono, const QString& titulo, const QString& texto) {
    if (mensaje_) {
        mensaje_(icono, titulo, texto);
        return;
    }
    // On the way out (a signal, the session's end) nobody may be there to close a box, and the
    // program must end: what it has to say goes to standard error.
    if (saliendo_) {
        std::fprintf(stderr, "brivalon: %s\n", texto.toLocal8Bit().constData());
        return;
    }
    QMessageBox caja(icono, titulo, texto, QMessageBox::Ok, isVisible() ? this : nullptr);
    caja.exec();
}

void fMain::Notificar(const QString& texto) {
    if (notificacion_) {
        notificacion_(texto);
        return;
    }
    if (HayBandeja() && cSysTray1 && cSysTray1->isVisible()) {
        cSysTray1->showMessage(kTitulo, texto, QSystemTrayIcon::Information);
        return;
    }
    auto* caja = new QMessageBox(QMessageBox::Information, kTitulo, texto, QMessageBox::Ok,
                                 isVisible() ? this : nullptr);
    caja->setAttribute(Qt::WA_DeleteOnClose);
    caja->setModal(false);
    caja->show();
}

void fMain::Alertas(const std::vector<QString>& textos) {
    for (const QString& t : textos) {
        Notificar(t);
        if (plataforma_.sonido) plataforma_.sonido->Reproducir(ajustes_.sonido);
    }
}

// Anything but Yes counts as no, including a box closed without an answer.
bool fMain::Pregunta(QMessageBox::Icon icono, const QString& titulo, const QString& texto) {
    if (pregunta_) return pregunta_(icono, titulo, texto);
    QMessageBox caja(icono, titulo, texto, QMessageBox::Yes | QMessageBox::No,
                     isVisible() ? this : nullptr);
    return caja.exec() == QMessageBox::Yes;
}

// ---- Menus, toolbar, icon ----------------------------------------------------------------

void fMain::CrearMenus() {
    mnuOne_ = new QMenu(this);
    mnuOne_->setObjectName("mnuOne");
    // The entries keep the design's numbers in their names (mnu_0 .. mnu_9, separators too).
    int numero = 0;
    const auto entrada = [this, &numero](const char* texto) {
        QAction* a = mnuOne_->addAction(QString::fromUtf8(texto));
        a->setObjectName(QStringLiteral("mnu_%1").arg(numero++));
        return a;
    };
    const auto separador = [this, &numero] {
        mnuOne_->addSeparator()->setObjectName(QStringLiteral("mnu_%1").arg(numero++));
    };
    mnuMini_ = entrada(kMiniVentana);
    mnuEncima_ = entrada("&Siempre visible");
    separador();
    mnuConMenu_ = new QMenu(QStringLiteral("&Conectar con"), mnuOne_);
    mnuConMenu_->setObjectName("mnuCon");
    mnuConectarCon_ = mnuOne_->addMenu(mnuConMenu_);
    mnuConectarCon_->setObjectName(QStringLiteral("mnu_%1").arg(numero++));
    mnuDesconectar_ = entrada("&Desconectar");
    separador();
    mnuConfigurar_ = entrada("C&onfigurar");
    mnuAcerca_ = entrada("&Acerca de ");
    separador();
    mnuTerminar_ = entrada("&Terminar");

    mnuEncima_->setCheckable(true);
    connect(mnuMini_, &QAction::triggered, this, &fMain::CambioMini);
    connect(mnuEncima_, &QAction::triggered, this, [this] { CambioEncima(true, false); });
    connect(mnuDesconectar_, &QAction::triggered, this, [this] {
        if (cmdConexion->isChecked())
            cmdConexion->setChecked(false);
        else
            CambioConexion(false);
    });
    connect(mnuConfigurar_, &QAction::triggered, this, [this] {
        showNormal();
        show();
        SSTab1->setCurrentWidget(paginas_.configuracion);
    });
    connect(mnuAcerca_, &QAction::triggered, this, &fMain::MostrarAcerca);
    connect(mnuTerminar_, &QAction::triggered, this, &fMain::Terminar);
    QAction* con0 = mnuConMenu_->addAction(QString());
    con0->setObjectName("mnuCon_0");
}

void fMain::CrearBarra() {
    Toolbar1 = addToolBar(QStringLiteral("Barra"));
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    // Only the meter's popup opens on the toolbar (the event filter shows it), and nothing can
    // hide the toolbar, which holds commands found nowhere else.
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    Toolbar1->toggleViewAction()->setEnabled(false);
    Toolbar1->toggleViewAction()->setVisible(false);
    Toolbar1->installEventFilter(this);
    // The buttons keep the design's numbers in their names, counted from 1 (Toolbar1_1 ..
    // Toolbar1_15, separators too).
    int numero = 1;
    const auto boton = [this, &numero](const char* texto, const char* imagen) {
        QAction* a = Toolbar1->addAction(IconoDe(imagen), QString::fromUtf8(texto));
        a->setToolTip(QString::fromUtf8(texto));
        a->setObjectName(QStringLiteral("Toolbar1_%1").arg(numero++));
        // Whatever the button, the menu's always-on-top mark follows the setting.
        connect(a, &QAction::triggered, this, [this] { mnuEncima_->setChecked(ajustes_.encima); });
        return a;
    };
    const auto separador = [this, &numero] {
        Toolbar1->addSeparator()->setObjectName(QStringLiteral("Toolbar1_%1").arg(numero++));
    };
    tbSalir_ = boton("Salir de la aplicacion", "Salir16");
    separador();
    tbEncima_ = boton("Fijar siempre visible", "Pin161");
    separador();
    tbMini_ = boton("Mini Ventana", "MiniWindow1");
    tbConfigurar_ = boton("Configurar", "Configurar");
    tbImprimir_ = boton("Imprimir", "Print");
    tbArchivar_ = boton("Archivar", "Save");
    tbGrafico_ = boton("Grafico", "Drawing");
    separador();
    tbCalculadora_ = boton("Calculadora", "Calculadora1");
    tbCalendario_ = boton("Calendario", "Calendario1");
    separador();
    tbInformacion_ = boton("Informacion del programa", "Info16");
    tbAyuda_ = boton("Ayuda", "help3");

    // The commands found only on the toolbar have keys of their own, named in their tips.
    const std::pair<QAction*, QKeySequence> kTeclas[] = {
        {tbSalir_, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {tbEncima_, QKeySequence(Qt::CTRL | Qt::Key_T)},
        {tbMini_, QKeySequence(Qt::CTRL | Qt::Key_M)},
        {tbImprimir_, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {tbArchivar_, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {tbGrafico_, QKeySequence(Qt::CTRL | Qt::Key_G)},
        {tbAyuda_, QKeySequence(Qt::Key_F1)},
    };
    for (const auto& [accion, tecla] : kTeclas) {
        accion->setShortcut(tecla);
        accion->setShortcutContext(Qt::WindowShortcut);
        accion->setToolTip(accion->toolTip() + QStringLiteral(" (") +
                           tecla.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    }
    // The popup menu from the keyboard too: Shift+F10 and the Menu key, beside what has the
    // focus.
    for (const QKeySequence& tecla :
         {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
        auto* atajo = new QShortcut(tecla, this);
        connect(atajo, &QShortcut::activated, this, [this] {
            QWidget* foco = QApplication::focusWidget();
            if (!foco || foco->window() != this) foco = SSTab1->tabBar();
            MostrarMenu(foco->mapToGlobal(foco->rect().center()));
        });
    }

    tbEncima_->setCheckable(true);
    connect(tbSalir_, &QAction::triggered, this, &fMain::Terminar);
    connect(tbEncima_, &QAction::triggered, this,
            [this](bool pulsado) { CambioEncima(false, pulsado); });
    connect(tbMini_, &QAction::triggered, this, &fMain::EntrarMiniSoloMain);
    connect(tbConfigurar_, &QAction::triggered, this,
            [this] { AbrirEscritorio(static_cast<int>(ProgramaEscritorio::Regional)); });
    connect(tbCalculadora_, &QAction::triggered, this,
            [this] { AbrirEscritorio(static_cast<int>(ProgramaEscritorio::Calculadora)); });
    connect(tbCalendario_, &QAction::triggered, this,
            [this] { AbrirEscritorio(static_cast<int>(ProgramaEscritorio::Calendario)); });
    connect(tbInformacion_, &QAction::triggered, this, &fMain::MostrarAcerca);
    connect(tbAyuda_, &QAction::triggered, this, &fMain::AbrirAyuda);
    connect(tbImprimir_, &QAction::triggered, this, &fMain::MostrarImprimir);
    connect(tbGrafico_, &QAction::triggered, this, &fMain::MostrarGrafico);
    connect(tbArchivar_, &QAction::triggered, this, &fMain::MostrarArchivo);
}

// The icon is created but not shown here; Cargar shows it.
void fMain::CrearBandeja() {
    cSysTray1 = new QSystemTrayIcon(IconoBandeja(false), this);
    cSysTray1->setObjectName("cSysTray1");
    cSysTray1->setContextMenu(mnuOne_);
    connect(cSysTray1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) {
                if (r == QSystemTrayIcon::DoubleClick) RestaurarDesdeBandeja();
            });
}

QMenu* fMain::createPopupMenu() {
    // Qt's own menu of toolbars would hide the toolbar.
    return nullptr;
}

// A value in the options overrides the detection. Otherwise the system is asked at each call,
// since a notification area can come and go while the program runs.
bool fMain::HayBandeja() const {
    return opciones_.bandeja.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

// Decides which top-level windows are hidden, brought back and closed together with the meter.
// Menus, and window types such as popups and tooltips, are left out although Qt also lists them as
// top-level.
bool fMain::EsVentanaPropia(QWidget* w) const {
    if (!w || !w->isWindow() || qobject_cast<QMenu*>(w)) return false;
    const Qt::WindowType tipo = w->windowType();
    if (tipo != Qt::Window && tipo != Qt::Dialog && tipo != Qt::Tool) return false;
    // Qt's own helper windows (the notification-area icon's on XEmbed trays) have no parent and
    // are no dialog: they are never hidden with the meter's windows.
    return w == this || w == mini_.data() || w == acerca_.data() || w->parentWidget() ||
           qobject_cast<QDialog*>(w);
}

void fMain::Ocultar(QWidget* w) {
    // Shown again where it was: the window system may place a window mapped anew elsewhere.
    geometria_.Guardar(w);
    if (w == this && !HayBandeja()) {
        // No notification area to come back from: the window stays on the task bar.
        showMinimized();
    } else {
        w->hide();
    }
    ocultas_.emplace_back(w);
}

void fMain::MostrarOcultas() {
    auto ocultas = std::move(ocultas_);
    ocultas_.clear();
    // Each where it was hidden: once mapped, the window system places a window as it likes
    // unless the window asks again for its place.
    for (const QPointer<QWidget>& w : ocultas)
        if (w && w != this && !(w == mini_.data() && ModoMini())) {
            w->showNormal();
            w->show();
            geometria_.Restaurar(w);
        }
    const bool oculta = !isVisible();
    showNormal();
    show();
    if (oculta) geometria_.Restaurar(this);
    raise();
    activateWindow();
}

void fMain::VigilarBandeja() {
    // A notification area that appears after the start (or comes back after a restart of the
    // panel) gets the icon.
    const bool hay = HayBandeja();
    // TickHora calls this at each tick, so only the step from no area to an area counts; without
    // bandeja_vista_ the icon would be hidden and shown every second.
    if (hay && !bandeja_vista_ && cSysTray1) {
        cSysTray1->hide();
        cSysTray1->show();
    }
    bandeja_vista_ = hay;
}

// In mini mode the mini window stands for the program, so it is raised and the main window stays
// hidden.
void fMain::TraerAlFrente() {
    if (ModoMini() && mini_) {
        mini_->show();
        mini_->raise();
        mini_->activateWindow();
        return;
    }
    RestaurarDesdeBandeja();
}

QString fMain::TextoBandeja() const {
    return cSysTray1 ? cSysTray1->toolTip() : QString();
}

// Reads the flag and not tmActual, which stays stopped during a call when the options turn the
// timers off.
bool fMain::TemporizadorActual() const {
    return medidor_activo_;
}

void fMain::ConectarControles() {
    connect(cmdConexion, &QPushButton::toggled, this, &fMain::CambioConexion);
    connect(paginas_.llamada, &PaginaLlamada::entradaPulsada, this, &fMain::MarcarSeleccionada);
    connect(paginas_.configuracion, &PaginaConfiguracion::acercaPedido, this,
            &fMain::MostrarAcerca);
    connect(paginas_.configuracion, &PaginaConfiguracion::programasPedido, this,
            &fMain::MostrarProgramas);
    connect(paginas_.tarifas, &PaginaTarifas::editorPedido, this, &fMain::LanzarEditor);
    connect(paginas_.descuentos, &PaginaDescuentos::editorPedido, this, &fMain::LanzarEditor);
    connect(paginas_.tarifas, &PaginaTarifas::internetPedido, this, &fMain::AbrirInternet);
    connect(paginas_.descuentos, &PaginaDescuentos::internetPedido, this, &fMain::AbrirInternet);
    connect(paginas_.registro, &PaginaRegistro::filtroPedido, this, &fMain::MostrarFiltro);
    connect(paginas_.registro, &PaginaRegistro::archivoPedido, this, &fMain::MostrarArchivo);
    // A right-button press on these opens the popup menu.
    std::vector<QWidget*> zonas = paginas_.llamada->ZonasMenu();
    for (QWidget* w : paginas_.configuracion->ZonasMenu()) zonas.push_back(w);
    for (QWidget* w : paginas_.festivos->ZonasMenu()) zonas.push_back(w);
    for (QWidget* w : zonas) w->installEventFilter(this);
    paginas_.registro->Tabla()->installEventFilter(this);
    paginas_.registro->Tabla()->viewport()->installEventFilter(this);
    SSTab1->tabBar()->installEventFilter(this);
    SSTab1->installEventFilter(this);
}

bool fMain::eventFilter(QObject* objeto, QEvent* e) {
    if (e->type() == QEvent::Close)
        if (auto* w = qobject_cast<QWidget*>(objeto); w && w->isWindow()) geometria_.Guardar(w);
    if (e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
            MostrarMenu(m->globalPosition().toPoint());
            return true;
        }
    }
    return QMainWindow::eventFilter(objeto, e);
}

void fMain::MostrarMenu(const QPoint& global) {
    mnuOne_->popup(global);
}

// ---- Load --------------------------------------------------------------------------------

bool fMain::Cargar() {
    // The register's passes price with the data folder's tariff table.
    FijarCarpetaDatos(opciones_.carpeta);
    // 1, 2: mini-window mode off, a new ledger.
    ModoMini() = false;
    bono_ = cBono();
    // 3: another instance running ends the program.
    if (plataforma_.instancia && !plataforma_.instancia->Adquirir()) return false;
    // The main window where it was at the last unload, before it is shown.
    geometria_.Cargar();
    geometria_.Restaurar(this);
    // Files of the data folder that this user cannot use (left by root), named together.
    if (const std::string t = AvisoArchivosAjenos(opciones_.carpeta); !t.empty()) Avisar(t);
    // 4: the settings. The journal is the program's: it starts empty.
    DiarioConexiones().Clear();
    const CargaAjustes carga =
        CargarAjustes(opciones_.carpeta / "Varibles.Dat", ajustes_, bono_, DiarioConexiones());
    ajustes_intocables_ = carga.ilegible;
    if (carga.ilegible)
        Avisar("No se pueden leer los ajustes: " + carga.problema +
               "\nLas llamadas nuevas se quedan en el registro del módem y se añadirán al "
               "registro cuando los ajustes se puedan leer.");
    else if (!carga.problema.empty())
        Avisar(carga.problema + (carga.copia.empty() ? std::string()
                                                     : "\nSe ha guardado una copia en " +
                                                           carga.copia.string() + "."));
    // 5: alerts armed.
    rearmes_.Armar();
    // 6: the icon and its tip. Shown even where no notification area is there yet, so that
    // one that appears later gets it.
    cSysTray1->show();
    bandeja_vista_ = HayBandeja();
    cSysTray1->setToolTip(Q(TipDesconectado(S(kTitulo))));
    // 7: the register.
    log_ = Log();
    log_.NombreSaveLog(opciones_.carpeta / "RegDat.log");
    // 8: the modems.
    bool seguir = true;
    DetectarModems(seguir);
    if (!seguir) return false;
    // 9: the modem's log switch.
    AplicarLogModem();
    // 10: start at login, as the option says.
    if (plataforma_.autoarranque && opciones_.sesion) {
        if (ajustes_.autoarranque)
            plataforma_.autoarranque->Fijar(S(QCoreApplication::applicationFilePath()),
                                            opciones_.argumentos);
        else
            plataforma_.autoarranque->Quitar();
    }
    // 11: the dial-up entries and their assignments.
    CargarEntradas();
    // 12: nothing to hang up yet.
    mnuDesconectar_->setEnabled(false);
    // 13: the register file and the calls the modem log holds; a tariff table that cannot price
    // them is told at once.
    CargarRegistro();
    if (const std::string t = ProblemaArchivoTarifas(opciones_.carpeta / "Tarifas.Dat"); !t.empty())
        Avisar(t);
    // 14: the current billing period.
    PeriodoActual();
    // 15: the grids.
    paginas_.descuentos->MostrarFacturacion();
    paginas_.descuentos->RellenarBonos();
    RellenaGrid(periodo_ini_, periodo_fin_);
    // 16: the dial-up status component comes with the platform. 17: the clock shown at once.
    TickHora();
    // 18: the settings in the controls, the holidays in the calendar.
    if (!opciones_.sesion) paginas_.configuracion->SinSesion();
    paginas_.configuracion->MostrarAjustes();
    paginas_.tarifas->MostrarImpuestos();
    paginas_.festivos->MostrarFestivos();
    // 19: the tariff views filled at the first activation; 20: the table the register was
    // priced with remembered; 21: always-on-top as the settings say.
    Razon() = kRazonTarifas;
    TarifasCambiadas(); // the table the register was priced with
    tbEncima_->setChecked(ajustes_.encima);
    AplicarEncima();
    mnuEncima_->setChecked(ajustes_.encima);
    pendiente_refresco_ = false;
    // 22: the page to start on; the "Llamada" page as if it had just been chosen.
    {
        const QSignalBlocker bloqueo(SSTab1);
        SSTab1->setCurrentIndex(nueva_conexion_ ? 1 : 0);
    }
    pagina_anterior_ = SSTab1->currentIndex();
    if (!nueva_conexion_) grid_->CambioPagina(0, 0);
    RefrescarBono();

    if (opciones_.temporizadores) {
        tmEstado->start();
        tmHora->start();
    }
    return true;
}

void fMain::DetectarModems(bool& seguir) {
    const auto modems = plataforma_.modems ? plataforma_.modems->Modems() : std::nullopt;
    if (!modems || modems->empty()) {
        Mensaje(QMessageBox::Critical, "Atencion",
                "No tiene ningun modem instalado. Instale uno y vuelva a ejecutar el programa.");
        seguir = false;
        return;
    }
    ModemKey = Q(modems->front().clave);
    if (modems->size() >= 2) {
        chooser_ = new fModem(this);
        chooser_->setAttribute(Qt::WA_DeleteOnClose);
        for (const Modem& m : *modems) chooser_->AnadirModem(Q(m.clave), Q(m.modelo));
        connect(chooser_, &fModem::modemElegido, this,
                [this](const QString& clave) { ModemKey = clave; });
        connect(chooser_, &fModem::cerrado, this, [] { Razon() = kRazonModem; });
        chooser_->show();
    }
}

void fMain::AplicarLogModem() {
    if (!plataforma_.modems) return;
    log_.NombreLog(ConectarLogModem(*plataforma_.modems, S(ModemKey)));
}

void fMain::CargarEntradas() {
    // Items after mnuCon_0 are rebuilt.
    const auto acciones = mnuConMenu_->actions();
    for (int i = 1; i < acciones.size(); ++i) {
        mnuConMenu_->removeAction(acciones[i]);
        acciones[i]->deleteLater();
    }
    QAction* con0 = acciones.isEmpty() ? nullptr : acciones[0];
    const auto entradas = plataforma_.entradas ? plataforma_.entradas->Entradas() : std::nullopt;
    // Why there is no list, or why it cannot be used, said where the list is, after the
    // entries (mnuCon_k and the k-th entry keep naming the same one).
    const std::string problema =
        plataforma_.entradas ? plataforma_.entradas->ProblemaEntradas() : std::string();
    if (!entradas || entradas->empty()) {
        // Said, and not offered as something to click.
        if (con0) {
            con0->setText("No hay conexiones disponibles.");
            con0->setEnabled(false);
            con0->disconnect();
        }
        // Entries that cannot be read are not gone: their tariffs and discounts stay as stored
        // for when they can be read again.
        const std::string origen = plataforma_.entradas ? plataforma_.entradas->Origen() : "";
        if (plataforma_.entradas)
            Avisar("No se pueden leer las conexiones de acceso telefónico" +
                   (origen.empty() ? std::string() : " de " + origen) +
                   ". Se conservan la tarifa y el descuento de cada conexión tal como estaban.");
        paginas_.llamada->FijarEntradas({}, problema);
        paginas_.tarifas->FijarEntradas({});
        return;
    }
    ListaAsignaciones nueva;
    for (size_t k = 0; k < entradas->size(); ++k) {
        const std::string& e = (*entradas)[k];
        const int pos = ajustes_.asignaciones.Buscar(e);
        if (pos >= 0) {
            nueva.Anadir(ajustes_.asignaciones[pos]);
        } else {
            nueva.Anadir(Asignacion{e, kTarifaPorDefecto, kSinDescuento});
            nueva_conexion_ = true;
        }
        QAction* a = k == 0 ? con0 : mnuConMenu_->addAction(QString());
        if (!a) continue;
        a->setObjectName(QStringLiteral("mnuCon_%1").arg(k));
        a->setText(Q(e));
        a->setEnabled(true);
        a->disconnect();
        connect(a, &QAction::triggered, this, [this, k] {
            paginas_.llamada->ElegirEntrada(static_cast<int>(k));
            MarcarSeleccionada();
        });
    }
    paginas_.llamada->FijarEntradas(*entradas, problema);
    paginas_.tarifas->FijarEntradas(*entradas);
    ajustes_.asignaciones = nueva;
}

// Loads the register if its file exists and then adds the calls found in the modem log; without a
// file the register is made from that log. Either untouchable flag stops it before any call is
// charged.
void fMain::CargarRegistro() {
    const auto ruta = opciones_.carpeta / "RegDat.log";
    // The pass saves the settings itself, right after the register: the bonos it charged and
    // the journal items it used are then stored exactly once, whatever a crash interrupts.
    log_.Asignaciones(&ajustes_.asignaciones);
    // Stores the bono and the journal that the pass hands over, not the members, so what is
    // written belongs to that same pass.
    log_.GuardarAjustesCon([this](const cBono& b, const colConexion& d) {
        SalvarAjustes(opciones_.carpeta / "Varibles.Dat", ajustes_, b, d);
    });
    PasoLog paso;
    if (ExisteArchivo(ruta)) {
        try {
            const CargaLog carga = log_.CargarLog();
            if (!carga.copia.empty())
                Avisar("El registro de llamadas estaba dañado; se ha guardado una copia en " +
                       carga.copia.string() + ".");
        } catch (const std::exception& e) {
            // A register that cannot be read (or kept as a copy) is never written over: no pass
            // takes calls into it and the unload leaves it; the calls wait in the modem log.
            registro_intocable_ = true;
            // The modem log's name has to be read before the object is replaced; the new Log is
            // then given both names again.
            const auto origen = log_.NombreLog();
            log_ = Log();
            log_.NombreSaveLog(ruta);
            log_.NombreLog(origen);
            Avisar(std::string("No se puede leer el registro de llamadas: ") + e.what() +
                   "\nNo se añadirá ninguna llamada ni se guardará el registro en esta sesión; las "
                   "llamadas nuevas se quedan en el registro del módem.");
            return;
        }
        // The register is still loaded, so its calls can be seen, but a pass would charge them to
        // a bono that was not read and then save the settings.
        if (ajustes_intocables_) return;
        paso = log_.AnadirLog(bono_, ajustes_.festivos, DiarioConexiones());
    } else {
        if (ajustes_intocables_) return;
        paso = log_.CrearLog(bono_, ajustes_.festivos, DiarioConexiones());
    }
    for (const std::string& aviso : paso.avisos) Avisar(aviso);
    if (paso.pendiente || paso.fallo == PasoLog::Fallo::Archivo) Avisar(paso.problema);
}

void fMain::PeriodoActual() {
    cPeriodo p;
    p.Datos(bono_.DiaFactura(), bono_.perFactura());
    const FechaHora hoy = Hoy();
    const FechaHora primero = log_.Count() > 0 ? log_.Dia(0).Fecha() : hoy;
    p.Periodos(primero, hoy);
    const std::string actual = p.PeriodoActual();
    periodo_ini_ = cPeriodo::FechaIni(actual);
    periodo_fin_ = cPeriodo::FechaFin(actual);
    paginas_.llamada->MostrarPeriodo(periodo_ini_, periodo_fin_);
}

void fMain::RellenaGrid(FechaHora desde, FechaHora hasta) {
    grid_->RellenaGrid(CriteriosGrid::Rango(desde, hasta));
}

int fMain::FilasGrid() const {
    return grid_->Totales().llamadas;
}

void fMain::CambioPagina(int actual) {
    const int anterior = pagina_anterior_;
    pagina_anterior_ = actual;
    grid_->CambioPagina(anterior, actual);
    if (actual != anterior && SSTab1->widget(actual) == paginas_.descuentos)
        paginas_.descuentos->RefrescarTiempos();
}

bool fMain::GuardarAjustes(std::string* problema) {
    if (ajustes_intocables_) {
        // The user was told at the load; the file stays as it is.
        if (problema)
            *problema = "el archivo de ajustes no se pudo leer al empezar y no se escribe sobre "
                        "él.";
        return false;
    }
    if (pasada_) {
        // The pass on its own thread saves the settings with the ledger it charges and the
        // journal items it takes; saved from here now, the file would have them as they were
        // before the call until that pass is taken back, and a kill meanwhile would lose the
        // charge. They are saved when it is taken back.
        guardar_tras_pasada_ = true;
        return true;
    }
    try {
        SalvarAjustes(opciones_.carpeta / "Varibles.Dat", ajustes_, bono_, DiarioConexiones());
        return true;
    } catch (const std::exception& e) {
        if (problema)
            *problema = e.what();
        else
            Avisar(e.what());
        return false;
    }
}

// Compares in two steps: the contents are read only when the signature differs. A table saved
// again with the same bytes has a new signature but equal contents, so the answer is false. Each
// call remembers what it saw, so a change is reported once, and a table that disappears counts as
// a change.
bool fMain::TarifasCambiadas() {
    const auto ruta = opciones_.carpeta / "Tarifas.Dat";
    const auto firma = Firma(ruta);
    if (firma == firma_tarifas_) return false;
    firma_tarifas_ = firma;
    std::optional<std::string> datos;
    try {
        datos = LeerArchivo(ruta);
    } catch (const std::exception&) {
        // Unreadable now: counted as no table.
    }
    if (datos == datos_tarifas_) return false;
    datos_tarifas_ = std::move(datos);
    return true;
}

// ---- Activation, close, unload -------------------------------------------------------------

bool fMain::event(QEvent* e) {
    // Put off until the event loop runs again, because Activar may open message boxes and these
    // should not run inside the activation event.
    if (e->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, &fMain::Activar);
    return QMainWindow::event(e);
}

void fMain::Activar() {
    // The tariff editor (or anything else) changed the table: the views show it, and the
    // register may be repriced. Opening the editor and leaving changes nothing.
    if (TarifasCambiadas()) {
        llamada_.Load(); // a call in progress goes on with the new table
        pendiente_refresco_ = true;
        if (Razon() == kRazonNada)
            Razon() = kRazonTarifas;
        else if (Razon() != kRazonTarifas)
            paginas_.tarifas->RellenarVistas();
    }
    if (!problema_carga_.empty()) {
        const std::string texto = std::move(problema_carga_);
        problema_carga_.clear();
        Mensaje(QMessageBox::Warning, kTitulo, Q(texto));
    }
    if (nueva_conexion_) {
        nueva_conexion_ = false;
        Mensaje(QMessageBox::Warning, "Detectada conexion nueva",
                "Hay conexiones nuevas en el sistema.\r\nSe inicializaran con los valores por "
                "defecto.\r\nSe aconseja cambiarlos por los correctos.");
    }
    switch (Razon()) {
    case kRazonBono:
        paginas_.descuentos->AceptarBono();
        break;
    case kRazonPeriodo:
        paginas_.descuentos->PeriodoElegido();
        CambioPagina(0);
        pagina_anterior_ = SSTab1->currentIndex();
        break;
    case kRazonTarifas:
        paginas_.tarifas->RellenarVistas();
        break;
    case kRazonModem:
        AplicarLogModem();
        break;
    default:
        break;
    }
    // Every save of the tariff editor shows at the next activation, not only the first.
    if (Razon() != kRazonTarifas && paginas_.tarifas->VistasAnticuadas())
        paginas_.tarifas->RellenarVistas();
    Razon() = kRazonNada;
}

void fMain::closeEvent(QCloseEvent* e) {
    // Terminar sets this flag before it closes the window. Without it the event is refused, and
    // closing means hiding.
    if (saliendo_) {
        Descargar();
        e->accept();
        return;
    }
    // Closing from the title bar only hides the program to the notification area (without
    // one, the main window is minimised and the others stay).
    e->ignore();
    const bool bandeja = HayBandeja();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !EsVentanaPropia(w)) continue;
        // In mini mode this window is what remains of the program on the screen, so it stays.
        if (w == mini_.data() && ModoMini()) continue;
        if (!bandeja && w != this) continue;
        Ocultar(w);
    }
    cSysTray1->show();
}

void fMain::RestaurarDesdeBandeja() {
    MostrarOcultas();
}

void fMain::Descargar() {
    if (descargado_) return;
    descargado_ = true;
    tmEstado->stop();
    tmActual->stop();
    tmHora->stop();
    tmPasos->stop();
    // A pass still running ends first: its calls are saved with the rest.
    if (pasada_) {
        pasada_->Adoptar(log_, bono_, DiarioConexiones());
        pasada_.reset();
        guardar_tras_pasada_ = false; // saved below
    }
    // Where the windows are, for the next start: the hidden ones where they were hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (EsVentanaPropia(w) && w->isVisible() && w != mini_.data()) geometria_.Guardar(w);
    geometria_.Salvar();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && EsVentanaPropia(w)) w->close();
    try {
        if (!registro_intocable_) log_.SalvarLog();
    } catch (const std::exception& e) {
        Mensaje(QMessageBox::Critical, kTitulo,
                QStringLiteral("No se ha podido guardar el registro de llamadas: %1")
                    .arg(QString::fromStdString(e.what())));
    }
    if (std::string problema; !GuardarAjustes(&problema))
        Mensaje(QMessageBox::Critical, kTitulo,
                QStringLiteral("No se han podido guardar los ajustes: %1").arg(Q(problema)));
    if (!url_temporal_.empty()) {
        BorrarArchivo(url_temporal_);
        url_temporal_.clear();
    }
    if (cSysTray1) cSysTray1->hide();
}

// The flag has to be set before close(), or closeEvent would only hide the window. quit() ends the
// event loop even when the main window was already hidden and its closing would not.
void fMain::Terminar() {
    saliendo_ = true;
    Descargar();
    close();
    QCoreApplication::quit();
}

// ---- Monitor -------------------------------------------------------------------------------

void fMain::FijarLampara(int paleta) {
    paginas_.llamada->FijarLampara(paleta);
    if (ModoMini() && mini_) mini_->FijarLampara(paleta);
}

void fMain::TickEstado() {
    const auto lista =
        plataforma_.estado ? plataforma_.estado->Lista() : std::vector<ConexionActiva>{};
    const auto fallo = plataforma_.estado ? plataforma_.estado->FalloMarcado() : std::nullopt;
    const CaminoLlamada::Paso paso =
        camino_.Tick(lista, fallo, estado_monitor_, en_llamada_, ajustes_.asignaciones, Ahora());
    PaginaLlamada& pagina = *paginas_.llamada;
    if (paso.texto_estado) pagina.MostrarEstado(Q(*paso.texto_estado));
    if (paso.entrada) pagina.MostrarConectado(Q(*paso.entrada));
    if (paso.tarifa) pagina.MostrarTarifaConectada(Q(*paso.tarifa));
    if (paso.mostrar_estado) pagina.MostrarBloqueEstado(*paso.mostrar_estado);
    estado_monitor_ = paso.estado;
    if (!lista.empty()) log_.EnlacesArriba(Ahora()); // when each link was last seen up
    if (paso.terminar_llamada) {
        // The button's handler ends the call while the flag is still set; the link is gone (or
        // redialling by itself), so nothing is hung up.
        fin_por_monitor_ = true;
        if (cmdConexion->isChecked())
            cmdConexion->setChecked(false);
        else
            CambioConexion(false);
        fin_por_monitor_ = false;
        en_llamada_ = false;
        tmActual->stop();
        medidor_activo_ = false;
    }
    if (paso.iniciar_llamada) InicioDeLlamada(paso);
    if (paso.lampara) FijarLampara(*paso.lampara);
    if (paso.boton) FijarBoton(*paso.boton);
    if (paso.fallo) cSysTray1->showMessage(kTitulo, Q(*paso.fallo), QSystemTrayIcon::Warning);
    // A dial in progress can be stopped from the popup menu (and the mini window's) too.
    mnuDesconectar_->setEnabled(en_llamada_ || camino_.Marcando());
}

void fMain::FijarBoton(bool pulsado) {
    paginas_.llamada->FijarConexion(pulsado);
}

void fMain::InicioDeLlamada(const CaminoLlamada::Paso& paso) {
    en_llamada_ = true;
    cSysTray1->setIcon(IconoBandeja(true));
    if (!cmdConexion->isChecked())
        cmdConexion->setChecked(true);
    else
        AccionesAlConectar();
    // From the moment the line answered, as the register will record it.
    inicio_llamada_ = paso.inicio;
    llamada_.Festivos(ajustes_.festivos.ConHueco());
    llamada_.Load(); // the table the live meter prices with until the call ends
    medidor_activo_ = true;
    if (opciones_.temporizadores) tmActual->start();
    const FechaHora sello = paso.sello ? *paso.sello : log_.DateConexion();
    const std::string& entrada = paso.entrada_llamada;
    const Asignacion a = ajustes_.asignaciones.De(entrada);
    DiarioConexiones().Add(sello, a.tarifa, a.descuento, entrada);
    // A crash during the call must not lose the journal item that prices it afterwards.
    GuardarAjustes();
}

void fMain::CambioConexion(bool pulsado) {
    if (!pulsado && !en_llamada_ && camino_.Marcando()) {
        CancelarMarcado();
        return;
    }
    if (pulsado) {
        if (estado_monitor_ == EstadoMonitor::Desconectado ||
            estado_monitor_ == EstadoMonitor::Inicial) {
            if (!paginas_.llamada->EntradaElegida().isEmpty()) MarcarSeleccionada();
        }
        if (!en_llamada_) return;
        AccionesAlConectar();
        return;
    }
    FinDeLlamada();
}

void fMain::CancelarMarcado() {
    const std::string motivo = plataforma_.marcador ? plataforma_.marcador->ColgarTodas() : "";
    if (!motivo.empty()) {
        // Not stopped: the dial goes on, and the button says so.
        FijarBoton(true);
        Mensaje(QMessageBox::Warning, kTitulo, Q(motivo));
        return;
    }
    camino_.Colgado();
    FijarBoton(false);
    paginas_.llamada->MostrarEstado(CaminoLlamada::kTextoColgando);
    mnuDesconectar_->setEnabled(false);
}

void fMain::MarcarSeleccionada() {
    // The line that says why there is no list is not an entry.
    const QString entrada = paginas_.llamada->EntradaElegida();
    if (!plataforma_.marcador) return;
    camino_.Marcado();
    const ResultadoMarcado r = plataforma_.marcador->Marcar(S(entrada));
    if (!r.iniciado) {
        if (!en_llamada_) FijarBoton(false);
        Mensaje(QMessageBox::Warning, kTitulo,
                r.mensaje.empty() ? QStringLiteral("No se ha podido marcar «%1».").arg(entrada)
                                  : Q(r.mensaje));
        return;
    }
    QCoreApplication::processEvents();
}

void fMain::AccionesAlConectar() {
    if (ajustes_.cargar_programas && plataforma_.lanzador) {
        for (const std::string& p : ajustes_.programas)
            IniciarPrograma(Q(p), {}, EstadoVentana::Minimizada, false, Q(p));
    }
    if (ajustes_.sonido_conectar && plataforma_.sonido)
        plataforma_.sonido->Reproducir(ajustes_.sonido);
    if (ajustes_.mini_ventana) EntrarMiniSoloMain();
    mnuDesconectar_->setEnabled(true);
    mnuConectarCon_->setEnabled(false);
}

void fMain::FinDeLlamada() {
    if (en_llamada_) {
        if (!fin_por_monitor_) {
            const std::string motivo =
                plataforma_.marcador ? plataforma_.marcador->ColgarTodas() : std::string();
            if (!motivo.empty()) {
                // It could not be hung up from here: the call goes on, and so does its meter.
                FijarBoton(true);
                Mensaje(QMessageBox::Warning, kTitulo, Q(motivo));
                return;
            }
            camino_.Colgado();
        }
        en_llamada_ = false;
        tmActual->stop();
        medidor_activo_ = false;
    }
    // The call into the register: passes over the modem log, repeated a moment later while
    // its last section is still being written, without holding the window.
    if (!pasos_ && !registro_intocable_ && !ajustes_intocables_) {
        pasos_ = std::make_unique<PasosFinLlamada>(Ahora());
        SeguirPasos();
    } else if (ajustes_intocables_) {
        cSysTray1->showMessage(kTitulo, QStringLiteral("La llamada se queda en el registro del "
                                                       "módem: los ajustes no se pueden leer."));
    }
    if (ajustes_.sonido_acabar && plataforma_.sonido)
        plataforma_.sonido->Reproducir(ajustes_.sonido);
    rearmes_.Armar();
    cSysTray1->setIcon(IconoBandeja(false));
    cSysTray1->setToolTip(Q(TipDesconectado(S(kTitulo))));
    mnuDesconectar_->setEnabled(false);
    mnuConectarCon_->setEnabled(true);
}

void fMain::SeguirPasos() {
    if (!pasos_ || pasada_) return;
    if (opciones_.pasada_en_hilo && pasos_->HayLog(log_)) {
        // The pass writes the settings as they are now, with the ledger and journal it leaves.
        QPointer<fMain> yo(this);
        pasada_ = std::make_unique<PasadaEnHilo>(log_, bono_, ajustes_, DiarioConexiones(),
                                                 opciones_.carpeta / "Varibles.Dat", [yo] {
                                                     QMetaObject::invokeMethod(
                                                         qApp,
                                                         [yo] {
                                                             if (yo) yo->PasadaTerminada();
                                                         },
                                                         Qt::QueuedConnection);
                                                 });
        return;
    }
    DespuesDePasar(pasos_->Intentar(log_, bono_, ajustes_.festivos, DiarioConexiones(), Ahora()));
}

void fMain::PasadaTerminada() {
    if (!pasada_) return;
    PasoLog paso = pasada_->Adoptar(log_, bono_, DiarioConexiones());
    // Settings changed while the pass ran are not in the file it saved; without a file saved
    // by it, those asked to be saved meanwhile are.
    const std::string& guardados = pasada_->AjustesGuardados();
    const bool pedido = std::exchange(guardar_tras_pasada_, false);
    const bool cambiados = guardados.empty()
                               ? pedido
                               : TextoAjustes(ajustes_, bono_, DiarioConexiones()) != guardados;
    const bool guardar = cambiados && !ajustes_intocables_;
    pasada_.reset();
    if (guardar) GuardarAjustes();
    if (pasos_) DespuesDePasar(pasos_->Evaluar(std::move(paso), Ahora()));
}

void fMain::DespuesDePasar(PasosFinLlamada::Resultado r) {
    if (r == PasosFinLlamada::Resultado::Repetir) {
        tmPasos->start();
        return;
    }
    if (r == PasosFinLlamada::Resultado::Abandonar && !pasos_->Problema().empty())
        cSysTray1->showMessage(kTitulo, Q(pasos_->Problema()));
    for (const std::string& aviso : pasos_->UltimoPaso().avisos)
        cSysTray1->showMessage(kTitulo, Q(aviso));
    const bool hecho = r == PasosFinLlamada::Resultado::Hecho;
    const std::string sin_tarifa =
        hecho ? AvisoSinTarifa(pasos_->UltimoPaso(), opciones_.carpeta / "Tarifas.Dat") : "";
    const bool pasos_ultimo_exito = pasos_->UltimoPaso().exito;
    pasos_.reset();
    if (!sin_tarifa.empty()) Mensaje(QMessageBox::Warning, kTitulo, Q(sin_tarifa));
    // A pass that took calls saved the settings itself.
    if (hecho && !pasos_ultimo_exito) GuardarAjustes();
    RellenaGrid(periodo_ini_, Hoy());
    RefrescarBono();
}

// ---- Live meter and clock ------------------------------------------------------------------

void fMain::TickActual() {
    OpcionesMedidor o;
    o.con_impuestos = ajustes_.con_impuestos;
    o.impuestos = ajustes_.impuestos;
    o.aviso_tiempo = ajustes_.aviso_tiempo;
    o.tiempo_limite = ajustes_.tiempo_limite;
    o.aviso_importe = ajustes_.aviso_importe;
    o.importe_limite = ajustes_.importe_limite;
    o.aviso_bono = ajustes_.aviso_bono;
    o.umbral_bono = ajustes_.umbral_bono;
    o.color_tarifa = ajustes_.color_tarifa;
    PaginaLlamada& pagina = *paginas_.llamada;
    const Asignacion a = ajustes_.asignaciones.De(S(pagina.Conectado()));
    const TickMedidor t =
        TickDelMedidor(llamada_, bono_, inicio_llamada_, Ahora(), a, pagina.GrupoBono(),
                       S(pagina.BonoQueda()), o, rearmes_, S(kTitulo));
    std::vector<QString> alertas;
    if (t.aviso_tiempo)
        alertas.push_back(QStringLiteral("Aviso: la llamada ha superado el tiempo de %1.")
                              .arg(EditorTiempo::Texto(ajustes_.tiempo_limite.ConvSegundos())));
    if (t.aviso_importe)
        alertas.push_back(QStringLiteral("Aviso: la llamada ha superado el importe de %1.")
                              .arg(ImporteAgrupado(ajustes_.importe_limite)));
    if (t.aviso_bono)
        alertas.push_back(QStringLiteral("Aviso: quedan %1 de bono.")
                              .arg(Q(t.bono_queda.value_or(S(pagina.BonoQueda())))));
    Alertas(alertas);
    pagina.MostrarMedidor(t);
    if (ModoMini() && mini_) mini_->MostrarMedidor(t);
    cSysTray1->setToolTip(Q(t.tip));
}

void fMain::TickHora() {
    VigilarBandeja();
    const FechaHora ahora = Ahora();
    const RelojAvisos::Paso p = reloj_avisos_.Tick(ahora, ajustes_.aviso_hora, ajustes_.hora_aviso,
                                                   ajustes_.mes_recarga, bono_);
    paginas_.llamada->MostrarReloj(Q(p.fecha), Q(p.hora),
                                   QTime(ahora.Horas(), ahora.Minutos(), ahora.Segs()));
    if (p.sonar) Alertas({QStringLiteral("Aviso: son las %1.").arg(Q(p.hora))});
    if (p.recargado) {
        RefrescarBono();
        GuardarAjustes();
    }
}

void fMain::RefrescarBono() {
    paginas_.descuentos->RefrescarBloqueBono();
}

// ---- Commands ------------------------------------------------------------------------------

void fMain::CambioMini() {
    if (mnuMini_->text() == kMiniVentana) {
        ModoMini() = true;
        MostrarMini();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != mini_.data() && w->isVisible() && EsVentanaPropia(w)) Ocultar(w);
        mnuMini_->setText(kVentanaNormal);
    } else {
        ModoMini() = false;
        if (mini_) mini_->close();
        MostrarOcultas();
        mnuMini_->setText(kMiniVentana);
    }
}

void fMain::MostrarMini() {
    if (!mini_) {
        mini_ = new fMini();
        mini_->setAttribute(Qt::WA_DeleteOnClose);
        connect(mini_, &fMini::menuPedido, this, &fMain::MostrarMenu);
        connect(mini_, &fMini::cerrado, this, [this] {
            ModoMini() = false;
            // Without a notification area the main window must come back with it.
            if (!HayBandeja() && (!isVisible() || isMinimized())) {
                MostrarOcultas();
                mnuMini_->setText(kMiniVentana);
            }
        });
        connect(mini_, &fMini::activada, this,
                [this](bool activa) { mnuEncima_->setEnabled(!activa); });
    }
    mini_->Colocar();
    mini_->show();
}

void fMain::EntrarMiniSoloMain() {
    MostrarMini();
    ModoMini() = true;
    if (isVisible() && !isMinimized()) Ocultar(this);
    mnuMini_->setText(kVentanaNormal);
}

void fMain::CambioEncima(bool desde_menu, bool pulsado) {
    if (desde_menu) {
        ajustes_.encima = !ajustes_.encima;
        const QSignalBlocker bloqueo(tbEncima_);
        tbEncima_->setChecked(ajustes_.encima);
    } else {
        ajustes_.encima = pulsado;
    }
    AplicarEncima();
    mnuEncima_->setChecked(ajustes_.encima);
    GuardarAjustes();
}

void fMain::AplicarEncima() {
    const bool visible = isVisible();
    const bool tiene = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // Changing this flag hides a visible window, so it is changed only when it differs and the
    // window is shown again afterwards.
    if (tiene != ajustes_.encima) {
        setWindowFlag(Qt::WindowStaysOnTopHint, ajustes_.encima);
        if (visible) {
            // Set only around show(), so the window comes back without taking the focus from the
            // program in use.
            setAttribute(Qt::WA_ShowWithoutActivating, true);
            show();
            setAttribute(Qt::WA_ShowWithoutActivating, false);
        }
    }
    // The meter's other windows go with it, so that none opens under it.
    ventanas_->Aplicar();
}

std::filesystem::path fMain::CarpetaPrograma() const {
    if (opciones_.carpeta_programa) return *opciones_.carpeta_programa;
    return std::filesystem::path(S(QCoreApplication::applicationDirPath()));
}

void fMain::IniciarPrograma(const QString& programa, const QStringList& args, EstadoVentana estado,
                            bool foco, const QString& nombre) {
    std::vector<std::string> a;
    for (const QString& s : args) a.push_back(S(s));
    if (!plataforma_.lanzador || !plataforma_.lanzador->Iniciar(S(programa), a, estado, foco)) {
        // Never stops the meter: said without waiting for an answer.
        auto* caja = new QMessageBox(QMessageBox::Warning, kTitulo,
                                     QStringLiteral("No se ha podido iniciar %1.").arg(nombre),
                                     QMessageBox::Ok, nullptr);
        caja->setAttribute(Qt::WA_DeleteOnClose);
        caja->setModal(false);
        if (mensaje_) {
            mensaje_(QMessageBox::Warning, kTitulo, caja->text());
            // The box was built for its text and is never shown in this branch, so
            // WA_DeleteOnClose would not free it.
            delete caja;
        } else {
            caja->show();
        }
    }
}

void fMain::AbrirEscritorio(int programa) {
    const auto tipo = static_cast<ProgramaEscritorio>(programa);
    // Searched at each click, so a program installed meanwhile is found without a restart.
    const auto p = BuscarPrograma(tipo, CarpetasDelPath());
    if (!p) {
        Mensaje(QMessageBox::Information, kTitulo, MensajeSinPrograma(tipo));
        return;
    }
    const bool foco = tipo == ProgramaEscritorio::Regional;
    const EstadoVentana estado =
        tipo == ProgramaEscritorio::Regional ? EstadoVentana::Minimizada : EstadoVentana::Normal;
    IniciarPrograma(p->first, p->second, estado, foco, NombrePrograma(tipo));
}

void fMain::LanzarEditor() {
    // Left for Activar, which refills the tariff views when the user comes back to this window.
    Razon() = kRazonTarifas;
    const auto editor = CarpetaPrograma() / "quorvel";
    if (!ExisteArchivo(editor)) {
        Mensaje(QMessageBox::Warning, kTitulo,
                QStringLiteral("No se encuentra el editor de tarifas %1.").arg(Q(editor.string())));
        return;
    }
    // The editor gets this instance's data folder, so both work on the same table.
    QStringList args{"--datos", Q(opciones_.carpeta.string())};
    // Above the meter when the meter stays on top.
    if (ajustes_.encima) args << "--encima";
    IniciarPrograma(Q(editor.string()), args, EstadoVentana::Normal, true, "el editor de tarifas");
}

void fMain::AbrirInternet() {
    // The shortcut file of the design, kept until the next use or the end of the program.
    if (!url_temporal_.empty()) BorrarArchivo(url_temporal_);
    url_temporal_ = opciones_.carpeta / "Temporal.url";
    try {
        EscribirAtomico(url_temporal_,
                        "[InternetShortcut]\r\nURL=" + opciones_.pagina_autor + "\r\n");
    } catch (const std::exception&) {
        // No file was written, so there is none to delete later. The page is opened by its address
        // and does not depend on the file.
        url_temporal_.clear();
    }
    if (!plataforma_.lanzador || !plataforma_.lanzador->AbrirUrl(opciones_.pagina_autor))
        Mensaje(QMessageBox::Warning, kTitulo,
                QStringLiteral("No se ha podido abrir %1.").arg(Q(opciones_.pagina_autor)));
}

void fMain::AbrirAyuda() {
    const auto base = CarpetaPrograma();
    std::filesystem::path ayuda;
    for (const auto& c : {base / "help", base / ".." / "share" / "brivalon" / "help"}) {
        if (ExisteArchivo(c / "Main.htm")) {
            ayuda = c;
            break;
        }
    }
    if (ayuda.empty()) {
        Mensaje(QMessageBox::Warning, kTitulo, "No se encuentra la ayuda del programa.");
        return;
    }
    // The desktop's viewer, watched: where it cannot show the page, the meter's own window
    // does, and says why.
    QPointer<fMain> yo(this);
    const auto al_terminar = [yo, ayuda](const std::string& problema) {
        if (!yo || problema.empty()) return;
        yo->MostrarAyudaPropia(ayuda);
        yo->Mensaje(QMessageBox::Warning, kTitulo,
                    QStringLiteral("No se ha podido abrir la ayuda con el escritorio: %1. Se "
                                   "muestra en la ventana de ayuda del programa.")
                        .arg(Q(problema)));
    };
    if (plataforma_.lanzador &&
        plataforma_.lanzador->AbrirAyudaVigilada(ayuda.string(), "Main.htm", al_terminar))
        return;
    // No desktop handler opened it: the help is HTML, shown in a window of the meter's own.
    MostrarAyudaPropia(ayuda);
}

void fMain::MostrarAyudaPropia(const std::filesystem::path& ayuda) {
    Ventana(ayuda_, [this, &ayuda] {
        auto* v = new QTextBrowser(this);
        v->setWindowFlag(Qt::Window);
        v->setObjectName("fAyuda");
        v->setWindowTitle(QStringLiteral("Ayuda de Brivalon"));
        v->setOpenExternalLinks(true);
        v->resize(720, 560);
        v->setSource(QUrl::fromLocalFile(Q((ayuda / "Main.htm").string())));
        return v;
    });
}

// The report and maintenance windows: modeless, one of each at a time, brought to the front
// when already open. True when it was made now and has no place kept from an earlier time.
template <class T, class Crear> bool fMain::Ventana(QPointer<T>& ventana, Crear crear) {
    bool sin_sitio = false;
    if (!ventana) {
        ventana = crear();
        ventana->setAttribute(Qt::WA_DeleteOnClose);
        // Where it was the last time it closed; kept again when it closes.
        sin_sitio = !geometria_.Restaurar(ventana);
        ventana->installEventFilter(this);
    }
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
    return sin_sitio;
}

void fMain::MostrarImprimir() {
    Ventana(imprimir_, [this] {
        return new fImprimir(*estado_, grid_->Modelo(), plataforma_.impresora.get(), this);
    });
}

void fMain::MostrarGrafico() {
    Ventana(grafico_, [this] { return new fGrafico(*estado_, this); });
}

void fMain::MostrarFiltro() {
    // Beside the main window the first time; later where the user left it.
    if (Ventana(filtro_, [this] { return new fFiltro(*estado_, *grid_, this); }))
        filtro_->Colocar(*this);
}

void fMain::MostrarArchivo() {
    Ventana(archivo_, [this] {
        auto* v = new fArchivo(*estado_, this);
        v->ir_a_llamada = [this] { SSTab1->setCurrentIndex(0); };
        return v;
    });
}

void fMain::MostrarProgramas() {
    Ventana(programas_, [this] { return new fProgramas(*estado_, this); });
}

void fMain::MostrarAcerca() {
    if (!acerca_) {
        // Has no parent, so the destructor deletes it if it is still open. The launcher may be
        // null, which fAbout accepts.
        acerca_ = new fAbout(plataforma_.lanzador.get());
        acerca_->setAttribute(Qt::WA_DeleteOnClose);
    }
    acerca_->ModoAcerca();
    acerca_->show();
    acerca_->raise();
}

} // namespace brivalon
