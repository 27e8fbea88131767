/*
 * Drives the fAbout window through its child widgets, found by object name, and checks its two
 * modes, its labels, its position and its system information button. That button's tests put fake
 * tools in temporary folders, hand those to the form before the click, and pass a launcher that
 * records the request and starts nothing. The click runs inside ConMensajes, because a modal
 * message box would otherwise block the test until somebody closed it. What counts afterwards is
 * the recorded calls and the collected messages.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/plataforma.h"
#include "shell/fabout.h"
#include "shell/metadatos.h"
#include "support/carpeta_temporal.h"

namespace brivalon {
namespace {

// Stands in for the real launcher. The form receives a pointer to it, so each test declares it
// before the form and it is destroyed after it.
struct LanzadorFalso final : Lanzador {
    struct Llamada {
        std::string programa;
        std::vector<std::string> argumentos;
        EstadoVentana estado;
    };
    // The answer Iniciar gives; false plays a tool that was found but could not be started. The
    // call is recorded either way.
    bool resultado = true;
    std::vector<Llamada> llamadas;

    bool Iniciar(const std::string& programa, const std::vector<std::string>& argumentos,
                 EstadoVentana estado, bool) override {
        llamadas.push_back({programa, argumentos, estado});
        return resultado;
    }
    bool AbrirUrl(const std::string&) override { return false; }
    bool AbrirAyuda(const std::string&, const std::string&) override { return false; }
};

// Runs `accion` and answers the message boxes it opens; gives their texts.
template <typename F> QStringList ConMensajes(F accion) {
    QStringList textos;
    QTimer vigia;
    // While a modal box is open, accion has not returned, but the box's own event loop still
    // delivers this timer. Each tick notes the text and closes the box, which lets accion go on; a
    // following box is handled by a later tick.
    QObject::connect(&vigia, &QTimer::timeout, [&textos] {
        if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            textos << caja->text();
            caja->close();
        }
    });
    // Has to run before accion, since nothing after that call executes while a box is open.
    vigia.start(10);
    accion();
    return textos;
}

// The content hardly matters, as the fake launcher runs nothing; the execute permission is what
// makes the file count as a tool.
void Ejecutable(const std::filesystem::path& ruta) {
    std::ofstream(ruta) << "#!/bin/sh\n";
    std::filesystem::permissions(ruta, std::filesystem::perms::owner_all);
}

// A missing label gives a text such as "<sin lVersion>", so the comparison fails with a readable
// message instead of dereferencing null.
QString Texto(const fAbout& f, const char* nombre) {
    auto* etiqueta = f.findChild<QLabel*>(nombre);
    return etiqueta ? etiqueta->text() : QStringLiteral("<sin %1>").arg(nombre);
}

TEST(fAbout, ModosSplashYAcercaCambianMensajeYBotones) {
    fAbout f(nullptr);
    f.show();
    auto* lMsg = f.findChild<QLabel*>("lMsg");
    auto* cerrar = f.findChild<QPushButton*>("cmdCerrar");
    auto* info = f.findChild<QPushButton*>("cmdInformacion");
    ASSERT_TRUE(lMsg && cerrar && info);
    EXPECT_EQ(lMsg->text(), "Cargando el programa...");
    EXPECT_EQ(cerrar->text(), "&Cerrar");
    EXPECT_EQ(info->text(), "&Info sistema");

    f.ModoSplash();
    // Changing the window flags of a Qt widget hides it, so a mode that changes them has to show
    // the form again. The same check follows ModoAcerca.
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(lMsg->isVisible());
    EXPECT_FALSE(cerrar->isVisible());
    EXPECT_FALSE(info->isVisible());
    // The form is built with this flag, the splash mode drops it and the About mode must bring it
    // back.
    EXPECT_FALSE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(f.testAttribute(Qt::WA_ShowWithoutActivating));

    f.ModoAcerca();
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(lMsg->isVisible());
    EXPECT_TRUE(cerrar->isVisible());
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);

    cerrar->click();
    EXPECT_FALSE(f.isVisible());
}

// The form is not shown here, so flags and position must already be right after construction.
TEST(fAbout, EtiquetasSalenDeLosMetadatosYLaVentanaVaCentradaEncima) {
    fAbout f(nullptr);
    EXPECT_EQ(Texto(f, "Label1"), "Brivalon");
    EXPECT_EQ(Texto(f, "Label2"), "Version");
    // Major, minor and revision joined by dots, as the build gives them.
    EXPECT_EQ(Texto(f, "lVersion"), QString(BRIVALON_VERSION));
    EXPECT_TRUE(QRegularExpression(R"(^\d+\.\d+\.\d+$)").match(Texto(f, "lVersion")).hasMatch());
    // "@", the legal notice, a blank, the maker.
    EXPECT_EQ(Texto(f, "Label4"), QStringLiteral("@%1 %2").arg(kAvisoLegal, kFabricante));

    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(f.isModal());
    const QRect pantalla = QGuiApplication::primaryScreen()->geometry();
    // Half of the free width, from the screen's own origin: a form 400 wide on a screen 1920 wide
    // at x = 0 lies at 760. Integer division drops an odd pixel, as on the vertical axis.
    EXPECT_EQ(f.x(), pantalla.x() + (pantalla.width() - f.width()) / 2);
    EXPECT_EQ(f.y(), pantalla.y() + (pantalla.height() - f.height()) / 2);
}

TEST(fAbout, InfoSistemaIniciaLaPrimeraHerramientaEncontrada) {
    prueba::CarpetaTemporal a, b;
    const QStringList herramientas = HerramientasInformacionSistema();
    // The test indexes the first two candidates, so a shorter list must stop it here.
    ASSERT_GE(herramientas.size(), 2);
    // The second candidate in the first folder and the first candidate in the second: the order
    // of the candidates wins over the order of the folders.
    Ejecutable(a / herramientas[1].toStdString());
    // The expected winner: the first candidate, although it lies in the folder searched last.
    Ejecutable(b / herramientas[0].toStdString());
    // A file that is not executable is no tool.
    std::ofstream(a / herramientas[0].toStdString()) << "x";

    LanzadorFalso lanzador;
    fAbout f(&lanzador);
    f.FijarCarpetasBusqueda(
        {QString::fromStdString(a.Ruta().string()), QString::fromStdString(b.Ruta().string())});
    const QStringList mensajes =
        ConMensajes([&] { f.findChild<QPushButton*>("cmdInformacion")->click(); });

    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join("|").toStdString();
    // The click has finished by now, so the request is already recorded. Exactly one is required
    // before index 0 is read.
    ASSERT_EQ(lanzador.llamadas.size(), 1u);
    EXPECT_EQ(std::filesystem::path(lanzador.llamadas[0].programa),
              b / herramientas[0].toStdString());
    EXPECT_TRUE(lanzador.llamadas[0].argumentos.empty());
    EXPECT_EQ(lanzador.llamadas[0].estado, EstadoVentana::Normal);
}

// Three failures must end alike, with one message and the form still open. They differ in the
// launcher calls: none without a tool, one when the start fails, none when there is no launcher.
TEST(fAbout, InfoSistemaAvisaCuandoNoHayHerramientaONoArranca) {
    struct Caso {
        const char* nombre;
        bool hay_herramienta;
        bool arranca;
        bool con_lanzador;
        size_t llamadas;
    };
    const Caso casos[] = {
        {"sin herramienta", false, true, true, 0},
        {"no arranca", true, false, true, 1},
        {"sin lanzador", true, true, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::CarpetaTemporal carpeta;
        if (c.hay_herramienta)
            Ejecutable(carpeta / HerramientasInformacionSistema().front().toStdString());
        LanzadorFalso lanzador;
        lanzador.resultado = c.arranca;
        // With a null launcher the tool does exist in the folder, so the warning can only come
        // from the launcher being absent.
        fAbout f(c.con_lanzador ? &lanzador : nullptr);
        f.FijarCarpetasBusqueda({QString::fromStdString(carpeta.Ruta().string())});
        f.show();
        const QStringList mensajes =
            ConMensajes([&] { f.findChild<QPushButton*>("cmdInformacion")->click(); });
        EXPECT_EQ(lanzador.llamadas.size(), c.llamadas);
        // Exactly one box: silence would leave the user without an answer, and a second would
        // repeat the warning.
        ASSERT_EQ(mensajes.size(), 1);
        EXPECT_TRUE(mensajes[0].contains(QStringLiteral("información del sistema")))
            << mensajes[0].toStdString();
        EXPECT_TRUE(f.isVisible()); // the About box stays open
    }
}

} // namespace
} // namespace brivalon
