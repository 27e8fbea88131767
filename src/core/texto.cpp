#include "core/texto.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/errores.h"

namespace brivalon {
namespace {

bool EsBlanco(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Code points of the bytes 0x80..0x9F in Windows-1252. The five bytes the code page leaves
// undefined map to the C1 controls of the same value, so that they survive a round trip.
constexpr char16_t kAltos[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void PonerUtf8(std::string& s, char32_t c) {
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char ByteWin1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kAltos[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

// Adds one to a string of decimal digits, in place; returns false when it carried out.
bool Incrementar(std::string& d) {
    for (size_t i = d.size(); i-- > 0;) {
        if (d[i] != '9') {
            ++d[i];
            return true;
        }
        d[i] = '0';
    }
    d.insert(d.begin(), '1');
    return false;
}

} // namespace

std::string TextoC(double v, std::chars_format forma, int precision) {
    // Room for the 309 whole digits of the largest double written in full, the sign, the
    // point, the exponent and the decimals asked for.
    std::string b(static_cast<size_t>(330 + std::max(precision, 0)), '\0');
    const auto r = std::to_chars(b.data(), b.data() + b.size(), v, forma, precision);
    if (r.ec != std::errc()) return "0";
    b.resize(static_cast<size_t>(r.ptr - b.data()));
    return b;
}

namespace {

// The leading number, with an exponent after it when `exponente` is set.
double Inicial(std::string_view t, bool exponente) {
    size_t i = 0;
    while (i < t.size() && EsBlanco(t[i])) ++i;
    char buf[64];
    size_t n = 0;
    bool negativo = false, punto = false, digitos = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativo = t[i++] == '-';
    std::string largo; // only for numbers longer than the buffer
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (EsBlanco(c)) continue;
        if (c >= '0' && c <= '9') {
            digitos = true;
        } else if (c == '.' && !punto) {
            punto = true;
        } else {
            break;
        }
        if (n < sizeof buf) {
            buf[n++] = c;
        } else {
            if (largo.empty()) largo.assign(buf, n);
            largo += c;
        }
    }
    if (!digitos) return 0.0;
    if (largo.empty()) largo.assign(buf, n);
    // "E", an optional sign and at least one digit.
    bool con_exponente = false;
    if (exponente && i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        size_t k = i + 1;
        if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
        const size_t cifras = k;
        while (k < t.size() && t[k] >= '0' && t[k] <= '9') ++k;
        if (k > cifras) {
            largo += 'e';
            largo.append(t.substr(i + 1, k - i - 1));
            con_exponente = true;
        }
    }
    const char* ini = largo.data();
    const char* fin = largo.data() + largo.size();
    double v = 0.0;
    const auto r = std::from_chars(
        ini, fin, v, con_exponente ? std::chars_format::general : std::chars_format::fixed);
    if (r.ec == std::errc::result_out_of_range) {
        // Out of range either way: huge when the number is large, else too small for a
        // double, which reads as 0. Large means a digit other than 0 before the point, or a
        // positive exponent.
        const std::string_view leido(ini, static_cast<size_t>(fin - ini));
        const size_t e = leido.find('e');
        const std::string_view entero = leido.substr(0, std::min(leido.find('.'), e));
        if (e != std::string_view::npos)
            v = leido[e + 1] == '-' ? 0.0 : HUGE_VAL;
        else
            v = entero.find_first_not_of('0') == std::string_view::npos ? 0.0 : HUGE_VAL;
    }
    return negativo ? -v : v;
}

} // namespace

double NumeroInicial(std::string_view t) {
    return Inicial(t, false);
}

double ImporteInicial(std::string_view t) {
    return Inicial(t, true);
}

double RedondeoPar(double x) {
    const double f = std::floor(x);
    const double d = x - f;
    if (d > 0.5) return f + 1.0;
    if (d < 0.5) return f;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

int16_t EnteroInicial(std::string_view texto) {
    const double r = RedondeoPar(NumeroInicial(texto));
    if (!(r >= -32768.0 && r <= 32767.0)) throw ErrorDesbordamiento();
    return static_cast<int16_t>(r);
}

double LimiteImporte(std::string_view t) {
    size_t i = 0;
    while (i < t.size() && EsBlanco(t[i])) ++i;
    auto cifra = [&](size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
    std::string entero;
    while (cifra(i)) entero += t[i++];
    if (entero.empty()) return 0.0;
    // The length of a group mark at k: "." or ",", or a blank as typed or pasted (a space, a
    // no-break space or a narrow no-break space, in UTF-8).
    auto marca = [&](size_t k) -> size_t {
        if (k >= t.size()) return 0;
        if (t[k] == '.' || t[k] == ',' || t[k] == ' ') return 1;
        for (const std::string_view b :
             {std::string_view("\xC2\xA0"), std::string_view("\xE2\x80\xAF")})
            if (t.substr(k, b.size()) == b) return b.size();
        return 0;
    };
    // A mark followed by exactly three digits groups them.
    for (size_t m; (m = marca(i)) > 0 && cifra(i + m) && cifra(i + m + 1) && cifra(i + m + 2) &&
                   !cifra(i + m + 3);) {
        entero.append(t.substr(i + m, 3));
        i += m + 3;
    }
    std::string numero = entero;
    if (i < t.size() && (t[i] == '.' || t[i] == ',') && cifra(i + 1)) {
        numero += '.';
        for (++i; cifra(i); ++i) numero += t[i];
    }
    return RedondeoPar(NumeroInicial(numero));
}

double LeerImporte(std::string_view texto) {
    if (texto.find(',') == std::string_view::npos) return ImporteInicial(texto);
    std::string t(texto);
    for (char& c : t)
        if (c == ',') c = '.';
    return ImporteInicial(t);
}

std::string DeWin1252(std::string_view bytes) {
    std::string s;
    s.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            s += ch;
        else if (b < 0xA0)
            PonerUtf8(s, kAltos[b - 0x80]);
        else
            PonerUtf8(s, b);
    }
    return s;
}

std::string AWin1252(std::string_view u) {
    std::string s;
    s.reserve(u.size());
    for (size_t i = 0; i < u.size();) {
        const auto b = static_cast<unsigned char>(u[i]);
        if (b < 0x80) {
            s += static_cast<char>(b);
            ++i;
            continue;
        }
        int largo = 0;
        char32_t c = 0;
        if ((b & 0xE0) == 0xC0)
            largo = 2, c = b & 0x1F;
        else if ((b & 0xF0) == 0xE0)
            largo = 3, c = b & 0x0F;
        else if ((b & 0xF8) == 0xF0)
            largo = 4, c = b & 0x07;
        bool valido = largo > 0 && i + largo <= u.size();
        for (int k = 1; valido && k < largo; ++k) {
            const auto cb = static_cast<unsigned char>(u[i + k]);
            if ((cb & 0xC0) != 0x80)
                valido = false;
            else
                c = (c << 6) | (cb & 0x3F);
        }
        if (!valido) {
            s += '?';
            ++i;
            continue;
        }
        s += ByteWin1252(c);
        i += largo;
    }
    return s;
}

std::string CampoFijo(std::string_view utf8, size_t ancho) {
    std::string s = AWin1252(utf8);
    s.resize(ancho, ' ');
    return s;
}

std::string_view Recortar(std::string_view t) {
    auto blanco = [](char c) { return c == ' ' || c == '\0'; };
    while (!t.empty() && blanco(t.front())) t.remove_prefix(1);
    while (!t.empty() && blanco(t.back())) t.remove_suffix(1);
    return t;
}

std::string_view RecortarLinea(std::string_view t) {
    auto blanco = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!t.empty() && blanco(t.front())) t.remove_prefix(1);
    while (!t.empty() && blanco(t.back())) t.remove_suffix(1);
    return t;
}

std::string Formato00(long long n) {
    char b[32];
    std::snprintf(b, sizeof b, n < 0 ? "-%02lld" : "%02lld", n < 0 ? -n : n);
    return b;
}

std::string FormatoFijo(double v, int decimales, bool miles, char coma) {
    if (!std::isfinite(v)) v = 0.0;
    if (decimales < 0) decimales = 0;
    const bool negativo = std::signbit(v);
    v = std::fabs(v);
    // Fifteen significant digits, as the value reads in decimal.
    const std::string b = TextoC(v, std::chars_format::scientific, 14);
    std::string dig(1, b[0]);
    dig.append(b, 2, 14);
    const int e = std::atoi(b.c_str() + b.find('e') + 1);
    const int guardar = e + 1 + decimales;
    std::string n;
    if (guardar < 0) {
        n = "0";
    } else if (guardar == 0) {
        n = dig[0] >= '5' ? "1" : "0";
    } else if (guardar >= static_cast<int>(dig.size())) {
        n = dig + std::string(guardar - dig.size(), '0');
    } else {
        n = dig.substr(0, guardar);
        if (dig[guardar] >= '5') Incrementar(n);
    }
    if (n.size() < static_cast<size_t>(decimales) + 1) n.insert(0, decimales + 1 - n.size(), '0');
    std::string entero = n.substr(0, n.size() - decimales);
    const std::string fraccion = n.substr(n.size() - decimales);
    const size_t nz = entero.find_first_not_of('0');
    entero = nz == std::string::npos ? "0" : entero.substr(nz);
    const bool cero = entero == "0" && fraccion.find_first_not_of('0') == std::string::npos;
    if (miles)
        for (int i = static_cast<int>(entero.size()) - 3; i > 0; i -= 3) entero.insert(i, 1, '.');
    std::string r = negativo && !cero ? "-" : "";
    r += entero;
    if (decimales > 0) {
        r += coma;
        r += fraccion;
    }
    return r;
}

std::string FormatoMiles(double v) {
    std::string s = FormatoFijo(v, 0, true);
    return s == "0" ? std::string() : s;
}

std::string FormatoHoraMinuto(FechaHora f) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d:%02d", f.Horas(), f.Minutos());
    return b;
}

std::string FormatoFechaLarga(FechaHora f) {
    static constexpr const char* kMeses[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                             "jul", "ago", "sep", "oct", "nov", "dic"};
    int a, m, d;
    f.Civil(a, m, d);
    char b[32];
    std::snprintf(b, sizeof b, "%02d-%s-%04d", d, kMeses[m - 1], a);
    return b;
}

namespace {
std::string TextoSignificativo(double v, int cifras) {
    if (!std::isfinite(v) || v == 0.0) return "0";
    const std::string b = TextoC(std::fabs(v), std::chars_format::scientific, cifras - 1);
    std::string dig(1, b[0]);
    if (cifras > 1) dig.append(b, 2, static_cast<size_t>(cifras - 1));
    const int e = std::atoi(b.c_str() + b.find('e') + 1);
    while (dig.size() > 1 && dig.back() == '0') dig.pop_back();
    const int n = static_cast<int>(dig.size());
    std::string r = v < 0 ? "-" : "";
    if (e >= n - 1) {
        r += dig;
        r.append(e - (n - 1), '0');
    } else if (e >= 0) {
        r += dig.substr(0, e + 1);
        r += '.';
        r += dig.substr(e + 1);
    } else {
        r += "0.";
        r.append(-e - 1, '0');
        r += dig;
    }
    return r;
}
} // namespace

std::string TextoImporte(float v) {
    return TextoSignificativo(v, 7);
}

std::string TextoImporteCampo(float v, size_t ancho) {
    std::string r = TextoSignificativo(v, 7);
    if (r.size() <= ancho) return r;
    const size_t punto = r.find('.');
    // The decimals give way first: the text is rounded to as many as the width leaves room
    // for, down to none.
    if (punto != std::string::npos && punto <= ancho) {
        const int decimales = ancho > punto + 1 ? static_cast<int>(ancho - punto - 1) : 0;
        r = TextoC(static_cast<double>(v), std::chars_format::fixed, decimales);
        if (r.find('.') != std::string::npos) {
            while (r.back() == '0') r.pop_back();
            if (r.back() == '.') r.pop_back();
        }
        if (r == "-0") r = "0";
        if (r.size() <= ancho) return r;
    }
    // Whole units that do not fit: the exponent form, with as many significant digits as the
    // width holds ("1.2346E8"), so that the magnitude is never lost.
    for (int cifras = 7; cifras >= 1; --cifras) {
        const std::string b =
            TextoC(std::fabs(static_cast<double>(v)), std::chars_format::scientific, cifras - 1);
        const size_t e = b.find('e');
        std::string mantisa = b.substr(0, e);
        if (mantisa.find('.') != std::string::npos) {
            while (mantisa.back() == '0') mantisa.pop_back();
            if (mantisa.back() == '.') mantisa.pop_back();
        }
        std::string t =
            (v < 0 ? "-" : "") + mantisa + "E" + std::to_string(std::atoi(b.c_str() + e + 1));
        if (t.size() <= ancho) return t;
    }
    return r;
}

bool EsUtf8Valido(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        uint32_t cp = 0, minimo = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F, minimo = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F, minimo = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07, minimo = 0x10000;
        } else {
            return false;
        }
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

} // namespace brivalon
