#pragma once
// The connection journal and the connection assignments.
//
// The journal (colConexion of cConexion items) holds one item per call started since the last
// successful pass over the modem log: the stamp of the modem log's opening line for the call,
// with the tariff, discount and dial-up entry in force when the call started. The register
// finds the item again by that stamp when it takes the call from the log.
//
// The assignment list gives each dial-up entry its tariff and discount ("Ninguno" or
// "BonoNet"); an entry without one counts as "Metropolitana" and "Ninguno".

#include <string>
#include <string_view>
#include <vector>

#include "core/coleccion.h"
#include "core/fecha.h"
#include "core/tiempo.h"

namespace brivalon {

inline constexpr const char* kTarifaPorDefecto = "Metropolitana";
inline constexpr const char* kSinDescuento = "Ninguno";
inline constexpr const char* kDescuentoBono = "BonoNet";

class cConexion {
public:
    const std::string& Conexion() const { return conexion_; }
    void Conexion(std::string v) { conexion_ = std::move(v); }
    const std::string& Descuento() const { return descuento_; }
    void Descuento(std::string v) { descuento_ = std::move(v); }
    const std::string& Tarifa() const { return tarifa_; }
    void Tarifa(std::string v) { tarifa_ = std::move(v); }
    FechaHora fecha() const { return fecha_; }
    void fecha(FechaHora v) { fecha_ = v; }

private:
    std::string conexion_, descuento_, tarifa_;
    FechaHora fecha_;
};

class colConexion : public Coleccion<cConexion> {
public:
    cConexion& Add(FechaHora fecha, std::string tarifa, std::string descuento, std::string conexion,
                   std::string clave = {});
    // The first item, in order, whose stamp equals fecha exactly; null when none.
    cConexion* Buscar(FechaHora fecha) const;
};

// The program-wide connection journal, created on first use.
colConexion& DiarioConexiones();

// Keyed time values (the graphs add up call durations by day).
class colTiempo : public Coleccion<cTiempo> {
public:
    // A value set from the text as cTiempo::Valor reads it.
    cTiempo& Add(std::string_view valor, std::string clave = {});
};

struct Asignacion {
    std::string nombre;
    std::string tarifa = kTarifaPorDefecto;
    std::string descuento = kSinDescuento;
    bool operator==(const Asignacion&) const = default;
};

// The assignments in list order, held with one spare empty slot at the end: a list of n
// entries has n + 1 slots, Count is n and position Count reads the spare slot.
class ListaAsignaciones {
public:
    int Count() const { return static_cast<int>(slots_.size()) - 1; }
    // Positions 0 to Count; anything else throws ErrorIndice.
    Asignacion& operator[](int i);
    const Asignacion& operator[](int i) const;
    // Writes the entry into the spare slot; a new spare slot follows.
    void Anadir(Asignacion a);
    void Vaciar() { slots_.assign(1, kHueco); }
    // Position of the first entry whose name equals the text exactly, looking at positions 0
    // to Count - 1; -1 when none.
    int Buscar(std::string_view nombre) const;
    // The entry's assignment, or the default one of a new entry when the list has none.
    Asignacion De(std::string_view nombre) const;

    auto begin() const { return slots_.begin(); }
    auto end() const { return slots_.end() - 1; }
    bool operator==(const ListaAsignaciones&) const = default;

private:
    static inline const Asignacion kHueco{"", "", ""};
    std::vector<Asignacion> slots_ = std::vector<Asignacion>(1, kHueco);
};

} // namespace brivalon
