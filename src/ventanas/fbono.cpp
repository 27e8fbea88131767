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

#include "core/pila.h"
#include "core/reloj.h"
#include "core/texto.h"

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

int64_t Entero(const Variante& v) {
    return EnteroDe(v).value_or(0);
}

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QString::fromUtf8(nombre));
    return l;
}

QDateEdit* Fecha(QWidget* padre, const char* nombre, bool calendario) {
    auto* d = new QDateEdit(padre);
    d->setObjectName(QString::fromUtf8(nombre));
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

void fBono::Activar() {
    cPila& pila = PilaCompartida();
    if (pila.Count() == 0) return;
    const auto sacar = [&pila] { return pila.Count() > 0 ? pila.Sacar() : Variante(); };
    lContenido_->setText(QString::fromStdString(TextoDe(sacar())));
    const Variante baja = sacar();
    const auto fecha_baja =
        std::holds_alternative<std::string>(baja) && std::get<std::string>(baja).empty()
            ? std::nullopt
            : FechaDe(baja);
    if (fecha_baja) {
        cmdBaja_->hide();
        SSBaja_->setDate(ADate(*fecha_baja));
        SSBaja_->show();
    } else {
        SSBaja_->hide();
        cmdBaja_->show();
    }
    if (const auto alta = FechaDe(sacar())) ssAlta_->setDate(ADate(*alta));
    const int64_t tipo = Entero(sacar());
    cmbNombre_->setCurrentIndex(tipo >= 0 && tipo < cmbNombre_->count() ? int(tipo) : 0);
    lNumero_->setText(QString::fromStdString(TextoDe(sacar())));
    pila.Vaciar();
}

void fBono::DarDeBaja() {
    cmdBaja_->hide();
    SSBaja_->setDate(ADate(Hoy()));
    SSBaja_->show();
    SSBaja_->setFocus();
}

void fBono::Aceptar() {
    cPila& pila = PilaCompartida();
    pila.Meter(cmbNombre_->currentText().toStdString());
    pila.Meter(DeDate(ssAlta_->date()));
    if (ConBaja())
        pila.Meter(DeDate(SSBaja_->date()).TextoFecha());
    else
        pila.Meter(int64_t{-1});
    pila.Meter(int64_t{EnteroInicial(lNumero_->text().toStdString())} - 1);
    razon_ = kRazonBono;
    hide();
    emit Aceptado();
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
