// The "Descuentos" page and the bono block of the "Llamada" page: the bono grid filled from the
// ledger, its buttons, the edit through fBono and the shared value stack, the counts and the
// group totals, the days to renewal, the billing day and cycle, and the period chooser.

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/bono.h"
#include "core/llamada.h"
#include "core/pila.h"
#include "core/reloj.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "ventanas/estado.h"
#include "shell/paginas/pagina_descuentos.h"
#include "shell/paginas.h"
#include "support/estado_prueba.h"
#include "support/tabla_prueba.h"

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace brivalon {
namespace {

using prueba::F;

class PaginaDescuentosTest : public ::testing::Test, public prueba::EstadoDePrueba {
protected:
    PaginaDescuentosTest() {
        respuesta = true;
        // The refills kept as pairs of the range's ends.
        estado.rellenar_grid = [this](FechaHora desde, FechaHora hasta) {
            rellenos.emplace_back(desde, hasta);
        };
        // Something of another part of the program on the shared value stack: the windows
        // leave it there.
        PilaCompartida().Vaciar();
        PilaCompartida().Meter(std::string("de otra parte"));
        Hoy(F(1999, 12, 10, 12, 0, 0));
        pagina = ConstruirPaginas(&tab, estado).descuentos;
        gBono = C<QTableWidget>("gBono");
    }
    ~PaginaDescuentosTest() override {
        FijarReloj({});
        PilaCompartida().Vaciar();
    }
    void Hoy(FechaHora ahora) {
        FijarReloj([ahora] { return ahora; });
    }
    template <class T> T* C(const char* nombre) {
        auto* c = tab.findChild<T*>(QString::fromUtf8(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    void Pulsar(const char* nombre) { C<QPushButton>(nombre)->click(); }
    QString Texto(const char* etiqueta) { return C<QLabel>(etiqueta)->text(); }
    QString Celda(int fila, int columna) {
        const QTableWidgetItem* c = gBono->item(fila, columna);
        return c ? c->text() : QString();
    }
    // A bono of the type contracted on the date, with the remaining time and cancellation.
    void Bono(int tipo, FechaHora alta, const char* tiempo = nullptr,
              std::optional<FechaHora> baja = std::nullopt) {
        bono.DarAlta(tipo, alta);
        const int i = bono.Count() - 1;
        if (tiempo) bono.tiempo(i, tiempo);
        if (baja) bono.Baja(i, *baja);
    }
    // cmdModificar on a row, which opens the editor filled from the stack.
    fBono* Editar(int fila) {
        gBono->setCurrentCell(fila, 0);
        Pulsar("cmdModificar");
        fBono* e = pagina->Editor();
        EXPECT_NE(e, nullptr);
        return e;
    }
    template <class T> T* EnEditor(const char* nombre) {
        auto* c = pagina->Editor()->findChild<T*>(QString::fromUtf8(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }

    QTabWidget tab;
    QTableWidget* gBono = nullptr;
    std::vector<std::pair<FechaHora, FechaHora>> rellenos;
    PaginaDescuentos* pagina = nullptr;
};

TEST_F(PaginaDescuentosTest, GridFilledFromTheLedger) {
    ASSERT_NE(gBono, nullptr);
    pagina->RellenarBonos();
    // An empty ledger leaves the one empty row.
    EXPECT_EQ(gBono->rowCount(), 1);
    EXPECT_EQ(Celda(0, 0), QString());
    EXPECT_EQ(Texto("l10dia"), QStringLiteral("0"));

    Bono(0, F(1999, 3, 1), "04:00:00");
    Bono(3, F(1999, 5, 5), nullptr, F(1999, 11, 15));
    Bono(3, F(1999, 6, 7));
    pagina->RellenarBonos();
    ASSERT_EQ(gBono->rowCount(), 3);
    const QString filas[3][4] = {
        {"10DIA", "01/03/1999", "", "04:00:00"},
        {"50NOCHE", "05/05/1999", "15/11/1999", "50:00:00"},
        {"50NOCHE", "07/06/1999", "", "50:00:00"},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << "fila " << r << " columna " << c);
            EXPECT_EQ(Celda(r, c), filas[r][c]);
            EXPECT_EQ(gBono->item(r, c)->textAlignment(), int(AlineacionBono(c)));
        }
    // Counts by type of what counts today: one 10DIA and one 50NOCHE; the cancelled 50NOCHE
    // counted until 1 December (billing day 1) and is only listed.
    EXPECT_EQ(Texto("l10dia"), QStringLiteral("1"));
    EXPECT_EQ(Texto("l50dia"), QStringLiteral("0"));
    EXPECT_EQ(Texto("l10noche"), QStringLiteral("0"));
    EXPECT_EQ(Texto("l50noche"), QStringLiteral("1"));

    // Refreshing the time column rewrites that column only.
    bono.tiempo(0, "01:02:03");
    bono.Nombre(0, "50DIA");
    pagina->RefrescarTiempos();
    EXPECT_EQ(Celda(0, 3), QStringLiteral("01:02:03"));
    EXPECT_EQ(Celda(0, 0), QStringLiteral("10DIA"));
}

TEST_F(PaginaDescuentosTest, AddAndRemoveButtons) {
    pagina->RellenarBonos();
    // Remove on an empty ledger: the empty row names no bono.
    gBono->setCurrentCell(0, 0);
    Pulsar("cmdEliminarBono");
    EXPECT_EQ(bono.Count(), 0);

    Pulsar("cmdAltaB");
    Pulsar("cmdAltaB");
    ASSERT_EQ(bono.Count(), 2);
    // A new bono is a full "10DIA" from today.
    EXPECT_EQ(bono.Tipo(1), 0);
    EXPECT_EQ(bono.Alta(1), F(1999, 12, 10));
    EXPECT_EQ(Celda(1, 1), QStringLiteral("10/12/1999"));
    EXPECT_EQ(Celda(1, 3), QStringLiteral("10:00:00"));
    EXPECT_EQ(Texto("l10dia"), QStringLiteral("2"));
    EXPECT_EQ(guardados, 2);

    bono.Nombre(0, "50DIA"); // tells the two apart
    gBono->setCurrentCell(0, 2);
    Pulsar("cmdEliminarBono");
    ASSERT_EQ(bono.Count(), 1);
    EXPECT_EQ(bono.Tipo(0), 0); // the first went, the second moved up
    EXPECT_EQ(gBono->rowCount(), 1);
    EXPECT_EQ(Texto("l10dia"), QStringLiteral("1"));
    EXPECT_EQ(guardados, 3);
}

// Today is 10 December 1999, billing day 1, even months. Cancellations on 15 October and on
// 15 November both end their period on 1 December (past: removed); one on 5 December ends on
// 1 February 2000 (kept), as do the bonos without one.
TEST_F(PaginaDescuentosTest, CleanUpKeepsTheSelectedCell) {
    struct Caso {
        const char* nombre;
        int fila, columna;     // selected before
        int fila_d, columna_d; // selected after
    };
    const Caso casos[] = {
        {"the row still exists", 1, 1, 1, 1},
        {"the row is gone: the last one", 3, 3, 1, 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        while (bono.Count() > 0) bono.Limpiar(0);
        Bono(0, F(1999, 1, 1), nullptr, F(1999, 10, 15));
        Bono(1, F(1999, 1, 2));
        Bono(2, F(1999, 1, 3), nullptr, F(1999, 11, 15));
        Bono(3, F(1999, 1, 4), nullptr, F(1999, 12, 5));
        pagina->RellenarBonos();
        gBono->setCurrentCell(c.fila, c.columna);
        Pulsar("cmdLimpiarB");
        ASSERT_EQ(bono.Count(), 2);
        EXPECT_EQ(Celda(0, 0), QStringLiteral("50DIA"));
        EXPECT_EQ(Celda(1, 0), QStringLiteral("50NOCHE"));
        EXPECT_EQ(gBono->rowCount(), 2);
        EXPECT_EQ(gBono->currentRow(), c.fila_d);
        EXPECT_EQ(gBono->currentColumn(), c.columna_d);
        EXPECT_EQ(Texto("l10dia"), QStringLiteral("0"));
        EXPECT_EQ(Texto("l50noche"), QStringLiteral("1"));
    }
}

// 10DIA to 50NOCHE through the editor: the bono moves to the night group and type 3, keeps its
// remaining time, and stays without a cancellation (the editor sends -1).
TEST_F(PaginaDescuentosTest, EditRoundTripChangesNameAndStart) {
    Bono(1, F(1999, 1, 2));
    Bono(0, F(1999, 3, 1), "04:00:00");
    pagina->RellenarBonos();
    fBono* e = Editar(1);
    EXPECT_FALSE(e->isHidden());
    EXPECT_EQ(EnEditor<QLabel>("lNumero")->text(), QStringLiteral("2/2"));
    EXPECT_EQ(EnEditor<QComboBox>("cmbNombre")->currentText(), QStringLiteral("10DIA"));
    EXPECT_EQ(EnEditor<QDateEdit>("ssAlta")->date(), QDate(1999, 3, 1));
    EXPECT_EQ(EnEditor<QLabel>("lContenido")->text(), QStringLiteral("04:00:00"));
    EXPECT_FALSE(e->ConBaja());

    EnEditor<QComboBox>("cmbNombre")->setCurrentText(QStringLiteral("50NOCHE"));
    EnEditor<QDateEdit>("ssAlta")->setDate(QDate(1999, 3, 8));
    EnEditor<QPushButton>("cmdAceptar")->click();
    EXPECT_EQ(razon, 1);
    pagina->AceptarBono(); // the main window's activation, reason 1

    EXPECT_EQ(PilaCompartida().Count(), 1);
    EXPECT_EQ(bono.Tipo(1), 3);
    EXPECT_EQ(bono.Grupo(1), cBono::kNoche);
    EXPECT_EQ(bono.tiempo(1), "04:00:00");
    EXPECT_EQ(bono.Alta(1), F(1999, 3, 8));
    EXPECT_FALSE(bono.FechaBaja(1).has_value());
    EXPECT_EQ(bono.Tipo(0), 1); // the other bono is untouched
    EXPECT_EQ(Celda(1, 0), QStringLiteral("50NOCHE"));
    EXPECT_EQ(Celda(1, 1), QStringLiteral("08/03/1999"));
    EXPECT_EQ(Texto("l10dia"), QStringLiteral("0"));
    EXPECT_EQ(Texto("l50noche"), QStringLiteral("1"));
    EXPECT_TRUE(pendiente);
    EXPECT_EQ(razon, 0);
    EXPECT_GE(guardados, 1);
}

// A cancellation cannot be removed by an edit: the date is always sent back. Billing day 1,
// even months: 15 November ends on 1 December; moved to 20 December it ends on 1 February 2000
// (past the 1st, into January, odd, so February).
TEST_F(PaginaDescuentosTest, EditKeepsTheCancellation) {
    struct Caso {
        const char* nombre;
        QDate nueva; // the date chosen in SSBaja, or none
        FechaHora baja, baja_per;
    };
    const Caso casos[] = {
        {"left as it was", QDate(), F(1999, 11, 15), F(1999, 12, 1)},
        {"moved", QDate(1999, 12, 20), F(1999, 12, 20), F(2000, 2, 1)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        while (bono.Count() > 0) bono.Limpiar(0);
        Bono(2, F(1999, 5, 5), nullptr, F(1999, 11, 15));
        pagina->RellenarBonos();
        fBono* e = Editar(0);
        EXPECT_EQ(EnEditor<QLabel>("lNumero")->text(), QStringLiteral("1/1"));
        ASSERT_TRUE(e->ConBaja());
        EXPECT_EQ(EnEditor<QDateEdit>("SSBaja")->date(), QDate(1999, 11, 15));
        if (c.nueva.isValid()) EnEditor<QDateEdit>("SSBaja")->setDate(c.nueva);
        EnEditor<QPushButton>("cmdAceptar")->click();
        pagina->AceptarBono();
        EXPECT_EQ(bono.FechaBaja(0), c.baja);
        EXPECT_EQ(bono.FechaBajaPer(0), c.baja_per);
        EXPECT_EQ(Celda(0, 2), QString::fromStdString(c.baja.TextoFecha()));
    }
}

// The editor stays open while the list changes under it: "Aceptar" reaches the bono it was
// opened for wherever it now is, or changes nothing and says why when that bono is gone.
TEST_F(PaginaDescuentosTest, EditReachesItsBonoOrIsRefused) {
    struct Caso {
        const char* nombre;
        std::function<void()> cambio; // done while the editor is open on the second bono
        int editado;                  // where the edited bono ends up; -1 gone
    };
    const Caso casos[] = {
        {"nada cambia", [] {}, 1},
        {"se borra el de antes", [this] { bono.Limpiar(0); }, 0},
        {"se borra el editado", [this] { bono.Limpiar(1); }, -1},
        {"se borran todos", [this] { while (bono.Count() > 0) bono.Limpiar(0); }, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        while (bono.Count() > 0) bono.Limpiar(0);
        mensajes.clear();
        Bono(1, F(1999, 1, 2));
        Bono(0, F(1999, 3, 1));
        Bono(2, F(1999, 4, 1));
        pagina->RellenarBonos();
        Editar(1);
        c.cambio();
        pagina->RellenarBonos();
        EnEditor<QComboBox>("cmbNombre")->setCurrentText(QStringLiteral("50NOCHE"));
        EnEditor<QPushButton>("cmdAceptar")->click();
        pagina->AceptarBono();
        EXPECT_EQ(PilaCompartida().Count(), 1);
        if (c.editado >= 0) {
            EXPECT_TRUE(mensajes.empty());
            EXPECT_EQ(bono.Tipo(c.editado), 3);
            for (int k = 0; k < bono.Count(); ++k)
                if (k != c.editado) EXPECT_NE(bono.Tipo(k), 3) << k;
        } else {
            ASSERT_EQ(mensajes.size(), 1u);
            EXPECT_TRUE(mensajes[0].texto.contains("No se ha cambiado ningún bono"));
            for (int k = 0; k < bono.Count(); ++k) EXPECT_NE(bono.Tipo(k), 3) << k;
        }
    }
}

TEST_F(PaginaDescuentosTest, CancelledEditChangesNothing) {
    Bono(0, F(1999, 3, 1));
    pagina->RellenarBonos();
    fBono* e = Editar(0);
    EnEditor<QComboBox>("cmbNombre")->setCurrentIndex(3);
    EnEditor<QPushButton>("cmdCancelar")->click();
    EXPECT_TRUE(e->isHidden());
    EXPECT_EQ(razon, 0);
    pagina->AceptarBono(); // even if it were called, there is nothing on the stack
    EXPECT_EQ(bono.Tipo(0), 0);
    EXPECT_FALSE(pendiente);
}

// Day group: 10DIA with 04:00:00 and a full 50DIA: 54 hours left of 60, 6 used. Night group:
// 10NOCHE with 07:30:00: 2:30 used.
TEST_F(PaginaDescuentosTest, GroupTotalsFollowTheTab) {
    Bono(0, F(1999, 1, 1), "04:00:00");
    Bono(1, F(1999, 1, 1));
    Bono(2, F(1999, 1, 1), "07:30:00");
    auto* tabBono = C<QTabBar>("tabBono");
    pagina->RefrescarBloqueBono();
    EXPECT_EQ(Texto("lBonoGastado"), QStringLiteral("06:00:00"));
    EXPECT_EQ(Texto("lBonoQueda"), QStringLiteral("54:00:00"));
    tabBono->setCurrentIndex(1);
    EXPECT_EQ(Texto("lBonoGastado"), QStringLiteral("02:30:00"));
    EXPECT_EQ(Texto("lBonoQueda"), QStringLiteral("07:30:00"));

    // During a call the live meter keeps these labels.
    bool en_llamada = true;
    pagina->en_llamada = [&en_llamada] { return en_llamada; };
    tabBono->setCurrentIndex(0);
    EXPECT_EQ(Texto("lBonoQueda"), QStringLiteral("07:30:00"));
    en_llamada = false;
    pagina->RefrescarBloqueBono();
    EXPECT_EQ(Texto("lBonoQueda"), QStringLiteral("54:00:00"));
}

// A cancelled bono counts in the totals and the counts until the end of its billing period, as
// long as the pricing can draw from it; then it is only listed until "Limpiar".
TEST_F(PaginaDescuentosTest, CancelledBonosCountUntilTheirPeriodEnds) {
    // Billing day 1, even months: cancelled on 20 October 1999, the 10DIA counts until
    // 1 December 1999.
    Bono(0, F(1999, 1, 1), "00:05:00", F(1999, 10, 20));
    Bono(0, F(1999, 1, 1), "04:00:00");
    struct Caso {
        FechaHora hoy;
        const char *cuenta, *queda, *gastado;
    } casos[] = {
        {F(1999, 11, 30, 23, 59, 59), "2", "04:05:00", "15:55:00"},
        {F(1999, 12, 1, 0, 0, 0), "1", "04:00:00", "06:00:00"},
        {F(1999, 12, 14, 10, 0, 0), "1", "04:00:00", "06:00:00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.hoy.TextoIso());
        Hoy(c.hoy);
        pagina->RellenarBonos();
        pagina->RefrescarBloqueBono();
        EXPECT_EQ(gBono->rowCount(), 2);
        EXPECT_EQ(Texto("l10dia"), QString::fromUtf8(c.cuenta));
        EXPECT_EQ(Texto("lBonoQueda"), QString::fromUtf8(c.queda));
        EXPECT_EQ(Texto("lBonoGastado"), QString::fromUtf8(c.gastado));
    }
}

TEST_F(PaginaDescuentosTest, DaysToRenewal) {
    struct Caso {
        FechaHora hoy;
        int dia_factura, dias;
    };
    const Caso casos[] = {
        {F(1999, 12, 10), 5, 26},  // past the 5th: 5 January 2000 (21 + 5 days)
        {F(1999, 12, 5), 5, 0},    // the billing day itself
        {F(1999, 12, 10), 31, 21}, // 31 December
        {F(1999, 4, 5), 31, 26},   // 31 April runs on to 1 May
        {F(1999, 2, 10), 30, 20},  // 30 February 1999 runs on to 2 March
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.hoy.TextoFecha() + " dia " + std::to_string(c.dia_factura));
        EXPECT_EQ(DiasParaRenovacion(c.hoy, static_cast<uint8_t>(c.dia_factura)), c.dias);
        Hoy(c.hoy + 15 * 3600);
        bono.DiaFactura(static_cast<uint8_t>(c.dia_factura));
        pagina->RefrescarBloqueBono();
        EXPECT_EQ(Texto("lDiasQuedanBono"), QString::number(c.dias));
    }
}

// The ledger keeps only the two bimonthly cycles: "Mensual" and "Trimestral" are stored as even
// months and come back as "Par Bimensual" when the controls are next set from the ledger.
TEST_F(PaginaDescuentosTest, BillingCycleReadsBackAsTheLedgerKeepsIt) {
    struct Caso {
        int indice, per;
        const char* vuelve;
    };
    const Caso casos[] = {{0, 1, "Par Bimensual"},
                          {1, 1, "Par Bimensual"},
                          {2, 2, "Impar Bimensual"},
                          {3, 1, "Par Bimensual"}};
    auto* cmbFac = C<QComboBox>("cmbFac");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.indice);
        bono.perFactura(c.indice == 2 ? 1 : 2); // the other cycle, so that the change shows
        pagina->MostrarFacturacion();
        pendiente = false;
        const int antes = guardados;
        cmbFac->setCurrentIndex(c.indice);
        EXPECT_EQ(bono.perFactura(), c.per);
        EXPECT_TRUE(pendiente);
        EXPECT_GT(guardados, antes);
        pagina->MostrarFacturacion();
        EXPECT_EQ(cmbFac->currentText(), QString::fromUtf8(c.vuelve));
    }
}

// The billing day moves the end of period of a cancelled bono and redraws the grid. A
// cancellation on 15 November with billing day 20, even months, ends on 20 December.
TEST_F(PaginaDescuentosTest, BillingDayGoesToTheLedger) {
    bono.DiaFactura(7);
    pagina->MostrarFacturacion();
    auto* tsp1 = C<QSpinBox>("tsp1");
    EXPECT_EQ(tsp1->value(), 7);
    EXPECT_FALSE(pendiente); // showing is no change

    Bono(0, F(1999, 1, 1), nullptr, F(1999, 11, 15));
    pagina->RellenarBonos();
    bono.tiempo(0, "03:00:00"); // not yet in the grid
    tsp1->setValue(20);
    EXPECT_EQ(bono.DiaFactura(), 20);
    EXPECT_EQ(bono.FechaBajaPer(0), F(1999, 12, 20));
    EXPECT_EQ(Celda(0, 3), QStringLiteral("03:00:00"));
    EXPECT_TRUE(pendiente);
    EXPECT_GE(guardados, 1);
}

// cmdPeriodo opens the chooser with the ledger's billing day and cycle and the first call's
// date: billing day 5, odd months, first call 15 November 1998, today 17 December 1999 (the same
// periods as worked out for the chooser on its own).
TEST_F(PaginaDescuentosTest, PeriodChosenBecomesTheCurrentPeriod) {
    Hoy(F(1999, 12, 17, 9, 0, 0));
    bono.DiaFactura(5);
    bono.perFactura(2);
    log.AnadirItem(F(1998, 11, 15), prueba::H(10, 0), "00:05:00", "10", 0, "Metropolitana", "Casa",
                   "", 0, 0, 0);
    log.AnadirItem(F(1999, 6, 1), prueba::H(10, 0), "00:05:00", "10", 0, "Metropolitana", "Casa",
                   "", 0, 0, 0);
    ini = F(1999, 11, 6);
    fin = F(1999, 12, 17);
    tab.move(200, 100);
    tab.show();

    struct Caso {
        const char* nombre;
        int anio, item; // -1: closed without a choice
        FechaHora ini, fin;
        const char* etiqueta;
    };
    const Caso casos[] = {
        {"first period", 0, 0, F(1998, 11, 15), F(1999, 1, 5, 23, 59, 59),
         "15/11/1998 - 05/01/1999"},
        {"closed without a choice", 1, -1, F(1998, 11, 15), F(1999, 1, 5, 23, 59, 59),
         "15/11/1998 - 05/01/1999"},
        {"second of 1999", 1, 1, F(1999, 3, 6), F(1999, 5, 5), "06/03/1999 - 05/05/1999"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        rellenos.clear();
        razon = 0;
        Pulsar("cmdPeriodo");
        fPer* per = pagina->Periodos();
        ASSERT_NE(per, nullptr);
        EXPECT_FALSE(per->isHidden());
        EXPECT_EQ(per->pos(), tab.pos() + QPoint(138, 50)); // 2070 and 750 twips
        EXPECT_EQ(PilaCompartida().Count(), 1);
        auto* cmbAnio = per->findChild<QComboBox*>(QStringLiteral("cmbAño"));
        auto* lvPer = per->findChild<QListWidget*>(QStringLiteral("lvPer"));
        ASSERT_EQ(cmbAnio->count(), 2);
        cmbAnio->setCurrentIndex(c.anio);
        ASSERT_EQ(lvPer->count(), c.anio == 0 ? 1 : 6);
        if (c.item >= 0)
            emit lvPer->itemDoubleClicked(lvPer->item(c.item));
        else
            per->close();
        EXPECT_EQ(razon, 2);
        pagina->PeriodoElegido(); // the main window's activation, reason 2
        EXPECT_EQ(ini, c.ini);
        EXPECT_EQ(fin, c.fin);
        if (c.item >= 0) {
            ASSERT_EQ(rellenos.size(), 1u);
            EXPECT_EQ(rellenos[0].first, c.ini);
            EXPECT_EQ(rellenos[0].second, c.fin);
        } else {
            EXPECT_TRUE(rellenos.empty());
        }
        EXPECT_EQ(Texto("lPeriodo"), QString::fromUtf8(c.etiqueta));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(pagina->Periodos(), nullptr);
    }
}

} // namespace
} // namespace brivalon
