// quorvel: the tariff editor. Edits Tarifas.Dat of the data folder (the one given with
// --datos, as the meter passes it, else the user's standard data folder).

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/carpeta.h"
#include "editor/ftarifas.h"
#include "editor/reglas.h"
#include "platform/sistema.h"
#include "ventanas/ventanas_propias.h"

int main(int argc, char** argv) {
    using namespace brivalon;
    // The arguments are read before the window system is reached, so that --ayuda and a
    // wrong argument are answered without a display.
    std::vector<std::string> argumentos(argv + 1, argv + argc);
    for (const std::string& a : argumentos)
        if (a == "--version") {
            std::printf("quorvel %s\n", BRIVALON_VERSION);
            return 0;
        }
    const OpcionesPrograma opciones = AnalizarOpcionesPrograma(argumentos, false);
    if (opciones.ayuda) {
        std::fputs(kUsoEditor, stdout);
        return 0;
    }
    if (!opciones.error.empty()) {
        std::fprintf(stderr, "quorvel: %s\n\n%s", opciones.error.c_str(), kUsoEditor);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    CargarTraducciones(app);

    const std::filesystem::path carpeta = opciones.datos.value_or(CarpetaDatosEstandar());
    std::error_code ec;
    std::filesystem::create_directories(carpeta, ec);
    if (!std::filesystem::is_directory(carpeta)) {
        QMessageBox::critical(nullptr, QStringLiteral("Quorvel"),
                              QStringLiteral("No se puede crear la carpeta de datos %1.")
                                  .arg(QString::fromStdString(carpeta.string())));
        return 1;
    }
    FijarCarpetaDatos(carpeta);

    fTarifas ventana(carpeta);
    UsarDialogos(ventana);
    // Started from a meter that stays on top: the editor and its dialogs above it.
    if (opciones.encima) ventana.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    VentanasPropias propias(
        &ventana,
        [](QWidget* w) {
            return !qobject_cast<QMenu*>(w) && (qobject_cast<QDialog*>(w) || w->parentWidget());
        },
        [&opciones] { return opciones.encima; });
    ventana.show();
    ventana.Abrir();
    return app.exec();
}
