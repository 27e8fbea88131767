/*
 * Turns the call register into day totals and then into chart points. Construir walks the register
 * once and fills dias_ together with the first and last year and month; Etiquetas, Entradas and
 * Valores read only that state, so they show the register as it stood at the last Construir. A
 * string's position in the Entradas result is the entrada that Valores expects, because both count
 * from the first call's year or month.
 */
#include "tools/datos_grafico.h"

#include <array>
#include <limits>

#include "core/texto.h"
#include "core/tiempo.h"
#include "register/log.h"

namespace brivalon {

namespace {

// The "mmm" month names of the program's language.
constexpr std::array<const char*, 12> kMeses = {"ene", "feb", "mar", "abr", "may", "jun",
                                                "jul", "ago", "sep", "oct", "nov", "dic"};

// The limits are tested before the cast because converting a double outside the int32_t range is
// undefined; 3e9 gives 2147483647.
int32_t EnteroAcotado(double x) {
    if (x >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (x <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

} // namespace

int CodigoTipoGrafico(int indice) {
    static constexpr std::array<int, 4> kCodigos = {3, 4, 6, 8};
    if (indice < 0 || indice >= static_cast<int>(kCodigos.size())) return -1;
    return kCodigos[static_cast<size_t>(indice)];
}

void DatosGrafico::Construir(const Log& log) {
    // Everything is reset before the empty test, so rebuilding from an empty register leaves no
    // days or years of the previous one.
    dias_.clear();
    primera_ = ultima_ = FechaHora();
    anio_ini_ = mes_ini_ = anio_fin_ = mes_fin_ = 0;
    const int n = log.Count();
    if (n <= 0) return;
    primera_ = log.Dia(0).Fecha();
    ultima_ = log.Dia(n - 1).Fecha();
    int d = 0;
    primera_.Civil(anio_ini_, mes_ini_, d);
    ultima_.Civil(anio_fin_, mes_fin_, d);

    for (int i = 0; i < n; ++i) {
        const FechaHora fecha = log.Dia(i).Fecha();
        // Only the last entry is compared. A date that came back after a different one would open
        // a second entry, and Valores would still add both to the same point.
        if (dias_.empty() || dias_.back().fecha != fecha) {
            TotalDia nuevo;
            nuevo.fecha = fecha;
            fecha.Civil(nuevo.anio, nuevo.mes, nuevo.dia);
            dias_.push_back(nuevo);
        }
        TotalDia& dia = dias_.back();
        // The count stops at 32767 instead of wrapping to a negative number.
        if (dia.llamadas < std::numeric_limits<int16_t>::max()) ++dia.llamadas;
        // Rounded after every call, so 10.5 + 11.5 gives 10 and then 22 (halves to even).
        const double suma = static_cast<double>(dia.gasto) + LeerImporte(log.importe(i));
        dia.gasto = EnteroAcotado(RedondeoPar(suma));
        // Count and money are already updated, so a call whose duration throws still contributes
        // both.
        try {
            dia.segundos += cTiempo::SegundosDe(log.Duracion(i));
        } catch (...) {
            // A component too large for a time value: the call adds no time.
        }
    }
}

int DatosGrafico::Puntos(EscalaGrafico escala) {
    switch (escala) {
    case EscalaGrafico::Anual:
        return kPuntosAnual;
    case EscalaGrafico::Mensual:
        return kPuntosMensual;
    case EscalaGrafico::Diario:
        break;
    }
    // Diario leaves the switch by break, so the function returns 31 here for it and has a return
    // on every path.
    return kPuntosDiario;
}

std::vector<std::string> DatosGrafico::Etiquetas(EscalaGrafico escala) const {
    std::vector<std::string> etiquetas;
    const int puntos = Puntos(escala);
    etiquetas.reserve(static_cast<size_t>(puntos));
    for (int p = 1; p <= puntos; ++p) {
        switch (escala) {
        case EscalaGrafico::Anual:
            // p starts at 1, hence the -1: a first call in 1999 labels the points 1999 to 2013.
            etiquetas.push_back(std::to_string(Vacio() ? p : anio_ini_ + p - 1));
            break;
        case EscalaGrafico::Mensual:
            etiquetas.emplace_back(kMeses[static_cast<size_t>(p - 1)]);
            break;
        case EscalaGrafico::Diario:
            etiquetas.push_back(std::to_string(p));
            break;
        }
    }
    return etiquetas;
}

std::vector<std::string> DatosGrafico::Entradas(EscalaGrafico escala) const {
    std::vector<std::string> entradas;
    if (Vacio()) return entradas;
    if (escala == EscalaGrafico::Mensual) {
        for (int anio = anio_ini_; anio <= anio_fin_; ++anio)
            entradas.push_back(std::to_string(anio));
    } else if (escala == EscalaGrafico::Diario) {
        // Months are numbered year * 12 + month - 1, so a range across a year end is a plain
        // count: 11/1999 is 23998 and 1/2000 is 24000, which makes three entries.
        const int desde = anio_ini_ * 12 + mes_ini_ - 1, hasta = anio_fin_ * 12 + mes_fin_ - 1;
        for (int m = desde; m <= hasta; ++m)
            entradas.push_back(std::to_string(m % 12 + 1) + "/" + std::to_string(m / 12));
    }
    return entradas;
}

float DatosGrafico::ValorDia(const TotalDia& dia, DatoGrafico dato) {
    switch (dato) {
    case DatoGrafico::Llamadas:
        return static_cast<float>(dia.llamadas);
    case DatoGrafico::Gasto:
        return static_cast<float>(dia.gasto);
    case DatoGrafico::Tiempo:
        return static_cast<float>(static_cast<double>(dia.segundos) / 3600.0);
    case DatoGrafico::Ninguno:
        break;
    }
    return 0.0F;
}

std::vector<float> DatosGrafico::Valores(EscalaGrafico escala, int entrada,
                                         DatoGrafico dato) const {
    const int puntos = Puntos(escala);
    // The sums are kept in double and narrowed to float once at the end, so long additions do not
    // pile up float rounding.
    std::vector<double> suma(static_cast<size_t>(puntos), 0.0);
    const auto resultado = [&suma] { return std::vector<float>(suma.begin(), suma.end()); };
    if (Vacio() || dato == DatoGrafico::Ninguno) return resultado();

    // Each day falls in at most one point of the scale: one pass adds it there.
    int anio = 0, mes = 0;
    if (escala != EscalaGrafico::Anual) {
        // This count must equal the length of the Entradas list: 11/1999 to 1/2000 gives 12 + 1 -
        // 11 + 1 = 3.
        const int entradas = escala == EscalaGrafico::Mensual
                                 ? anio_fin_ - anio_ini_ + 1
                                 : (anio_fin_ - anio_ini_) * 12 + mes_fin_ - mes_ini_ + 1;
        if (entrada < 0 || entrada >= entradas) return resultado();
        if (escala == EscalaGrafico::Mensual) {
            anio = anio_ini_ + entrada;
        } else {
            // Same month numbering as Entradas: entry 2 counted from 11/1999 is 23998 + 2 = 24000,
            // that is year 2000, month 1.
            const int m = anio_ini_ * 12 + mes_ini_ - 1 + entrada;
            anio = m / 12;
            mes = m % 12 + 1;
        }
    }
    for (const TotalDia& d : dias_) {
        // -1 means the day belongs to no point. The range test after the switch also drops yearly
        // points past the last one, as when the register spans more than 15 years.
        int punto = -1;
        switch (escala) {
        case EscalaGrafico::Anual:
            if (d.anio <= anio_fin_) punto = d.anio - anio_ini_;
            break;
        case EscalaGrafico::Mensual:
            if (d.anio == anio) punto = d.mes - 1;
            break;
        case EscalaGrafico::Diario:
            if (d.anio == anio && d.mes == mes && d.fecha >= primera_ && d.fecha <= ultima_)
                punto = d.dia - 1;
            break;
        }
        if (punto >= 0 && punto < puntos) suma[static_cast<size_t>(punto)] += ValorDia(d, dato);
    }
    return resultado();
}

} // namespace brivalon
