// The register filter: what each criterion hands to the grid when its toggle is pressed or
// released, which calls the grid then shows, the load from the shared value stack, the toggles'
// control of their fields, "&Suprimir", "&Ver todos" and the period shortcut through fPer.

#include <gtest/gtest.h>

#include <QScreen>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/bono.h"
#include "ventanas/fper.h"
#include "core/llamada.h"
#include "core/pila.h"
#include "core/reloj.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "ventanas/estado.h"
#include "ventanas/grid_registro.h"
#include "shell/paginas.h"
#include "support/estado_prueba.h"
#include "support/tabla_prueba.h"
#include "tools/ffiltro.h"

namespace brivalon {
namespace {

using prueba::F;
using prueba::H;

// ---- What the controls hand to the grid ------------------------------------------------------

// Every criterion on, each with a value that differs from -1.
ValoresFiltro TodoPulsado() {
    ValoresFiltro v;
    v.fecha = true;
    v.desde = F(2026, 10, 1, 15, 30, 0); // a time of day on a date is not part of the day
    v.hasta = F(2026, 12, 13);
    v.hora = true;
    v.hora_desde = H(9, 0, 0);
    v.hora_hasta = H(18, 0, 0);
    v.tiempo = true;
    v.comparacion = 2;
    v.duracion = H(0, 5, 0);
    v.tipo = true;
    v.tipo_indice = 1;
    v.bono = true;
    v.bono_indice = 0;
    v.dia = true;
    v.dia_indice = 2;
    return v;
}

TEST(FiltroCriterios, PressedTogglesPassTheirValues) {
    const CriteriosGrid c = CriteriosFiltro(TodoPulsado());
    EXPECT_EQ(c.desde, F(2026, 10, 1));
    EXPECT_EQ(c.hasta, F(2026, 12, 13));
    EXPECT_EQ(c.horaDesde, H(9, 0, 0));
    EXPECT_EQ(c.horaHasta, H(18, 0, 0));
    EXPECT_EQ(c.operador, 2);
    EXPECT_EQ(c.duracion, "00:05:00"); // the duration as a time text
    EXPECT_EQ(c.tipo, 1);
    EXPECT_EQ(c.bono, 0); // index 0 "Sin Bono" is a real criterion, not "off"
    EXPECT_EQ(c.dia, 2);
}

TEST(FiltroCriterios, EachReleasedToggleGivesMinusOneAndOnlyThatOne) {
    // Which of the six criteria reach the grid as given (not -1).
    struct Dados {
        bool fecha, hora, tiempo, tipo, bono, dia;
    };
    const auto dados = [](const CriteriosGrid& c) {
        // Both ends of a range go off together; a half-off range would be a fault too.
        EXPECT_EQ(*c.desde == kFechaMenosUno, *c.hasta == kFechaMenosUno);
        EXPECT_EQ(*c.horaDesde == kFechaMenosUno, *c.horaHasta == kFechaMenosUno);
        EXPECT_EQ(c.operador == -1, c.duracion == "-1");
        return Dados{*c.desde != kFechaMenosUno,
                     *c.horaDesde != kFechaMenosUno,
                     c.operador != -1,
                     c.tipo != -1,
                     c.bono != -1,
                     c.dia != -1};
    };
    struct Caso {
        const char* nombre;
        bool ValoresFiltro::*toggle;
        Dados esperado;
    };
    const Caso casos[] = {
        {"bFec", &ValoresFiltro::fecha, {false, true, true, true, true, true}},
        {"bHora", &ValoresFiltro::hora, {true, false, true, true, true, true}},
        {"bTiempo", &ValoresFiltro::tiempo, {true, true, false, true, true, true}},
        {"bTipo", &ValoresFiltro::tipo, {true, true, true, false, true, true}},
        {"bBono", &ValoresFiltro::bono, {true, true, true, true, false, true}},
        {"bDia", &ValoresFiltro::dia, {true, true, true, true, true, false}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ValoresFiltro v = TodoPulsado();
        v.*caso.toggle = false;
        const CriteriosGrid c = CriteriosFiltro(v);
        const Dados d = dados(c);
        EXPECT_EQ(d.fecha, caso.esperado.fecha);
        EXPECT_EQ(d.hora, caso.esperado.hora);
        EXPECT_EQ(d.tiempo, caso.esperado.tiempo);
        EXPECT_EQ(d.tipo, caso.esperado.tipo);
        EXPECT_EQ(d.bono, caso.esperado.bono);
        EXPECT_EQ(d.dia, caso.esperado.dia);
    }

    // All released: every criterion given, and given as -1 (the range label empties for it).
    const CriteriosGrid c = CriteriosFiltro(ValoresFiltro{});
    ASSERT_TRUE(c.desde && c.hasta && c.horaDesde && c.horaHasta);
    EXPECT_EQ(*c.desde, kFechaMenosUno);
    EXPECT_EQ(*c.hasta, kFechaMenosUno);
    EXPECT_EQ(*c.horaDesde, kFechaMenosUno);
    EXPECT_EQ(*c.horaHasta, kFechaMenosUno);
    EXPECT_EQ(c.tipo, -1);
    EXPECT_EQ(c.bono, -1);
    EXPECT_EQ(c.dia, -1);
    EXPECT_EQ(c.operador, -1);
    EXPECT_EQ(c.duracion, "-1");
}

// ---- The window over a register -------------------------------------------------------------

struct Llamada {
    FechaHora inicio;
    const char* duracion;
    const char* importe;
    uint8_t tipo;
    int16_t bono;
};

// 7 December 2026 is a Monday, so: 15 Sep Tuesday, 10 Oct Saturday, 6 Nov Friday, 13 and 20 Dec
// Sundays. Today is 20 December 2026 at noon.
const Llamada kMuestra[] = {
    {F(2026, 9, 15, 10, 0, 0), "00:05:00", "10", 0, -1},
    {F(2026, 10, 10, 22, 0, 0), "00:10:00", "4", 1, 0},
    {F(2026, 11, 6, 8, 30, 0), "00:04:59", "3", 1, 0},
    {F(2026, 12, 13, 18, 0, 0), "00:05:01", "6", 0, -1},
    {F(2026, 12, 20, 9, 0, 0), "01:00:00", "12", 0, 0},
};
const std::vector<int> kTodas = {0, 1, 2, 3, 4};

class FiltroVentana : public ::testing::Test, public prueba::EstadoDePrueba {
public: // the cases' setters reach the helpers through a reference
    FiltroVentana() : EstadoDePrueba(F(2026, 11, 2), F(2026, 12, 1)) {
        FijarReloj([] { return F(2026, 12, 20, 12, 0, 0); });
        // Something of another part of the program on the shared value stack: the windows
        // leave it there.
        PilaCompartida().Vaciar();
        PilaCompartida().Meter(std::string("de otra parte"));
        for (const Llamada& l : kMuestra)
            log.AnadirItem(l.inicio.Fecha(), l.inicio.HoraDelDia(), l.duracion, l.importe, l.tipo,
                           "Metropolitana", "Casa", "", l.bono, 0, 0);
        bono.DiaFactura(5);
        bono.perFactura(2);
        grid = &ConstruirPaginas(&tab, estado).registro->Grid();
    }
    ~FiltroVentana() override {
        filtro.reset();
        PilaCompartida().Vaciar();
        FijarReloj({});
    }

    // What cmdFiltro does: the window over the main window's state.
    fFiltro& Abrir() {
        filtro = std::make_unique<fFiltro>(estado, *grid);
        return *filtro;
    }
    template <class T> T* C(const char* nombre) const {
        T* w = filtro->findChild<T*>(QString::fromUtf8(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    void Pulsar(const char* boton) { C<QAbstractButton>(boton)->click(); }
    std::vector<int> Mostradas() const { return grid->Modelo()->Posiciones(); }
    QString Etiqueta(const char* nombre) const {
        auto* l = tab.findChild<QLabel*>(QString::fromUtf8(nombre));
        return l ? l->text() : QStringLiteral("<sin control>");
    }
    static QDate D(int a, int m, int d) { return QDate(a, m, d); }

    QTabWidget tab;
    GridRegistro* grid = nullptr;
    std::unique_ptr<fFiltro> filtro;
};

TEST_F(FiltroVentana, LoadTakesTheOpenersValuesAndStartsWithEverythingOff) {
    fFiltro& f = Abrir();
    EXPECT_EQ(PilaCompartida().Count(), 1);
    EXPECT_EQ(f.PrimeraLlamada(), F(2026, 9, 15));
    EXPECT_EQ(f.Ciclo(), 2);
    EXPECT_EQ(f.DiaFactura(), 5);
    EXPECT_EQ(f.windowTitle(), "Filtro");

    EXPECT_EQ(C<QDateEdit>("fecDesde")->date(), D(2026, 12, 20));
    EXPECT_EQ(C<QDateEdit>("fecHasta")->date(), D(2026, 12, 20));
    const std::pair<const char*, const char*> primeras[] = {
        {"Combo1", "> de"}, {"Combo2", "Normal"}, {"Combo3", "Sin Bono"}, {"Combo4", "Semana"}};
    for (const auto& [combo, texto] : primeras) {
        SCOPED_TRACE(combo);
        EXPECT_EQ(C<QComboBox>(combo)->currentIndex(), 0);
        EXPECT_EQ(C<QComboBox>(combo)->currentText(), QString::fromUtf8(texto));
    }
}

TEST_F(FiltroVentana, LoadWithAnEmptyRegisterTakesToday) {
    while (log.Count() > 0) log.BorrarItem(0);
    EXPECT_EQ(Abrir().PrimeraLlamada(), F(2026, 12, 20));
}

TEST_F(FiltroVentana, EachToggleEnablesExactlyItsControls) {
    Abrir();
    struct Caso {
        const char* toggle;
        std::vector<const char*> controles;
    };
    const Caso casos[] = {
        {"bFec", {"fecDesde", "fecHasta"}},
        {"bHora", {"HoraSpin1", "HoraSpin2"}},
        {"bTiempo", {"Combo1", "HoraTiempo"}},
        {"bTipo", {"Combo2"}},
        {"bBono", {"Combo3"}},
        {"bDia", {"Combo4"}},
    };
    const char* todos[] = {"fecDesde",   "fecHasta", "HoraSpin1", "HoraSpin2", "Combo1",
                           "HoraTiempo", "Combo2",   "Combo3",    "Combo4"};
    const auto habilitado = [](const Caso& c, const char* nombre) {
        for (const char* n : c.controles)
            if (std::string(n) == nombre) return true;
        return false;
    };
    for (const char* n : todos) EXPECT_FALSE(C<QWidget>(n)->isEnabled()) << "al cargar " << n;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.toggle);
        Pulsar(caso.toggle);
        for (const char* n : todos) EXPECT_EQ(C<QWidget>(n)->isEnabled(), habilitado(caso, n)) << n;
        Pulsar(caso.toggle);
        for (const char* n : todos) EXPECT_FALSE(C<QWidget>(n)->isEnabled()) << n;
    }
}

TEST_F(FiltroVentana, PressingADateTimeOrDurationToggleFocusesItsFirstControl) {
    fFiltro& f = Abrir();
    f.show();
    f.activateWindow();
    for (int i = 0; i < 20 && !f.isActiveWindow(); ++i) QApplication::processEvents();
    if (!f.isActiveWindow()) GTEST_SKIP() << "the platform does not activate windows";
    const std::pair<const char*, const char*> casos[] = {
        {"bFec", "fecDesde"}, {"bHora", "HoraSpin1"}, {"bTiempo", "HoraTiempo"}};
    for (const auto& [toggle, primero] : casos) {
        SCOPED_TRACE(toggle);
        Pulsar(toggle);
        QApplication::processEvents();
        QWidget* foco = QApplication::focusWidget();
        // A date or time editor's focus may sit on its inner line edit.
        auto* esperado = C<QWidget>(primero);
        EXPECT_TRUE(foco == esperado || (foco && esperado->isAncestorOf(foco)))
            << (foco ? foco->objectName().toStdString() : std::string("nada"));
    }
}

TEST_F(FiltroVentana, ApplyShowsTheCallsThatMatchThePressedCriteria) {
    struct Caso {
        const char* nombre;
        std::function<void(FiltroVentana&)> fijar;
        std::vector<int> mostradas;
    };
    const auto combo = [](FiltroVentana& t, const char* n, int i) {
        t.C<QComboBox>(n)->setCurrentIndex(i);
    };
    const auto fechas = [](FiltroVentana& t, QDate desde, QDate hasta) {
        t.Pulsar("bFec");
        t.C<QDateEdit>("fecDesde")->setDate(desde);
        t.C<QDateEdit>("fecHasta")->setDate(hasta);
    };
    const auto tiempo = [combo](FiltroVentana& t, int comparacion, QTime duracion) {
        t.Pulsar("bTiempo");
        combo(t, "Combo1", comparacion);
        t.C<QTimeEdit>("HoraTiempo")->setTime(duracion);
    };
    const Caso casos[] = {
        // Values in every field, but no toggle pressed: nothing is tested.
        {"todo suelto",
         [combo](FiltroVentana& t) {
             combo(t, "Combo2", 1);
             combo(t, "Combo3", 1);
             combo(t, "Combo4", 1);
             t.C<QDateEdit>("fecDesde")->setDate(D(2030, 1, 1));
         },
         kTodas},
        {"fechas, ambos extremos incluidos",
         [fechas](FiltroVentana& t) { fechas(t, D(2026, 10, 10), D(2026, 12, 13)); },
         {1, 2, 3}},
        {"fechas al reves",
         [fechas](FiltroVentana& t) { fechas(t, D(2026, 12, 13), D(2026, 10, 1)); },
         {}},
        {"horas, ambos extremos incluidos",
         [](FiltroVentana& t) {
             t.Pulsar("bHora");
             t.C<QTimeEdit>("HoraSpin1")->setTime(QTime(9, 0, 0));
             t.C<QTimeEdit>("HoraSpin2")->setTime(QTime(18, 0, 0));
         },
         {0, 3, 4}},
        // 00:05:00 is 300 s: exactly call 0; 0:10:00, 0:05:01 and 1:00:00 are longer.
        {"= 00:05:00", [tiempo](FiltroVentana& t) { tiempo(t, 2, QTime(0, 5, 0)); }, {0}},
        {"> de 00:05:00", [tiempo](FiltroVentana& t) { tiempo(t, 0, QTime(0, 5, 0)); }, {1, 3, 4}},
        {"< de 00:05:00", [tiempo](FiltroVentana& t) { tiempo(t, 1, QTime(0, 5, 0)); }, {2}},
        {"Normal", [](FiltroVentana& t) { t.Pulsar("bTipo"); }, {0, 3, 4}},
        {"Reducida",
         [combo](FiltroVentana& t) {
             t.Pulsar("bTipo");
             combo(t, "Combo2", 1);
         },
         {1, 2}},
        // The register keeps the bono flag as -1 for true.
        {"Sin Bono", [](FiltroVentana& t) { t.Pulsar("bBono"); }, {1, 2, 4}},
        {"Con Bono",
         [combo](FiltroVentana& t) {
             t.Pulsar("bBono");
             combo(t, "Combo3", 1);
         },
         {0, 3}},
        {"Semana", [](FiltroVentana& t) { t.Pulsar("bDia"); }, {0, 2}},
        {"Sabado",
         [combo](FiltroVentana& t) {
             t.Pulsar("bDia");
             combo(t, "Combo4", 1);
         },
         {1}},
        {"Festivo (domingo)",
         [combo](FiltroVentana& t) {
             t.Pulsar("bDia");
             combo(t, "Combo4", 2);
         },
         {3, 4}},
        {"Normal, domingo, sin bono",
         [combo](FiltroVentana& t) {
             t.Pulsar("bTipo");
             t.Pulsar("bDia");
             combo(t, "Combo4", 2);
             t.Pulsar("bBono");
         },
         {4}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        filtro.reset();
        Abrir();
        caso.fijar(*this);
        grid->RellenaGrid(CriteriosGrid::Rango(F(2030, 1, 1), F(2030, 1, 1))); // shows nothing
        Pulsar("cmdAplicar");
        EXPECT_EQ(Mostradas(), caso.mostradas);
    }
}

TEST_F(FiltroVentana, ApplyUpdatesTheTotalsAndReversedDatesGiveAnEmptyTotal) {
    Abrir();
    Pulsar("bFec");
    C<QDateEdit>("fecDesde")->setDate(D(2026, 10, 1));
    C<QDateEdit>("fecHasta")->setDate(D(2026, 12, 13));
    Pulsar("cmdAplicar");
    // Calls 1, 2 and 3: 10:00 + 4:59 + 5:01 = 20:00; 4 + 3 + 6 = 13 without taxes.
    EXPECT_EQ(Etiqueta("Label4"), "3");
    EXPECT_EQ(Etiqueta("Label2"), "00:20:00");
    EXPECT_EQ(Etiqueta("lGastoReg"), "13 ");

    C<QDateEdit>("fecDesde")->setDate(D(2026, 12, 14));
    Pulsar("cmdAplicar");
    EXPECT_EQ(Etiqueta("Label4"), "0");
    EXPECT_EQ(Etiqueta("Label2"), "00:00:00");
    EXPECT_EQ(Etiqueta("lGastoReg"), " ");
}

TEST_F(FiltroVentana, ShowAllAndSuppress) {
    Abrir();
    Pulsar("bTipo");
    Pulsar("cmdAplicar");
    ASSERT_EQ(Mostradas(), (std::vector<int>{0, 3, 4}));
    // The filter hands every criterion, the released ones as -1: the range label empties.
    EXPECT_EQ(Etiqueta("lPeriodo2"), "");

    // "&Ver todos": no criterion at all, so the label runs from the first call to today.
    Pulsar("cmdTodos");
    EXPECT_EQ(Mostradas(), kTodas);
    EXPECT_EQ(Etiqueta("lPeriodo2"), "15/09/2026 - 20/12/2026");
    EXPECT_EQ(Etiqueta("Label4"), "5");

    // "&Suprimir": the current billing period (2 Nov to 1 Dec) only, the toggles untouched.
    Pulsar("cmdSuprimir");
    EXPECT_EQ(Mostradas(), (std::vector<int>{2}));
    EXPECT_EQ(Etiqueta("lPeriodo2"), "02/11/2026 - 01/12/2026");
    EXPECT_TRUE(C<QAbstractButton>("bTipo")->isChecked());
}

// The chooser opened by cmdPeriodos gets the load's values: billing day 5, odd-month cycle
// (code 2), first call 15/09/2026, today 20/12/2026. Its periods of 2026, by the period rules:
// 15/09 is past the 5th, so the first billing date is in October, moved to the odd month
// November: "15/09/2026 - 05/11/2026 23:59:59"; then from 06/11 two months on passes today, so
// "06/11/2026 - 20/12/2026". (Day and cycle swapped would give billing dates on the 2nd.)
TEST_F(FiltroVentana, PeriodShortcutFillsTheDatesAndPressesTheToggleWithoutApplying) {
    fFiltro& f = Abrir();
    Pulsar("cmdTodos");
    struct Caso {
        int item;
        QDate desde, hasta;
    };
    const Caso casos[] = {{0, D(2026, 9, 15), D(2026, 11, 5)},
                          // Its last day is today: fecHasta shows today's date.
                          {1, D(2026, 11, 6), D(2026, 12, 20)}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.item);
        Pulsar("cmdPeriodos");
        fPer* per = f.Selector();
        ASSERT_NE(per, nullptr);
        EXPECT_TRUE(per->isModal());
        auto* lista = per->findChild<QListWidget*>("lvPer");
        ASSERT_NE(lista, nullptr);
        ASSERT_EQ(lista->count(), 2);
        EXPECT_EQ(lista->item(0)->text(), "15/09/2026 - 05/11/2026");
        EXPECT_EQ(lista->item(1)->text(), "06/11/2026 - 20/12/2026");
        per->Elegir(lista->item(caso.item));

        EXPECT_EQ(C<QDateEdit>("fecDesde")->date(), caso.desde);
        EXPECT_EQ(C<QDateEdit>("fecHasta")->date(), caso.hasta);
        EXPECT_TRUE(C<QAbstractButton>("bFec")->isChecked());
        EXPECT_TRUE(C<QWidget>("fecDesde")->isEnabled());
        EXPECT_EQ(PilaCompartida().Count(), 1);
        EXPECT_EQ(razon, 0);            // taken here, so the main window does not take it too
        EXPECT_EQ(Mostradas(), kTodas); // nothing applied yet
    }
    Pulsar("cmdAplicar");
    EXPECT_EQ(Mostradas(), (std::vector<int>{2, 3, 4})); // 06/11 to 20/12
}

TEST_F(FiltroVentana, ClosingTheChooserWithoutChoosingChangesNothing) {
    fFiltro& f = Abrir();
    C<QDateEdit>("fecDesde")->setDate(D(2026, 10, 1));
    Pulsar("cmdPeriodos");
    ASSERT_NE(f.Selector(), nullptr);
    f.Selector()->close();
    EXPECT_EQ(C<QDateEdit>("fecDesde")->date(), D(2026, 10, 1));
    EXPECT_EQ(C<QDateEdit>("fecHasta")->date(), D(2026, 12, 20));
    EXPECT_FALSE(C<QAbstractButton>("bFec")->isChecked());
    EXPECT_FALSE(C<QWidget>("fecDesde")->isEnabled());
    EXPECT_EQ(PilaCompartida().Count(), 1);
    EXPECT_EQ(razon, 0);
}

TEST_F(FiltroVentana, DeactivationAndCloseResetTheActivationReason) {
    fFiltro& f = Abrir();
    razon = 2;
    QEvent desactivar(QEvent::WindowDeactivate);
    QApplication::sendEvent(&f, &desactivar);
    EXPECT_EQ(razon, 0);
    razon = 2;
    f.show();
    f.close();
    EXPECT_EQ(razon, 0);
}

// Beside the main window's right edge, and always whole on the screen, title bar included, so
// that it can be moved and closed wherever the main window is.
TEST_F(FiltroVentana, PlacedBesideTheMainWindowsRightEdge) {
    fFiltro& f = Abrir();
    const QRect libre = f.screen()->availableGeometry();
    const int ancho = f.sizeHint().expandedTo(f.size()).width();
    ASSERT_LE(73 + ancho, libre.width()); // the first cases fit unmoved
    struct Caso {
        const char* nombre;
        QRect principal;
        QPoint esperado;
    };
    const Caso kCasos[] = {
        // 400 twips are 27 pixels (15 twips to the pixel, rounded): 100 - 27.
        {"en medio", {libre.left(), libre.top() + 80, 100, 200},
         {libre.left() + 73, libre.top() + 80}},
        {"por encima de la pantalla", {libre.left(), libre.top() - 60, 100, 200},
         {libre.left() + 73, libre.top()}},
        {"junto al borde derecho", {libre.right() - 100, libre.top() + 80, 300, 200},
         {libre.right() - ancho, libre.top() + 80}},
    };
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        QWidget principal;
        principal.setGeometry(c.principal);
        f.Colocar(principal);
        EXPECT_EQ(f.pos(), c.esperado);
    }
}

} // namespace
} // namespace brivalon
