#pragma once
// What the graphs window charts: the day totals of the call register (one entry per day with
// calls: its count, its money rounded to whole units after every call, its connected time) and,
// from them, the points of each scale (yearly, monthly of a year, daily of a month) for a data
// kind, with their labels and the entries of the year or month list.
//
// Plain C++: the window only draws what this gives.

#include <cstdint>
#include <string>
#include <vector>

#include "core/fecha.h"

namespace brivalon {

class Log;

// The scales, as the index of the window's option buttons.
enum class EscalaGrafico : uint8_t { Diario = 0, Mensual = 1, Anual = 2 };

// The data kinds, as the index of the data list; none selected is -1.
enum class DatoGrafico : int16_t { Ninguno = -1, Llamadas = 0, Gasto = 1, Tiempo = 2 };

// The chart control's type code of a chart-kind list index: 0 → 3 (2D bars), 1 → 4 (3D bars),
// 2 → 6 (lines), 3 → 8 (area); -1 for any other index.
int CodigoTipoGrafico(int indice);

// One day of the register with calls.
struct TotalDia {
    FechaHora fecha; // the day, without time
    int anio = 0, mes = 0, dia = 0;
    int16_t llamadas = 0;
    int32_t gasto = 0;    // whole currency units
    int64_t segundos = 0; // connected time
};

class DatosGrafico {
public:
    static constexpr int kPuntosAnual = 15;
    static constexpr int kPuntosMensual = 12;
    static constexpr int kPuntosDiario = 31;

    // Builds the day totals from the register: consecutive calls with the same day form one
    // day (the register is kept in date order). An amount is read with "." or "," as decimal
    // point and the day's money is rounded to whole units, halves to even, after each call;
    // a duration that does not read as a time adds nothing.
    void Construir(const Log& log);

    bool Vacio() const { return dias_.empty(); }
    // The day of the register's first and last call (meaningless when empty).
    FechaHora Primera() const { return primera_; }
    FechaHora Ultima() const { return ultima_; }
    const std::vector<TotalDia>& Dias() const { return dias_; }

    static int Puntos(EscalaGrafico escala);
    // The label of every point: yearly, the first call's year and the 14 after it; monthly, the
    // abbreviated month names; daily, the day numbers. An empty register labels its yearly
    // points with their numbers.
    std::vector<std::string> Etiquetas(EscalaGrafico escala) const;
    // The year or month list of a scale: monthly, every year from the first call's to the last
    // call's ("1999"); daily, every month between them ("11/1999", "1/2000"); yearly, none.
    std::vector<std::string> Entradas(EscalaGrafico escala) const;
    // The value of every point for the entry of the list chosen (ignored by the yearly scale).
    // Yearly: the year's sum, zero for a year past the last call's; monthly: the sum of each
    // month of the entry's year; daily: each day of the entry's month, zero for days the month
    // lacks and days before the first or after the last call's day. A missing data kind, or an
    // entry outside the list, gives zeros.
    std::vector<float> Valores(EscalaGrafico escala, int entrada, DatoGrafico dato) const;
    // The value of one day for a data kind: count, money, or hours (seconds / 3600).
    static float ValorDia(const TotalDia& dia, DatoGrafico dato);

private:
    FechaHora primera_, ultima_;
    int anio_ini_ = 0, mes_ini_ = 0, anio_fin_ = 0, mes_fin_ = 0;
    std::vector<TotalDia> dias_;
};

} // namespace brivalon
