#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QPrinterInfo>

#include "platform/qt/impresora_qt.h"
#include "support/carpeta_temporal.h"
#include "support/numero.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;

TEST(Aplicacion, ExisteAntesDeLasPruebas) {
    // The program's own main made it; with gtest_main's main every Qt service would lack it.
    EXPECT_NE(QCoreApplication::instance(), nullptr);
}

// One word of the PDF as poppler's pdftotext -bbox finds it: its box in points (origin at the
// page's top left) and its text.
struct Palabra {
    double x0, y0, x1, y1;
    std::string texto;
};
using LineaPdf = std::vector<Palabra>; // the words of one baseline, left to right
struct PaginaPdf {
    double alto = 0;
    std::vector<LineaPdf> lineas; // top to bottom
};

std::string SinEntidades(std::string t) {
    const std::pair<const char*, const char*> entidades[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entidad, caracter] : entidades) {
        for (size_t p; (p = t.find(entidad)) != std::string::npos;) {
            t.replace(p, std::string(entidad).size(), caracter);
        }
    }
    return t;
}

int Caracteres(const std::string& t) {
    int n = 0;
    for (const char c : t) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

constexpr double kMargen = 15 / 25.4 * 72; // 15 mm in points

class ImpresoraQtTest : public testing::Test {
protected:
    std::vector<PaginaPdf> LeerPdf(const fs::path& pdf) {
        const fs::path html = carpeta / "palabras.html";
        const std::string orden = "pdftotext -bbox '" + pdf.string() + "' '" + html.string() + "'";
        if (std::system(orden.c_str()) != 0) {
            ADD_FAILURE() << "pdftotext (poppler-utils) failed or is missing: " << orden;
            return {};
        }
        std::ifstream f(html);
        std::stringstream todo;
        todo << f.rdbuf();
        const std::string texto = todo.str();
        static const std::regex pagina(R"re(<page width="[0-9.]+" height="([0-9.]+)">)re");
        static const std::regex palabra(
            R"lit(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)lit");
        static const std::regex elemento(R"lit(<page [^>]*>|<word [^>]*>[^<]*</word>)lit");
        std::vector<PaginaPdf> paginas;
        for (std::sregex_iterator it(texto.begin(), texto.end(), elemento), fin; it != fin; ++it) {
            const std::string e = it->str();
            std::smatch m;
            if (std::regex_match(e, m, pagina)) {
                paginas.push_back({prueba::NumeroC(m[1].str()), {}});
            } else if (std::regex_match(e, m, palabra) && !paginas.empty()) {
                Palabra w{prueba::NumeroC(m[1].str()), prueba::NumeroC(m[2].str()),
                          prueba::NumeroC(m[3].str()), prueba::NumeroC(m[4].str()),
                          SinEntidades(m[5])};
                // Words of one line share their top (pdftotext may give them block by block).
                auto& lineas = paginas.back().lineas;
                auto linea = std::find_if(lineas.begin(), lineas.end(), [&](const LineaPdf& l) {
                    return std::abs(l.front().y0 - w.y0) < 0.5;
                });
                if (linea == lineas.end()) linea = lineas.insert(lineas.end(), LineaPdf{});
                linea->push_back(w);
            }
        }
        for (auto& p : paginas) {
            std::sort(p.lineas.begin(), p.lineas.end(), [](const LineaPdf& a, const LineaPdf& b) {
                return a.front().y0 < b.front().y0;
            });
            for (auto& l : p.lineas) {
                std::sort(l.begin(), l.end(),
                          [](const Palabra& a, const Palabra& b) { return a.x0 < b.x0; });
            }
        }
        return paginas;
    }

    prueba::CarpetaTemporal carpeta;
    ImpresoraQt impresora;
};

// The report column (from 1) of every word of the line, measured from the left margin `x` in
// character widths `ancho`.
std::vector<std::pair<int, std::string>> Columnas(const LineaPdf& linea, double x, double ancho) {
    std::vector<std::pair<int, std::string>> columnas;
    for (const Palabra& w : linea) {
        columnas.emplace_back(1 + static_cast<int>(std::lround((w.x0 - x) / ancho)), w.texto);
    }
    return columnas;
}

// A register laid out at the stops 12 and 24: in the printed page every field starts at its
// column, also for a row whose first cell runs past its stop (its second cell is on the next
// line, at the stop) and for cells with "ñ"; the lines lie one line spacing apart.
TEST_F(ImpresoraQtTest, ColumnasAlineadasEnElPdf) {
    const std::vector<std::vector<std::string>> filas = {
        {"Dia", "Hora", "Importe"},
        {"01/02/1999", "10:05:00", "1,25"},
        {"Conexión muy larga", "Año", "0,50"},
        {"x", "mañana", "<12,00&>"},
    };
    TextoImpreso texto;
    texto.Escribir("Registro de llamadas");
    texto.FinLinea();
    for (const auto& fila : filas) {
        for (size_t c = 0; c < fila.size(); ++c) {
            texto.Escribir(fila[c]);
            texto.Tab(12 * static_cast<int>(c + 1));
        }
        texto.FinLinea();
    }
    const fs::path pdf = carpeta / "informe.pdf";
    std::string error;
    ASSERT_TRUE(impresora.ImprimirPdf(texto, pdf.string(), error)) << error;
    EXPECT_EQ(error, "");

    const auto paginas = LeerPdf(pdf);
    ASSERT_EQ(paginas.size(), 1u);
    const auto& lineas = paginas[0].lineas;
    // The title, the header, one row, the long row on two lines, the last row.
    ASSERT_EQ(lineas.size(), 6u);
    const Palabra& registro = lineas[0][0];
    ASSERT_EQ(registro.texto, "Registro");
    EXPECT_NEAR(registro.x0, kMargen, 1.5);
    EXPECT_NEAR(registro.y0, kMargen, 1.5);
    // In a fixed-pitch font every character is as wide as an eighth of "Registro".
    const double ancho = (registro.x1 - registro.x0) / 8;

    using C = std::vector<std::pair<int, std::string>>;
    const C esperadas[] = {
        {{1, "Registro"}, {10, "de"}, {13, "llamadas"}},
        {{1, "Dia"}, {12, "Hora"}, {24, "Importe"}},
        {{1, "01/02/1999"}, {12, "10:05:00"}, {24, "1,25"}},
        {{1, "Conexión"}, {10, "muy"}, {14, "larga"}},
        {{12, "Año"}, {24, "0,50"}},
        {{1, "x"}, {12, "mañana"}, {24, "<12,00&>"}},
    };
    for (size_t i = 0; i < lineas.size(); ++i) {
        SCOPED_TRACE("línea " + std::to_string(i + 1));
        EXPECT_EQ(Columnas(lineas[i], registro.x0, ancho), esperadas[i]);
        for (const Palabra& w : lineas[i]) {
            EXPECT_NEAR(w.x1 - w.x0, ancho * Caracteres(w.texto), 0.5) << w.texto;
        }
        if (i > 0) {
            EXPECT_NEAR(lineas[i][0].y0 - lineas[i - 1][0].y0, lineas[1][0].y0 - registro.y0, 0.01);
        }
    }
}

// More lines than a page holds: each page is filled down to its bottom margin and the rest goes
// on further pages, nothing lost or repeated, in order, at the same margins and columns.
TEST_F(ImpresoraQtTest, VariasPaginas) {
    // The A4 page less its margins is some 760 points high: even at one line every 10 points it
    // holds fewer than 80 lines, so 200 lines take at least three pages.
    constexpr int kLineas = 200;
    TextoImpreso texto;
    for (int i = 1; i <= kLineas; ++i) {
        texto.Escribir("Linea " + std::to_string(i));
        texto.Tab(20);
        texto.Escribir("fin");
        texto.FinLinea();
    }
    const fs::path pdf = carpeta / "largo.pdf";
    std::string error;
    ASSERT_TRUE(impresora.ImprimirPdf(texto, pdf.string(), error)) << error;

    const auto paginas = LeerPdf(pdf);
    ASSERT_GE(paginas.size(), 3u);
    ASSERT_GE(paginas[0].lineas.size(), 2u);
    const Palabra& primera = paginas[0].lineas[0][0];
    const double ancho = (primera.x1 - primera.x0) / 5; // "Linea"
    const double salto = paginas[0].lineas[1][0].y0 - primera.y0;
    int siguiente = 1;
    for (size_t p = 0; p < paginas.size(); ++p) {
        SCOPED_TRACE("página " + std::to_string(p + 1));
        const auto& lineas = paginas[p].lineas;
        ASSERT_FALSE(lineas.empty());
        EXPECT_NEAR(lineas.front()[0].y0, primera.y0, 0.01);
        const double fondo = paginas[p].alto - kMargen;
        EXPECT_LE(lineas.back()[0].y1, fondo + 0.5);
        // One more line would have crossed the bottom margin.
        if (p + 1 < paginas.size()) {
            EXPECT_GT(lineas.back()[0].y1 + salto, fondo - 0.5);
        }
        for (const LineaPdf& l : lineas) {
            const std::vector<std::pair<int, std::string>> esperada = {
                {1, "Linea"}, {7, std::to_string(siguiente)}, {20, "fin"}};
            EXPECT_EQ(Columnas(l, primera.x0, ancho), esperada);
            ++siguiente;
        }
    }
    EXPECT_EQ(siguiente, kLineas + 1);
}

TEST_F(ImpresoraQtTest, PdfVacioYErrores) {
    // An empty report is still a job: one blank page, a PDF also under a name without ".pdf".
    const fs::path vacio = carpeta / "vacio";
    std::string error;
    EXPECT_TRUE(impresora.ImprimirPdf(TextoImpreso(), vacio.string(), error)) << error;
    std::string cabecera(5, '\0');
    std::ifstream(vacio, std::ios::binary).read(cabecera.data(), 5);
    EXPECT_EQ(cabecera, "%PDF-");
    const auto paginas = LeerPdf(vacio);
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_TRUE(paginas[0].lineas.empty());

    for (const std::string& ruta : {(carpeta / "no-existe" / "x.pdf").string(), std::string()}) {
        SCOPED_TRACE(ruta);
        TextoImpreso texto;
        texto.Escribir("algo");
        error.clear();
        EXPECT_FALSE(impresora.ImprimirPdf(texto, ruta, error));
        EXPECT_NE(error, "");
    }
}

TEST_F(ImpresoraQtTest, ImpresoraPredeterminada) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull()) {
        // Never print on a real printer from a test; only the name is checked.
        EXPECT_EQ(impresora.PorDefecto(), info.printerName().toStdString());
        return;
    }
    EXPECT_EQ(impresora.PorDefecto(), std::nullopt);
    TextoImpreso texto;
    texto.Escribir("algo");
    std::string error;
    EXPECT_FALSE(impresora.Imprimir(texto, error));
    EXPECT_EQ(error, "No hay ninguna impresora predeterminada.");
}

} // namespace
} // namespace brivalon
