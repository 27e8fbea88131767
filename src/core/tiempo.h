#pragma once
// cTiempo: a time of day or a duration as hours, minutes and seconds, each a signed 16-bit
// number. The text form is hours:minutes:seconds with at least two digits each (05:03:09);
// hours may pass 24 and every component may be negative (00:-01:-30).
//
// Setting the value from text keeps the components as written (10:75:00 stays 10 h 75 min);
// every arithmetic operation leaves the value normalised from its total of seconds, with the
// sign carried by every component.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/fecha.h"

namespace brivalon {

class cTiempo {
public:
    cTiempo() = default;

    std::string Valor() const;
    // Hours, minutes and seconds are the leading numbers of the text, of the text after its
    // first colon and of the text after its second colon (0 when there is none); with no colon
    // hours and minutes both take the leading number. Throws ErrorDesbordamiento when a
    // component does not fit 16 bits.
    void Valor(std::string_view texto);

    // Adds a time: another cTiempo, a time text (which may pass 24 hours) or the time of day
    // of a date-time.
    void Sumar(const cTiempo& x);
    void Sumar(std::string_view texto);
    void Sumar(FechaHora hora);
    // Subtracts a time: another cTiempo by its total, or a time of day given as text (a text
    // that is no time of day, such as 25:00:00, throws ErrorConversion) or as a date-time.
    void Restar(const cTiempo& x);
    void Restar(std::string_view hora);
    void Restar(FechaHora hora);

    void Iniciar() { h_ = m_ = s_ = 0; }
    int32_t ConvSegundos() const;
    // Normalises n seconds into the components; throws ErrorDesbordamiento when the hours do
    // not fit 16 bits.
    void ConvTiempo(int32_t n);
    bool EstaVacio() const { return ConvSegundos() == 0; }
    bool EsMayor(std::string_view texto) const;
    bool EsMenor(std::string_view texto) const;
    bool EsIgual(std::string_view texto) const;

    int16_t Horas() const { return h_; }
    int16_t Minutos() const { return m_; }
    int16_t Segundos() const { return s_; }

    // The total seconds of a time text, parsed as by Valor.
    static int32_t SegundosDe(std::string_view texto);
    // The normalised text of n seconds.
    static std::string TextoDe(int32_t n);

private:
    void Normalizar(int64_t total);

    int16_t h_ = 0, m_ = 0, s_ = 0;
};

} // namespace brivalon
