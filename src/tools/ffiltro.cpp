#include "tools/ffiltro.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/reloj.h"
#include "core/texto.h"
#include "ventanas/fper.h"
#include "ventanas/iconos.h"
#include "ventanas/maqueta.h"
#include "ventanas/tablas.h"

namespace brivalon {

namespace {

QDate QFecha(FechaHora f) {
    int a = 0, m = 0, d = 0;
    f.Civil(a, m, d);
    return QDate(a, m, d);
}

FechaHora Fecha(const QDate& d) {
    return FechaHora::Serial(d.year(), d.month(), d.day());
}

FechaHora Hora(const QTime& t) {
    return FechaHora::Hora(t.hour(), t.minute(), t.second());
}

QToolButton* Conmutador(QWidget* padre, const char* nombre) {
    auto* b = Nuevo<QToolButton>(padre, nombre);
    b->setCheckable(true);
    b->setFixedSize(20, 20);
    return b;
}

QTimeEdit* SpinHora(QWidget* padre, const char* nombre) {
    auto* t = Nuevo<QTimeEdit>(padre, nombre);
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return t;
}

QDateEdit* Calendario(QWidget* padre, const char* nombre) {
    auto* f = Nuevo<QDateEdit>(padre, nombre);
    f->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    f->setCalendarPopup(true);
    return f;
}

QComboBox* Lista(QWidget* padre, const char* nombre, std::initializer_list<const char*> items) {
    auto* c = Nuevo<QComboBox>(padre, nombre);
    for (const char* item : items) c->addItem(QString::fromUtf8(item));
    // As designed, no entry is selected until the load selects the first.
    c->setCurrentIndex(-1);
    return c;
}

} // namespace

// ---- Plain decisions ------------------------------------------------------------------------

CriteriosGrid CriteriosFiltro(const ValoresFiltro& v) {
    CriteriosGrid c;
    c.desde = v.fecha ? v.desde.Fecha() : kFechaMenosUno;
    c.hasta = v.fecha ? v.hasta.Fecha() : kFechaMenosUno;
    c.horaDesde = v.hora ? v.hora_desde.HoraDelDia() : kFechaMenosUno;
    c.horaHasta = v.hora ? v.hora_hasta.HoraDelDia() : kFechaMenosUno;
    c.operador = v.tiempo ? v.comparacion : -1;
    c.duracion = v.tiempo ? v.duracion.HoraDelDia().TextoHora() : std::string("-1");
    c.tipo = v.tipo ? v.tipo_indice : -1;
    c.dia = v.dia ? v.dia_indice : -1;
    c.bono = v.bono ? v.bono_indice : -1;
    return c;
}

// ---- The window -----------------------------------------------------------------------------

fFiltro::fFiltro(EstadoPrincipal& estado, GridRegistro& grid, QWidget* parent)
    : QWidget(parent, Qt::Window), estado_(estado), grid_(grid) {
    setObjectName(QStringLiteral("fFiltro"));
    setWindowTitle(QStringLiteral("Filtro"));
    Construir();
    Cargar();
}

void fFiltro::Construir() {
    // Fecha
    auto* Frame1 = Marco(this, "Frame1", QStringLiteral("Fecha"));
    bFec_ = Conmutador(Frame1, "bFec");
    fecDesde_ = Calendario(Frame1, "fecDesde");
    fecHasta_ = Calendario(Frame1, "fecHasta");
    auto* cmdPeriodos = new QPushButton(Frame1);
    cmdPeriodos->setObjectName(QStringLiteral("cmdPeriodos"));
    cmdPeriodos->setIcon(IconoDe("Calendario1"));
    {
        auto* g = new QGridLayout(Frame1);
        g->addWidget(bFec_, 0, 0);
        g->addWidget(Etiqueta(Frame1, "Label1", QStringLiteral("Desde:")), 0, 1);
        g->addWidget(fecDesde_, 0, 2);
        g->addWidget(cmdPeriodos, 0, 3, 2, 1);
        g->addWidget(Etiqueta(Frame1, "Label2", QStringLiteral("Hasta:")), 1, 1);
        g->addWidget(fecHasta_, 1, 2);
    }
    // Hora
    auto* Frame2 = Marco(this, "Frame2", QStringLiteral("Hora"));
    bHora_ = Conmutador(Frame2, "bHora");
    HoraSpin1_ = SpinHora(Frame2, "HoraSpin1");
    HoraSpin2_ = SpinHora(Frame2, "HoraSpin2");
    {
        auto* h = new QHBoxLayout(Frame2);
        h->addWidget(bHora_);
        h->addWidget(HoraSpin1_);
        h->addWidget(HoraSpin2_);
    }
    // Tiempo
    auto* Frame4 = Marco(this, "Frame4", QStringLiteral("Tiempo"));
    bTiempo_ = Conmutador(Frame4, "bTiempo");
    Combo1_ = Lista(Frame4, "Combo1", {"> de", "< de", "="});
    HoraTiempo_ = SpinHora(Frame4, "HoraTiempo");
    {
        auto* g = new QGridLayout(Frame4);
        g->addWidget(bTiempo_, 0, 0);
        g->addWidget(Etiqueta(Frame4, "Label5", QStringLiteral("Solo llamadas con un tiempo")), 0,
                     1, 1, 2);
        g->addWidget(Combo1_, 1, 1);
        g->addWidget(HoraTiempo_, 1, 2);
    }
    // Otras opciones
    auto* Frame3 = Marco(this, "Frame3", QStringLiteral("Otras opciones "));
    bTipo_ = Conmutador(Frame3, "bTipo");
    Combo2_ = Lista(Frame3, "Combo2", {"Normal", "Reducida"});
    bBono_ = Conmutador(Frame3, "bBono");
    Combo3_ = Lista(Frame3, "Combo3", {"Sin Bono", "Con Bono"});
    bDia_ = Conmutador(Frame3, "bDia");
    Combo4_ = Lista(Frame3, "Combo4", {"Semana", "Sabado", "Festivo"});
    {
        auto* g = new QGridLayout(Frame3);
        g->addWidget(bTipo_, 0, 0);
        g->addWidget(Etiqueta(Frame3, "Label6", QStringLiteral("Tipo tarifa:")), 0, 1);
        g->addWidget(Combo2_, 0, 2);
        g->addWidget(bBono_, 1, 0);
        g->addWidget(Etiqueta(Frame3, "Label7", QStringLiteral("BonoNet:")), 1, 1);
        g->addWidget(Combo3_, 1, 2);
        g->addWidget(bDia_, 2, 0);
        g->addWidget(Etiqueta(Frame3, "Label8", QStringLiteral("Tipo de dia:")), 2, 1);
        g->addWidget(Combo4_, 2, 2);
    }
    auto* cmdAplicar = Boton(this, "cmdAplicar", QStringLiteral("&Aplicar"));
    auto* cmdSuprimir = Boton(this, "cmdSuprimir", QStringLiteral("&Suprimir"));
    auto* cmdTodos = Boton(this, "cmdTodos", QStringLiteral("&Ver todos"));

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdAplicar);
    botones->addWidget(cmdSuprimir);
    botones->addWidget(cmdTodos);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Frame1);
    todo->addWidget(Frame2);
    todo->addWidget(Frame4);
    todo->addWidget(Frame3);
    todo->addLayout(botones);

    // Both pickers show today's date when the window opens.
    fecDesde_->setDate(QFecha(Hoy()));
    fecHasta_->setDate(QFecha(Hoy()));

    connect(bFec_, &QAbstractButton::toggled, this, [this] {
        Gobernar(bFec_, {fecDesde_, fecHasta_}, true);
    });
    connect(bHora_, &QAbstractButton::toggled, this, [this] {
        Gobernar(bHora_, {HoraSpin1_, HoraSpin2_}, true);
    });
    connect(bTiempo_, &QAbstractButton::toggled, this, [this] {
        Gobernar(bTiempo_, {HoraTiempo_, Combo1_}, true);
    });
    connect(bTipo_, &QAbstractButton::toggled, this,
            [this] { Gobernar(bTipo_, {Combo2_}, false); });
    connect(bBono_, &QAbstractButton::toggled, this,
            [this] { Gobernar(bBono_, {Combo3_}, false); });
    connect(bDia_, &QAbstractButton::toggled, this, [this] { Gobernar(bDia_, {Combo4_}, false); });
    connect(cmdAplicar, &QPushButton::clicked, this, &fFiltro::Aplicar);
    connect(cmdSuprimir, &QPushButton::clicked, this, &fFiltro::Suprimir);
    connect(cmdTodos, &QPushButton::clicked, this, &fFiltro::Todos);
    connect(cmdPeriodos, &QPushButton::clicked, this, &fFiltro::Periodos);
}

void fFiltro::Cargar() {
    periodos_ = DatosPeriodosDe(estado_);

    for (QComboBox* c : {Combo1_, Combo2_, Combo3_, Combo4_}) c->setCurrentIndex(0);
    fecDesde_->setDate(QFecha(Hoy()));
    fecHasta_->setDate(QFecha(Hoy()));
    // Every criterion starts off, its controls disabled.
    for (QAbstractButton* b : {bFec_, bHora_, bTipo_, bDia_, bBono_, bTiempo_}) {
        const QSignalBlocker bloqueo(b);
        b->setChecked(false);
    }
    Gobernar(bFec_, {fecDesde_, fecHasta_}, false);
    Gobernar(bHora_, {HoraSpin1_, HoraSpin2_}, false);
    Gobernar(bTipo_, {Combo2_}, false);
    Gobernar(bDia_, {Combo4_}, false);
    Gobernar(bBono_, {Combo3_}, false);
    Gobernar(bTiempo_, {HoraTiempo_, Combo1_}, false);
}

void fFiltro::Gobernar(QAbstractButton* toggle, std::initializer_list<QWidget*> controles,
                       bool foco) {
    const bool pulsado = toggle->isChecked();
    for (QWidget* w : controles) w->setEnabled(pulsado);
    if (pulsado && foco) (*controles.begin())->setFocus();
}

void fFiltro::Colocar(const QWidget& principal) {
    const QRect marco = principal.frameGeometry();
    // A window not shown yet is placed by its inside: its title bar goes above the point given,
    // so the point is one title bar (the main window's) below the main window's top edge.
    const int barra = principal.geometry().y() - marco.y();
    QPoint p(marco.x() + marco.width() - Pixeles(400), marco.y() + barra);
    // Its title bar and close button on the screen, whatever the main window's place.
    if (const QScreen* pantalla = principal.screen()) {
        const QRect libre = pantalla->availableGeometry();
        const QSize tam = sizeHint().expandedTo(size());
        p.setX(
            std::clamp(p.x(), libre.left(), std::max(libre.left(), libre.right() - tam.width())));
        p.setY(std::clamp(p.y(), libre.top() + barra,
                          std::max(libre.top() + barra, libre.bottom() - tam.height())));
    }
    move(p);
}

ValoresFiltro fFiltro::Valores() const {
    ValoresFiltro v;
    v.fecha = bFec_->isChecked();
    v.desde = Fecha(fecDesde_->date());
    v.hasta = Fecha(fecHasta_->date());
    v.hora = bHora_->isChecked();
    v.hora_desde = Hora(HoraSpin1_->time());
    v.hora_hasta = Hora(HoraSpin2_->time());
    v.tiempo = bTiempo_->isChecked();
    v.comparacion = Combo1_->currentIndex();
    v.duracion = Hora(HoraTiempo_->time());
    v.tipo = bTipo_->isChecked();
    v.tipo_indice = Combo2_->currentIndex();
    v.bono = bBono_->isChecked();
    v.bono_indice = Combo3_->currentIndex();
    v.dia = bDia_->isChecked();
    v.dia_indice = Combo4_->currentIndex();
    return v;
}

void fFiltro::Aplicar() {
    grid_.RellenaGrid(CriteriosFiltro(Valores()));
}

void fFiltro::Suprimir() {
    grid_.RellenaGrid(CriteriosGrid::Rango(estado_.periodo_ini, estado_.periodo_fin));
}

void fFiltro::Todos() {
    grid_.RellenaGrid();
}

void fFiltro::Periodos() {
    if (selector_) selector_->close();
    selector_ = new fPer(estado_.razon, this);
    selector_->setWindowModality(Qt::ApplicationModal);
    connect(selector_, &fPer::Descargado, this, &fFiltro::PeriodoElegido);
    const QRect marco = frameGeometry();
    selector_->move(marco.x() - selector_->frameGeometry().width() + Pixeles(600),
                    marco.y() + Pixeles(750));
    selector_->Abrir(periodos_);
    selector_->show();
    selector_->raise();
}

void fFiltro::PeriodoElegido(const std::optional<Periodo>& elegido) {
    selector_ = nullptr; // it has closed and deletes itself
    if (elegido) {
        fecHasta_->setDate(QFecha(elegido->fin.Fecha()));
        fecDesde_->setDate(QFecha(elegido->ini.Fecha()));
        bFec_->setChecked(true);
    }
    // The reason is this window's: the main window must not take the period as well.
    estado_.razon = kRazonNada;
}

bool fFiltro::event(QEvent* e) {
    // Only an activation that follows the chooser's closing picks up a period.
    if (e->type() == QEvent::WindowDeactivate) estado_.razon = kRazonNada;
    return QWidget::event(e);
}

void fFiltro::closeEvent(QCloseEvent* e) {
    if (selector_) selector_->close();
    estado_.razon = kRazonNada;
    e->accept();
}

} // namespace brivalon
