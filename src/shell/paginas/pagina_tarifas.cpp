#include "shell/paginas/pagina_tarifas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/conexion.h"
#include "core/texto.h"
#include "core/variante.h"
#include "ventanas/maqueta.h"

namespace brivalon {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The text of a cell of one of the page's grids, creating the cell when the grid lacks it.
void Celda(QTableWidget* t, int fila, int columna, const QString& texto) {
    if (fila >= t->rowCount() || columna >= t->columnCount()) return;
    QTableWidgetItem* c = t->item(fila, columna);
    if (c == nullptr) {
        c = new QTableWidgetItem;
        c->setTextAlignment(Qt::AlignCenter);
        t->setItem(fila, columna, c);
    }
    c->setText(texto);
}

// A time field of the table as "hh:mm"; empty when the field holds no time.
QString HoraMinuto(const Variante& v) {
    const auto f = FechaDe(v);
    return f ? Q(FormatoHoraMinuto(*f)) : QString();
}

// The first item whose text equals the name exactly (case included), or -1.
int Exacto(const QComboBox* cmb, const std::string& nombre) {
    const QString buscado = Q(nombre);
    for (int i = 0; i < cmb->count(); ++i)
        if (cmb->itemText(i) == buscado) return i;
    return -1;
}

} // namespace

std::vector<int> PosicionesAsignables(int count) {
    std::vector<int> r;
    if (count <= 0) return r;
    r.push_back(0);
    for (int p = 5; p < count; ++p) r.push_back(p);
    return r;
}

const char* PrefijoDia(int dia) {
    static const char* const kPrefijos[3] = {"Semana", "Sabado", "Festivo"};
    return (dia >= 0 && dia < 3) ? kPrefijos[dia] : kPrefijos[0];
}

PaginaTarifas::PaginaTarifas(EstadoPrincipal& estado, QWidget* parent)
    : QWidget(parent), estado_(estado) {
    setObjectName(QStringLiteral("pagTarifas"));
    auto* arriba = new QHBoxLayout;
    ConstruirAsignacion(arriba);
    ConstruirDetalle(arriba);

    auto* cmdEditor_0 = Boton(this, "cmdEditor_0", QStringLiteral("E&ditor"));
    auto* cmdInternet_0 = Boton(this, "cmdInternet_0", QStringLiteral("&Internet"));
    connect(cmdEditor_0, &QPushButton::clicked, this, &PaginaTarifas::editorPedido);
    connect(cmdInternet_0, &QPushButton::clicked, this, &PaginaTarifas::internetPedido);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(ConstruirImpuestos(), 1);
    abajo->addWidget(cmdEditor_0, 0, Qt::AlignBottom);
    abajo->addWidget(cmdInternet_0, 0, Qt::AlignBottom);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba, 1);
    todo->addLayout(abajo);
}

void PaginaTarifas::ConstruirAsignacion(QLayout* fila) {
    // The connection assignments.
    listaConexiones2_ = Nuevo<QListWidget>(this, "listaConexiones2");
    auto* Label5 = Etiqueta(this, "Label5", QStringLiteral("Conexiones:"));
    Label5->setBuddy(listaConexiones2_);
    cmbTarifa_ = Nuevo<QComboBox>(this, "cmbTarifa");
    auto* Label20 = Etiqueta(this, "Label20", QStringLiteral("Tarifa:"));
    Label20->setBuddy(cmbTarifa_);
    cmbDescuento_ = Nuevo<QComboBox>(this, "cmbDescuento");
    cmbDescuento_->addItems({QStringLiteral("Ninguno"), QStringLiteral("BonoNet")});
    auto* Label24 = Etiqueta(this, "Label24", QStringLiteral("Descuento:"));
    Label24->setBuddy(cmbDescuento_);
    auto* asignacion = new QVBoxLayout;
    asignacion->addWidget(Label5);
    asignacion->addWidget(listaConexiones2_, 1);
    asignacion->addWidget(Label20);
    asignacion->addWidget(cmbTarifa_);
    asignacion->addWidget(Label24);
    asignacion->addWidget(cmbDescuento_);
    static_cast<QBoxLayout*>(fila)->addLayout(asignacion, 2);

    // The tariff table, read-only.
    listTarifas_ = Nuevo<QListWidget>(this, "listTarifas");
    auto* lista = new QVBoxLayout;
    lista->addWidget(Rotulo(this, QStringLiteral("Tarifas:"), listTarifas_));
    lista->addWidget(listTarifas_, 1);
    static_cast<QBoxLayout*>(fila)->addLayout(lista, 2);

    connect(listaConexiones2_, &QListWidget::currentRowChanged, this,
            &PaginaTarifas::MostrarAsignacion);
    connect(listaConexiones2_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { MostrarAsignacion(listaConexiones2_->row(it)); });
    // `activated` is the user's choice (also of the item already shown); selections made by
    // MostrarAsignacion do not write anything back.
    connect(cmbTarifa_, &QComboBox::activated, this, &PaginaTarifas::ElegirTarifa);
    connect(cmbDescuento_, &QComboBox::activated, this, &PaginaTarifas::ElegirDescuento);
    connect(listTarifas_, &QListWidget::currentRowChanged, this, [this](int) { MostrarTarifa(); });
    connect(listTarifas_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem*) { MostrarTarifa(); });
}

void PaginaTarifas::ConstruirDetalle(QLayout* fila) {
    // The day kind shown in gTarifas; the three buttons share one parent, so one is on at a time.
    auto* dias = new QWidget(this);
    auto* fila_dias = new QHBoxLayout(dias);
    fila_dias->setContentsMargins(0, 0, 0, 0);
    const char* const nombres_dia[] = {"Option1_0", "Option1_1", "Option1_2"};
    const QString textos_dia[] = {QStringLiteral("S&emana"), QStringLiteral("S&abado"),
                                  QStringLiteral("&Festivo")};
    for (int i = 0; i < 3; ++i) {
        Option1_[i] = Opcion(dias, nombres_dia[i], textos_dia[i]);
        fila_dias->addWidget(Option1_[i]);
        connect(Option1_[i], &QRadioButton::clicked, this, &PaginaTarifas::MostrarPeriodos);
    }
    Option1_[0]->setChecked(true);
    fila_dias->addStretch(1);

    // The two periods of the selected tariff: the design's fixed first row and column are the
    // table's headers here.
    gTarifas_ = Nuevo<QTableWidget>(this, "gTarifas");
    PrepararTabla(gTarifas_);
    gTarifas_->setRowCount(2);
    gTarifas_->setColumnCount(3);
    gTarifas_->setHorizontalHeaderLabels(
        {QStringLiteral("Importe"), QStringLiteral("Inicio"), QStringLiteral("Fin")});
    gTarifas_->setVerticalHeaderLabels({QStringLiteral("Normal"), QStringLiteral("Reducida")});
    AnchoCabeceraFilas(gTarifas_, 908);
    for (int c = 0; c < 3; ++c) {
        gTarifas_->setColumnWidth(c, AnchoColumna(gTarifas_->horizontalHeader(),
                                                  gTarifas_->horizontalHeaderItem(c)->text(), 682));
        for (int r = 0; r < 2; ++r) Celda(gTarifas_, r, c, QString());
    }
    gTarifas_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    // The connection fee and included time: one column of values beside the fixed first column.
    gConexion_ = Nuevo<QTableWidget>(this, "gConexion");
    PrepararTabla(gConexion_);
    gConexion_->setRowCount(2);
    gConexion_->setColumnCount(1);
    gConexion_->setVerticalHeaderLabels({QStringLiteral("Importe"), QStringLiteral("Inicio")});
    gConexion_->horizontalHeader()->hide();
    AnchoCabeceraFilas(gConexion_, 908);
    gConexion_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int r = 0; r < 2; ++r) Celda(gConexion_, r, 0, QString());
    auto* Label14 = Etiqueta(this, "Label14", QStringLiteral("Conexion:"));
    Label14->setBuddy(gConexion_);
    // Both grids show exactly their two rows.
    for (QTableWidget* t : {gTarifas_, gConexion_}) {
        int alto = 2 * t->frameWidth() + t->rowHeight(0) + t->rowHeight(1);
        if (!t->horizontalHeader()->isHidden()) alto += t->horizontalHeader()->sizeHint().height();
        t->setFixedHeight(alto);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    auto* detalle = new QVBoxLayout;
    detalle->addWidget(dias);
    detalle->addWidget(gTarifas_);
    detalle->addWidget(Label14);
    detalle->addWidget(gConexion_);
    detalle->addStretch(1);
    static_cast<QBoxLayout*>(fila)->addLayout(detalle, 3);
}

QWidget* PaginaTarifas::ConstruirImpuestos() {
    auto* Frame2 = Marco(this, "Frame2", QStringLiteral("Impuestos "));
    chkImpuestos_ =
        Casilla(Frame2, "chkImpuestos", QStringLiteral("Añadir i&mpuestos a los calculos."));
    txtImpuestos_ = Nuevo<QSpinBox>(Frame2, "txtImpuestos");
    txtImpuestos_->setRange(0, 100);
    txtImpuestos_->setSuffix(QStringLiteral(" %"));
    auto* fila = new QHBoxLayout(Frame2);
    fila->addWidget(chkImpuestos_);
    fila->addWidget(txtImpuestos_);
    fila->addStretch(1);
    connect(chkImpuestos_, &QCheckBox::toggled, this, [this](bool marcada) {
        estado_.ajustes.con_impuestos = marcada;
        if (estado_.guardar) estado_.guardar();
    });
    connect(txtImpuestos_, &QSpinBox::valueChanged, this, [this](int valor) {
        estado_.ajustes.impuestos = static_cast<float>(valor);
        if (estado_.guardar) estado_.guardar();
    });
    return Frame2;
}

void PaginaTarifas::MostrarImpuestos() {
    // Showing is not changing: the page's own handlers stay quiet meanwhile.
    const QSignalBlocker b1(txtImpuestos_), b2(chkImpuestos_);
    txtImpuestos_->setValue(static_cast<int>(RedondeoPar(estado_.ajustes.impuestos)));
    chkImpuestos_->setChecked(estado_.ajustes.con_impuestos);
}

void PaginaTarifas::FijarEntradas(const std::vector<std::string>& entradas) {
    listaConexiones2_->clear();
    for (const std::string& e : entradas) listaConexiones2_->addItem(Q(e));
}

bool PaginaTarifas::VistasAnticuadas() const {
    return Firma(estado_.llamada.Archivo()) != firma_vistas_;
}

void PaginaTarifas::RellenarVistas() {
    cLlamada& tabla = estado_.llamada;
    firma_vistas_ = Firma(tabla.Archivo());
    tabla.Load();
    {
        const QSignalBlocker b(listTarifas_);
        listTarifas_->clear();
    }
    cmbTarifa_->clear();
    for (int p : PosicionesAsignables(tabla.Count()))
        cmbTarifa_->addItem(Q(TextoDe(tabla.Valor(p, "Nombre"))));
    {
        const QSignalBlocker b(listTarifas_);
        for (int p = 0; p < tabla.Count(); ++p)
            listTarifas_->addItem(Q(TextoDe(tabla.Valor(p, "Nombre"))));
        if (listTarifas_->count() > 0) listTarifas_->setCurrentRow(0);
    }
    Option1_[0]->setChecked(true);
    MostrarTarifa();
    cmbDescuento_->clear();
    cmbDescuento_->addItems({QString::fromUtf8(kSinDescuento), QString::fromUtf8(kDescuentoBono)});
    if (listaConexiones2_->count() > 0) {
        listaConexiones2_->setCurrentRow(0);
        MostrarAsignacion(0);
    }
}

void PaginaTarifas::MostrarAsignacion(int fila) {
    if (fila < 0 || fila >= listaConexiones2_->count()) return;
    const Asignacion a =
        estado_.ajustes.asignaciones.De(listaConexiones2_->item(fila)->text().toStdString());
    if (const int i = Exacto(cmbTarifa_, a.tarifa); i >= 0) cmbTarifa_->setCurrentIndex(i);
    if (const int i = Exacto(cmbDescuento_, a.descuento); i >= 0) cmbDescuento_->setCurrentIndex(i);
}

Asignacion* PaginaTarifas::AsignacionSeleccionada() {
    const QListWidgetItem* it = listaConexiones2_->currentItem();
    if (it == nullptr) return nullptr;
    const std::string nombre = it->text().toStdString();
    ListaAsignaciones& lista = estado_.ajustes.asignaciones;
    int pos = lista.Buscar(nombre);
    if (pos < 0) {
        // An entry listed without an assignment gets the one of a new entry first.
        lista.Anadir(Asignacion{nombre});
        pos = lista.Count() - 1;
    }
    return &lista[pos];
}

void PaginaTarifas::ElegirTarifa(int indice) {
    if (indice < 0 || indice >= cmbTarifa_->count()) return;
    Asignacion* a = AsignacionSeleccionada();
    if (a == nullptr) return;
    a->tarifa = cmbTarifa_->itemText(indice).toStdString();
    if (estado_.guardar) estado_.guardar();
}

void PaginaTarifas::ElegirDescuento(int indice) {
    if (indice < 0 || indice >= cmbDescuento_->count()) return;
    Asignacion* a = AsignacionSeleccionada();
    if (a == nullptr) return;
    a->descuento = cmbDescuento_->itemText(indice).toStdString();
    if (estado_.guardar) estado_.guardar();
}

void PaginaTarifas::MostrarTarifa() {
    const int pos = listTarifas_->currentRow();
    const cLlamada& tabla = estado_.llamada;
    // The table may have been reread (and shortened) since the list was filled.
    if (pos < 0 || pos >= tabla.Count()) {
        for (int r = 0; r < 2; ++r) {
            Celda(gConexion_, r, 0, QString());
            for (int c = 0; c < 3; ++c) Celda(gTarifas_, r, c, QString());
        }
        return;
    }
    Celda(gConexion_, 0, 0, ImporteMostrado(TextoDe(tabla.Valor(pos, "Conexion.Importe"))));
    // The included time is stored as minutes and seconds in the places of hours and minutes.
    Celda(gConexion_, 1, 0, HoraMinuto(tabla.Valor(pos, "Conexion.Tiempo")));
    MostrarPeriodos();
}

void PaginaTarifas::MostrarPeriodos() {
    int dia = 0;
    for (int i = 0; i < 3; ++i)
        if (Option1_[i]->isChecked()) {
            dia = i;
            break;
        }
    const int pos = listTarifas_->currentRow();
    const cLlamada& tabla = estado_.llamada;
    if (pos < 0 || pos >= tabla.Count()) return;
    const std::string prefijo = PrefijoDia(dia);
    const char* const kPeriodos[2] = {".Normal", ".Reducida"};
    for (int r = 0; r < 2; ++r) {
        const std::string base = prefijo + kPeriodos[r];
        Celda(gTarifas_, r, 0, ImporteMostrado(TextoDe(tabla.Valor(pos, base + ".Importe"))));
        Celda(gTarifas_, r, 1, HoraMinuto(tabla.Valor(pos, base + ".Inicio")));
        Celda(gTarifas_, r, 2, HoraMinuto(tabla.Valor(pos, base + ".Fin")));
    }
}

} // namespace brivalon
