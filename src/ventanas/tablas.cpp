#include "ventanas/tablas.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QVariant>

#include <algorithm>

namespace brivalon {

void AjustarColumnas(QTableView* t) {
    if (!t || !t->model()) return;
    QHeaderView* h = t->horizontalHeader();
    // The user's own widths are told apart from the program's by this flag.
    static constexpr const char* kAjustando = "brivalon_ajustando";
    static constexpr const char* kVigilada = "brivalon_vigilada";
    if (!h->property(kVigilada).toBool()) {
        h->setProperty(kVigilada, true);
        QObject::connect(h, &QHeaderView::sectionResized, h, [h](int c, int, int) {
            if (h->property(kAjustando).toBool()) return;
            auto tocadas = h->property("brivalon_tocadas").toList();
            if (!tocadas.contains(c)) tocadas.append(c);
            h->setProperty("brivalon_tocadas", tocadas);
        });
    }
    const auto tocadas = h->property("brivalon_tocadas").toList();
    // Each column's width comes from its longest text, measured once by the column's delegate:
    // the texts of the rows are only counted, not laid out. The rows looked at are those the
    // view would look at itself (the first and last ones, up to its precision); widths only
    // grow, so a wider value seen once keeps its room.
    QAbstractItemModel* m = t->model();
    const int filas = m->rowCount();
    const int precision = std::max(1, h->resizeContentsPrecision());
    const int mitad = std::max(1, precision / 2);
    h->setProperty(kAjustando, true);
    for (int c = 0; c < m->columnCount(); ++c) {
        if (tocadas.contains(c) || t->isColumnHidden(c)) continue;
        QModelIndex mayor;
        qsizetype largo = -1;
        const auto mirar = [&](int f) {
            const QModelIndex i = m->index(f, c);
            const qsizetype n = i.data(Qt::DisplayRole).toString().size();
            if (n > largo) {
                largo = n;
                mayor = i;
            }
        };
        for (int f = 0; f < std::min(filas, mitad); ++f) mirar(f);
        for (int f = std::max(mitad, filas - mitad); f < filas; ++f) mirar(f);
        int ancho = h->sectionSizeHint(c);
        if (mayor.isValid()) {
            QStyleOptionViewItem opcion;
            opcion.initFrom(t->viewport());
            opcion.font = t->font();
            opcion.fontMetrics = t->fontMetrics();
            opcion.features |= QStyleOptionViewItem::HasDisplay;
            const int celda = t->itemDelegateForIndex(mayor)->sizeHint(opcion, mayor).width() +
                              (t->showGrid() ? 1 : 0);
            ancho = std::max(ancho, celda);
        }
        if (ancho > t->columnWidth(c)) t->setColumnWidth(c, ancho);
    }
    h->setProperty(kAjustando, false);
}

Qt::Alignment AlineacionGrid1(int columna) {
    if (columna < 0 || columna >= 10) return kCentro;
    return kColumnasRegistro[columna].alineacion;
}

} // namespace brivalon
