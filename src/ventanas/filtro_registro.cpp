#include "ventanas/filtro_registro.h"

#include <cmath>
#include <exception>

#include "core/texto.h"
#include "core/tiempo.h"

namespace brivalon {

bool CriterioDado(const std::optional<FechaHora>& f) {
    return f.has_value() && *f != kFechaMenosUno;
}

int64_t SegundosGrid(std::string_view duracion) {
    try {
        return cTiempo::SegundosDe(duracion);
    } catch (const std::exception&) {
        return 0; // hours past what a time holds: a damaged record counts no time
    }
}

namespace {

bool DuracionProbada(const CriteriosGrid& c) {
    return c.operador >= 0 && c.operador <= 2;
}

} // namespace

FiltroGrid::FiltroGrid(const CriteriosGrid& criterios, const cLlamada& para_tipo_dia)
    : c_(criterios), para_tipo_dia_(para_tipo_dia),
      referencia_(DuracionProbada(criterios) ? SegundosGrid(criterios.duracion) : 0) {}

std::optional<int64_t> FiltroGrid::Pasa(const Log& log, int i) const {
    const CriteriosGrid& c = c_;
    if (CriterioDado(c.desde) || CriterioDado(c.hasta)) {
        const FechaHora dia = log.Dia(i).Fecha();
        if (CriterioDado(c.desde) && dia < c.desde->Fecha()) return std::nullopt;
        if (CriterioDado(c.hasta) && dia > c.hasta->Fecha()) return std::nullopt;
    }
    if (CriterioDado(c.horaDesde) || CriterioDado(c.horaHasta)) {
        const int64_t hora = log.Hora(i).SegundosDelDia();
        if (CriterioDado(c.horaDesde) && hora < c.horaDesde->SegundosDelDia()) return std::nullopt;
        if (CriterioDado(c.horaHasta) && hora > c.horaHasta->SegundosDelDia()) return std::nullopt;
    }
    if (c.tipo != -1 && log.Tipo(i) != c.tipo) return std::nullopt;
    if (c.bono != -1 && (log.Bono(i) != 0 ? 1 : 0) != c.bono) return std::nullopt;
    if (c.dia != -1 && para_tipo_dia_.TipoDia(log.Dia(i)) != c.dia) return std::nullopt;
    const int64_t d = SegundosGrid(log.Duracion(i));
    if (DuracionProbada(c)) {
        bool pasa;
        switch (c.operador) {
        case 0:
            pasa = d > referencia_;
            break;
        case 1:
            pasa = d < referencia_;
            break;
        default:
            pasa = d == referencia_;
            break;
        }
        if (!pasa) return std::nullopt;
    }
    return d;
}

bool PasaFiltro(const Log& log, int i, const CriteriosGrid& c, const cLlamada& para_tipo_dia) {
    return FiltroGrid(c, para_tipo_dia).Pasa(log, i).has_value();
}

int64_t CosteGrid(double importe, bool con_impuestos, float impuestos) {
    if (con_impuestos) {
        // Divided by 100 last: a factor such as 1.16 has no exact binary form, and 1000 x 1.16
        // would come out just under 1160 and round down to 1159.
        const double con = importe * (100.0 + static_cast<double>(impuestos)) / 100.0;
        return static_cast<int64_t>(std::floor(con));
    }
    return static_cast<int64_t>(RedondeoPar(importe));
}

std::string TextoDuracionGrid(int64_t s) {
    // Every component carries the sign, as time texts do.
    return Formato00(s / 3600) + ":" + Formato00(s / 60 % 60) + ":" + Formato00(s % 60);
}

std::pair<FechaHora, FechaHora> DiasGrid(const Log& log, const CriteriosGrid& c, FechaHora hoy) {
    const FechaHora desde = CriterioDado(c.desde) ? *c.desde : (log.Count() > 0 ? log.Dia(0) : hoy);
    const FechaHora hasta = CriterioDado(c.hasta) ? *c.hasta : hoy;
    return {desde.Fecha(), hasta.Fecha()};
}

std::string TextoRangoGrid(const Log& log, const CriteriosGrid& c, FechaHora hoy) {
    if (c.desde && (*c.desde == kFechaMenosUno || (c.hasta && *c.hasta == kFechaMenosUno)))
        return {};
    const auto [desde, hasta] = DiasGrid(log, c, hoy);
    return desde.TextoFecha() + " - " + hasta.TextoFecha();
}

} // namespace brivalon
