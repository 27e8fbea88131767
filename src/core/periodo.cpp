#include "core/periodo.h"

#include "core/errores.h"
#include "core/texto.h"

namespace brivalon {

void cPeriodo::Datos(uint8_t dia_factura, uint8_t ciclo) {
    dia_factura_ = dia_factura;
    ciclo_ = ciclo == 0 ? 2 : ciclo == 2 ? 1 : 0;
}

void cPeriodo::Periodos(FechaHora inicio, FechaHora fin) {
    inicio_ = inicio;
    fin_ = fin;
    Reset();
}

cPeriodo::Tramo cPeriodo::Siguiente() {
    Tramo t;
    if (primero_) {
        if (inicio_.Anio() > filtro_) return t;
        int anio, mes, dia;
        inicio_.Civil(anio, mes, dia);
        if (dia > dia_factura_) FechaHora::Serial(anio, mes + 1, 1).Civil(anio, mes, dia);
        if (ciclo_ != 2 && mes % 2 != ciclo_) ++mes;
        FechaHora c = FechaHora::Serial(anio, mes, dia_factura_) + (kSegundosDia - 1);
        if (c > fin_) c = fin_;
        primero_ = false;
        cursor_ = c.Fecha().MasDias(1);
        t.paso = inicio_.Anio() < filtro_ && filtro_ != 9999 ? Paso::Otro : Paso::Periodo;
        t.ini = inicio_;
        t.fin = c;
        t.primero = true;
        return t;
    }
    // A period that begins on the range end's own day (the day after a billing date) is a
    // period too: the calls of that day belong to it, not to the period before.
    const FechaHora p = cursor_;
    if (p > fin_ || p.Anio() > filtro_) return t;
    const FechaHora siguiente = p.MasMeses(ciclo_ == 2 ? 1 : 2);
    FechaHora ultimo;
    if (siguiente > fin_) {
        ultimo = fin_;
        cursor_ = fin_.Fecha().MasDias(1); // past the end: no more periods
    } else {
        ultimo = siguiente.MasDias(-1);
        cursor_ = siguiente;
    }
    t.paso = p.Anio() < filtro_ && filtro_ != 9999 ? Paso::Otro : Paso::Periodo;
    t.ini = p;
    // Later periods are written as plain dates, and read back as such.
    t.fin = ultimo.Fecha();
    return t;
}

std::string cPeriodo::Texto(const Tramo& t) {
    if (t.primero) return t.ini.Texto() + " - " + t.fin.Texto();
    return t.ini.TextoFecha() + " - " + t.fin.TextoFecha();
}

std::string cPeriodo::Periodo() {
    const Tramo t = Siguiente();
    switch (t.paso) {
    case Paso::Fin:
        return {};
    case Paso::Otro:
        return "Otro";
    case Paso::Periodo:
        break;
    }
    return Texto(t);
}

std::string cPeriodo::PeriodoActual() {
    Reset();
    std::string ultimo;
    for (std::string p = Periodo(); !p.empty(); p = Periodo()) ultimo = std::move(p);
    return ultimo;
}

namespace {
FechaHora LeerParte(std::string_view parte) {
    const auto f = FechaHora::Leer(Recortar(parte));
    if (!f) throw ErrorConversion("No es un periodo: " + std::string(parte));
    return *f;
}
} // namespace

FechaHora cPeriodo::FechaIni(std::string_view periodo) {
    return LeerParte(periodo.substr(0, periodo.find('-')));
}

FechaHora cPeriodo::FechaFin(std::string_view periodo) {
    const size_t guion = periodo.find('-');
    if (guion == std::string_view::npos)
        throw ErrorConversion("No es un periodo: " + std::string(periodo));
    return LeerParte(periodo.substr(guion + 1));
}

FechaHora ProximaRenovacion(FechaHora fecha, uint8_t dia_factura) {
    int anio, mes, dia;
    fecha.Civil(anio, mes, dia);
    if (dia > dia_factura) ++mes;
    return FechaHora::Serial(anio, mes, dia_factura);
}

} // namespace brivalon
