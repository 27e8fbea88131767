// The "Registro" page: which calls the criteria let through, what each column shows, the
// totals below the grid and on the "Llamada" page, the range label, the recalculation prompt
// on a change of page and the repricing command.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <filesystem>
#include <string>
#include <vector>

#include "core/bono.h"
#include "core/carpeta.h"
#include "core/llamada.h"
#include "core/reloj.h"
#include "core/tiempo.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "ventanas/estado.h"
#include "ventanas/grid_registro.h"
#include "shell/paginas.h"
#include "support/estado_prueba.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using prueba::F;
using prueba::H;

struct Llamada {
    FechaHora inicio;
    const char* duracion;
    const char* importe;
    uint8_t tipo;
    int16_t bono;
    const char* tarifa = "Metropolitana";
    const char* conexion = "Casa";
    int32_t recibidos = 0, enviados = 0;
};

void Anadir(Log& log, const Llamada& l) {
    log.AnadirItem(l.inicio.Fecha(), l.inicio.HoraDelDia(), l.duracion, l.importe, l.tipo, l.tarifa,
                   l.conexion, "", l.bono, l.recibidos, l.enviados);
}

// 7 and 14 December 2026 are Mondays, the 8th a Tuesday (a holiday below), the 12th a Saturday
// and the 13th a Sunday. "00:04:60" is 300 seconds, like "00:05:00".
const Llamada kMuestra[] = {
    {F(2026, 12, 7, 9, 0, 0), "00:04:59", "20", 0, -1},
    {F(2026, 12, 12, 14, 30, 0), "00:05:00", "10.5", 1, 0},
    {F(2026, 12, 8, 22, 15, 0), "00:05:01", "11.5", 1, 0},
    {F(2026, 12, 13, 8, 0, 0), "00:04:60", "1", 0, -1},
    {F(2026, 12, 14, 23, 59, 59), "01:00:00", "3", 0, 0},
};

class GridRegistroTest : public ::testing::Test, public prueba::EstadoDePrueba {
protected:
    GridRegistroTest()
        : EstadoDePrueba(F(2026, 12, 1), F(2027, 1, 31)), carpeta_anterior(CarpetaDatos()) {
        // Repricing reads the data folder's table.
        FijarCarpetaDatos(carpeta.Ruta());
        prueba::EscribirTabla(carpeta / "Tarifas.Dat", {prueba::TarifaEjemplo()});
        FijarReloj([] { return F(2026, 12, 20, 12, 0, 0); });
        grid = &ConstruirPaginas(&tab, estado).registro->Grid();
        grid->refrescar_bono = [this] { ++refrescos_bono; };
    }
    ~GridRegistroTest() override {
        FijarReloj({});
        FijarCarpetaDatos(carpeta_anterior);
    }

    void Muestra() {
        for (const Llamada& l : kMuestra) Anadir(log, l);
    }
    QString Etiqueta(const char* nombre) const {
        auto* l = tab.findChild<QLabel*>(QString::fromUtf8(nombre));
        return l ? l->text() : QStringLiteral("<sin control>");
    }
    QString Celda(int fila, int columna) const {
        const auto* m = grid->Modelo();
        return m->data(m->index(fila, columna), Qt::DisplayRole).toString();
    }
    // The user moves the tab control from its page to another.
    void Pagina(int actual) {
        const int anterior = tab.currentIndex();
        tab.setCurrentIndex(actual);
        grid->CambioPagina(anterior, actual);
    }

    std::filesystem::path carpeta_anterior;
    QTabWidget tab;
    int refrescos_bono = 0;
    GridRegistro* grid = nullptr;
};

std::vector<int> Pasan(const Log& log, const CriteriosGrid& c, const cLlamada& tipo_dia) {
    std::vector<int> r;
    for (int i = 0; i < log.Count(); ++i)
        if (PasaFiltro(log, i, c, tipo_dia)) r.push_back(i);
    return r;
}

// ---- Criteria -------------------------------------------------------------------------------

TEST_F(GridRegistroTest, EachCriterionAloneAndMinusOneEverywhere) {
    Muestra();
    const FechaHora festivos[] = {F(2026, 12, 8), FechaHora()}; // with its spare slot
    llamada.Festivos(festivos);

    CriteriosGrid todo_menos_uno;
    todo_menos_uno.desde = todo_menos_uno.hasta = kFechaMenosUno;
    todo_menos_uno.horaDesde = todo_menos_uno.horaHasta = kFechaMenosUno;
    todo_menos_uno.tipo = todo_menos_uno.bono = todo_menos_uno.dia = -1;
    todo_menos_uno.operador = -1;
    todo_menos_uno.duracion = "-1";

    struct Caso {
        const char* nombre;
        CriteriosGrid c;
        std::vector<int> pasan;
    };
    const auto con = [](auto fijar) {
        CriteriosGrid c;
        fijar(c);
        return c;
    };
    const Caso casos[] = {
        {"nada dado", {}, {0, 1, 2, 3, 4}},
        {"todo -1", todo_menos_uno, {0, 1, 2, 3, 4}},
        {"desde, incluido", con([](auto& c) { c.desde = F(2026, 12, 12); }), {1, 3, 4}},
        // A first day with a time of day still takes in the whole day.
        {"desde con hora", con([](auto& c) { c.desde = F(2026, 12, 12, 18, 0, 0); }), {1, 3, 4}},
        {"hasta, incluido", con([](auto& c) { c.hasta = F(2026, 12, 8); }), {0, 2}},
        {"desde tras hasta", CriteriosGrid::Rango(F(2026, 12, 13), F(2026, 12, 12)), {}},
        {"horaDesde, incluida", con([](auto& c) { c.horaDesde = H(14, 30); }), {1, 2, 4}},
        {"horaHasta, incluida", con([](auto& c) { c.horaHasta = H(9, 0); }), {0, 3}},
        {"tipo 0", con([](auto& c) { c.tipo = 0; }), {0, 3, 4}},
        {"tipo 1", con([](auto& c) { c.tipo = 1; }), {1, 2}},
        {"bono 1 (guardado -1)", con([](auto& c) { c.bono = 1; }), {0, 3}},
        {"bono 0", con([](auto& c) { c.bono = 0; }), {1, 2, 4}},
        {"dia 0", con([](auto& c) { c.dia = 0; }), {0, 4}},
        {"dia 1", con([](auto& c) { c.dia = 1; }), {1}},
        {"dia 2: festivo y domingo", con([](auto& c) { c.dia = 2; }), {2, 3}},
        {"mas de 00:05:00",
         con([](auto& c) {
             c.operador = 0;
             c.duracion = "00:05:00";
         }),
         {2, 4}},
        {"menos de 00:05:00",
         con([](auto& c) {
             c.operador = 1;
             c.duracion = "00:05:00";
         }),
         {0}},
        {"igual a 00:05:00, por segundos",
         con([](auto& c) {
             c.operador = 2;
             c.duracion = "00:05:00";
         }),
         {1, 3}},
        {"operador 3: sin prueba",
         con([](auto& c) {
             c.operador = 3;
             c.duracion = "00:05:00";
         }),
         {0, 1, 2, 3, 4}},
        {"varios a la vez",
         con([](auto& c) {
             c.dia = 2;
             c.tipo = 0;
         }),
         {3}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(Pasan(log, caso.c, llamada), caso.pasan);
    }

    // The day kind comes from the tariff object and the holidays it was given, not from the
    // settings' list: without them the Tuesday is a weekday.
    ajustes.festivos = ListaFestivos(std::vector<FechaHora>{F(2026, 12, 8)});
    const cLlamada sin_festivos(carpeta / "Tarifas.Dat");
    CriteriosGrid festivo;
    festivo.dia = 2;
    EXPECT_EQ(Pasan(log, festivo, sin_festivos), std::vector<int>{3});
}

// ---- Cost column ----------------------------------------------------------------------------

TEST(GridRegistroCoste, TaxesRoundDownWithoutTaxesHalvesToEven) {
    struct Caso {
        double importe;
        bool con_impuestos;
        float impuestos;
        int64_t coste;
    } const casos[] = {
        {20, true, 16, 23},    // 23.2
        {10.5, true, 16, 12},  // 12.18
        {10.5, false, 16, 10}, // the rate does not count without taxes
        {11.5, false, 0, 12},
        {12.49, false, 0, 12},
        {0.5, false, 0, 0},
        {9.99, true, 0, 9},
        {20, true, 15, 23},     // exactly 23, not a hair under it
        {1000, true, 16, 1160}, // the same: 1.16 has no exact binary form
        {0, true, 16, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message()
                     << c.importe << (c.con_impuestos ? " con " : " sin ") << c.impuestos);
        EXPECT_EQ(CosteGrid(c.importe, c.con_impuestos, c.impuestos), c.coste);
    }
}

// ---- Columns ---------------------------------------------------------------------------------

TEST_F(GridRegistroTest, RowsShowTheColumnsWithTheirAlignments) {
    Anadir(log,
           {F(2026, 12, 7, 9, 5, 3), "00:04:59", "20", 0, -1, "Metropolitana", "Casa", 150, 15});
    Anadir(log,
           {F(2026, 12, 12, 22, 0, 0), "01:02:03", "10.5", 1, 0, "Provincial", "Oficina", 0, 7});
    ajustes.con_impuestos = true;
    ajustes.impuestos = 16;
    grid->RellenaGrid();

    auto* g = tab.findChild<QTableView*>(QStringLiteral("Grid1"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->model(), grid->Modelo());
    const auto* m = grid->Modelo();
    ASSERT_EQ(m->rowCount(), 2);
    ASSERT_EQ(m->columnCount(), 10);
    const QStringList fila0 = {"07/12/2026", "09:05:03", "00:04:59", "23",  "Metropolitana",
                               "Normal",     "Si",       "Casa",     "150", "15"};
    const QStringList fila1 = {"12/12/2026", "22:00:00", "01:02:03", "12", "Provincial",
                               "Reducida",   "No",       "Oficina",  "0",  "7"};
    for (int c = 0; c < 10; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(Celda(0, c), fila0[c]);
        EXPECT_EQ(Celda(1, c), fila1[c]);
    }

    const QStringList cabeceras = {"Dia",  "Hora", "Duracion", "Coste",         "Tarifa",
                                   "Tipo", "Bono", "Conexion", "Kbs Recibidos", "Kbs Enviados"};
    // Right: the dates, times, numbers; centre: the names and kinds.
    const Qt::Alignment kDerecha = Qt::AlignRight, kCentro = Qt::AlignHCenter;
    const Qt::Alignment alineaciones[10] = {kDerecha, kDerecha, kDerecha, kDerecha, kCentro,
                                            kCentro,  kCentro,  kCentro,  kDerecha, kDerecha};
    for (int c = 0; c < 10; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), cabeceras[c]);
        EXPECT_EQ(m->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                  int(Qt::AlignCenter));
        const int a = m->data(m->index(0, c), Qt::TextAlignmentRole).toInt();
        EXPECT_EQ(a & Qt::AlignHorizontal_Mask, int(alineaciones[c]));
    }
}

// The cost column is whole currency units with the thousands grouped in Spanish; the totals below
// follow the same convention.
TEST_F(GridRegistroTest, CosteConMilesAgrupados) {
    const std::pair<const char*, const char*> kCasos[] = {
        {"7", "7"}, {"999.4", "999"}, {"1234.4", "1.234"}, {"1234567", "1.234.567"}};
    for (const auto& [importe, mostrado] : kCasos) {
        SCOPED_TRACE(importe);
        log = Log();
        Anadir(log, {F(2026, 12, 7, 9, 0, 0), "00:05:00", importe, 0, -1});
        grid->RellenaGrid();
        const auto* m = grid->Modelo();
        EXPECT_EQ(m->index(0, 3).data().toString(), QString::fromUtf8(mostrado));
        EXPECT_EQ(Etiqueta("lGastoReg").trimmed(), QString::fromUtf8(mostrado));
    }
}

// The widths the page set up survive the change of model and every fill.
TEST_F(GridRegistroTest, KeepsThePagesColumnWidths) {
    QTabWidget otra;
    ConstruirPaginas(&otra, estado);
    const auto* original = otra.findChild<QTableView*>(QStringLiteral("Grid1"));
    auto* g = tab.findChild<QTableView*>(QStringLiteral("Grid1"));
    Muestra();
    grid->RellenaGrid();
    // Never narrower than the page made them (wider where the content needs it).
    for (int c = 0; c < 10; ++c) EXPECT_GE(g->columnWidth(c), original->columnWidth(c)) << c;
}

// ---- Totals ---------------------------------------------------------------------------------

TEST_F(GridRegistroTest, EmptyGridHasOneEmptyRowAndZeroTotals) {
    struct Caso {
        const char* nombre;
        bool con_llamadas;
        CriteriosGrid c;
    };
    CriteriosGrid ninguna;
    ninguna.tipo = 7;
    const Caso casos[] = {{"registro vacio", false, {}}, {"ninguna pasa", true, ninguna}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        log.BorrarLog();
        if (caso.con_llamadas) Muestra();
        grid->RellenaGrid(); // a full grid first: the empty fill must replace its rows
        grid->RellenaGrid(caso.c);
        const auto* m = grid->Modelo();
        ASSERT_EQ(m->rowCount(), 1);
        for (int c = 0; c < 10; ++c) EXPECT_EQ(Celda(0, c), QString()) << c;
        EXPECT_EQ(Etiqueta("Label4"), "0");
        EXPECT_EQ(Etiqueta("Label2"), "00:00:00");
        EXPECT_EQ(Etiqueta("lGastoReg"), " ");
        EXPECT_EQ(grid->Totales().llamadas, 0);
        EXPECT_EQ(grid->Totales().duracion, "00:00:00");
    }
}

TEST_F(GridRegistroTest, TotalsAddTheCostColumnAndTheDurations) {
    Anadir(log, {F(2026, 12, 7, 9, 0, 0), "00:04:59", "20", 0, 0});
    Anadir(log, {F(2026, 12, 7, 10, 0, 0), "00:05:30", "10.5", 0, 0});
    Anadir(log, {F(2026, 12, 7, 11, 0, 0), "01:50:31", "1000", 1, 0});
    ajustes.con_impuestos = true;
    ajustes.impuestos = 16;
    grid->RellenaGrid();
    // 23 + 12 + 1160; 299 + 330 + 6631 seconds = 7260 = 2 h 1 min 0 s.
    EXPECT_EQ(Etiqueta("Label4"), "3");
    EXPECT_EQ(Etiqueta("Label2"), "02:01:00");
    EXPECT_EQ(Etiqueta("lGastoReg"), "1.195 ");
    EXPECT_EQ(grid->Totales().llamadas, 3);
    EXPECT_EQ(grid->Totales().duracion, "02:01:00");
    EXPECT_EQ(grid->Totales().coste_texto, "1195");

    // Without taxes: 20 + 10 (half to even) + 1000.
    ajustes.con_impuestos = false;
    grid->RellenaGrid();
    EXPECT_EQ(Etiqueta("lGastoReg"), "1.030 ");
    EXPECT_EQ(Celda(1, 3), "10");
}

// The cost column in whole units with the thousands grouped, as the totals below it.
TEST_F(GridRegistroTest, CostCellGroupsThousands) {
    Anadir(log, {F(2026, 12, 7, 9, 0, 0), "00:04:59", "1000", 0, 0});
    Anadir(log, {F(2026, 12, 7, 10, 0, 0), "00:05:30", "-2500", 0, 0});
    Anadir(log, {F(2026, 12, 7, 11, 0, 0), "00:05:30", "0", 0, 0});
    Anadir(log, {F(2026, 12, 7, 12, 0, 0), "00:05:30", "1234567.4", 0, 0});
    ajustes.con_impuestos = false;
    grid->RellenaGrid();
    EXPECT_EQ(Celda(0, 3), "1.000");
    EXPECT_EQ(Celda(1, 3), "-2.500");
    EXPECT_EQ(Celda(2, 3), "0");
    EXPECT_EQ(Celda(3, 3), "1.234.567");
    ajustes.con_impuestos = true;
    ajustes.impuestos = 16;
    grid->RellenaGrid();
    EXPECT_EQ(Celda(0, 3), "1.160");
}

// With a duration criterion the totals are those of the calls shown, each duration counted once
// whatever the test read: "00:04:60" is 300 seconds, not longer than five minutes.
TEST_F(GridRegistroTest, TotalsOfADurationFilterAreThoseOfTheCallsShown) {
    Muestra();
    const struct {
        int operador;
        const char* llamadas;
        const char* duracion;
    } kCasos[] = {{0, "2", "01:05:01"}, {1, "1", "00:04:59"}, {2, "2", "00:10:00"}};
    for (const auto& caso : kCasos) {
        SCOPED_TRACE(caso.operador);
        CriteriosGrid c;
        c.operador = caso.operador;
        c.duracion = "00:05:00";
        grid->RellenaGrid(c);
        EXPECT_EQ(Etiqueta("Label4"), caso.llamadas);
        EXPECT_EQ(Etiqueta("Label2"), caso.duracion);
        EXPECT_EQ(grid->Totales().duracion, caso.duracion);
        EXPECT_EQ(QString::number(grid->Modelo()->rowCount()), caso.llamadas);
    }
}

// A full register of the longest calls a record holds: the total passes both the hours of a
// time value and 32-bit seconds.
TEST_F(GridRegistroTest, FullRegisterTotalDoesNotOverflow) {
    FechaHora t = F(2020, 1, 1, 0, 0, 0);
    for (int i = 0; i < kMaxLlamadas; ++i, t += 3600) Anadir(log, {t, "99:59:59", "1", 0, 0});
    grid->RellenaGrid();
    // 32 767 x (100 h - 1 s) = 3 276 700 h - 32 767 s, and 32 767 s = 9 h 6 min 7 s.
    EXPECT_EQ(Etiqueta("Label2"), "3276690:53:53");
    EXPECT_EQ(Etiqueta("Label4"), "32767");
    EXPECT_EQ(Etiqueta("lGastoReg"), "32.767 ");
    EXPECT_EQ(grid->Totales().llamadas, 32767);
    EXPECT_EQ(grid->Modelo()->rowCount(), kMaxLlamadas);
}

// ---- Range label ----------------------------------------------------------------------------

TEST_F(GridRegistroTest, RangeLabel) {
    Log vacio;
    Muestra(); // first call on 07/12/2026; today is 20/12/2026
    CriteriosGrid solo_desde, solo_hasta, filtro_sin_fechas, hasta_menos_uno;
    solo_desde.desde = F(2026, 12, 10);
    solo_hasta.hasta = F(2026, 12, 15);
    filtro_sin_fechas.desde = filtro_sin_fechas.hasta = kFechaMenosUno;
    filtro_sin_fechas.tipo = 0;
    hasta_menos_uno.desde = F(2026, 12, 10);
    hasta_menos_uno.hasta = kFechaMenosUno;
    struct Caso {
        const char* nombre;
        const Log& log;
        CriteriosGrid c;
        std::string texto;
    } const casos[] = {
        {"periodo", log, CriteriosGrid::Rango(F(2026, 12, 1), F(2027, 1, 31)),
         "01/12/2026 - 31/01/2027"},
        {"sin criterios", log, {}, "07/12/2026 - 20/12/2026"},
        {"solo desde", log, solo_desde, "10/12/2026 - 20/12/2026"},
        {"solo hasta", log, solo_hasta, "07/12/2026 - 15/12/2026"},
        {"fechas -1 del filtro", log, filtro_sin_fechas, ""},
        {"hasta -1", log, hasta_menos_uno, ""},
        {"registro vacio", vacio, {}, "20/12/2026 - 20/12/2026"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EXPECT_EQ(TextoRangoGrid(caso.log, caso.c, Hoy()), caso.texto);
    }
    grid->RellenaGrid(solo_hasta);
    EXPECT_EQ(Etiqueta("lPeriodo2"), "07/12/2026 - 15/12/2026");
    grid->RellenaGrid(filtro_sin_fechas);
    EXPECT_EQ(Etiqueta("lPeriodo2"), "");
}

// ---- Change of page -------------------------------------------------------------------------

TEST_F(GridRegistroTest, PromptAskedOnceAndNoWaitsForTheNextChange) {
    Anadir(log, {F(2026, 12, 7, 10, 0, 0), "00:05:00", "999", 0, 0});
    pendiente = true;
    respuesta = false;
    Pagina(4);
    Pagina(1);
    ASSERT_EQ(preguntas.size(), 1u);
    EXPECT_EQ(preguntas[0].icono, QMessageBox::Question);
    EXPECT_EQ(preguntas[0].titulo, "Aviso");
    EXPECT_EQ(preguntas[0].texto,
              "Ha modificado datos que afectan a los calculos\rdel registro de llamadas.\r"
              "¿Desea recalcular todas las llamadas con los parametro actuales ?");
    EXPECT_FALSE(pendiente);
    EXPECT_EQ(log.importe(0), "999"); // No: nothing repriced

    // A new change of prices; staying on the same page does not ask, the next change does.
    pendiente = true;
    grid->CambioPagina(1, 1);
    EXPECT_EQ(preguntas.size(), 1u);
    EXPECT_TRUE(pendiente);
    Pagina(3);
    EXPECT_EQ(preguntas.size(), 2u);
    EXPECT_FALSE(pendiente);
}

TEST_F(GridRegistroTest, YesRepricesTheRegister) {
    // Monday 10:00 for five minutes with the reference tariff: fee 10 with one minute included,
    // then four normal minutes at 20 = 90.
    Anadir(log, {F(2026, 12, 7, 10, 0, 0), "00:05:00", "999", 1, -1});
    pendiente = true;
    respuesta = true;
    Pagina(4);
    ASSERT_EQ(preguntas.size(), 1u);
    EXPECT_EQ(log.importe(0), "90");
    EXPECT_EQ(log.Tipo(0), 0);
    EXPECT_EQ(log.Bono(0), 0); // an empty ledger has no bono time
    EXPECT_EQ(guardados, 1);   // the ledger the repricing left is saved
    EXPECT_TRUE(mensajes.empty());
    // The grid shows the repriced call: its cost column and the totals below agree with it.
    EXPECT_EQ(Celda(0, 3), "90");
    EXPECT_EQ(Celda(0, 5), "Normal");
    EXPECT_EQ(Etiqueta("lGastoReg"), "90 ");
}

// The filter's "Festivo" day kind knows the settings' holidays from the first fill, not only
// once a call has given them to the tariff object.
TEST_F(GridRegistroTest, FilterKnowsTheHolidaysWithoutACall) {
    Muestra();
    ajustes.festivos = ListaFestivos(std::vector<FechaHora>{F(2026, 12, 8)});
    CriteriosGrid festivo;
    festivo.dia = 2;
    grid->RellenaGrid(festivo);
    EXPECT_EQ(grid->Modelo()->Posiciones(), (std::vector<int>{2, 3}));
    // The report names the days the rows were chosen from.
    ASSERT_TRUE(estado.dias_grid.has_value());
    EXPECT_EQ(estado.dias_grid->first, F(2026, 12, 7));
    EXPECT_EQ(estado.dias_grid->second, F(2026, 12, 20));
}

// The "Llamada" page shows the totals of the last fill, whatever its criteria, and the current
// billing period; the bono block is left to the main window.
TEST_F(GridRegistroTest, CallPageShowsTheLastFillsTotals) {
    Muestra();
    CriteriosGrid reducidas;
    reducidas.tipo = 1; // 10.5 and 11.5: 10 + 12; 300 + 301 seconds
    grid->RellenaGrid(reducidas);
    tab.setCurrentIndex(4);
    Pagina(0);
    EXPECT_EQ(Etiqueta("lPeriodo"), "01/12/2026 - 31/01/2027");
    EXPECT_EQ(Etiqueta("lTiempoPer"), "00:10:01");
    EXPECT_EQ(Etiqueta("lGastoPer"), "22 ");
    EXPECT_EQ(Etiqueta("lLlamadas"), "2");
    EXPECT_EQ(refrescos_bono, 1);
    EXPECT_TRUE(preguntas.empty()); // nothing pending

    // A fill while the page shows (a call has just ended) shows at once.
    grid->RellenaGrid();
    EXPECT_EQ(Etiqueta("lLlamadas"), "5");
    // A fill while another page shows leaves them for the next visit.
    Pagina(2);
    grid->RellenaGrid(reducidas);
    EXPECT_EQ(Etiqueta("lLlamadas"), "5");
    EXPECT_EQ(refrescos_bono, 1);
}

// ---- Repricing command ----------------------------------------------------------------------

TEST_F(GridRegistroTest, RenewRepricesOrTellsWhyNot) {
    struct Caso {
        const char* nombre;
        bool con_metropolitana;
        const char* tarifa; // the call's own
        std::string importe; // after the command
        size_t mensajes;
        int guardados;
        const char* dice; // what the message says
    } const casos[] = {
        {"tabla con Metropolitana", true, "Metropolitana", "90", 0, 1, ""},
        {"tabla sin Metropolitana", false, "Metropolitana", "999", 1, 0, "recalcular"},
        // Its own tariff gone: priced with the default one, and the user is told which.
        {"tarifa propia perdida", true, "Nacional", "90", 1, 1, "«Nacional»"},
    };
    auto* boton = tab.findChild<QPushButton*>(QStringLiteral("cmdRenovar"));
    ASSERT_NE(boton, nullptr);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        log.BorrarLog();
        mensajes.clear();
        guardados = 0;
        prueba::EscribirTabla(
            carpeta / "Tarifas.Dat",
            {prueba::TarifaEjemplo(caso.con_metropolitana ? "Metropolitana" : "Provincial")});
        Anadir(log, {F(2026, 12, 7, 10, 0, 0), "00:05:00", "999", 0, 0, caso.tarifa});
        grid->RellenaGrid();
        boton->setEnabled(true);
        boton->click();
        EXPECT_EQ(log.importe(0), caso.importe);
        ASSERT_EQ(mensajes.size(), caso.mensajes);
        if (caso.mensajes) {
            EXPECT_TRUE(mensajes[0].texto.contains(QString::fromUtf8(caso.dice)))
                << mensajes[0].texto.toStdString();
        }
        EXPECT_EQ(guardados, caso.guardados);
        // The pointer is back, and the grid's totals are those of the calls as they now stand.
        EXPECT_FALSE(PunteroOcupado());
        EXPECT_NE(tab.cursor().shape(), Qt::WaitCursor);
        EXPECT_EQ(Etiqueta("lGastoReg"), QString::fromStdString(caso.importe + " "));
    }
}

} // namespace
} // namespace brivalon

namespace brivalon {
namespace {

// Every cell is readable in the grid's own font: no date, time or name is cut; a column the user
// narrowed stays as the user left it when the grid is filled again.
TEST_F(GridRegistroTest, LasColumnasCabenSuContenido) {
    Anadir(log, {F(2026, 12, 18, 19, 6, 33), "00:12:34", "1234.56", 0, 0, "Metropolitana",
                 "Línea del trabajo"});
    Muestra();
    tab.resize(900, 500);
    tab.show();
    grid->RellenaGrid(CriteriosGrid::Rango(F(2026, 12, 1), F(2026, 12, 31)));
    auto* g = tab.findChild<QTableView*>("Grid1");
    ASSERT_TRUE(g);
    const QFontMetrics fm(g->font());
    for (int c = 0; c < g->model()->columnCount(); ++c)
        for (int f = 0; f < g->model()->rowCount(); ++f) {
            const QString texto = Celda(f, c);
            SCOPED_TRACE(texto.toStdString());
            EXPECT_GE(g->columnWidth(c), fm.horizontalAdvance(texto));
        }
    g->setColumnWidth(5, 40); // the user's own width, narrower than "Reducida"
    const int fecha = g->columnWidth(0);
    grid->RellenaGrid(CriteriosGrid::Rango(F(2026, 12, 1), F(2026, 12, 31)));
    EXPECT_EQ(g->columnWidth(5), 40);
    EXPECT_EQ(g->columnWidth(0), fecha);
}

} // namespace
} // namespace brivalon
