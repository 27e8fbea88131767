// The period chooser: the years from the register's first call to today, the periods that begin
// in the chosen year, and what it hands back when a period is chosen or the window is closed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "ventanas/fper.h"
#include "ventanas/estado.h"
#include "core/pila.h"
#include "core/reloj.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using prueba::F;

class FPerTest : public ::testing::Test {
protected:
    FPerTest() {
        // The shared value stack belongs to other parts of the program: the chooser leaves it.
        PilaCompartida().Vaciar();
        PilaCompartida().Meter(std::string("ajeno"));
        FijarReloj([] { return F(1999, 12, 17, 9, 30, 0); });
        Crear();
    }
    ~FPerTest() override {
        delete ventana.data();
        FijarReloj({});
        EXPECT_EQ(PilaCompartida().Count(), 1);
        PilaCompartida().Vaciar();
    }
    void Crear() {
        ventana = new fPer(razon);
        cmbAnio = ventana->findChild<QComboBox*>(QStringLiteral("cmbAño"));
        lvPer = ventana->findChild<QListWidget*>(QStringLiteral("lvPer"));
        QObject::connect(ventana, &fPer::Descargado, [this](const std::optional<Periodo>& p) {
            descargas.push_back(p);
        });
    }
    // What cmdPeriodo hands over: billing day, cycle, first call's date; then the window shows.
    void Abrir(int dia, int ciclo, FechaHora primera) {
        ventana->Abrir({static_cast<uint8_t>(dia), static_cast<uint8_t>(ciclo), primera});
        ventana->show();
    }
    std::vector<std::string> Items() const {
        std::vector<std::string> v;
        for (int i = 0; i < lvPer->count(); ++i) v.push_back(lvPer->item(i)->text().toStdString());
        return v;
    }
    std::vector<std::string> Anios() const {
        std::vector<std::string> v;
        for (int i = 0; i < cmbAnio->count(); ++i) v.push_back(cmbAnio->itemText(i).toStdString());
        return v;
    }
    void Cerrado() {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ventana.isNull()); // the window unloads itself
    }

    int16_t razon = 0;
    std::vector<std::optional<Periodo>> descargas; // what each closing handed back
    QPointer<fPer> ventana;
    QComboBox* cmbAnio = nullptr;
    QListWidget* lvPer = nullptr;
};

// Billing day 1, bills in even months, first call on 15 November 1998, today 17 December 1999.
// The first period runs from the first call to the next billing date, 1 December 1998 (shown by
// its days, as every other: no stray time); then every two months from the day after a billing date; the last is cut today.
TEST_F(FPerTest, ListaLosPeriodosDelAnioElegido) {
    ASSERT_NE(cmbAnio, nullptr);
    ASSERT_NE(lvPer, nullptr);
    EXPECT_EQ(ventana->windowTitle(), QStringLiteral("Seleccion de periodos de facturacion."));
    Abrir(1, 1, F(1998, 11, 15));
    EXPECT_EQ(Anios(), (std::vector<std::string>{"1998", "1999"}));
    // The first year is chosen at once.
    EXPECT_EQ(cmbAnio->currentIndex(), 0);
    EXPECT_EQ(Items(), (std::vector<std::string>{"15/11/1998 - 01/12/1998",
                                                 "02/12/1998 - 01/02/1999"}));
    // 1999: the two periods of 1998 are skipped, not listed.
    cmbAnio->setCurrentIndex(1);
    EXPECT_EQ(Items(),
              (std::vector<std::string>{"02/02/1999 - 01/04/1999", "02/04/1999 - 01/06/1999",
                                        "02/06/1999 - 01/08/1999", "02/08/1999 - 01/10/1999",
                                        "02/10/1999 - 01/12/1999", "02/12/1999 - 17/12/1999"}));
    // Back to 1998: the list starts again from the range start.
    cmbAnio->setCurrentIndex(0);
    EXPECT_EQ(lvPer->count(), 2);
}

// Billing day 5, bills in odd months (cycle 2): from 15 November 1998 the next billing date in
// an odd month is 5 January 1999, so 1998 holds a single period that ends in 1999.
TEST_F(FPerTest, DiaYCicloDelQueLaAbre) {
    Abrir(5, 2, F(1998, 11, 15));
    EXPECT_EQ(Items(), (std::vector<std::string>{"15/11/1998 - 05/01/1999"}));
    cmbAnio->setCurrentIndex(1);
    ASSERT_EQ(lvPer->count(), 6);
    EXPECT_EQ(Items().front(), "06/01/1999 - 05/03/1999");
    EXPECT_EQ(Items().back(), "06/11/1999 - 17/12/1999");
}

TEST_F(FPerTest, DobleClicDevuelveInicioYFin) {
    struct Caso {
        const char* nombre;
        int anio, item;
        FechaHora ini, fin;
    };
    // The first period of the range starts at the range start and ends on its last second; the
    // others read back as midnights of their first and last days.
    const Caso casos[] = {
        {"primer periodo", 0, 0, F(1998, 11, 15), F(1998, 12, 1, 23, 59, 59)},
        {"periodo cortado hoy", 1, 5, F(1999, 12, 2), F(1999, 12, 17)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (ventana.isNull()) Crear();
        razon = 0;
        descargas.clear();
        Abrir(1, 1, F(1998, 11, 15));
        cmbAnio->setCurrentIndex(c.anio);
        emit lvPer->itemDoubleClicked(lvPer->item(c.item));
        EXPECT_EQ(razon, kRazonPeriodo);
        ASSERT_EQ(descargas.size(), 1u);
        ASSERT_TRUE(descargas[0].has_value());
        EXPECT_EQ(descargas[0]->ini, c.ini);
        EXPECT_EQ(descargas[0]->fin, c.fin);
        Cerrado();
    }
}

// From the keyboard: the arrows move along the list, Return chooses the period.
TEST_F(FPerTest, ConElTecladoSeEligeConIntro) {
    Abrir(1, 1, F(1998, 11, 15));
    ventana->show();
    QApplication::setActiveWindow(ventana);
    lvPer->setFocus();
    lvPer->setCurrentRow(0);
    QTest::keyClick(lvPer, Qt::Key_Down);
    QTest::keyClick(lvPer, Qt::Key_Return);
    ASSERT_EQ(descargas.size(), 1u);
    ASSERT_TRUE(descargas[0].has_value());
    EXPECT_EQ(descargas[0]->ini, F(1998, 12, 2));
    Cerrado();
}

TEST_F(FPerTest, CerrarSinElegirNoDevuelvePeriodo) {
    Abrir(1, 1, F(1998, 11, 15));
    ventana->close();
    ASSERT_EQ(descargas.size(), 1u);
    EXPECT_FALSE(descargas[0].has_value());
    EXPECT_EQ(razon, kRazonPeriodo);
    Cerrado();
}

// A chooser opened again lists what it is given now, not what it listed before.
TEST_F(FPerTest, AbrirDeNuevoSustituyeLaLista) {
    Abrir(1, 1, F(1998, 11, 15));
    ASSERT_EQ(cmbAnio->count(), 2);
    Abrir(5, 2, F(1999, 6, 1));
    EXPECT_EQ(Anios(), (std::vector<std::string>{"1999"}));
    EXPECT_EQ(Items().front(), "01/06/1999 - 05/07/1999");
}

} // namespace
} // namespace brivalon
