#pragma once
// fArchivo: the archive wizard. It archives the register's calls to a copy file (removing them
// from the register or keeping them), recovers a copy in place of the register's calls (after
// archiving them or not), shows a copy without touching the register, and deletes a copy from
// disk. Pages are panels of which one is visible; a side banner painted by cLogo shows the step.
//
// The archive index is loaded when the window opens and written back when it closes, by any
// means. The window is modeless; it does not delete itself (the opener may set
// Qt::WA_DeleteOnClose). Messages go through estado.mensaje; the main window's "SSTab1 to page
// 0" through the hook ir_a_llamada.

#include <QAbstractTableModel>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "register/log.h"
#include "tools/copias.h"
#include "ventanas/clogo.h"
#include "ventanas/estado.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;

namespace brivalon {

// The rows of the view grid Grid1.
class ModeloVista : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void Fijar(std::vector<FilaVista> filas);
    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;

private:
    std::vector<FilaVista> filas_{FilaVista(10)};
};

class fArchivo : public QWidget {
    Q_OBJECT
public:
    // Opens the wizard over the archive folder CarpetaCopias() (created when missing).
    fArchivo(EstadoPrincipal& estado, QWidget* parent = nullptr);
    ~fArchivo() override;

    // Sets the main window's tab control SSTab1 to page 0; called after a finish that refreshed
    // the main window.
    std::function<void()> ir_a_llamada;

    // Events of the controls, also reached through the controls themselves.
    void ElegirAccion(int accion);                             // lAccion click
    void ElegirAccionDoble(int accion);                        // lAccion double-click
    void Siguiente();                                          // cmdSiguiente
    void Atras();                                              // cmdAtras
    void Finalizar();                                          // cmdFinalizar
    void ElegirArchivo(const QString& nombre);                 // File1 click
    void ElegirArchivoDoble(const QString& nombre);            // File1 double-click
    void CambiarCarpeta(const std::filesystem::path& carpeta); // Dir2 change

    // Wizard state.
    int Accion() const { return accion_; }
    int Paso() const { return paso_; }
    bool BorrarAlArchivar() const { return borrar_; }
    const std::vector<EntradaIndice>& Indice() const { return indice_; }
    const std::filesystem::path& Carpeta() const { return carpeta_; }
    std::filesystem::path CarpetaElegida() const { return carpeta2_; }
    const Log& Vista() const { return vista_; }
    const cLogo& Logo() const { return logo_; }
    // The file selected in File1; empty when none is.
    QString ArchivoElegido() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Construir();
    QWidget* ConstruirPasosArchivar();
    QWidget* ConstruirPasosRecuperar();
    // What was done, said without waiting (the main window's notification).
    void Notificar(const QString& texto);
    // Shows the page of the step and paints the caption.
    void Ir(int paso, QWidget* pagina, const char* caption);
    void Pintar(const char* caption);
    // The naming page's values: the proposed name, an empty description, Dir1 refreshed.
    void Proponer();
    // Takes txtNombre and txtDescripcion as the copy name and description; false (after a
    // message) when the name cannot be used.
    bool TomarNombre();
    // Runs the archive writer; false (after a message) when nothing could be written.
    bool Archivar();
    // The file chooser page of the recover action (step 3).
    // Asks before the register is replaced by a recovered copy of that many calls, saying how
    // many of its calls are in no copy, and keeps it as a dated copy. False when it stays.
    bool SustituirRegistro(int llamadas_copia);
    void IrAElegirCopia();
    void PeriodoLabels(bool todos);
    void ListarDir1();
    void ListarDir2();
    void Avisar(const std::string& texto);

    EstadoPrincipal& estado_;
    std::filesystem::path carpeta_;  // the archive folder
    std::filesystem::path carpeta2_; // the folder Dir2 shows
    int accion_ = -1;
    int paso_ = 1;
    std::string nombre_, descripcion_;
    bool borrar_ = true;
    FechaHora desde_, hasta_;
    std::vector<EntradaIndice> indice_;
    Log vista_;
    cLogo logo_;
    ModeloVista* modelo_ = nullptr;

    QLabel* Picture1_ = nullptr;
    QWidget *Picture2_ = nullptr, *Picture3_ = nullptr, *Picture4_ = nullptr, *Picture5_ = nullptr,
            *Picture6_ = nullptr, *Picture7_ = nullptr, *Picture8_ = nullptr, *Picture9_ = nullptr;
    QListWidget *lAccion_ = nullptr, *Dir1_ = nullptr, *Dir2_ = nullptr, *File1_ = nullptr;
    QLabel* lCarpeta2_ = nullptr; // the folder Dir2 and File1 list
    QRadioButton *Option1_ = nullptr, *Option2_ = nullptr, *Option3_ = nullptr, *Option4_ = nullptr,
                 *Option5_ = nullptr, *Option6_ = nullptr, *Option7_ = nullptr, *Option8_ = nullptr;
    QLabel* Label10_ = nullptr; // the deletion's confirmation
    QLabel *lDesde_ = nullptr, *lHasta_ = nullptr, *lPeriodo_ = nullptr;
    QLineEdit *txtNombre_ = nullptr, *txtDescripcion_ = nullptr, *txtDescripcion2_ = nullptr;
    QTableView* Grid1_ = nullptr;
    QPushButton *cmdSiguiente_ = nullptr, *cmdAtras_ = nullptr, *cmdSalir_ = nullptr,
                *cmdFinalizar_ = nullptr;
};

} // namespace brivalon
