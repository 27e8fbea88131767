#pragma once
// The model's notion of "now": the system's local civil time, or a clock set by the program
// (the platform's clock, a simulator or a test).

#include <functional>

#include "core/fecha.h"

namespace brivalon {

FechaHora Ahora();
// Today's date, without time of day.
FechaHora Hoy();
// Replaces the clock; an empty function restores the system clock.
void FijarReloj(std::function<FechaHora()> reloj);
// The system's local civil time, to the second.
FechaHora HoraDelSistema();

} // namespace brivalon
