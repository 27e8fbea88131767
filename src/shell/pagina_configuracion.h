#pragma once
// The "Configuracion" page: the options (`Check7` to `Check11`), the alerts (`Check1` to
// `Check6` with `hora3`, `tiempo1`, `txtImporte` with `UpDown1`, `tiempo2`), the alert sound
// (`cmdLoadSonido`, `cmdSonido`), and the taxes (`chkImpuestos`, `txtImpuestos`) that sit on the
// "Tarifas" page.
//
// Every change goes into the settings at once and the settings file is saved, so that a crash
// does not lose it. The live meter and the grid read the settings when they next run: the
// register grid's cost column follows the tax settings at its next fill.

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>

#include "ventanas/estado.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTimeEdit;
class QWidget;

namespace brivalon {

class Sonido;
struct Rearmes;

// The money limit as `txtImporte` shows it, grouped by thousands ("1500" gives "1.500"); an
// empty or zero limit shows as the empty text.
QString ImporteAgrupado(const std::string& limite);
// The money limit a text of `txtImporte` stands for: its digits alone, so that the grouping
// dots never reach the stored number ("1.500" gives "1500").
std::string ImporteDeTexto(const QString& texto);
// Whether a key typed into `txtImporte` reaches it: the digits, Backspace, and the keys that
// type no character (arrows, Delete, Tab, editing shortcuts). Every other character is dropped.
bool TeclaImporteAdmitida(int tecla, const QString& texto, Qt::KeyboardModifiers modificadores);

// The folder the sound chooser opens in: the desktop's sounds folder when it exists, else the
// user's home.
std::filesystem::path CarpetaMedios(const std::filesystem::path& sonidos,
                                    const std::filesystem::path& casa);
std::filesystem::path CarpetaMedios();

class PaginaConfiguracion : public QObject {
    Q_OBJECT
public:
    // Asks for a file to open: parent, title, start folder and filter; the chosen path, or the
    // empty text when cancelled. Tests answer it instead of a dialog.
    using FuncionArchivo = std::function<QString(QWidget* padre, const QString& titulo,
                                                 const QString& carpeta, const QString& filtro)>;

    // `sonido` plays the alert sound (none: silent). `rearmes` are the main window's per-call
    // alert flags that some changes arm again (none: nothing to arm).
    PaginaConfiguracion(QWidget* ventana, EstadoPrincipal& estado, Sonido* sonido,
                        Rearmes* rearmes = nullptr);

    // The settings into the controls, as after the load: the option and alert boxes, the alert
    // time, the time limit and bono threshold, the money limit grouped by thousands, the tax
    // percentage as a whole number and the tax option, the billing day `tsp1` and the billing
    // cycle `cmbFac`. Nothing is stored or saved by showing.
    void MostrarAjustes();

    void FijarDialogoArchivo(FuncionArchivo f) { dialogo_ = std::move(f); }

    // `cmdLoadSonido`: the chosen wave file becomes the alert sound; cancelling keeps the old.
    void ElegirSonido();
    // `cmdSonido`: plays the alert sound without waiting.
    void ProbarSonido();

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    void Guardar();
    // The whole text of `txtImporte` becomes the money limit (on leaving the box).
    void SalirImporte();
    void FlechasImporte(int valor);
    void MostrarImporte();

    QWidget* ventana_;
    EstadoPrincipal& estado_;
    Sonido* sonido_;
    Rearmes* rearmes_;
    FuncionArchivo dialogo_;
    QLineEdit* txtImporte_ = nullptr;
    QSpinBox* UpDown1_ = nullptr;
};

} // namespace brivalon
