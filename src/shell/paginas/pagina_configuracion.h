#pragma once
// The "Configuracion" page: the options (`Check7` to `Check11`), the alerts (`Check1` to
// `Check6` with `hora3`, `tiempo1`, `txtImporte` with `UpDown1`, `tiempo2`), the alert sound
// (`cmdLoadSonido`, `cmdSonido`), the programs on connect (`cmdProgramas`), `cmdActualizar` and
// the About button `cmdAcerca`.
//
// Every change goes into the settings at once and the settings file is saved, so that a crash
// does not lose it. The live meter and the grid read the settings when they next run: the
// register grid's cost column follows the tax settings at its next fill.

#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ventanas/estado.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QTimeEdit;

namespace brivalon {

class EditorTiempo;
class Sonido;
struct Rearmes;

// The money limit as `txtImporte` shows it, grouped by thousands ("1500" gives "1.500"); an
// empty or zero limit shows as the empty text.
QString ImporteAgrupado(const std::string& limite);
// The money limit a text of `txtImporte` stands for: its digits alone, so that the grouping
// dots never reach the stored number ("1.500" gives "1500").
std::string ImporteDeTexto(const QString& texto);
// Whether a key typed into `txtImporte` reaches it: the digits, Backspace and Delete, and the
// keys that type no character (arrows, Tab, editing shortcuts). Every other character is
// dropped.
bool TeclaImporteAdmitida(int tecla, const QString& texto, Qt::KeyboardModifiers modificadores);

// The folder the sound chooser opens in: the desktop's sounds folder when it exists, else the
// user's home.
std::filesystem::path CarpetaMedios(const std::filesystem::path& sonidos,
                                    const std::filesystem::path& casa);
std::filesystem::path CarpetaMedios();

class PaginaConfiguracion : public QWidget {
    Q_OBJECT
public:
    // Asks for a file to open: parent, title, start folder and filter; the chosen path, or the
    // empty text when cancelled. Tests answer it instead of a dialog.
    using FuncionArchivo = std::function<QString(QWidget* padre, const QString& titulo,
                                                 const QString& carpeta, const QString& filtro)>;

    // `sonido` plays the alert sound (none: silent). `rearmes` are the main window's per-call
    // alert flags that some changes arm again (none: nothing to arm).
    PaginaConfiguracion(EstadoPrincipal& estado, Sonido* sonido, Rearmes* rearmes = nullptr,
                        QWidget* parent = nullptr);

    // The settings into the controls, as after the load: the option and alert boxes, the alert
    // time, the time limit and bono threshold and the money limit grouped by thousands. Nothing
    // is stored or saved by showing.
    void MostrarAjustes();
    // A data folder that must not touch the user's login: "Cargar al iniciar la sesión." shown
    // unticked and greyed, with the reason as its tip, whatever the setting holds.
    void SinSesion();

    void FijarDialogoArchivo(FuncionArchivo f) { dialogo_ = std::move(f); }

    // `cmdLoadSonido`: the chosen wave file becomes the alert sound; cancelling keeps the old.
    void ElegirSonido();
    // `cmdSonido`: plays the alert sound without waiting.
    void ProbarSonido();

    // The places where a right-button press opens the main window's popup menu.
    std::vector<QWidget*> ZonasMenu() const;

signals:
    void programasPedido();
    void acercaPedido();

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    QGroupBox* ConstruirOpciones();
    QGroupBox* ConstruirAvisos();
    QCheckBox* NuevaCasilla(QWidget* marco, const char* nombre);
    void Guardar();
    // The whole text of `txtImporte` becomes the money limit (on leaving the box).
    void SalirImporte();
    void FlechasImporte(int valor);
    void MostrarImporte();

    EstadoPrincipal& estado_;
    Sonido* sonido_;
    Rearmes* rearmes_;
    FuncionArchivo dialogo_;
    bool sin_sesion_ = false;
    QGroupBox* Frame4_ = nullptr;
    QGroupBox* Frame5_ = nullptr;
    std::vector<std::pair<QCheckBox*, int>> casillas_; // each box and its row of the option table
    QCheckBox* Check7_ = nullptr;
    QTimeEdit* hora3_ = nullptr;
    EditorTiempo* tiempo1_ = nullptr;
    EditorTiempo* tiempo2_ = nullptr;
    QLineEdit* txtImporte_ = nullptr;
    QSpinBox* UpDown1_ = nullptr;
};

} // namespace brivalon
