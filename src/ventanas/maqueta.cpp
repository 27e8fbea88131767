#include "ventanas/maqueta.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "ventanas/numeros.h"
#include "ventanas/tablas.h"

namespace brivalon {

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto) {
    auto* l = Nuevo<QLabel>(padre, nombre);
    l->setText(texto);
    return l;
}

QLabel* Rotulo(QWidget* padre, const QString& texto, QWidget* control) {
    auto* l = new QLabel(texto, padre);
    l->setBuddy(control);
    return l;
}

QLabel* Valor(QWidget* padre, const char* nombre, const QString& texto) {
    auto* l = Etiqueta(padre, nombre, texto);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(70);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

QLabel* Cabecera(QWidget* padre, const char* nombre, const QString& texto) {
    auto* l = Etiqueta(padre, nombre, texto);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto) {
    auto* b = Nuevo<QPushButton>(padre, nombre);
    b->setText(texto);
    return b;
}

QCheckBox* Casilla(QWidget* padre, const char* nombre, const QString& texto) {
    auto* c = Nuevo<QCheckBox>(padre, nombre);
    c->setText(texto);
    return c;
}

QRadioButton* Opcion(QWidget* padre, const char* nombre, const QString& texto) {
    auto* o = Nuevo<QRadioButton>(padre, nombre);
    o->setText(texto);
    return o;
}

QGroupBox* Marco(QWidget* padre, const char* nombre, const QString& titulo) {
    auto* g = Nuevo<QGroupBox>(padre, nombre);
    g->setTitle(titulo);
    return g;
}

QFrame* Panel(QWidget* padre) {
    auto* f = new QFrame(padre);
    f->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    return f;
}

int AnchoColumna(const QHeaderView* cabecera, const QString& texto, int twips) {
    const int texto_px = QFontMetrics(cabecera->font()).horizontalAdvance(texto) + 12;
    return std::max(Pixeles(twips), texto_px);
}

void AnchoCabeceraFilas(QTableWidget* t, int twips) {
    t->verticalHeader()->setFixedWidth(
        std::max(Pixeles(twips), t->verticalHeader()->sizeHint().width() + 8));
}

void PrepararTabla(QAbstractItemView* t) {
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setAlternatingRowColors(true);
    // The arrows move between cells; Tab goes on to the next control.
    t->setTabKeyNavigation(false);
}

QString ImporteMostrado(std::string_view guardado) {
    return QString::fromStdString(TextoImporteMostrado(guardado));
}

} // namespace brivalon
