#pragma once
// cPila: a last-in, first-out stack of untyped values. One shared instance carries arguments
// and results between the main window and its dialogs; the receiver tests Count before popping.

#include <cstdint>
#include <vector>

#include "core/variante.h"

namespace brivalon {

class cPila {
public:
    void Meter(const Variante& v) { valores_.push_back(v); }
    // The value pushed last; throws ErrorIndice on an empty stack.
    Variante Sacar();
    void Vaciar() { valores_.clear(); }
    int16_t Count() const { return static_cast<int16_t>(valores_.size()); }

private:
    std::vector<Variante> valores_;
};

// The program-wide stack, created on first use.
cPila& PilaCompartida();

} // namespace brivalon
