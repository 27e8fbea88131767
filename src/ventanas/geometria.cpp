#include "ventanas/geometria.h"

#include <QWidget>

#include <exception>
#include <string>

#include "core/archivo.h"

namespace brivalon {

GeometriaVentanas::GeometriaVentanas(std::filesystem::path archivo)
    : archivo_(std::move(archivo)) {}

void GeometriaVentanas::Cargar() {
    geometrias_.clear();
    std::optional<std::string> datos;
    try {
        datos = LeerArchivo(archivo_);
    } catch (const std::exception&) {
        return;
    }
    if (!datos) return;
    const QStringList lineas =
        QString::fromUtf8(datos->data(), static_cast<qsizetype>(datos->size()))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& linea : lineas) {
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        if (igual <= 0) continue;
        const QString nombre = linea.left(igual).trimmed();
        const auto valor = QByteArray::fromBase64Encoding(linea.mid(igual + 1).trimmed().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!nombre.isEmpty() && valor) geometrias_[nombre] = *valor;
    }
}

bool GeometriaVentanas::Salvar() const {
    std::string texto;
    for (const auto& [nombre, geometria] : geometrias_)
        texto += nombre.toStdString() + "=" + geometria.toBase64().toStdString() + "\n";
    try {
        EscribirAtomico(archivo_, texto);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void GeometriaVentanas::Guardar(const QWidget* ventana) {
    if (ventana == nullptr || ventana->objectName().isEmpty()) return;
    geometrias_[ventana->objectName()] = ventana->saveGeometry();
}

bool GeometriaVentanas::Restaurar(QWidget* ventana) const {
    if (ventana == nullptr) return false;
    const auto g = geometrias_.find(ventana->objectName());
    return g != geometrias_.end() && ventana->restoreGeometry(g->second);
}

} // namespace brivalon
