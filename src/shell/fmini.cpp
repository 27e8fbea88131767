#include "shell/fmini.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include "monitor/medidor.h"
#include "shell/controles.h"
#include "shell/paginas/pagina_llamada.h"

namespace brivalon {

namespace {

QLabel* Etiqueta(const char* nombre, const QString& texto, const QFont& fuente, QWidget* padre) {
    auto* etiqueta = new QLabel(texto, padre);
    etiqueta->setObjectName(nombre);
    etiqueta->setFont(fuente);
    return etiqueta;
}

} // namespace

fMini::fMini(QWidget* parent) : QWidget(parent) {
    setObjectName("fMini");
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Brivalon"));

    QFont pequena = font();
    pequena.setPointSize(7);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSize(10);
    verdana.setBold(true);

    // Created in the order of the window's design.
    cmdCerrar_ = new QPushButton(QStringLiteral("X"), this);
    cmdCerrar_->setObjectName("cmdCerrar");
    cmdCerrar_->setFont(pequena);
    cmdCerrar_->setFixedSize(18, 18);
    cmdCerrar_->setFocusPolicy(Qt::NoFocus);

    Picture1_ = new QFrame(this);
    Picture1_->setObjectName("Picture1");
    Picture1_->setFrameShape(QFrame::Panel);
    Picture1_->setFrameShadow(QFrame::Sunken);

    lTarifa_ = Etiqueta("lTarifa", QString(), pequena, Picture1_);
    lBono_ = Etiqueta("lBono", QString(), pequena, Picture1_);
    shEstado_ = new Lampara(Picture1_);
    shEstado_->setObjectName("shEstado");
    shEstado_->setFixedSize(12, 12);
    lGasto_ = Etiqueta("lGasto", QStringLiteral("0"), pequena, Picture1_);
    lTiempo_ = Etiqueta("lTiempo", QStringLiteral("00:00:00"), verdana, Picture1_);

    // Fixed widths so that the strip does not change size as the values change.
    lTarifa_->setMinimumWidth(QFontMetrics(pequena).horizontalAdvance("Reducida") + 4);
    lBono_->setMinimumWidth(QFontMetrics(pequena).horizontalAdvance("BonoNet") + 4);
    lGasto_->setMinimumWidth(QFontMetrics(pequena).horizontalAdvance("000.000,00") + 4);
    lGasto_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* tira = new QHBoxLayout(Picture1_);
    tira->setContentsMargins(4, 1, 4, 1);
    tira->addWidget(lTiempo_);
    tira->addWidget(lGasto_);
    tira->addWidget(lTarifa_);
    tira->addWidget(lBono_);
    tira->addWidget(shEstado_);
    auto* todo = new QHBoxLayout(this);
    todo->setContentsMargins(1, 1, 1, 1);
    todo->setSpacing(2);
    todo->addWidget(Picture1_, 1);
    todo->addWidget(cmdCerrar_);

    for (QWidget* w :
         std::initializer_list<QWidget*>{this, Picture1_, lTarifa_, lBono_, lGasto_, lTiempo_})
        w->installEventFilter(this);

    connect(cmdCerrar_, &QPushButton::clicked, this, &QWidget::close);
    // The main window's popup menu from the keyboard too, below the strip.
    for (const QKeySequence& tecla :
         {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)})
        connect(new QShortcut(tecla, this), &QShortcut::activated, this,
                [this] { emit menuPedido(mapToGlobal(QPoint(width() / 2, height()))); });
    setFixedSize(sizeHint());
}

void fMini::Colocar() {
    QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (pantalla) {
        const QRect g = pantalla->geometry();
        move(g.x() + (g.width() - width()) / 2, g.y());
    }
    show(); // on top through its window flags, not activated (WA_ShowWithoutActivating)
    raise();
}

bool fMini::eventFilter(QObject* objeto, QEvent* evento) {
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (objeto->isWidgetType()) return Pulsacion(evento);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(objeto, evento);
}

bool fMini::Pulsacion(QEvent* evento) {
    auto* raton = static_cast<QMouseEvent*>(evento);
    const QPoint global = raton->globalPosition().toPoint();
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (raton->button() == Qt::LeftButton) {
            QWindow* ventana = windowHandle();
            if (!ventana || !ventana->startSystemMove()) {
                arrastrando_ = true;
                agarre_ = global - pos();
            }
        } else {
            emit menuPedido(global);
        }
        return true;
    case QEvent::MouseMove:
        if (arrastrando_ && (raton->buttons() & Qt::LeftButton)) move(global - agarre_);
        return true;
    case QEvent::MouseButtonRelease:
        if (raton->button() == Qt::LeftButton) arrastrando_ = false;
        return true;
    default:
        return false;
    }
}

void fMini::changeEvent(QEvent* evento) {
    if (evento->type() == QEvent::ActivationChange) emit activada(isActiveWindow());
    QWidget::changeEvent(evento);
}

void fMini::closeEvent(QCloseEvent* evento) {
    QWidget::closeEvent(evento);
    arrastrando_ = false;
    emit cerrado();
}

void fMini::MostrarMedidor(const TickMedidor& t) {
    ColorTexto(lTiempo_, t.color);
    lTiempo_->setText(QString::fromStdString(t.duracion_texto));
    lGasto_->setText(QString::fromStdString(t.coste_texto));
    lTarifa_->setText(QString::fromStdString(t.tarifa_texto));
    lBono_->setText(QString::fromStdString(t.bono_texto));
}

void fMini::FijarLampara(int paleta) {
    shEstado_->FijarColor(paleta);
}

} // namespace brivalon
