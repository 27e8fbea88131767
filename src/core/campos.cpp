#include "core/campos.h"

#include "core/texto.h"

namespace brivalon {

void LectorCampos::Blancos(bool lineas) {
    while (p_ < d_.size()) {
        const char c = d_[p_];
        if (c == ' ' || c == '\t' || (lineas && c == '\r')) {
            ++p_;
        } else if (lineas && c == '\n') {
            ++p_;
            ++linea_;
        } else {
            break;
        }
    }
}

bool LectorCampos::Fin() {
    Blancos(true);
    return p_ >= d_.size();
}

Campo LectorCampos::Siguiente() {
    Blancos(separacion_ == Separacion::Coma);
    Campo v;
    v.linea = linea_;
    if (p_ >= d_.size()) {
        v.fallo = FalloCampo::Fin;
        return v;
    }
    const size_t ini = p_;
    bool entero = true;
    if (d_[p_] == '"') {
        entero = Texto(v);
    } else if (d_[p_] == '#') {
        entero = Almohadilla(v);
    } else {
        Suelto(v);
        return v;
    }
    if (!entero) return v;
    if (separacion_ == Separacion::Linea) v.crudo = d_.substr(ini, p_ - ini);
    if (!TrasValor()) v.fallo = FalloCampo::Sobra;
    return v;
}

bool LectorCampos::Texto(Campo& v) {
    v.forma = FormaCampo::Texto;
    ++p_;
    for (;;) {
        if (p_ >= d_.size()) {
            v.fallo = FalloCampo::TextoAbierto;
            return false;
        }
        const char x = d_[p_++];
        if (x == '"') {
            if (p_ < d_.size() && d_[p_] == '"') {
                v.contenido += '"';
                ++p_;
                continue;
            }
            return true;
        }
        if (x == '\n') ++linea_;
        v.contenido += x;
    }
}

bool LectorCampos::Almohadilla(Campo& v) {
    v.forma = FormaCampo::Almohadilla;
    const size_t fin = d_.find_first_of("#\r\n", p_ + 1);
    if (fin == std::string_view::npos) {
        v.fallo = FalloCampo::AlmohadillaCortada;
        return false;
    }
    if (d_[fin] != '#') {
        // What was written up to the line end, for the caller's message.
        if (separacion_ == Separacion::Linea) v.crudo = d_.substr(p_, fin - p_);
        v.fallo = FalloCampo::AlmohadillaPartida;
        return false;
    }
    v.contenido.assign(d_.substr(p_ + 1, fin - p_ - 1));
    p_ = fin + 1;
    return true;
}

void LectorCampos::Suelto(Campo& v) {
    if (separacion_ == Separacion::Coma) {
        size_t fin = d_.find_first_of(",\n", p_);
        if (fin == std::string_view::npos) fin = d_.size();
        v.contenido.assign(RecortarLinea(d_.substr(p_, fin - p_)));
        p_ = fin;
        if (!TrasValor()) v.fallo = FalloCampo::Sobra;
        return;
    }
    size_t fin = d_.find('\n', p_);
    const size_t sig = fin == std::string_view::npos ? d_.size() : fin + 1;
    if (fin == std::string_view::npos) fin = d_.size();
    std::string_view t = d_.substr(p_, fin - p_);
    while (!t.empty() && (t.back() == '\r' || t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    v.contenido.assign(t);
    v.crudo = t;
    p_ = sig;
    if (sig != fin) ++linea_;
}

// After a value: with one value per line, blanks up to the line end; with commas, blanks, then
// a comma, a line end or the end of the data.
bool LectorCampos::TrasValor() {
    if (separacion_ == Separacion::Linea) {
        while (p_ < d_.size() && (d_[p_] == ' ' || d_[p_] == '\t' || d_[p_] == '\r')) ++p_;
    } else {
        Blancos(false);
        if (p_ < d_.size() && d_[p_] == '\r') ++p_;
    }
    if (p_ >= d_.size()) return true;
    if (d_[p_] == '\n') {
        ++p_;
        ++linea_;
        return true;
    }
    if (separacion_ == Separacion::Coma && d_[p_] == ',') {
        ++p_;
        return true;
    }
    return false;
}

} // namespace brivalon
