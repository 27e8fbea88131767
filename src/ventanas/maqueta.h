#pragma once
// The small builders every window uses to lay out its controls: a control with its design name,
// the caption labels, framed value labels, buttons, boxes and frames, and the grid measures.
// One place for what the pages, the choosers and the report windows all need.

#include <QString>

#include <QWidget>
#include <string_view>

class QAbstractItemView;
class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHeaderView;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace brivalon {

// A new control of kind T under `padre`, carrying the design name.
template <class T> T* Nuevo(QWidget* padre, const char* nombre) {
    auto* w = new T(padre);
    w->setObjectName(QString::fromUtf8(nombre));
    return w;
}

// A label with a design name.
QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto);
// A caption label without a name of its own, tied to the control it names (its mnemonic moves
// the focus there).
QLabel* Rotulo(QWidget* padre, const QString& texto, QWidget* control);
// A value label: framed and sunken, like the read-only figures of the meter.
QLabel* Valor(QWidget* padre, const char* nombre, const QString& texto = {});
// A bold heading label of a block ("Llamada actual", "Periodo", "BonoNet").
QLabel* Cabecera(QWidget* padre, const char* nombre, const QString& texto);
QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto);
QCheckBox* Casilla(QWidget* padre, const char* nombre, const QString& texto);
QRadioButton* Opcion(QWidget* padre, const char* nombre, const QString& texto);
QGroupBox* Marco(QWidget* padre, const char* nombre, const QString& titulo);
// A caption and the value it names, side by side on one row of a grid (columns 0 and 1).
void FilaRotulada(QGridLayout* rejilla, int fila, const QString& rotulo, QWidget* valor);
// A raised panel without a name: the blocks "Periodo" and "BonoNet" of the call page.
QFrame* Panel(QWidget* padre);

// Column width from the design's twips, never narrower than its header text.
int AnchoColumna(const QHeaderView* cabecera, const QString& texto, int twips);
// Width of a grid's fixed first column (its row headers), from twips, never narrower than its
// captions.
void AnchoCabeceraFilas(QTableWidget* t, int twips);
// A read-only grid with one cell selected at a time and alternating row colours; Tab and
// Shift+Tab leave it for the next control instead of moving cell by cell.
void PrepararTabla(QAbstractItemView* t);

// Return and Enter on a list do what a double click on its current item does, so that a list
// whose items are chosen by a double click is usable from the keyboard.
void IntroComoDobleClic(QListWidget* lista);

// A stored amount as the windows show it, in Spanish: "," for decimals and "." for thousands,
// with the decimals it was stored with ("2.76" gives "2,76", "1500.5" gives "1.500,5"). A text
// that is not a plain number (empty, the exponent form) is shown as stored. Display only: the
// stored text keeps its ".".
QString ImporteMostrado(std::string_view guardado);

} // namespace brivalon
