/*
 * Decides from plain values which connections are billed by time, and turns NetworkManager's
 * numeric reasons and D-Bus error names into Spanish sentences. Two constant tables pair a reason
 * number with a clause that has no capital and no final stop, and MensajeDialFallido builds the
 * whole sentence around the clause it finds. An empty string means "no text for this" between
 * these functions, which is how one table falls back on the other. Nothing here keeps state, so
 * the functions can be called in any order.
 */
#include "platform/nm/textos_nm.h"

#include <array>
#include <utility>

namespace brivalon {

bool TipoDeLlamada(std::string_view tipo) {
    return tipo == "gsm" || tipo == "cdma" || tipo == "pppoe";
}

bool ConexionDeLlamada(const AjustesConexionNm& a) {
    // The type outranks the metered mark: a gsm connection with medida 2 still counts, while an
    // ethernet one without PPPoE counts only with medida 1.
    if (TipoDeLlamada(a.tipo) || a.con_pppoe) return true;
    if (a.tipo == "bluetooth" && a.tipo_bluetooth == "dun") return true;
    return a.medida == 1;
}

namespace {

// NetworkManager's device state reasons that a refused dial can carry.
constexpr std::array<std::pair<uint32_t, const char*>, 31> kRazonesDispositivo{{
    {4, "la configuración del dispositivo ha fallado"},
    {5, "no se ha obtenido una dirección de red"},
    {7, "faltan la contraseña o el PIN y nadie los ha dado"},
    {12, "no se ha podido iniciar pppd"},
    {13, "el proveedor ha cortado la conexión PPP"},
    {14, "ha fallado la conexión PPP con el proveedor"},
    {23, "la línea está ocupada"},
    {24, "no hay tono de marcar"},
    {25, "no hay portadora: el otro módem no contesta"},
    {26, "el módem no ha conectado a tiempo"},
    {27, "el módem no ha podido marcar"},
    {28, "el módem no se ha podido iniciar"},
    {29, "el operador no acepta el APN configurado"},
    {30, "el módem no busca ninguna red móvil"},
    {31, "la red móvil ha rechazado el registro del módem"},
    {32, "el módem no se ha registrado en la red móvil a tiempo"},
    {33, "el módem no se ha podido registrar en la red móvil"},
    {34, "no se ha podido comprobar el PIN de la tarjeta SIM"},
    {35, "falta el firmware del dispositivo"},
    {36, "el dispositivo se ha quitado del equipo"},
    {43, "no se encuentra el módem"},
    {44, "ha fallado la conexión Bluetooth"},
    {45, "no hay ninguna tarjeta SIM en el módem"},
    {46, "la tarjeta SIM pide el PIN"},
    {47, "la tarjeta SIM está bloqueada y pide el PUK"},
    {48, "la tarjeta SIM no es válida"},
    {50, "ha fallado una conexión de la que depende"},
    {52, "ModemManager no está en marcha"},
    {57, "el módem ha fallado"},
    {59, "el PIN de la tarjeta SIM es incorrecto"},
    {65, "el método de configuración de la red no está admitido"},
}};

// These numbers are apart from the device's: 5 is a bad configuration here and a missing address
// there. The declared size must match the rows, because a spare slot would hold 0 and a null
// pointer, and looking up reason 0 would build a string from it.
constexpr std::array<std::pair<uint32_t, const char*>, 10> kRazonesActiva{{
    {3, "el dispositivo se ha desconectado"},
    {4, "el servicio de la conexión se ha parado"},
    {5, "la configuración de red recibida no es válida"},
    {6, "se ha agotado el tiempo de espera de la conexión"},
    {7, "el servicio de la conexión no ha arrancado a tiempo"},
    {8, "el servicio de la conexión no ha podido arrancar"},
    {9, "faltan la contraseña o el PIN y nadie los ha dado"},
    {10, "el proveedor ha rechazado el usuario o la contraseña"},
    {11, "la conexión se ha borrado"},
    {14, "el dispositivo de la conexión ya no está"},
}};

// A linear search; a number in no row, such as 0, gives the empty string that callers test for.
template <size_t N>
std::string Buscar(const std::array<std::pair<uint32_t, const char*>, N>& tabla, uint32_t razon) {
    for (const auto& [numero, texto] : tabla)
        if (numero == razon) return texto;
    return {};
}

// The sizes are compared first: with a shorter s the subtraction would wrap around and substr
// would throw.
bool Termina(std::string_view s, std::string_view fin) {
    return s.size() >= fin.size() && s.substr(s.size() - fin.size()) == fin;
}

} // namespace

std::string TextoRazonDispositivo(uint32_t razon) {
    return Buscar(kRazonesDispositivo, razon);
}

std::string TextoRazonActiva(uint32_t razon) {
    return Buscar(kRazonesActiva, razon);
}

std::string MensajeDialFallido(const std::string& entrada, uint32_t razon_dispositivo,
                               uint32_t razon_activa) {
    std::string por_que = TextoRazonDispositivo(razon_dispositivo);
    // Device 45 with active 3 tells of the missing SIM card; device 0 with active 10 tells of the
    // rejected password.
    if (por_que.empty()) por_que = TextoRazonActiva(razon_activa);
    std::string m = "No se ha podido conectar «" + entrada + "»";
    if (por_que.empty()) return m + ": NetworkManager no ha dicho por qué.";
    return m + ": " + por_que + ".";
}

std::string MensajeErrorActivacion(const std::string& entrada, std::string_view error,
                                   const std::string& texto) {
    const std::string e = "«" + entrada + "»";
    // NetworkManager's errors are matched by their ending, whatever interface prefix comes before
    // it; the bus's own errors are compared whole.
    if (Termina(error, ".PermissionDenied") || error == "org.freedesktop.DBus.Error.AccessDenied" ||
        error == "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired")
        return "No tiene permiso para conectar " + e +
               ": el sistema (polkit) no lo autoriza para su usuario. Pida al administrador del "
               "equipo que se lo permita.";
    if (Termina(error, ".UnknownConnection"))
        return "La conexión " + e + " ya no existe en NetworkManager.";
    if (Termina(error, ".UnknownDevice"))
        return "No hay ningún dispositivo disponible para " + e +
               ": compruebe que el módem está conectado y encendido.";
    if (error == "org.freedesktop.DBus.Error.ServiceUnknown" ||
        error == "org.freedesktop.DBus.Error.NameHasNoOwner" ||
        error == "org.freedesktop.DBus.Error.NoReply" ||
        error == "org.freedesktop.DBus.Error.Disconnected" ||
        error == "org.freedesktop.DBus.Error.Timeout")
        return "NetworkManager no responde: no se ha podido marcar " + e + ".";
    // Any other error: its text is appended as it came, with no stop added.
    std::string m = "NetworkManager no ha podido activar " + e;
    if (texto.empty()) return m + ".";
    return m + ": " + texto;
}

} // namespace brivalon
