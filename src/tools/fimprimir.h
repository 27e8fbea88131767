#pragma once
// fImprimir: the print dialog. It prints the register as the register grid shows it, the whole
// tariff table, or both, as one job on the default printer, or into a PDF file.
//
// Collaborators, given by the opener: the main window's state (the period last chosen for the
// register view, the main tariff object whose file the tariffs are reread from, the message and
// question hooks), the register grid's model (read through its header and cell display texts)
// and the printer. The window deletes itself when closed.

#include <QWidget>

#include <functional>
#include <string>

#include "core/llamada.h"
#include "platform/plataforma.h"
#include "ventanas/estado.h"

class QAbstractItemModel;
class QCheckBox;
class QGroupBox;
class QPushButton;

namespace brivalon {

class fImprimir : public QWidget {
    Q_OBJECT
public:
    fImprimir(EstadoPrincipal& estado, QAbstractItemModel* grid, Impresora* impresora,
              QWidget* parent = nullptr);

    // The report of the ticked sections: the register section when Check1 is ticked, then the
    // tariff section (reread from the tariff file) when Check2 is; empty with neither.
    TextoImpreso Informe();

    // cmdImprimir: one job of the ticked sections on the default printer, ended even when
    // neither box is ticked (an empty job: a blank page). Without a default printer the user is
    // told so and offered to save the report as a PDF file instead. A failed job is told to the
    // user. Errors reading the tariff file reach the caller.
    void Imprimir();
    // cmdPdf: the same job saved as a PDF file chosen by the user.
    void GuardarPdf();

    // Asks for the PDF file to write; empty when the user cancels. By default a save dialog.
    std::function<std::string()> pedir_pdf;

private:
    // Writes the report to the file that pedir_pdf gives; nothing when it gives none.
    void EnPdf(const TextoImpreso& texto);
    // Shows a failed job's message.
    void Fallo(const std::string& error);
    // Runs an action of a button: an error that escapes it is told to the user here, since a
    // button's handler has no caller to hand it to.
    void Accion(void (fImprimir::*accion)());

    EstadoPrincipal& estado_;
    QAbstractItemModel* grid_;
    Impresora* impresora_;
    cLlamada tarifas_; // this dialog's own tariff table, on the main tariff object's file

    QGroupBox* Frame1_ = nullptr;
    QCheckBox* Check1_ = nullptr;
    QCheckBox* Check2_ = nullptr;
    QPushButton* cmdImprimir_ = nullptr;
    QPushButton* cmdCancelar_ = nullptr;
    QPushButton* cmdPdf_ = nullptr;
};

} // namespace brivalon
