#pragma once
// fTarifas: the main window of quorvel, the tariff editor. It edits Tarifas.Dat of the data
// folder through the engine's own table (cLlamada) and writes it with the table's Save.
//
// Messages, questions and file choices go through the hooks below, so that tests answer them;
// the program sets them to real dialogs (UsarDialogos). A hook left empty shows nothing and
// answers "no" or "cancel".

#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/llamada.h"
#include "editor/reglas.h"

class QComboBox;
class QGroupBox;
class QIcon;
class QLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTimeEdit;

namespace brivalon {

// The editor's own icon (window, desktop entry): a tariff table with a coin.
QIcon IconoEditor();

// The 24 hours of a day kind, coloured by how pricing sees them.
class cFranjaHoras : public QWidget {
    Q_OBJECT
public:
    explicit cFranjaHoras(QWidget* parent = nullptr);
    void Mostrar(const std::array<TipoHora, 24>& horas);
    const std::array<TipoHora, 24>& Horas() const { return horas_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::array<TipoHora, 24> horas_{};
};

class fTarifas : public QMainWindow {
    Q_OBJECT
public:
    explicit fTarifas(std::filesystem::path carpeta_datos, QWidget* parent = nullptr);

    // --- Hooks ---
    std::function<void(QMessageBox::Icon, const QString& titulo, const QString& texto)> mensaje;
    // A Yes/No question; true for Yes.
    std::function<bool(const QString& titulo, const QString& texto)> pregunta;
    // Closing with unsaved changes.
    enum class Respuesta { Guardar, Descartar, Cancelar };
    std::function<Respuesta(const QString& texto)> preguntar_cambios;
    // A tariff name typed by the user; no value when cancelled.
    std::function<std::optional<QString>(const QString& titulo, const QString& texto,
                                         const QString& propuesto)>
        pedir_nombre;
    // A CSV file to write (guardar) or read; an empty text when cancelled.
    std::function<QString(bool guardar)> elegir_csv;

    // Reads the tariff file; without one, offers to create the standard table.
    void Abrir();
    // Writes the table; false (after telling the user) when it could not be written.
    bool Guardar();
    void Nueva();
    void Copiar();
    void Renombrar();
    void Borrar();
    void ImportarDeCsv();
    void ExportarACsv();

    void Seleccionar(int pos);
    int Seleccionada() const { return actual_; }
    bool Modificada() const { return modificada_; }
    const cLlamada& Tabla() const { return tabla_; }
    const std::filesystem::path& Archivo() const { return tabla_.Archivo(); }

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void Construir();
    QLayout* ConstruirLista(QWidget* central);
    QGroupBox* ConstruirGeneral();
    QGroupBox* ConstruirHorario();
    QGroupBox* ConstruirDia();
    void Conectar();
    void Avisar(QMessageBox::Icon icono, const QString& texto);
    bool Preguntar(const QString& texto);
    void MarcarModificada();
    void LlenarLista();
    void MostrarTarifa();
    void MostrarHorario();
    void HabilitarEdicion();
    // Gives the tariff at pos the name if the table can take it; false after telling why not.
    bool PonerNombre(int pos, const QString& nombre);
    void AplicarNombre();
    void AplicarImporte(QLineEdit* campo, const std::string& clave);
    void AplicarPendientes();
    void PonerValor(const std::string& clave, const Variante& valor);
    void ReducidaResto();

    cLlamada tabla_;
    int actual_ = -1;
    bool sin_guardar_ = false; // the file could not be read whole or copied
    bool modificada_ = false;
    bool cargando_ = false; // the editors are being filled from the table

    QTableWidget* gTarifas_ = nullptr;
    QPushButton *cmdNueva_ = nullptr, *cmdCopiar_ = nullptr, *cmdRenombrar_ = nullptr,
                *cmdBorrar_ = nullptr, *cmdComplemento_ = nullptr;
    QLineEdit *txtNombre_ = nullptr, *txtCuota_ = nullptr;
    QLabel *lUso_ = nullptr, *lAvisos_ = nullptr;
    QSpinBox *spMinutos_ = nullptr, *spSegundos_ = nullptr;
    std::array<std::array<QLineEdit*, 2>, 3> txtImporte_{};
    std::array<std::array<QTimeEdit*, 2>, 3> horaInicio_{}, horaFin_{};
    QComboBox* cmbDia_ = nullptr;
    cFranjaHoras* franja_ = nullptr;
    QWidget* panel_ = nullptr;
};

// Real dialogs for the hooks: message boxes, an input dialog and file dialogs.
void UsarDialogos(fTarifas& ventana);

} // namespace brivalon
