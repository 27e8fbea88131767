#pragma once
// One modem-log line as the drivers and the pppd hook write it:
// "MM-DD-AAAA HH:MM:SS.00 - text" ended by CR LF.

#include <cstdio>
#include <string>
#include <string_view>

#include "core/fecha.h"

namespace brivalon::prueba {

inline std::string LineaModem(FechaHora t, std::string_view texto) {
    char s[40];
    std::snprintf(s, sizeof s, "%02d-%02d-%04d %02d:%02d:%02d.00 - ", t.Mes(), t.Dia(), t.Anio(),
                  t.Horas(), t.Minutos(), t.Segs());
    return s + std::string(texto) + "\r\n";
}

} // namespace brivalon::prueba
