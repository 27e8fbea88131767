#include "ventanas/tablas.h"

#include <QAbstractItemView>
#include <QHeaderView>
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
    h->setProperty(kAjustando, true);
    for (int c = 0; c < t->model()->columnCount(); ++c) {
        if (tocadas.contains(c) || t->isColumnHidden(c)) continue;
        const int ancho = std::max(static_cast<const QAbstractItemView*>(t)->sizeHintForColumn(c),
                                   h->sectionSizeHint(c));
        if (ancho > t->columnWidth(c)) t->setColumnWidth(c, ancho);
    }
    h->setProperty(kAjustando, false);
}

Qt::Alignment AlineacionGrid1(int columna) {
    if (columna < 0 || columna >= 10) return kCentro;
    return kColumnasRegistro[columna].alineacion;
}

} // namespace brivalon
