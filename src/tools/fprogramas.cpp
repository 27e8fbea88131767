#include "tools/fprogramas.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

#include <memory>

#include "ventanas/maqueta.h"

namespace brivalon {

const QString kFiltroProgramas =
    QStringLiteral("Archivos de programa (*.Exe; *.Com; *.Bat; *.Lnk)|*.exe;*.com;*.bat;*.lnk|"
                   "Archivos Ejecutables (*.Exe) | *.exe|Todos los programas (*.*)|*.*");

const QString kFiltroEjecutables = QStringLiteral("Programas (*)");

QStringList FiltrosProgramas() {
    QStringList r{kFiltroEjecutables};
    r << FiltroDialogo(kFiltroProgramas).split(QStringLiteral(";;"));
    r << QStringLiteral("Todos los archivos (*)");
    return r;
}

namespace {

// The executables-only listing. A permission filter of the dialog's own model cannot give it:
// there a filter of QDir::Executable hides whatever is readable, so it lists nothing at all.
class SoloEjecutables : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void Activar(bool activo) {
        if (activo == activo_) return;
        activo_ = activo;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int fila, const QModelIndex& padre) const override {
        if (!activo_) return true;
        const auto* modelo = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!modelo) return true;
        const QFileInfo info = modelo->fileInfo(modelo->index(fila, 0, padre));
        return info.isDir() || info.isExecutable();
    }

private:
    bool activo_ = true;
};

} // namespace

QFileDialog* DialogoProgramas(QWidget* padre, const QString& carpeta) {
    auto* d = new QFileDialog(padre, QStringLiteral("Añadir programa"));
    d->setFileMode(QFileDialog::ExistingFile);
    d->setOption(QFileDialog::DontUseNativeDialog);
    auto* filtro = new SoloEjecutables(d);
    d->setProxyModel(filtro);
    d->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    d->setNameFilters(FiltrosProgramas());
    d->setDirectory(carpeta);
    QObject::connect(d, &QFileDialog::filterSelected, filtro,
                     [filtro](const QString& f) { filtro->Activar(f == kFiltroEjecutables); });
    return d;
}

QString FiltroDialogo(const QString& pares) {
    const QStringList partes = pares.split(QLatin1Char('|'));
    QStringList entradas;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        QStringList patrones;
        for (const QString& p : partes[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty()) patrones << p.trimmed();
        QString descripcion = partes[i].trimmed();
        if (descripcion.endsWith(QLatin1Char(')'))) {
            const qsizetype abre = descripcion.lastIndexOf(QLatin1Char('('));
            if (abre > 0) descripcion = descripcion.left(abre).trimmed();
        }
        entradas << descripcion + QStringLiteral(" (") + patrones.join(QLatin1Char(' ')) +
                        QLatin1Char(')');
    }
    return entradas.join(QStringLiteral(";;"));
}

fProgramas::fProgramas(Ajustes& ajustes, QWidget* parent)
    : QWidget(parent, Qt::Window), ajustes_(ajustes) {
    setObjectName(QStringLiteral("fProgramas"));
    setWindowTitle(QStringLiteral("Programas a cargar al conectar..."));

    listPro_ = new QListWidget(this);
    listPro_->setObjectName(QStringLiteral("listPro"));
    listPro_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* cmdAnadir = Boton(this, "cmdAñadir", QStringLiteral("&Añadir"));
    auto* cmdBorrar = Boton(this, "cmdBorrar", QStringLiteral("&Borrar"));
    auto* cmdBorrarTodos = Boton(this, "cmdBorrarTodos", QStringLiteral("Borrar &Todos"));
    auto* cmdCerrar = Boton(this, "cmdCerrar", QStringLiteral("&Cerrar"));

    auto* botones = new QVBoxLayout;
    botones->addWidget(cmdAnadir);
    botones->addWidget(cmdBorrar);
    botones->addWidget(cmdBorrarTodos);
    botones->addStretch(1);
    botones->addWidget(cmdCerrar);
    auto* todo = new QHBoxLayout(this);
    todo->addWidget(listPro_, 1);
    todo->addLayout(botones);
    resize(480, 220);

    // CmDlg: the open-file dialog; each use starts with an empty file name.
    abrir_archivo = [this](const QString&) {
        const QString carpeta = QDir(QStringLiteral("/usr/bin")).exists()
                                    ? QStringLiteral("/usr/bin")
                                    : QDir::homePath();
        std::unique_ptr<QFileDialog> d(DialogoProgramas(this, carpeta));
        if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty()) return QString();
        return QDir::toNativeSeparators(d->selectedFiles().front());
    };

    connect(cmdAnadir, &QPushButton::clicked, this, &fProgramas::Anadir);
    connect(cmdBorrar, &QPushButton::clicked, this, &fProgramas::Borrar);
    connect(cmdBorrarTodos, &QPushButton::clicked, this, &fProgramas::BorrarTodos);
    connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
    Abrir();
}

fProgramas::fProgramas(EstadoPrincipal& estado, QWidget* parent)
    : fProgramas(estado.ajustes, parent) {
    guardar = estado.guardar;
}

void fProgramas::Abrir() {
    listPro_->clear();
    for (const std::string& p : ajustes_.programas) listPro_->addItem(QString::fromStdString(p));
    if (listPro_->count() > 0) listPro_->setCurrentRow(0);
}

void fProgramas::Anadir() {
    const QString ruta = abrir_archivo ? abrir_archivo(kFiltroProgramas) : QString();
    if (ruta.isEmpty()) return;
    listPro_->addItem(ruta);
}

void fProgramas::Borrar() {
    const QList<QListWidgetItem*> elegidas = listPro_->selectedItems();
    if (elegidas.isEmpty()) return;
    delete listPro_->takeItem(listPro_->row(elegidas.front()));
    if (listPro_->count() > 0) listPro_->setCurrentRow(0);
}

void fProgramas::BorrarTodos() {
    listPro_->clear();
}

std::vector<std::string> fProgramas::Lineas() const {
    std::vector<std::string> lineas;
    lineas.reserve(static_cast<size_t>(listPro_->count()));
    for (int i = 0; i < listPro_->count(); ++i)
        lineas.push_back(listPro_->item(i)->text().toStdString());
    return lineas;
}

void fProgramas::closeEvent(QCloseEvent* e) {
    ajustes_.programas = Lineas();
    if (guardar) guardar();
    e->accept();
    emit Cerrado();
}

} // namespace brivalon
