#include "ventanas/maqueta.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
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

namespace {

// A control of kind T with a design name and a caption.
template <class T> T* ConTexto(QWidget* padre, const char* nombre, const QString& texto) {
    auto* w = Nuevo<T>(padre, nombre);
    w->setText(texto);
    return w;
}

} // namespace

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto) {
    return ConTexto<QPushButton>(padre, nombre, texto);
}

QCheckBox* Casilla(QWidget* padre, const char* nombre, const QString& texto) {
    return ConTexto<QCheckBox>(padre, nombre, texto);
}

QRadioButton* Opcion(QWidget* padre, const char* nombre, const QString& texto) {
    return ConTexto<QRadioButton>(padre, nombre, texto);
}

QGroupBox* Marco(QWidget* padre, const char* nombre, const QString& titulo) {
    auto* g = Nuevo<QGroupBox>(padre, nombre);
    g->setTitle(titulo);
    return g;
}

void FilaRotulada(QGridLayout* rejilla, int fila, const QString& rotulo, QWidget* valor) {
    rejilla->addWidget(Rotulo(valor->parentWidget(), rotulo, valor), fila, 0);
    rejilla->addWidget(valor, fila, 1);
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

void IntroComoDobleClic(QListWidget* lista) {
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        auto* atajo = new QShortcut(QKeySequence(tecla), lista);
        atajo->setContext(Qt::WidgetShortcut);
        QObject::connect(atajo, &QShortcut::activated, lista, [lista] {
            if (QListWidgetItem* item = lista->currentItem()) emit lista->itemDoubleClicked(item);
        });
    }
}

QString ImporteMostrado(std::string_view guardado) {
    return QString::fromStdString(TextoImporteMostrado(guardado));
}

} // namespace brivalon
