#pragma once
// The files of values one after another, as the settings file and the archive copies write them:
// a text between double quotes (a double quote inside written twice, line ends allowed inside),
// a value between # (a date, a time, #TRUE#, #FALSE#), or a bare value (a number). The reader
// finds the values and their lines; what each value must be is for its caller to say.

#include <cstddef>
#include <string>
#include <string_view>

namespace brivalon {

enum class FormaCampo { Texto, Almohadilla, Suelto }; // "...", #...#, bare

// Why a value could not be read.
enum class FalloCampo {
    Ninguno,
    Fin,                // nothing left where a value was expected
    TextoAbierto,       // a text whose closing quote never comes
    AlmohadillaCortada, // the data end before the closing #
    AlmohadillaPartida, // a line ends before the closing #
    Sobra,              // something other than a separator follows the value
};

struct Campo {
    FormaCampo forma = FormaCampo::Suelto;
    std::string contenido;  // bytes as in the data: quotes undone, delimiters dropped
    std::string_view crudo; // the value as written (kept by the line-per-value form only)
    int linea = 1;          // where the value starts
    FalloCampo fallo = FalloCampo::Ninguno;
};

class LectorCampos {
public:
    enum class Separacion {
        // One value per line: a bare value is the rest of its line (an empty line is an empty
        // value), and after a text or a # value only blanks may come before the line end.
        Linea,
        // Values parted by commas or line ends, empty lines between them skipped: a bare value
        // runs to the next comma or line end, blanks around it dropped.
        Coma,
    };

    LectorCampos(std::string_view datos, Separacion separacion)
        : d_(datos), separacion_(separacion) {}

    // The next value; when it cannot be read, its `fallo` says why (with Fin and Sobra, Linea()
    // names the line where the reading stopped) and the reading must not go on.
    Campo Siguiente();
    // Whether only blanks and line ends are left.
    bool Fin();
    // The bytes not read yet.
    size_t Restantes() const { return d_.size() - p_; }
    // The line the reading has reached, from 1.
    int Linea() const { return linea_; }

private:
    void Blancos(bool lineas);
    bool Texto(Campo& v);
    bool Almohadilla(Campo& v);
    void Suelto(Campo& v);
    bool TrasValor();

    std::string_view d_;
    Separacion separacion_;
    size_t p_ = 0;
    int linea_ = 1;
};

} // namespace brivalon
