// The programs list window: opening from the settings' list, adding through the file dialog,
// removing one or all, and handing the list back on closing.

#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bonos/bono.h"
#include "core/archivo.h"
#include "core/llamada.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "ventanas/estado.h"
#include "support/carpeta_temporal.h"
#include "support/estado_prueba.h"
#include "tools/fprogramas.h"

namespace brivalon {
namespace {

using Lista = std::vector<std::string>;

TEST(ProgramasFiltro, DialogFilterBecomesOneEntryPerPair) {
    // Three description|pattern pairs; blanks around a bar and ";" between patterns.
    const QStringList entradas = FiltroDialogo(kFiltroProgramas).split(QStringLiteral(";;"));
    ASSERT_EQ(entradas.size(), 3);
    EXPECT_TRUE(entradas[0].startsWith("Archivos de programa (*.Exe; *.Com; *.Bat; *.Lnk)"));
    EXPECT_TRUE(entradas[0].endsWith(" (*.exe *.com *.bat *.lnk)")) << entradas[0].toStdString();
    EXPECT_EQ(entradas[1], "Archivos Ejecutables (*.Exe) (*.exe)");
    EXPECT_EQ(entradas[2], "Todos los programas (*.*) (*.*)");
}

// The "Añadir" dialog offers this system's programs first: executable files, with or without an
// extension; a plain file is not among them, and is under "Todos los archivos".
TEST(ProgramasFiltro, ElDialogoOfreceLosEjecutables) {
    const QStringList filtros = FiltrosProgramas();
    ASSERT_GE(filtros.size(), 3);
    EXPECT_EQ(filtros.front(), kFiltroEjecutables);
    EXPECT_EQ(filtros.back(), "Todos los archivos (*)");
    prueba::CarpetaTemporal carpeta;
    EscribirAtomico(carpeta / "miprograma", "#!/bin/sh\n");
    EscribirAtomico(carpeta / "notas", "texto\n");
    std::filesystem::permissions(carpeta / "miprograma", std::filesystem::perms::owner_all);
    const QDir dir(QString::fromStdString(carpeta.Ruta().string()));
    struct Caso {
        QString filtro;
        QStringList vistos;
    };
    for (const Caso& c : {Caso{filtros.front(), {"miprograma"}},
                          Caso{filtros.back(), {"miprograma", "notas"}}}) {
        SCOPED_TRACE(c.filtro.toStdString());
        EXPECT_EQ(dir.entryList({"*"}, EntradasDe(c.filtro), QDir::Name), c.vistos);
    }
}

class ProgramasVentana : public ::testing::Test, public prueba::EstadoDePrueba {
protected:
    ProgramasVentana() { ajustes.programas = {"C:\\a.exe", "C:\\b.bat", "C:\\c.lnk"}; }

    fProgramas& Abrir() {
        ventana = std::make_unique<fProgramas>(estado);
        ventana->abrir_archivo = [this](const QString& filtro) {
            filtros.push_back(filtro);
            QString r = respuestas.empty() ? QString() : respuestas.front();
            if (!respuestas.empty()) respuestas.erase(respuestas.begin());
            return r;
        };
        return *ventana;
    }
    QListWidget* listPro() const { return ventana->findChild<QListWidget*>("listPro"); }
    void Pulsar(const char* nombre) {
        auto* b = ventana->findChild<QPushButton*>(QString::fromUtf8(nombre));
        ASSERT_NE(b, nullptr) << nombre;
        b->click();
    }
    // The selected line's position, -1 when none.
    int Seleccion() const {
        const auto elegidas = listPro()->selectedItems();
        return elegidas.isEmpty() ? -1 : listPro()->row(elegidas.front());
    }

    std::unique_ptr<fProgramas> ventana;
    std::vector<QString> respuestas; // what the file dialog answers, in turn ("" = cancelled)
    std::vector<QString> filtros;    // the filters it was shown with
};

TEST_F(ProgramasVentana, ControlsCarryTheirCaptions) {
    Abrir();
    EXPECT_EQ(ventana->windowTitle(), "Programas a cargar al conectar...");
    const std::pair<const char*, const char*> botones[] = {{"cmdAñadir", "&Añadir"},
                                                           {"cmdBorrar", "&Borrar"},
                                                           {"cmdBorrarTodos", "Borrar &Todos"},
                                                           {"cmdCerrar", "&Cerrar"}};
    for (const auto& [nombre, texto] : botones) {
        auto* b = ventana->findChild<QPushButton*>(QString::fromUtf8(nombre));
        ASSERT_NE(b, nullptr) << nombre;
        EXPECT_EQ(b->text(), QString::fromUtf8(texto));
    }
}

TEST_F(ProgramasVentana, OpenShowsTheListInOrderWithTheFirstSelected) {
    Abrir();
    EXPECT_EQ(ventana->Lineas(), ajustes.programas);
    EXPECT_EQ(Seleccion(), 0);

    ajustes.programas.clear();
    Abrir();
    EXPECT_EQ(listPro()->count(), 0);
    EXPECT_EQ(Seleccion(), -1);
}

TEST_F(ProgramasVentana, AddAppendsTheChosenFileUnselectedAndCancelAddsNothing) {
    Abrir();
    respuestas = {"C:\\d.exe", "", "C:\\a.exe"};
    Pulsar("cmdAñadir");
    Pulsar("cmdAñadir"); // cancelled
    Pulsar("cmdAñadir"); // a file already in the list: a second line
    EXPECT_EQ(ventana->Lineas(),
              (Lista{"C:\\a.exe", "C:\\b.bat", "C:\\c.lnk", "C:\\d.exe", "C:\\a.exe"}));
    EXPECT_EQ(Seleccion(), 0); // the new lines are not selected
    ASSERT_EQ(filtros.size(), 3u);
    for (const QString& f : filtros)
        EXPECT_EQ(f, "Archivos de programa (*.Exe; *.Com; *.Bat; *.Lnk)|*.exe;*.com;*.bat;*.lnk|"
                     "Archivos Ejecutables (*.Exe) | *.exe|Todos los programas (*.*)|*.*");
    // Nothing reaches the settings before closing.
    EXPECT_EQ(ajustes.programas, (Lista{"C:\\a.exe", "C:\\b.bat", "C:\\c.lnk"}));
}

TEST_F(ProgramasVentana, RemoveTakesTheSelectedLineAndSelectsTheFirst) {
    Abrir();
    listPro()->setCurrentRow(1);
    Pulsar("cmdBorrar");
    EXPECT_EQ(ventana->Lineas(), (Lista{"C:\\a.exe", "C:\\c.lnk"}));
    EXPECT_EQ(Seleccion(), 0);

    // With no line selected nothing happens.
    listPro()->clearSelection();
    Pulsar("cmdBorrar");
    EXPECT_EQ(ventana->Lineas(), (Lista{"C:\\a.exe", "C:\\c.lnk"}));

    // Lines added to an empty list are not selected either.
    Pulsar("cmdBorrarTodos");
    respuestas = {"C:\\x.exe"};
    Pulsar("cmdAñadir");
    Pulsar("cmdBorrar");
    EXPECT_EQ(ventana->Lineas(), Lista{"C:\\x.exe"});

    // Removing the last line leaves nothing to select.
    listPro()->setCurrentRow(0);
    Pulsar("cmdBorrar");
    EXPECT_EQ(listPro()->count(), 0);
    EXPECT_EQ(Seleccion(), -1);
}

TEST_F(ProgramasVentana, CloseHandsTheLinesBackAndSaves) {
    struct Caso {
        const char* nombre;
        bool por_boton; // cmdCerrar, or the title bar's close box
    };
    for (const Caso caso : {Caso{"cmdCerrar", true}, Caso{"cuadro de cierre", false}}) {
        SCOPED_TRACE(caso.nombre);
        ajustes.programas = {"C:\\a.exe", "C:\\b.bat", "C:\\c.lnk"};
        guardados = 0;
        Abrir();
        ventana->show();
        listPro()->setCurrentRow(0);
        Pulsar("cmdBorrar");
        respuestas = {"C:\\z.com"};
        Pulsar("cmdAñadir");
        int cerrados = 0;
        QObject::connect(ventana.get(), &fProgramas::Cerrado, [&] { ++cerrados; });
        if (caso.por_boton)
            Pulsar("cmdCerrar");
        else
            ventana->close();
        EXPECT_FALSE(ventana->isVisible());
        EXPECT_EQ(ajustes.programas, (Lista{"C:\\b.bat", "C:\\c.lnk", "C:\\z.com"}));
        EXPECT_EQ(guardados, 1);
        EXPECT_EQ(cerrados, 1);

        // Opening again shows the list as it was closed.
        Abrir();
        EXPECT_EQ(ventana->Lineas(), (Lista{"C:\\b.bat", "C:\\c.lnk", "C:\\z.com"}));
    }
}

TEST_F(ProgramasVentana, RemoveAllThenCloseLeavesAnEmptyList) {
    Abrir();
    Pulsar("cmdBorrarTodos");
    EXPECT_EQ(listPro()->count(), 0);
    Pulsar("cmdCerrar");
    EXPECT_TRUE(ajustes.programas.empty());
}

TEST_F(ProgramasVentana, OverTheSettingsAloneClosingHandsBackWithoutSaving) {
    fProgramas solo(ajustes);
    solo.show();
    EXPECT_EQ(solo.Lineas(), ajustes.programas);
    solo.BorrarTodos();
    solo.close();
    EXPECT_TRUE(ajustes.programas.empty());
    EXPECT_EQ(guardados, 0);
}

} // namespace
} // namespace brivalon
