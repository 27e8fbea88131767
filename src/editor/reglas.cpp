#include "editor/reglas.h"

#include <algorithm>

#include "core/ejemplo.h"
#include "core/llamada.h"
#include "core/tarifa.h"
#include "core/texto.h"

namespace brivalon {
namespace {

int32_t Segundos(FechaHora f) {
    return static_cast<int32_t>(f.SegundosDelDia());
}

FechaHora DeSegundos(int64_t s) {
    return FechaHora::DesdeSegundos(((s % kSegundosDia) + kSegundosDia) % kSegundosDia);
}

bool EsDigito(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string SignificadoPosicion(int pos) {
    if (EsPosicionBono(pos))
        return std::string("Bono ") + kNombresBono[pos - kPrimeraBono] +
               (pos == kPrimeraBono ? ": su periodo normal marca las horas de día de los bonos"
                                    : ": precio mientras se gasta ese bono");
    return "Ordinaria";
}

std::string NombrePropuesto(int pos) {
    if (pos == 0) return kTarifaPorDefecto;
    if (EsPosicionBono(pos)) return kNombresBono[pos - kPrimeraBono];
    return "Tarifa " + std::to_string(pos);
}

Comprobacion ComprobarNombre(std::string_view nombre, const cLlamada& tabla, int pos) {
    Comprobacion c;
    const std::string recortado(Recortar(nombre));
    const std::string bytes = AWin1252(recortado);
    if (recortado.empty()) {
        c.error = "La tarifa necesita un nombre.";
    } else if (DeWin1252(bytes) != recortado) {
        c.error = "El nombre «" + recortado +
                  "» lleva caracteres que el archivo de tarifas no puede guardar.";
    } else if (bytes.size() > kAnchoNombreTarifa) {
        c.error = "El nombre «" + recortado + "» tiene " + std::to_string(bytes.size()) +
                  " caracteres; el archivo de tarifas guarda como mucho " +
                  std::to_string(kAnchoNombreTarifa) + ".";
    } else if (static_cast<unsigned char>(bytes[0]) < 32 ||
               static_cast<unsigned char>(bytes[0]) > 126) {
        c.error = "El nombre «" + recortado +
                  "» empieza por una letra acentuada, una eñe u otro carácter especial. El "
                  "medidor deja de leer el archivo de tarifas al encontrar un nombre así: esa "
                  "tarifa y todas las siguientes se perderían. Empiece el nombre por una letra "
                  "sin acento, una cifra o un signo corriente.";
    } else {
        const int16_t otra = tabla.Find(recortado);
        if (otra >= 0 && otra != pos)
            c.error = "Ya hay una tarifa llamada «" + recortado + "» (posición " +
                      std::to_string(otra) + "). Los nombres no se pueden repetir.";
    }
    if (c.Bien()) c.valor = recortado;
    return c;
}

std::string NombreLibre(std::string_view base, const cLlamada& tabla) {
    for (int n = 1;; ++n) {
        const std::string sufijo = n == 1 ? "" : " " + std::to_string(n);
        std::string nombre = AWin1252(Recortar(base));
        if (nombre.size() + sufijo.size() > kAnchoNombreTarifa)
            nombre.resize(kAnchoNombreTarifa - sufijo.size());
        nombre = std::string(Recortar(DeWin1252(nombre))) + sufijo;
        if (tabla.Find(nombre) < 0) return nombre;
    }
}

std::string ComaAPunto(std::string_view texto) {
    std::string s(texto);
    for (char& c : s)
        if (c == ',') c = '.';
    return s;
}

Comprobacion ComprobarImporte(std::string_view texto) {
    Comprobacion c;
    std::string s = ComaAPunto(Recortar(texto));
    // Digits with at most one decimal point, and at least one digit.
    int puntos = 0, digitos = 0;
    bool bien = !s.empty();
    for (char ch : s) {
        if (ch == '.')
            ++puntos;
        else if (EsDigito(ch))
            ++digitos;
        else
            bien = false;
    }
    if (!bien || puntos > 1 || digitos == 0) {
        c.error = "«" + std::string(Recortar(texto)) +
                  "» no es un importe: escriba un número sin signo, con punto o coma para los "
                  "decimales (por ejemplo 2.76).";
        return c;
    }
    if (s.front() == '.') s.insert(s.begin(), '0');
    if (s.back() == '.') s.pop_back();
    if (s.size() > kAnchoImporteTarifa) {
        c.error = "El importe «" + s + "» tiene " + std::to_string(s.size()) +
                  " caracteres; el archivo de tarifas guarda como mucho " +
                  std::to_string(kAnchoImporteTarifa) + ".";
        return c;
    }
    c.valor = std::move(s);
    return c;
}

FechaHora IncluidoATiempo(int minutos, int segundos) {
    return FechaHora::Hora(minutos, segundos, 0);
}

void TiempoAIncluido(FechaHora tiempo, int& minutos, int& segundos) {
    minutos = tiempo.Horas();
    segundos = tiempo.Minutos();
}

std::array<TipoHora, 24> HorasDelDia(FechaHora normal_inicio, FechaHora normal_fin) {
    const int32_t ini = Segundos(normal_inicio), fin = Segundos(normal_fin);
    std::array<TipoHora, 24> horas{};
    for (int h = 0; h < 24; ++h) {
        // The normal seconds of [h:00:00, h:59:59] are its overlap with [ini, fin].
        const int32_t desde = h * 3600, hasta = desde + 3599;
        int32_t normales = 0;
        if (ini != fin && ini <= fin)
            normales = std::max(0, std::min(hasta, fin) - std::max(desde, ini) + 1);
        horas[static_cast<size_t>(h)] = normales == 0      ? TipoHora::Reducida
                                        : normales == 3600 ? TipoHora::Normal
                                                           : TipoHora::Mixta;
    }
    return horas;
}

void ReducidaComplementaria(FechaHora normal_inicio, FechaHora normal_fin, FechaHora& inicio,
                            FechaHora& fin) {
    const int32_t ni = Segundos(normal_inicio), nf = Segundos(normal_fin);
    if (ni == nf || ni > nf) {
        inicio = FechaHora::Hora(0, 0, 0);
        fin = FechaHora::Hora(23, 59, 59);
        return;
    }
    inicio = DeSegundos(nf + 1);
    fin = DeSegundos(ni - 1);
}

std::vector<std::string> AvisosHorario(FechaHora normal_inicio, FechaHora normal_fin,
                                       FechaHora reducida_inicio, FechaHora reducida_fin) {
    std::vector<std::string> avisos;
    const int32_t ni = Segundos(normal_inicio), nf = Segundos(normal_fin);
    if (ni == nf) return avisos; // reduced all day, on purpose
    if (ni > nf) {
        avisos.push_back("El periodo normal empieza (" + normal_inicio.TextoHora() +
                         ") después de acabar (" + normal_fin.TextoHora() +
                         "): el periodo normal no puede pasar de medianoche, así que todo el "
                         "día se cobra como reducido.");
        return avisos;
    }
    if (ni == 0 && nf == kSegundosDia - 1) return avisos; // normal all day: no reduced time
    FechaHora ri, rf;
    ReducidaComplementaria(normal_inicio, normal_fin, ri, rf);
    if (Segundos(reducida_fin) != Segundos(rf))
        avisos.push_back("El periodo reducido acaba a las " + reducida_fin.TextoHora() +
                         ", pero debe acabar a las " + rf.TextoHora() +
                         ", un segundo antes de que empiece el normal: los tramos reducidos se "
                         "cobran hasta el final del periodo reducido y, si no coincide, el "
                         "precio reducido invade el periodo normal.");
    if (Segundos(reducida_inicio) != Segundos(ri))
        avisos.push_back("El periodo reducido empieza a las " + reducida_inicio.TextoHora() +
                         "; lo normal es que empiece a las " + ri.TextoHora() +
                         ", justo después del normal (lo que queda fuera del normal se cobra "
                         "siempre como reducido).");
    return avisos;
}

void RellenarTablaEstandar(cLlamada& tabla) {
    // The sample table begins with exactly these five: the default tariff and the bono tariffs.
    RellenarTarifasEjemplo(tabla);
    while (tabla.Count() > kUltimaBono + 1) tabla.Delete(kUltimaBono + 1);
}

const char* const kUsoEditor =
    "Uso: quorvel [--datos CARPETA] [--encima]\n"
    "  --datos CARPETA  edita el archivo de tarifas de CARPETA en lugar del de la carpeta\n"
    "                   de datos del usuario\n"
    "  --encima         mantiene sus ventanas por encima de las demás (como el medidor)\n"
    "  --ayuda          muestra este texto\n"
    "  --version        muestra la versión del programa\n";

} // namespace brivalon
