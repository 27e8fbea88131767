#pragma once
// fProgramas: edits the list of programs started each time a dial-up call comes up. The window
// works on its own copy (the lines of listPro) and hands it back to the settings when it closes,
// by cmdCerrar or the title bar's close box; opening it again shows the list as last closed.

#include <QDir>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "settings/ajustes.h"
#include "ventanas/estado.h"

class QFileDialog;
class QListWidget;

namespace brivalon {

// The open-file dialog's filter: pairs of description and pattern separated by vertical bars.
extern const QString kFiltroProgramas;

// A filter of description|pattern pairs in the form of Qt's file dialogs: one entry per pair,
// "description (pattern pattern...)", the patterns split at ";" (entries joined by ";;"); a
// description that ends in its own "(...)" loses it, so the patterns show once.
QString FiltroDialogo(const QString& pares);
// The "Añadir" dialog's choices: first the programs of this system (executable files, with or
// without an extension, as Linux programs are), then the Windows-era pairs of kFiltroProgramas,
// then every file.
extern const QString kFiltroEjecutables;
QStringList FiltrosProgramas();
// The "Añadir" dialog (Qt's own, so that the listing is the program's): folders always, and
// under kFiltroEjecutables only the files that can be run; it opens in `carpeta`.
QFileDialog* DialogoProgramas(QWidget* padre, const QString& carpeta);

class fProgramas : public QWidget {
    Q_OBJECT
public:
    // The list lives in `ajustes.programas`; closing the window replaces it.
    explicit fProgramas(Ajustes& ajustes, QWidget* parent = nullptr);
    // As above, and the settings are saved through estado.guardar when the window closes.
    explicit fProgramas(EstadoPrincipal& estado, QWidget* parent = nullptr);

    // Shows the open-file dialog with the filter (description|pattern pairs) and gives the
    // chosen file's full path, or an empty text when the user cancels. Tests replace it.
    std::function<QString(const QString& filtro)> abrir_archivo;
    // Called after the list has been handed back on closing (the settings are saved).
    std::function<void()> guardar;

    // Opening: listPro gets the programs list, in order; the first line is selected.
    void Abrir();
    // "&Añadir": the file chosen in the dialog becomes the last line (not selected).
    void Anadir();
    // "&Borrar": removes the selected line and selects the first that remains.
    void Borrar();
    // "Borrar &Todos": empties listPro, without asking.
    void BorrarTodos();

    // The lines of listPro, in order.
    std::vector<std::string> Lineas() const;

signals:
    // The window has closed and the list has been handed back.
    void Cerrado();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Ajustes& ajustes_;
    QListWidget* listPro_ = nullptr;
};

} // namespace brivalon
