#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/errores.h"
#include "core/fecha.h"
#include "core/texto.h"
#include "core/variante.h"
#include "support/idioma.h"

namespace brivalon {
namespace {

TEST(TextoNumero, NumeroInicial) {
    struct Caso {
        const char* texto;
        double valor;
    } casos[] = {
        {"12.5", 12.5},    {"  12.5abc", 12.5},
        {"\t\n7", 7},      {"-3", -3},
        {"+4", 4},         {"1 2 3", 123}, // blanks between digits are ignored
        {"1 2. 5x", 12.5}, {".5", 0.5},
        {"-.25", -0.25},   {"7.", 7},
        {"1.2.3", 1.2}, // one decimal point only
        {"1,5", 1},     // "," is no decimal point here
        {"1e3", 1},     // no exponent
        {"abc", 0},        {"", 0},
        {"-", 0},          {".", 0},
        {"08:05", 8},      {"0.0045", 0.0045},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(NumeroInicial(c.texto), c.valor);
    }
}

TEST(TextoNumero, NumerosLargos) {
    // Longer than any buffer: a hundred digits and a number far below the smallest double.
    const std::string grande = "1" + std::string(100, '0');
    EXPECT_DOUBLE_EQ(NumeroInicial(grande), 1e100);
    EXPECT_DOUBLE_EQ(NumeroInicial("-" + grande + ".5"), -1e100);
    const std::string diminuto = "0." + std::string(400, '0') + "1";
    EXPECT_EQ(NumeroInicial(diminuto), 0.0);
    EXPECT_EQ(EnteroInicial(diminuto), 0);
    EXPECT_TRUE(std::isinf(NumeroInicial("1" + std::string(400, '0'))));
}

TEST(TextoNumero, EnteroInicialRedondeaAPar) {
    struct Caso {
        const char* texto;
        int valor;
    } casos[] = {
        {"0.5", 0},         {"1.5", 2},           {"2.5", 2},       {"3.5", 4},
        {"-0.5", 0},        {"-1.5", -2},         {"-2.5", -2},     {"2.4999", 2},
        {"2.5001", 3},      {"-2.5001", -3},      {"32767", 32767}, {"32766.5", 32766},
        {"-32768", -32768}, {"-32768.5", -32768}, {"x", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(EnteroInicial(c.texto), c.valor);
    }
    for (const char* t : {"32768", "32767.5", "-32769", "-32768.51", "99999999999"}) {
        SCOPED_TRACE(t);
        EXPECT_THROW(EnteroInicial(t), ErrorDesbordamiento);
    }
}

TEST(TextoNumero, RedondeoPar) {
    EXPECT_EQ(RedondeoPar(0.5), 0.0);
    EXPECT_EQ(RedondeoPar(1.5), 2.0);
    EXPECT_EQ(RedondeoPar(-2.5), -2.0);
    EXPECT_EQ(RedondeoPar(-3.5), -4.0);
    EXPECT_EQ(RedondeoPar(2.6), 3.0);
    EXPECT_EQ(RedondeoPar(-2.4), -2.0);
    EXPECT_EQ(RedondeoPar(1e15 + 0.5), 1e15);
    EXPECT_EQ(RedondeoPar(4503599627370497.0), 4503599627370497.0); // odd, already whole
}

TEST(TextoNumero, LeerImporteAceptaPuntoYComa) {
    EXPECT_EQ(LeerImporte("12,5"), 12.5);
    EXPECT_EQ(LeerImporte("12.5"), 12.5);
    EXPECT_EQ(LeerImporte(" 3,25 "), 3.25);
    EXPECT_EQ(LeerImporte("-0,5"), -0.5);
    EXPECT_EQ(LeerImporte("58"), 58);
    EXPECT_EQ(LeerImporte(""), 0);
    EXPECT_EQ(LeerImporte("abc"), 0);
}

// A money limit as typed or pasted: groups of three after ".", "," or a blank (a space, a
// no-break space, a narrow no-break space) are thousands; anything else ends the number.
TEST(TextoNumero, LimiteImporteConGruposDeMiles) {
    const struct {
        const char* texto;
        double limite;
    } kCasos[] = {
        {"1500", 1500},
        {"1.500", 1500},
        {"1,500", 1500},
        {"1 500", 1500},
        {"1\xC2\xA0"
         "500",
         1500},
        {"1\xE2\x80\xAF"
         "500",
         1500},
        {"1 500 000", 1500000},
        {" 12 345,5", 12346},
        {"12,5", 12},
        {"1 50", 1},
        {"1 5000", 1},
        {"86 euros", 86},
        {"1 500 euros", 1500},
        {"", 0},
        {"mucho", 0},
    };
    for (const auto& c : kCasos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(LimiteImporte(c.texto), c.limite);
    }
}

// The conversions give what printf gives in the C locale.
TEST(TextoNumero, TextoCComoPrintfEnElLocaleC) {
    const std::string antes = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    const double valores[] = {0,       0.1,      -2.5,     1e20,   123456800,
                              1.7e308, 4.9e-324, 0.135333, 99.995, -0.000125};
    const struct {
        std::chars_format forma;
        const char* patron;
    } kFormas[] = {{std::chars_format::fixed, "%.*f"},
                   {std::chars_format::scientific, "%.*e"},
                   {std::chars_format::general, "%.*g"}};
    for (const double v : valores)
        for (const auto& f : kFormas)
            for (const int p : {0, 1, 3, 6, 15}) {
                SCOPED_TRACE(std::string(f.patron) + " " + std::to_string(p));
                std::vector<char> b(1000);
                std::snprintf(b.data(), b.size(), f.patron, p, v);
                EXPECT_EQ(TextoC(v, f.forma, p), std::string(b.data()));
            }
    std::setlocale(LC_ALL, antes.c_str());
}

// What is stored as text is the same bytes in the locale of a Spanish desktop ("," as decimal
// point) as in the C locale, and reads back to the same number there.
TEST(TextoNumero, LosMismosBytesEnCualquierIdioma) {
    const float importes[] = {0.135333f, 12.5f, 58.0f, 123456800.0f, 0.000125f, -3.25f, 1e-9f};
    const double dobles[] = {0.1, 2.5, 1e20, 123.456789012345, -0.75, 1.7e308, -4.9e-324};
    std::vector<std::string> en_c;
    const auto escribir = [&] {
        std::vector<std::string> v;
        for (const float x : importes) {
            v.push_back(TextoImporte(x));
            v.push_back(TextoImporteCampo(x));
            v.push_back(TextoImporteCampo(x, 7));
            v.push_back(FormatoFijo(x, 3, false, '.'));
        }
        for (const double d : dobles) {
            v.push_back(TextoDe(Variante(d)));
            v.push_back(TextoC(d, std::chars_format::scientific, 6));
            v.push_back(TextoC(d, std::chars_format::fixed, 3));
        }
        return v;
    };
    en_c = escribir();
    for (const auto& t : en_c) EXPECT_EQ(t.find(','), std::string::npos) << t;
    prueba::EnEspanol es;
    ASSERT_EQ(es.Problema(), "");
    EXPECT_EQ(escribir(), en_c);
    for (const float x : importes) {
        SCOPED_TRACE(x);
        EXPECT_FLOAT_EQ(static_cast<float>(LeerImporte(TextoImporte(x))), x);
        EXPECT_FLOAT_EQ(static_cast<float>(ImporteInicial(TextoImporte(x))), x);
    }
}

TEST(TextoWin1252, IdaYVueltaDeTodosLosBytes) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    EXPECT_EQ(AWin1252(DeWin1252(bytes)), bytes);
}

TEST(TextoWin1252, Conversiones) {
    struct Caso {
        const char* bytes;
        const char* utf8;
    } casos[] = {
        {"Tel\xE9"
         "fono",
         "Teléfono"},
        {"\xF1\xD1", "ñÑ"},
        {"\x80", "€"},
        {"\x9F", "Ÿ"},
        {"\x8A\x9A", "Šš"},
        {"\x93\x94", "“”"},
        {"\xBF\xA1", "¿¡"},
        {"\xA0", "\u00A0"},
        {"\xFF", "ÿ"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(DeWin1252(c.bytes), c.utf8);
        EXPECT_EQ(AWin1252(c.utf8), c.bytes);
    }
    // One "?" per character outside the code page, whatever its length in UTF-8.
    EXPECT_EQ(AWin1252("a\u03A9b"), "a?b"); // Greek omega
    EXPECT_EQ(AWin1252("日本"), "??");
    EXPECT_EQ(AWin1252("x\U0001F600y"), "x?y"); // four-byte character
    EXPECT_EQ(AWin1252("\u0085"), "?");         // a C1 control the code page gives to "…"
    EXPECT_EQ(AWin1252("a\xFF"
                       "b"),
              "a?b"); // not UTF-8 at all
}

TEST(TextoWin1252, CampoFijoPorCaracteres) {
    EXPECT_EQ(CampoFijo("Teléfono", 6), "Tel\xE9"
                                        "fo");
    EXPECT_EQ(CampoFijo("ñ", 3), "\xF1  ");
    EXPECT_EQ(CampoFijo("日本", 4), "??  ");
    EXPECT_EQ(CampoFijo("", 2), "  ");
    EXPECT_EQ(CampoFijo("Metropolitana", 16), "Metropolitana   ");
    EXPECT_EQ(CampoFijo("Metropolitana", 5), "Metro");
}

TEST(TextoFormato, DosCifras) {
    EXPECT_EQ(Formato00(0), "00");
    EXPECT_EQ(Formato00(5), "05");
    EXPECT_EQ(Formato00(59), "59");
    EXPECT_EQ(Formato00(123), "123");
    EXPECT_EQ(Formato00(-5), "-05");
    EXPECT_EQ(Formato00(-123), "-123");
}

TEST(TextoFormato, DosDecimalesConComa) {
    struct Caso {
        double v;
        const char* texto;
    } casos[] = {
        {12.5, "12,50"},
        {0, "0,00"},
        {0.004, "0,00"},
        {0.005, "0,01"},
        {-1.5, "-1,50"},
        {1234.5, "1234,50"}, // no thousands grouping in "0.00"
        {9.995, "10,00"},
        // Halves away from zero on the decimal digits as written, not on the binary value:
        // 0.125 is exact and 2.675 and 1.005 lie just below their halves in binary.
        {0.125, "0,13"},
        {2.675, "2,68"},
        {1.005, "1,01"},
        {-0.125, "-0,13"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(Formato0_00(c.v), c.texto);
    }
}

TEST(TextoFormato, MilesConPunto) {
    struct Caso {
        double v;
        const char* texto;
    } casos[] = {
        {1234, "1.234"}, {1234567, "1.234.567"}, {999, "999"}, {1000, "1.000"}, {1234.5, "1.235"},
        {2.5, "3"},      {-1234, "-1.234"},      {0, ""},      {0.4, ""}, // optional digits show
                                                                          // nothing for zero
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(FormatoMiles(c.v), c.texto);
    }
}

TEST(TextoFormato, HoraYFechas) {
    EXPECT_EQ(FormatoHoraMinuto(FechaHora::Hora(7, 5, 59)), "07:05"); // seconds dropped
    EXPECT_EQ(FormatoHoraMinuto(FechaHora::Crear(2026, 12, 18, 23, 59, 0)), "23:59");
    EXPECT_EQ(FormatoHoraMinuto(FechaHora()), "00:00");

    const char* meses[] = {"ene", "feb", "mar", "abr", "may", "jun",
                           "jul", "ago", "sep", "oct", "nov", "dic"};
    for (int m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(FormatoFechaLarga(FechaHora::Crear(2026, m, 5, 10, 0, 0)),
                  std::string("05-") + meses[m - 1] + "-2026");
    }
    EXPECT_EQ(FormatoFechaLarga(FechaHora::Serial(2026, 12, 18)), "18-dic-2026");
    EXPECT_EQ(FechaHora::Serial(2026, 1, 5).TextoFecha(), "05/01/2026");
}

TEST(TextoImporte, SieteCifrasSinExponente) {
    struct Caso {
        float v;
        const char* texto;
    } casos[] = {
        {58.0f, "58"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {12.333333f, "12.33333"},
        {0.1f, "0.1"}, // not the binary 0.100000001
        {100.05f, "100.05"},
        {-3.5f, "-3.5"},
        {1.0f / 3, "0.3333333"},
        {2.0f / 3, "0.6666667"}, // rounded, not cut
        {1234567.0f, "1234567"},
        {12345678.0f, "12345680"}, // seven digits, then zeros instead of an exponent
        {1e7f, "10000000"},
        {0.0001234f, "0.0001234"},
        {-0.000012345f, "-0.000012345"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TextoImporte(c.v), c.texto);
    }
}

TEST(TextoImporte, AjustadoAlCampo) {
    struct Caso {
        float v;
        size_t ancho;
        const char* texto;
    } casos[] = {
        {12.333333f, 8, "12.33333"},  // fits as it is
        {-12.345678f, 8, "-12.3457"}, // -12.34568 is one too long; rounded, not cut
        {0.00001234f, 8, "0.000012"}, // 0.00001234
        {2.0f / 3, 4, "0.67"},
        {1234.567f, 4, "1235"}, // down to whole units
        {-99999.99f, 8, "-100000"},
        {123456789.0f, 9, "123456800"}, // whole units are never dropped
        {1e-9f, 8, "0"},                // no digit left within the width
        {-1e-9f, 8, "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TextoImporteCampo(c.v, c.ancho), c.texto);
    }
}

// Amounts of nine or more whole digits fit the register's 8-character field in the exponent
// form, keeping their magnitude, and every reader of the field reads them back.
TEST(TextoImporte, GrandesEnExponenteDentroDelCampo) {
    struct Caso {
        float v;
        const char* texto;
    } casos[] = {
        {99999999.0f, "1E8"}, // the float is 100 000 000
        {123456800.0f, "1.2346E8"},
        {-12345678.0f, "-1.235E7"},
        {-123456789.0f, "-1.235E8"},
        {9876543210.0f, "9.8765E9"},
        {99999e5f, "9.9999E9"},
        {9.99996e9f, "1E10"}, // the rounding carries into one more exponent digit
        {1.5e20f, "1.5E20"},
        {3.4e38f, "3.4E38"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const std::string t = TextoImporteCampo(c.v);
        EXPECT_EQ(t, c.texto);
        EXPECT_LE(t.size(), 8u);
        for (const double leido : {ImporteInicial(t), LeerImporte(t)})
            EXPECT_NEAR(leido / static_cast<double>(c.v), 1.0, 5e-4);
    }
    // What is not an exponent stays out of the number.
    EXPECT_EQ(ImporteInicial("12E"), 12);
    EXPECT_EQ(ImporteInicial("12 euros"), 12);
    EXPECT_EQ(ImporteInicial("2e-3"), 0.002);
    EXPECT_EQ(ImporteInicial("1E999"), HUGE_VAL);
    EXPECT_EQ(LeerImporte("1,5E3"), 1500);
    // The leading number of texts that are no amounts does not take one.
    EXPECT_EQ(NumeroInicial("1.5E3"), 1.5);
}

TEST(TextoUtf8, FormasBienYMalFormadas) {
    struct Caso {
        std::string_view bytes;
        bool valido;
    };
    const Caso casos[] = {
        {"", true},
        {"Línea €", true},           // two- and three-byte forms
        {"\xF0\x9F\x93\x9E", true},  // U+1F4DE, four bytes
        {"\xC3", false},             // cut after the first byte
        {"a\xE2\x82", false},        // cut inside a three-byte form
        {"\xC0\xAF", false},         // overlong "/"
        {"\xE0\x80\xAF", false},     // overlong "/" in three bytes
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\xE9", false},             // Windows-1252 "é"
        {"\x80", false},             // a continuation byte alone
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(EsUtf8Valido(c.bytes), c.valido);
    }
}

} // namespace
} // namespace brivalon
