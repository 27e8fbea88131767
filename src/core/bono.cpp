#include "core/bono.h"

#include <algorithm>

#include "core/errores.h"
#include "core/reloj.h"
#include "core/texto.h"

namespace brivalon {
namespace {

constexpr const char* kNombres[] = {"10DIA", "50DIA", "10NOCHE", "50NOCHE"};

int32_t Capacidad(int tipo) {
    return (tipo == 1 || tipo == 3) ? 50 * 3600 : 10 * 3600;
}

void ComprobarTipo(int tipo) {
    if (tipo < 0 || tipo > 3) throw ErrorIndice("Tipo de bono no válido: " + std::to_string(tipo));
}

} // namespace

const char* cBono::NombreTipo(int tipo) {
    ComprobarTipo(tipo);
    return kNombres[tipo];
}

int16_t cBono::TipoDeNombre(std::string_view nombre) {
    nombre = Recortar(nombre);
    for (int16_t t = 0; t < 4; ++t)
        if (nombre == kNombres[t]) return t;
    return 0;
}

const cBono::Registro& cBono::En(int i) const {
    if (i < 0 || i >= static_cast<int>(bonos_.size())) throw ErrorIndice();
    return bonos_[static_cast<size_t>(i)];
}

cBono::Registro& cBono::En(int i) {
    return const_cast<Registro&>(static_cast<const cBono&>(*this).En(i));
}

void cBono::FijarNombre(Registro& r, std::string_view nombre) {
    r.nombre.assign(nombre.substr(0, 8));
    r.nombre.resize(8, ' ');
    r.tipo = TipoDeNombre(r.nombre);
    const std::string_view cifras = std::string_view(r.nombre).substr(0, 2);
    r.nominal = cifras == "10" ? 10 * 3600 : cifras == "50" ? 50 * 3600 : 0;
}

void cBono::DarAlta(int tipo, std::optional<FechaHora> fecha) {
    ComprobarTipo(tipo);
    Registro r;
    FijarNombre(r, kNombres[tipo]);
    r.alta = fecha ? *fecha : Hoy();
    r.tiempo.ConvTiempo(r.nominal);
    bonos_.push_back(std::move(r));
}

void cBono::Limpiar() {
    const FechaHora hoy = Hoy();
    std::erase_if(bonos_, [&](const Registro& r) { return r.baja_per && *r.baja_per < hoy; });
}

void cBono::Limpiar(int i) {
    En(i);
    bonos_.erase(bonos_.begin() + i);
}

FechaHora cBono::Alta(int i) const {
    return En(i).alta;
}
void cBono::Alta(int i, FechaHora fecha) {
    En(i).alta = fecha;
}

Variante cBono::Baja(int i) const {
    const auto& b = En(i).baja;
    return b ? Variante(*b) : Variante(std::string());
}

Variante cBono::BajaPer(int i) const {
    const auto& b = En(i).baja_per;
    return b ? Variante(*b) : Variante(std::string());
}

std::optional<FechaHora> cBono::FechaBaja(int i) const {
    return En(i).baja;
}
std::optional<FechaHora> cBono::FechaBajaPer(int i) const {
    return En(i).baja_per;
}

FechaHora cBono::FinDePeriodo(FechaHora d) const {
    int anio, mes, dia;
    d.Civil(anio, mes, dia);
    if (dia > dia_factura_) {
        FechaHora::Serial(anio, mes + 1, 1).Civil(anio, mes, dia);
    }
    if (mes % 2 != paridad_) ++mes;
    return FechaHora::Serial(anio, mes, dia_factura_);
}

void cBono::Baja(int i, const Variante& valor) {
    Registro& r = En(i);
    std::optional<FechaHora> fecha;
    if (const auto* f = std::get_if<FechaHora>(&valor)) {
        fecha = *f;
    } else if (const auto* s = std::get_if<std::string>(&valor)) {
        // A text counts when it holds a date; a time alone is no cancellation.
        const auto leida = FechaHora::Leer(*s);
        if (leida && leida->Dias() != 0) fecha = leida;
    }
    if (!fecha) return;
    r.baja = fecha->Fecha();
    r.baja_per = FinDePeriodo(*r.baja);
}

void cBono::RecalcularBajas() {
    for (auto& r : bonos_)
        if (r.baja) r.baja_per = FinDePeriodo(*r.baja);
}

void cBono::DiaFactura(uint8_t dia) {
    dia_factura_ = dia;
    RecalcularBajas();
}

void cBono::perFactura(uint8_t per) {
    paridad_ = per == 2 ? 1 : 0;
    RecalcularBajas();
}

int16_t cBono::CountGrupo(int grupo) const {
    return static_cast<int16_t>(std::count_if(bonos_.begin(), bonos_.end(), [&](const Registro& r) {
        return GrupoDeTipo(r.tipo) == grupo;
    }));
}

int16_t cBono::CountTipo(int tipo) const {
    return static_cast<int16_t>(std::count_if(bonos_.begin(), bonos_.end(),
                                              [&](const Registro& r) { return r.tipo == tipo; }));
}

int16_t cBono::Tipo(int i) const {
    return En(i).tipo;
}
int16_t cBono::Grupo(int i) const {
    return GrupoDeTipo(En(i).tipo);
}
std::string cBono::Nombre(int i) const {
    return En(i).nombre;
}
void cBono::Nombre(int i, std::string_view nombre) {
    FijarNombre(En(i), nombre);
}
std::string cBono::tiempo(int i) const {
    return En(i).tiempo.Valor();
}
void cBono::tiempo(int i, std::string_view valor) {
    En(i).tiempo.Valor(valor);
}

// The remaining time of the bonos that `que` picks, which must fit 32 bits.
template <class Que> int64_t cBono::Sumar(Que&& que) const {
    int64_t total = 0;
    for (const auto& r : bonos_)
        if (que(r)) total += r.tiempo.ConvSegundos();
    if (total > INT32_MAX || total < INT32_MIN) throw ErrorDesbordamiento();
    return total;
}

int32_t cBono::SegundosTipo(int tipo) const {
    return static_cast<int32_t>(Sumar([&](const Registro& r) { return r.tipo == tipo; }));
}

int32_t cBono::SegundosGrupo(int grupo) const {
    return static_cast<int32_t>(
        Sumar([&](const Registro& r) { return GrupoDeTipo(r.tipo) == grupo; }));
}

bool cBono::Cuenta(int i, FechaHora instante) const {
    return Cuenta(En(i), instante);
}

int16_t cBono::CountTipo(int tipo, FechaHora instante) const {
    return static_cast<int16_t>(std::count_if(bonos_.begin(), bonos_.end(), [&](const Registro& r) {
        return r.tipo == tipo && Cuenta(r, instante);
    }));
}

int32_t cBono::SegundosTipo(int tipo, FechaHora instante) const {
    return static_cast<int32_t>(
        Sumar([&](const Registro& r) { return r.tipo == tipo && Cuenta(r, instante); }));
}

int32_t cBono::SegundosGrupo(int grupo, FechaHora instante) const {
    return static_cast<int32_t>(Sumar(
        [&](const Registro& r) { return GrupoDeTipo(r.tipo) == grupo && Cuenta(r, instante); }));
}

std::string cBono::TotalTiempoGrupo(int grupo, FechaHora instante) const {
    return cTiempo::TextoDe(SegundosGrupo(grupo, instante));
}

std::string cBono::TiempoGastadoGrupo(int grupo, FechaHora instante) const {
    int64_t nominal = 0;
    for (const auto& r : bonos_)
        if (GrupoDeTipo(r.tipo) == grupo && Cuenta(r, instante)) nominal += r.nominal;
    const int64_t gastado = nominal - SegundosGrupo(grupo, instante);
    if (gastado > INT32_MAX || gastado < INT32_MIN) throw ErrorDesbordamiento();
    return cTiempo::TextoDe(static_cast<int32_t>(gastado));
}

int16_t cBono::Cual(int grupo, FechaHora instante) const {
    const int mayor = grupo == kDia ? 1 : 3;
    if (SegundosTipo(mayor, instante) != 0) return static_cast<int16_t>(mayor);
    if (SegundosTipo(mayor - 1, instante) != 0) return static_cast<int16_t>(mayor - 1);
    return -1;
}

std::optional<FechaHora> cBono::FinDeCuenta(int tipo, FechaHora instante) const {
    std::optional<FechaHora> fin;
    for (const auto& r : bonos_)
        if (r.tipo == tipo && r.baja_per && *r.baja_per > instante && (!fin || *r.baja_per < *fin))
            fin = r.baja_per;
    return fin;
}

std::string cBono::TotalTiempoTipo(int tipo) const {
    return cTiempo::TextoDe(SegundosTipo(tipo));
}
std::string cBono::TotalTiempoGrupo(int grupo) const {
    return cTiempo::TextoDe(SegundosGrupo(grupo));
}

std::string cBono::TiempoGastadoGrupo(int grupo) const {
    int64_t nominal = 0;
    for (const auto& r : bonos_)
        if (GrupoDeTipo(r.tipo) == grupo) nominal += r.nominal;
    const int64_t gastado = nominal - SegundosGrupo(grupo);
    if (gastado > INT32_MAX || gastado < INT32_MIN) throw ErrorDesbordamiento();
    return cTiempo::TextoDe(static_cast<int32_t>(gastado));
}

void cBono::Reset() {
    for (auto& r : bonos_) r.tiempo.ConvTiempo(r.nominal);
}

bool cBono::RecargaMensual(FechaHora fecha, int& mes_recarga) {
    int anio, mes, dia;
    fecha.Civil(anio, mes, dia);
    if (mes == mes_recarga || dia <= dia_factura_) return false;
    mes_recarga = mes;
    Reset();
    return true;
}

int32_t cBono::RestarSegundos(int grupo, int32_t segundos, FechaHora fecha) {
    auto cuenta = [&](const Registro& r) {
        return GrupoDeTipo(r.tipo) == grupo && Cuenta(r, fecha);
    };
    int64_t t = -int64_t{segundos};
    for (const auto& r : bonos_)
        if (cuenta(r)) t += r.tiempo.ConvSegundos();
    int64_t falta = 0;
    if (t < 0) {
        falta = t;
        t = 0;
    }
    for (auto& r : bonos_) {
        if (!cuenta(r)) continue;
        const int32_t c = Capacidad(r.tipo);
        if (t > c) {
            r.tiempo.ConvTiempo(r.nominal);
            t -= c;
        } else {
            r.tiempo.ConvTiempo(static_cast<int32_t>(t));
            t = 0;
        }
    }
    if (falta < INT32_MIN) throw ErrorDesbordamiento();
    return static_cast<int32_t>(falta);
}

std::string cBono::Restar(int grupo, std::string_view duracion, std::optional<FechaHora> fecha) {
    return cTiempo::TextoDe(
        RestarSegundos(grupo, cTiempo::SegundosDe(duracion), fecha ? *fecha : Hoy()));
}

int16_t cBono::Cual(int grupo) const {
    const int mayor = grupo == kDia ? 1 : 3;
    if (SegundosTipo(mayor) != 0) return static_cast<int16_t>(mayor);
    if (SegundosTipo(mayor - 1) != 0) return static_cast<int16_t>(mayor - 1);
    return -1;
}

void cBono::Copiar(const cBono& origen) {
    if (&origen == this) return;
    bonos_.clear();
    dia_factura_ = origen.dia_factura_;
    perFactura(origen.perFactura());
    // Each bono as DarAlta makes one of its type and date, with the origin's cancellation
    // (its period's end by the billing settings now copied) and remaining time.
    bonos_.resize(origen.bonos_.size());
    for (size_t i = 0; i < bonos_.size(); ++i) {
        const Registro& o = origen.bonos_[i];
        Registro& r = bonos_[i];
        FijarNombre(r, kNombres[o.tipo]);
        r.alta = o.alta;
        r.baja = o.baja;
        r.baja_per.reset();
        if (o.baja) r.baja_per = FinDePeriodo(*o.baja);
        r.tiempo = o.tiempo;
    }
}

} // namespace brivalon
