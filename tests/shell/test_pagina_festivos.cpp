// The "Festivos" page: holidays marked and unmarked on the calendar, copied to the next year and
// cleared; the day style "festivos" is their only mark, and every change asks for a repricing
// and saves the settings.

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDate>
#include <QPushButton>
#include <QTabWidget>

#include <memory>
#include <vector>

#include "bonos/bono.h"
#include "core/llamada.h"
#include "core/reloj.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "shell/estado.h"
#include "shell/pagina_festivos.h"
#include "shell/paginas.h"
#include "support/estado_prueba.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using prueba::F;

std::vector<FechaHora> Lista(const Ajustes& a) {
    return {a.festivos.Fechas().begin(), a.festivos.Fechas().end()};
}

class PaginaFestivosTest : public ::testing::Test, public prueba::EstadoDePrueba {
protected:
    PaginaFestivosTest() {
        respuesta = true;
        ConstruirPaginas(&tab);
        cal = tab.findChild<QCalendarWidget*>(QStringLiteral("FestivosCal"));
        pagina = std::make_unique<PaginaFestivos>(&tab, estado);
        Anio(2026);
    }
    ~PaginaFestivosTest() override { FijarReloj({}); }

    void Anio(int anio) {
        FijarReloj([anio] { return F(anio, 5, 10, 12, 0, 0); });
    }
    void Festivos(std::vector<FechaHora> fechas) {
        ajustes.festivos = ListaFestivos(fechas);
        pagina->MostrarFestivos();
    }
    // The user clicks the day on the calendar.
    void Pulsar(int anio, int mes, int dia) {
        const QDate d(anio, mes, dia);
        cal->setSelectedDate(d);
        emit cal->clicked(d);
    }
    bool Estilo(int anio, int mes, int dia) {
        return EsEstiloFestivos(cal->dateTextFormat(QDate(anio, mes, dia)));
    }
    void Boton(const char* nombre) {
        auto* b = tab.findChild<QPushButton*>(QString::fromUtf8(nombre));
        ASSERT_NE(b, nullptr) << nombre;
        b->click();
    }

    QTabWidget tab;
    QCalendarWidget* cal = nullptr;
    int& mensajes = avisos; // the messages and questions shown, counted together
    std::unique_ptr<PaginaFestivos> pagina;
};

// Shown at load: every holiday's day carries the style, other days none, and Sunday as a
// weekday; showing again follows the list as it is now.
TEST_F(PaginaFestivosTest, ShowsEveryHolidayWithTheStyle) {
    ASSERT_NE(cal, nullptr);
    Festivos({F(2026, 1, 6), F(2026, 12, 25), F(2027, 1, 1)});
    EXPECT_TRUE(Estilo(2026, 1, 6));
    EXPECT_TRUE(Estilo(2026, 12, 25));
    EXPECT_TRUE(Estilo(2027, 1, 1));
    EXPECT_FALSE(Estilo(2026, 1, 7));
    EXPECT_TRUE(EsEstiloFestivos(cal->weekdayTextFormat(Qt::Sunday)));
    EXPECT_FALSE(EsEstiloFestivos(cal->weekdayTextFormat(Qt::Saturday)));

    Festivos({F(2026, 12, 25)});
    EXPECT_FALSE(Estilo(2026, 1, 6));
    EXPECT_FALSE(Estilo(2027, 1, 1));
    EXPECT_TRUE(Estilo(2026, 12, 25));
    EXPECT_FALSE(pendiente) << "showing is no change";
    EXPECT_EQ(guardados, 0);
}

// A click marks a day (appended last), a second click unmarks it (the list as before); a day
// that has the style without being in the list only loses the style.
TEST_F(PaginaFestivosTest, ClickMarksAndUnmarks) {
    Festivos({F(2026, 1, 6), F(2026, 12, 25)});
    Pulsar(2026, 3, 19);
    EXPECT_EQ(Lista(ajustes), (std::vector{F(2026, 1, 6), F(2026, 12, 25), F(2026, 3, 19)}));
    EXPECT_TRUE(Estilo(2026, 3, 19));
    EXPECT_TRUE(pendiente);
    EXPECT_EQ(guardados, 1);

    pendiente = false;
    Pulsar(2026, 3, 19);
    EXPECT_EQ(Lista(ajustes), (std::vector{F(2026, 1, 6), F(2026, 12, 25)}));
    EXPECT_FALSE(Estilo(2026, 3, 19));
    EXPECT_TRUE(pendiente);
    EXPECT_EQ(guardados, 2);

    // Unmarking an earlier holiday moves the later ones down.
    Pulsar(2026, 1, 6);
    EXPECT_EQ(Lista(ajustes), (std::vector{F(2026, 12, 25)}));
    EXPECT_EQ(ajustes.festivos.ConHueco().size(), 2u);

    cal->setDateTextFormat(QDate(2026, 8, 15), EstiloFestivos());
    Pulsar(2026, 8, 15);
    EXPECT_FALSE(Estilo(2026, 8, 15));
    EXPECT_EQ(Lista(ajustes), (std::vector{F(2026, 12, 25)}));
    EXPECT_EQ(mensajes, 0);
}

// Only holidays of the current year are copied, to the same day of the next year; 29 February
// becomes 1 March. Nothing to copy is no change.
TEST_F(PaginaFestivosTest, CopiesCurrentYearToNextYear) {
    struct Caso {
        int anio;
        std::vector<FechaHora> antes, anadidas;
    } casos[] = {
        {2026, {F(2026, 1, 1), F(2025, 12, 25)}, {F(2027, 1, 1)}},
        {2028, {F(2028, 2, 29), F(2028, 12, 8)}, {F(2029, 3, 1), F(2029, 12, 8)}},
        {2026, {F(2025, 12, 25), F(2027, 1, 6)}, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.antes.front().TextoFecha());
        Anio(caso.anio);
        Festivos(caso.antes);
        pendiente = false;
        guardados = 0;
        Boton("cmdCopiarAño");
        std::vector<FechaHora> despues = caso.antes;
        despues.insert(despues.end(), caso.anadidas.begin(), caso.anadidas.end());
        EXPECT_EQ(Lista(ajustes), despues);
        for (FechaHora f : caso.anadidas)
            EXPECT_TRUE(Estilo(f.Anio(), f.Mes(), f.Dia())) << f.TextoFecha();
        EXPECT_EQ(pendiente, !caso.anadidas.empty());
        EXPECT_EQ(guardados, caso.anadidas.empty() ? 0 : 1);
    }
    // 29 February itself is not a day of 2029; 28 February stays unmarked.
    EXPECT_FALSE(Estilo(2029, 2, 28));
}

// Copying twice appends the next year's date twice; unmarking that day then removes its first
// entry only, and a further click marks it again.
TEST_F(PaginaFestivosTest, CopyTwiceThenUnmark) {
    Festivos({F(2026, 5, 1)});
    Boton("cmdCopiarAño");
    Boton("cmdCopiarAño");
    EXPECT_EQ(Lista(ajustes), (std::vector{F(2026, 5, 1), F(2027, 5, 1), F(2027, 5, 1)}));

    Pulsar(2027, 5, 1);
    EXPECT_EQ(Lista(ajustes), (std::vector{F(2026, 5, 1), F(2027, 5, 1)}));
    EXPECT_FALSE(Estilo(2027, 5, 1));
    Pulsar(2027, 5, 1);
    EXPECT_EQ(Lista(ajustes), (std::vector{F(2026, 5, 1), F(2027, 5, 1), F(2027, 5, 1)}));
    EXPECT_TRUE(Estilo(2027, 5, 1));
}

// Clearing leaves no holiday (only the spare slot) and no styled day, without asking.
TEST_F(PaginaFestivosTest, ClearAllRemovesEveryHolidayAndStyle) {
    Festivos({F(2026, 1, 6), F(2026, 12, 25), F(2026, 12, 25), F(2030, 7, 4)});
    Pulsar(2026, 3, 19);
    pendiente = false;
    guardados = 0;
    Boton("cmdBorrarTodos");
    EXPECT_EQ(ajustes.festivos.Count(), 0);
    EXPECT_EQ(ajustes.festivos.ConHueco().size(), 1u);
    for (QDate d : {QDate(2026, 1, 6), QDate(2026, 12, 25), QDate(2030, 7, 4), QDate(2026, 3, 19)})
        EXPECT_FALSE(EsEstiloFestivos(cal->dateTextFormat(d))) << d.toString().toStdString();
    EXPECT_TRUE(pendiente);
    EXPECT_EQ(guardados, 1);
    EXPECT_EQ(mensajes, 0);
}

} // namespace
} // namespace brivalon
