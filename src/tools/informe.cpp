#include "tools/informe.h"

#include <array>

#include "core/variante.h"

namespace brivalon {

namespace {

// One printing statement: the text, then the line end. After a text that ends with its own
// carriage return the line end joins it (CR LF), so that line ends once.
void Linea(TextoImpreso& t, std::string_view texto) {
    t.Escribir(texto);
    t.Escribir("\n");
}

std::string TextoCampo(const cLlamada& tarifas, int pos, const std::string& clave) {
    return TextoDe(tarifas.Valor(pos, clave));
}

// The first five characters of a time field's text form (hh:mm of hh:mm:ss).
std::string HoraCampo(const cLlamada& tarifas, int pos, const std::string& clave) {
    const auto hora = FechaDe(tarifas.Valor(pos, clave));
    return hora ? PrimerosCaracteres(hora->TextoHora(), 5) : std::string();
}

// "Coste: <price> Inicio: <hh:mm> Final: <hh:mm>" of one period, such as "Semana.Normal".
std::string Periodo(const cLlamada& tarifas, int pos, const std::string& periodo) {
    return "Coste: " + PrimerosCaracteres(TextoCampo(tarifas, pos, periodo + ".Importe"), 3) +
           " Inicio: " + HoraCampo(tarifas, pos, periodo + ".Inicio") +
           " Final: " + HoraCampo(tarifas, pos, periodo + ".Fin");
}

} // namespace

std::string PrimerosCaracteres(std::string_view texto, size_t n) {
    size_t caracteres = 0;
    for (size_t i = 0; i < texto.size(); ++i) {
        // A character starts at every byte that is not a UTF-8 continuation byte.
        if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80) {
            if (caracteres == n) return std::string(texto.substr(0, i));
            ++caracteres;
        }
    }
    return std::string(texto);
}

void EscribirRegistro(TextoImpreso& texto, const std::vector<std::string>& cabeceras,
                      const std::vector<std::vector<std::string>>& filas, FechaHora desde,
                      FechaHora hasta) {
    Linea(texto, "Registro de llamadas");
    Linea(texto,
          "Periodo desde el " + desde.TextoFecha() + " hasta el " + hasta.TextoFecha() + "\r");
    for (size_t c = 0; c < cabeceras.size(); ++c) {
        texto.Escribir(PrimerosCaracteres(cabeceras[c], 10));
        texto.Tab(kAnchoColumnaInforme * static_cast<int>(c + 1));
    }
    Linea(texto, "\r");
    for (const auto& fila : filas) {
        for (size_t c = 0; c < fila.size(); ++c) {
            texto.Escribir(fila[c]);
            texto.Tab(kAnchoColumnaInforme * static_cast<int>(c + 1));
        }
        Linea(texto, "\r");
    }
}

void EscribirTarifas(TextoImpreso& texto, const cLlamada& tarifas) {
    static const std::array<const char*, 3> kDias = {"Semana", "Sabado", "Festivo"};
    Linea(texto, "\r\r");
    Linea(texto, "Tarifas\r");
    for (int p = 0; p < tarifas.Count(); ++p) {
        Linea(texto, TextoCampo(tarifas, p, "Nombre") + "\r");
        Linea(texto, "Importe conexion: " + TextoCampo(tarifas, p, "Conexion.Importe"));
        Linea(texto, "Tiempo incluido " + HoraCampo(tarifas, p, "Conexion.Tiempo") + " (mm:ss)\r");
        for (const std::string dia : kDias) {
            texto.Escribir(dia + " tarifa normal");
            texto.Tab(kColumnaReducida);
            Linea(texto, dia + " tarifa reducida");
            texto.Escribir(Periodo(tarifas, p, dia + ".Normal"));
            texto.Tab(kColumnaReducida);
            Linea(texto, Periodo(tarifas, p, dia + ".Reducida") + "\r");
        }
    }
    Linea(texto, "");
    Linea(texto, "");
}

TextoImpreso InformeRegistro(const std::vector<std::string>& cabeceras,
                             const std::vector<std::vector<std::string>>& filas, FechaHora desde,
                             FechaHora hasta) {
    TextoImpreso texto;
    EscribirRegistro(texto, cabeceras, filas, desde, hasta);
    return texto;
}

TextoImpreso InformeTarifas(const cLlamada& tarifas) {
    TextoImpreso texto;
    EscribirTarifas(texto, tarifas);
    return texto;
}

} // namespace brivalon
