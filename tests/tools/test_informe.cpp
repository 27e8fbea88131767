// The printed report's text: where each piece of the register and tariff sections lands in the
// character columns, what is cut and to how many characters, and which lines the report's own
// carriage returns leave.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/llamada.h"
#include "support/carpeta_temporal.h"
#include "support/tabla_prueba.h"
#include "tools/informe.h"

namespace brivalon {
namespace {

using prueba::F;
using prueba::H;

// A line as (column, text) pairs, one per piece.
using Piezas = std::vector<std::pair<int, std::string>>;

std::vector<Piezas> Piezas_(const TextoImpreso& texto) {
    std::vector<Piezas> lineas;
    for (const auto& linea : texto.Lineas()) {
        Piezas p;
        for (const auto& trozo : linea) p.emplace_back(trozo.columna, trozo.texto);
        lineas.push_back(std::move(p));
    }
    return lineas;
}

void Comparar(const std::vector<Piezas>& reales, const std::vector<Piezas>& esperadas) {
    ASSERT_EQ(reales.size(), esperadas.size());
    for (size_t i = 0; i < reales.size(); ++i) {
        SCOPED_TRACE("linea " + std::to_string(i));
        EXPECT_EQ(reales[i], esperadas[i]);
    }
}

const std::vector<std::string> kCabeceras = {"Dia",           "Hora",        "Duracion", "Coste",
                                             "Tarifa",        "Tipo",        "Bono",     "Conexion",
                                             "Kbs Recibidos", "Kbs Enviados"};

TEST(InformeTexto, PrimerosCaracteres) {
    struct Caso {
        const char* texto;
        size_t n;
        const char* esperado;
    } const casos[] = {
        {"Kbs Recibidos", 10, "Kbs Recibi"},
        {"Duracion", 10, "Duracion"}, // shorter: whole
        {"12.50", 3, "12."},
        {"8", 3, "8"},
        {"", 3, ""},
        {"08:00:00", 5, "08:00"},
        {"Año pasado mañana", 10, "Año pasado"}, // characters, not bytes
        {"ñññ", 2, "ññ"},
        {"abc", 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(PrimerosCaracteres(c.texto, c.n), c.esperado);
    }
}

// Column c starts where the tab after column c - 1 left it: 1, 12, 24, ... while the cells fit
// in 12 columns. Headers are cut to ten characters, cells never: the "Tarifa" column is as wide
// as "Metropolitana" (13 characters) and a space, so the columns after it move two places and
// every row stays on one line. The period prints its days only.
TEST(InformeRegistro, ColumnasCortesYPeriodo) {
    const std::vector<std::vector<std::string>> filas = {
        {"07/12/2026", "09:00:00", "00:04:59", "20", "Metropolitana", "Normal", "No", "Casa", "120",
         "30"},
        {"12/12/2026", "14:30:00", "00:05:00", "11", "Nocturna", "Reducida", "Si", "Oficina",
         "4500", "1200"},
    };
    const TextoImpreso texto =
        InformeRegistro(kCabeceras, filas, F(2026, 12, 1), F(2027, 1, 31, 23, 59, 59));
    Comparar(Piezas_(texto),
             {
                 {{1, "Registro de llamadas"}},
                 {{1, "Periodo desde el 01/12/2026 hasta el 31/01/2027"}},
                 {{1, "Dia"},
                  {12, "Hora"},
                  {24, "Duracion"},
                  {36, "Coste"},
                  {48, "Tarifa"},
                  {62, "Tipo"},
                  {74, "Bono"},
                  {86, "Conexion"},
                  {98, "Kbs Recibi"},
                  {110, "Kbs Enviad"}},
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
                 {{1, "12/12/2026"},
                  {12, "14:30:00"},
                  {24, "00:05:00"},
                  {36, "11"},
                  {48, "Nocturna"},
                  {62, "Reducida"},
                  {74, "Si"},
                  {86, "Oficina"},
                  {98, "4500"},
                  {110, "1200"}},
             });
}

// The grid of an empty register shows one empty row: the section is the title, the period
// line, the header row and one empty line, and nothing more (the carriage return that ends each
// of them adds no line of its own).
TEST(InformeRegistro, GridVacio) {
    const TextoImpreso texto =
        InformeRegistro(kCabeceras, {std::vector<std::string>(10)}, F(2026, 11, 5), F(2026, 12, 4));
    const auto lineas = Piezas_(texto);
    ASSERT_EQ(lineas.size(), 4u);
    EXPECT_EQ(lineas[0], (Piezas{{1, "Registro de llamadas"}}));
    EXPECT_EQ(lineas[1], (Piezas{{1, "Periodo desde el 05/11/2026 hasta el 04/12/2026"}}));
    ASSERT_EQ(lineas[2].size(), 10u);
    EXPECT_EQ(lineas[2][9], (std::pair<int, std::string>{108, "Kbs Enviad"}));
    EXPECT_TRUE(lineas[3].empty());
}

class InformeTarifasTest : public ::testing::Test {
protected:
    // The two lines of one day kind: titles, then the normal period at column 1 and the reduced
    // one at column 40.
    static void Dia(std::vector<Piezas>& v, const std::string& dia, const std::string& normal,
                    const std::string& reducida) {
        v.push_back({{1, dia + " tarifa normal"}, {40, dia + " tarifa reducida"}});
        v.push_back({{1, normal}, {40, reducida}});
    }

    prueba::CarpetaTemporal carpeta;
};

// Two tariffs: the reference one (weekdays 20 from 08:00 to 21:59 and 8 from 22:00 to 07:59,
// fee 10 with 1 min 0 s included) and one with longer price texts, which print whole like the
// connection fee; the included 3 min 20 s prints as
// 03:20. Before "Tarifas" the line of two carriage returns leaves two empty lines, and two more
// close the section.
TEST_F(InformeTarifasTest, BloquesDeCadaTarifa) {
    prueba::TarifaPrueba larga = prueba::TarifaEjemplo("Bono 10 Dia");
    larga.Cuota("1.25", 3, 20)
        .Precio(prueba::kSemN, "12.50")
        .Precio(prueba::kSemR, "0.125")
        .Franja(prueba::kSabN, "100", H(9, 30), H(13, 45, 59));
    prueba::EscribirTabla(carpeta / "Tarifas.Dat", {prueba::TarifaEjemplo(), larga});
    cLlamada tabla(carpeta / "Tarifas.Dat");
    tabla.Load();
    ASSERT_EQ(tabla.Count(), 2);

    std::vector<Piezas> esperadas = {{}, {}, {{1, "Tarifas"}}};
    esperadas.push_back({{1, "Metropolitana"}});
    esperadas.push_back({{1, "Importe conexion: 10"}});
    esperadas.push_back({{1, "Tiempo incluido 01:00 (mm:ss)"}});
    Dia(esperadas, "Semana", "Coste: 20 Inicio: 08:00 Final: 21:59",
        "Coste: 8 Inicio: 22:00 Final: 07:59");
    Dia(esperadas, "Sabado", "Coste: 15 Inicio: 08:00 Final: 13:59",
        "Coste: 5 Inicio: 14:00 Final: 07:59");
    Dia(esperadas, "Festivo", "Coste: 0 Inicio: 00:00 Final: 00:00",
        "Coste: 3 Inicio: 00:00 Final: 23:59");
    esperadas.push_back({{1, "Bono 10 Dia"}});
    // Amounts in Spanish, with the decimals they were stored with.
    esperadas.push_back({{1, "Importe conexion: 1,25"}});
    esperadas.push_back({{1, "Tiempo incluido 03:20 (mm:ss)"}});
    // Prices whole, never cut to three characters; a normal period that reaches the reduced
    // one's column moves it along.
    esperadas.push_back({{1, "Semana tarifa normal"}, {40, "Semana tarifa reducida"}});
    esperadas.push_back({{1, "Coste: 12,50 Inicio: 08:00 Final: 21:59"},
                         {41, "Coste: 0,125 Inicio: 22:00 Final: 07:59"}});
    Dia(esperadas, "Sabado", "Coste: 100 Inicio: 09:30 Final: 13:45",
        "Coste: 5 Inicio: 14:00 Final: 07:59");
    Dia(esperadas, "Festivo", "Coste: 0 Inicio: 00:00 Final: 00:00",
        "Coste: 3 Inicio: 00:00 Final: 23:59");
    esperadas.push_back({});
    esperadas.push_back({});

    Comparar(Piezas_(InformeTarifas(tabla)), esperadas);
}

// After the register section the two empty lines come right after the last row; an empty table
// still prints the heading and the closing lines.
TEST_F(InformeTarifasTest, TrasElRegistroYTablaVacia) {
    const cLlamada vacia(carpeta / "Tarifas.Dat"); // no file: an empty table
    TextoImpreso texto;
    EscribirRegistro(texto, {"Dia"}, {{"07/12/2026"}}, F(2026, 12, 1), F(2026, 12, 31));
    EscribirTarifas(texto, vacia);
    Comparar(Piezas_(texto), {
                                 {{1, "Registro de llamadas"}},
                                 {{1, "Periodo desde el 01/12/2026 hasta el 31/12/2026"}},
                                 {{1, "Dia"}},
                                 {{1, "07/12/2026"}},
                                 {},
                                 {},
                                 {{1, "Tarifas"}},
                                 {},
                                 {},
                             });
}

} // namespace
} // namespace brivalon
