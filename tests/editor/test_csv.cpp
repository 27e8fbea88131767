// The tariff table as CSV: what is written, what a spreadsheet may hand back, and what is refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/llamada.h"
#include "core/tarifa.h"
#include "editor/csv_tarifas.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

using prueba::H;

// Position 0 the reference tariff, 1 to 4 flat bono tariffs, 5 a name with the separator and
// quotes in it.
cLlamada Tabla() {
    // Six tariffs in all, one more than the five that ImportarCsv requires, so the export of this
    // table can be imported again. The order of the Anadir calls fixes the positions: position p
    // is written on line p + 2 of the CSV, below the header.
    cLlamada t{std::filesystem::path()};
    prueba::Anadir(t, prueba::TarifaEjemplo());
    for (const char* b : {"10DIA", "50DIA", "10NOCHE", "50NOCHE"})
        prueba::Anadir(t, prueba::TarifaPlana(b, "0"));
    // The separator and the quotes in the name force the export to quote the field. Cuota's 3 and
    // 20 come out as the included time "03:20".
    prueba::Anadir(t, prueba::TarifaEjemplo("Dúo; \"Casa\"").Cuota("12.5", 3, 20));
    return t;
}

// ASSERT_EQ needs a void function and leaves only this helper, not the calling test. Checking the
// counts first keeps the loop from asking b for positions it does not have.
void ExpectMismasTarifas(const cLlamada& a, const cLlamada& b) {
    ASSERT_EQ(a.Count(), b.Count());
    for (int p = 0; p < a.Count(); ++p)
        for (int c = 0; c < kCamposTarifa; ++c)
            EXPECT_EQ(a.Valor(p, ClaveDeCampo(c)), b.Valor(p, ClaveDeCampo(c)))
                << "posición " << p << ", " << ClaveDeCampo(c);
}

// Splits on CR LF only, so a bare LF would stay inside a line. For "a\r\nb\r\n" en goes 0, 3, 6
// and ends at the size; an unterminated tail is not returned but makes the last check fail.
std::vector<std::string> Lineas(const std::string& s) {
    std::vector<std::string> l;
    size_t en = 0;
    for (size_t fin; (fin = s.find("\r\n", en)) != std::string::npos; en = fin + 2)
        l.push_back(s.substr(en, fin - en));
    EXPECT_EQ(en, s.size()) << "every line ends with CR LF";
    return l;
}

TEST(EditorCsv, ExportaUnaLineaPorTarifaConLasClaves) {
    const auto l = Lineas(ExportarCsv(Tabla()));
    // The header and six tariffs. It must be an ASSERT because l[6] is read further down.
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[0], "Nombre;Conexion.Importe;Conexion.Tiempo;"
                    "Semana.Normal.Importe;Semana.Normal.Inicio;Semana.Normal.Fin;"
                    "Semana.Reducida.Importe;Semana.Reducida.Inicio;Semana.Reducida.Fin;"
                    "Sabado.Normal.Importe;Sabado.Normal.Inicio;Sabado.Normal.Fin;"
                    "Sabado.Reducida.Importe;Sabado.Reducida.Inicio;Sabado.Reducida.Fin;"
                    "Festivo.Normal.Importe;Festivo.Normal.Inicio;Festivo.Normal.Fin;"
                    "Festivo.Reducida.Importe;Festivo.Reducida.Inicio;Festivo.Reducida.Fin");
    // The reference tariff as tabla_prueba.h describes it; 1 min 0 s included is "01:00".
    EXPECT_EQ(l[1], "Metropolitana;10;01:00;20;08:00:00;21:59:59;8;22:00:00;07:59:59;"
                    "15;08:00:00;13:59:59;5;14:00:00;07:59:59;0;00:00:00;00:00:00;"
                    "3;00:00:00;23:59:59");
    // Quoted, with its quotes doubled; 3 min 20 s included.
    EXPECT_EQ(l[6].substr(0, 28), "\"Dúo; \"\"Casa\"\"\";12.5;03:20;");
}

TEST(EditorCsv, IdaYVueltaDejaLaMismaTabla) {
    const cLlamada origen = Tabla();
    const std::string csv = ExportarCsv(origen);
    cLlamada destino{std::filesystem::path()};
    prueba::Anadir(destino, prueba::TarifaPlana("Vieja", "1")); // replaced, not kept
    // An empty text means the import succeeded; otherwise the text describes the error.
    ASSERT_EQ(ImportarCsv(csv, destino), "");
    ExpectMismasTarifas(origen, destino);
    // Compares the bytes too, which catches differences in quoting or number format that equal
    // field values would not show.
    EXPECT_EQ(ExportarCsv(destino), csv);
}

// A CSV made of the given columns and rows; a row gives the values that differ from a valid
// tariff named "T<row>".
const std::vector<std::string> kColumnas = [] {
    std::vector<std::string> c;
    for (int i = 0; i < kCamposTarifa; ++i) c.push_back(ClaveDeCampo(i));
    return c;
}();
using Fila = std::map<std::string, std::string>;

// Values go in raw, so a caller that needs quotes puts them in the value itself. Row f lands on
// line f + 2, the number the error texts are checked against. Lines end in LF alone, unlike the
// export's CR LF.
std::string Csv(const std::vector<std::string>& columnas, const std::vector<Fila>& filas,
                char sep = ';') {
    std::string s;
    for (size_t i = 0; i < columnas.size(); ++i) s += (i ? std::string(1, sep) : "") + columnas[i];
    s += "\n";
    for (size_t f = 0; f < filas.size(); ++f) {
        for (size_t i = 0; i < columnas.size(); ++i) {
            const std::string& col = columnas[i];
            // The default hours cover the whole day: 8:00 to 17:59:59 normal, 18:00 to 07:59:59
            // reduced. A column that is no tariff field, such as "Notas", stays empty.
            std::string v = col == "Nombre"                     ? "T" + std::to_string(f)
                            : col.ends_with(".Importe")         ? "1"
                            : col == "Conexion.Tiempo"          ? "00:00"
                            : col.ends_with(".Normal.Inicio")   ? "8:00"
                            : col.ends_with(".Normal.Fin")      ? "17:59:59"
                            : col.ends_with(".Reducida.Inicio") ? "18:00:00"
                            : col.ends_with(".Reducida.Fin")    ? "07:59:59"
                                                                : "";
            // A key that matches none of the columns is silently ignored, so a misspelt one leaves
            // the row valid.
            if (auto it = filas[f].find(col); it != filas[f].end()) v = it->second;
            s += (i ? std::string(1, sep) : "") + v;
        }
        s += "\n";
    }
    return s;
}

TEST(EditorCsv, LeeLoQueDevuelveUnaHojaDeCalculo) {
    // Columns in another order with one of the user's own, a byte-order mark, decimal commas,
    // times without seconds, the included time rewritten as mm:ss:00 and empty rows at the end.
    std::vector<std::string> columnas = {"Notas"};
    // Reverse order, so that values can only be placed right by the header's names, not by
    // position.
    for (int i = kCamposTarifa - 1; i >= 0; --i) columnas.push_back(ClaveDeCampo(i));
    // Five is the smallest table the import takes. Rows left empty here get Csv's defaults.
    std::vector<Fila> filas(5);
    filas[0] = {{"Nombre", "Metropolitana"},       {"Notas", "la de casa"},
                {"Conexion.Importe", "8,28"},      {"Conexion.Tiempo", "03:20:00"},
                {"Semana.Normal.Importe", "2,76"}, {"Semana.Normal.Inicio", "8:30"}};
    filas[2] = {{"Conexion.Tiempo", "1:05"}};
    // The ";;;;" row has fewer cells than the header but is skipped because all are empty; a short
    // row that holds data is refused, as the "corta" case checks.
    const std::string csv = "\xEF\xBB\xBF" + Csv(columnas, filas) + ";;;;\n\n";

    cLlamada t{std::filesystem::path()};
    ASSERT_EQ(ImportarCsv(csv, t), "");
    // Neither of the two empty rows at the end became a tariff.
    ASSERT_EQ(t.Count(), 5);
    EXPECT_EQ(TextoDe(t.Valor(0, "Nombre")), "Metropolitana");
    EXPECT_EQ(TextoDe(t.Valor(0, "Conexion.Importe")), "8.28");
    EXPECT_EQ(TextoDe(t.Valor(0, "Semana.Normal.Importe")), "2.76");
    // Stored with the minutes as the hour and the seconds as the minute: 3 min 20 s.
    EXPECT_EQ(t.Valor(0, "Conexion.Tiempo"), Variante(H(3, 20)));
    EXPECT_EQ(t.Valor(2, "Conexion.Tiempo"), Variante(H(1, 5)));
    EXPECT_EQ(t.Valor(0, "Semana.Normal.Inicio"), Variante(H(8, 30)));
    EXPECT_EQ(t.Valor(4, "Festivo.Reducida.Fin"), Variante(H(7, 59, 59)));
    EXPECT_EQ(TextoDe(t.Valor(4, "Nombre")), "T4");

    // A header separated by "," reads with ",": decimal commas then come quoted.
    filas[0]["Conexion.Importe"] = "\"8,28\"";
    filas[0]["Semana.Normal.Importe"] = "\"2,76\"";
    // "Notas" is not a tariff field, so changing it must not affect the comparison with t.
    filas[0]["Notas"] = "x";
    cLlamada u{std::filesystem::path()};
    ASSERT_EQ(ImportarCsv(Csv(columnas, filas, ','), u), "");
    ExpectMismasTarifas(t, u);
}

TEST(EditorCsv, RechazaLoQueElArchivoNoPuedeGuardar) {
    std::vector<std::string> sin_columna = kColumnas;
    sin_columna.pop_back(); // Festivo.Reducida.Fin
    // Enough rows that the minimum count is met and each case fails for its own reason.
    const std::vector<Fila> cinco(5);
    // Works on a copy of the five rows, so cases do not affect each other. Changing row 2, for
    // example, must be reported as "Línea 4".
    auto con = [&](size_t f, Fila cambios) {
        std::vector<Fila> filas = cinco;
        filas[f] = std::move(cambios);
        return Csv(kColumnas, filas);
    };
    struct Caso {
        const char* que;
        std::string csv;
        std::vector<const char*> piezas; // pieces of the error text
    };
    // "30:00" has more minutes than the hour part of a time of day can hold, and "03:20:15" has a
    // third part other than 00. The unclosed quote is reported on the line where it opens, and
    // "corta" adds a seventh line after five good rows.
    const Caso casos[] = {
        {"columna", Csv(sin_columna, cinco), {"Línea 1", "Festivo.Reducida.Fin"}},
        {"eñe", con(2, {{"Nombre", "Ñoño"}}), {"Línea 4", "deja de leer"}},
        {"largo", con(0, {{"Nombre", "ABCDEFGHIJKLMNOP"}}), {"Línea 2", "16 caracteres"}},
        {"repetido", con(1, {{"Nombre", "T0"}}), {"Línea 3", "T0", "ya está"}},
        {"importe",
         con(0, {{"Sabado.Normal.Importe", "abc"}}),
         {"Línea 2", "Sabado.Normal.Importe"}},
        {"importe largo",
         con(4, {{"Conexion.Importe", "12345678"}}),
         {"Línea 6", "Conexion.Importe", "8 caracteres"}},
        {"hora", con(0, {{"Semana.Normal.Fin", "25:00:00"}}), {"Línea 2", "Semana.Normal.Fin"}},
        {"incluido", con(0, {{"Conexion.Tiempo", "30:00"}}), {"Línea 2", "tiempo incluido"}},
        {"incluido con segundos",
         con(0, {{"Conexion.Tiempo", "03:20:15"}}),
         {"Línea 2", "tiempo incluido"}},
        {"cuatro", Csv(kColumnas, std::vector<Fila>(4)), {"4 tarifas", "al menos cinco"}},
        {"comillas", con(3, {{"Nombre", "\"T3"}}), {"Línea 5", "comillas"}},
        {"latin-1", con(0, {{"Nombre", "Dos\xF1o"}}), {"UTF-8"}},
        {"corta", Csv(kColumnas, cinco) + "T9;1;00:00\n", {"Línea 7", "falta"}},
        {"vacío", "", {"vacío"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // A fresh table for each case, so a partial import in one cannot hide or cause a failure
        // in the next.
        cLlamada t = Tabla();
        const std::string error = ImportarCsv(c.csv, t);
        ASSERT_FALSE(error.empty());
        for (const char* p : c.piezas) EXPECT_NE(error.find(p), std::string::npos) << error;
        ExpectMismasTarifas(Tabla(), t); // the table stays as it was
    }
}

} // namespace
} // namespace brivalon
