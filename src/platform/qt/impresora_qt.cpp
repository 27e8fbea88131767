#include "platform/qt/impresora_qt.h"

#include <algorithm>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

namespace brivalon {

namespace {

constexpr double kPuntos = 10; // font size, points
constexpr double kMargen = 15; // every margin, millimetres
const char* const kSinImpresora = "No hay ninguna impresora predeterminada.";

QFont FuenteFija() {
    QFont fuente = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fuente.setPointSizeF(kPuntos);
    if (!QFontInfo(fuente).fixedPitch()) {
        // Desktops without a configured fixed font: let the font matching pick a monospace one.
        fuente.setFamily(QStringLiteral("monospace"));
        fuente.setStyleHint(QFont::TypeWriter);
        fuente.setFixedPitch(true);
    }
    return fuente;
}

// One job: every line of the text, paged. False when the device could not be opened.
bool Pintar(const TextoImpreso& texto, QPrinter& impresora) {
    impresora.setDocName(QStringLiteral("Brivalon"));
    impresora.setPageMargins(QMarginsF(kMargen, kMargen, kMargen, kMargen),
                             QPageLayout::Millimeter);
    // The widest line decides the page: portrait while it fits, else landscape, and a smaller
    // font when even that is too narrow (the register's ten columns need about 120).
    int columnas = 0;
    for (const TextoImpreso::Linea& linea : texto.Lineas())
        for (const TextoImpreso::Trozo& trozo : linea)
            columnas =
                std::max(columnas,
                         trozo.columna - 1 +
                             static_cast<int>(QString::fromStdString(trozo.texto).toUcs4().size()));
    QFont fuente = FuenteFija();
    const auto cabe = [&](const QFont& f) {
        const QFontMetricsF m(f, &impresora);
        return columnas * m.horizontalAdvance(QLatin1Char('0')) <=
               impresora.pageRect(QPrinter::DevicePixel).width();
    };
    if (!cabe(fuente)) impresora.setPageOrientation(QPageLayout::Landscape);
    if (!cabe(fuente) && columnas > 0) {
        const QFontMetricsF m(fuente, &impresora);
        fuente.setPointSizeF(kPuntos * impresora.pageRect(QPrinter::DevicePixel).width() /
                             (columnas * m.horizontalAdvance(QLatin1Char('0'))) * 0.98);
    }
    QPainter pintor;
    if (!pintor.begin(&impresora)) return false;
    pintor.setFont(fuente);
    // Metrics at the printer's own resolution, unrounded, so that a column far to the right
    // still lies where the glyphs of a long piece end; the painter's origin is the top-left
    // margin.
    const QFontMetricsF metricas(fuente, &impresora);
    const double ancho = metricas.horizontalAdvance(QLatin1Char('0'));
    const double salto = metricas.lineSpacing();
    const double alto = impresora.pageRect(QPrinter::DevicePixel).height();

    double base = metricas.ascent(); // baseline of the next line
    bool paginaVacia = true;
    for (const TextoImpreso::Linea& linea : texto.Lineas()) {
        if (!paginaVacia && base + metricas.descent() > alto) {
            impresora.newPage();
            base = metricas.ascent();
        }
        for (const TextoImpreso::Trozo& trozo : linea) {
            pintor.drawText(QPointF((trozo.columna - 1) * ancho, base),
                            QString::fromStdString(trozo.texto));
        }
        base += salto;
        paginaVacia = false;
    }
    pintor.end();
    return impresora.printerState() != QPrinter::Error;
}

} // namespace

std::optional<std::string> ImpresoraQt::PorDefecto() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return std::nullopt;
    return info.printerName().toStdString();
}

bool ImpresoraQt::Imprimir(const TextoImpreso& texto, std::string& error) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        error = kSinImpresora;
        return false;
    }
    QPrinter impresora(info, QPrinter::HighResolution);
    if (!Pintar(texto, impresora)) {
        error =
            "No se ha podido imprimir en la impresora «" + info.printerName().toStdString() + "».";
        return false;
    }
    return true;
}

bool ImpresoraQt::ImprimirPdf(const TextoImpreso& texto, const std::string& ruta,
                              std::string& error) {
    if (ruta.empty()) {
        error = "Falta el nombre del archivo PDF.";
        return false;
    }
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFileName(QString::fromStdString(ruta));
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setPageSize(QPageSize(QPageSize::A4));
    if (!Pintar(texto, impresora)) {
        error = "No se ha podido escribir el archivo " + ruta + ".";
        return false;
    }
    return true;
}

} // namespace brivalon
