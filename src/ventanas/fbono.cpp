#include "ventanas/fbono.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/reloj.h"
#include "core/texto.h"
#include "ventanas/estado.h"
#include "ventanas/maqueta.h"

namespace brivalon {

namespace {

QDate ADate(FechaHora f) {
    int anio, mes, dia;
    f.Civil(anio, mes, dia);
    return QDate(anio, mes, dia);
}

FechaHora DeDate(const QDate& d) {
    return FechaHora::Serial(d.year(), d.month(), d.day());
}

QDateEdit* Fecha(QWidget* padre, const char* nombre, bool calendario) {
    auto* d = Nuevo<QDateEdit>(padre, nombre);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(calendario);
    return d;
}

} // namespace

fBono::fBono(int16_t& razon, QWidget* parent) : QWidget(parent, Qt::Window), razon_(razon) {
    setObjectName(QStringLiteral("fBono"));
    setWindowTitle(QStringLiteral("Bono"));

    auto* Label5 = Etiqueta(this, "Label5", QStringLiteral("Bono Nº "));
    lNumero_ = Etiqueta(this, "lNumero", {});
    auto* Label1 = Etiqueta(this, "Label1", QStringLiteral("Nombre"));
    cmbNombre_ = new QComboBox(this);
    cmbNombre_->setObjectName(QStringLiteral("cmbNombre"));
    cmbNombre_->addItems({QStringLiteral("10DIA"), QStringLiteral("50DIA"),
                          QStringLiteral("10NOCHE"), QStringLiteral("50NOCHE")});
    auto* Label2 = Etiqueta(this, "Label2", QStringLiteral("Alta:"));
    ssAlta_ = Fecha(this, "ssAlta", false);
    Label3_ = Etiqueta(this, "Label3", QStringLiteral("Baja:"));
    SSBaja_ = Fecha(this, "SSBaja", true);
    cmdBaja_ = new QPushButton(QStringLiteral("&Dar de baja"), this);
    cmdBaja_->setObjectName(QStringLiteral("cmdBaja"));
    auto* Label4 = Etiqueta(this, "Label4", QStringLiteral("Contenido:"));
    lContenido_ = Etiqueta(this, "lContenido", {});
    lContenido_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setDefault(true);
    auto* cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));

    Label1->setBuddy(cmbNombre_);
    Label2->setBuddy(ssAlta_);
    Label3_->setBuddy(SSBaja_);
    auto* rejilla = new QGridLayout;
    rejilla->addWidget(Label5, 0, 0);
    rejilla->addWidget(lNumero_, 0, 1);
    rejilla->addWidget(Label1, 1, 0);
    rejilla->addWidget(cmbNombre_, 1, 1);
    rejilla->addWidget(Label2, 2, 0);
    rejilla->addWidget(ssAlta_, 2, 1);
    rejilla->addWidget(Label3_, 3, 0);
    // The cancellation date and the button that sets it share one place.
    auto* baja = new QHBoxLayout;
    baja->addWidget(SSBaja_, 1);
    baja->addWidget(cmdBaja_, 1);
    rejilla->addLayout(baja, 3, 1);
    rejilla->addWidget(Label4, 4, 0);
    rejilla->addWidget(lContenido_, 4, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(rejilla);
    todo->addLayout(botones);

    SSBaja_->hide();
    connect(cmdBaja_, &QPushButton::clicked, this, &fBono::DarDeBaja);
    connect(cmdAceptar, &QPushButton::clicked, this, &fBono::Aceptar);
    connect(cmdCancelar, &QPushButton::clicked, this, &fBono::Cancelar);
}

bool fBono::ConBaja() const {
    return !SSBaja_->isHidden();
}

QString NumeroBono(int indice, int filas) {
    return QString::number(indice + 1) + QLatin1Char('/') + QString::number(filas);
}

void fBono::Editar(const DatosBono& bono) {
    editado_ = bono;
    lContenido_->setText(QString::fromStdString(bono.tiempo));
    if (bono.baja) {
        cmdBaja_->hide();
        SSBaja_->setDate(ADate(*bono.baja));
        SSBaja_->show();
    } else {
        SSBaja_->hide();
        cmdBaja_->show();
    }
    ssAlta_->setDate(ADate(bono.alta));
    cmbNombre_->setCurrentIndex(bono.tipo >= 0 && bono.tipo < cmbNombre_->count() ? bono.tipo : 0);
    lNumero_->setText(NumeroBono(bono.indice, bono.filas));
}

void fBono::DarDeBaja() {
    cmdBaja_->hide();
    SSBaja_->setDate(ADate(Hoy()));
    SSBaja_->show();
    SSBaja_->setFocus();
}

void fBono::Aceptar() {
    DatosBono d = editado_;
    d.tipo = static_cast<int16_t>(cmbNombre_->currentIndex());
    d.nombre = cmbNombre_->currentText().toStdString();
    d.alta = DeDate(ssAlta_->date());
    d.baja = ConBaja() ? std::optional(DeDate(SSBaja_->date())) : std::nullopt;
    razon_ = kRazonBono;
    hide();
    emit Aceptado(d);
}

void fBono::Cancelar() {
    hide();
}

void fBono::closeEvent(QCloseEvent* e) {
    // Closing the window is a cancel; the window stays for the next edit.
    Cancelar();
    e->accept();
}

} // namespace brivalon
