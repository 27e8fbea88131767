// The six pages of the main window's tab control: every control of the system's design in place,
// with its kind, caption, page and frame, and the static set-up of lists, ranges and grids.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>

#include <memory>
#include <ostream>
#include <vector>

#include "shell/controles.h"
#include "shell/paginas.h"
#include "ventanas/tablas.h"
#include "support/controles_prueba.h"
#include "support/estado_prueba.h"

// Readable QString values in failure messages.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace brivalon {
namespace {

enum class Tipo {
    Etiqueta,
    Boton,
    Casilla,
    Opcion,
    Texto,
    Lista,
    Desplegable,
    Marco,
    Rejilla,
    Tabla,
    Pestanas,
    Calendario,
    Hora,
    Duracion,
    Numero,
    Lampara,
    Reloj
};

bool EsDeTipo(QObject* o, Tipo t) {
    switch (t) {
    case Tipo::Etiqueta:
        return qobject_cast<QLabel*>(o) != nullptr;
    case Tipo::Boton:
        return qobject_cast<QPushButton*>(o) != nullptr;
    case Tipo::Casilla:
        return qobject_cast<QCheckBox*>(o) != nullptr;
    case Tipo::Opcion:
        return qobject_cast<QRadioButton*>(o) != nullptr;
    case Tipo::Texto:
        return qobject_cast<QLineEdit*>(o) != nullptr;
    case Tipo::Lista:
        return qobject_cast<QListWidget*>(o) != nullptr;
    case Tipo::Desplegable:
        return qobject_cast<QComboBox*>(o) != nullptr;
    case Tipo::Marco:
        return qobject_cast<QGroupBox*>(o) != nullptr;
    // Grid1 is a view over the register's model; the other grids hold their own cells.
    case Tipo::Rejilla:
        return qobject_cast<QTableView*>(o) != nullptr && qobject_cast<QTableWidget*>(o) == nullptr;
    case Tipo::Tabla:
        return qobject_cast<QTableWidget*>(o) != nullptr;
    case Tipo::Pestanas:
        return qobject_cast<QTabBar*>(o) != nullptr;
    case Tipo::Calendario:
        return qobject_cast<QCalendarWidget*>(o) != nullptr;
    case Tipo::Hora:
        return qobject_cast<QTimeEdit*>(o) != nullptr;
    case Tipo::Duracion:
        return qobject_cast<EditorTiempo*>(o) != nullptr;
    case Tipo::Numero:
        return qobject_cast<QSpinBox*>(o) != nullptr;
    case Tipo::Lampara:
        return qobject_cast<brivalon::Lampara*>(o) != nullptr;
    case Tipo::Reloj:
        return qobject_cast<RelojAnalogico*>(o) != nullptr;
    }
    return false;
}

QString Rotulo(QObject* o) {
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    return {};
}

class Paginas : public ::testing::Test, public prueba::EstadoDePrueba {
protected:
    void SetUp() override {
        SSTab1 = std::make_unique<QTabWidget>();
        SSTab1->setObjectName("SSTab1");
        ConstruirPaginas(SSTab1.get(), estado);
    }

    QStringList Cabeceras(QAbstractItemModel* m, Qt::Orientation o) const {
        QStringList r;
        const int n = o == Qt::Horizontal ? m->columnCount() : m->rowCount();
        for (int i = 0; i < n; ++i) r << m->headerData(i, o).toString();
        return r;
    }

    std::unique_ptr<QTabWidget> SSTab1;
};

TEST_F(Paginas, SixPagesInOrder) {
    // Each with its mnemonic, a letter no page's own controls take.
    const QStringList esperadas = {"&Llamada",  "&Tarifas",  "Desc&uentos",
                                   "Fe&stivos", "&Registro", "Confi&guracion"};
    ASSERT_EQ(SSTab1->count(), esperadas.size());
    for (int i = 0; i < SSTab1->count(); ++i) EXPECT_EQ(SSTab1->tabText(i), esperadas[i]) << i;
}

// Every control of the design: name (arrays as X_i), kind, caption where the design gives one
// (nullptr where it gives none), the page that holds it and the frame around it, if any.
struct Esperado {
    const char* nombre;
    Tipo tipo;
    const char* rotulo;
    int pagina;
    const char* marco;
};

const Esperado kControles[] = {
    // "Llamada": the connection and its state.
    {"cmdConexion", Tipo::Boton, nullptr, 0, nullptr},
    {"listaConexiones", Tipo::Lista, nullptr, 0, nullptr},
    {"lMsgEstado", Tipo::Etiqueta, nullptr, 0, nullptr},
    {"shEstado", Tipo::Lampara, nullptr, 0, nullptr},
    {"Label25", Tipo::Etiqueta, "Nombre:", 0, nullptr},
    {"lConectado", Tipo::Etiqueta, nullptr, 0, nullptr},
    {"Label28", Tipo::Etiqueta, "Tarifa:", 0, nullptr},
    {"lTarifa2", Tipo::Etiqueta, nullptr, 0, nullptr},
    // The current call panel.
    {"Frame1", Tipo::Marco, nullptr, 0, nullptr},
    {"Label21", Tipo::Etiqueta, "Llamada actual", 0, "Frame1"},
    {"lTiempo", Tipo::Etiqueta, "00:00:00", 0, "Frame1"},
    {"lGasto", Tipo::Etiqueta, nullptr, 0, "Frame1"},
    {"lTarifa", Tipo::Etiqueta, nullptr, 0, "Frame1"},
    {"lBono", Tipo::Etiqueta, nullptr, 0, "Frame1"},
    // Period and bono blocks, clock.
    {"Label22", Tipo::Etiqueta, "Periodo", 0, nullptr},
    {"lPeriodo", Tipo::Etiqueta, nullptr, 0, nullptr},
    {"cmdPeriodo", Tipo::Boton, nullptr, 0, nullptr},
    {"lTiempoPer", Tipo::Etiqueta, nullptr, 0, nullptr},
    {"lGastoPer", Tipo::Etiqueta, nullptr, 0, nullptr},
    {"lLlamadas", Tipo::Etiqueta, nullptr, 0, nullptr},
    {"Label23", Tipo::Etiqueta, "BonoNet", 0, nullptr},
    {"tabBono", Tipo::Pestanas, nullptr, 0, nullptr},
    {"lBonoGastado", Tipo::Etiqueta, nullptr, 0, nullptr},
    {"lBonoQueda", Tipo::Etiqueta, nullptr, 0, nullptr},
    {"lDiasQuedanBono", Tipo::Etiqueta, nullptr, 0, nullptr},
    {"lFecha", Tipo::Etiqueta, nullptr, 0, nullptr},
    {"lHora", Tipo::Etiqueta, nullptr, 0, nullptr},
    {"Reloj", Tipo::Reloj, nullptr, 0, nullptr},
    // "Tarifas": assignments, tariff table, taxes, editor.
    {"Label5", Tipo::Etiqueta, "Conexiones:", 1, nullptr},
    {"listaConexiones2", Tipo::Lista, nullptr, 1, nullptr},
    {"Label20", Tipo::Etiqueta, "Tarifa:", 1, nullptr},
    {"cmbTarifa", Tipo::Desplegable, nullptr, 1, nullptr},
    {"Label24", Tipo::Etiqueta, "Descuento:", 1, nullptr},
    {"cmbDescuento", Tipo::Desplegable, nullptr, 1, nullptr},
    {"listTarifas", Tipo::Lista, nullptr, 1, nullptr},
    {"Option1_0", Tipo::Opcion, "S&emana", 1, nullptr},
    {"Option1_1", Tipo::Opcion, "S&abado", 1, nullptr},
    {"Option1_2", Tipo::Opcion, "&Festivo", 1, nullptr},
    {"gTarifas", Tipo::Tabla, nullptr, 1, nullptr},
    {"Label14", Tipo::Etiqueta, "Conexion:", 1, nullptr},
    {"gConexion", Tipo::Tabla, nullptr, 1, nullptr},
    {"cmdEditor_0", Tipo::Boton, "E&ditor", 1, nullptr},
    {"cmdInternet_0", Tipo::Boton, "&Internet", 1, nullptr},
    {"Frame2", Tipo::Marco, "Impuestos ", 1, nullptr},
    {"chkImpuestos", Tipo::Casilla, "Añadir i&mpuestos a los calculos.", 1, "Frame2"},
    {"txtImpuestos", Tipo::Numero, nullptr, 1, "Frame2"},
    // "Descuentos": bono grid and its buttons, counts, billing settings, editor.
    {"Frame6", Tipo::Marco, "BonoNet ", 2, nullptr},
    {"gBono", Tipo::Tabla, nullptr, 2, "Frame6"},
    {"cmdAltaB", Tipo::Boton, "&Alta", 2, "Frame6"},
    {"cmdModificar", Tipo::Boton, "&Modificar", 2, "Frame6"},
    {"cmdEliminarBono", Tipo::Boton, "&Eliminar", 2, "Frame6"},
    {"cmdLimpiarB", Tipo::Boton, "Lim&piar", 2, "Frame6"},
    {"l10dia", Tipo::Etiqueta, nullptr, 2, nullptr},
    {"l50dia", Tipo::Etiqueta, nullptr, 2, nullptr},
    {"l10noche", Tipo::Etiqueta, nullptr, 2, nullptr},
    {"l50noche", Tipo::Etiqueta, nullptr, 2, nullptr},
    {"tsp1", Tipo::Numero, nullptr, 2, nullptr},
    {"cmbFac", Tipo::Desplegable, nullptr, 2, nullptr},
    {"cmdEditor_1", Tipo::Boton, "E&ditor", 2, nullptr},
    {"cmdInternet_1", Tipo::Boton, "&Internet", 2, nullptr},
    // "Festivos".
    {"Frame3", Tipo::Marco, "Festivos", 3, nullptr},
    {"FestivosCal", Tipo::Calendario, nullptr, 3, "Frame3"},
    {"cmdCopiarAño", Tipo::Boton, "&Copiar al año siguiente", 3, "Frame3"},
    {"cmdBorrarTodos", Tipo::Boton, "&Borrar todo", 3, "Frame3"},
    {"cmdNacionales", Tipo::Boton, "Añadir festivos &nacionales", 3, "Frame3"},
    {"cmbRegion", Tipo::Desplegable, nullptr, 3, "Frame3"},
    // "Registro": grid, totals, commands.
    {"Grid1", Tipo::Rejilla, nullptr, 4, nullptr},
    {"Label26", Tipo::Etiqueta, "Periodo:", 4, nullptr},
    {"lPeriodo2", Tipo::Etiqueta, nullptr, 4, nullptr},
    {"Label1", Tipo::Etiqueta, "Duracion:", 4, nullptr},
    {"Label2", Tipo::Etiqueta, nullptr, 4, nullptr},
    {"Label3", Tipo::Etiqueta, "Llamadas:", 4, nullptr},
    {"Label4", Tipo::Etiqueta, nullptr, 4, nullptr},
    {"Label9", Tipo::Etiqueta, "Gasto:", 4, nullptr},
    {"lGastoReg", Tipo::Etiqueta, nullptr, 4, nullptr},
    {"cmdFiltro", Tipo::Boton, nullptr, 4, nullptr},
    {"cmdArchivar", Tipo::Boton, "&Archivo", 4, nullptr},
    {"cmdRenovar", Tipo::Boton, nullptr, 4, nullptr},
    // "Configuracion": options, alerts and their sound.
    {"Frame4", Tipo::Marco, "Opciones", 5, nullptr},
    {"Check7", Tipo::Casilla, "Cargar al i&niciar la sesión.", 5, "Frame4"},
    {"Check8", Tipo::Casilla, "Cambio de color segun tari&fa.", 5, "Frame4"},
    {"Check9", Tipo::Casilla, "Mini &ventana al conectar", 5, "Frame4"},
    {"Check10", Tipo::Casilla, "Cargar progra&mas al conectar", 5, "Frame4"},
    {"Check11", Tipo::Casilla, "Ventanas Cone&xion invisibles", 5, "Frame4"},
    {"cmdActualizar", Tipo::Boton, "Actuali&zar", 5, "Frame4"},
    {"Frame5", Tipo::Marco, "Avisos", 5, nullptr},
    {"Check1", Tipo::Casilla, "Al Con&ectar", 5, "Frame5"},
    {"Check2", Tipo::Casilla, "Al aca&bar la conexion.", 5, "Frame5"},
    {"Check6", Tipo::Casilla, "A la &hora", 5, "Frame5"},
    {"hora3", Tipo::Hora, nullptr, 5, "Frame5"},
    {"Check3", Tipo::Casilla, "Al superar el tiempo &de", 5, "Frame5"},
    {"tiempo1", Tipo::Duracion, nullptr, 5, "Frame5"},
    {"Check4", Tipo::Casilla, "Al superar el &importe de", 5, "Frame5"},
    {"txtImporte", Tipo::Texto, nullptr, 5, "Frame5"},
    {"UpDown1", Tipo::Numero, nullptr, 5, "Frame5"},
    {"Check5", Tipo::Casilla, "Al &quedar de bono", 5, "Frame5"},
    {"tiempo2", Tipo::Duracion, nullptr, 5, "Frame5"},
    // Picture buttons: an image, no caption.
    {"cmdLoadSonido", Tipo::Boton, "", 5, "Frame5"},
    {"cmdSonido", Tipo::Boton, "", 5, "Frame5"},
    // Command buttons whose page is the implementer's: only their presence is checked.
    {"cmdAcerca", Tipo::Boton, "A&cerca de", -1, nullptr},
    {"cmdProgramas", Tipo::Boton, "&Programas", -1, nullptr},
};

TEST_F(Paginas, EveryControlWithItsKindCaptionPageAndFrame) {
    for (const Esperado& e : kControles) {
        SCOPED_TRACE(e.nombre);
        const QString nombre = QString::fromUtf8(e.nombre);
        const auto todos = SSTab1->findChildren<QObject*>(nombre);
        ASSERT_EQ(todos.size(), 1) << "names are unique";
        QObject* o = todos.front();
        EXPECT_TRUE(EsDeTipo(o, e.tipo));
        if (e.rotulo) {
            EXPECT_EQ(Rotulo(o), QString::fromUtf8(e.rotulo));
        }
        auto* w = qobject_cast<QWidget*>(o);
        ASSERT_NE(w, nullptr);
        if (e.pagina >= 0) {
            EXPECT_TRUE(SSTab1->widget(e.pagina)->isAncestorOf(w));
        }
        if (e.marco) {
            auto* marco = SSTab1->findChild<QGroupBox*>(QString::fromUtf8(e.marco));
            ASSERT_NE(marco, nullptr);
            EXPECT_TRUE(marco->isAncestorOf(w));
        }
    }
    // The lookup helper finds by name and kind, and gives nullptr for a wrong kind or name.
    EXPECT_NE(Control<QLabel>(SSTab1.get(), "lTiempo"), nullptr);
    EXPECT_EQ(Control<QPushButton>(SSTab1.get(), "lTiempo"), nullptr);
    EXPECT_EQ(Control<QLabel>(SSTab1.get(), "lNoExiste"), nullptr);
    EXPECT_EQ(Control<QLabel>(nullptr, "lTiempo"), nullptr);
}

// Captions without a name of their own stand beside (are the buddies of) the value they name.
TEST_F(Paginas, CaptionsNameTheirValues) {
    const std::pair<const char*, const char*> kRotulos[] = {
        {"Tiempo periodo:", "lTiempoPer"},
        {"Gasto total periodo:", "lGastoPer"},
        {"Numero de llamadas:", "lLlamadas"},
        {"Bono Gastado:", "lBonoGastado"},
        {"Bono Restante:", "lBonoQueda"},
        {"Quedan", "lDiasQuedanBono"},
        {"BonoNet 10 Dia", "l10dia"},
        {"BonoNet 50 Dia", "l50dia"},
        {"BonoNet 10 Noche", "l10noche"},
        {"BonoNet 50 Noche", "l50noche"},
        {"Nombre:", "lConectado"},
        {"Tarifa:", "lTarifa2"},
        {"Periodo:", "lPeriodo2"},
        {"Duracion:", "Label2"},
        {"Llamadas:", "Label4"},
        {"Gasto:", "lGastoReg"},
    };
    const auto etiquetas = SSTab1->findChildren<QLabel*>();
    for (const auto& [texto, nombre] : kRotulos) {
        SCOPED_TRACE(nombre);
        auto* valor = SSTab1->findChild<QWidget*>(nombre);
        ASSERT_NE(valor, nullptr);
        int encontradas = 0;
        for (QLabel* l : etiquetas)
            if (l->buddy() == valor && l->text() == QString::fromUtf8(texto)) ++encontradas;
        EXPECT_EQ(encontradas, 1);
    }
    // "Quedan" n "dias para finalizar." reads as one sentence on the call page.
    int finales = 0;
    for (QLabel* l : etiquetas)
        if (l->text() == "dias para finalizar." && SSTab1->widget(0)->isAncestorOf(l)) ++finales;
    EXPECT_EQ(finales, 1);
}

// The design state of the call page is the monitor's state 0: the status of a connection
// hidden, the list of entries to dial shown.
TEST_F(Paginas, CallPageStartsInTheDisconnectedDesignState) {
    SSTab1->resize(640, 440);
    SSTab1->setCurrentIndex(0);
    SSTab1->show();
    QApplication::processEvents();
    for (const char* nombre : {"Label25", "Label28", "lConectado", "lTarifa2", "lMsgEstado"}) {
        SCOPED_TRACE(nombre);
        auto* w = SSTab1->findChild<QWidget*>(nombre);
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isVisible());
    }
    for (const char* nombre : {"listaConexiones", "cmdConexion", "shEstado", "lTiempo", "Reloj",
                               "tabBono", "lDiasQuedanBono", "cmdPeriodo"}) {
        SCOPED_TRACE(nombre);
        auto* w = SSTab1->findChild<QWidget*>(nombre);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
    }
    // The connect button is two-state: pressed while a call is up.
    auto* cmdConexion = Control<QPushButton>(SSTab1.get(), "cmdConexion");
    ASSERT_NE(cmdConexion, nullptr);
    EXPECT_TRUE(cmdConexion->isCheckable());
    EXPECT_FALSE(cmdConexion->isChecked());
    // The duration is the large figure of the page, in Verdana.
    auto* lTiempo = Control<QLabel>(SSTab1.get(), "lTiempo");
    ASSERT_NE(lTiempo, nullptr);
    EXPECT_EQ(lTiempo->font().family(), "Verdana");
    EXPECT_GT(lTiempo->font().pointSizeF(), QApplication::font().pointSizeF());
}

TEST_F(Paginas, GridHeaders) {
    auto* Grid1 = Control<QTableView>(SSTab1.get(), "Grid1");
    ASSERT_NE(Grid1, nullptr);
    ASSERT_NE(Grid1->model(), nullptr);
    EXPECT_EQ(Cabeceras(Grid1->model(), Qt::Horizontal),
              QStringList({"Dia", "Hora", "Duracion", "Coste", "Tarifa", "Tipo", "Bono", "Conexion",
                           "Kbs Recibidos", "Kbs Enviados"}));
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(Grid1->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                      Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter)
            << "header cells are centred, column " << c;
    // Cells: the figures right-aligned, the names and marks centred.
    const Qt::Alignment derecha = Qt::AlignRight, centro = Qt::AlignHCenter;
    const Qt::Alignment kAlineaciones[10] = {derecha, derecha, derecha, derecha, centro,
                                             centro,  centro,  centro,  derecha, derecha};
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(AlineacionGrid1(c) & Qt::AlignHorizontal_Mask, kAlineaciones[c]) << c;

    auto* gBono = Control<QTableWidget>(SSTab1.get(), "gBono");
    ASSERT_NE(gBono, nullptr);
    EXPECT_EQ(Cabeceras(gBono->model(), Qt::Horizontal),
              QStringList({"Nombre", "Alta", "Baja", "Tiempo"}));
    // One data row, empty, while the ledger has no bono.
    ASSERT_EQ(gBono->rowCount(), 1);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        ASSERT_NE(gBono->item(0, c), nullptr);
        EXPECT_TRUE(gBono->item(0, c)->text().isEmpty());
    }
    // "Alta" and "Baja" centred, "Tiempo" right-aligned.
    EXPECT_EQ(AlineacionBono(1) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(AlineacionBono(2) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(AlineacionBono(3) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(gBono->item(0, 3)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // The fixed first row and column of the tariff grids are their headers.
    auto* gTarifas = Control<QTableWidget>(SSTab1.get(), "gTarifas");
    ASSERT_NE(gTarifas, nullptr);
    EXPECT_EQ(Cabeceras(gTarifas->model(), Qt::Horizontal),
              QStringList({"Importe", "Inicio", "Fin"}));
    EXPECT_EQ(Cabeceras(gTarifas->model(), Qt::Vertical), QStringList({"Normal", "Reducida"}));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            ASSERT_NE(gTarifas->item(r, c), nullptr);
            EXPECT_EQ(gTarifas->item(r, c)->textAlignment() & Qt::AlignHorizontal_Mask,
                      Qt::AlignHCenter);
        }
    auto* gConexion = Control<QTableWidget>(SSTab1.get(), "gConexion");
    ASSERT_NE(gConexion, nullptr);
    EXPECT_EQ(gConexion->columnCount(), 1);
    EXPECT_EQ(Cabeceras(gConexion->model(), Qt::Vertical), QStringList({"Importe", "Inicio"}));
    for (int r = 0; r < 2; ++r) {
        ASSERT_NE(gConexion->item(r, 0), nullptr);
        EXPECT_EQ(gConexion->item(r, 0)->textAlignment() & Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter);
    }
}

TEST_F(Paginas, ListsRangesAndTimeFields) {
    // tabBono's tab index is the bono group: 0 day, 1 night.
    auto* tabBono = Control<QTabBar>(SSTab1.get(), "tabBono");
    ASSERT_NE(tabBono, nullptr);
    ASSERT_EQ(tabBono->count(), 2);
    EXPECT_EQ(tabBono->tabText(0), "D&ia");
    EXPECT_EQ(tabBono->tabText(1), "&Noche");

    // cmbFac's list index is the billing cycle code.
    auto* cmbFac = Control<QComboBox>(SSTab1.get(), "cmbFac");
    ASSERT_NE(cmbFac, nullptr);
    const QStringList ciclos = {"Mensual", "Par Bimensual", "Impar Bimensual", "Trimestral"};
    ASSERT_EQ(cmbFac->count(), ciclos.size());
    for (int i = 0; i < ciclos.size(); ++i) EXPECT_EQ(cmbFac->itemText(i), ciclos[i]);
    auto* cmbDescuento = Control<QComboBox>(SSTab1.get(), "cmbDescuento");
    ASSERT_NE(cmbDescuento, nullptr);
    ASSERT_EQ(cmbDescuento->count(), 2);
    EXPECT_EQ(cmbDescuento->itemText(0), "Ninguno");
    EXPECT_EQ(cmbDescuento->itemText(1), "BonoNet");

    // The billing day is a day of the month.
    auto* tsp1 = Control<QSpinBox>(SSTab1.get(), "tsp1");
    ASSERT_NE(tsp1, nullptr);
    EXPECT_EQ(tsp1->minimum(), 1);
    EXPECT_EQ(tsp1->maximum(), 31);

    auto* hora3 = Control<QTimeEdit>(SSTab1.get(), "hora3");
    ASSERT_NE(hora3, nullptr);
    EXPECT_EQ(hora3->displayFormat(), "HH:mm:ss");
    EXPECT_EQ(hora3->time(), QTime(0, 0, 0)); // the settings' default
    for (const char* nombre : {"tiempo1", "tiempo2"}) {
        SCOPED_TRACE(nombre);
        auto* t = Control<EditorTiempo>(SSTab1.get(), nombre);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text(), "00:00:00");
        EXPECT_EQ(t->Segundos(), 0);
    }

    // One day kind at a time, "Semana" first.
    int marcadas = 0;
    for (const char* nombre : {"Option1_0", "Option1_1", "Option1_2"}) {
        auto* o = Control<QRadioButton>(SSTab1.get(), nombre);
        ASSERT_NE(o, nullptr);
        marcadas += o->isChecked();
    }
    EXPECT_EQ(marcadas, 1);
    Control<QRadioButton>(SSTab1.get(), "Option1_2")->setChecked(true);
    EXPECT_FALSE(Control<QRadioButton>(SSTab1.get(), "Option1_0")->isChecked());

    auto* cal = Control<QCalendarWidget>(SSTab1.get(), "FestivosCal");
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(cal->minimumDate(), QDate(100, 1, 1));
    EXPECT_EQ(cal->maximumDate(), QDate(9999, 12, 31));
    EXPECT_EQ(cal->selectedDate(), QDate::currentDate());

    auto* cmdRenovar = Control<QPushButton>(SSTab1.get(), "cmdRenovar");
    ASSERT_NE(cmdRenovar, nullptr);
    EXPECT_EQ(cmdRenovar->toolTip(),
              "Pulsar para renovar la tabla con los valores actuales de tarifa, bono etc...");
    // The picture buttons of the sound show an image instead of a caption.
    for (const char* nombre : {"cmdLoadSonido", "cmdSonido"}) {
        auto* b = Control<QPushButton>(SSTab1.get(), nombre);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->icon().isNull()) << nombre;
    }
}

// At the window's design size every page fits: no control is cut off at the page's edges.
TEST_F(Paginas, EveryPageFitsTheWindowSize) {
    SSTab1->resize(640, 420);
    SSTab1->show();
    for (int i = 0; i < SSTab1->count(); ++i) {
        SCOPED_TRACE(SSTab1->tabText(i).toStdString());
        SSTab1->setCurrentIndex(i);
        QApplication::processEvents();
        QWidget* pagina = SSTab1->widget(i);
        const QSize minimo = pagina->minimumSizeHint();
        EXPECT_LE(minimo.width(), pagina->width());
        EXPECT_LE(minimo.height(), pagina->height());
        for (QWidget* w : pagina->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->objectName().isEmpty()) continue;
            const QRect r(w->mapTo(pagina, QPoint(0, 0)), w->size());
            EXPECT_TRUE(pagina->rect().contains(r)) << w->objectName().toStdString();
        }
    }
}

} // namespace
} // namespace brivalon
