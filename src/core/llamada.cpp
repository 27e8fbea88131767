#include "core/llamada.h"

#include <algorithm>

#include "bonos/periodo.h"
#include "core/carpeta.h"
#include "core/errores.h"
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
    const auto leido = LeerArchivoConFirma(archivo_);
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
    const Tarifa& t = En(p);
    const auto& dia = t.franjas[static_cast<size_t>(TipoDia(instante))];
    const auto h = static_cast<int32_t>(instante.SegundosDelDia());
    const auto& normal = dia[kNormal];
    if (normal.inicio_s <= h && h <= normal.fin_s && normal.inicio_s != normal.fin_s) return 0;
    return dia[kReducida].inicio_s == dia[kReducida].fin_s ? -1 : 1;
}

int16_t cLlamada::GrupoBono(FechaHora instante) const {
    if (tabla_.size() < 2) return -1;
    return TipoPeriodo(1, instante) == 0 ? 0 : 1;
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

int cLlamada::PosicionBono(int grupo, FechaHora instante) const {
    if (grupo < 0 || !bono_) return -1;
    const int tipo = bono_->Cual(grupo, instante);
    if (tipo < 0 || tipo + 1 >= static_cast<int>(tabla_.size())) return -1;
    // Time that is not positive cannot be drawn from.
    if (bono_->SegundosTipo(tipo, instante) <= 0) return -1;
    return tipo + 1;
}

float cLlamada::CuotaConexion(int p, FechaHora& inicio) {
    const int bono = PosicionBono(GrupoBono(inicio), inicio);
    const Tarifa& t = En(bono >= 0 ? bono : p);
    inicio += t.incluido_s;
    return t.cuota;
}

float cLlamada::ImporteTramo(int p, FechaHora& ini, FechaHora fin) {
    const int grupo = GrupoBono(ini);
    const int bono = PosicionBono(grupo, ini);
    if (bono >= 0) p = bono;
    const Tarifa& t = En(p);
    const int d = TipoDia(ini);
    const int k = TipoPeriodo(p, ini) == 0 ? kNormal : kReducida;
    const auto& franja = t.franjas[static_cast<size_t>(d)][static_cast<size_t>(k)];
    const auto h = static_cast<int32_t>(ini.SegundosDelDia());
    int64_t largo = FinFranja(p, d, h) - h;
    if (bono >= 0) {
        // Up to the time the type has, and no further than it can be charged.
        largo = std::min<int64_t>(largo, bono_->SegundosTipo(bono - 1, ini));
        if (const auto deja = bono_->FinDeCuenta(bono - 1, ini))
            largo = std::min(largo, *deja - ini);
    }
    const FechaHora antes = ini;
    ini += largo;
    if (ini > fin) {
        largo = fin - antes;
        ini = fin;
    }
    const auto coste =
        static_cast<float>(static_cast<double>(franja.precio) / 60.0 * static_cast<double>(largo));
    if (bono >= 0) bono_->RestarSegundos(grupo, static_cast<int32_t>(largo), antes);
    return coste;
}

void cLlamada::ImporteTramos(int p, FechaHora inicio, FechaHora fin) {
    if (!(inicio < fin)) return;
    const Pieza pieza{inicio, fin};
    ImporteTramos(p, std::span<const Pieza>(&pieza, 1));
}

void cLlamada::ImporteTramos(int p, std::span<const Pieza> piezas) {
    if (piezas.empty()) return;
    FechaHora menor = piezas.front().desde, mayor = piezas.front().hasta;
    for (const Pieza& x : piezas)
        menor = std::min(menor, x.desde), mayor = std::max(mayor, x.hasta);
    // The billing periods over the civil times of the call; each new one starts with full
    // bonos. A period that begins at or after the last civil time holds no second of the call.
    cPeriodo periodo;
    periodo.Datos(Bono().DiaFactura(), 2);
    periodo.Periodos(menor, mayor);
    periodo.Reset();
    std::vector<FechaHora> comienzos;
    for (auto t = periodo.Siguiente(); t.paso != cPeriodo::Paso::Fin; t = periodo.Siguiente()) {
        if (t.paso != cPeriodo::Paso::Periodo) continue;
        if (!comienzos.empty() && (t.ini >= mayor || t.ini <= comienzos.back())) break;
        comienzos.push_back(t.ini);
    }
    // The latest billing period priced so far: a piece that the clock sent back into an earlier
    // one does not refill the bonos again.
    size_t visto = 0;
    bool empezado = false;
    for (const Pieza& x : piezas) {
        FechaHora ini = x.desde;
        while (ini < x.hasta) {
            const auto n = static_cast<size_t>(
                std::upper_bound(comienzos.begin(), comienzos.end(), ini) - comienzos.begin());
            const size_t periodo_de_ini = n == 0 ? 0 : n - 1;
            if (empezado && periodo_de_ini > visto) Bono().Reset();
            if (!empezado || periodo_de_ini > visto) visto = periodo_de_ini;
            empezado = true;
            const FechaHora hasta =
                n < comienzos.size() ? std::min(x.hasta, comienzos[n]) : x.hasta;
            while (ini < hasta) importe_ += ImporteTramo(p, ini, hasta);
        }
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

void cLlamada::Tasar(int p, const LapsoReal& lapso) {
    const int64_t segundos = lapso.Segundos();
    if (segundos > INT32_MAX) throw ErrorDesbordamiento();
    sin_sentido_ = !lapso.coherente;
    duracion_ = cTiempo::TextoDe(static_cast<int32_t>(segundos));
    const FechaHora inicio = CivilDe(lapso.inicio);
    tipo_ = TipoPeriodo(p, inicio);
    bono_net_ = PosicionBono(GrupoBono(inicio), inicio) >= 0;
    FechaHora movido = inicio;
    importe_ = CuotaConexion(p, movido);
    // The included time is real time; so is every piece after it, each lived at one offset.
    TramosLocales(lapso.inicio + (movido - inicio), lapso.fin, tramos_);
    piezas_.clear();
    for (const TramoLocal& t : tramos_) piezas_.push_back({t.CivilDesde(), t.CivilHasta()});
    ImporteTramos(p, piezas_);
    const FechaHora fin = tramos_.empty() ? CivilDe(lapso.fin) : tramos_.back().CivilHasta();
    tipo_actual_ = TipoPeriodo(p, fin);
    bono_net_actual_ = PosicionBono(GrupoBono(fin), fin) >= 0;
}

void cLlamada::Datos(FechaHora inicio, FechaHora fin, const cBono* bono, std::string_view tarifa) {
    if (recargar_) Load();
    const int16_t p = Find(tarifa.empty() ? std::string_view(nombre_tarifa_) : tarifa);
    if (p < 0) return;
    PrepararBono(bono);
    Tasar(p, LapsoEntre(inicio, fin));
}

void cLlamada::DatosDesde(FechaHora inicio, int64_t segundos, const cBono* bono,
                          std::string_view tarifa) {
    if (recargar_) Load();
    const int16_t p = Find(tarifa.empty() ? std::string_view(nombre_tarifa_) : tarifa);
    if (p < 0) return;
    PrepararBono(bono);
    const int64_t desde = LecturasDe(inicio).primera;
    Tasar(p, segundos < 0 ? LapsoReal{desde, desde, false} : LapsoReal{desde, desde + segundos});
}

} // namespace brivalon
