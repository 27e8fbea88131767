#pragma once
// The modem's own log, in the shapes a modem driver writes it (and the hook and the simulator
// after it): stamped lines, and for each use of the modem a section from the line that reports
// it "in use" to the one that reports it "closed". LectorLogModem knows its keywords and reads
// a log's text into its sections; pricing them is the pass's (lectura.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fecha.h"

namespace brivalon {

// One use of the modem: from its "in use" line (or, when that line is missing, its CONNECT
// line) to its "closed" line. Each keyword counts once: the first CONNECT, "Reads :" and
// "Writes:" lines give the section's values, repeated ones are ignored.
struct SeccionLog {
    bool con_en_uso = false;           // it began with an "in use" line
    std::optional<FechaHora> en_uso;   // that line's stamp, when readable
    std::string linea_en_uso;          // that line's text after the stamp
    std::string entrada;               // the "Entrada: " line's name, when there is one
    std::string usuario;               // the "Usuario: " line's name, when there is one
    bool con_conexion = false;         // a CONNECT line was read
    std::optional<FechaHora> conexion; // its stamp, when readable
    std::optional<double> leidos, escritos;
    bool cerrada = false;            // a "closed" line ended it
    std::optional<FechaHora> cierre; // that line's stamp, when readable
    std::optional<FechaHora> ultimo; // the last readable stamp of the section
};

struct LecturaLog {
    std::vector<SeccionLog> secciones;
    int danadas = 0;      // keyword lines whose stamp could not be read
    int sin_cierre = 0;   // connected sections cut off by a new "in use" line
    bool termina = false; // some "closed" line was read
    bool abierta = false; // the last section has not ended
};

class LectorLogModem {
public:
    // Keywords of the modem log, compared exactly.
    static constexpr std::string_view kEnUso = "in use";
    static constexpr std::string_view kConectando = "Dialing";
    static constexpr std::string_view kConectado = "CONNECT";
    static constexpr std::string_view kDesconectando = "Hanging up";
    static constexpr std::string_view kDesconectado = "closed";
    static constexpr std::string_view kLeidos = "Reads :";
    static constexpr std::string_view kEscritos = "Writes:";
    // The spool line that names the dial-up entry, recognised by this prefix after the stamp.
    static constexpr std::string_view kEntrada = "Entrada: ";
    // The one that names the user who started pppd.
    static constexpr std::string_view kUsuario = "Usuario: ";

    // The sections of a log's text.
    static LecturaLog Leer(std::string_view texto);
    // The stamp of the text's last line that reports the modem in use; none when there is none
    // or its stamp cannot be read.
    static std::optional<FechaHora> UltimoEnUso(std::string_view texto);
};

// Reads the stamp at the start of a modem-log line: "MM-DD-AAAA HH:MM:SS" followed by
// hundredths or thousandths; no value when it is not a valid date and time.
std::optional<FechaHora> SelloDeLinea(std::string_view linea);
// Bytes to kilobytes, rounded to the nearest, halves to even, kept within 32 bits.
int32_t Kilobytes(double bytes);

} // namespace brivalon
