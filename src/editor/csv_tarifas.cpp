/*
 * Writes the tariff table as semicolon-separated text and replaces the table from such text. An
 * import strips the byte order mark, checks the encoding, splits the text into records, maps the
 * header to fields and converts all rows in memory; only then does it empty and refill the table.
 * A problem found along the way is returned as a message for the user with the table still
 * unchanged, and an empty string means success.
 */
#include "editor/csv_tarifas.h"

#include <array>
#include <cstdio>
#include <set>
#include <vector>

#include "core/llamada.h"
#include "core/tarifa.h"
#include "core/texto.h"
#include "editor/reglas.h"

namespace brivalon {
namespace {

constexpr char kSeparador = ';';
constexpr int kCampoTiempo = 2; // "Conexion.Tiempo"

struct Fila {
    // Line of the text where the record starts, kept for error messages. It can differ from the
    // record's index because blank lines are dropped and quoted fields may span lines.
    int linea = 0;
    std::vector<std::string> campos;
};

std::string Citar(const std::string& s) {
    // Both separators that an import accepts force quotes, and so do blanks at the ends. Inner
    // quotes are doubled: a"b becomes "a""b".
    const bool citar = s.find_first_of(";,\"\r\n") != std::string::npos ||
                       (!s.empty() && (s.front() == ' ' || s.back() == ' '));
    if (!citar) return s;
    std::string r = "\"";
    for (char c : s) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + '"';
}

std::string TextoIncluido(FechaHora t) {
    int m = 0, s = 0;
    TiempoAIncluido(t, m, s);
    char b[16];
    std::snprintf(b, sizeof b, "%02d:%02d", m, s);
    return b;
}

// Splits the text into records; a quoted field may hold separators and line breaks. Returns
// the line where an unclosed quote starts, or 0.
int Partir(std::string_view texto, char sep, std::vector<Fila>& filas) {
    Fila fila;
    std::string campo;
    bool en_comillas = false;
    int linea = 1, inicio_comillas = 0;
    fila.linea = 1;
    auto cerrar_campo = [&] {
        fila.campos.push_back(campo);
        campo.clear();
    };
    auto cerrar_fila = [&] {
        // The last field of a record has no separator after it, so it is closed here before the
        // record is judged blank or kept.
        cerrar_campo();
        // Lines of blank fields (a spreadsheet's empty rows) are left out.
        bool hay_algo = false;
        for (const auto& c : fila.campos) hay_algo = hay_algo || !Recortar(c).empty();
        if (hay_algo) filas.push_back(std::move(fila));
        fila = Fila{};
        fila.linea = linea;
    };
    for (size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (en_comillas) {
            if (c == '"') {
                // Two quotes in a row inside a quoted field stand for one literal quote; the extra
                // increment skips the second so that it does not close the field.
                if (i + 1 < texto.size() && texto[i + 1] == '"') {
                    campo += '"';
                    ++i;
                } else {
                    en_comillas = false;
                }
            } else {
                if (c == '\n') ++linea;
                campo += c;
            }
        } else if (c == '"') {
            // Quotes open a quoted stretch at any point of a field, not just at its start: ab"c;d"
            // reads as abc;d.
            en_comillas = true;
            inicio_comillas = linea;
        } else if (c == sep) {
            cerrar_campo();
        } else if (c == '\n' || c == '\r') {
            // A CR LF pair is one line break; taken separately, it would advance the line number
            // twice.
            if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
            // The count must advance before cerrar_fila, which stamps the next record with it.
            ++linea;
            cerrar_fila();
        } else {
            campo += c;
        }
    }
    if (en_comillas) return inicio_comillas;
    // Closes a last record that has no line break after it. When the text does end in a break,
    // this record is blank and is dropped.
    cerrar_fila();
    return 0;
}

// "m:ss" or "m:ss:00": the minutes and seconds of the included time.
bool LeerIncluido(std::string_view texto, FechaHora& t) {
    // "12:30" is read as 12 hours 30 minutes and stands for 12 minutes 30 seconds, hence the limit
    // of 23 minutes. The output is written only on success.
    const auto hora = FechaHora::LeerHora(texto);
    if (!hora) return false;
    // LeerHora takes "m:ss" as hours and minutes: exactly the stored form of the included
    // time; with a third part it must be zero.
    if (hora->Segs() != 0) return false;
    t = *hora;
    return true;
}

} // namespace

std::string ExportarCsv(const cLlamada& tabla) {
    std::string s;
    for (int c = 0; c < kCamposTarifa; ++c) {
        if (c > 0) s += kSeparador;
        s += ClaveDeCampo(c);
    }
    s += "\r\n";
    for (int p = 0; p < tabla.Count(); ++p) {
        for (int c = 0; c < kCamposTarifa; ++c) {
            if (c > 0) s += kSeparador;
            const Variante v = tabla.Valor(p, ClaveDeCampo(c));
            if (CampoEsTexto(c))
                s += Citar(TextoDe(v));
            else if (c == kCampoTiempo)
                s += TextoIncluido(*FechaDe(v));
            else
                s += FechaDe(v)->TextoHora();
        }
        s += "\r\n";
    }
    return s;
}

std::string ImportarCsv(std::string_view texto, cLlamada& tabla) {
    // The mark has to go before the header is read, or it would stick to the first column name and
    // keep it from matching.
    if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
    if (!EsUtf8Valido(texto))
        return "El archivo no está en UTF-8; guárdelo desde la hoja de cálculo como CSV en UTF-8.";
    // The first line alone decides the separator: one semicolon anywhere in it wins, otherwise the
    // comma is used.
    const std::string_view primera = texto.substr(0, texto.find_first_of("\r\n"));
    const char sep = primera.find(';') != std::string_view::npos ? ';' : ',';
    std::vector<Fila> filas;
    if (const int l = Partir(texto, sep, filas); l != 0)
        return "Línea " + std::to_string(l) + ": unas comillas abiertas no se cierran.";
    if (filas.empty()) return "El archivo está vacío.";

    // Where each field is, by its header.
    std::array<int, kCamposTarifa> columna;
    // -1 marks a field whose header has not been seen. Columns may come in any order, unknown
    // headers are ignored, and the first of two equal headers counts.
    columna.fill(-1);
    const Fila& cabecera = filas.front();
    for (size_t i = 0; i < cabecera.campos.size(); ++i) {
        const int c = CampoDeClave(Recortar(cabecera.campos[i]));
        if (c >= 0 && columna[static_cast<size_t>(c)] < 0)
            columna[static_cast<size_t>(c)] = static_cast<int>(i);
    }
    std::string faltan;
    for (int c = 0; c < kCamposTarifa; ++c)
        if (columna[static_cast<size_t>(c)] < 0)
            faltan += std::string(faltan.empty() ? "" : ", ") + ClaveDeCampo(c);
    if (!faltan.empty())
        return "Línea " + std::to_string(cabecera.linea) + ": la cabecera no tiene las columnas " +
               faltan + ".";

    // Every value is checked before the table is touched.
    std::vector<std::array<Variante, kCamposTarifa>> tarifas;
    std::set<std::string> nombres;
    // Names are checked against this empty table because the rows of the real one are about to be
    // replaced. Repeats within the text are caught by nombres.
    const cLlamada vacia{std::filesystem::path()};
    for (size_t f = 1; f < filas.size(); ++f) {
        const Fila& fila = filas[f];
        const std::string donde = "Línea " + std::to_string(fila.linea) + ": ";
        std::array<Variante, kCamposTarifa> valores;
        for (int c = 0; c < kCamposTarifa; ++c) {
            const auto col = static_cast<size_t>(columna[static_cast<size_t>(c)]);
            // A row may be shorter than the header only if the columns it lacks are not needed;
            // surplus fields are never looked at.
            if (col >= fila.campos.size())
                return donde + "falta el valor de " + ClaveDeCampo(c) + ".";
            const std::string& v = fila.campos[col];
            if (c == 0) {
                const Comprobacion n = ComprobarNombre(v, vacia, -1);
                if (!n.Bien()) return donde + n.error;
                // The name as returned by the check is compared and stored, not the raw field, so
                // two spellings that it reduces to the same value count as a repeat.
                if (!nombres.insert(n.valor).second)
                    return donde + "el nombre «" + n.valor + "» ya está en una línea anterior. " +
                           "Los nombres no se pueden repetir.";
                valores[0] = n.valor;
            } else if (CampoEsTexto(c)) {
                const Comprobacion i = ComprobarImporte(v);
                if (!i.Bien()) return donde + ClaveDeCampo(c) + ": " + i.error;
                valores[static_cast<size_t>(c)] = i.valor;
            } else if (c == kCampoTiempo) {
                FechaHora t;
                if (!LeerIncluido(Recortar(v), t))
                    return donde + ClaveDeCampo(c) + ": «" + std::string(Recortar(v)) +
                           "» no es un tiempo incluido; escriba minutos y segundos, mm:ss, con "
                           "23 minutos como mucho.";
                valores[static_cast<size_t>(c)] = t;
            } else {
                const auto h = FechaHora::LeerHora(Recortar(v));
                if (!h)
                    return donde + ClaveDeCampo(c) + ": «" + std::string(Recortar(v)) +
                           "» no es una hora del día hh:mm:ss.";
                valores[static_cast<size_t>(c)] = *h;
            }
        }
        tarifas.push_back(std::move(valores));
    }
    // Must stay ahead of the deletion below, since a text with too few rows would otherwise cost
    // the user the current table.
    if (tarifas.size() < static_cast<size_t>(kUltimaBono + 1))
        return "El archivo tiene " + std::to_string(tarifas.size()) +
               " tarifas; la tabla necesita al menos cinco: la de la posición 0 y las de los "
               "cuatro bonos en las posiciones 1 a 4.";

    while (tabla.Count() > 0) tabla.Delete(0);
    // Rows are added in the order of the text, so a row's place there becomes its table position;
    // the first five therefore fill positions 0 to 4.
    for (const auto& valores : tarifas) {
        tabla.Add();
        const int p = tabla.Count() - 1;
        for (int c = 0; c < kCamposTarifa; ++c)
            tabla.Valor(p, ClaveDeCampo(c), valores[static_cast<size_t>(c)]);
    }
    return {};
}

} // namespace brivalon
