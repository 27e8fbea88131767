#pragma once
// What the NetworkManager backend decides without the bus: which of NetworkManager's connections
// are dial-up entries of the meter, and the Spanish texts of a refused dial from NetworkManager's
// own reasons and errors. Plain C++, so that the tables are tested on their own.

#include <cstdint>
#include <string>
#include <string_view>

namespace brivalon {

// The parts of a connection's settings that decide whether it is billed by time.
struct AjustesConexionNm {
    std::string id;   // connection.id: the entry's name
    std::string tipo; // connection.type: "gsm", "cdma", "pppoe", "bluetooth", ...
    int medida = 0;   // connection.metered: 0 unknown, 1 yes, 2 no, 3 guess yes, 4 guess no
    std::string tipo_bluetooth; // bluetooth.type: "dun", "panu", "nap"
    bool con_pppoe = false;     // has a "pppoe" setting (older PPPoE connections are ethernet)
};

// A connection of the kinds billed by time: mobile broadband (gsm, cdma), PPPoE, Bluetooth
// dial-up (DUN), and every connection the user marked as metered ("yes" only: a guess made by
// NetworkManager itself is not the user's word).
bool ConexionDeLlamada(const AjustesConexionNm& ajustes);
// The same decided from an active connection's type alone, before its settings are known.
bool TipoDeLlamada(std::string_view tipo);

// The states of an active connection.
inline constexpr uint32_t kActivaActivando = 1;
inline constexpr uint32_t kActivaActivada = 2;
inline constexpr uint32_t kActivaDesactivando = 3;
inline constexpr uint32_t kActivaDesactivada = 4;
// A device state: it failed.
inline constexpr uint32_t kDispositivoFallido = 120;
// Reasons that are the user's own hang-up, not a refusal.
inline constexpr uint32_t kRazonActivaUsuario = 2;
inline constexpr uint32_t kRazonDispositivoUsuario = 39;

// Why a device failed, in Spanish ("no hay ninguna tarjeta SIM en el módem"); empty for a reason
// that says nothing to the user.
std::string TextoRazonDispositivo(uint32_t razon);
// Why an active connection ended, in Spanish; empty when it says nothing.
std::string TextoRazonActiva(uint32_t razon);
// The message of a dial that failed after it started: the device's reason when it has one,
// else the active connection's.
std::string MensajeDialFallido(const std::string& entrada, uint32_t razon_dispositivo,
                               uint32_t razon_activa);
// The message of a dial that NetworkManager refused at once, from the D-Bus error's name and
// text.
std::string MensajeErrorActivacion(const std::string& entrada, std::string_view error,
                                   const std::string& texto);

} // namespace brivalon
