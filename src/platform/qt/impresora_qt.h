#pragma once
// The printed report on the default printer, or in a PDF file, through Qt Print Support.

#include <optional>
#include <string>

#include "platform/plataforma.h"

namespace brivalon {

// Prints a TextoImpreso in a fixed-pitch font of 10 points: the text of column c starts
// (c - 1) character widths from the left margin, lines follow one line spacing apart and a new
// page starts when the next line would not fit above the bottom margin. Text longer than the
// line is cut at the page edge. The same painting serves the printer and the PDF file.
class ImpresoraQt final : public Impresora {
public:
    std::optional<std::string> PorDefecto() override;
    bool Imprimir(const TextoImpreso& texto, std::string& error) override;
    // An A4 PDF; false with a Spanish message when the file cannot be written.
    bool ImprimirPdf(const TextoImpreso& texto, const std::string& ruta,
                     std::string& error) override;
};

} // namespace brivalon
