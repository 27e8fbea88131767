#include "shell/fmain.h"

#include <cstdio>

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

#include "bonos/periodo.h"
#include "core/archivo.h"
#include "core/carpeta.h"
#include "core/pila.h"
#include "core/reloj.h"
#include "core/texto.h"
#include "settings/permisos.h"
#include "shell/controles.h"
#include "shell/escritorio.h"
#include "shell/fabout.h"
#include "shell/fmini.h"
#include "shell/pagina_configuracion.h"
#include "shell/pagina_descuentos.h"
#include "shell/pagina_festivos.h"
#include "shell/pagina_tarifas.h"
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
constexpr const char* kMiniVentana = "&MiniVentana";
constexpr const char* kVentanaNormal = "&Ventana normal";

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string S(const QString& s) {
    return s.toStdString();
}

QColor ColorQt(int paleta) {
    const ColorRgb c = ColorPaleta(paleta);
    return QColor(c.r, c.g, c.b);
}

void ColorTexto(QLabel* l, int paleta) {
    if (!l) return;
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ColorQt(paleta));
    l->setPalette(p);
}

} // namespace

int16_t& fMain::Razon() {
    static int16_t razon = kRazonNada;
    return razon;
}

bool& fMain::ModoMini() {
    static bool modo = false;
    return modo;
}

template <class T> T* fMain::C(const char* nombre) const {
    return findChild<T*>(QString::fromUtf8(nombre));
}

fMain::fMain(Plataforma plataforma, Opciones opciones, QWidget* parent)
    : QMainWindow(parent), plataforma_(std::move(plataforma)), opciones_(std::move(opciones)),
      llamada_(opciones_.carpeta / "Tarifas.Dat") {
    setObjectName("fMain");
    setWindowTitle(kTitulo);
    setWindowIcon(IconoPrograma());

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    ConstruirPaginas(SSTab1);
    setCentralWidget(SSTab1);
    cmdConexion = C<QPushButton>("cmdConexion");
    if (cmdConexion) cmdConexion->setCheckable(true);
    // The status line may say why a dial failed: it wraps rather than widen the page.
    if (auto* l = C<QLabel>("lMsgEstado")) l->setWordWrap(true);

    CrearMenus();
    CrearBarra();
    CrearBandeja();
    ConectarControles();
    ventanas_ = new VentanasPropias(
        this, [this](QWidget* w) { return EsVentanaPropia(w); },
        [this] { return ajustes_.encima; });

    estado_ = std::make_unique<EstadoPrincipal>(EstadoPrincipal{
        ajustes_, bono_, log_, llamada_, pendiente_refresco_, periodo_ini_, periodo_fin_,
        [this] { GuardarAjustes(); },
        [this](QMessageBox::Icon i, const QString& t, const QString& x) { Mensaje(i, t, x); },
        [this](QMessageBox::Icon i, const QString& t, const QString& x) {
            return Pregunta(i, t, x);
        },
        [this](FechaHora desde, FechaHora hasta) { RellenaGrid(desde, hasta); }, Razon()});
    tarifas_ = new PaginaTarifas(this, *estado_);
    festivos_ = new PaginaFestivos(this, *estado_, opciones_.carpeta / kArchivoRegion);
    configuracion_ = new PaginaConfiguracion(this, *estado_, plataforma_.sonido.get(), &rearmes_);
    descuentos_ = new PaginaDescuentos(this, *estado_);
    descuentos_->en_llamada = [this] { return en_llamada_; };
    grid_ = new GridRegistro(this, *estado_);
    grid_->refrescar_bono = [this] { RefrescarBono(); };
    connect(SSTab1, &QTabWidget::currentChanged, this, &fMain::CambioPagina);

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
    delete tarifas_;
    delete festivos_;
    delete configuracion_;
    delete descuentos_;
    delete grid_;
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
    const char* const kCaptions[10] = {
        kMiniVentana,  "&Siempre visible", "-", "&Conectar con", "&Desconectar", "-",
        "C&onfigurar", "&Acerca de ",      "-", "&Terminar"};
    for (int i = 0; i < 10; ++i) {
        QAction* a;
        if (std::string_view(kCaptions[i]) == "-") {
            a = mnuOne_->addSeparator();
        } else if (i == 3) {
            mnuConMenu_ = new QMenu(QString::fromUtf8(kCaptions[i]), mnuOne_);
            mnuConMenu_->setObjectName("mnuCon");
            a = mnuOne_->addMenu(mnuConMenu_);
        } else {
            a = mnuOne_->addAction(QString::fromUtf8(kCaptions[i]));
        }
        a->setObjectName(QStringLiteral("mnu_%1").arg(i));
        mnu_[i] = a;
    }
    mnu_[1]->setCheckable(true);
    connect(mnu_[0], &QAction::triggered, this, &fMain::CambioMini);
    connect(mnu_[1], &QAction::triggered, this, [this] { CambioEncima(true, false); });
    connect(mnu_[4], &QAction::triggered, this, [this] {
        if (cmdConexion && cmdConexion->isChecked())
            cmdConexion->setChecked(false);
        else
            CambioConexion(false);
    });
    connect(mnu_[6], &QAction::triggered, this, [this] {
        showNormal();
        show();
        SSTab1->setCurrentIndex(5);
    });
    connect(mnu_[7], &QAction::triggered, this, &fMain::MostrarAcerca);
    connect(mnu_[9], &QAction::triggered, this, &fMain::Terminar);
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
    struct Boton {
        const char* tooltip;
        const char* imagen;
    };
    // Number 0 is unused: the buttons count from 1; null tooltips are separators.
    const Boton kBotones[16] = {{nullptr, nullptr},
                                {"Salir de la aplicacion", "Salir16"},
                                {nullptr, nullptr},
                                {"Fijar siempre visible", "Pin161"},
                                {nullptr, nullptr},
                                {"Mini Ventana", "MiniWindow1"},
                                {"Configurar", "Configurar"},
                                {"Imprimir", "Print"},
                                {"Archivar", "Save"},
                                {"Grafico", "Drawing"},
                                {nullptr, nullptr},
                                {"Calculadora", "Calculadora1"},
                                {"Calendario", "Calendario1"},
                                {nullptr, nullptr},
                                {"Informacion del programa", "Info16"},
                                {"Ayuda", "help3"}};
    for (int n = 1; n <= 15; ++n) {
        QAction* a;
        if (!kBotones[n].tooltip) {
            a = Toolbar1->addSeparator();
        } else {
            a = Toolbar1->addAction(IconoDe(kBotones[n].imagen),
                                    QString::fromUtf8(kBotones[n].tooltip));
            a->setToolTip(QString::fromUtf8(kBotones[n].tooltip));
        }
        a->setObjectName(QStringLiteral("Toolbar1_%1").arg(n));
        boton_[n] = a;
        if (kBotones[n].tooltip)
            connect(a, &QAction::triggered, this, [this] { mnu_[1]->setChecked(ajustes_.encima); });
    }
    boton_[3]->setCheckable(true);
    connect(boton_[1], &QAction::triggered, this, &fMain::Terminar);
    connect(boton_[3], &QAction::triggered, this,
            [this](bool pulsado) { CambioEncima(false, pulsado); });
    connect(boton_[5], &QAction::triggered, this, &fMain::EntrarMiniSoloMain);
    connect(boton_[6], &QAction::triggered, this,
            [this] { AbrirEscritorio(static_cast<int>(ProgramaEscritorio::Regional)); });
    connect(boton_[11], &QAction::triggered, this,
            [this] { AbrirEscritorio(static_cast<int>(ProgramaEscritorio::Calculadora)); });
    connect(boton_[12], &QAction::triggered, this,
            [this] { AbrirEscritorio(static_cast<int>(ProgramaEscritorio::Calendario)); });
    connect(boton_[14], &QAction::triggered, this, &fMain::MostrarAcerca);
    connect(boton_[15], &QAction::triggered, this, &fMain::AbrirAyuda);
    connect(boton_[7], &QAction::triggered, this, &fMain::MostrarImprimir);
    connect(boton_[9], &QAction::triggered, this, &fMain::MostrarGrafico);
    connect(boton_[8], &QAction::triggered, this, &fMain::MostrarArchivo);
}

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

bool fMain::HayBandeja() const {
    return opciones_.bandeja.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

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
    for (const QPointer<QWidget>& w : ocultas)
        if (w && w != this && !(w == mini_.data() && ModoMini())) {
            w->showNormal();
            w->show();
        }
    showNormal();
    show();
    raise();
    activateWindow();
}

void fMain::VigilarBandeja() {
    // A notification area that appears after the start (or comes back after a restart of the
    // panel) gets the icon.
    const bool hay = HayBandeja();
    if (hay && !bandeja_vista_ && cSysTray1) {
        cSysTray1->hide();
        cSysTray1->show();
    }
    bandeja_vista_ = hay;
}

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

bool fMain::TemporizadorActual() const {
    return medidor_activo_;
}

void fMain::ConectarControles() {
    if (cmdConexion) {
        // The caption says what a press will do.
        connect(cmdConexion, &QPushButton::toggled, this, [this](bool pulsado) {
            cmdConexion->setText(pulsado ? "&Desconectar" : "&Conectar");
        });
        connect(cmdConexion, &QPushButton::toggled, this, &fMain::CambioConexion);
    }
    if (auto* l = C<QListWidget>("listaConexiones"))
        connect(l, &QListWidget::itemDoubleClicked, this, [this] { MarcarSeleccionada(); });
    if (auto* b = C<QPushButton>("cmdAcerca"))
        connect(b, &QPushButton::clicked, this, &fMain::MostrarAcerca);
    for (const char* nombre : {"cmdEditor_0", "cmdEditor_1"})
        if (auto* b = C<QPushButton>(nombre))
            connect(b, &QPushButton::clicked, this, &fMain::LanzarEditor);
    for (const char* nombre : {"cmdInternet_0", "cmdInternet_1"})
        if (auto* b = C<QPushButton>(nombre))
            connect(b, &QPushButton::clicked, this, &fMain::AbrirInternet);
    if (auto* b = C<QPushButton>("cmdFiltro"))
        connect(b, &QPushButton::clicked, this, &fMain::MostrarFiltro);
    if (auto* b = C<QPushButton>("cmdProgramas"))
        connect(b, &QPushButton::clicked, this, &fMain::MostrarProgramas);
    if (auto* b = C<QPushButton>("cmdArchivar"))
        connect(b, &QPushButton::clicked, this, &fMain::MostrarArchivo);
    // A right-button press on these opens the popup menu.
    for (const char* nombre : {"Frame1", "Frame3", "Frame4", "Frame5", "Grid1", "Label21",
                               "Label22", "Label23", "lFecha", "lHora", "Reloj"})
        if (auto* w = C<QWidget>(nombre)) {
            w->installEventFilter(this);
            if (auto* v = qobject_cast<QTableView*>(w)) v->viewport()->installEventFilter(this);
        }
    SSTab1->tabBar()->installEventFilter(this);
    SSTab1->installEventFilter(this);
}

bool fMain::eventFilter(QObject* objeto, QEvent* e) {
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
    // 12
    mnu_[4]->setEnabled(false);
    // 13: the register file and the calls the modem log holds; a tariff table that cannot price
    // them is told at once.
    CargarRegistro();
    if (const std::string t = ProblemaArchivoTarifas(opciones_.carpeta / "Tarifas.Dat");
        !t.empty())
        Avisar(t);
    // 14: the current billing period.
    PeriodoActual();
    // 15: the grids.
    descuentos_->MostrarFacturacion();
    descuentos_->RellenarBonos();
    RellenaGrid(periodo_ini_, periodo_fin_);
    // 16: the dial-up status component comes with the platform. 17: the clock at once.
    TickHora();
    // 18: the settings in the controls, the holidays in the calendar.
    configuracion_->MostrarAjustes();
    if (!opciones_.sesion)
        if (auto* c = C<QCheckBox>("Check7")) {
            c->setEnabled(false);
            c->setToolTip("Esta carpeta de datos no se carga al iniciar la sesión "
                          "(«sesion = no» en Brivalon.cfg).");
        }
    festivos_->MostrarFestivos();
    // 19, 20, 21
    Razon() = kRazonTarifas;
    TarifasCambiadas(); // the table the register was priced with
    boton_[3]->setChecked(ajustes_.encima);
    AplicarEncima();
    mnu_[1]->setChecked(ajustes_.encima);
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
    auto* lista = C<QListWidget>("listaConexiones");
    auto* lista2 = C<QListWidget>("listaConexiones2");
    if (lista) lista->clear();
    if (lista2) lista2->clear();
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
    const auto explicar = [&] {
        if (!lista || problema.empty()) return;
        auto* item = new QListWidgetItem(Q(problema));
        item->setFlags(Qt::ItemIsEnabled);
        item->setToolTip(Q(problema));
        lista->setWordWrap(true);
        lista->addItem(item);
    };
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
        explicar();
        return;
    }
    ListaAsignaciones nueva;
    for (size_t k = 0; k < entradas->size(); ++k) {
        const std::string& e = (*entradas)[k];
        if (lista) lista->addItem(Q(e));
        if (lista2) lista2->addItem(Q(e));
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
            if (auto* l = C<QListWidget>("listaConexiones")) l->setCurrentRow(static_cast<int>(k));
            MarcarSeleccionada();
        });
    }
    if (lista && lista->count() > 0) lista->setCurrentRow(0);
    explicar();
    ajustes_.asignaciones = nueva;
}

void fMain::CargarRegistro() {
    const auto ruta = opciones_.carpeta / "RegDat.log";
    // The pass saves the settings itself, right after the register: the bonos it charged and
    // the journal items it used are then stored exactly once, whatever a crash interrupts.
    log_.Asignaciones(&ajustes_.asignaciones);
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
            const auto origen = log_.NombreLog();
            log_ = Log();
            log_.NombreSaveLog(ruta);
            log_.NombreLog(origen);
            Avisar(std::string("No se puede leer el registro de llamadas: ") + e.what() +
                   "\nNo se añadirá ninguna llamada ni se guardará el registro en esta sesión; las "
                   "llamadas nuevas se quedan en el registro del módem.");
            return;
        }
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
    if (auto* l = C<QLabel>("lPeriodo"))
        l->setText(Q(periodo_ini_.TextoFecha() + " - " + periodo_fin_.TextoFecha()));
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
    if (actual == 2 && actual != anterior) descuentos_->RefrescarTiempos();
}

bool fMain::GuardarAjustes(std::string* problema) {
    if (ajustes_intocables_) {
        // The user was told at the load; the file stays as it is.
        if (problema)
            *problema = "el archivo de ajustes no se pudo leer al empezar y no se escribe sobre "
                        "él.";
        return false;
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
            tarifas_->RellenarVistas();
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
        descuentos_->AceptarBono();
        break;
    case kRazonPeriodo:
        descuentos_->PeriodoElegido();
        CambioPagina(0);
        pagina_anterior_ = SSTab1->currentIndex();
        break;
    case kRazonTarifas:
        tarifas_->RellenarVistas();
        break;
    case kRazonModem:
        AplicarLogModem();
        break;
    default:
        break;
    }
    // Every save of the tariff editor shows at the next activation, not only the first.
    if (Razon() != kRazonTarifas && tarifas_->VistasAnticuadas()) tarifas_->RellenarVistas();
    Razon() = kRazonNada;
}

void fMain::closeEvent(QCloseEvent* e) {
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
    }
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

void fMain::Terminar() {
    saliendo_ = true;
    Descargar();
    close();
    QCoreApplication::quit();
}

// ---- Monitor -------------------------------------------------------------------------------

void fMain::FijarLampara(int paleta) {
    if (auto* l = C<Lampara>("shEstado")) l->FijarColor(paleta);
    if (ModoMini() && mini_)
        if (auto* l = mini_->findChild<Lampara*>("shEstado")) l->FijarColor(paleta);
}

void fMain::TickEstado() {
    const auto lista =
        plataforma_.estado ? plataforma_.estado->Lista() : std::vector<ConexionActiva>{};
    const auto fallo = plataforma_.estado ? plataforma_.estado->FalloMarcado() : std::nullopt;
    const CaminoLlamada::Paso paso =
        camino_.Tick(lista, fallo, estado_monitor_, en_llamada_, ajustes_.asignaciones, Ahora());
    if (paso.texto_estado)
        if (auto* l = C<QLabel>("lMsgEstado")) l->setText(Q(*paso.texto_estado));
    if (paso.entrada)
        if (auto* l = C<QLabel>("lConectado")) l->setText(Q(*paso.entrada));
    if (paso.tarifa)
        if (auto* l = C<QLabel>("lTarifa2")) l->setText(Q(*paso.tarifa));
    if (paso.mostrar_estado) {
        for (const char* nombre : {"Label25", "Label28", "lConectado", "lTarifa2", "lMsgEstado"})
            if (auto* w = C<QWidget>(nombre)) w->setVisible(*paso.mostrar_estado);
        if (auto* w = C<QWidget>("listaConexiones")) w->setVisible(!*paso.mostrar_estado);
    }
    estado_monitor_ = paso.estado;
    if (!lista.empty()) log_.EnlacesArriba(Ahora()); // when each link was last seen up
    if (paso.terminar_llamada) {
        // The button's handler ends the call while the flag is still set; the link is gone (or
        // redialling by itself), so nothing is hung up.
        fin_por_monitor_ = true;
        if (cmdConexion && cmdConexion->isChecked())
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
    mnu_[4]->setEnabled(en_llamada_ || camino_.Marcando());
}

void fMain::FijarBoton(bool pulsado) {
    if (!cmdConexion) return;
    const QSignalBlocker bloqueo(cmdConexion);
    cmdConexion->setChecked(pulsado);
    cmdConexion->setText(pulsado ? "&Desconectar" : "&Conectar");
}

void fMain::InicioDeLlamada(const CaminoLlamada::Paso& paso) {
    en_llamada_ = true;
    cSysTray1->setIcon(IconoBandeja(true));
    if (cmdConexion && !cmdConexion->isChecked())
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
            auto* lista = C<QListWidget>("listaConexiones");
            if (lista && lista->currentItem()) MarcarSeleccionada();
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
    if (auto* l = C<QLabel>("lMsgEstado")) l->setText(CaminoLlamada::kTextoColgando);
    mnu_[4]->setEnabled(false);
}

void fMain::MarcarSeleccionada() {
    auto* lista = C<QListWidget>("listaConexiones");
    const QListWidgetItem* item = lista ? lista->currentItem() : nullptr;
    // The line that says why there is no list is not an entry.
    const QString entrada =
        item && (item->flags() & Qt::ItemIsSelectable) ? item->text() : QString();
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
    mnu_[4]->setEnabled(true);
    mnu_[3]->setEnabled(false);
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
    mnu_[4]->setEnabled(false);
    mnu_[3]->setEnabled(true);
}

void fMain::SeguirPasos() {
    if (!pasos_ || pasada_) return;
    if (opciones_.pasada_en_hilo && pasos_->HayLog(log_)) {
        // The pass writes the settings as they are now, with the ledger and journal it leaves.
        QPointer<fMain> yo(this);
        pasada_ = std::make_unique<PasadaEnHilo>(
            log_, bono_, ajustes_, DiarioConexiones(), opciones_.carpeta / "Varibles.Dat",
            [yo] {
                QMetaObject::invokeMethod(
                    qApp, [yo] { if (yo) yo->PasadaTerminada(); }, Qt::QueuedConnection);
            });
        return;
    }
    DespuesDePasar(pasos_->Intentar(log_, bono_, ajustes_.festivos, DiarioConexiones(), Ahora()));
}

void fMain::PasadaTerminada() {
    if (!pasada_) return;
    PasoLog paso = pasada_->Adoptar(log_, bono_, DiarioConexiones());
    // Settings changed while the pass ran are not in the file it saved.
    const std::string& guardados = pasada_->AjustesGuardados();
    const bool guardar = !guardados.empty() && !ajustes_intocables_ &&
                         TextoAjustes(ajustes_, bono_, DiarioConexiones()) != guardados;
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
    const QLabel* conectado = C<QLabel>("lConectado");
    const Asignacion a = ajustes_.asignaciones.De(conectado ? S(conectado->text()) : "");
    auto* tab = C<QTabBar>("tabBono");
    const int grupo = tab ? tab->currentIndex() : 0;
    auto* queda = C<QLabel>("lBonoQueda");
    const TickMedidor t =
        TickDelMedidor(llamada_, bono_, inicio_llamada_, Ahora(), a, grupo,
                       queda ? S(queda->text()) : std::string(), o, rearmes_, S(kTitulo));
    for (int i = 0; i < t.avisos; ++i)
        if (plataforma_.sonido) plataforma_.sonido->Reproducir(ajustes_.sonido);
    if (t.bono_gastado)
        if (auto* l = C<QLabel>("lBonoGastado")) l->setText(Q(*t.bono_gastado));
    if (t.bono_queda && queda) queda->setText(Q(*t.bono_queda));
    const auto escribir = [&t](QWidget* raiz) {
        if (!raiz) return;
        if (auto* l = raiz->findChild<QLabel*>("lTiempo")) {
            ColorTexto(l, t.color);
            l->setText(Q(t.duracion_texto));
        }
        if (auto* l = raiz->findChild<QLabel*>("lGasto")) l->setText(Q(t.coste_texto));
        if (auto* l = raiz->findChild<QLabel*>("lTarifa")) l->setText(Q(t.tarifa_texto));
        if (auto* l = raiz->findChild<QLabel*>("lBono")) l->setText(Q(t.bono_texto));
    };
    escribir(SSTab1);
    if (ModoMini()) escribir(mini_);
    cSysTray1->setToolTip(Q(t.tip));
}

void fMain::TickHora() {
    VigilarBandeja();
    const FechaHora ahora = Ahora();
    const RelojAvisos::Paso p = reloj_avisos_.Tick(ahora, ajustes_.aviso_hora, ajustes_.hora_aviso,
                                                   ajustes_.mes_recarga, bono_);
    if (auto* l = C<QLabel>("lHora")) l->setText(Q(p.hora));
    if (auto* l = C<QLabel>("lFecha")) l->setText(Q(p.fecha));
    if (auto* r = C<RelojAnalogico>("Reloj"))
        r->Mostrar(QTime(ahora.Horas(), ahora.Minutos(), ahora.Segs()));
    if (p.sonar && plataforma_.sonido) plataforma_.sonido->Reproducir(ajustes_.sonido);
    if (p.recargado) {
        RefrescarBono();
        GuardarAjustes();
    }
}

void fMain::RefrescarBono() {
    descuentos_->RefrescarBloqueBono();
}

// ---- Commands ------------------------------------------------------------------------------

void fMain::CambioMini() {
    if (mnu_[0]->text() == kMiniVentana) {
        ModoMini() = true;
        MostrarMini();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != mini_.data() && w->isVisible() && EsVentanaPropia(w)) Ocultar(w);
        mnu_[0]->setText(kVentanaNormal);
    } else {
        ModoMini() = false;
        if (mini_) mini_->close();
        MostrarOcultas();
        mnu_[0]->setText(kMiniVentana);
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
                mnu_[0]->setText(kMiniVentana);
            }
        });
        connect(mini_, &fMini::activada, this,
                [this](bool activa) { mnu_[1]->setEnabled(!activa); });
    }
    mini_->Colocar();
    mini_->show();
}

void fMain::EntrarMiniSoloMain() {
    MostrarMini();
    ModoMini() = true;
    if (isVisible() && !isMinimized()) Ocultar(this);
    mnu_[0]->setText(kVentanaNormal);
}

void fMain::CambioEncima(bool desde_menu, bool pulsado) {
    if (desde_menu) {
        ajustes_.encima = !ajustes_.encima;
        const QSignalBlocker bloqueo(boton_[3]);
        boton_[3]->setChecked(ajustes_.encima);
    } else {
        ajustes_.encima = pulsado;
    }
    AplicarEncima();
    mnu_[1]->setChecked(ajustes_.encima);
    GuardarAjustes();
}

void fMain::AplicarEncima() {
    const bool visible = isVisible();
    const bool tiene = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (tiene != ajustes_.encima) {
        setWindowFlag(Qt::WindowStaysOnTopHint, ajustes_.encima);
        if (visible) {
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
            delete caja;
        } else {
            caja->show();
        }
    }
}

void fMain::AbrirEscritorio(int programa) {
    const auto tipo = static_cast<ProgramaEscritorio>(programa);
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
    Razon() = kRazonTarifas;
    const auto editor = CarpetaPrograma() / "quorvel";
    if (!ExisteArchivo(editor)) {
        Mensaje(QMessageBox::Warning, kTitulo,
                QStringLiteral("No se encuentra el editor de tarifas %1.").arg(Q(editor.string())));
        return;
    }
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
    if (plataforma_.lanzador && plataforma_.lanzador->AbrirAyuda(ayuda.string(), "Main.htm"))
        return;
    // No desktop handler opened it: the help is HTML, shown in a window of the meter's own.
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
// when already open.
template <class T, class Crear> void fMain::Ventana(QPointer<T>& ventana, Crear crear) {
    if (!ventana) {
        ventana = crear();
        ventana->setAttribute(Qt::WA_DeleteOnClose);
    }
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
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
    const bool nueva = !filtro_;
    if (nueva) fFiltro::Empujar(*estado_);
    Ventana(filtro_, [this] { return new fFiltro(*estado_, *grid_, this); });
    if (nueva) filtro_->Colocar(*this);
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
        acerca_ = new fAbout(plataforma_.lanzador.get());
        acerca_->setAttribute(Qt::WA_DeleteOnClose);
    }
    acerca_->ModoAcerca();
    acerca_->show();
    acerca_->raise();
}

} // namespace brivalon
