#include "core/llamada.h"

#include <algorithm>

#include "core/carpeta.h"
#include "core/errores.h"
#include "core/periodo.h"
#include "core/texto.h"
#include "core/tiempo.h"

namespace brivalon {
namespace {

// A file changed this shortly before it was read may be rewritten within the same tick of the
// file system's clock without a visible change of its times, so the table read from it is not
// trusted to match the file until it is read again later. The tick is what matters: a file
// whose change time carries nanoseconds lives on a file system with fine timestamps (a clock
// tick of a few milliseconds); one with whole seconds may count in seconds, or two on FAT.
constexpr int64_t kMargenFinoNs = int64_t{100} * 1000000;
constexpr int64_t kMargenGruesoNs = int64_t{3} * 1000000000;

bool Asentado(const FirmaArchivo& f, int64_t ahora_ns) {
    const int64_t margen = f.cambiado_ns % 1000000000 != 0 ? kMargenFinoNs : kMargenGruesoNs;
    // The change time counts too: it moves on every change, while the modification time may
    // have been set back by the writer, so that a file changed just now can look old.
    return ahora_ns - std::max(f.modificado_ns, f.cambiado_ns) > margen;
}

} // namespace

cLlamada::cLlamada() : cLlamada(CarpetaDatos() / "Tarifas.Dat") {}

cLlamada::cLlamada(std::filesystem::path archivo) : archivo_(std::move(archivo)) {}

// ---------------------------------------------------------------------------------------
// The table

void cLlamada::Load() {
    if (confiable_) {
        const auto firma = Firma(archivo_);
        if (!firma || *firma == firma_) return; // missing: keep the table; unchanged: reuse it
    }
    // A table that cannot be read now (another user's file, a folder in its place) keeps the
    // one read before, as a missing file does: whoever shows the file's problem says why.
    std::optional<ArchivoLeido> leido;
    try {
        leido = LeerArchivoConFirma(archivo_);
    } catch (const ErrorArchivo&) {
        return;
    }
    if (!leido) return;
    tabla_ = LeerTarifas(leido->datos).tarifas;
    firma_ = leido->firma;
    confiable_ = Asentado(firma_, AhoraNs());
}

int16_t cLlamada::Find(std::string_view nombre) const {
    for (size_t i = 0; i < tabla_.size(); ++i)
        if (tabla_[i].nombre_texto == nombre) return static_cast<int16_t>(i);
    return -1;
}

void cLlamada::ComprobarPos(int pos) const {
    if (pos < 0 || pos >= static_cast<int>(tabla_.size())) throw ErrorIndice();
}

const Tarifa& cLlamada::En(int pos) const {
    ComprobarPos(pos);
    return tabla_[static_cast<size_t>(pos)];
}

Variante cLlamada::Valor(int pos, std::string_view clave) const {
    const Tarifa& t = En(pos);
    const int campo = CampoDeClave(clave);
    if (campo < 0) return {};
    if (campo == 0) return t.nombre_texto;
    if (campo == 1) return DeWin1252(Recortar(t.conexion_importe));
    if (campo == 2) return t.conexion_tiempo;
    const auto& f = t.franjas[(campo - 3) / 6][(campo - 3) % 6 / 3];
    switch ((campo - 3) % 3) {
    case 0:
        return DeWin1252(Recortar(f.importe));
    case 1:
        return f.inicio;
    default:
        return f.fin;
    }
}

void cLlamada::Valor(int pos, std::string_view clave, const Variante& valor) {
    ComprobarPos(pos);
    const int campo = CampoDeClave(clave);
    if (campo < 0) return;
    Tarifa& t = tabla_[static_cast<size_t>(pos)];
    if (CampoEsTexto(campo)) {
        std::string texto = CampoFijo(TextoDe(valor), AnchoCampo(campo));
        if (campo == 0)
            t.nombre = std::move(texto);
        else if (campo == 1)
            t.conexion_importe = std::move(texto);
        else
            t.franjas[(campo - 3) / 6][(campo - 3) % 6 / 3].importe = std::move(texto);
    } else {
        const auto fecha = FechaDe(valor);
        if (!fecha) throw ErrorConversion();
        if (campo == 2) {
            t.conexion_tiempo = *fecha;
        } else {
            auto& f = t.franjas[(campo - 3) / 6][(campo - 3) % 6 / 3];
            ((campo - 3) % 3 == 1 ? f.inicio : f.fin) = *fecha;
        }
    }
    t.Preparar();
    Modificada();
}

void cLlamada::Add() {
    Tarifa t;
    for (auto& dia : t.franjas)
        for (auto& f : dia) f.importe = CampoFijo("0", kAnchoImporteTarifa);
    t.conexion_importe = CampoFijo("0", kAnchoImporteTarifa);
    t.Preparar();
    tabla_.push_back(std::move(t));
    Modificada();
}

void cLlamada::Delete(int pos) {
    ComprobarPos(pos);
    tabla_.erase(tabla_.begin() + pos);
    Modificada();
}

void cLlamada::Copy(int destino, int origen) {
    ComprobarPos(destino);
    ComprobarPos(origen);
    tabla_[static_cast<size_t>(destino)] = tabla_[static_cast<size_t>(origen)];
    Modificada();
}

void cLlamada::Save() {
    Modificada();
    if (tabla_.empty()) {
        BorrarArchivo(archivo_);
        return;
    }
    std::string datos;
    datos.reserve(tabla_.size() * kBytesTarifa);
    for (const auto& t : tabla_) datos += t.Codificar();
    EscribirAtomico(archivo_, datos);
}

// ---------------------------------------------------------------------------------------
// Pricing

void cLlamada::Festivos(std::span<const FechaHora> lista) {
    festivos_.clear();
    if (lista.empty()) return;
    for (size_t i = 0; i + 1 < lista.size(); ++i) festivos_.push_back(lista[i].Dias());
    std::sort(festivos_.begin(), festivos_.end());
}

int16_t cLlamada::TipoDia(FechaHora fecha) const {
    if (std::binary_search(festivos_.begin(), festivos_.end(), fecha.Dias())) return 2;
    switch (fecha.DiaSemana()) {
    case 7:
        return 1; // Saturday
    case 1:
        return 2; // Sunday
    default:
        return 0;
    }
}

cBono& cLlamada::Bono() {
    if (!bono_) bono_.emplace();
    return *bono_;
}

int16_t cLlamada::TipoPeriodo(int p, FechaHora instante) const {
    return TipoPeriodoDia(p, TipoDia(instante), static_cast<int32_t>(instante.SegundosDelDia()));
}

int16_t cLlamada::TipoPeriodoDia(int p, int d, int32_t h) const {
    const Tarifa& t = En(p);
    const auto& dia = t.franjas[static_cast<size_t>(d)];
    const auto& normal = dia[kNormal];
    if (normal.inicio_s <= h && h <= normal.fin_s && normal.inicio_s != normal.fin_s) return 0;
    return dia[kReducida].inicio_s == dia[kReducida].fin_s ? -1 : 1;
}

int16_t cLlamada::GrupoBono(FechaHora instante) const {
    return GrupoBonoDia(TipoDia(instante), static_cast<int32_t>(instante.SegundosDelDia()));
}

int32_t cLlamada::FinPeriodoSegundos(int32_t h, int32_t fin) {
    const int32_t e = fin + 1;
    return h < e ? e : e + static_cast<int32_t>(kSegundosDia);
}

std::string cLlamada::FinPeriodo(FechaHora h, FechaHora fin) {
    return cTiempo::TextoDe(FinPeriodoSegundos(static_cast<int32_t>(h.SegundosDelDia()),
                                               static_cast<int32_t>(fin.SegundosDelDia())));
}

int32_t cLlamada::FinFranja(int p, int d, int32_t h) const {
    const auto& normal = En(p).franjas[static_cast<size_t>(d)][kNormal];
    // Normal time is Inicio <= h <= Fin with Inicio before Fin; otherwise the day has none.
    if (normal.inicio_s >= normal.fin_s) return static_cast<int32_t>(kSegundosDia);
    if (h < normal.inicio_s) return normal.inicio_s;
    if (h <= normal.fin_s) return normal.fin_s + 1;
    return normal.inicio_s + static_cast<int32_t>(kSegundosDia);
}

int16_t cLlamada::GrupoBonoDia(int d, int32_t h) const {
    if (tabla_.size() < 2) return -1;
    return TipoPeriodoDia(1, d, h) == 0 ? 0 : 1;
}

int cLlamada::PosicionBono(int grupo, FechaHora instante, int32_t* segundos) const {
    if (grupo < 0 || !bono_) return -1;
    const int tipo = bono_->Cual(grupo, instante);
    if (tipo < 0 || tipo + 1 >= static_cast<int>(tabla_.size())) return -1;
    // Time that is not positive cannot be drawn from.
    const int32_t quedan = bono_->SegundosTipo(tipo, instante);
    if (quedan <= 0) return -1;
    if (segundos) *segundos = quedan;
    return tipo + 1;
}

float cLlamada::CuotaConexion(int p, FechaHora& inicio) {
    return CuotaConexion(p, PosicionBono(GrupoBono(inicio), inicio), inicio);
}

float cLlamada::CuotaConexion(int p, int bono, FechaHora& inicio) const {
    const Tarifa& t = En(bono >= 0 ? bono : p);
    inicio += t.incluido_s;
    return t.cuota;
}

int64_t cLlamada::ImporteTramoReal(const ZonaFija& zona, int p, int64_t& ini, int64_t fin,
                                   float& coste) {
    const FechaHora civil = zona.Civil(ini);
    const int d = TipoDia(civil);
    const auto h = static_cast<int32_t>(civil.SegundosDelDia());
    const int grupo = GrupoBonoDia(d, h);
    int32_t segundos_bono = 0;
    const int bono = PosicionBono(grupo, civil, &segundos_bono);
    if (bono >= 0) p = bono;
    const Tarifa& t = En(p);
    const int k = TipoPeriodoDia(p, d, h) == 0 ? kNormal : kReducida;
    const auto& franja = t.franjas[static_cast<size_t>(d)][static_cast<size_t>(k)];
    // The segment keeps the day kind and period of its start until the clock reaches that
    // period's end, however the clock was changed meanwhile.
    int64_t largo = zona.InstanteTras(civil.Fecha() + FinFranja(p, d, h), ini) - ini;
    if (bono >= 0) {
        // Up to the time the type has, and no further than it can be charged.
        largo = std::min<int64_t>(largo, segundos_bono);
        if (const auto deja = bono_->FinDeCuenta(bono - 1, civil))
            largo = std::min(largo, zona.InstanteTras(*deja, ini) - ini);
    }
    largo = std::clamp<int64_t>(largo, 1, fin - ini);
    coste =
        static_cast<float>(static_cast<double>(franja.precio) / 60.0 * static_cast<double>(largo));
    if (bono >= 0) bono_->RestarSegundos(grupo, static_cast<int32_t>(largo), civil);
    ini += largo;
    return largo;
}

float cLlamada::ImporteTramo(int p, FechaHora& ini, FechaHora fin) {
    const ZonaFija zona;
    int64_t desde = zona.LecturasDe(ini).primera;
    const int64_t hasta = zona.InstanteTras(fin, desde - 1);
    float coste = 0;
    if (desde < hasta) ImporteTramoReal(zona, p, desde, hasta, coste);
    ini = zona.Civil(desde);
    return coste;
}

void cLlamada::ImporteTramos(int p, FechaHora inicio, FechaHora fin) {
    if (!(inicio < fin)) return;
    const ZonaFija zona;
    const LapsoReal lapso = zona.Lapso(inicio, fin);
    ImporteTramos(zona, p, lapso.inicio, lapso.fin);
}

void cLlamada::ImporteTramos(const ZonaFija& zona, int p, int64_t desde, int64_t hasta) {
    if (desde >= hasta) return;
    // The billing periods over the civil times of the call; each new one starts with full
    // bonos. A day either side covers the civil times a clock change moves the call over.
    const FechaHora menor = zona.Civil(desde), mayor = zona.Civil(hasta);
    cortes_.clear();
    // Billing periods begin at midnight: a call within one day, with no change of the clock,
    // crosses none.
    if (menor.Dias() != mayor.Dias() || mayor - menor != hasta - desde) {
        cPeriodo periodo;
        periodo.Datos(Bono().DiaFactura(), 2);
        periodo.Periodos(menor.MasDias(-1), mayor.MasDias(1));
        periodo.Reset();
        bool primero = true;
        for (auto t = periodo.Siguiente(); t.paso != cPeriodo::Paso::Fin; t = periodo.Siguiente()) {
            if (t.paso != cPeriodo::Paso::Periodo) continue;
            if (primero) { // the range's own start, not a period's
                primero = false;
                continue;
            }
            const auto corte = zona.LecturaTras(t.ini, desde);
            if (!corte) continue; // before the call
            if (*corte >= hasta) break;
            if (cortes_.empty() || *corte > cortes_.back()) cortes_.push_back(*corte);
        }
    }
    size_t siguiente = 0;
    int64_t ini = desde;
    while (ini < hasta) {
        if (siguiente < cortes_.size() && cortes_[siguiente] <= ini) {
            Bono().Reset();
            ++siguiente;
            continue;
        }
        const int64_t tope = siguiente < cortes_.size() ? cortes_[siguiente] : hasta;
        float coste;
        ImporteTramoReal(zona, p, ini, tope, coste);
        importe_ += coste;
    }
}

void cLlamada::PrepararBono(const cBono* bono) {
    if (bono) {
        Bono().Copiar(*bono);
        return;
    }
    // A call priced without a ledger uses no bono time: the working copy keeps only the
    // billing settings, not the bonos of a ledger given to an earlier call.
    cBono sin_bonos;
    sin_bonos.DiaFactura(Bono().DiaFactura());
    sin_bonos.perFactura(Bono().perFactura());
    Bono() = sin_bonos;
}

void cLlamada::Tasar(const ZonaFija& zona, int p, const LapsoReal& lapso) {
    const int64_t segundos = lapso.Segundos();
    if (segundos > INT32_MAX) throw ErrorDesbordamiento();
    sin_sentido_ = !lapso.coherente;
    duracion_ = cTiempo::TextoDe(static_cast<int32_t>(segundos));
    const FechaHora inicio = zona.Civil(lapso.inicio);
    const int d = TipoDia(inicio);
    const auto h = static_cast<int32_t>(inicio.SegundosDelDia());
    tipo_ = TipoPeriodoDia(p, d, h);
    const int bono = PosicionBono(GrupoBonoDia(d, h), inicio);
    bono_net_ = bono >= 0;
    FechaHora movido = inicio;
    importe_ = CuotaConexion(p, bono, movido);
    // The included time is real time; so is every segment after it.
    ImporteTramos(zona, p, lapso.inicio + (movido - inicio), lapso.fin);
    // The end as the clock read it at that instant: an end stamp the clock skipped stands for
    // the moment of the change.
    const FechaHora fin = zona.Civil(lapso.fin);
    const int d_fin = TipoDia(fin);
    const auto h_fin = static_cast<int32_t>(fin.SegundosDelDia());
    tipo_actual_ = TipoPeriodoDia(p, d_fin, h_fin);
    bono_net_actual_ = PosicionBono(GrupoBonoDia(d_fin, h_fin), fin) >= 0;
}

void cLlamada::Datos(FechaHora inicio, FechaHora fin, const cBono* bono, std::string_view tarifa) {
    if (recargar_) Load();
    const int16_t p = Find(tarifa.empty() ? std::string_view(nombre_tarifa_) : tarifa);
    if (p < 0) return;
    PrepararBono(bono);
    const ZonaFija zona;
    Tasar(zona, p, zona.Lapso(inicio, fin));
}

void cLlamada::DatosDesde(FechaHora inicio, int64_t segundos, const cBono* bono,
                          std::string_view tarifa) {
    if (recargar_) Load();
    const int16_t p = Find(tarifa.empty() ? std::string_view(nombre_tarifa_) : tarifa);
    if (p < 0) return;
    PrepararBono(bono);
    const ZonaFija zona;
    const int64_t desde = zona.LecturasDe(inicio).primera;
    Tasar(zona, p,
          segundos < 0 ? LapsoReal{desde, desde, false} : LapsoReal{desde, desde + segundos});
}

} // namespace brivalon
