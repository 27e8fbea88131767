// The "Tarifas" page: the tariff views filled from the tariff file (bono tariffs never offered
// for assignment), the period and fee grids, and the assignment of each dial-up entry, edited in
// the settings at once.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/bono.h"
#include "core/llamada.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "ventanas/estado.h"
#include "shell/paginas/pagina_tarifas.h"
#include "shell/paginas.h"
#include "core/variante.h"
#include "ventanas/maqueta.h"
#include "support/estado_prueba.h"
#include "support/tabla_prueba.h"

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace brivalon {
namespace {

using prueba::H;
using prueba::TarifaPrueba;

QStringList Items(const QComboBox* c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    return r;
}
QStringList Items(const QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}

// The user picks the item of a drop-down: the selection moves and the choice is reported.
void Elegir(QComboBox* c, const QString& texto) {
    const int i = c->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    c->setCurrentIndex(i);
    emit c->activated(i);
}

class PaginaTarifasTest : public ::testing::Test, public prueba::EstadoDePrueba {
protected:
    PaginaTarifasTest() {
        pagina = ConstruirPaginas(&tab, estado).tarifas;
    }

    template <class T> T* C(const char* nombre) {
        T* c = tab.findChild<T*>(QString::fromUtf8(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    QString Texto(const char* grid, int fila, int columna) {
        auto* t = C<QTableWidget>(grid);
        return t->item(fila, columna) ? t->item(fila, columna)->text() : QString();
    }
    // The table of tariffs with these names, in order; each a copy of the reference tariff.
    void Tabla(const std::vector<std::string>& nombres) {
        cLlamada t(carpeta / "Tarifas.Dat");
        for (const auto& n : nombres) prueba::Anadir(t, prueba::TarifaEjemplo(n));
        t.Save();
    }
    void Entradas(std::initializer_list<Asignacion> asignaciones) {
        auto* lista = C<QListWidget>("listaConexiones2");
        for (const auto& a : asignaciones) {
            ajustes.asignaciones.Anadir(a);
            lista->addItem(QString::fromStdString(a.nombre));
        }
    }

    QTabWidget tab;
    PaginaTarifas* pagina = nullptr;
};

// The drop-down offers position 0 and positions 5 on; positions 1 to 4 (bono tariffs) never.
// Every refill starts from the file as it is now and from empty views.
TEST_F(PaginaTarifasTest, OffersOnlyAssignableTariffsAndListsThemAll) {
    const std::vector<std::string> siete = {"Metropolitana", "10DIA",      "50DIA",   "10NOCHE",
                                            "50NOCHE",       "Provincial", "Nacional"};
    struct Caso {
        int count;
        QStringList ofrecidas;
    } casos[] = {
        {7, {"Metropolitana", "Provincial", "Nacional"}},
        {5, {"Metropolitana"}},
        {3, {"Metropolitana"}},
        {6, {"Metropolitana", "Provincial"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.count);
        const std::vector<std::string> nombres(siete.begin(), siete.begin() + caso.count);
        Tabla(nombres);
        pagina->RellenarVistas();
        EXPECT_EQ(Items(C<QComboBox>("cmbTarifa")), caso.ofrecidas);
        QStringList todas;
        for (const auto& n : nombres) todas << QString::fromStdString(n);
        EXPECT_EQ(Items(C<QListWidget>("listTarifas")), todas);
        EXPECT_EQ(Items(C<QComboBox>("cmbDescuento")), (QStringList{"Ninguno", "BonoNet"}));
    }
}

// The grids show the selected tariff: fee and included time (minutes and seconds stored as hours
// and minutes, shown "hh:mm"), and the two periods of the day kind chosen.
TEST_F(PaginaTarifasTest, GridsFollowTariffAndDayKind) {
    TarifaPrueba otra = prueba::TarifaEjemplo("Otra");
    otra.Cuota("12.5", 2, 30).Franja(prueba::kSabN, "17.25", H(9, 30), H(12, 44, 59));
    prueba::EscribirTabla(carpeta / "Tarifas.Dat", {prueba::TarifaEjemplo(), otra});
    pagina->RellenarVistas();

    struct Vista {
        const char* paso;
        QStringList conexion; // Importe, Inicio
        QStringList periodos; // Normal: Importe, Inicio, Fin; Reducida: the same
    };
    auto comprobar = [&](const Vista& v) {
        SCOPED_TRACE(v.paso);
        EXPECT_EQ((QStringList{Texto("gConexion", 0, 0), Texto("gConexion", 1, 0)}), v.conexion);
        QStringList p;
        for (int f = 0; f < 2; ++f)
            for (int c = 0; c < 3; ++c) p << Texto("gTarifas", f, c);
        EXPECT_EQ(p, v.periodos);
    };
    // The reference tariff: fee 10 with 1 min 0 s; weekday 20 from 08:00 to 21:59:59 and 8 from
    // 22:00 to 07:59:59; Saturday 15 08:00-13:59:59 and 5 14:00-07:59:59; holidays an empty
    // normal period and 3 all day.
    EXPECT_TRUE(C<QRadioButton>("Option1_0")->isChecked());
    EXPECT_EQ(C<QListWidget>("listTarifas")->currentRow(), 0);
    comprobar({"refill", {"10", "01:00"}, {"20", "08:00", "21:59", "8", "22:00", "07:59"}});
    C<QRadioButton>("Option1_1")->click();
    comprobar({"Sabado", {"10", "01:00"}, {"15", "08:00", "13:59", "5", "14:00", "07:59"}});
    C<QRadioButton>("Option1_2")->click();
    comprobar({"Festivo", {"10", "01:00"}, {"0", "00:00", "00:00", "3", "00:00", "23:59"}});
    C<QRadioButton>("Option1_1")->click();
    C<QListWidget>("listTarifas")->setCurrentRow(1);
    // Amounts are shown in Spanish, with the decimals they were stored with; the table keeps
    // its stored ".".
    comprobar(
        {"second tariff", {"12,5", "02:30"}, {"17,25", "09:30", "12:44", "5", "14:00", "07:59"}});
    EXPECT_EQ(TextoDe(llamada.Valor(1, "Conexion.Importe")), "12.5");
    // A refill goes back to the first tariff and to "Semana".
    pagina->RellenarVistas();
    EXPECT_TRUE(C<QRadioButton>("Option1_0")->isChecked());
    comprobar({"second refill", {"10", "01:00"}, {"20", "08:00", "21:59", "8", "22:00", "07:59"}});
}

// A stored amount as every window shows it: "," for decimals and "." for thousands, the stored
// decimals kept; what is not a plain number is shown as stored.
TEST(ImporteMostrado, SpanishDecimalsAndThousands) {
    const std::pair<const char*, const char*> kCasos[] = {
        {"2.76", "2,76"},   {"2,76", "2,76"},         {"10", "10"},         {"1500", "1.500"},
        {"1500.5", "1.500,5"}, {"-3.25", "-3,25"},    {" 8.28 ", "8,28"},   {"0.0", "0,0"},
        {"", ""},           {"1.2346E8", "1.2346E8"}, {"Gratis", "Gratis"}, {"1234567.89", "1.234.567,89"},
    };
    for (const auto& [guardado, mostrado] : kCasos)
        EXPECT_EQ(ImporteMostrado(guardado), QString::fromUtf8(mostrado)) << guardado;
}

// Selecting an entry shows its assignment; choosing in a drop-down changes only that entry's
// assignment in the settings, at once, and saves them.
TEST_F(PaginaTarifasTest, AssignmentEditIsInSettingsAtOnce) {
    Tabla({"Metropolitana", "10DIA", "50DIA", "10NOCHE", "50NOCHE", "Provincial", "Nacional"});
    Entradas({{"Casa", "Provincial", "BonoNet"}, {"Oficina", "Nacional", "Ninguno"}});
    pagina->RellenarVistas();
    auto* lista = C<QListWidget>("listaConexiones2");
    auto* cmbTarifa = C<QComboBox>("cmbTarifa");
    auto* cmbDescuento = C<QComboBox>("cmbDescuento");

    EXPECT_EQ(lista->currentRow(), 0);
    EXPECT_EQ(cmbTarifa->currentText(), "Provincial");
    EXPECT_EQ(cmbDescuento->currentText(), "BonoNet");
    lista->setCurrentRow(1);
    EXPECT_EQ(cmbTarifa->currentText(), "Nacional");
    EXPECT_EQ(cmbDescuento->currentText(), "Ninguno");
    EXPECT_EQ(guardados, 0) << "showing an assignment changes nothing";

    Elegir(cmbTarifa, "Metropolitana");
    EXPECT_EQ(ajustes.asignaciones.De("Oficina"),
              (Asignacion{"Oficina", "Metropolitana", "Ninguno"}));
    EXPECT_EQ(guardados, 1);
    Elegir(cmbDescuento, "BonoNet");
    EXPECT_EQ(ajustes.asignaciones.De("Oficina"),
              (Asignacion{"Oficina", "Metropolitana", "BonoNet"}));
    EXPECT_EQ(guardados, 2);
    EXPECT_EQ(ajustes.asignaciones.De("Casa"), (Asignacion{"Casa", "Provincial", "BonoNet"}));
    EXPECT_EQ(ajustes.asignaciones.Count(), 2);

    // Back on the first entry, its own assignment is shown again.
    lista->setCurrentRow(0);
    EXPECT_EQ(cmbTarifa->currentText(), "Provincial");
    lista->setCurrentRow(1);
    EXPECT_EQ(cmbTarifa->currentText(), "Metropolitana");
    EXPECT_EQ(cmbDescuento->currentText(), "BonoNet");
}

// An entry whose tariff is no longer in the table (names compare exactly, case included) leaves
// the drop-down on the previous entry's tariff and keeps its stored name until the user chooses.
TEST_F(PaginaTarifasTest, EntryWithDeletedTariffKeepsPreviousSelection) {
    Tabla({"Metropolitana", "10DIA", "50DIA", "10NOCHE", "50NOCHE", "Provincial", "Nacional"});
    Entradas({{"Casa", "Provincial", "BonoNet"},
              {"Vieja", "Borrada", "Ninguno"},
              {"Minusculas", "nacional", "Ninguno"}});
    pagina->RellenarVistas();
    auto* lista = C<QListWidget>("listaConexiones2");
    auto* cmbTarifa = C<QComboBox>("cmbTarifa");
    auto* cmbDescuento = C<QComboBox>("cmbDescuento");

    for (int fila : {1, 2}) {
        SCOPED_TRACE(fila);
        lista->setCurrentRow(0);
        lista->setCurrentRow(fila);
        EXPECT_EQ(cmbTarifa->currentText(), "Provincial");
        EXPECT_EQ(cmbDescuento->currentText(), "Ninguno");
    }
    EXPECT_EQ(ajustes.asignaciones.De("Vieja").tarifa, "Borrada");
    EXPECT_EQ(ajustes.asignaciones.De("Minusculas").tarifa, "nacional");
    EXPECT_EQ(guardados, 0);

    lista->setCurrentRow(1);
    Elegir(cmbTarifa, "Nacional");
    EXPECT_EQ(ajustes.asignaciones.De("Vieja"), (Asignacion{"Vieja", "Nacional", "Ninguno"}));
    EXPECT_EQ(ajustes.asignaciones.De("Minusculas").tarifa, "nacional");
    EXPECT_EQ(guardados, 1);
}

} // namespace
} // namespace brivalon
