/*
 * Ties the bono controls to the ledger in `estado_.bono`. The buttons, the grid's double click,
 * the billing day and the billing cycle change the ledger first and then go through `Cambio`,
 * which redraws the grid from it and saves. Editing and choosing a period take two steps:
 * `ModificarBono` and `AbrirPeriodos` push values on the shared stack and open a modeless window,
 * and `AceptarBono` and `PeriodoElegido` later pop the answer. That stack is last in, first out,
 * so the order of the pushes and pops is part of the contract with those windows. The grid row of
 * a bono is its index in the ledger.
 */
#include "shell/pagina_descuentos.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <utility>

#include "bonos/periodo.h"
#include "core/pila.h"
#include "core/reloj.h"
#include "core/texto.h"
#include "shell/paginas.h"

namespace brivalon {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A value that gives no integer becomes -1, which fails the `i >= 0` test in `AceptarBono` and so
// leads to the search through the ledger.
int64_t Entero(const Variante& v) {
    return EnteroDe(v).value_or(-1);
}

} // namespace

// The difference between two day numbers. With billing day 5, 20 March looks to 5 April and gives
// 16; on the billing day itself the result is 0.
int DiasParaRenovacion(FechaHora hoy, uint8_t dia_factura) {
    return static_cast<int>(ProximaRenovacion(hoy, dia_factura).Dias() - hoy.Dias());
}

// Index 0 in a grid of 3 rows gives "1/3".
QString NumeroBono(int indice, int filas) {
    return QString::number(indice + 1) + QLatin1Char('/') + QString::number(filas);
}

FilaBono FilaDeBono(const cBono& bono, int i) {
    const auto baja = bono.FechaBaja(i);
    return {Q(std::string(Recortar(bono.Nombre(i)))), Q(bono.Alta(i).TextoFecha()),
            baja ? Q(baja->TextoFecha()) : QString(), Q(bono.tiempo(i))};
}

// Looks a control up by name on each call. The result can be null, so the callers test it and the
// page works with whatever controls the window has.
template <class T> T* PaginaDescuentos::C(const char* nombre) const {
    return Control<T>(ventana_, nombre);
}

PaginaDescuentos::PaginaDescuentos(QWidget* ventana, EstadoPrincipal& estado)
    : QObject(ventana), ventana_(ventana), estado_(estado) {
    gBono_ = C<QTableWidget>("gBono");
    const std::pair<const char*, void (PaginaDescuentos::*)()> botones[] = {
        {"cmdAltaB", &PaginaDescuentos::AltaBono},
        {"cmdModificar", &PaginaDescuentos::ModificarBono},
        {"cmdEliminarBono", &PaginaDescuentos::EliminarBono},
        {"cmdLimpiarB", &PaginaDescuentos::LimpiarBonos},
        {"cmdPeriodo", &PaginaDescuentos::AbrirPeriodos}};
    for (const auto& [nombre, accion] : botones)
        if (auto* b = C<QPushButton>(nombre)) connect(b, &QPushButton::clicked, this, accion);
    if (gBono_)
        connect(gBono_, &QTableWidget::cellDoubleClicked, this, [this] { ModificarBono(); });
    if (auto* t = C<QTabBar>("tabBono"))
        connect(t, &QTabBar::currentChanged, this, [this] { RefrescarBloqueBono(); });
    // Setting the box from code also fires `valueChanged`, and the slot stores and saves.
    // `MostrarFacturacion` therefore blocks the signals of this box and of `cmbFac`.
    if (auto* s = C<QSpinBox>("tsp1"))
        connect(s, &QSpinBox::valueChanged, this, &PaginaDescuentos::CambioDiaFactura);
    if (auto* c = C<QComboBox>("cmbFac"))
        connect(c, &QComboBox::currentIndexChanged, this, &PaginaDescuentos::CambioFacturacion);
}

// ---- The grid ----------------------------------------------------------------------------------

void PaginaDescuentos::RestaurarCelda(int fila, int columna) {
    const int filas = gBono_->rowCount(), columnas = gBono_->columnCount();
    if (filas == 0 || columnas == 0) return;
    // Without a current cell the grid reports -1, which becomes 0; a place past the end becomes
    // the last one, so old row 5 in a grid of 3 rows gives row 2.
    fila = fila < 0 ? 0 : std::min(fila, filas - 1);
    columna = columna < 0 ? 0 : std::min(columna, columnas - 1);
    gBono_->setCurrentCell(fila, columna);
}

void PaginaDescuentos::RellenarBonos() {
    const cBono& bono = estado_.bono;
    if (gBono_) {
        // Read before the rows are cut down, because removing rows also moves the current cell.
        const int fila = gBono_->currentRow(), columna = gBono_->currentColumn();
        const QSignalBlocker bloqueo(gBono_);
        // Back to the header and one empty row.
        gBono_->setRowCount(1);
        // Reuses the item a cell already has. A new one belongs to the grid once `setItem` has
        // taken it, so nothing here deletes it.
        const auto poner = [this](int r, int c, const QString& texto) {
            QTableWidgetItem* celda = gBono_->item(r, c);
            if (celda == nullptr) {
                celda = new QTableWidgetItem;
                gBono_->setItem(r, c, celda);
            }
            celda->setTextAlignment(AlineacionBono(c));
            celda->setText(texto);
        };
        // The surviving row still holds the text of the old first bono. It has to be blanked,
        // since an empty ledger keeps one row: `max(0, 1)` is 1.
        for (int c = 0; c < gBono_->columnCount(); ++c) poner(0, c, {});
        const int n = bono.Count();
        gBono_->setRowCount(std::max(n, 1));
        for (int i = 0; i < n; ++i) {
            const FilaBono f = FilaDeBono(bono, i);
            poner(i, 0, f.nombre);
            poner(i, 1, f.alta);
            poner(i, 2, f.baja);
            poner(i, 3, f.tiempo);
        }
        if (n > 0) RestaurarCelda(fila, columna);
    }
    // The bonos that count now: a cancelled one whose billing period has ended stays listed
    // (until "Limpiar") but no longer gives time, and is not counted.
    const FechaHora ahora = Ahora();
    // The position of each label is the bono type passed to `CountTipo`, so the order has to
    // follow the type numbers: 0 fills `l10dia` and 3 fills `l50noche`.
    const char* cuentas[] = {"l10dia", "l50dia", "l10noche", "l50noche"};
    for (int t = 0; t < 4; ++t)
        if (auto* l = C<QLabel>(cuentas[t])) l->setText(QString::number(bono.CountTipo(t, ahora)));
}

void PaginaDescuentos::RefrescarTiempos() {
    if (!gBono_) return;
    const int fila = gBono_->currentRow(), columna = gBono_->currentColumn();
    const cBono& bono = estado_.bono;
    // Grid and ledger can differ in length: an empty ledger still has one row, and the ledger may
    // have grown since the last fill. The smaller of the two keeps both indexes in range.
    const int n = std::min<int>(bono.Count(), gBono_->rowCount());
    for (int i = 0; i < n; ++i) {
        QTableWidgetItem* celda = gBono_->item(i, 3);
        if (celda == nullptr) {
            celda = new QTableWidgetItem;
            celda->setTextAlignment(AlineacionBono(3));
            gBono_->setItem(i, 3, celda);
        }
        celda->setText(Q(bono.tiempo(i)));
    }
    if (bono.Count() > 0) RestaurarCelda(fila, columna);
}

void PaginaDescuentos::RefrescarBloqueBono() {
    const cBono& bono = estado_.bono;
    // Calling an unset `std::function` throws, so its presence is tested first.
    if (!(en_llamada && en_llamada())) {
        auto* tab = C<QTabBar>("tabBono");
        // Tab 1 is the night group; any other tab, or no tab bar at all, counts as day.
        const int grupo = tab && tab->currentIndex() == 1 ? cBono::kNoche : cBono::kDia;
        const FechaHora ahora = Ahora();
        if (auto* l = C<QLabel>("lBonoGastado"))
            l->setText(Q(bono.TiempoGastadoGrupo(grupo, ahora)));
        if (auto* l = C<QLabel>("lBonoQueda")) l->setText(Q(bono.TotalTiempoGrupo(grupo, ahora)));
    }
    // Outside the test above because the days to renewal are refreshed during a call too.
    if (auto* l = C<QLabel>("lDiasQuedanBono"))
        l->setText(QString::number(DiasParaRenovacion(Hoy(), bono.DiaFactura())));
}

// ---- The buttons -------------------------------------------------------------------------------

void PaginaDescuentos::Cambio() {
    // Reads the ledger afresh, so callers must finish changing it before they call this.
    RellenarBonos();
    if (estado_.guardar) estado_.guardar();
}

void PaginaDescuentos::AltaBono() {
    // A "10DIA" bono from today, for the user to edit.
    estado_.bono.DarAlta(0, Hoy());
    Cambio();
}

void PaginaDescuentos::EliminarBono() {
    if (!gBono_) return;
    const int fila = gBono_->currentRow();
    // The empty row of an empty ledger names no bono.
    if (fila < 0 || fila >= estado_.bono.Count()) return;
    estado_.bono.Limpiar(fila);
    Cambio();
}

void PaginaDescuentos::LimpiarBonos() {
    estado_.bono.Limpiar();
    Cambio();
}

void PaginaDescuentos::ModificarBono() {
    const cBono& bono = estado_.bono;
    if (bono.Count() == 0) return;
    // The row count is the total shown in "n/m"; without a grid the ledger's own count stands in.
    const int filas = gBono_ ? gBono_->rowCount() : bono.Count();
    // No current row (-1) means the first bono. The early return above guarantees at least one
    // bono, which `std::clamp` needs for its upper bound not to fall below 0.
    const int i = std::clamp(gBono_ ? gBono_->currentRow() : 0, 0, bono.Count() - 1);
    cPila& pila = PilaCompartida();
    // Pushed as number, type, start, cancellation and remaining time, so they come off in the
    // reverse order. A change to this list needs the same change in `fBono`.
    pila.Meter(NumeroBono(i, filas).toStdString());
    pila.Meter(int64_t{bono.Tipo(i)});
    pila.Meter(bono.Alta(i));
    pila.Meter(bono.Baja(i));
    pila.Meter(bono.tiempo(i));
    // Type, start and cancellation are what `AceptarBono` later recognises the bono by, since its
    // row may have shifted by then.
    editado_ = BonoEditado{i, bono.Tipo(i), bono.Alta(i), TextoDe(bono.Baja(i))};
    // Created at the first use and then reused. The `QPointer` turns null if the window is
    // destroyed, and the next edit builds a new one.
    if (!editor_) editor_ = new fBono(estado_.razon, ventana_->window());
    editor_->show();
    editor_->raise();
    editor_->Activar();
}

void PaginaDescuentos::AceptarBono() {
    cPila& pila = PilaCompartida();
    // An answer has four values. With fewer, the leftovers are dropped so that the next user of
    // the shared stack does not pop them as its own.
    if (pila.Count() < 4) {
        pila.Vaciar();
        return;
    }
    // Popped in reverse: the editor pushes name, start, cancellation and, last, the position.
    const int64_t i = Entero(pila.Sacar());
    const Variante baja = pila.Sacar();
    const Variante alta = pila.Sacar();
    const Variante nombre = pila.Sacar();
    cBono& bono = estado_.bono;
    // The editor is modeless: while it was open its bono may have been removed, or others before
    // it, so its place is looked up again.
    const auto editado = std::exchange(editado_, std::nullopt);
    // The name takes no part in the comparison. The snapshot has just been taken out of
    // `editado_`, so each one serves a single answer, and without one nothing matches.
    const auto es_el_editado = [&](int k) {
        return editado && bono.Tipo(k) == editado->tipo && bono.Alta(k) == editado->alta &&
               TextoDe(bono.Baja(k)) == editado->baja;
    };
    // From 0 up it is the bono's index; -1 means none found and -2 more than one.
    int destino = -1;
    // The editor's own position is tried first, so that two alike bonos are no problem while the
    // row still matches. If row 0 was deleted while row 2 was being edited, the bono now stands at
    // 1: when row 2 no longer matches, the search finds it there.
    if (i >= 0 && i < bono.Count() && es_el_editado(static_cast<int>(i))) {
        destino = static_cast<int>(i);
    } else {
        for (int k = 0; k < bono.Count(); ++k)
            if (es_el_editado(k)) {
                // Two alike: which one was meant cannot be told.
                destino = destino == -1 ? k : -2;
                if (destino == -2) break;
            }
    }
    // Covers -1 and -2 alike: the ledger stays as it is, so the grid is refilled without a save.
    if (destino < 0) {
        if (estado_.mensaje)
            estado_.mensaje(QMessageBox::Warning, QStringLiteral("Bonos"),
                            QStringLiteral("El bono que se estaba modificando ya no está en la "
                                           "lista (se ha borrado mientras se modificaba). No se "
                                           "ha cambiado ningún bono."));
        estado_.razon = 0;
        RellenarBonos();
        return;
    }
    bono.Baja(destino, baja); // -1 (no cancellation) is ignored
    // A start value that gives no date leaves the stored one in place.
    if (const auto f = FechaDe(alta)) bono.Alta(destino, f->Fecha());
    bono.Nombre(destino, TextoDe(nombre));
    // Marks the register for repricing, as the time a bono covers may have changed.
    estado_.pendiente_refresco = true;
    // Back to neither 1 nor 2, the reasons that announce an answer on the stack.
    estado_.razon = 0;
    Cambio();
}

// ---- Billing day, cycle and period -------------------------------------------------------------

void PaginaDescuentos::CambioDiaFactura(int dia) {
    // Tested before the narrowing cast, so that only a possible day of the month reaches the
    // ledger.
    if (dia < 1 || dia > 31) return;
    estado_.bono.DiaFactura(static_cast<uint8_t>(dia));
    estado_.pendiente_refresco = true;
    Cambio();
}

void PaginaDescuentos::CambioFacturacion(int indice) {
    // A combo box reports -1 when nothing is selected; the cast below would turn that into 255.
    if (indice < 0) return;
    // The ledger knows the two bimonthly cycles only; the other entries count as even months.
    estado_.bono.perFactura(static_cast<uint8_t>(indice));
    estado_.pendiente_refresco = true;
    Cambio();
}

void PaginaDescuentos::MostrarFacturacion() {
    if (auto* s = C<QSpinBox>("tsp1")) {
        // Without the blocker, merely showing the stored day would run `CambioDiaFactura`, which
        // saves and sets the pending refresh. The same holds for the cycle below.
        const QSignalBlocker bloqueo(s);
        s->setValue(estado_.bono.DiaFactura());
    }
    if (auto* c = C<QComboBox>("cmbFac")) {
        const QSignalBlocker bloqueo(c);
        c->setCurrentIndex(estado_.bono.perFactura());
    }
}

void PaginaDescuentos::AbrirPeriodos() {
    cPila& pila = PilaCompartida();
    // The order is billing day, cycle and first date, and `fPer` has to take them off in reverse.
    pila.Meter(int64_t{estado_.bono.DiaFactura()});
    pila.Meter(int64_t{estado_.bono.perFactura()});
    // With no call registered the periods start today.
    pila.Meter(estado_.log.Count() > 0 ? estado_.log.Dia(0).Fecha() : Hoy());
    if (!periodos_) periodos_ = new fPer(estado_.razon, ventana_->window());
    periodos_->move(ventana_->window()->pos() + QPoint(Pixeles(2070), Pixeles(750)));
    periodos_->show();
    periodos_->raise();
    periodos_->Activar();
}

void PaginaDescuentos::PeriodoElegido() {
    cPila& pila = PilaCompartida();
    // An empty stack means that no period was chosen, and the current one stays.
    if (pila.Count() == 0) return;
    // The end comes off first because the chooser pushes the start before it.
    const auto fin = FechaDe(pila.Sacar());
    const auto ini = pila.Count() > 0 ? FechaDe(pila.Sacar()) : std::nullopt;
    // Both ends must be dates before either is stored, so the period never ends up half changed.
    if (!ini || !fin) return;
    estado_.periodo_ini = *ini;
    estado_.periodo_fin = *fin;
    if (auto* l = C<QLabel>("lPeriodo")) l->setText(Q(ini->Texto() + " - " + fin->Texto()));
    if (estado_.rellenar_grid) estado_.rellenar_grid(*ini, *fin);
}

} // namespace brivalon
