/*
 * Implements the keyed collections and the assignment list. The Add methods fill an item first and
 * hand it to Agregar, which rejects a repeated key, while ListaAsignaciones keeps a spare last
 * slot that its searches pass over.
 */
#include "core/conexion.h"

namespace brivalon {

namespace detalle {
bool MismaClave(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Only ASCII letters are folded: 'A' (65) becomes 97, while accented bytes must match
        // exactly.
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}
} // namespace detalle

cConexion& colConexion::Add(FechaHora fecha, std::string tarifa, std::string descuento,
                            std::string conexion, std::string clave) {
    cConexion c;
    c.fecha(fecha);
    c.Tarifa(std::move(tarifa));
    c.Descuento(std::move(descuento));
    c.Conexion(std::move(conexion));
    return Agregar(std::move(c), std::move(clave));
}

cConexion* colConexion::Buscar(FechaHora fecha) const {
    // Linear search; the pointer returned stays valid until that item is removed.
    for (cConexion& c : *this)
        if (c.fecha() == fecha) return &c;
    return nullptr;
}

colConexion& DiarioConexiones() {
    static colConexion diario;
    return diario;
}

cTiempo& colTiempo::Add(std::string_view valor, std::string clave) {
    cTiempo t;
    t.Valor(valor);
    return Agregar(std::move(t), std::move(clave));
}

Asignacion& ListaAsignaciones::operator[](int i) {
    // i equal to Count is accepted on purpose: it is the spare slot.
    if (i < 0 || i > Count()) throw ErrorIndice();
    return slots_[static_cast<size_t>(i)];
}

const Asignacion& ListaAsignaciones::operator[](int i) const {
    if (i < 0 || i > Count()) throw ErrorIndice();
    return slots_[static_cast<size_t>(i)];
}

void ListaAsignaciones::Anadir(Asignacion a) {
    // The spare slot takes the entry, so [A, spare] becomes [A, B, spare]; anything written there
    // before is lost.
    slots_.back() = std::move(a);
    slots_.push_back(kHueco);
}

int ListaAsignaciones::Buscar(std::string_view nombre) const {
    for (int i = 0; i < Count(); ++i)
        if (slots_[static_cast<size_t>(i)].nombre == nombre) return i;
    return -1;
}

Asignacion ListaAsignaciones::De(std::string_view nombre) const {
    const int i = Buscar(nombre);
    if (i >= 0) return slots_[static_cast<size_t>(i)];
    // Tariff and discount keep the struct's defaults; the list itself is not changed.
    Asignacion a;
    a.nombre = std::string(nombre);
    return a;
}

} // namespace brivalon
