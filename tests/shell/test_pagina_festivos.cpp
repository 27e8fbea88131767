// The "Festivos" page: holidays marked and unmarked on the calendar, copied to the next year and
// cleared; the day style "festivos" is their only mark, and every change asks for a repricing
// and saves the settings.

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QPushButton>
#include <QTabWidget>

#include <memory>
#include <vector>

#include "bonos/bono.h"
#include "core/archivo.h"
#include "core/festivos.h"
#include "core/llamada.h"
#include "core/reloj.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "ventanas/estado.h"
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
        cmbRegion = tab.findChild<QComboBox*>(QStringLiteral("cmbRegion"));
        pagina = std::make_unique<PaginaFestivos>(&tab, estado, carpeta / kArchivoRegion);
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

    // The user picks the region by its name ("Ninguna" for none).
    void Region(const char* nombre) {
        const int i = cmbRegion->findData(QString::fromUtf8(nombre));
        ASSERT_GE(i, 0) << nombre;
        cmbRegion->setCurrentIndex(i);
    }
    QString RegionMostrada() const { return cmbRegion->currentData().toString(); }

    QTabWidget tab;
    QCalendarWidget* cal = nullptr;
    QComboBox* cmbRegion = nullptr;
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

// Only holidays of the current year are copied, to the same day of the next year (29 February
// becomes 1 March), the Easter holidays to their dates of the next year. Nothing to copy is no
// change.
TEST_F(PaginaFestivosTest, CopiesCurrentYearToNextYear) {
    struct Caso {
        int anio;
        std::vector<FechaHora> antes, anadidas;
    } casos[] = {
        {2026, {F(2026, 1, 1), F(2025, 12, 25)}, {F(2027, 1, 1)}},
        {2028, {F(2028, 2, 29), F(2028, 12, 8)}, {F(2029, 3, 1), F(2029, 12, 8)}},
        {2026, {F(2025, 12, 25), F(2027, 1, 6)}, {}},
        // Holy Thursday, Good Friday and Easter Monday to the same feasts of the next year.
        {2025,
         {F(2025, 4, 17), F(2025, 4, 18), F(2025, 4, 21), F(2025, 3, 19)},
         {F(2026, 4, 2), F(2026, 4, 3), F(2026, 4, 6), F(2026, 3, 19)}},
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

// A Sunday is a day off already: clicking one adds nothing, so the next year's copy cannot turn
// its date into a working-day holiday. Saturdays are marked as any day; a Sunday that is in the
// list (1 November 2026, a national holiday) is unmarked as any holiday.
TEST_F(PaginaFestivosTest, ClickOnASundayAddsNothing) {
    Festivos({F(2026, 1, 6)});
    Pulsar(2026, 3, 22);
    EXPECT_EQ(Lista(ajustes), (std::vector{F(2026, 1, 6)}));
    EXPECT_FALSE(Estilo(2026, 3, 22));
    EXPECT_FALSE(pendiente);
    EXPECT_EQ(guardados, 0);
    Boton("cmdCopiarAño");
    EXPECT_EQ(Lista(ajustes), (std::vector{F(2026, 1, 6), F(2027, 1, 6)}));
    EXPECT_FALSE(Estilo(2027, 3, 22));

    Pulsar(2026, 3, 21);
    EXPECT_EQ(Lista(ajustes), (std::vector{F(2026, 1, 6), F(2027, 1, 6), F(2026, 3, 21)}));

    Festivos({F(2026, 11, 1), F(2026, 12, 25)});
    pendiente = false;
    Pulsar(2026, 11, 1);
    EXPECT_EQ(Lista(ajustes), (std::vector{F(2026, 12, 25)}));
    EXPECT_FALSE(Estilo(2026, 11, 1));
    EXPECT_TRUE(pendiente);
}

// "Añadir festivos nacionales" marks the national holidays of the year the calendar shows (not
// the current year), with the Easter day of the region chosen: each once, after the user's own
// marks, which stay as they were. A second press adds nothing and changes nothing.
TEST_F(PaginaFestivosTest, NationalHolidaysOfTheYearShownOnce) {
    const std::vector<FechaHora> propias{F(2025, 12, 25), F(2025, 3, 19), F(2025, 3, 19)};
    const std::vector<FechaHora> comunes{F(2025, 1, 1),  F(2025, 1, 6),  F(2025, 4, 18),
                                         F(2025, 5, 1),  F(2025, 8, 15), F(2025, 10, 12),
                                         F(2025, 11, 1), F(2025, 12, 6), F(2025, 12, 8)};
    const struct {
        const char* region;
        std::vector<FechaHora> anadidas;
    } casos[] = {
        {"Ninguna", comunes},
        {"Madrid",
         {F(2025, 1, 1), F(2025, 1, 6), F(2025, 4, 17), F(2025, 4, 18), F(2025, 5, 1),
          F(2025, 8, 15), F(2025, 10, 12), F(2025, 11, 1), F(2025, 12, 6), F(2025, 12, 8)}},
        {"País Vasco",
         {F(2025, 1, 1), F(2025, 1, 6), F(2025, 4, 17), F(2025, 4, 18), F(2025, 4, 21),
          F(2025, 5, 1), F(2025, 8, 15), F(2025, 10, 12), F(2025, 11, 1), F(2025, 12, 6),
          F(2025, 12, 8)}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.region);
        Festivos(propias);
        Region(caso.region);
        cal->setCurrentPage(2025, 4);
        pendiente = false;
        guardados = 0;
        Boton("cmdNacionales");
        std::vector<FechaHora> despues = propias;
        despues.insert(despues.end(), caso.anadidas.begin(), caso.anadidas.end());
        EXPECT_EQ(Lista(ajustes), despues);
        for (FechaHora f : caso.anadidas)
            EXPECT_TRUE(Estilo(f.Anio(), f.Mes(), f.Dia())) << f.TextoFecha();
        EXPECT_TRUE(pendiente);
        EXPECT_EQ(guardados, 1);

        pendiente = false;
        Boton("cmdNacionales");
        EXPECT_EQ(Lista(ajustes), despues);
        EXPECT_FALSE(pendiente);
        EXPECT_EQ(guardados, 1);
    }
    EXPECT_EQ(mensajes, 0);
}

// The region is kept in its own file of the data folder, written when it is chosen (not in the
// settings file, which is not saved for it), and shown again at the next load. A file that names
// no region gives the national holidays only, once said, and is left as it is.
TEST_F(PaginaFestivosTest, RegionKeptInItsOwnFile) {
    const auto archivo = carpeta / kArchivoRegion;
    Festivos({});
    EXPECT_EQ(RegionMostrada(), "Ninguna");
    Region("Cataluña");
    EXPECT_EQ(LeerArchivo(archivo), std::string("\"Catalu\xF1" "a\"\r\n"));
    EXPECT_EQ(guardados, 0);
    EXPECT_FALSE(pendiente);

    QTabWidget otra;
    ConstruirPaginas(&otra);
    PaginaFestivos cargada(&otra, estado, archivo);
    cargada.MostrarFestivos();
    EXPECT_EQ(otra.findChild<QComboBox*>(QStringLiteral("cmbRegion"))->currentData().toString(),
              "Cataluña");
    ASSERT_NE(cargada.RegionActual(), nullptr);
    EXPECT_EQ(cargada.RegionActual()->nombre, "Cataluña");
    otra.findChild<QCalendarWidget*>(QStringLiteral("FestivosCal"))->setCurrentPage(2026, 1);
    const auto anadidas = cargada.AnadirNacionales();
    EXPECT_NE(std::find(anadidas.begin(), anadidas.end(), F(2026, 4, 6)), anadidas.end());
    EXPECT_EQ(std::find(anadidas.begin(), anadidas.end(), F(2026, 4, 2)), anadidas.end());

    EscribirAtomico(archivo, "\"Atl\xE1ntida\"\r\n");
    Festivos({});
    EXPECT_EQ(RegionMostrada(), "Ninguna");
    EXPECT_EQ(pagina->RegionActual(), nullptr);
    ASSERT_EQ(mensajes, 1);
    EXPECT_TRUE(EstadoDePrueba::mensajes.front().texto.contains(QStringLiteral("Atlántida")));
    EXPECT_EQ(LeerArchivo(archivo), std::string("\"Atl\xE1ntida\"\r\n"));
}

} // namespace
} // namespace brivalon
