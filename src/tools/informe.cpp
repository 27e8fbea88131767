#include "tools/informe.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/variante.h"
#include "ventanas/numeros.h"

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
    return "Coste: " + TextoImporteMostrado(TextoCampo(tarifas, pos, periodo + ".Importe")) +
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

namespace {

// The characters of a UTF-8 text: every byte that is not a continuation byte starts one.
int Caracteres(std::string_view t) {
    int n = 0;
    for (const char ch : t) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

} // namespace

void EscribirRegistro(TextoImpreso& texto, const std::vector<std::string>& cabeceras,
                      const std::vector<std::vector<std::string>>& filas, FechaHora desde,
                      FechaHora hasta) {
    Linea(texto, "Registro de llamadas");
    Linea(texto,
          "Periodo desde el " + desde.TextoFecha() + " hasta el " + hasta.TextoFecha() + "\r");
    // A column is as wide as its longest cell and a space, at least the standard width, so that
    // every row stays on one line (the page turns landscape when the line needs it).
    size_t columnas = cabeceras.size();
    for (const auto& fila : filas) columnas = std::max(columnas, fila.size());
    std::vector<int> fin(columnas);
    for (size_t c = 0, columna = 1; c < columnas; ++c) {
        int ancho = kAnchoColumnaInforme;
        for (const auto& fila : filas)
            if (c < fila.size()) ancho = std::max(ancho, Caracteres(fila[c]) + 1);
        columna += static_cast<size_t>(ancho);
        fin[c] = static_cast<int>(columna) - 1;
    }
    for (size_t c = 0; c < cabeceras.size(); ++c) {
        texto.Escribir(PrimerosCaracteres(cabeceras[c], 10));
        texto.Tab(fin[c]);
    }
    Linea(texto, "\r");
    for (const auto& fila : filas) {
        for (size_t c = 0; c < fila.size(); ++c) {
            texto.Escribir(fila[c]);
            texto.Tab(fin[c]);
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
        Linea(texto, "Importe conexion: " +
                         TextoImporteMostrado(TextoCampo(tarifas, p, "Conexion.Importe")));
        Linea(texto, "Tiempo incluido " + HoraCampo(tarifas, p, "Conexion.Tiempo") + " (mm:ss)\r");
        for (const std::string dia : kDias) {
            texto.Escribir(dia + " tarifa normal");
            texto.Tab(kColumnaReducida);
            Linea(texto, dia + " tarifa reducida");
            // A long price moves the reduced period along instead of running into it.
            const std::string normal = Periodo(tarifas, p, dia + ".Normal");
            texto.Escribir(normal);
            texto.Tab(std::max(kColumnaReducida, Caracteres(normal) + 2));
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
