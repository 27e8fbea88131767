#include "shell/fabout.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "platform/plataforma.h"
#include "shell/metadatos.h"
#include "ventanas/maqueta.h"

namespace brivalon {

namespace {

QFrame* Linea(const char* nombre, QWidget* padre) {
    auto* linea = new QFrame(padre);
    linea->setObjectName(nombre);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    return linea;
}

} // namespace

QStringList HerramientasInformacionSistema() {
    // GTK and KDE desktops first, then the general system monitors that show the hardware.
    return {"hardinfo2", "hardinfo", "kinfocenter", "gnome-system-monitor", "mate-system-monitor"};
}

fAbout::fAbout(Lanzador* lanzador, QWidget* parent) : QDialog(parent), lanzador_(lanzador) {
    setObjectName("fAbout");
    setWindowTitle(QStringLiteral("Acerca de %1").arg(QString::fromUtf8(kProducto)));
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setFrameShape(QFrame::StyledPanel);

    auto* Image1 = Etiqueta(Frame1, "Image1", QString());
    const QIcon logo = QApplication::windowIcon();
    if (!logo.isNull()) Image1->setPixmap(logo.pixmap(48, 48));
    Image1->setFixedSize(48, 48);

    auto* Label1 = Etiqueta(Frame1, "Label1", QString::fromUtf8(kProducto));
    auto* Label2 = Etiqueta(Frame1, "Label2", QStringLiteral("Version"));
    auto* lVersion = Etiqueta(Frame1, "lVersion", QString::fromUtf8(kVersion));
    auto* Label4 = Etiqueta(Frame1, "Label4",
                            QStringLiteral("@") + QString::fromUtf8(kAvisoLegal) +
                                QStringLiteral(" ") + QString::fromUtf8(kFabricante));
    QFont comic(QStringLiteral("Comic Sans MS"));
    for (QLabel* etiqueta : {Label2, lVersion, Label4}) etiqueta->setFont(comic);
    QFont grande = comic;
    grande.setPointSize(18);
    grande.setBold(true);
    Label1->setFont(grande);

    lMsg_ = Etiqueta(Frame1, "lMsg", QStringLiteral("Cargando el programa..."));
    lMsg_->setAlignment(Qt::AlignCenter);

    cmdCerrar_ = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar_->setObjectName("cmdCerrar");
    cmdInformacion_ = new QPushButton(QStringLiteral("&Info sistema"), this);
    cmdInformacion_->setObjectName("cmdInformacion");

    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(Image1);
    cabecera->addWidget(Label1, 1);
    auto* version = new QHBoxLayout;
    version->addWidget(Label2);
    version->addWidget(lVersion, 1);
    auto* marco = new QVBoxLayout(Frame1);
    marco->addLayout(cabecera);
    marco->addWidget(Linea("Line1", Frame1));
    marco->addLayout(version);
    marco->addWidget(Label4);
    marco->addWidget(Linea("Line2", Frame1));
    marco->addWidget(lMsg_);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdInformacion_);
    botones->addWidget(cmdCerrar_);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Frame1);
    todo->addLayout(botones);

    connect(cmdCerrar_, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdInformacion_, &QPushButton::clicked, this, &fAbout::InformacionSistema);

    ModoAcerca();
    adjustSize();
    Centrar();
}

void fAbout::ModoSplash() {
    cmdCerrar_->setVisible(false);
    cmdInformacion_->setVisible(false);
    lMsg_->setVisible(true);
    // The splash is shown without taking the focus and is not kept above other windows.
    Encima(false);
}

void fAbout::ModoAcerca() {
    cmdCerrar_->setVisible(true);
    cmdInformacion_->setVisible(true);
    lMsg_->setVisible(false);
    Encima(true);
}

void fAbout::Encima(bool encima) {
    setAttribute(Qt::WA_ShowWithoutActivating, !encima);
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == encima) return;
    // Changing the flags of a shown window hides it; show it again where it was.
    const bool visible = isVisible();
    const QPoint donde = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, encima);
    if (visible) {
        move(donde);
        show();
    }
}

void fAbout::Centrar() {
    QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!pantalla) return;
    const QRect g = pantalla->geometry();
    move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
}

void fAbout::InformacionSistema() {
    const QString titulo = QStringLiteral("Info sistema");
    QString programa;
    for (const QString& nombre : HerramientasInformacionSistema()) {
        programa = carpetas_.isEmpty() ? QStandardPaths::findExecutable(nombre)
                                       : QStandardPaths::findExecutable(nombre, carpetas_);
        if (!programa.isEmpty()) break;
    }
    if (programa.isEmpty()) {
        QMessageBox::warning(
            this, titulo,
            QStringLiteral("No se encuentra ninguna herramienta de información del sistema. "
                           "Instale una (por ejemplo hardinfo o kinfocenter)."));
        return;
    }
    const bool iniciado =
        lanzador_ && lanzador_->Iniciar(programa.toStdString(), {}, EstadoVentana::Normal, true);
    if (!iniciado) {
        QMessageBox::warning(
            this, titulo,
            QStringLiteral("No se pudo iniciar la información del sistema (%1).").arg(programa));
    }
}

} // namespace brivalon
