#include "ventanas/fmodem.h"

#include "ventanas/maqueta.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace brivalon {

fModem::fModem(QWidget* parent) : QDialog(parent) {
    setObjectName("fModem");
    setWindowTitle(QStringLiteral("Seleccione un modem"));
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1_ = new QLabel(QStringLiteral("De los siguientes modems instalados en su sistema, cual "
                                        "desea que use el programa:"),
                         this);
    Label1_->setObjectName("Label1");
    Label1_->setWordWrap(true);
    List1_ = new QListWidget(this);
    List1_->setObjectName("List1");
    List1_->setSelectionMode(QAbstractItemView::SingleSelection);
    OKButton_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    OKButton_->setObjectName("OKButton");
    OKButton_->setDefault(true);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(OKButton_);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Label1_);
    todo->addWidget(List1_, 1);
    todo->addLayout(botones);

    connect(List1_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Elegir(List1_->row(item)); });
    IntroComoDobleClic(List1_);
    connect(OKButton_, &QPushButton::clicked, this, &fModem::Aceptar);
    resize(360, 220);
}

void fModem::AnadirModem(const QString& clave, const QString& modelo) {
    List1_->addItem(modelo);
    claves_.append(clave);
}

void fModem::Aceptar() {
    QListWidgetItem* item = List1_->currentItem();
    if (!item || !item->isSelected()) return;
    Elegir(List1_->row(item));
}

void fModem::Elegir(int fila) {
    if (fila < 0 || fila >= claves_.size()) return;
    emit modemElegido(claves_.at(fila));
    close();
}

void fModem::done(int resultado) {
    if (!avisado_) {
        avisado_ = true;
        emit cerrado();
    }
    QDialog::done(resultado);
}

void fModem::showEvent(QShowEvent* evento) {
    avisado_ = false;
    QDialog::showEvent(evento);
}

} // namespace brivalon
