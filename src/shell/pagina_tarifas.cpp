/*
 * Shows the tariff table and lets the user assign a tariff and a discount to each connection.
 * `RellenarVistas` rereads the table and refills the lists, and from then on selections only
 * display: `MostrarAsignacion` sets the two combo boxes, while `MostrarTarifa` and
 * `MostrarPeriodos` fill the grids. Only the user's own choice in a combo box writes to the
 * settings, through `ElegirTarifa` and `ElegirDescuento`, and each is saved at once.
 * `listTarifas_` holds every tariff in table order, so its row is the table position; `cmbTarifa_`
 * skips some, so its index is not.
 */
#include "shell/pagina_tarifas.h"

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QWidget>

#include "core/conexion.h"
#include "core/texto.h"
#include "core/variante.h"

namespace brivalon {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The text of a cell of one of the page's grids, creating the cell when the grid lacks it.
void Celda(QTableWidget* t, int fila, int columna, const QString& texto) {
    // A missing grid, or one with fewer rows or columns, is skipped here, so callers can write a
    // fixed set of cells without testing first.
    if (t == nullptr || fila >= t->rowCount() || columna >= t->columnCount()) return;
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

// Position 0 and those from 5 on; 1 to 4 are left out. A table of 7 gives 0, 5 and 6, and a table
// of 3 gives just 0.
std::vector<int> PosicionesAsignables(int count) {
    std::vector<int> r;
    if (count <= 0) return r;
    r.push_back(0);
    for (int p = 5; p < count; ++p) r.push_back(p);
    return r;
}

// The texts are the first part of the table's field names, so they must match them letter for
// letter. A day out of range is treated as 0, "Semana".
const char* PrefijoDia(int dia) {
    static const char* const kPrefijos[3] = {"Semana", "Sabado", "Festivo"};
    return (dia >= 0 && dia < 3) ? kPrefijos[dia] : kPrefijos[0];
}

PaginaTarifas::PaginaTarifas(QWidget* ventana, EstadoPrincipal& estado)
    : QObject(ventana), estado_(estado) {
    listaConexiones2_ = ventana->findChild<QListWidget*>(QStringLiteral("listaConexiones2"));
    cmbTarifa_ = ventana->findChild<QComboBox*>(QStringLiteral("cmbTarifa"));
    cmbDescuento_ = ventana->findChild<QComboBox*>(QStringLiteral("cmbDescuento"));
    listTarifas_ = ventana->findChild<QListWidget*>(QStringLiteral("listTarifas"));
    // The number in the control's name is the day type that `PrefijoDia` takes, so the array index
    // carries the meaning.
    for (int i = 0; i < 3; ++i)
        Option1_[i] = ventana->findChild<QRadioButton*>(QStringLiteral("Option1_%1").arg(i));
    gTarifas_ = ventana->findChild<QTableWidget*>(QStringLiteral("gTarifas"));
    gConexion_ = ventana->findChild<QTableWidget*>(QStringLiteral("gConexion"));

    if (listaConexiones2_) {
        connect(listaConexiones2_, &QListWidget::currentRowChanged, this,
                &PaginaTarifas::MostrarAsignacion);
        // `currentRowChanged` stays silent when the current row is clicked again; this second
        // connection shows its assignment then as well. A click on another row may run the slot
        // twice, with the same result.
        connect(listaConexiones2_, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* it) { MostrarAsignacion(listaConexiones2_->row(it)); });
    }
    // `activated` is the user's choice (also of the item already shown); selections made by
    // MostrarAsignacion do not write anything back.
    if (cmbTarifa_) connect(cmbTarifa_, &QComboBox::activated, this, &PaginaTarifas::ElegirTarifa);
    if (cmbDescuento_)
        connect(cmbDescuento_, &QComboBox::activated, this, &PaginaTarifas::ElegirDescuento);
    if (listTarifas_) {
        connect(listTarifas_, &QListWidget::currentRowChanged, this,
                [this](int) { MostrarTarifa(); });
        connect(listTarifas_, &QListWidget::itemClicked, this,
                [this](QListWidgetItem*) { MostrarTarifa(); });
    }
    for (QRadioButton* o : Option1_)
        if (o) connect(o, &QRadioButton::clicked, this, &PaginaTarifas::MostrarPeriodos);
}

bool PaginaTarifas::VistasAnticuadas() const {
    // Compares the file's present signature with the one noted at the last fill; a difference
    // means the views show an older table.
    return Firma(estado_.llamada.Archivo()) != firma_vistas_;
}

void PaginaTarifas::RellenarVistas() {
    cLlamada& tabla = estado_.llamada;
    // Taken before the load: if the file changes during the reading, the noted signature is the
    // older one and the views still count as out of date.
    firma_vistas_ = Firma(tabla.Archivo());
    tabla.Load();
    if (listTarifas_) {
        // Clearing moves the current row, which would run `MostrarTarifa` while the list and the
        // freshly loaded table do not agree.
        const QSignalBlocker b(listTarifas_);
        listTarifas_->clear();
    }
    if (cmbTarifa_) {
        cmbTarifa_->clear();
        for (int p : PosicionesAsignables(tabla.Count()))
            cmbTarifa_->addItem(Q(TextoDe(tabla.Valor(p, "Nombre"))));
    }
    if (listTarifas_) {
        // Blocked again so that the grids are filled once, by the explicit `MostrarTarifa` below,
        // rather than while the list is still growing.
        const QSignalBlocker b(listTarifas_);
        for (int p = 0; p < tabla.Count(); ++p)
            listTarifas_->addItem(Q(TextoDe(tabla.Valor(p, "Nombre"))));
        if (listTarifas_->count() > 0) listTarifas_->setCurrentRow(0);
    }
    // Has to come before `MostrarTarifa`, which ends in `MostrarPeriodos` and reads the checked
    // option there.
    if (Option1_[0]) Option1_[0]->setChecked(true);
    MostrarTarifa();
    if (cmbDescuento_) {
        cmbDescuento_->clear();
        cmbDescuento_->addItems(
            {QString::fromUtf8(kSinDescuento), QString::fromUtf8(kDescuentoBono)});
    }
    if (listaConexiones2_ && listaConexiones2_->count() > 0) {
        // Selecting row 0 emits nothing if it was already current, hence the direct call after it.
        // This step stays last because both combo boxes must have their entries before an
        // assignment can be selected in them.
        listaConexiones2_->setCurrentRow(0);
        MostrarAsignacion(0);
    }
}

void PaginaTarifas::MostrarAsignacion(int fila) {
    if (!listaConexiones2_ || fila < 0 || fila >= listaConexiones2_->count()) return;
    const Asignacion a =
        estado_.ajustes.asignaciones.De(listaConexiones2_->item(fila)->text().toStdString());
    if (cmbTarifa_) {
        // -1 means the box has no entry with the stored name; its selection then stays as it was,
        // and the stored name is not touched.
        const int i = Exacto(cmbTarifa_, a.tarifa);
        if (i >= 0) cmbTarifa_->setCurrentIndex(i);
    }
    if (cmbDescuento_) {
        const int i = Exacto(cmbDescuento_, a.descuento);
        if (i >= 0) cmbDescuento_->setCurrentIndex(i);
    }
}

// Returns a pointer into the settings' own list, so writing through it changes the settings. Use
// it at once and do not keep it, since a later addition to the list may move the entries. Null
// means that no connection is selected.
Asignacion* PaginaTarifas::AsignacionSeleccionada() {
    if (!listaConexiones2_) return nullptr;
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
    if (!cmbTarifa_ || indice < 0 || indice >= cmbTarifa_->count()) return;
    Asignacion* a = AsignacionSeleccionada();
    if (a == nullptr) return;
    // The name is stored instead of the index, because the index depends on the table's order at
    // the last fill.
    a->tarifa = cmbTarifa_->itemText(indice).toStdString();
    if (estado_.guardar) estado_.guardar();
}

void PaginaTarifas::ElegirDescuento(int indice) {
    if (!cmbDescuento_ || indice < 0 || indice >= cmbDescuento_->count()) return;
    // Without a selected connection the choice has nowhere to go, and nothing is saved.
    Asignacion* a = AsignacionSeleccionada();
    if (a == nullptr) return;
    a->descuento = cmbDescuento_->itemText(indice).toStdString();
    if (estado_.guardar) estado_.guardar();
}

void PaginaTarifas::MostrarTarifa() {
    const int pos = listTarifas_ ? listTarifas_->currentRow() : -1;
    const cLlamada& tabla = estado_.llamada;
    // The table may have been reread (and shortened) since the list was filled.
    if (pos < 0 || pos >= tabla.Count()) {
        // Blanks both grids, so that no figures of an earlier tariff remain when none is selected.
        for (int r = 0; r < 2; ++r) {
            Celda(gConexion_, r, 0, QString());
            for (int c = 0; c < 3; ++c) Celda(gTarifas_, r, c, QString());
        }
        return;
    }
    Celda(gConexion_, 0, 0, Q(TextoDe(tabla.Valor(pos, "Conexion.Importe"))));
    // The included time is stored as minutes and seconds in the places of hours and minutes.
    Celda(gConexion_, 1, 0, HoraMinuto(tabla.Valor(pos, "Conexion.Tiempo")));
    MostrarPeriodos();
}

void PaginaTarifas::MostrarPeriodos() {
    // If no option is checked, or the buttons are missing, the weekday prices are shown.
    int dia = 0;
    for (int i = 0; i < 3; ++i)
        if (Option1_[i] && Option1_[i]->isChecked()) {
            dia = i;
            break;
        }
    const int pos = listTarifas_ ? listTarifas_->currentRow() : -1;
    const cLlamada& tabla = estado_.llamada;
    // Leaves the cells alone; blanking them is the job of `MostrarTarifa`.
    if (pos < 0 || pos >= tabla.Count()) return;
    const std::string prefijo = PrefijoDia(dia);
    const char* const kPeriodos[2] = {".Normal", ".Reducida"};
    for (int r = 0; r < 2; ++r) {
        // Builds the field name in parts: day type 1 and row 1 give "Sabado.Reducida", and the
        // cells then read its ".Importe", ".Inicio" and ".Fin".
        const std::string base = prefijo + kPeriodos[r];
        Celda(gTarifas_, r, 0, Q(TextoDe(tabla.Valor(pos, base + ".Importe"))));
        Celda(gTarifas_, r, 1, HoraMinuto(tabla.Valor(pos, base + ".Inicio")));
        Celda(gTarifas_, r, 2, HoraMinuto(tabla.Valor(pos, base + ".Fin")));
    }
}

} // namespace brivalon
