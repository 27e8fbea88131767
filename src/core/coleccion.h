#pragma once
// An ordered collection whose items may also be found by a text key: 1-based Item by index or
// key, Remove, Count and enumeration in order. Keys compare without regard to ASCII case; an
// empty key means none. Items keep their address while they are in the collection.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/errores.h"

namespace brivalon {

namespace detalle {
bool MismaClave(std::string_view a, std::string_view b);
}

template <class T> class Coleccion {
public:
    int Count() const { return static_cast<int>(items_.size()); }

    // Index 1 to Count, or a key the collection holds; anything else throws ErrorIndice.
    T& Item(int indice) { return *items_.at(Posicion(indice)).valor; }
    const T& Item(int indice) const { return *items_.at(Posicion(indice)).valor; }
    T& Item(std::string_view clave) { return *items_[Posicion(clave)].valor; }
    const T& Item(std::string_view clave) const { return *items_[Posicion(clave)].valor; }

    void Remove(int indice) { items_.erase(items_.begin() + Posicion(indice)); }
    void Remove(std::string_view clave) { items_.erase(items_.begin() + Posicion(clave)); }
    void Clear() { items_.clear(); }

    class Iterador {
    public:
        using Base = typename std::vector<typename Coleccion::Entrada>::const_iterator;
        explicit Iterador(Base b) : b_(b) {}
        T& operator*() const { return *b_->valor; }
        T* operator->() const { return b_->valor.get(); }
        Iterador& operator++() {
            ++b_;
            return *this;
        }
        bool operator==(const Iterador& o) const { return b_ == o.b_; }

    private:
        Base b_;
    };
    // Enumeration of the items in order.
    Iterador begin() const { return Iterador(items_.begin()); }
    Iterador end() const { return Iterador(items_.end()); }

protected:
    // Appends the item, under the key when it is not empty. A key already present throws
    // ErrorIndice and adds nothing.
    T& Agregar(T valor, std::string clave) {
        if (!clave.empty())
            for (const auto& e : items_)
                if (detalle::MismaClave(e.clave, clave))
                    throw ErrorIndice(
                        "Esta clave ya está asociada a un elemento de esta colección");
        items_.push_back({std::make_unique<T>(std::move(valor)), std::move(clave)});
        return *items_.back().valor;
    }

private:
    struct Entrada {
        std::unique_ptr<T> valor;
        std::string clave;
    };
    size_t Posicion(int indice) const {
        if (indice < 1 || indice > Count()) throw ErrorIndice();
        return static_cast<size_t>(indice - 1);
    }
    size_t Posicion(std::string_view clave) const {
        if (!clave.empty())
            for (size_t i = 0; i < items_.size(); ++i)
                if (detalle::MismaClave(items_[i].clave, clave)) return i;
        throw ErrorIndice();
    }

    std::vector<Entrada> items_;
};

} // namespace brivalon
