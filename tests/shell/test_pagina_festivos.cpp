// The "Festivos" page: holidays marked and unmarked on the calendar, copied to the next year and
// cleared; the day style "festivos" is their only mark, and every change asks for a repricing
// and saves the settings.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QImage>
#include <QTabWidget>
#include <QTest>

#include <vector>

#include "bonos/bono.h"
#include "core/archivo.h"
#include "core/festivos.h"
#include "core/llamada.h"
#include "core/reloj.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "ventanas/estado.h"
#include "shell/paginas/pagina_festivos.h"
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
        pagina = ConstruirPaginas(&tab, estado, nullptr, nullptr, carpeta / kArchivoRegion).festivos;
        cal = tab.findChild<QCalendarWidget*>(QStringLiteral("FestivosCal"));
        cmbRegion = tab.findChild<QComboBox*>(QStringLiteral("cmbRegion"));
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
    PaginaFestivos* pagina = nullptr;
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

    PaginaFestivos cargada(estado, archivo);
    cargada.MostrarFestivos();
    EXPECT_EQ(cargada.findChild<QComboBox*>(QStringLiteral("cmbRegion"))->currentData().toString(),
              "Cataluña");
    ASSERT_NE(cargada.RegionActual(), nullptr);
    EXPECT_EQ(cargada.RegionActual()->nombre, "Cataluña");
    cargada.findChild<QCalendarWidget*>(QStringLiteral("FestivosCal"))->setCurrentPage(2026, 1);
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

// The Easter days of the region: offered as the region keeps them in most recent years (both
// in País Vasco), ticked by the user, kept with the region and used by "Añadir festivos
// nacionales" at once and after the next load. The page says that regions change their choice.
TEST_F(PaginaFestivosTest, LosDiasDePascuaElegidosSeGuardanConLaRegion) {
    auto* jueves = tab.findChild<QCheckBox*>(QStringLiteral("chkJuevesSanto"));
    auto* lunes = tab.findChild<QCheckBox*>(QStringLiteral("chkLunesPascua"));
    auto* nota = tab.findChild<QLabel*>(QStringLiteral("lNotaRegiones"));
    ASSERT_TRUE(jueves && lunes && nota);
    EXPECT_TRUE(nota->text().contains(QStringLiteral("cambian algunos años")));
    Festivos({});
    EXPECT_FALSE(jueves->isEnabled()); // no region: nothing to tick
    Region("País Vasco");
    EXPECT_TRUE(jueves->isChecked());
    EXPECT_TRUE(lunes->isChecked());
    Region("Cataluña");
    EXPECT_FALSE(jueves->isChecked());
    EXPECT_TRUE(lunes->isChecked());
    Region("País Vasco");
    jueves->click(); // País Vasco without Holy Thursday this year
    EXPECT_EQ(pagina->Fiestas(), (FiestasRegion{false, true}));
    EXPECT_EQ(LeerArchivo(carpeta / kArchivoRegion),
              std::string("\"Pa\xEDs Vasco\"\r\n#FALSE#\r\n#TRUE#\r\n"));
    cal->setCurrentPage(2025, 4);
    const auto anadidas = pagina->AnadirNacionales();
    EXPECT_NE(std::find(anadidas.begin(), anadidas.end(), F(2025, 4, 21)), anadidas.end());
    EXPECT_EQ(std::find(anadidas.begin(), anadidas.end(), F(2025, 4, 17)), anadidas.end());

    PaginaFestivos cargada(estado, carpeta / kArchivoRegion);
    cargada.MostrarFestivos();
    EXPECT_EQ(cargada.Fiestas(), (FiestasRegion{false, true}));
    EXPECT_FALSE(cargada.findChild<QCheckBox*>(QStringLiteral("chkJuevesSanto"))->isChecked());
    EXPECT_TRUE(cargada.findChild<QCheckBox*>(QStringLiteral("chkLunesPascua"))->isChecked());
}

// The Monday after a Sunday national holiday is offered where the region moves the holiday's
// rest (Andalucía: 2 and 7 December 2026, after 1 November and 6 December), marked only when
// the user confirms it, and moved with its holiday by the copy: in 2027 those holidays fall on
// Mondays, so nothing takes their place. Madrid gets no offer.
TEST_F(PaginaFestivosTest, ElLunesTrasUnFestivoEnDomingoSeOfreceYSoloSeMarcaAlConfirmarlo) {
    auto* texto = tab.findChild<QLabel*>(QStringLiteral("lLunesSugeridos"));
    auto* confirmar = tab.findChild<QPushButton*>(QStringLiteral("cmdLunesSugeridos"));
    ASSERT_TRUE(texto && confirmar);
    Anio(2026);
    Festivos({F(2026, 11, 1), F(2026, 12, 6)});
    Region("Madrid");
    cal->setCurrentPage(2026, 11);
    EXPECT_TRUE(pagina->LunesSugeridosDelAnio().empty());
    EXPECT_FALSE(confirmar->isEnabled());
    Region("Andalucía");
    EXPECT_EQ(pagina->LunesSugeridosDelAnio(), (std::vector{F(2026, 11, 2), F(2026, 12, 7)}));
    EXPECT_TRUE(texto->text().contains(QStringLiteral("02/11/2026")));
    EXPECT_TRUE(texto->text().contains(QStringLiteral("07/12/2026")));
    EXPECT_TRUE(confirmar->isEnabled());
    // Offered, not marked: outlined on the calendar without the holiday style.
    EXPECT_FALSE(ajustes.festivos.Contiene(F(2026, 11, 2)));
    EXPECT_FALSE(Estilo(2026, 11, 2));
    EXPECT_TRUE(EsEstiloSugerido(cal->dateTextFormat(QDate(2026, 11, 2))));
    EXPECT_TRUE(EsEstiloSugerido(cal->dateTextFormat(QDate(2026, 12, 7))));
    guardados = 0;
    Boton("cmdLunesSugeridos");
    EXPECT_EQ(Lista(ajustes),
              (std::vector{F(2026, 11, 1), F(2026, 12, 6), F(2026, 11, 2), F(2026, 12, 7)}));
    EXPECT_TRUE(Estilo(2026, 11, 2));
    EXPECT_EQ(guardados, 1);
    EXPECT_FALSE(confirmar->isEnabled());
    // Unmarked again, it is offered again; in another region it is not.
    Pulsar(2026, 11, 2);
    EXPECT_TRUE(EsEstiloSugerido(cal->dateTextFormat(QDate(2026, 11, 2))));
    Region("Madrid");
    EXPECT_FALSE(EsEstiloSugerido(cal->dateTextFormat(QDate(2026, 11, 2))));
    Region("Andalucía");
    Boton("cmdLunesSugeridos");
    Boton("cmdCopiarAño");
    EXPECT_EQ(Lista(ajustes), (std::vector{F(2026, 11, 1), F(2026, 12, 6), F(2026, 12, 7),
                                           F(2026, 11, 2), F(2027, 11, 1), F(2027, 12, 6)}));
}

// Copying to the next year keeps the dates the user marked by hand, also across a new load of
// the page: Saint George (23 April) marked by hand in Aragón in 2038, where it is Good Friday
// too, gives both Good Friday 2039 (8 April) and 23 April 2039; a Monday after a Sunday holiday
// marked by hand is that holiday's rest moved (2 November 2026: nothing in 2027).
TEST_F(PaginaFestivosTest, CopiarConservaLosDiasMarcadosAMano) {
    Anio(2038);
    Festivos({});
    Region("Aragón");
    Pulsar(2038, 4, 23);
    EXPECT_EQ(pagina->MarcadosAMano(), std::vector{F(2038, 4, 23)});
    PaginaFestivos cargada(estado, carpeta / kArchivoRegion);
    cargada.MostrarFestivos();
    EXPECT_EQ(cargada.MarcadosAMano(), std::vector{F(2038, 4, 23)});
    cargada.CopiarAnio();
    EXPECT_EQ(Lista(ajustes), (std::vector{F(2038, 4, 23), F(2039, 4, 8), F(2039, 4, 23)}));
    EXPECT_EQ(cargada.MarcadosAMano(), (std::vector{F(2038, 4, 23), F(2039, 4, 23)}));

    Anio(2026);
    Festivos({F(2026, 11, 1)});
    Pulsar(2026, 11, 2);
    EXPECT_TRUE(ajustes.festivos.Contiene(F(2026, 11, 2)));
    Boton("cmdCopiarAño");
    EXPECT_EQ(Lista(ajustes), (std::vector{F(2026, 11, 1), F(2026, 11, 2), F(2027, 11, 1)}));
    // Unmarking a hand-marked day forgets it.
    Festivos({F(2039, 4, 23)});
    EXPECT_EQ(pagina->MarcadosAMano(), (std::vector{F(2038, 4, 23), F(2039, 4, 23)}));
    Pulsar(2039, 4, 23);
    EXPECT_TRUE(ajustes.festivos.Fechas().empty());
    EXPECT_EQ(pagina->MarcadosAMano(), std::vector{F(2038, 4, 23)});
}

// From the keyboard: the calendar's day grid, with the focus, moves the selected day with the
// arrows, and Space, Return and Enter mark or unmark it as a click does, each change saved and
// asking for a repricing; on a Sunday that is not a holiday they add nothing, and a key with
// Ctrl is left to the calendar.
TEST_F(PaginaFestivosTest, ElTecladoMarcaYDesmarcaElDiaElegido) {
    tab.setCurrentWidget(pagina);
    tab.show();
    QApplication::setActiveWindow(&tab);
    auto* dias = cal->findChild<QAbstractItemView*>();
    ASSERT_NE(dias, nullptr);
    const struct {
        const char* nombre;
        Qt::Key tecla;
        Qt::KeyboardModifiers mod;
    } teclas[] = {
        {"espacio", Qt::Key_Space, Qt::NoModifier},
        {"intro", Qt::Key_Return, Qt::NoModifier},
        {"intro del teclado numérico", Qt::Key_Enter, Qt::KeypadModifier},
    };
    Festivos({F(2026, 1, 6)});
    for (const auto& t : teclas) {
        SCOPED_TRACE(t.nombre);
        cal->setSelectedDate(QDate(2026, 3, 18)); // a Wednesday
        cal->setFocus();
        ASSERT_TRUE(dias->hasFocus());
        QTest::keyClick(dias, Qt::Key_Right); // to Thursday 19 March
        ASSERT_EQ(cal->selectedDate(), QDate(2026, 3, 19));
        pendiente = false;
        guardados = 0;
        QTest::keyClick(dias, t.tecla, t.mod);
        EXPECT_EQ(Lista(ajustes), (std::vector{F(2026, 1, 6), F(2026, 3, 19)}));
        EXPECT_TRUE(Estilo(2026, 3, 19));
        EXPECT_TRUE(pendiente);
        EXPECT_EQ(guardados, 1);
        QTest::keyClick(dias, t.tecla, t.mod);
        EXPECT_EQ(Lista(ajustes), std::vector{F(2026, 1, 6)});
        EXPECT_FALSE(Estilo(2026, 3, 19));
        EXPECT_EQ(guardados, 2);

        cal->setSelectedDate(QDate(2026, 3, 22)); // a Sunday
        pendiente = false;
        QTest::keyClick(dias, t.tecla, t.mod);
        EXPECT_EQ(Lista(ajustes), std::vector{F(2026, 1, 6)});
        EXPECT_FALSE(pendiente);
    }
    cal->setSelectedDate(QDate(2026, 3, 19));
    QTest::keyClick(dias, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(Lista(ajustes), std::vector{F(2026, 1, 6)});
    EXPECT_EQ(mensajes, 0);
}

// The selected day looks different while the calendar has the focus, so that whoever moves it
// with the keyboard sees where a key will mark, and different again once a key has marked it,
// so that the mark is seen under the selection: each cell differs from the other by more than a
// hint of colour.
TEST_F(PaginaFestivosTest, ElDiaElegidoSeVeDistintoConElFocoYAlMarcarlo) {
    tab.setCurrentWidget(pagina);
    tab.resize(900, 700);
    tab.show();
    QApplication::setActiveWindow(&tab);
    auto* dias = cal->findChild<QAbstractItemView*>();
    ASSERT_NE(dias, nullptr);
    Festivos({});
    cal->setSelectedDate(QDate(2026, 3, 19));
    const auto celda = [&] {
        QApplication::processEvents();
        return dias->viewport()
            ->grab(dias->visualRect(dias->currentIndex()))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // Pixels that differ by more than a slight shade, over the cell's outline in pixels.
    const auto distintos = [](const QImage& a, const QImage& b) {
        if (a.size() != b.size() || a.isNull()) return -1.0;
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                n += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                         std::abs(qBlue(p) - qBlue(q)) > 90;
            }
        return double(n) / (2 * (a.width() + a.height()));
    };
    cmbRegion->setFocus();
    ASSERT_FALSE(dias->hasFocus());
    const QImage sin_foco = celda();
    cal->setFocus();
    ASSERT_TRUE(dias->hasFocus());
    const QImage con_foco = celda();
    EXPECT_GT(distintos(sin_foco, con_foco), 1.0)
        << "the focused day's cell is drawn as without the focus";
    QTest::keyClick(dias, Qt::Key_Space);
    ASSERT_TRUE(ajustes.festivos.Contiene(F(2026, 3, 19)));
    const QImage marcado = celda();
    EXPECT_GT(distintos(con_foco, marcado), 5.0)
        << "the day marked is drawn as before under the selection";
    QTest::keyClick(dias, Qt::Key_Space);
    EXPECT_LT(distintos(con_foco, celda()), 0.5) << "unmarked, it is drawn as before";
}

} // namespace
} // namespace brivalon
