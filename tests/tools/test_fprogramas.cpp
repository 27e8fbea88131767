// The programs list window: opening from the settings' list, adding through the file dialog,
// removing one or all, and handing the list back on closing.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/bono.h"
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
    // A description that names its patterns itself shows them once, as the dialog lists them.
    EXPECT_EQ(entradas[0], "Archivos de programa (*.exe *.com *.bat *.lnk)");
    EXPECT_EQ(entradas[1], "Archivos Ejecutables (*.exe)");
    EXPECT_EQ(entradas[2], "Todos los programas (*.*)");
}

// The "Añadir" dialog offers this system's programs first: folders and executable files, with or
// without an extension; a plain file is not among them, and is under "Todos los archivos". What
// the dialog itself lists is looked at, as the user sees it.
TEST(ProgramasFiltro, ElDialogoOfreceLosEjecutables) {
    const QStringList filtros = FiltrosProgramas();
    ASSERT_GE(filtros.size(), 3);
    EXPECT_EQ(filtros.front(), kFiltroEjecutables);
    EXPECT_EQ(filtros.back(), "Todos los archivos (*)");
    prueba::CarpetaTemporal carpeta;
    EscribirAtomico(carpeta / "miprograma", "#!/bin/sh\n");
    EscribirAtomico(carpeta / "notas", "texto\n");
    std::filesystem::create_directories(carpeta / "carpeta");
    std::filesystem::permissions(carpeta / "miprograma", std::filesystem::perms::owner_all);
    std::filesystem::permissions(carpeta / "notas", std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::owner_write);
    std::unique_ptr<QFileDialog> d(
        DialogoProgramas(nullptr, QString::fromStdString(carpeta.Ruta().string())));
    auto* lista = d->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(lista, nullptr);
    auto* modelo = d->findChild<QFileSystemModel*>();
    ASSERT_NE(modelo, nullptr);
    const QModelIndex raiz = modelo->index(QString::fromStdString(carpeta.Ruta().string()));
    // The folder is read in the background: every entry of it in the dialog's model first.
    QDeadlineTimer plazo(20000); // only keeps a broken case from hanging the run
    while (modelo->rowCount(raiz) < 3 && !plazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(modelo->rowCount(raiz), 3);
    const auto vistos = [&] {
        QStringList r;
        QAbstractItemModel* m = lista->model();
        for (int i = 0; i < m->rowCount(lista->rootIndex()); ++i)
            r << m->index(i, 0, lista->rootIndex()).data().toString();
        r.sort();
        return r;
    };
    struct Caso {
        QString filtro;
        QStringList vistos;
    };
    for (const Caso& c : {Caso{filtros.front(), {"carpeta", "miprograma"}},
                          Caso{filtros.back(), {"carpeta", "miprograma", "notas"}},
                          Caso{filtros.front(), {"carpeta", "miprograma"}}}) {
        SCOPED_TRACE(c.filtro.toStdString());
        // The user picks the entry of the dialog's list of filters (a click sends both).
        auto* tipos = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(tipos, nullptr);
        const int i = tipos->findText(c.filtro);
        ASSERT_GE(i, 0);
        tipos->setCurrentIndex(i);
        emit tipos->activated(i);
        emit tipos->textActivated(c.filtro);
        QCoreApplication::processEvents();
        EXPECT_EQ(vistos(), c.vistos);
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
