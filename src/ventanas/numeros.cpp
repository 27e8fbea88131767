#include "ventanas/numeros.h"

#include "core/texto.h"

namespace brivalon {

std::string TextoImporteMostrado(std::string_view guardado) {
    const std::string_view t = Recortar(guardado);
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    size_t enteros = 0, decimales = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++enteros;
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++decimales;
    }
    if (i != t.size() || enteros + decimales == 0) return std::string(guardado);
    return FormatoFijo(LeerImporte(t), static_cast<int>(decimales), true, ',');
}

} // namespace brivalon
