#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/plataforma.h"

namespace brivalon {

// Found by argument lookup from the vector comparisons and gtest's printer; static so that no
// other test file of the program sees them.
static bool operator==(const TextoImpreso::Trozo& a, const TextoImpreso::Trozo& b) {
    return a.columna == b.columna && a.texto == b.texto;
}

[[maybe_unused]] static void PrintTo(const TextoImpreso::Trozo& t, std::ostream* os) {
    *os << "{" << t.columna << ", \"" << t.texto << "\"}";
}

namespace {

// One step of writing a report: text, a tab to a column or a line end.
struct Paso {
    enum { Texto, Tab, Fin } tipo;
    std::string texto;
    int columna = 0;
};
Paso E(std::string texto) {
    return {Paso::Texto, std::move(texto)};
}
Paso T(int columna) {
    return {Paso::Tab, {}, columna};
}
Paso F() {
    return {Paso::Fin, {}};
}

// Every line end and tab rule, checked on the plain-text form (blanks up to each column).
TEST(TextoImpreso, TabuladoresYFinesDeLinea) {
    struct Caso {
        const char* nombre;
        std::vector<Paso> pasos;
        const char* texto;
    } casos[] = {
        {"nada escrito", {}, ""},
        {"una línea sin fin", {E("ab")}, "ab\n"},
        {"escrituras seguidas", {E("ab"), E("cd")}, "abcd\n"},
        // "ab" fills columns 1 and 2, the tab skips 3 and 4.
        {"tab hacia delante", {E("ab"), T(5), E("c")}, "ab  c\n"},
        // "abcd" ends in column 4: column 5 is still free on this line.
        {"texto justo hasta la parada", {E("abcd"), T(5), E("x")}, "abcdx\n"},
        // "abcde" fills column 5: the text goes on at column 5 of the next line.
        {"texto que pasa la parada", {E("abcde"), T(5), E("x")}, "abcde\n    x\n"},
        {"tab hacia atrás tras otro tab", {E("a"), T(10), T(4), E("x")}, "a\n   x\n"},
        {"tab a la columna 1 al empezar la línea", {T(1), E("x")}, "x\n"},
        {"tab a una columna menor que 1", {T(0), E("x")}, "x\n"},
        {"solo un tab, sin texto", {T(5)}, ""},
        {"tab y texto tras el fin de línea", {E("abcdefg\n"), T(3), E("x")}, "abcdefg\n  x\n"},
        {"LF", {E("a\nb")}, "a\nb\n"},
        {"LF al final no abre otra línea", {E("a\n")}, "a\n"},
        {"CR", {E("a\rb")}, "a\nb\n"},
        {"CR LF cuenta una vez", {E("a\r\nb")}, "a\nb\n"},
        {"CR LF en dos escrituras", {E("a\r"), E("\nb")}, "a\nb\n"},
        {"LF CR son dos fines", {E("a\n\rb")}, "a\n\nb\n"},
        {"CR CR LF", {E("a\r\r\nb")}, "a\n\nb\n"},
        {"CR LF LF", {E("a\r\n\nb")}, "a\n\nb\n"},
        // The CR has already ended the line; FinLinea ends the empty one after it.
        {"CR y FinLinea", {E("a\r"), F()}, "a\n\n"},
        {"FinLinea y LF no se juntan", {E("a"), F(), E("\nb")}, "a\n\nb\n"},
        {"líneas vacías", {F(), E("a"), F(), F(), E("b")}, "\na\n\nb\n"},
        // The text after a line end starts again at column 1.
        {"columna tras CR", {E("abc\rd"), T(3), E("x")}, "abc\nd x\n"},
        // "ñ" is one column (two bytes): "x" lands in column 3 after one blank.
        {"ñ ocupa una columna", {E("ñ"), T(3), E("x")}, "ñ x\n"},
        // "mañana" is six columns (seven bytes): column 7 is still free on the line.
        {"texto con ñ justo hasta la parada", {E("mañana"), T(7), E("x")}, "mañanax\n"},
        {"texto con ñ que pasa la parada", {E("ñññ"), T(3), E("x")}, "ñññ\n  x\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        TextoImpreso texto;
        for (const Paso& p : c.pasos) {
            switch (p.tipo) {
            case Paso::Texto:
                texto.Escribir(p.texto);
                break;
            case Paso::Tab:
                texto.Tab(p.columna);
                break;
            case Paso::Fin:
                texto.FinLinea();
                break;
            }
        }
        EXPECT_EQ(texto.Texto(), c.texto);
    }
}

// Two rows of a register grid laid out at the stops 12 and 24, the way the report prints them:
// each cell, then a tab to the next stop, each row ended by a carriage return.
TEST(TextoImpreso, LineasDeUnaTabla) {
    TextoImpreso texto;
    const std::vector<std::vector<std::string>> filas = {
        {"01/02/1999", "10:05:00", "1,25"},
        {"Conexión muy larga", "Año", "0,50"}, // 18 columns: past the stop at 12
    };
    for (const auto& fila : filas) {
        for (size_t c = 0; c < fila.size(); ++c) {
            texto.Escribir(fila[c]);
            texto.Tab(12 * static_cast<int>(c + 1));
        }
        texto.Escribir("\r");
    }
    // The trailing tab to 36 leaves nothing on the line; the cell past 12 moves the second cell
    // to column 12 of a line of its own.
    const std::vector<TextoImpreso::Linea> esperadas = {
        {{1, "01/02/1999"}, {12, "10:05:00"}, {24, "1,25"}},
        {{1, "Conexión muy larga"}},
        {{12, "Año"}, {24, "0,50"}},
    };
    EXPECT_EQ(texto.Lineas(), esperadas);
    EXPECT_EQ(texto.Texto(), "01/02/1999 10:05:00    1,25\n"
                             "Conexión muy larga\n"
                             "           Año         0,50\n");

    // A line being written counts once it has text, and Lineas() leaves it open.
    texto.Tab(5);
    EXPECT_EQ(texto.Lineas().size(), 3u);
    texto.Escribir("fin");
    ASSERT_EQ(texto.Lineas().size(), 4u);
    EXPECT_EQ(texto.Lineas().back(), (TextoImpreso::Linea{{5, "fin"}}));
}

} // namespace
} // namespace brivalon
