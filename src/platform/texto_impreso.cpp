#include "platform/plataforma.h"

namespace brivalon {

namespace {

// Columns count characters: a UTF-8 continuation byte (10xxxxxx) adds none.
int Columnas(std::string_view texto) {
    int n = 0;
    for (const char c : texto) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

} // namespace

void TextoImpreso::Escribir(std::string_view texto) {
    size_t inicio = 0; // start of the run of printable text not yet placed
    auto colocar = [&](size_t fin) {
        if (fin <= inicio) return;
        const std::string_view trozo = texto.substr(inicio, fin - inicio);
        // Text that follows on from the last piece joins it; after a tab it starts a new one.
        if (!actual_.empty() &&
            actual_.back().columna + Columnas(actual_.back().texto) == columna_) {
            actual_.back().texto += trozo;
        } else {
            actual_.push_back({columna_, std::string(trozo)});
        }
        columna_ += Columnas(trozo);
        tras_retorno_ = false;
    };
    for (size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c != '\r' && c != '\n') continue;
        colocar(i);
        inicio = i + 1;
        if (c == '\n' && tras_retorno_) {
            tras_retorno_ = false; // the LF of a CR LF: the CR already ended the line
            continue;
        }
        FinLinea();
        tras_retorno_ = c == '\r';
    }
    colocar(texto.size());
}

void TextoImpreso::Tab(int columna) {
    if (columna < 1) columna = 1;
    tras_retorno_ = false;
    // Past the stop already (text, or an earlier tab further right): the stop of the next line.
    if (columna_ > columna) FinLinea();
    columna_ = columna;
}

void TextoImpreso::FinLinea() {
    lineas_.push_back(std::move(actual_));
    actual_.clear();
    columna_ = 1;
    tras_retorno_ = false;
}

std::vector<TextoImpreso::Linea> TextoImpreso::Lineas() const {
    std::vector<Linea> lineas = lineas_;
    if (!actual_.empty()) lineas.push_back(actual_);
    return lineas;
}

std::string TextoImpreso::Texto() const {
    std::string salida;
    for (const Linea& linea : Lineas()) {
        int columna = 1;
        for (const Trozo& trozo : linea) {
            if (trozo.columna > columna) {
                salida.append(static_cast<size_t>(trozo.columna - columna), ' ');
                columna = trozo.columna;
            }
            salida += trozo.texto;
            columna += Columnas(trozo.texto);
        }
        salida += '\n';
    }
    return salida;
}

} // namespace brivalon
