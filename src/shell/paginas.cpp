/*
 * Builds the six tab pages as trees of Qt widgets, with their captions, ranges, widths and
 * starting states, and connects no signals. ConstruirPaginas calls one builder per page and hands
 * each returned widget to the tab widget, which becomes its owner. The builders return only the
 * page, so a control inside it is reached afterwards through the object name that Nuevo gave it;
 * renaming one breaks any lookup by that name. Grids are prepared in a fixed order: counts and
 * header labels first, then the widths and heights measured from them, because the measurements
 * read what is already in the table.
 */
#include "shell/paginas.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/festivos.h"
#include "shell/controles.h"

namespace brivalon {

namespace {

// Creates a widget of type T as a child of `padre`, which then owns and deletes it, and gives it
// its object name. The name is decoded as UTF-8 because some names hold letters outside ASCII,
// such as "cmdCopiarAño".
template <class T> T* Nuevo(QWidget* padre, const char* nombre) {
    auto* w = new T(padre);
    w->setObjectName(QString::fromUtf8(nombre));
    return w;
}

// Valor and Cabecera build on this and add a frame or a bold font. An empty text is allowed, for
// labels that are filled in later.
QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto) {
    auto* l = Nuevo<QLabel>(padre, nombre);
    l->setText(texto);
    return l;
}

// A caption label without a name of its own, tied to the control it names.
QLabel* Rotulo(QWidget* padre, const QString& texto, QWidget* control) {
    // With a buddy set, an `&` in the caption becomes a shortcut that moves the focus to
    // `control`, as in "Comunidad &autónoma:". The control must therefore exist before its caption
    // is made, even where the caption comes first in the layout.
    auto* l = new QLabel(texto, padre);
    l->setBuddy(control);
    return l;
}

// A value label: framed and sunken, like the read-only figures of the meter.
QLabel* Valor(QWidget* padre, const char* nombre, const QString& texto = {}) {
    auto* l = Etiqueta(padre, nombre, texto);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The minimum width keeps the frame from shrinking to a sliver while the label is empty. The
    // Fixed vertical policy below keeps it one line high when the layout has height to spare.
    l->setMinimumWidth(70);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

// An `&` in the text marks the Alt shortcut: "&Conectar" is drawn as "Conectar" and answers to
// Alt+C. Many callers pass the result straight into a layout and keep no pointer, so the object
// name is the handle on those buttons.
QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto) {
    auto* b = Nuevo<QPushButton>(padre, nombre);
    b->setText(texto);
    return b;
}

QCheckBox* Casilla(QWidget* padre, const char* nombre, const QString& texto) {
    auto* c = Nuevo<QCheckBox>(padre, nombre);
    c->setText(texto);
    return c;
}

// A titled group box with no layout yet. The caller creates the controls with this box as their
// parent and then installs a layout on it.
QGroupBox* Marco(QWidget* padre, const char* nombre, const QString& titulo) {
    auto* g = Nuevo<QGroupBox>(padre, nombre);
    g->setTitle(titulo);
    return g;
}

// A panel without a name: the blocks "Periodo" and "BonoNet" of the call page.
QFrame* Panel(QWidget* padre) {
    // Without an object name a panel cannot be looked up itself; its named children still can,
    // since a recursive search passes through it.
    auto* f = new QFrame(padre);
    f->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    return f;
}

// A clock time with seconds on a 24-hour display, starting at midnight. QTimeEdit stops at
// 23:59:59, so it does not suit a duration that may run longer.
QTimeEdit* Hora(QWidget* padre, const char* nombre) {
    auto* t = Nuevo<QTimeEdit>(padre, nombre);
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    t->setTime(QTime(0, 0, 0));
    return t;
}

// Bold heading label of a block ("Llamada actual", "Periodo", "BonoNet").
QLabel* Cabecera(QWidget* padre, const char* nombre, const QString& texto) {
    auto* l = Etiqueta(padre, nombre, texto);
    // Works on a copy of the label's own font, so only the weight changes and the family and size
    // stay those of the style.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Column width from the design's twips, never narrower than its header text.
int AnchoColumna(const QHeaderView* cabecera, const QString& texto, int twips) {
    // The 12 added pixels leave room around the caption. If the twips convert to 45 pixels and the
    // text measures 60, the result is max(45, 72) = 72; with a text of 20 pixels it is max(45, 32)
    // = 45.
    const int texto_px = QFontMetrics(cabecera->font()).horizontalAdvance(texto) + 12;
    return std::max(Pixeles(twips), texto_px);
}

// Width of a grid's fixed first column (its row headers), from twips, never narrower than its
// captions.
void AnchoCabeceraFilas(QTableWidget* t, int twips) {
    // The size hint is computed from the row captions, so the rows and their labels must be set
    // before this is called. Earlier, the hint would not reflect them and a long caption could be
    // cut off.
    t->verticalHeader()->setFixedWidth(
        std::max(Pixeles(twips), t->verticalHeader()->sizeHint().width() + 8));
}

// Shared by the table widgets and the register's table view, hence the common base class. It stops
// editing through the view only: code can still change the cells.
void PrepararTabla(QAbstractItemView* t) {
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setAlternatingRowColors(true);
}

// ---- page 0 "Llamada" -------------------------------------------------------------------------

QWidget* PaginaLlamada() {
    // The page has no parent here; it gets one when ConstruirPaginas adds it as a tab. The same
    // holds for the other five builders.
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("pagLlamada"));

    // Connection block: the button, the lamp with the status text, the entry list while
    // disconnected, the connected entry and its tariff while a call is being set up or up.
    auto* cmdConexion = Boton(p, "cmdConexion", QStringLiteral("&Conectar"));
    // A checkable button stays down after a click, so it can show a state as well as trigger an
    // action. A click toggles that state by itself, before any handler has decided whether the
    // action succeeded.
    cmdConexion->setCheckable(true);
    cmdConexion->setMinimumHeight(32);
    auto* shEstado = Nuevo<Lampara>(p, "shEstado");
    auto* lMsgEstado = Etiqueta(p, "lMsgEstado", {});
    auto* listaConexiones = Nuevo<QListWidget>(p, "listaConexiones");
    listaConexiones->setMaximumHeight(90);
    auto* lConectado = Valor(p, "lConectado");
    auto* Label25 = Etiqueta(p, "Label25", QStringLiteral("Nombre:"));
    Label25->setBuddy(lConectado);
    auto* lTarifa2 = Valor(p, "lTarifa2");
    auto* Label28 = Etiqueta(p, "Label28", QStringLiteral("Tarifa:"));
    Label28->setBuddy(lTarifa2);
    // Design state (monitor state 0): status labels hidden, entry list shown.
    for (QWidget* w : {static_cast<QWidget*>(Label25), static_cast<QWidget*>(Label28),
                       static_cast<QWidget*>(lConectado), static_cast<QWidget*>(lTarifa2),
                       static_cast<QWidget*>(lMsgEstado)})
        w->hide();

    // Hidden widgets take no room in a Qt layout, so at the start this column shows the button,
    // the lamp and the entry list. Showing the status labels and hiding the list later needs no
    // change to the layout. The final stretch keeps everything at the top.
    auto* conexion = new QVBoxLayout;
    auto* fila_boton = new QHBoxLayout;
    fila_boton->addWidget(cmdConexion, 1);
    fila_boton->addWidget(shEstado);
    conexion->addLayout(fila_boton);
    conexion->addWidget(lMsgEstado);
    conexion->addWidget(listaConexiones);
    auto* estado = new QGridLayout;
    estado->addWidget(Label25, 0, 0);
    estado->addWidget(lConectado, 0, 1);
    estado->addWidget(Label28, 1, 0);
    estado->addWidget(lTarifa2, 1, 1);
    estado->setColumnStretch(1, 1);
    conexion->addLayout(estado);
    conexion->addStretch(1);

    // Current call.
    auto* Frame1 = Marco(p, "Frame1", {});
    auto* Label21 = Cabecera(Frame1, "Label21", QStringLiteral("Llamada actual"));
    auto* lTiempo = Etiqueta(Frame1, "lTiempo", QStringLiteral("00:00:00"));
    // Qt substitutes another family where Verdana is not installed, so the width of the time
    // display can differ between systems; the layout adapts to it.
    lTiempo->setFont(QFont(QStringLiteral("Verdana"), 22, QFont::Bold));
    lTiempo->setAlignment(Qt::AlignCenter);
    auto* lGasto = Valor(Frame1, "lGasto");
    lGasto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* lTarifa = Valor(Frame1, "lTarifa");
    lTarifa->setAlignment(Qt::AlignCenter);
    auto* lBono = Valor(Frame1, "lBono");
    lBono->setAlignment(Qt::AlignCenter);
    // Passing Frame1 to the constructor installs the layout on the box, which is why the labels
    // above were created as children of Frame1 and not of the page. The heading and the time span
    // both columns; below them, captions are in column 0 and values in column 1.
    auto* actual = new QGridLayout(Frame1);
    actual->addWidget(Label21, 0, 0, 1, 2);
    actual->addWidget(lTiempo, 1, 0, 1, 2);
    actual->addWidget(Rotulo(Frame1, QStringLiteral("Gasto:"), lGasto), 2, 0);
    actual->addWidget(lGasto, 2, 1);
    actual->addWidget(Rotulo(Frame1, QStringLiteral("Tarifa:"), lTarifa), 3, 0);
    actual->addWidget(lTarifa, 3, 1);
    actual->addWidget(Rotulo(Frame1, QStringLiteral("Bono:"), lBono), 4, 0);
    actual->addWidget(lBono, 4, 1);
    actual->setColumnStretch(1, 1);
    // Row 5 holds nothing. Giving it the only row stretch sends spare height below the last value
    // instead of spreading the rows apart; the period and bono blocks use the same device.
    actual->setRowStretch(5, 1);

    // Date, time and the analogue clock.
    auto* Reloj = Nuevo<RelojAnalogico>(p, "Reloj");
    Reloj->setMinimumSize(90, 90);
    auto* lFecha = Etiqueta(p, "lFecha", {});
    lFecha->setAlignment(Qt::AlignCenter);
    auto* lHora = Etiqueta(p, "lHora", {});
    lHora->setAlignment(Qt::AlignCenter);
    auto* reloj = new QVBoxLayout;
    // Only the clock has a stretch factor, so it takes the spare height while the date and the
    // time keep the height of their text.
    reloj->addWidget(Reloj, 1);
    reloj->addWidget(lFecha);
    reloj->addWidget(lHora);

    // Billing period block.
    auto* periodo = Panel(p);
    auto* Label22 = Cabecera(periodo, "Label22", QStringLiteral("Periodo"));
    auto* lPeriodo = Valor(periodo, "lPeriodo");
    auto* cmdPeriodo = Boton(periodo, "cmdPeriodo", QStringLiteral("&Periodos..."));
    auto* lTiempoPer = Valor(periodo, "lTiempoPer");
    auto* lGastoPer = Valor(periodo, "lGastoPer");
    auto* lLlamadas = Valor(periodo, "lLlamadas");
    for (QLabel* l : {lTiempoPer, lGastoPer, lLlamadas})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Row 1 needs a layout of its own, because the period text and its button share the width of
    // both columns. The text has the stretch and the button keeps its natural width.
    auto* rejilla_per = new QGridLayout(periodo);
    rejilla_per->addWidget(Label22, 0, 0, 1, 2);
    auto* fila_per = new QHBoxLayout;
    fila_per->addWidget(lPeriodo, 1);
    fila_per->addWidget(cmdPeriodo);
    rejilla_per->addLayout(fila_per, 1, 0, 1, 2);
    rejilla_per->addWidget(Rotulo(periodo, QStringLiteral("Tiempo periodo:"), lTiempoPer), 2, 0);
    rejilla_per->addWidget(lTiempoPer, 2, 1);
    rejilla_per->addWidget(Rotulo(periodo, QStringLiteral("Gasto total periodo:"), lGastoPer), 3,
                           0);
    rejilla_per->addWidget(lGastoPer, 3, 1);
    rejilla_per->addWidget(Rotulo(periodo, QStringLiteral("Numero de llamadas:"), lLlamadas), 4, 0);
    rejilla_per->addWidget(lLlamadas, 4, 1);
    rejilla_per->setColumnStretch(1, 1);
    rejilla_per->setRowStretch(5, 1);

    // Bono block: tab 0 "Dia" is bono group 0, tab 1 "Noche" group 1 (the design's tab strip
    // counts its tabs from 1, hence its "selected tab minus 1").
    auto* bono = Panel(p);
    auto* Label23 = Cabecera(bono, "Label23", QStringLiteral("BonoNet"));
    // A bare tab bar without pages: the same three value labels below serve both groups. Changing
    // the tab does not alter them by itself, so they have to be refilled whenever the current
    // index changes.
    auto* tabBono = Nuevo<QTabBar>(bono, "tabBono");
    tabBono->addTab(QStringLiteral("Dia"));
    tabBono->addTab(QStringLiteral("Noche"));
    tabBono->setExpanding(false);
    auto* lBonoGastado = Valor(bono, "lBonoGastado");
    auto* lBonoQueda = Valor(bono, "lBonoQueda");
    auto* lDiasQuedanBono = Valor(bono, "lDiasQuedanBono");
    // Replaces the 70 pixels set by Valor, since this figure stands in the middle of a sentence:
    // "Quedan", the number, "dias para finalizar."
    lDiasQuedanBono->setMinimumWidth(36);
    for (QLabel* l : {lBonoGastado, lBonoQueda, lDiasQuedanBono})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* rejilla_bono = new QGridLayout(bono);
    rejilla_bono->addWidget(Label23, 0, 0, 1, 2);
    rejilla_bono->addWidget(tabBono, 1, 0, 1, 2);
    rejilla_bono->addWidget(Rotulo(bono, QStringLiteral("Bono Gastado:"), lBonoGastado), 2, 0);
    rejilla_bono->addWidget(lBonoGastado, 2, 1);
    rejilla_bono->addWidget(Rotulo(bono, QStringLiteral("Bono Restante:"), lBonoQueda), 3, 0);
    rejilla_bono->addWidget(lBonoQueda, 3, 1);
    auto* fila_dias = new QHBoxLayout;
    fila_dias->addWidget(Rotulo(bono, QStringLiteral("Quedan"), lDiasQuedanBono));
    fila_dias->addWidget(lDiasQuedanBono);
    fila_dias->addWidget(new QLabel(QStringLiteral("dias para finalizar."), bono));
    fila_dias->addStretch(1);
    rejilla_bono->addLayout(fila_dias, 4, 0, 1, 2);
    rejilla_bono->setColumnStretch(1, 1);
    rejilla_bono->setRowStretch(5, 1);

    auto* arriba = new QHBoxLayout;
    // The factors 2, 3 and 1 share out the width as far as the size limits of the contents allow:
    // of 600 pixels, leaving spacing aside, about 200 go to the connection column, 300 to the
    // current call and 100 to the clock.
    arriba->addLayout(conexion, 2);
    arriba->addWidget(Frame1, 3);
    arriba->addLayout(reloj, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(periodo, 1);
    abajo->addWidget(bono, 1);
    // Built on the page, this layout adopts the nested ones. Their widgets already have the page,
    // or a block within it, as parent, so nothing is left as a separate window.
    auto* todo = new QVBoxLayout(p);
    todo->addLayout(arriba, 1);
    todo->addLayout(abajo, 1);
    return p;
}

// ---- page 1 "Tarifas" -------------------------------------------------------------------------

QWidget* PaginaTarifas() {
    // Creates the controls that the class of the same name in pagina_tarifas.h has members for.
    // Here they get their shape and fixed captions; the tariffs, the entries and the figures are
    // left empty.
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("pagTarifas"));

    // Connection assignments.
    auto* listaConexiones2 = Nuevo<QListWidget>(p, "listaConexiones2");
    auto* Label5 = Etiqueta(p, "Label5", QStringLiteral("Conexiones:"));
    Label5->setBuddy(listaConexiones2);
    auto* cmbTarifa = Nuevo<QComboBox>(p, "cmbTarifa");
    auto* Label20 = Etiqueta(p, "Label20", QStringLiteral("Tarifa:"));
    Label20->setBuddy(cmbTarifa);
    auto* cmbDescuento = Nuevo<QComboBox>(p, "cmbDescuento");
    // The wording matters as well as the order: a stored discount is matched against the item text
    // exactly, as pagina_tarifas.h states for MostrarAsignacion. A changed spelling here would no
    // longer match assignments saved with the old one.
    cmbDescuento->addItems({QStringLiteral("Ninguno"), QStringLiteral("BonoNet")});
    auto* Label24 = Etiqueta(p, "Label24", QStringLiteral("Descuento:"));
    Label24->setBuddy(cmbDescuento);
    auto* asignacion = new QVBoxLayout;
    asignacion->addWidget(Label5);
    asignacion->addWidget(listaConexiones2, 1);
    asignacion->addWidget(Label20);
    asignacion->addWidget(cmbTarifa);
    asignacion->addWidget(Label24);
    asignacion->addWidget(cmbDescuento);

    // The tariff table, read-only.
    auto* listTarifas = Nuevo<QListWidget>(p, "listTarifas");
    auto* lista = new QVBoxLayout;
    lista->addWidget(Rotulo(p, QStringLiteral("Tarifas:"), listTarifas));
    lista->addWidget(listTarifas, 1);

    // Day kind shown in gTarifas; the three buttons share one parent, so one is on at a time.
    auto* dias = new QWidget(p);
    auto* fila_dias = new QHBoxLayout(dias);
    // Without this the row of buttons would be indented by the layout's default margins and no
    // longer line up with the grid below it.
    fila_dias->setContentsMargins(0, 0, 0, 0);
    const char* const nombres_dia[] = {"Option1_0", "Option1_1", "Option1_2"};
    const QString textos_dia[] = {QStringLiteral("Semana"), QStringLiteral("Sabado"),
                                  QStringLiteral("Festivo")};
    // The index ties three things together: the suffix of the object name, the caption and the day
    // kind. It runs in the order of PrefijoDia, 0 "Semana", 1 "Sabado", 2 "Festivo", so the two
    // name arrays must not be reordered separately.
    for (int i = 0; i < 3; ++i) {
        auto* o = Nuevo<QRadioButton>(dias, nombres_dia[i]);
        o->setText(textos_dia[i]);
        fila_dias->addWidget(o);
    }
    // The button is looked up by name among the children of `dias`, so this string has to stay
    // equal to the first entry of `nombres_dia`. One button is on from the start, which gives a
    // valid day kind before any click.
    dias->findChild<QRadioButton*>(QStringLiteral("Option1_0"))->setChecked(true);
    fila_dias->addStretch(1);

    // The two periods of the selected tariff: the design's fixed first row and column are the
    // table's headers here.
    auto* gTarifas = Nuevo<QTableWidget>(p, "gTarifas");
    PrepararTabla(gTarifas);
    // The counts come first because QTableWidget places items only in cells that exist. The column
    // loop below also reads the header items back, so the labels have to be set before it runs.
    gTarifas->setRowCount(2);
    gTarifas->setColumnCount(3);
    gTarifas->setHorizontalHeaderLabels(
        {QStringLiteral("Importe"), QStringLiteral("Inicio"), QStringLiteral("Fin")});
    gTarifas->setVerticalHeaderLabels({QStringLiteral("Normal"), QStringLiteral("Reducida")});
    AnchoCabeceraFilas(gTarifas, 908);
    for (int c = 0; c < 3; ++c) {
        gTarifas->setColumnWidth(c, AnchoColumna(gTarifas->horizontalHeader(),
                                                 gTarifas->horizontalHeaderItem(c)->text(), 682));
        for (int r = 0; r < 2; ++r) {
            // A QTableWidget cell has no item until one is set, and item(r, c) returns null for
            // it. Creating all six here lets later code just set the text, and keeps the centring
            // when the text changes.
            auto* celda = new QTableWidgetItem;
            celda->setTextAlignment(Qt::AlignCenter);
            gTarifas->setItem(r, c, celda);
        }
    }
    // In Stretch mode the header shares out the grid's width among the three columns itself, so a
    // setColumnWidth after this line has no lasting effect.
    gTarifas->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    // Connection fee and included time: one column of values beside the fixed first column.
    auto* gConexion = Nuevo<QTableWidget>(p, "gConexion");
    PrepararTabla(gConexion);
    gConexion->setRowCount(2);
    gConexion->setColumnCount(1);
    gConexion->setVerticalHeaderLabels({QStringLiteral("Importe"), QStringLiteral("Inicio")});
    gConexion->horizontalHeader()->hide();
    AnchoCabeceraFilas(gConexion, 700);
    gConexion->setColumnWidth(0, Pixeles(550));
    // The last section is also the only one, so the values fill whatever width the row captions
    // leave.
    gConexion->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < 2; ++r) {
        auto* celda = new QTableWidgetItem;
        celda->setTextAlignment(Qt::AlignCenter);
        gConexion->setItem(r, 0, celda);
    }
    auto* Label14 = Etiqueta(p, "Label14", QStringLiteral("Conexion:"));
    Label14->setBuddy(gConexion);
    // Both grids show exactly their two rows.
    for (QTableWidget* t : {gTarifas, gConexion}) {
        // Frame above and below, two rows and the header if there is one. With a frame of 1 pixel,
        // rows of 30 and a header of 25, `gTarifas` gets 2 + 60 + 25 = 87 and `gConexion`, without
        // a header, 62. Both tables need their rows by now, and a third row would call for a new
        // sum.
        int alto = 2 * t->frameWidth() + t->rowHeight(0) + t->rowHeight(1);
        // Tests isHidden, not isVisible: the page is not on screen yet, so isVisible would be
        // false for both headers and `gTarifas` would come out too short for its second row.
        if (!t->horizontalHeader()->isHidden()) alto += t->horizontalHeader()->sizeHint().height();
        t->setFixedHeight(alto);
        // The height is an exact fit, so a horizontal scroll bar would cover part of the second
        // row, and a rounding difference could bring up a vertical one.
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    auto* detalle = new QVBoxLayout;
    detalle->addWidget(dias);
    detalle->addWidget(gTarifas);
    detalle->addWidget(Label14);
    detalle->addWidget(gConexion);
    detalle->addStretch(1);

    // Taxes.
    auto* Frame2 = Marco(p, "Frame2", QStringLiteral("Impuestos "));
    auto* chkImpuestos =
        Casilla(Frame2, "chkImpuestos", QStringLiteral("Añadir impuestos a los calculos."));
    auto* txtImpuestos = Nuevo<QSpinBox>(Frame2, "txtImpuestos");
    // Whole percentages only. The suffix is just display: value() returns 21 when the box shows
    // "21 %".
    txtImpuestos->setRange(0, 100);
    txtImpuestos->setSuffix(QStringLiteral(" %"));
    auto* fila_imp = new QHBoxLayout(Frame2);
    fila_imp->addWidget(chkImpuestos);
    fila_imp->addWidget(txtImpuestos);
    fila_imp->addStretch(1);

    // The suffix _0 keeps this button and the next apart from the pair on the "Descuentos" page,
    // which end in _1. With equal names, a search from the window would find only one of each
    // pair.
    auto* cmdEditor_0 = Boton(p, "cmdEditor_0", QStringLiteral("Editor"));
    auto* cmdInternet_0 = Boton(p, "cmdInternet_0", QStringLiteral("Internet"));

    auto* arriba = new QHBoxLayout;
    arriba->addLayout(asignacion, 2);
    arriba->addLayout(lista, 2);
    arriba->addLayout(detalle, 3);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(Frame2, 1);
    abajo->addWidget(cmdEditor_0, 0, Qt::AlignBottom);
    abajo->addWidget(cmdInternet_0, 0, Qt::AlignBottom);
    auto* todo = new QVBoxLayout(p);
    todo->addLayout(arriba, 1);
    todo->addLayout(abajo);
    return p;
}

// ---- page 2 "Descuentos" ----------------------------------------------------------------------

QWidget* PaginaDescuentos() {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("pagDescuentos"));

    auto* Frame6 = Marco(p, "Frame6", QStringLiteral("BonoNet "));
    auto* gBono = Nuevo<QTableWidget>(Frame6, "gBono");
    PrepararTabla(gBono);
    gBono->setSelectionBehavior(QAbstractItemView::SelectRows);
    gBono->verticalHeader()->hide();
    gBono->setColumnCount(4);
    // Design widths in twips, in the same order as `cabeceras` and `muestras`. A new column needs
    // an entry in all three, as well as a new column count and a case in AlineacionBono if it is
    // not left-aligned.
    const int anchos[] = {1250, 1000, 1000, 800};
    const QString cabeceras[] = {QStringLiteral("Nombre"), QStringLiteral("Alta"),
                                 QStringLiteral("Baja"), QStringLiteral("Tiempo")};
    for (int c = 0; c < 4; ++c) {
        auto* cab = new QTableWidgetItem(cabeceras[c]);
        cab->setTextAlignment(Qt::AlignCenter);
        gBono->setHorizontalHeaderItem(c, cab);
        // Never narrower than what the column shows (a date, a time past 99 hours).
        const QString muestras[] = {QStringLiteral("50NOCHE"), QStringLiteral("00/00/0000"),
                                    QStringLiteral("00/00/0000"), QStringLiteral("000:00:00")};
        // The widest of three figures wins: the design width, the caption plus 12 and the sample
        // plus 12, the last measured in the font of the cells instead of the header's. With 53, 52
        // and 60 + 12 = 72, the column gets 72 pixels.
        gBono->setColumnWidth(
            c, std::max(AnchoColumna(gBono->horizontalHeader(), cabeceras[c], anchos[c]),
                        QFontMetrics(gBono->font()).horizontalAdvance(muestras[c]) + 12));
    }
    // The grid always holds one data row, empty while the ledger has no bono.
    gBono->setRowCount(1);
    for (int c = 0; c < 4; ++c) {
        auto* celda = new QTableWidgetItem;
        // The alignment comes from AlineacionBono, which is visible outside this file, so cells
        // created elsewhere can follow the same rule.
        celda->setTextAlignment(AlineacionBono(c));
        gBono->setItem(0, c, celda);
    }
    auto* botones = new QVBoxLayout;
    botones->addWidget(Boton(Frame6, "cmdAltaB", QStringLiteral("&Alta")));
    botones->addWidget(Boton(Frame6, "cmdModificar", QStringLiteral("&Modificar")));
    botones->addWidget(Boton(Frame6, "cmdEliminarBono", QStringLiteral("E&liminar")));
    botones->addWidget(Boton(Frame6, "cmdLimpiarB", QStringLiteral("&Limpiar")));
    botones->addStretch(1);
    auto* marco = new QHBoxLayout(Frame6);
    marco->addWidget(gBono, 1);
    marco->addLayout(botones);

    // Bonos by type.
    auto* cuentas = new QGridLayout;
    // One row of the table of counts: the object name of the value label and the caption beside
    // it. The array order is the order on screen.
    struct Cuenta {
        const char* nombre;
        const char* rotulo;
    };
    const Cuenta tipos[] = {{"l10dia", "BonoNet 10 Dia"},
                            {"l50dia", "BonoNet 50 Dia"},
                            {"l10noche", "BonoNet 10 Noche"},
                            {"l50noche", "BonoNet 50 Noche"}};
    for (int i = 0; i < 4; ++i) {
        // Each count reads "0" until it is filled in, so the page never shows an empty figure. The
        // minimum width of 70 from Valor is lowered to 40, enough for a short number.
        auto* l = Valor(p, tipos[i].nombre, QStringLiteral("0"));
        l->setMinimumWidth(40);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cuentas->addWidget(Rotulo(p, QString::fromUtf8(tipos[i].rotulo), l), i, 0);
        cuentas->addWidget(l, i, 1);
    }
    // Column 2 is empty and takes the spare width, which keeps the counts next to their captions.
    cuentas->setColumnStretch(2, 1);

    // Billing day and cycle; they live in the bono ledger.
    auto* tsp1 = Nuevo<QSpinBox>(p, "tsp1");
    tsp1->setRange(1, 31);
    auto* cmbFac = Nuevo<QComboBox>(p, "cmbFac");
    // The items carry no user data, so the choice can be read only as a position or as a text.
    // Reordering or rewording them changes what such code gets.
    cmbFac->addItems({QStringLiteral("Mensual"), QStringLiteral("Par Bimensual"),
                      QStringLiteral("Impar Bimensual"), QStringLiteral("Trimestral")});
    auto* factura = new QGridLayout;
    factura->addWidget(Rotulo(p, QStringLiteral("Dia de facturacion:"), tsp1), 0, 0);
    factura->addWidget(tsp1, 0, 1);
    factura->addWidget(Rotulo(p, QStringLiteral("Facturacion:"), cmbFac), 1, 0);
    factura->addWidget(cmbFac, 1, 1);
    factura->setRowStretch(2, 1);

    auto* abajo = new QHBoxLayout;
    abajo->addLayout(cuentas, 1);
    abajo->addLayout(factura, 1);
    auto* fila_botones = new QHBoxLayout;
    fila_botones->addStretch(1);
    fila_botones->addWidget(Boton(p, "cmdEditor_1", QStringLiteral("&Editor")));
    fila_botones->addWidget(Boton(p, "cmdInternet_1", QStringLiteral("Internet")));
    auto* todo = new QVBoxLayout(p);
    todo->addWidget(Frame6, 1);
    todo->addLayout(abajo);
    todo->addLayout(fila_botones);
    return p;
}

// ---- page 3 "Festivos" ------------------------------------------------------------------------

QWidget* PaginaFestivos() {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("pagFestivos"));
    auto* Frame3 = Marco(p, "Frame3", QStringLiteral("Festivos"));
    auto* FestivosCal = Nuevo<QCalendarWidget>(Frame3, "FestivosCal");
    FestivosCal->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    // Set after the date range, so that the selection is checked against the limits that will
    // apply. The page opens on today's date.
    FestivosCal->setSelectedDate(QDate::currentDate());
    FestivosCal->setFirstDayOfWeek(Qt::Monday);
    FestivosCal->setGridVisible(true);
    // Month and day names appear in Spanish whatever the language of the system.
    FestivosCal->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    FestivosCal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The holidays offered for the year shown: the national ones and the region's Easter day.
    auto* cmbRegion = Nuevo<QComboBox>(Frame3, "cmbRegion");
    // The text shown and the stored value differ for this entry, so the chosen region is to be
    // read from the item's data, not from its text. The value is built from pointer and length and
    // needs no terminating zero.
    cmbRegion->addItem(QStringLiteral("Ninguna (solo festivos nacionales)"),
                       QString::fromUtf8(kSinRegion.data(), kSinRegion.size()));
    // The regions keep the order of Regiones(), one place further down because of the entry added
    // above: the first region is item 1. Here the text and the data are the same name.
    for (const Region& r : Regiones()) {
        const QString nombre = QString::fromUtf8(r.nombre.data(), r.nombre.size());
        cmbRegion->addItem(nombre, nombre);
    }
    auto* nacionales = new QHBoxLayout;
    nacionales->addWidget(Rotulo(Frame3, QStringLiteral("Comunidad &autónoma:"), cmbRegion));
    nacionales->addWidget(cmbRegion);
    nacionales->addWidget(
        Boton(Frame3, "cmdNacionales", QStringLiteral("Añadir festivos nacionales")));
    nacionales->addStretch(1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    // The object name contains an ñ. Nuevo decodes it as UTF-8, so a lookup has to spell it the
    // same way and decode it the same way, or it finds nothing.
    botones->addWidget(Boton(Frame3, "cmdCopiarAño", QStringLiteral("&Copiar al año siguiente")));
    botones->addWidget(Boton(Frame3, "cmdBorrarTodos", QStringLiteral("&Borrar todo")));
    auto* marco = new QVBoxLayout(Frame3);
    marco->addWidget(FestivosCal, 1);
    marco->addLayout(nacionales);
    marco->addLayout(botones);
    auto* todo = new QVBoxLayout(p);
    todo->addWidget(Frame3);
    return p;
}

// ---- page 4 "Registro" ------------------------------------------------------------------------

QWidget* PaginaRegistro() {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("pagRegistro"));

    // The register rows; the main window gives the grid its rows. The headers, widths and
    // alignments are set here on a first model that the register's own may replace.
    auto* Grid1 = Nuevo<QTableView>(p, "Grid1");
    PrepararTabla(Grid1);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->verticalHeader()->hide();
    // The view does not take ownership of a model given to it, so the grid is made its parent and
    // deletes it. The 10 columns match the indices read from `kColumnasRegistro`, here and in the
    // width loop below.
    auto* modelo = new QStandardItemModel(0, 10, Grid1);
    for (int c = 0; c < 10; ++c) {
        const QString cabecera = QString::fromUtf8(kColumnasRegistro[c].cabecera);
        modelo->setHeaderData(c, Qt::Horizontal, cabecera);
        // The alignment is stored as a plain int, a form the view accepts from a model under this
        // role.
        modelo->setHeaderData(c, Qt::Horizontal, int(kCentro), Qt::TextAlignmentRole);
    }
    // Must come before the widths: the header has no sections to resize until the view has a model
    // with columns.
    Grid1->setModel(modelo);
    for (int c = 0; c < 10; ++c)
        Grid1->setColumnWidth(c, AnchoColumna(Grid1->horizontalHeader(),
                                              QString::fromUtf8(kColumnasRegistro[c].cabecera),
                                              kColumnasRegistro[c].twips));

    auto* lPeriodo2 = Valor(p, "lPeriodo2");
    auto* Label26 = Etiqueta(p, "Label26", QStringLiteral("Periodo:"));
    Label26->setBuddy(lPeriodo2);
    auto* Label2 = Valor(p, "Label2");
    auto* Label1 = Etiqueta(p, "Label1", QStringLiteral("Duracion:"));
    Label1->setBuddy(Label2);
    auto* Label4 = Valor(p, "Label4");
    auto* Label3 = Etiqueta(p, "Label3", QStringLiteral("Llamadas:"));
    Label3->setBuddy(Label4);
    auto* lGastoReg = Valor(p, "lGastoReg");
    auto* Label9 = Etiqueta(p, "Label9", QStringLiteral("Gasto:"));
    Label9->setBuddy(lGastoReg);
    // The figures align right like those of the meter; the period in `lPeriodo2` is text and keeps
    // the default left alignment.
    for (QLabel* l : {Label2, Label4, lGastoReg}) l->setAlignment(kDerecha);

    // The second row holds three pairs of caption and value in columns 0 to 5. The period above
    // spans columns 1 to 5 to line up with them, and the value columns 1, 3 and 5 share the spare
    // width equally.
    auto* totales = new QGridLayout;
    totales->addWidget(Label26, 0, 0);
    totales->addWidget(lPeriodo2, 0, 1, 1, 5);
    totales->addWidget(Label1, 1, 0);
    totales->addWidget(Label2, 1, 1);
    totales->addWidget(Label3, 1, 2);
    totales->addWidget(Label4, 1, 3);
    totales->addWidget(Label9, 1, 4);
    totales->addWidget(lGastoReg, 1, 5);
    for (int c : {1, 3, 5}) totales->setColumnStretch(c, 1);

    auto* cmdRenovar = Boton(p, "cmdRenovar", QStringLiteral("&Renovar"));
    cmdRenovar->setToolTip(QStringLiteral(
        "Pulsar para renovar la tabla con los valores actuales de tarifa, bono etc..."));
    auto* botones = new QVBoxLayout;
    botones->addWidget(Boton(p, "cmdFiltro", QStringLiteral("&Filtro")));
    botones->addWidget(Boton(p, "cmdArchivar", QStringLiteral("&Archivo")));
    botones->addWidget(cmdRenovar);

    auto* abajo = new QHBoxLayout;
    abajo->addLayout(totales, 1);
    abajo->addLayout(botones);
    auto* todo = new QVBoxLayout(p);
    todo->addWidget(Grid1, 1);
    todo->addLayout(abajo);
    return p;
}

// ---- page 5 "Configuracion" -------------------------------------------------------------------

QWidget* PaginaConfiguracion() {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("pagConfiguracion"));

    auto* Frame4 = Marco(p, "Frame4", QStringLiteral("Opciones"));
    // A button sits in column 1 on the row of the option it belongs to: `cmdProgramas` is beside
    // `Check10` on row 3. Column 0 and the empty row 6 take the spare room.
    auto* opciones = new QGridLayout(Frame4);
    opciones->addWidget(Casilla(Frame4, "Check7", QStringLiteral("Cargar al iniciar la sesión.")),
                        0, 0);
    opciones->addWidget(Casilla(Frame4, "Check8", QStringLiteral("Cambio de color segun tarifa.")),
                        1, 0);
    opciones->addWidget(Casilla(Frame4, "Check9", QStringLiteral("Mini ventana al conectar")), 2,
                        0);
    opciones->addWidget(Casilla(Frame4, "Check10", QStringLiteral("Cargar programas al conectar")),
                        3, 0);
    opciones->addWidget(Boton(Frame4, "cmdProgramas", QStringLiteral("&Programas")), 3, 1);
    opciones->addWidget(Casilla(Frame4, "Check11", QStringLiteral("Ventanas Conexion invisibles")),
                        4, 0);
    opciones->addWidget(Boton(Frame4, "cmdActualizar", QStringLiteral("&Actualizar")), 5, 1);
    opciones->setColumnStretch(0, 1);
    opciones->setRowStretch(6, 1);

    auto* Frame5 = Marco(p, "Frame5", QStringLiteral("Avisos"));
    auto* hora3 = Hora(Frame5, "hora3");
    // The time limit and the bono threshold are durations, not times of day.
    auto* tiempo1 = Nuevo<EditorTiempo>(Frame5, "tiempo1");
    auto* tiempo2 = Nuevo<EditorTiempo>(Frame5, "tiempo2");
    auto* txtImporte = Nuevo<QLineEdit>(Frame5, "txtImporte");
    txtImporte->setAlignment(Qt::AlignRight);
    txtImporte->setMaximumWidth(90);
    auto* UpDown1 = Nuevo<QSpinBox>(Frame5, "UpDown1");
    // The spin box keeps a whole number of its own, apart from the text in `txtImporte`. No
    // connection is made here, so the code that handles the arrows has to carry the value over to
    // the text.
    UpDown1->setRange(0, 999999);
    UpDown1->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Only its arrows show: the amount itself is in txtImporte.
    if (auto* cifra = UpDown1->findChild<QLineEdit*>()) cifra->hide();
    UpDown1->setFixedWidth(18);
    auto* importe = new QHBoxLayout;
    // No gap between the two, so that the text field and the arrows look like one control.
    importe->setSpacing(0);
    importe->addWidget(txtImporte);
    importe->addWidget(UpDown1);
    importe->addStretch(1);

    // The two sound buttons show an icon and no text, hence Nuevo instead of Boton. Their tooltips
    // are the only words that explain them.
    auto* cmdLoadSonido = Nuevo<QPushButton>(Frame5, "cmdLoadSonido");
    cmdLoadSonido->setIcon(p->style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdLoadSonido->setToolTip(QStringLiteral("Elegir el sonido de los avisos"));
    auto* cmdSonido = Nuevo<QPushButton>(Frame5, "cmdSonido");
    cmdSonido->setIcon(p->style()->standardIcon(QStyle::SP_MediaPlay));
    cmdSonido->setToolTip(QStringLiteral("Escuchar el sonido de los avisos"));
    auto* sonido = new QHBoxLayout;
    sonido->addWidget(new QLabel(QStringLiteral("Sonido:"), Frame5));
    sonido->addWidget(cmdLoadSonido);
    sonido->addWidget(cmdSonido);
    sonido->addStretch(1);

    // The rows do not follow the numbers in the names: from top to bottom they are `Check1`,
    // `Check2`, `Check6`, `Check3`, `Check4` and `Check5`. Each of the last four has its limit
    // beside it in column 1, so go by the caption, not the number, when adding or moving a
    // warning.
    auto* avisos = new QGridLayout(Frame5);
    avisos->addWidget(Casilla(Frame5, "Check1", QStringLiteral("Al Conectar")), 0, 0);
    avisos->addWidget(Casilla(Frame5, "Check2", QStringLiteral("Al acabar la conexion.")), 1, 0);
    avisos->addWidget(Casilla(Frame5, "Check6", QStringLiteral("A la hora")), 2, 0);
    avisos->addWidget(hora3, 2, 1);
    avisos->addWidget(Casilla(Frame5, "Check3", QStringLiteral("Al superar el tiempo de")), 3, 0);
    avisos->addWidget(tiempo1, 3, 1);
    avisos->addWidget(Casilla(Frame5, "Check4", QStringLiteral("Al superar el importe de")), 4, 0);
    avisos->addLayout(importe, 4, 1);
    avisos->addWidget(Casilla(Frame5, "Check5", QStringLiteral("Al quedar de bono")), 5, 0);
    avisos->addWidget(tiempo2, 5, 1);
    avisos->addLayout(sonido, 6, 0, 1, 2);
    avisos->setColumnStretch(2, 1);
    avisos->setRowStretch(7, 1);

    auto* marcos = new QHBoxLayout;
    marcos->addWidget(Frame4, 1);
    marcos->addWidget(Frame5, 1);
    auto* fila_botones = new QHBoxLayout;
    fila_botones->addStretch(1);
    fila_botones->addWidget(Boton(p, "cmdAcerca", QStringLiteral("A&cerca de")));
    auto* todo = new QVBoxLayout(p);
    todo->addLayout(marcos, 1);
    todo->addLayout(fila_botones);
    return p;
}

} // namespace

// Alignment of a cell in the bono grid by column: the name in 0 goes left, the two dates in 1 and
// 2 are centred and the time in 3 goes right. Any other number, negative ones included, falls back
// to left.
Qt::Alignment AlineacionBono(int columna) {
    switch (columna) {
    case 1:
    case 2:
        return kCentro;
    case 3:
        return kDerecha;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// The order of the calls sets the tab indices, 0 "Llamada" to 5 "Configuracion", so code that
// selects a page by number depends on it. Each call appends a tab, so running this twice on the
// same widget would give twelve pages with duplicate object names.
void ConstruirPaginas(QTabWidget* SSTab1) {
    SSTab1->addTab(PaginaLlamada(), QStringLiteral("Llamada"));
    SSTab1->addTab(PaginaTarifas(), QStringLiteral("Tarifas"));
    SSTab1->addTab(PaginaDescuentos(), QStringLiteral("Descuentos"));
    SSTab1->addTab(PaginaFestivos(), QStringLiteral("Festivos"));
    SSTab1->addTab(PaginaRegistro(), QStringLiteral("Registro"));
    SSTab1->addTab(PaginaConfiguracion(), QStringLiteral("Configuracion"));
}

} // namespace brivalon
