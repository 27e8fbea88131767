#pragma once
// What the windows' grids share: design measures in twips, columns that fit their content, and
// the register grid's columns.

#include <QString>
#include <QWidget>
#include <Qt>

class QTableView;

namespace brivalon {

// Widens the grid's columns to their content (the rows on screen and the header, in the grid's
// own font); a column the user has resized keeps the width the user gave it. Run after every
// fill.
void AjustarColumnas(QTableView* t);

// Screen width of a design measure in twips (15 twips to the pixel), rounded.
constexpr int Pixeles(int twips) {
    return (twips + 7) / 15;
}

// Cell alignment of each column of the register grid `Grid1` (0 "Dia" .. 9 "Kbs Enviados"), for
// the model that fills it; header cells are centred.
Qt::Alignment AlineacionGrid1(int columna);

// The register grid's columns, 0 "Dia" .. 9 "Kbs Enviados": header, design width and alignment.
struct ColumnaRegistro {
    const char* cabecera;
    int twips;
    Qt::Alignment alineacion;
};
inline constexpr Qt::Alignment kDerecha = Qt::AlignRight | Qt::AlignVCenter;
inline constexpr Qt::Alignment kCentro = Qt::AlignCenter;
inline constexpr ColumnaRegistro kColumnasRegistro[10] = {
    {"Dia", 900, kDerecha},          {"Hora", 900, kDerecha},     {"Duracion", 900, kDerecha},
    {"Coste", 700, kDerecha},        {"Tarifa", 1100, kCentro},   {"Tipo", 950, kCentro},
    {"Bono", 400, kCentro},          {"Conexion", 1000, kCentro}, {"Kbs Recibidos", 670, kDerecha},
    {"Kbs Enviados", 670, kDerecha},
};

} // namespace brivalon
