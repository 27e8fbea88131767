// The print dialog: the controls, the report as it comes out on paper (printed to PDF and read
// back with poppler's pdftotext), the tariffs reread from the file at every print, the job
// with no section ticked, and the way out to a PDF file when there is no default printer.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/bono.h"
#include "core/llamada.h"
#include "platform/qt/impresora_qt.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "support/estado_prueba.h"
#include "support/numero.h"
#include "support/tabla_prueba.h"
#include "tools/fimprimir.h"
#include "ventanas/estado.h"
#include "ventanas/grid_registro.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;
using prueba::F;

// The words of one printed line as (column, word), the column counted from 1 in character
// widths from the left edge of column 1.
using LineaPdf = std::vector<std::pair<int, std::string>>;

struct PaginaPdf {
    std::vector<LineaPdf> lineas; // top to bottom
    std::vector<double> alturas;  // the top of each line, in points
};

int Caracteres(const std::string& t) {
    int n = 0;
    for (const char c : t) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Reads the PDF's pages with pdftotext -bbox. The first word of the first non-empty page sets
// the origin and the character width: every report line starting at column 1 gives one.
std::vector<PaginaPdf> LeerPdf(const fs::path& pdf, const fs::path& carpeta) {
    const fs::path html = carpeta / "palabras.html";
    const std::string orden =
        "pdftotext -bbox '" + pdf.string() + "' '" + html.string() + "' 2>/dev/null";
    if (std::system(orden.c_str()) != 0) {
        ADD_FAILURE() << "pdftotext (poppler-utils) failed or is missing: " << orden;
        return {};
    }
    std::ifstream f(html);
    std::stringstream todo;
    todo << f.rdbuf();
    const std::string texto = todo.str();
    struct Palabra {
        double x0, y0, x1;
        std::string texto;
    };
    std::vector<std::vector<std::vector<Palabra>>> paginas;
    static const std::regex elemento(R"lit(<page [^>]*>|<word [^>]*>[^<]*</word>)lit");
    static const std::regex palabra(
        R"lit(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" )lit"
        R"lit(yMax="[0-9.]+">([^<]*)</word>)lit");
    for (std::sregex_iterator it(texto.begin(), texto.end(), elemento), fin; it != fin; ++it) {
        const std::string e = it->str();
        std::smatch m;
        if (e.rfind("<page", 0) == 0) {
            paginas.emplace_back();
        } else if (std::regex_match(e, m, palabra) && !paginas.empty()) {
            std::string t = m[4];
            for (size_t p; (p = t.find("&amp;")) != std::string::npos;) t.replace(p, 5, "&");
            const Palabra w{prueba::NumeroC(m[1].str()), prueba::NumeroC(m[2].str()),
                            prueba::NumeroC(m[3].str()), t};
            auto& lineas = paginas.back();
            auto linea = std::find_if(lineas.begin(), lineas.end(), [&](const auto& l) {
                return std::abs(l.front().y0 - w.y0) < 0.5;
            });
            if (linea == lineas.end()) linea = lineas.insert(lineas.end(), std::vector<Palabra>{});
            linea->push_back(w);
        }
    }
    std::vector<PaginaPdf> salida;
    std::optional<std::pair<double, double>> origen; // x of column 1, character width
    for (auto& p : paginas) {
        std::sort(p.begin(), p.end(),
                  [](const auto& a, const auto& b) { return a.front().y0 < b.front().y0; });
        PaginaPdf pagina;
        for (auto& l : p) {
            std::sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a.x0 < b.x0; });
            if (!origen) {
                const Palabra& w = l.front();
                origen = {w.x0, (w.x1 - w.x0) / Caracteres(w.texto)};
            }
            LineaPdf linea;
            for (const Palabra& w : l) {
                linea.emplace_back(
                    1 + static_cast<int>(std::lround((w.x0 - origen->first) / origen->second)),
                    w.texto);
            }
            pagina.lineas.push_back(std::move(linea));
            pagina.alturas.push_back(l.front().y0);
        }
        salida.push_back(std::move(pagina));
    }
    return salida;
}

// A printer whose jobs are written as PDF files, so that the tests read what came out; without
// a name it stands for a system with no default printer.
class ImpresoraPrueba final : public Impresora {
public:
    std::optional<std::string> PorDefecto() override { return nombre; }
    bool Imprimir(const TextoImpreso& texto, std::string& error) override {
        ++trabajos;
        if (!fallo.empty()) {
            error = fallo;
            return false;
        }
        return qt.ImprimirPdf(texto, salida.string(), error);
    }
    bool ImprimirPdf(const TextoImpreso& texto, const std::string& ruta,
                     std::string& error) override {
        rutas_pdf.push_back(ruta);
        if (!fallo.empty()) {
            error = fallo;
            return false;
        }
        return qt.ImprimirPdf(texto, ruta, error);
    }

    std::optional<std::string> nombre = "Prueba";
    std::string fallo; // when not empty, every job fails with this message
    fs::path salida;   // where the printed jobs go
    int trabajos = 0;
    std::vector<std::string> rutas_pdf;
    ImpresoraQt qt;
};

class FImprimirTest : public ::testing::Test, public prueba::EstadoDePrueba {
protected:
    FImprimirTest() : EstadoDePrueba(F(2026, 12, 1), F(2027, 1, 31, 23, 59, 59)) {
        respuesta = true;
        // The reference tariff (weekdays 20 from 08:00:00 to 21:59:59, 8 from 22:00:00 to
        // 07:59:59) and one whose weekday normal price is the text 12.50.
        prueba::EscribirTabla(
            carpeta / "Tarifas.Dat",
            {prueba::TarifaEjemplo(),
             prueba::TarifaEjemplo("Bono 10 Dia").Precio(prueba::kSemN, "12.50")});
        // The main tariff object is never loaded here: what the report shows of the tariffs
        // comes from the file.
        log.AnadirItem(F(2026, 12, 7), prueba::H(9, 0), "00:04:59", "20", 0, "Metropolitana",
                       "Casa", "", 0, 120, 30);
        impresora.salida = carpeta / "impreso.pdf";
        ventana = new fImprimir(estado, &modelo, &impresora);
        ventana->pedir_pdf = [this] {
            ++pedidos_pdf;
            return ruta_pdf;
        };
    }
    ~FImprimirTest() override { delete ventana.data(); }

    template <class T> T* C(const char* nombre) const {
        return ventana->findChild<T*>(QString::fromUtf8(nombre));
    }
    void Marcar(bool registro, bool tarifas) {
        C<QCheckBox>("Check1")->setChecked(registro);
        C<QCheckBox>("Check2")->setChecked(tarifas);
    }
    void Pulsar(const char* boton) { C<QPushButton>(boton)->click(); }

    ModeloGridRegistro modelo{log};
    ImpresoraPrueba impresora;
    QPointer<fImprimir> ventana;
    std::string ruta_pdf;
    int pedidos_pdf = 0;
};

TEST_F(FImprimirTest, ControlesYTextos) {
    EXPECT_EQ(ventana->windowTitle(), "Imprimir");
    ASSERT_NE(C<QGroupBox>("Frame1"), nullptr);
    EXPECT_EQ(C<QGroupBox>("Frame1")->title(), "Seleccione los datos a imprimir ");
    const std::pair<const char*, const char*> botones[] = {{"Check1", "&Registro de llamadas."},
                                                           {"Check2", "&Tarifas"},
                                                           {"cmdImprimir", "&Imprimir"},
                                                           {"cmdCancelar", "&Cancelar"},
                                                           {"cmdPdf", "Guardar como &PDF..."}};
    for (const auto& [nombre, texto] : botones) {
        SCOPED_TRACE(nombre);
        auto* b = C<QAbstractButton>(nombre);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(texto));
    }
}

// Both sections in one job, as the page shows them. Expected columns: grid column c starts at
// 12 x c (column 1 for the first); in "Coste: 20 Inicio: 08:00 Final: 21:59" the words start at
// 1, 8, 11, 19, 25 and 32, and the reduced period's at 40, 47, 49, 57, 63 and 70.
TEST_F(FImprimirTest, RegistroYTarifasEnUnTrabajo) {
    modelo.Fijar({0}, {20});
    ventana->show();
    Marcar(true, true);
    Pulsar("cmdImprimir");
    EXPECT_EQ(impresora.trabajos, 1);
    EXPECT_TRUE(mensajes.empty());
    EXPECT_TRUE(ventana->isVisible()); // printing leaves the dialog open

    const auto paginas = LeerPdf(impresora.salida, carpeta.Ruta());
    ASSERT_EQ(paginas.size(), 1u);
    const auto& lineas = paginas[0].lineas;
    // The register: title, period, header, the row on one line (the "Tarifa" column as wide as
    // "Metropolitana" and a space); then "Tarifas" and, per tariff, name, fee, included time
    // and three day kinds of two lines each.
    ASSERT_EQ(lineas.size(), 4u + 1u + 2u * 9u);
    const LineaPdf esperadas[] = {
        {{1, "Registro"}, {10, "de"}, {13, "llamadas"}},
        {{1, "Periodo"},
         {9, "desde"},
         {15, "el"},
         {18, "01/12/2026"},
         {29, "hasta"},
         {35, "el"},
         {38, "31/01/2027"}},
        {{1, "Dia"},
         {12, "Hora"},
         {24, "Duracion"},
         {36, "Coste"},
         {48, "Tarifa"},
         {62, "Tipo"},
         {74, "Bono"},
         {86, "Conexion"},
         {98, "Kbs"},
         {102, "Recibi"},
         {110, "Kbs"},
         {114, "Enviad"}},
        {{1, "07/12/2026"},
         {12, "09:00:00"},
         {24, "00:04:59"},
         {36, "20"},
         {48, "Metropolitana"},
         {62, "Normal"},
         {74, "No"},
         {86, "Casa"},
         {98, "120"},
         {110, "30"}},
        {{1, "Tarifas"}},
        {{1, "Metropolitana"}},
        {{1, "Importe"}, {9, "conexion:"}, {19, "10"}},
        {{1, "Tiempo"}, {8, "incluido"}, {17, "01:00"}, {23, "(mm:ss)"}},
        {{1, "Semana"},
         {8, "tarifa"},
         {15, "normal"},
         {40, "Semana"},
         {47, "tarifa"},
         {54, "reducida"}},
        {{1, "Coste:"},
         {8, "20"},
         {11, "Inicio:"},
         {19, "08:00"},
         {25, "Final:"},
         {32, "21:59"},
         {40, "Coste:"},
         {47, "8"},
         {49, "Inicio:"},
         {57, "22:00"},
         {63, "Final:"},
         {70, "07:59"}},
    };
    for (size_t i = 0; i < std::size(esperadas); ++i) {
        SCOPED_TRACE("linea " + std::to_string(i));
        EXPECT_EQ(lineas[i], esperadas[i]);
    }
    // The second tariff's weekday normal price 12.50 prints whole; the words after it move
    // three columns to the right of the first tariff's, the reduced period one.
    EXPECT_EQ(lineas[14], (LineaPdf{{1, "Bono"}, {6, "10"}, {9, "Dia"}}));
    EXPECT_EQ(lineas[18], (LineaPdf{{1, "Coste:"},
                                    {8, "12,50"},
                                    {14, "Inicio:"},
                                    {22, "08:00"},
                                    {28, "Final:"},
                                    {35, "21:59"},
                                    {41, "Coste:"},
                                    {48, "8"},
                                    {50, "Inicio:"},
                                    {58, "22:00"},
                                    {64, "Final:"},
                                    {71, "07:59"}}));
    // Lines follow one line spacing apart, but between the last row and "Tarifas" lie the two
    // empty lines of the two carriage returns.
    const auto& y = paginas[0].alturas;
    const double salto = y[1] - y[0];
    EXPECT_NEAR(y[3] - y[2], salto, 0.01);
    EXPECT_NEAR(y[4] - y[3], 3 * salto, 0.01);
}

// The register section of an empty grid: title, period line, header row and the empty row,
// which prints no word.
TEST_F(FImprimirTest, GridVacio) {
    modelo.Fijar({}, {});
    Marcar(true, false);
    const auto lineas = ventana->Informe().Lineas();
    ASSERT_EQ(lineas.size(), 4u);
    EXPECT_TRUE(lineas[3].empty());

    Pulsar("cmdImprimir");
    const auto paginas = LeerPdf(impresora.salida, carpeta.Ruta());
    ASSERT_EQ(paginas.size(), 1u);
    ASSERT_EQ(paginas[0].lineas.size(), 3u);
    EXPECT_EQ(paginas[0].lineas[0].front().second, "Registro");
    EXPECT_EQ(paginas[0].lineas[1].front().second, "Periodo");
    EXPECT_EQ(paginas[0].lineas[2].front(), (std::pair<int, std::string>{1, "Dia"}));
}

// With neither box ticked the job is still made and ended: one blank page.
TEST_F(FImprimirTest, NingunaCasilla) {
    Marcar(false, false);
    Pulsar("cmdImprimir");
    EXPECT_EQ(impresora.trabajos, 1);
    EXPECT_TRUE(mensajes.empty());
    const auto paginas = LeerPdf(impresora.salida, carpeta.Ruta());
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_TRUE(paginas[0].lineas.empty());
}

// The tariffs are read from the file at each print: a tariff written after the dialog opened
// and after a first print shows in the next one.
// The report's period line names the days the grid's rows come from (all calls, a filter's);
// the billing period only while the grid has not been filled.
TEST_F(FImprimirTest, ElPeriodoEsElDeLasFilas) {
    Marcar(true, false);
    struct Caso {
        const char* nombre;
        std::optional<std::pair<FechaHora, FechaHora>> dias;
        const char* linea;
    };
    const Caso kCasos[] = {
        {"sin llenar", std::nullopt, "Periodo desde el 01/12/2026 hasta el 31/01/2027"},
        {"todas las llamadas", std::pair{F(2026, 3, 4), F(2026, 12, 20)},
         "Periodo desde el 04/03/2026 hasta el 20/12/2026"},
    };
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        estado.dias_grid = c.dias;
        EXPECT_NE(ventana->Informe().Texto().find(c.linea), std::string::npos)
            << ventana->Informe().Texto();
    }
}

TEST_F(FImprimirTest, TarifasReleidasEnCadaImpresion) {
    Marcar(false, true);
    EXPECT_NE(ventana->Informe().Texto().find("Bono 10 Dia"), std::string::npos);
    prueba::EscribirTabla(carpeta / "Tarifas.Dat", {prueba::TarifaEjemplo("Nocturna")});
    const std::string texto = ventana->Informe().Texto();
    EXPECT_NE(texto.find("Nocturna"), std::string::npos);
    EXPECT_EQ(texto.find("Bono 10 Dia"), std::string::npos);
}

// No default printer: the user is told and asked whether to save a PDF instead; the file is
// asked for only on Yes, and written only when one is given.
TEST_F(FImprimirTest, SinImpresoraOfrecePdf) {
    impresora.nombre.reset();
    struct Caso {
        bool si;
        bool con_ruta;
        int pedidos;
        bool escrito;
    } const casos[] = {{false, true, 0, false}, {true, false, 1, false}, {true, true, 1, true}};
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(n);
        respuesta = c.si;
        ruta_pdf =
            c.con_ruta ? (carpeta / ("informe" + std::to_string(n++) + ".pdf")).string() : "";
        preguntas.clear();
        pedidos_pdf = 0;
        Marcar(false, true);
        Pulsar("cmdImprimir");
        EXPECT_EQ(impresora.trabajos, 0);
        ASSERT_EQ(preguntas.size(), 1u);
        EXPECT_EQ(preguntas[0].titulo, "Imprimir");
        EXPECT_TRUE(preguntas[0].texto.contains("No hay ninguna impresora predeterminada"));
        EXPECT_TRUE(preguntas[0].texto.contains("PDF"));
        EXPECT_EQ(pedidos_pdf, c.pedidos);
        EXPECT_EQ(!ruta_pdf.empty() && fs::exists(ruta_pdf), c.escrito);
        if (c.escrito) {
            const auto paginas = LeerPdf(ruta_pdf, carpeta.Ruta());
            ASSERT_FALSE(paginas.empty());
            ASSERT_FALSE(paginas[0].lineas.empty());
            EXPECT_EQ(paginas[0].lineas[0], (LineaPdf{{1, "Tarifas"}}));
        }
    }
    EXPECT_TRUE(mensajes.empty());
}

// "Guardar como PDF..." writes the PDF even with a default printer, and never prints; a failed
// job, on paper or in a file, is told to the user with the printer's message.
TEST_F(FImprimirTest, BotonPdfYFallos) {
    Marcar(true, false);
    ruta_pdf = (carpeta / "guardado.pdf").string();
    Pulsar("cmdPdf");
    EXPECT_EQ(impresora.trabajos, 0);
    EXPECT_EQ(impresora.rutas_pdf, std::vector<std::string>{ruta_pdf});
    const auto paginas = LeerPdf(ruta_pdf, carpeta.Ruta());
    ASSERT_EQ(paginas.size(), 1u);
    ASSERT_FALSE(paginas[0].lineas.empty());
    EXPECT_EQ(paginas[0].lineas[0].front().second, "Registro");
    EXPECT_TRUE(mensajes.empty());

    impresora.fallo = "No se ha podido imprimir en la impresora «Prueba».";
    for (const char* boton : {"cmdImprimir", "cmdPdf"}) {
        SCOPED_TRACE(boton);
        mensajes.clear();
        Pulsar(boton);
        ASSERT_EQ(mensajes.size(), 1u);
        EXPECT_EQ(mensajes[0].icono, QMessageBox::Warning);
        EXPECT_EQ(mensajes[0].titulo, "Imprimir");
        EXPECT_EQ(mensajes[0].texto, QString::fromStdString(impresora.fallo));
    }
}

// A job handed to the printer (or written as a PDF) is said once, without waiting, with where
// it went; a failed one is only told as the failure it is.
TEST_F(FImprimirTest, CadaTrabajoHechoSeDice) {
    Marcar(true, false);
    Pulsar("cmdImprimir");
    ASSERT_EQ(notificaciones.size(), 1u);
    EXPECT_EQ(notificaciones[0], "El informe se ha enviado a la impresora «Prueba».");
    ruta_pdf = (carpeta / "guardado.pdf").string();
    Pulsar("cmdPdf");
    ASSERT_EQ(notificaciones.size(), 2u);
    EXPECT_EQ(notificaciones[1],
              QStringLiteral("El informe se ha guardado en %1.").arg(QString::fromStdString(ruta_pdf)));
    impresora.fallo = "No se ha podido imprimir en la impresora «Prueba».";
    Pulsar("cmdImprimir");
    Pulsar("cmdPdf");
    EXPECT_EQ(notificaciones.size(), 2u);
    EXPECT_EQ(mensajes.size(), 2u);
}

TEST_F(FImprimirTest, CancelarCierraYDescarga) {
    ventana->show();
    Pulsar("cmdCancelar");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ventana.isNull());
}

} // namespace
} // namespace brivalon
