#include "core/tiempo.h"

#include "core/errores.h"
#include "core/texto.h"

namespace brivalon {

namespace {

// A component with at least two digits, "-" before a negative one, written at p.
char* Anadir00(char* p, int n) {
    if (n < 0) *p++ = '-', n = -n;
    char d[8];
    int i = 0;
    do d[i++] = static_cast<char>('0' + n % 10), n /= 10;
    while (n != 0);
    if (i < 2) d[i++] = '0';
    while (i > 0) *p++ = d[--i];
    return p;
}

} // namespace

std::string cTiempo::Valor() const {
    char b[24];
    char* p = Anadir00(b, h_);
    *p++ = ':';
    p = Anadir00(p, m_);
    *p++ = ':';
    p = Anadir00(p, s_);
    return std::string(b, p);
}

void cTiempo::Valor(std::string_view t) {
    const size_t p1 = t.find(':');
    int16_t h = EnteroInicial(t);
    int16_t m;
    int16_t s = 0;
    if (p1 == std::string_view::npos) {
        m = h;
    } else {
        const size_t p2 = t.find(':', p1 + 1);
        m = EnteroInicial(t.substr(p1 + 1, p2 == std::string_view::npos ? t.npos : p2 - p1));
        if (p2 != std::string_view::npos) s = EnteroInicial(t.substr(p2 + 1));
    }
    h_ = h, m_ = m, s_ = s;
}

int32_t cTiempo::ConvSegundos() const {
    // Three 16-bit components always fit 32 bits.
    return int32_t{h_} * 3600 + int32_t{m_} * 60 + s_;
}

void cTiempo::Normalizar(int64_t total) {
    if (total > INT32_MAX || total < INT32_MIN) throw ErrorDesbordamiento();
    const int64_t h = total / 3600;
    if (h > INT16_MAX || h < INT16_MIN) throw ErrorDesbordamiento();
    h_ = static_cast<int16_t>(h);
    m_ = static_cast<int16_t>(total % 3600 / 60);
    s_ = static_cast<int16_t>(total % 3600 % 60);
}

void cTiempo::ConvTiempo(int32_t n) {
    Normalizar(n);
}

int32_t cTiempo::SegundosDe(std::string_view texto) {
    cTiempo t;
    t.Valor(texto);
    return t.ConvSegundos();
}

std::string cTiempo::TextoDe(int32_t n) {
    cTiempo t;
    t.ConvTiempo(n);
    return t.Valor();
}

void cTiempo::Sumar(const cTiempo& x) {
    Normalizar(int64_t{ConvSegundos()} + x.ConvSegundos());
}
void cTiempo::Sumar(std::string_view texto) {
    Normalizar(int64_t{ConvSegundos()} + SegundosDe(texto));
}
void cTiempo::Sumar(FechaHora hora) {
    Normalizar(int64_t{ConvSegundos()} + hora.SegundosDelDia());
}

void cTiempo::Restar(const cTiempo& x) {
    Normalizar(int64_t{ConvSegundos()} - x.ConvSegundos());
}
void cTiempo::Restar(std::string_view hora) {
    const auto h = FechaHora::LeerHora(hora);
    if (!h) throw ErrorConversion();
    Restar(*h);
}
void cTiempo::Restar(FechaHora hora) {
    Normalizar(int64_t{ConvSegundos()} - hora.SegundosDelDia());
}

bool cTiempo::EsMayor(std::string_view texto) const {
    return ConvSegundos() > SegundosDe(texto);
}
bool cTiempo::EsMenor(std::string_view texto) const {
    return ConvSegundos() < SegundosDe(texto);
}
bool cTiempo::EsIgual(std::string_view texto) const {
    return ConvSegundos() == SegundosDe(texto);
}

} // namespace brivalon
