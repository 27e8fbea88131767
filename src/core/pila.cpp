/*
 * Takes a value off the stack by moving it out first, because pop_back destroys the element.
 */
#include "core/pila.h"

#include "core/errores.h"

namespace brivalon {

Variante cPila::Sacar() {
    if (valores_.empty()) throw ErrorIndice();
    Variante v = std::move(valores_.back());
    valores_.pop_back();
    return v;
}

cPila& PilaCompartida() {
    static cPila pila;
    return pila;
}

} // namespace brivalon
