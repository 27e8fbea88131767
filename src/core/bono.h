#pragma once
// cBono: the ledger of prepaid hour packages (bonos). Each bono has a type ("10DIA", "50DIA",
// "10NOCHE", "50NOCHE"), a start date, an optional cancellation date with the end of the billing
// period up to which it still counts, and its remaining time. Time is charged by group (0 day,
// 1 night), packed into the oldest bonos of the group so that the newest empty first.
//
// Durations pass as cTiempo texts ("10:00:00"). Positions run from 0 to Count - 1; positions
// and type codes outside their ranges throw ErrorIndice.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fecha.h"
#include "core/tiempo.h"
#include "core/variante.h"

namespace brivalon {

class cBono {
public:
    static constexpr int kDia = 0, kNoche = 1;

    // The name of a type code 0..3, and the type and group of a name (a name outside the
    // table reads as type 0, group 0).
    static const char* NombreTipo(int tipo);
    static int16_t TipoDeNombre(std::string_view nombre);
    static int16_t GrupoDeTipo(int tipo) { return tipo >= 2 ? kNoche : kDia; }

    // Appends a bono of the type contracted on the date (today when absent), with its full time.
    void DarAlta(int tipo, std::optional<FechaHora> fecha = std::nullopt);
    // Removes every bono whose end-of-period date has passed (one whose date is today stays).
    void Limpiar();
    void Limpiar(int i);

    FechaHora Alta(int i) const;
    void Alta(int i, FechaHora fecha);
    // The cancellation date, or the empty text when there is none.
    Variante Baja(int i) const;
    // A date, or a text that reads as a date, cancels the bono; anything else is ignored.
    void Baja(int i, const Variante& valor);
    // The end-of-period date, or the empty text.
    Variante BajaPer(int i) const;
    std::optional<FechaHora> FechaBaja(int i) const;
    std::optional<FechaHora> FechaBajaPer(int i) const;

    uint8_t DiaFactura() const { return dia_factura_; }
    void DiaFactura(uint8_t dia);
    // 1: bills in even months, 2: in odd months; any other value written counts as 1.
    uint8_t perFactura() const { return paridad_ == 0 ? 1 : 2; }
    void perFactura(uint8_t per);

    int16_t Count() const { return static_cast<int16_t>(bonos_.size()); }
    int16_t CountGrupo(int grupo) const;
    int16_t CountTipo(int tipo) const;
    int16_t Tipo(int i) const;
    int16_t Grupo(int i) const;
    // The 8-character name, padded with blanks; writing cuts or pads to 8 characters.
    std::string Nombre(int i) const;
    void Nombre(int i, std::string_view nombre);
    std::string tiempo(int i) const;
    void tiempo(int i, std::string_view valor);

    std::string TotalTiempoTipo(int tipo) const;
    std::string TotalTiempoGrupo(int grupo) const;
    std::string TiempoGastadoGrupo(int grupo) const;
    int32_t SegundosTipo(int tipo) const;
    int32_t SegundosGrupo(int grupo) const;

    // What can be charged at an instant. A bono counts there while it has no end-of-period date
    // or that date is later than the instant: a cancelled bono stops counting when the billing
    // period of its cancellation ends, whatever time it has left. The charge (Restar), the
    // pricing's choice of bono and the totals shown all count the same bonos.
    bool Cuenta(int i, FechaHora instante) const;
    int16_t CountTipo(int tipo, FechaHora instante) const;
    int32_t SegundosTipo(int tipo, FechaHora instante) const;
    int32_t SegundosGrupo(int grupo, FechaHora instante) const;
    std::string TotalTiempoGrupo(int grupo, FechaHora instante) const;
    // The nominal hours of the group's bonos that count, less their remaining time.
    std::string TiempoGastadoGrupo(int grupo, FechaHora instante) const;
    bool EstaVacioGrupo(int grupo, FechaHora instante) const {
        return SegundosGrupo(grupo, instante) == 0;
    }
    // As Cual, over the bonos that count at the instant.
    int16_t Cual(int grupo, FechaHora instante) const;
    // The earliest end-of-period date after the instant of the type's bonos that count then:
    // where some of that time stops being chargeable. None when no such bono has one.
    std::optional<FechaHora> FinDeCuenta(int tipo, FechaHora instante) const;

    // Refills every bono to its nominal hours.
    void Reset();
    // The monthly refill that the ledger's users apply (the clock with today's date, the
    // register reload with each call's date): the caller keeps the month of the last refill
    // (0 before the first); when the date's month differs from it and its day is past the
    // billing day, that month is noted and every bono refilled. Returns whether it refilled.
    bool RecargaMensual(FechaHora fecha, int& mes_recarga);
    // Charges the duration to the group as of the date (today when absent); returns the part
    // the group did not cover as a negative time text, "00:00:00" when it was covered.
    std::string Restar(int grupo, std::string_view duracion,
                       std::optional<FechaHora> fecha = std::nullopt);
    int32_t RestarSegundos(int grupo, int32_t segundos, FechaHora fecha);

    bool EstaVacioGrupo(int grupo) const { return SegundosGrupo(grupo) == 0; }
    bool EstaVacioTipo(int tipo) const { return SegundosTipo(tipo) == 0; }
    // The type the group's time is drawn from: the 50-hour type while it has time, else the
    // 10-hour type, else -1.
    int16_t Cual(int grupo) const;
    // Makes this ledger a copy of the other: billing day and cycle, and every bono by its type,
    // start, cancellation and remaining time.
    void Copiar(const cBono& origen);

private:
    struct Registro {
        std::string nombre; // 8 characters
        int16_t tipo = 0;
        int32_t nominal = 0; // seconds, from the name's first two characters
        cTiempo tiempo;
        FechaHora alta;
        std::optional<FechaHora> baja, baja_per;
    };
    static bool Cuenta(const Registro& r, FechaHora instante) {
        return !r.baja_per || *r.baja_per > instante;
    }
    template <class Que> int64_t Sumar(Que&& que) const;
    const Registro& En(int i) const;
    Registro& En(int i);
    void FijarNombre(Registro& r, std::string_view nombre);
    FechaHora FinDePeriodo(FechaHora baja) const;
    void RecalcularBajas();

    std::vector<Registro> bonos_;
    uint8_t dia_factura_ = 1;
    uint8_t paridad_ = 0;
};

} // namespace brivalon
