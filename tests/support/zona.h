#pragma once
// The system's time zone set for one test (TZ with tzset) and put back as it was afterwards;
// real instants written as UTC times.

#include <ctime>
#include <optional>

#include "core/fecha.h"
#include "support/entorno.h"

namespace brivalon::prueba {

class Zona {
public:
    explicit Zona(const char* tz) : entorno_(std::in_place, "TZ", tz) { ::tzset(); }
    ~Zona() {
        entorno_.reset();
        ::tzset();
    }
    Zona(const Zona&) = delete;
    Zona& operator=(const Zona&) = delete;

private:
    std::optional<Entorno> entorno_;
};

// The real instant (seconds since 1970 UTC) of a UTC time.
inline int64_t Utc(int anio, int mes, int dia, int h = 0, int m = 0, int s = 0) {
    return FechaHora::Crear(anio, mes, dia, h, m, s).Segundos() - kSegundosHastaEpoca;
}

// The zones the tests run under: three with summer time at different dates, hours and sides of
// UTC, and one without.
inline constexpr const char* kMadrid = "Europe/Madrid";
inline constexpr const char* kNuevaYork = "America/New_York";
inline constexpr const char* kSidney = "Australia/Sydney";
inline constexpr const char* kUtc = "UTC";

} // namespace brivalon::prueba
