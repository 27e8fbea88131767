#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/campos.h"

namespace brivalon {
namespace {

using Separacion = LectorCampos::Separacion;

std::string Visible(std::string_view t) {
    std::string r;
    for (const char c : t) {
        if (c == '\r')
            r += "\\r";
        else if (c == '\n')
            r += "\\n";
        else
            r += c;
    }
    return r;
}

const char* NombreFallo(FalloCampo f) {
    switch (f) {
    case FalloCampo::Ninguno:
        return "ninguno";
    case FalloCampo::Fin:
        return "fin";
    case FalloCampo::TextoAbierto:
        return "texto abierto";
    case FalloCampo::AlmohadillaCortada:
        return "# cortado";
    case FalloCampo::AlmohadillaPartida:
        return "# partido";
    case FalloCampo::Sobra:
        return "sobra";
    }
    return "?";
}

// Every value of the data as kind:content@line, then how the reading ended and where: the line
// the value starts on when it could not be read, the reader's line at the end or at what is left
// over, and (with one value per line) the value as written.
std::string Leer(std::string_view datos, Separacion separacion) {
    LectorCampos l(datos, separacion);
    std::string r;
    for (int i = 0; i < 50; ++i) {
        if (separacion == Separacion::Coma && l.Fin())
            return r + "| fin@" + std::to_string(l.Linea());
        const Campo c = l.Siguiente();
        if (c.fallo != FalloCampo::Ninguno) {
            const bool del_lector = c.fallo == FalloCampo::Fin || c.fallo == FalloCampo::Sobra;
            r += std::string("| ") + NombreFallo(c.fallo) + "@" +
                 std::to_string(del_lector ? l.Linea() : c.linea);
            if (!c.crudo.empty()) r += " [" + Visible(c.crudo) + "]";
            return r;
        }
        const char forma = c.forma == FormaCampo::Texto         ? 'T'
                           : c.forma == FormaCampo::Almohadilla ? 'A'
                                                                : 'S';
        r += std::string(1, forma) + ":" + Visible(c.contenido) + "@" + std::to_string(c.linea) +
             " ";
    }
    return r + "| sin fin";
}

struct Caso {
    const char* datos;
    const char* lectura;
};

// The settings file: one value per line.
TEST(LectorCampos, UnValorPorLinea) {
    const Caso casos[] = {
        {"\"a\"\"b\"\r\n#TRUE#\r\n12\r\n", "T:a\"b@1 A:TRUE@2 S:12@3 | fin@4"},
        // A text may hold line ends; the next value is on the line after its end.
        {"\"x\r\ny\"\r\n5\r\n", "T:x\\r\\ny@1 S:5@3 | fin@4"},
        // An empty line is an empty bare value.
        {"\r\n\"a\"\r\n", "S:@1 T:a@2 | fin@3"},
        // Blanks before a value and after it.
        {"  \"a\" \t\r\n  7 \t\r\n", "T:a@1 S:7@2 | fin@3"},
        {"\"a\"\r \r\n1", "T:a@1 S:1@2 | fin@2"},
        // A bare value is its whole line, commas included.
        {"1,2\r\n", "S:1,2@1 | fin@2"},
        {"\"a\"", "T:a@1 | fin@1"},
        {"", "| fin@1"},
        {"\"a\",1\r\n", "| sobra@1 [\"a\"]"},
        {"#1# x\r\n", "| sobra@1 [#1#]"},
        {"1\r\n\"abc", "S:1@1 | texto abierto@2"},
        {"#2020-01-02", "| # cortado@1"},
        {"7\r\n#2020\r\n#", "S:7@1 | # partido@2 [#2020]"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Leer(c.datos, Separacion::Linea), c.lectura) << Visible(c.datos);
}

// The archive copies: values parted by commas or line ends.
TEST(LectorCampos, ValoresPorComas) {
    const Caso casos[] = {
        {"\"a\",#2020-01-02#, 12 ,\"b\"\r\n\"c\"",
         "T:a@1 A:2020-01-02@1 S:12@1 T:b@1 T:c@2 | fin@2"},
        // Empty lines between values are skipped.
        {"\r\n\r\n  \"a\"\r\n\r\n", "T:a@3 | fin@5"},
        {" 1 , 2\n", "S:1@1 S:2@1 | fin@2"},
        {"1,,2", "S:1@1 S:@1 S:2@1 | fin@1"},
        {"\"x\r\ny\",3", "T:x\\r\\ny@1 S:3@2 | fin@2"},
        {"\"a\" x", "| sobra@1"},
        // One carriage return only before the line end.
        {"\"a\"\r \n", "| sobra@1"},
        {"\"a\n", "| texto abierto@1"},
        {"1,\n#20\r\n", "S:1@1 | # partido@2"},
        {"#20", "| # cortado@1"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Leer(c.datos, Separacion::Coma), c.lectura) << Visible(c.datos);
}

// Asked for a value when none is left.
TEST(LectorCampos, NadaQueLeer) {
    for (const Separacion s : {Separacion::Linea, Separacion::Coma}) {
        LectorCampos l("\"a\"\r\n\r\n", s);
        EXPECT_EQ(l.Siguiente().fallo, FalloCampo::Ninguno);
        EXPECT_EQ(l.Restantes(), 2u);
        const Campo c = l.Siguiente();
        if (s == Separacion::Linea) {
            // The empty line is a value; after it nothing is left.
            EXPECT_EQ(c.fallo, FalloCampo::Ninguno);
            EXPECT_EQ(l.Siguiente().fallo, FalloCampo::Fin);
        } else {
            EXPECT_EQ(c.fallo, FalloCampo::Fin);
            EXPECT_EQ(l.Linea(), 3);
        }
        EXPECT_EQ(l.Restantes(), 0u);
    }
}

} // namespace
} // namespace brivalon
