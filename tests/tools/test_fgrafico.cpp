// The graphs window: its controls, the remembered choices, the scale list and its up-down
// control, the four chart kinds and the empty register.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineSeries>
#include <QRadioButton>
#include <QSpinBox>

#include <memory>
#include <vector>

#include "core/bono.h"
#include "core/llamada.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "ventanas/estado.h"
#include "support/estado_prueba.h"
#include "tools/fgrafico.h"

#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QRegularExpression>

namespace brivalon {
namespace {

FechaHora F(int a, int m, int d) {
    return FechaHora::Serial(a, m, d);
}

class FGrafico : public ::testing::Test, public prueba::EstadoDePrueba {
protected:
    void Llamada(FechaHora dia, const char* duracion = "00:30:00", const char* importe = "2") {
        log.AnadirItem(dia, FechaHora::Hora(9, 0, 0), duracion, importe, 0, "Metropolitana", "Casa",
                       "", 0, 0, 0);
    }
    // Calls from 11 November 1999 to 20 January 2000: one on 11/11, two on 24/12, one on 20/1.
    void RegistroInvierno() {
        Llamada(F(1999, 11, 11));
        Llamada(F(1999, 12, 24));
        Llamada(F(1999, 12, 24));
        Llamada(F(2000, 1, 20));
    }
    fGrafico& Ventana() {
        if (!ventana) ventana = std::make_unique<fGrafico>(estado);
        return *ventana;
    }
    template <typename T> T* Control(const char* nombre) {
        T* c = Ventana().findChild<T*>(QString::fromUtf8(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }
    // The values the chart's series actually holds, point by point.
    std::vector<float> ValoresDibujados() {
        std::vector<float> v;
        const auto series = Ventana().Grafico()->series();
        if (series.size() != 1) return v;
        QAbstractSeries* s = series[0];
        QLineSeries* linea = qobject_cast<QLineSeries*>(s);
        if (auto* area = qobject_cast<QAreaSeries*>(s)) linea = area->upperSeries();
        if (linea != nullptr) {
            for (const QPointF& p : linea->points()) v.push_back(static_cast<float>(p.y()));
        } else if (auto* barras = qobject_cast<QBarSeries*>(s); barras && barras->count() == 1) {
            const QBarSet* set = barras->barSets()[0];
            for (int i = 0; i < set->count(); ++i) v.push_back(static_cast<float>(set->at(i)));
        }
        return v;
    }
    QStringList CategoriasDibujadas() {
        for (QAbstractAxis* eje : Ventana().Grafico()->axes(Qt::Horizontal))
            if (auto* c = qobject_cast<QBarCategoryAxis*>(eje)) return c->categories();
        return {};
    }

    std::unique_ptr<fGrafico> ventana;
};

TEST_F(FGrafico, Controles) {
    EXPECT_EQ(Ventana().windowTitle(), "Grafico");
    const struct {
        const char* nombre;
        const char* texto;
    } rotulos[] = {{"Label20", "Tipo de Grafico:"}, {"Label24", "Visualizar el dato de:"}};
    for (const auto& r : rotulos) {
        if (auto* l = Control<QLabel>(r.nombre)) {
            EXPECT_EQ(l->text(), r.texto);
        }
    }
    const struct {
        const char* nombre;
        QStringList entradas;
    } listas[] = {{"cmbTipoGraf", {"Barras 2D", "Barras 3D", "Lineas", "Area"}},
                  {"cmbTipoDato", {"Llamadas", "Gasto", "Tiempo"}}};
    for (const auto& l : listas) {
        SCOPED_TRACE(l.nombre);
        auto* c = Control<QComboBox>(l.nombre);
        if (c == nullptr) continue;
        QStringList entradas;
        for (int i = 0; i < c->count(); ++i) entradas << c->itemText(i);
        EXPECT_EQ(entradas, l.entradas);
    }
    const char* escalas[] = {"&Diario", "&Mensual", "&Anual"};
    for (int i = 0; i < 3; ++i) {
        if (auto* o = Control<QRadioButton>(QStringLiteral("Option1_%1").arg(i).toUtf8())) {
            EXPECT_EQ(o->text(), escalas[i]);
        }
    }
    Control<QWidget>("Frame8");
    Control<QComboBox>("Combo1");
    Control<QSpinBox>("UpDown1");
    Control<QChartView>("Graph1");
    const struct {
        const char* nombre;
        QColor color;
    } lineas[] = {{"Line11", QColor(128, 128, 128)}, {"Line12", QColor(255, 255, 255)}};
    for (const auto& l : lineas) {
        if (auto* f = Control<QFrame>(l.nombre)) {
            EXPECT_EQ(f->palette().color(QPalette::Window), l.color) << l.nombre;
        }
    }
}

// Opening the window builds the chart from the remembered choices, without saving anything.
TEST_F(FGrafico, AbreConLasEleccionesRecordadas) {
    RegistroInvierno();
    ajustes.grafico_escala = 1; // monthly
    ajustes.grafico_datos = 0;  // calls
    ajustes.grafico_tipo = 2;   // lines
    Ventana().show();

    EXPECT_TRUE(Control<QRadioButton>("Option1_1")->isChecked());
    EXPECT_EQ(Control<QComboBox>("cmbTipoDato")->currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>("cmbTipoGraf")->currentIndex(), 2);
    EXPECT_EQ(Ventana().TipoGrafico(), 6);
    auto* combo1 = Control<QComboBox>("Combo1");
    ASSERT_EQ(combo1->count(), 2);
    EXPECT_EQ(combo1->itemText(0), "1999");
    EXPECT_EQ(combo1->itemText(1), "2000");
    EXPECT_EQ(combo1->currentIndex(), 0);
    EXPECT_TRUE(combo1->isVisible());
    // 1999 by month: one call in November, two in December.
    std::vector<float> esperado(12, 0.0F);
    esperado[10] = 1;
    esperado[11] = 2;
    EXPECT_EQ(Ventana().Valores(), esperado);
    EXPECT_EQ(ValoresDibujados(), esperado);
    EXPECT_EQ(CategoriasDibujadas().size(), 12);
    EXPECT_EQ(CategoriasDibujadas().value(0), "ene");
    EXPECT_EQ(guardados, 0);
    EXPECT_EQ(ajustes.grafico_escala, 1);
    EXPECT_EQ(ajustes.grafico_datos, 0);
    EXPECT_EQ(ajustes.grafico_tipo, 2);
}

// Each choice the user makes is kept in the settings and saved; a new window opens as the
// last one was left.
TEST_F(FGrafico, RecuerdaYGuardaLasElecciones) {
    RegistroInvierno();
    Ventana().show();
    EXPECT_EQ(guardados, 0); // the defaults: daily, calls, 2D bars

    Control<QRadioButton>("Option1_2")->click();
    EXPECT_EQ(ajustes.grafico_escala, 2);
    EXPECT_EQ(guardados, 1);
    EXPECT_FALSE(Control<QComboBox>("Combo1")->isVisible());
    EXPECT_FALSE(Control<QSpinBox>("UpDown1")->isVisible());
    Control<QComboBox>("cmbTipoDato")->setCurrentIndex(1);
    EXPECT_EQ(ajustes.grafico_datos, 1);
    EXPECT_EQ(guardados, 2);
    Control<QComboBox>("cmbTipoGraf")->setCurrentIndex(3);
    EXPECT_EQ(ajustes.grafico_tipo, 3);
    EXPECT_EQ(guardados, 3);
    // Yearly money: 1999 has three calls of 2, 2000 one.
    std::vector<float> esperado(15, 0.0F);
    esperado[0] = 6;
    esperado[1] = 2;
    EXPECT_EQ(Ventana().Valores(), esperado);
    EXPECT_EQ(ValoresDibujados(), esperado);

    ventana.reset();
    Ventana().show();
    EXPECT_TRUE(Control<QRadioButton>("Option1_2")->isChecked());
    EXPECT_EQ(Control<QComboBox>("cmbTipoDato")->currentIndex(), 1);
    EXPECT_EQ(Ventana().TipoGrafico(), 8);
    EXPECT_EQ(Ventana().Valores(), esperado);
    QStringList anios;
    for (int a = 1999; a <= 2013; ++a) anios << QString::number(a);
    EXPECT_EQ(CategoriasDibujadas(), anios);
    EXPECT_EQ(guardados, 3);
}

// Daily scale: the month list, stepped by the up-down control, and the list stepping it back.
TEST_F(FGrafico, ListaYUpDownDiario) {
    RegistroInvierno();
    ajustes.grafico_datos = 2; // time
    Ventana().show();
    auto* combo1 = Control<QComboBox>("Combo1");
    auto* updown = Control<QSpinBox>("UpDown1");
    ASSERT_EQ(combo1->count(), 3);
    EXPECT_EQ(combo1->itemText(0), "11/1999");
    EXPECT_EQ(combo1->itemText(1), "12/1999");
    EXPECT_EQ(combo1->itemText(2), "1/2000");
    EXPECT_EQ(updown->minimum(), 0);
    EXPECT_EQ(updown->maximum(), 2);
    EXPECT_EQ(Ventana().Etiquetas().size(), 31);
    EXPECT_EQ(Ventana().Etiquetas().value(30), "31");

    std::vector<float> noviembre(31, 0.0F), diciembre(31, 0.0F), enero(31, 0.0F);
    noviembre[10] = 0.5F; // 11 November: half an hour
    diciembre[23] = 1;    // 24 December: two half hours
    enero[19] = 0.5F;
    EXPECT_EQ(Ventana().Valores(), noviembre);

    // The arrows show no bare index of their own: the month is in the list beside them.
    EXPECT_TRUE(updown->text().isEmpty()) << updown->text().toStdString();
    updown->setValue(2);
    EXPECT_EQ(combo1->currentIndex(), 2);
    EXPECT_EQ(Ventana().Valores(), enero);
    EXPECT_EQ(ValoresDibujados(), enero);
    combo1->setCurrentIndex(1);
    EXPECT_EQ(updown->value(), 1);
    EXPECT_EQ(Ventana().Valores(), diciembre);
    EXPECT_EQ(ValoresDibujados(), diciembre);

    // Choosing the scale again starts from the first month.
    Control<QRadioButton>("Option1_0")->click();
    EXPECT_EQ(combo1->currentIndex(), 0);
    EXPECT_EQ(updown->value(), 0);
    EXPECT_EQ(Ventana().Valores(), noviembre);
}

// Every chart kind draws the same values; only how they are drawn changes. The 3D bars carry
// a top and a side face per bar with a value, slanting up and to the right.
// No label of the axis is cut to dots, whatever the scale ("may" of the monthly graph).
TEST_F(FGrafico, EtiquetasEnteras) {
    RegistroInvierno();
    Ventana().show();
    for (int escala = 0; escala < 3; ++escala) {
        SCOPED_TRACE(escala);
        Control<QRadioButton>(("Option1_" + std::to_string(escala)).c_str())->click();
        for (QAbstractAxis* eje : Ventana().Grafico()->axes(Qt::Horizontal))
            if (auto* c = qobject_cast<QBarCategoryAxis*>(eje)) EXPECT_FALSE(c->truncateLabels());
    }
}

TEST_F(FGrafico, TiposDeGrafico) {
    RegistroInvierno();
    ajustes.grafico_escala = 1;
    Ventana().resize(800, 500);
    Ventana().show();
    QApplication::processEvents();
    const std::vector<float> valores = Ventana().Valores();
    ASSERT_EQ(valores.size(), 12U);
    ASSERT_EQ(valores[11], 2); // December 1999

    const struct {
        int indice, codigo;
        QAbstractSeries::SeriesType serie;
        bool caras;
    } tipos[] = {{1, 4, QAbstractSeries::SeriesTypeBar, true},
                 {2, 6, QAbstractSeries::SeriesTypeLine, false},
                 {3, 8, QAbstractSeries::SeriesTypeArea, false},
                 {0, 3, QAbstractSeries::SeriesTypeBar, false}};
    for (const auto& t : tipos) {
        SCOPED_TRACE(t.indice);
        Control<QComboBox>("cmbTipoGraf")->setCurrentIndex(t.indice);
        QApplication::processEvents();
        EXPECT_EQ(Ventana().TipoGrafico(), t.codigo);
        ASSERT_EQ(Ventana().Grafico()->series().size(), 1);
        EXPECT_EQ(Ventana().Grafico()->series()[0]->type(), t.serie);
        EXPECT_EQ(Ventana().Valores(), valores);
        EXPECT_EQ(ValoresDibujados(), valores);
        const std::vector<QPolygonF> caras = Ventana().CarasProfundidad();
        if (!t.caras) {
            EXPECT_TRUE(caras.empty());
            continue;
        }
        // Two bars with a value (November and December): a top and a side face each.
        ASSERT_EQ(caras.size(), 4U);
        for (size_t k = 0; k < caras.size(); ++k) {
            const QPolygonF& cara = caras[k];
            ASSERT_EQ(cara.size(), 4);
            // The back edge is the front edge moved up and to the right by the depth: the top
            // face's last vertex, the side face's second.
            const QPointF fondo = (k % 2 == 0 ? cara[3] : cara[1]) - cara[0];
            EXPECT_GT(fondo.x(), 0);
            EXPECT_NEAR(fondo.y(), -fondo.x(), 0.001);
            EXPECT_GT(cara.boundingRect().width(), 0);
            EXPECT_GT(cara.boundingRect().height(), 0);
        }
        // December's bar is twice November's: its top face stands higher.
        EXPECT_LT(caras[2][0].y(), caras[0][0].y());
    }
}

// Each activation rebuilds the day totals from the register as it is then.
TEST_F(FGrafico, ActivarReleeElRegistro) {
    Llamada(F(1999, 3, 2));
    ajustes.grafico_escala = 2;
    Ventana().show();
    EXPECT_EQ(Ventana().Valores()[0], 1);
    Llamada(F(1999, 3, 5));
    Llamada(F(2000, 7, 5));
    Ventana().Activar();
    EXPECT_EQ(Ventana().Valores()[0], 2);
    EXPECT_EQ(Ventana().Valores()[1], 1);
    EXPECT_EQ(ValoresDibujados(), Ventana().Valores());
}

// The figures of the value axis are written in Spanish: small amounts give fractional steps,
// shown with ",", never with ".".
TEST_F(FGrafico, CifrasDelEjeEnEspanol) {
    Llamada(F(1999, 3, 2), "00:30:00", "1.5");
    Llamada(F(1999, 3, 5), "00:30:00", "2.75");
    ajustes.grafico_escala = 0; // the days of a month
    Ventana().resize(720, 420);
    Ventana().show();
    QApplication::processEvents();
    QStringList decimales;
    for (QGraphicsItem* item : Ventana().Grafico()->scene()->items()) {
        QString texto;
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item)) texto = t->toPlainText();
        if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(item)) texto = t->text();
        if (texto.contains(QRegularExpression(QStringLiteral("^-?[0-9]+[.,][0-9]+$"))))
            decimales << texto;
    }
    ASSERT_FALSE(decimales.isEmpty());
    for (const QString& d : decimales) EXPECT_TRUE(d.contains(QLatin1Char(','))) << d.toStdString();
}

// An empty register opens an empty chart: zero values, no year or month to choose.
TEST_F(FGrafico, RegistroVacio) {
    for (int escala = 0; escala < 3; ++escala) {
        SCOPED_TRACE(escala);
        ajustes.grafico_escala = static_cast<uint8_t>(escala);
        ventana.reset();
        Ventana().show();
        const size_t puntos = escala == 0 ? 31 : escala == 1 ? 12 : 15;
        EXPECT_EQ(Ventana().Valores(), std::vector<float>(puntos, 0.0F));
        EXPECT_EQ(ValoresDibujados(), Ventana().Valores());
        EXPECT_EQ(Control<QComboBox>("Combo1")->count(), 0);
        Control<QComboBox>("cmbTipoGraf")->setCurrentIndex(1);
        EXPECT_TRUE(Ventana().CarasProfundidad().empty());
        Control<QSpinBox>("UpDown1")->setValue(1);
        EXPECT_EQ(Ventana().Valores(), std::vector<float>(puntos, 0.0F));
    }
}

} // namespace
} // namespace brivalon
