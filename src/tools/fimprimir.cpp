#include "tools/fimprimir.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <vector>

#include "tools/informe.h"

namespace brivalon {

namespace {

const QString kTitulo = QStringLiteral("Imprimir");

std::string S(const QVariant& v) {
    return v.toString().toStdString();
}

} // namespace

fImprimir::fImprimir(EstadoPrincipal& estado, QAbstractItemModel* grid, Impresora* impresora,
                     QWidget* parent)
    : QWidget(parent, Qt::Window), estado_(estado), grid_(grid), impresora_(impresora),
      tarifas_(estado.llamada.Archivo()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("fImprimir"));
    setWindowTitle(kTitulo);

    Frame1_ = new QGroupBox(QStringLiteral("Seleccione los datos a imprimir "), this);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Check1_ = new QCheckBox(QStringLiteral("&Registro de llamadas."), Frame1_);
    Check1_->setObjectName(QStringLiteral("Check1"));
    Check2_ = new QCheckBox(QStringLiteral("&Tarifas"), Frame1_);
    Check2_->setObjectName(QStringLiteral("Check2"));
    auto* marco = new QVBoxLayout(Frame1_);
    marco->addWidget(Check1_);
    marco->addWidget(Check2_);

    cmdImprimir_ = new QPushButton(QStringLiteral("&Imprimir"), this);
    cmdImprimir_->setObjectName(QStringLiteral("cmdImprimir"));
    cmdPdf_ = new QPushButton(QStringLiteral("Guardar como &PDF..."), this);
    cmdPdf_->setObjectName(QStringLiteral("cmdPdf"));
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdImprimir_);
    botones->addWidget(cmdPdf_);
    botones->addStretch();
    botones->addWidget(cmdCancelar_);

    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Frame1_);
    todo->addLayout(botones);

    connect(cmdImprimir_, &QPushButton::clicked, this, [this] { Accion(&fImprimir::Imprimir); });
    connect(cmdPdf_, &QPushButton::clicked, this, [this] { Accion(&fImprimir::GuardarPdf); });
    connect(cmdCancelar_, &QPushButton::clicked, this, &QWidget::close);

    pedir_pdf = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Guardar como PDF"),
                                            QStringLiteral("Informe.pdf"),
                                            QStringLiteral("Documentos PDF (*.pdf)"))
            .toStdString();
    };
}

TextoImpreso fImprimir::Informe() {
    TextoImpreso texto;
    if (Check1_->isChecked()) {
        std::vector<std::string> cabeceras;
        std::vector<std::vector<std::string>> filas;
        if (grid_) {
            const int columnas = grid_->columnCount();
            for (int c = 0; c < columnas; ++c) {
                cabeceras.push_back(S(grid_->headerData(c, Qt::Horizontal, Qt::DisplayRole)));
            }
            for (int f = 0; f < grid_->rowCount(); ++f) {
                std::vector<std::string>& fila = filas.emplace_back();
                for (int c = 0; c < columnas; ++c) {
                    fila.push_back(S(grid_->data(grid_->index(f, c), Qt::DisplayRole)));
                }
            }
        }
        // The days the rows were chosen from (all calls, a filter's), as the grid shows them.
        const auto dias =
            estado_.dias_grid.value_or(std::pair{estado_.periodo_ini, estado_.periodo_fin});
        EscribirRegistro(texto, cabeceras, filas, dias.first, dias.second);
    }
    if (Check2_->isChecked()) {
        tarifas_.Load();
        EscribirTarifas(texto, tarifas_);
    }
    return texto;
}

void fImprimir::Imprimir() {
    const TextoImpreso texto = Informe();
    if (!impresora_->PorDefecto()) {
        if (estado_.pregunta &&
            estado_.pregunta(QMessageBox::Question, kTitulo,
                             QStringLiteral("No hay ninguna impresora predeterminada.\n"
                                            "¿Desea guardar el informe como archivo PDF?"))) {
            EnPdf(texto);
        }
        return;
    }
    std::string error;
    if (!impresora_->Imprimir(texto, error)) {
        Fallo(error);
        return;
    }
    // The job is only queued: said, so that a printer slow to start is not taken for a failure.
    if (estado_.notificar)
        estado_.notificar(QStringLiteral("El informe se ha enviado a la impresora «%1».")
                              .arg(QString::fromStdString(impresora_->PorDefecto().value_or(""))));
}

void fImprimir::GuardarPdf() {
    EnPdf(Informe());
}

void fImprimir::EnPdf(const TextoImpreso& texto) {
    const std::string ruta = pedir_pdf ? pedir_pdf() : std::string();
    if (ruta.empty()) return;
    std::string error;
    if (!impresora_->ImprimirPdf(texto, ruta, error)) {
        Fallo(error);
        return;
    }
    if (estado_.notificar)
        estado_.notificar(
            QStringLiteral("El informe se ha guardado en %1.").arg(QString::fromStdString(ruta)));
}

void fImprimir::Fallo(const std::string& error) {
    if (estado_.mensaje) {
        estado_.mensaje(QMessageBox::Warning, kTitulo, QString::fromStdString(error));
    }
}

void fImprimir::Accion(void (fImprimir::*accion)()) {
    try {
        (this->*accion)();
    } catch (const std::exception& e) {
        if (estado_.mensaje) {
            estado_.mensaje(QMessageBox::Critical, kTitulo,
                            QStringLiteral("No se ha podido preparar el informe: ") +
                                QString::fromUtf8(e.what()));
        }
    }
}

} // namespace brivalon
