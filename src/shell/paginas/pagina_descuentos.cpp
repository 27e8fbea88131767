/*
 * Shows the bono ledger held in the shared state and lets the user change it. Grid, counts and
 * billing widgets are refilled from the ledger, with grid row i standing for bono i, and handlers
 * that change the ledger finish in Cambio, which redraws and saves. Editing a bono and choosing a
 * period happen in two separate windows that stay open beside the page: their result is parked in
 * an optional member and applied later, at most once, by AceptarBono or PeriodoElegido. Through
 * llamada_ the page also writes the bono block and the period shown on the other page.
 */
#include "shell/paginas/pagina_descuentos.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <tuple>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/periodo.h"
#include "core/reloj.h"
#include "core/texto.h"
#include "shell/paginas/pagina_llamada.h"
#include "ventanas/maqueta.h"
#include "ventanas/tablas.h"

namespace brivalon {

namespace {

// Takes UTF-8, which is what QString::fromStdString expects, so text from the ledger must be in
// that encoding for accents to survive.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// The dates are centred, the time is right aligned, and any other column falls to the left.
// Construction, RellenarBonos and RefrescarTiempos all ask here, so a cell created late looks like
// the rest.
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

// Subtracts day numbers, so the hour of `hoy` should not matter to the count. With billing day 15,
// 10 March gives 5, and 20 March gives 26, the distance to 15 April.
int DiasParaRenovacion(FechaHora hoy, uint8_t dia_factura) {
    return static_cast<int>(ProximaRenovacion(hoy, dia_factura).Dias() - hoy.Dias());
}

FilaBono FilaDeBono(const cBono& bono, int i) {
    // FechaBaja yields an optional: a bono without a cancellation date gets an empty cell instead
    // of a placeholder date.
    const auto baja = bono.FechaBaja(i);
    return {Q(std::string(Recortar(bono.Nombre(i)))), Q(bono.Alta(i).TextoFecha()),
            baja ? Q(baja->TextoFecha()) : QString(), Q(bono.tiempo(i))};
}

PaginaDescuentos::PaginaDescuentos(EstadoPrincipal& estado, PaginaLlamada& llamada, QWidget* parent)
    : QWidget(parent), estado_(estado), llamada_(llamada) {
    setObjectName(QStringLiteral("pagDescuentos"));
    auto* Frame6 = ConstruirBonos();

    // The bonos by type.
    auto* cuentas = new QGridLayout;
    const char* const kNombres[4] = {"l10dia", "l50dia", "l10noche", "l50noche"};
    const char* const kRotulos[4] = {"BonoNet 10 Dia", "BonoNet 50 Dia", "BonoNet 10 Noche",
                                     "BonoNet 50 Noche"};
    // The position in these arrays is also the type number RellenarBonos passes to CountTipo, so
    // names, captions and cuentas_ must keep the same order or a count would appear under the
    // wrong caption.
    for (int i = 0; i < 4; ++i) {
        cuentas_[i] = Valor(this, kNombres[i], QStringLiteral("0"));
        cuentas_[i]->setMinimumWidth(40);
        cuentas_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cuentas->addWidget(Rotulo(this, QString::fromUtf8(kRotulos[i]), cuentas_[i]), i, 0);
        cuentas->addWidget(cuentas_[i], i, 1);
    }
    cuentas->setColumnStretch(2, 1);

    // The billing day and cycle; they live in the bono ledger.
    tsp1_ = Nuevo<QSpinBox>(this, "tsp1");
    tsp1_->setRange(1, 31);
    cmbFac_ = Nuevo<QComboBox>(this, "cmbFac");
    cmbFac_->addItems({QStringLiteral("Mensual"), QStringLiteral("Par Bimensual"),
                       QStringLiteral("Impar Bimensual"), QStringLiteral("Trimestral")});
    auto* factura = new QGridLayout;
    factura->addWidget(Rotulo(this, QStringLiteral("Dia de facturacion:"), tsp1_), 0, 0);
    factura->addWidget(tsp1_, 0, 1);
    factura->addWidget(Rotulo(this, QStringLiteral("Facturacion:"), cmbFac_), 1, 0);
    factura->addWidget(cmbFac_, 1, 1);
    factura->setRowStretch(2, 1);

    auto* abajo = new QHBoxLayout;
    abajo->addLayout(cuentas, 1);
    abajo->addLayout(factura, 1);
    auto* cmdEditor_1 = Boton(this, "cmdEditor_1", QStringLiteral("E&ditor"));
    auto* cmdInternet_1 = Boton(this, "cmdInternet_1", QStringLiteral("&Internet"));
    auto* fila_botones = new QHBoxLayout;
    fila_botones->addStretch(1);
    fila_botones->addWidget(cmdEditor_1);
    fila_botones->addWidget(cmdInternet_1);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Frame6, 1);
    todo->addLayout(abajo);
    todo->addLayout(fila_botones);

    connect(cmdEditor_1, &QPushButton::clicked, this, &PaginaDescuentos::editorPedido);
    connect(cmdInternet_1, &QPushButton::clicked, this, &PaginaDescuentos::internetPedido);
    // These two connections come after the widgets are filled. setRange(1, 31) moves the spin box
    // from 0 to 1 and the first addItems selects entry 0; with the slots already connected, both
    // would overwrite the ledger's billing data and save it during construction.
    connect(tsp1_, &QSpinBox::valueChanged, this, &PaginaDescuentos::CambioDiaFactura);
    connect(cmbFac_, &QComboBox::currentIndexChanged, this, &PaginaDescuentos::CambioFacturacion);
    connect(&llamada_, &PaginaLlamada::grupoBonoCambiado, this, [this] { RefrescarBloqueBono(); });
    // The button sits on the other page but is handled here, because this page owns the period
    // window and the choice it hands back.
    connect(llamada_.BotonPeriodo(), &QPushButton::clicked, this, &PaginaDescuentos::AbrirPeriodos);
}

QWidget* PaginaDescuentos::ConstruirBonos() {
    auto* Frame6 = Marco(this, "Frame6", QStringLiteral("BonoNet "));
    gBono_ = Nuevo<QTableWidget>(Frame6, "gBono");
    PrepararTabla(gBono_);
    gBono_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gBono_->verticalHeader()->hide();
    gBono_->setColumnCount(4);
    const int anchos[] = {1250, 1000, 1000, 800};
    const QString cabeceras[] = {QStringLiteral("Nombre"), QStringLiteral("Alta"),
                                 QStringLiteral("Baja"), QStringLiteral("Tiempo")};
    // Never narrower than what the column shows (a date, a time past 99 hours).
    const QString muestras[] = {QStringLiteral("50NOCHE"), QStringLiteral("00/00/0000"),
                                QStringLiteral("00/00/0000"), QStringLiteral("000:00:00")};
    for (int c = 0; c < 4; ++c) {
        auto* cab = new QTableWidgetItem(cabeceras[c]);
        cab->setTextAlignment(Qt::AlignCenter);
        gBono_->setHorizontalHeaderItem(c, cab);
        gBono_->setColumnWidth(
            c, std::max(AnchoColumna(gBono_->horizontalHeader(), cabeceras[c], anchos[c]),
                        QFontMetrics(gBono_->font()).horizontalAdvance(muestras[c]) + 12));
    }
    // The grid always holds one data row, empty while the ledger has no bono.
    gBono_->setRowCount(1);
    for (int c = 0; c < 4; ++c) {
        auto* celda = new QTableWidgetItem;
        celda->setTextAlignment(AlineacionBono(c));
        gBono_->setItem(0, c, celda);
    }
    // The signal's row and column are dropped: the double click has already made its cell current,
    // and ModificarBono works from the current row.
    connect(gBono_, &QTableWidget::cellDoubleClicked, this, [this] { ModificarBono(); });

    auto* botones = new QVBoxLayout;
    const std::tuple<const char*, const char*, void (PaginaDescuentos::*)()> kBotones[] = {
        {"cmdAltaB", "&Alta", &PaginaDescuentos::AltaBono},
        {"cmdModificar", "&Modificar", &PaginaDescuentos::ModificarBono},
        {"cmdEliminarBono", "&Eliminar", &PaginaDescuentos::EliminarBono},
        {"cmdLimpiarB", "Lim&piar", &PaginaDescuentos::LimpiarBonos}};
    for (const auto& [nombre, texto, accion] : kBotones) {
        auto* b = Boton(Frame6, nombre, QString::fromUtf8(texto));
        connect(b, &QPushButton::clicked, this, accion);
        botones->addWidget(b);
    }
    botones->addStretch(1);
    auto* marco = new QHBoxLayout(Frame6);
    marco->addWidget(gBono_, 1);
    marco->addLayout(botones);
    return Frame6;
}

// ---- The grid ----------------------------------------------------------------------------------

void PaginaDescuentos::RestaurarCelda(int fila, int columna) {
    const int filas = gBono_->rowCount(), columnas = gBono_->columnCount();
    if (filas == 0 || columnas == 0) return;
    // Qt reports -1 when no cell is current, which becomes the first row; a row past the end
    // becomes the last. Row 5 in a grid cut to 3 rows lands on row 2.
    fila = fila < 0 ? 0 : std::min(fila, filas - 1);
    columna = columna < 0 ? 0 : std::min(columna, columnas - 1);
    gBono_->setCurrentCell(fila, columna);
}

void PaginaDescuentos::RellenarBonos() {
    const cBono& bono = estado_.bono;
    {
        // The position is read before the rows are dropped, since removing the current row makes
        // Qt move or lose the current cell.
        const int fila = gBono_->currentRow(), columna = gBono_->currentColumn();
        // Keeps the table from emitting its own signals while it is emptied and refilled; it lasts
        // to the end of this inner block.
        const QSignalBlocker bloqueo(gBono_);
        // Back to the header and one empty row.
        gBono_->setRowCount(1);
        // Rows added by setRowCount have no items, so item() returns null there and the cell is
        // created on first use; the table then owns it.
        const auto poner = [this](int r, int c, const QString& texto) {
            QTableWidgetItem* celda = gBono_->item(r, c);
            if (celda == nullptr) {
                celda = new QTableWidgetItem;
                gBono_->setItem(r, c, celda);
            }
            celda->setTextAlignment(AlineacionBono(c));
            celda->setText(texto);
        };
        // Shrinking to one row keeps row 0 with its old text, which would otherwise remain on
        // screen when the ledger is empty.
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
    // The same instant serves the four counts, so a billing period ending meanwhile cannot split
    // them.
    for (int t = 0; t < 4; ++t) cuentas_[t]->setText(QString::number(bono.CountTipo(t, ahora)));
}

void PaginaDescuentos::RefrescarTiempos() {
    const int fila = gBono_->currentRow(), columna = gBono_->currentColumn();
    const cBono& bono = estado_.bono;
    // The grid may not have been refilled since the ledger last changed; only rows present in both
    // are touched, and no row is added or removed here.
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
    // When no cell was current, this makes the first one current, because RestaurarCelda turns -1
    // into 0.
    if (bono.Count() > 0) RestaurarCelda(fila, columna);
}

void PaginaDescuentos::RefrescarBloqueBono() {
    const cBono& bono = estado_.bono;
    // An unset std::function tests false, so the check must come before the call: invoking an
    // empty one throws.
    if (!(en_llamada && en_llamada())) {
        // Group 1 means night and any other value falls back to day.
        const int grupo = llamada_.GrupoBono() == 1 ? cBono::kNoche : cBono::kDia;
        const FechaHora ahora = Ahora();
        llamada_.MostrarBono(Q(bono.TiempoGastadoGrupo(grupo, ahora)),
                             Q(bono.TotalTiempoGrupo(grupo, ahora)));
    }
    // Stays outside the condition because the days left do not depend on the meter, so they are
    // updated during a call too.
    llamada_.MostrarDiasBono(DiasParaRenovacion(Hoy(), bono.DiaFactura()));
}

// ---- The buttons -------------------------------------------------------------------------------

void PaginaDescuentos::Cambio() {
    RellenarBonos();
    // The callback is optional; without it the grid is still redrawn and the change lives in
    // memory only.
    if (estado_.guardar) estado_.guardar();
}

// The new bono enters the ledger and is saved straight away, before any editing; the editor is
// opened separately through ModificarBono.
void PaginaDescuentos::AltaBono() {
    // A "10DIA" bono from today, for the user to edit.
    estado_.bono.DarAlta(0, Hoy());
    Cambio();
}

void PaginaDescuentos::EliminarBono() {
    // The current row serves directly as the ledger index, which holds because RellenarBonos
    // writes bono i on row i.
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
    // With no current row the value is -1 and the first bono is edited. The return above
    // guarantees at least one bono; with none the upper bound would be -1, below the lower one,
    // which std::clamp does not allow.
    const int i = std::clamp(gBono_->currentRow(), 0, bono.Count() - 1);
    DatosBono d;
    d.indice = i;
    d.filas = gBono_->rowCount();
    d.tipo = bono.Tipo(i);
    d.nombre = Recortar(bono.Nombre(i));
    d.alta = bono.Alta(i);
    d.baja = bono.FechaBaja(i);
    d.tiempo = bono.tiempo(i);
    // Type, start date and cancellation text are the fingerprint AceptarBono uses to find this
    // bono again, so they are taken from the ledger at each opening and replace those of an
    // earlier one.
    editado_ = BonoEditado{i, bono.Tipo(i), bono.Alta(i), TextoDe(bono.Baja(i))};
    // Drops a result accepted earlier but not yet applied, so it cannot be taken for the outcome
    // of this editing.
    aceptado_.reset();
    // The editor is built once and reused. Connecting only on creation avoids duplicate
    // deliveries, and the QPointer turns null if the window is destroyed, so a new one is then
    // made.
    if (!editor_) {
        editor_ = new fBono(estado_.razon, window());
        connect(editor_, &fBono::Aceptado, this, [this](const DatosBono& b) { aceptado_ = b; });
    }
    editor_->Editar(d);
    editor_->show();
    editor_->raise();
}

void PaginaDescuentos::AceptarBono() {
    // Taking the value out and leaving the member empty makes a second activation do nothing.
    const auto aceptado = std::exchange(aceptado_, std::nullopt);
    if (!aceptado) return;
    cBono& bono = estado_.bono;
    const int i = aceptado->indice;
    // The editor is modeless: while it was open its bono may have been removed, or others before
    // it, so its place is looked up again.
    const auto editado = std::exchange(editado_, std::nullopt);
    // Name and remaining time are not compared. Without a stored fingerprint nothing matches, and
    // the accepted values are then refused.
    const auto es_el_editado = [&](int k) {
        return editado && bono.Tipo(k) == editado->tipo && bono.Alta(k) == editado->alta &&
               TextoDe(bono.Baja(k)) == editado->baja;
    };
    // Ends as the index found, -1 when no bono matches, or -2 when several do.
    int destino = -1;
    // The original place is tried first and, if it still matches, no search is made. If bono 2 was
    // being edited and bono 0 was removed, place 2 no longer matches and the loop finds it at 1.
    if (i >= 0 && i < bono.Count() && es_el_editado(i)) {
        destino = i;
    } else {
        for (int k = 0; k < bono.Count(); ++k)
            if (es_el_editado(k)) {
                // Two alike: which one was meant cannot be told.
                destino = destino == -1 ? k : -2;
                if (destino == -2) break;
            }
    }
    // No match and an ambiguous match both end here, so the values are never written to a bono
    // picked by guess.
    if (destino < 0) {
        if (estado_.mensaje)
            estado_.mensaje(QMessageBox::Warning, QStringLiteral("Bonos"),
                            QStringLiteral("El bono que se estaba modificando ya no está en la "
                                           "lista (se ha borrado mientras se modificaba). No se "
                                           "ha cambiado ningún bono."));
        estado_.razon = kRazonNada;
        // Only a redraw, not Cambio: the ledger was not altered, so there is nothing to save.
        RellenarBonos();
        return;
    }
    if (aceptado->baja) bono.Baja(destino, Variante(aceptado->baja->TextoFecha()));
    bono.Alta(destino, aceptado->alta.Fecha());
    bono.Nombre(destino, aceptado->nombre);
    estado_.pendiente_refresco = true;
    estado_.razon = kRazonNada;
    Cambio();
}

// ---- Billing day, cycle and period -------------------------------------------------------------

void PaginaDescuentos::CambioDiaFactura(int dia) {
    // The spin box already keeps to this range; the check covers direct calls to this public
    // method and makes the narrowing to uint8_t lossless.
    if (dia < 1 || dia > 31) return;
    estado_.bono.DiaFactura(static_cast<uint8_t>(dia));
    estado_.pendiente_refresco = true;
    Cambio();
}

void PaginaDescuentos::CambioFacturacion(int indice) {
    // A combo box reports -1 when nothing is selected, and the cast below would turn that into
    // 255.
    if (indice < 0) return;
    // The ledger knows the two bimonthly cycles only; the other entries count as even months.
    estado_.bono.perFactura(static_cast<uint8_t>(indice));
    estado_.pendiente_refresco = true;
    Cambio();
}

void PaginaDescuentos::MostrarFacturacion() {
    // Without the blockers, setting the values would run CambioDiaFactura and CambioFacturacion,
    // which would write back and save what was just read.
    const QSignalBlocker b1(tsp1_), b2(cmbFac_);
    tsp1_->setValue(estado_.bono.DiaFactura());
    // The list's index is the cycle code itself: 1 "Par Bimensual", 2 "Impar Bimensual".
    cmbFac_->setCurrentIndex(estado_.bono.perFactura());
}

void PaginaDescuentos::AbrirPeriodos() {
    // Forgets a choice not yet applied, so that reopening the window starts with none pending.
    periodo_elegido_.reset();
    if (!periodos_) {
        periodos_ = new fPer(estado_.razon, window());
        // The optional is stored as it comes: an empty one also replaces an earlier choice, and
        // PeriodoElegido then leaves the period alone.
        connect(periodos_, &fPer::Descargado, this,
                [this](const std::optional<Periodo>& elegido) { periodo_elegido_ = elegido; });
    }
    // Done at each opening, not just on creation, so the window follows the main one if that was
    // moved.
    periodos_->move(window()->pos() + QPoint(Pixeles(2070), Pixeles(750)));
    // With no call registered the periods start today.
    periodos_->Abrir(DatosPeriodosDe(estado_));
    periodos_->show();
    periodos_->raise();
}

void PaginaDescuentos::PeriodoElegido() {
    const auto elegido = std::exchange(periodo_elegido_, std::nullopt);
    if (!elegido) return;
    // The state is updated before the label and the grid, so whatever the refill callback reads
    // from it is already the new period.
    estado_.periodo_ini = elegido->ini;
    estado_.periodo_fin = elegido->fin;
    llamada_.MostrarPeriodo(elegido->ini, elegido->fin);
    if (estado_.rellenar_grid) estado_.rellenar_grid(elegido->ini, elegido->fin);
}

} // namespace brivalon
