#pragma once
// Text helpers: leading numbers, Windows-1252, fixed-width fields and the number and date
// formats the program shows and stores.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/fecha.h"

namespace brivalon {

// The leading number of a text: leading blanks skipped, an optional sign, digits, an optional
// decimal point with digits; blanks, tabs and line feeds between them are ignored. A text that
// does not begin with a number gives 0. No rounding.
double NumeroInicial(std::string_view texto);
// The same number rounded to the nearest integer, halves to even. Throws ErrorDesbordamiento
// when the result does not fit a signed 16-bit integer.
int16_t EnteroInicial(std::string_view texto);
// The leading number of a stored amount: as NumeroInicial, and an exponent right after it
// ("E" or "e", an optional sign, digits) counts too.
double ImporteInicial(std::string_view texto);
// A stored amount: as ImporteInicial, with "." and "," both read as the decimal point (files
// of earlier versions on Spanish systems hold ",").
double LeerImporte(std::string_view texto);

// A money limit in whole currency units, as the settings store it and its box shows it grouped:
// digits, with "." or "," or a blank (space, no-break space) between groups of three skipped
// ("1.500", "1,500" and "1 500" are 1500); any
// other decimal part is rounded, halves to even ("12,5" gives 12). No number gives 0.
double LimiteImporte(std::string_view texto);

// Rounds to the nearest integer, halves to the even neighbour.
double RedondeoPar(double x);

// Windows-1252 bytes to UTF-8 and back. Characters outside the code page become "?".
std::string DeWin1252(std::string_view bytes);
std::string AWin1252(std::string_view utf8);
// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool EsUtf8Valido(std::string_view texto);
// A fixed-width field: the text in Windows-1252, cut or padded with blanks to the width.
std::string CampoFijo(std::string_view utf8, size_t ancho);
// Blanks (and NULs of foreign padding) removed from both ends.
std::string_view Recortar(std::string_view texto);
// Blanks, tabs and carriage returns removed from both ends: a line of a text file.
std::string_view RecortarLinea(std::string_view texto);

// "#00" and "00": at least two digits, the sign in front (-5 gives "-05").
std::string Formato00(long long n);
// A number with a fixed count of decimals, rounded half away from zero on its decimal
// digits. Spanish display: "," for decimals, "." for thousands when miles is true.
std::string FormatoFijo(double valor, int decimales, bool miles = false, char coma = ',');
// "0.00" as shown: 12.5 gives "12,50".
inline std::string Formato0_00(double v) {
    return FormatoFijo(v, 2);
}
// "##,###" as shown: 1234 gives "1.234"; zero gives the empty text, as optional digits do.
std::string FormatoMiles(double v);
// "hh:mm" of a date-time.
std::string FormatoHoraMinuto(FechaHora f);
// "dd-mmm-yyyy" with Spanish month abbreviations: 18-dic-2026.
std::string FormatoFechaLarga(FechaHora f);
// The number-to-text conversion of a single-precision amount: up to 7 significant digits,
// "." as decimal point, no exponent, no trailing zeros (58 gives "58", 12.333333 "12.33333").
std::string TextoImporte(float v);
// The same conversion fitted to a stored field of the given width: when the text is longer,
// fewer decimals are kept (rounded, never cut), down to whole units; whole units that still do
// not fit (100 000 000 and more in 8 characters) take the exponent form with as many
// significant digits as fit: 123456800 gives "1.2346E8". ImporteInicial and LeerImporte read
// both forms back.
std::string TextoImporteCampo(float v, size_t ancho = 8);
// A number as printf's "%.*e", "%.*f" or "%.*g" give it in the C locale, whatever the locale
// of the process: "." as decimal point, no grouping. Every number stored as text goes through
// this or the functions above, never through printf, iostreams or to_string on a double.
std::string TextoC(double v, std::chars_format forma, int precision);
// Booleans in the program's text forms.
inline const char* TextoBooleano(bool b) {
    return b ? "TRUE" : "FALSE";
}

} // namespace brivalon
