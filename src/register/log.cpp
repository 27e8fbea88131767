#include "register/log.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "core/archivo.h"
#include "core/carpeta.h"
#include "core/errores.h"
#include "core/llamada.h"
#include "core/texto.h"
#include "core/tiempo.h"
#include "register/lector_log.h"
#include "register/pasada.h"

namespace brivalon {

namespace {

// Field offsets and widths of a record.
constexpr size_t kDia = 0, kHora = 8, kDuracion = 16, kImporte = 24, kTipo = 32, kTarifa = 33,
                 kConexion = 49, kReservada = 65, kBono = 75, kRecibidos = 77, kEnviados = 81;
constexpr size_t kAnchoDuracion = 8, kAnchoImporte = 8, kAnchoTarifa = 16, kAnchoConexion = 16,
                 kAnchoReservada = 10;
// The fields (offset, width) that make two records the same call: the start (day and time) with
// the duration, the entry, and the bytes received and sent.
constexpr std::pair<size_t, size_t> kCamposClave[] = {
    {kDia, kImporte - kDia}, {kConexion, kAnchoConexion}, {kRecibidos, 8}};

template <class T> T Leer(const Log::Registro& r, size_t en) {
    T v;
    std::memcpy(&v, r.data() + en, sizeof v);
    return v;
}
template <class T> void Escribir(Log::Registro& r, size_t en, T v) {
    std::memcpy(r.data() + en, &v, sizeof v);
}
std::string_view Texto(const Log::Registro& r, size_t en, size_t ancho) {
    return {reinterpret_cast<const char*>(r.data() + en), ancho};
}
// A text field as the properties give it: trimmed, in UTF-8.
std::string TextoRecortado(const Log::Registro& r, size_t en, size_t ancho) {
    return DeWin1252(Recortar(Texto(r, en, ancho)));
}
void EscribirTexto(Log::Registro& r, size_t en, size_t ancho, std::string_view utf8) {
    const std::string campo = CampoFijo(utf8, ancho);
    std::memcpy(r.data() + en, campo.data(), ancho);
}

// An empty record: day and time 0, texts blank, numbers 0.
Log::Registro Vacio() {
    Log::Registro r{};
    for (auto [en, ancho] : {std::pair{kDuracion, kAnchoDuracion},
                             {kImporte, kAnchoImporte},
                             {kTarifa, kAnchoTarifa},
                             {kConexion, kAnchoConexion},
                             {kReservada, kAnchoReservada}})
        std::memset(r.data() + en, ' ', ancho);
    return r;
}

} // namespace

Log::Log() : registros_(1, Vacio()) {}

size_t Log::Posicion(int i) const {
    if (i < 0 || i > Count()) throw ErrorIndice();
    return static_cast<size_t>(i);
}

FechaHora Log::Dia(int i) const {
    return FechaHora::DesdeOle(Leer<double>(registros_[Posicion(i)], kDia));
}
FechaHora Log::Hora(int i) const {
    return FechaHora::DesdeOle(Leer<double>(registros_[Posicion(i)], kHora));
}
std::string Log::Duracion(int i) const {
    return DeWin1252(Texto(registros_[Posicion(i)], kDuracion, kAnchoDuracion));
}
std::string Log::importe(int i) const {
    return TextoRecortado(registros_[Posicion(i)], kImporte, kAnchoImporte);
}
std::string Log::Tarifa(int i) const {
    return TextoRecortado(registros_[Posicion(i)], kTarifa, kAnchoTarifa);
}
std::string Log::Conexion(int i) const {
    return TextoRecortado(registros_[Posicion(i)], kConexion, kAnchoConexion);
}
std::string Log::Reservada(int i) const {
    return TextoRecortado(registros_[Posicion(i)], kReservada, kAnchoReservada);
}
uint8_t Log::Tipo(int i) const {
    return registros_[Posicion(i)][kTipo];
}
int16_t Log::Bono(int i) const {
    return Leer<int16_t>(registros_[Posicion(i)], kBono);
}
int32_t Log::Recibidos(int i) const {
    return Leer<int32_t>(registros_[Posicion(i)], kRecibidos);
}
int32_t Log::Enviados(int i) const {
    return Leer<int32_t>(registros_[Posicion(i)], kEnviados);
}

std::string Log::TotalDuracion() const {
    cTiempo total;
    for (int i = 0; i < Count(); ++i)
        total.Sumar(
            std::string_view(Texto(registros_[static_cast<size_t>(i)], kDuracion, kAnchoDuracion)));
    return total.Valor();
}

const std::filesystem::path& Log::RutaRegistro() {
    if (nombre_save_log_.empty()) nombre_save_log_ = CarpetaDatos() / "RegDat.log";
    return nombre_save_log_;
}

std::filesystem::path Log::NombreCopia() {
    std::string nombre = RutaRegistro().string();
    nombre.resize(nombre.size() >= 3 ? nombre.size() - 3 : 0);
    return nombre + "bak";
}

Log::Registro& Log::Nuevo() {
    if (Count() >= kMaxLlamadas)
        throw ErrorRegistro(std::string(kMensajeLleno));
    registros_.push_back(Vacio());
    ++version_;
    return registros_[registros_.size() - 2];
}

void Log::Adoptar(Log&& copia, uint64_t version, int desde) {
    // What the pass told the user of the spool is not told again.
    spool_.Adoptar(copia.spool_);
    if (version == Version()) {
        registros_ = std::move(copia.registros_);
        archivo_.Adoptar(copia.archivo_);
        ++version_;
        return;
    }
    for (int i = std::max(0, desde); i < copia.Count() && Count() < kMaxLlamadas; ++i)
        if (!Registrada(copia.RegistroEn(i))) AnadirRegistro(copia.RegistroEn(i));
    Cambiado();
}

void Log::Reducir(int n) {
    if (n < Count()) {
        Cambiado();
        registros_.resize(static_cast<size_t>(n));
        registros_.push_back(Vacio());
    }
}

CargaLog Log::CargarLog(bool copiar_danado) {
    registros_.assign(1, Vacio());
    Cambiado();
    const auto& archivo = RutaRegistro();
    CargaLog carga = archivo_.Leer(archivo, registros_);
    registros_.push_back(Vacio());
    if (copiar_danado && carga.Danado()) carga.copia = CopiaFechada(archivo);
    return carga;
}

void Log::SalvarLog() {
    archivo_.Salvar(RutaRegistro(), NombreCopia(), registros_.data(),
                    static_cast<size_t>(Count()));
}

void Log::GuardarNuevas() {
    archivo_.GuardarNuevas(RutaRegistro(), NombreCopia(), registros_.data(),
                           static_cast<size_t>(Count()));
}

bool Log::Registrada(const Registro& r) const {
    // Field by field with widths known here, so that each comparison is a few instructions.
    const auto campo = [&r](const Registro& o, std::pair<size_t, size_t> c) {
        return std::memcmp(o.data() + c.first, r.data() + c.first, c.second) == 0;
    };
    const auto misma = [&campo](const Registro& o) {
        return campo(o, kCamposClave[0]) && campo(o, kCamposClave[1]) &&
               campo(o, kCamposClave[2]);
    };
    static_assert(std::size(kCamposClave) == 3);
    // Starts compared as stored (day, then time of day): the order of the seconds they round to.
    const auto antes = [](const Registro& a, const Registro& b) {
        const double da = Leer<double>(a, kDia), db = Leer<double>(b, kDia);
        return da < db || (da == db && Leer<double>(a, kHora) < Leer<double>(b, kHora));
    };
    int anteriores = 0;
    for (int i = Count() - 1, fin = std::max(0, Count() - kUltimasRegistradas); i >= fin; --i) {
        const Registro& o = registros_[static_cast<size_t>(i)];
        if (misma(o)) return true;
        if (antes(o, r) && ++anteriores >= kVentanaRegistrada) break;
    }
    return false;
}

void Log::AnadirItem(FechaHora dia, FechaHora hora, std::string_view duracion,
                     std::string_view importe, uint8_t tipo, std::string_view tarifa,
                     std::string_view conexion, std::string_view reservada, int16_t bono,
                     int32_t recibidos, int32_t enviados) {
    Nuevo() = Componer(dia, hora, duracion, importe, tipo, tarifa, conexion, reservada, bono,
                       recibidos, enviados);
}

void Log::AnadirRegistro(const Registro& r) {
    Nuevo() = r;
}

std::string Log::Clave(const Registro& r) {
    std::string k;
    for (const auto& [en, ancho] : kCamposClave)
        k.append(reinterpret_cast<const char*>(r.data()) + en, ancho);
    return k;
}

Log::Registro Log::Componer(FechaHora dia, FechaHora hora, std::string_view duracion,
                            std::string_view importe, uint8_t tipo, std::string_view tarifa,
                            std::string_view conexion, std::string_view reservada, int16_t bono,
                            int32_t recibidos, int32_t enviados) {
    Registro r = Vacio();
    Escribir(r, kDia, dia.Ole());
    Escribir(r, kHora, hora.Ole());
    bool redondeada = false;
    EscribirTexto(r, kDuracion, kAnchoDuracion, DuracionGuardada(duracion, redondeada));
    EscribirTexto(r, kImporte, kAnchoImporte, importe);
    r[kTipo] = tipo;
    EscribirTexto(r, kTarifa, kAnchoTarifa, tarifa);
    EscribirTexto(r, kConexion, kAnchoConexion, conexion);
    EscribirTexto(r, kReservada, kAnchoReservada, reservada);
    Escribir(r, kBono, bono);
    Escribir(r, kRecibidos, recibidos);
    Escribir(r, kEnviados, enviados);
    return r;
}

void Log::BorrarItem(int i) {
    if (i < 0 || i > Count() - 1) return;
    Cambiado();
    registros_.erase(registros_.begin() + i);
}

void Log::BorrarLog() {
    registros_.assign(1, Vacio());
    Cambiado();
}

FechaHora Log::DateConexion() const {
    const FechaHora ninguna = FechaHora::Serial(1899, 12, 31);
    if (EsSpool()) {
        const auto datos =
            (nombre_save_log_.empty() ? CarpetaDatos() / "RegDat.log" : nombre_save_log_)
                .parent_path();
        return spool_.DateConexion(nombre_log_, datos).value_or(ninguna);
    }
    std::optional<std::string> texto;
    try {
        texto = LeerArchivo(nombre_log_);
    } catch (const ErrorArchivo&) {
        return ninguna; // a log that cannot be read gives no stamp, as a missing one
    }
    if (!texto) return ninguna;
    return LectorLogModem::UltimoEnUso(*texto).value_or(ninguna);
}

PasoLog Log::AnadirLog(cBono& bono, const ListaFestivos& festivos, colConexion& diario) {
    return Pasada(*this, nombre_log_, RutaRegistro().parent_path(), spool_, pasada_)
        .Anadir(bono, festivos, diario);
}

PasoLog Log::LeerLog(cBono& bono, const ListaFestivos& festivos, colConexion& diario) {
    return Pasada(*this, nombre_log_, RutaRegistro().parent_path(), spool_, pasada_)
        .Leer(bono, festivos, diario);
}

PasoLog Log::CrearLog(cBono& bono, const ListaFestivos& festivos, colConexion& diario) {
    BorrarLog();
    return AnadirLog(bono, festivos, diario);
}

void Log::EnlacesArriba(FechaHora ahora) {
    if (!EsSpool()) return;
    spool_.EnlacesArriba(nombre_log_, RutaRegistro().parent_path(), ahora);
}

std::string DuracionGuardada(std::string_view duracion, bool& redondeada) {
    redondeada = false;
    if (duracion.size() <= kAnchoDuracion) return std::string(duracion);
    int32_t segundos;
    try {
        segundos = cTiempo::SegundosDe(duracion);
    } catch (const std::exception&) {
        return std::string(duracion); // not a duration: cut as any text
    }
    const bool negativa = segundos < 0;
    const int64_t total = negativa ? -int64_t{segundos} : segundos;
    // Rounded up no further than a duration text can hold (32767:59).
    const auto minutos = std::min<int64_t>(
        static_cast<int64_t>(RedondeoPar(static_cast<double>(total) / 60.0)), 32767 * 60 + 59);
    redondeada = minutos * 60 != total;
    const int64_t m = minutos % 60;
    std::string r = negativa ? "-" : "";
    r += std::to_string(minutos / 60);
    r += m < 10 ? ":0" : ":";
    r += std::to_string(m);
    return r;
}

std::string AvisoRedondeadas(int n) {
    return (n == 1 ? std::string("1 llamada de 100 horas o más se ha guardado")
                   : std::to_string(n) + " llamadas de 100 horas o más se han guardado") +
           " con la duración redondeada al minuto más próximo: el registro no guarda los "
           "segundos de llamadas tan largas.";
}

std::string_view DescuentoGuardado(std::string_view descuento) {
    if (descuento.empty()) return {};
    return descuento == kDescuentoBono ? kDescuentoBono : kSinDescuento;
}

bool SinDescuentoGuardado(std::string_view reservada) {
    return Recortar(reservada) == kSinDescuento;
}

Recalculo Log::ModificarLog(cBono& bono, const ListaFestivos& festivos) {
    cLlamada llamada;
    llamada.Festivos(festivos.ConHueco());
    llamada.NombreTarifa(kTarifaPorDefecto);
    llamada.Load();
    llamada.RecargaAlTasar(false);
    // The tariff each call is priced with: its own, or the default one when it has none or the
    // table no longer holds it. Without a tariff a call would keep the results of the one
    // before it, so a call left with none stops the whole repricing before anything changes.
    Recalculo r;
    std::vector<int16_t> posiciones(static_cast<size_t>(Count()));
    const int16_t por_defecto = llamada.Find(kTarifaPorDefecto);
    for (int i = 0; i < Count(); ++i) {
        const std::string propia = Tarifa(i);
        int16_t p = propia.empty() ? por_defecto : llamada.Find(propia);
        if (p < 0 && !propia.empty()) {
            if (std::find(r.ausentes.begin(), r.ausentes.end(), propia) == r.ausentes.end())
                r.ausentes.push_back(propia);
            p = por_defecto;
        }
        if (p < 0)
            throw ErrorRegistro(
                std::string("No se pueden recalcular las llamadas: la tabla de tarifas no tiene ") +
                (propia.empty() ? "la tarifa «Metropolitana»."
                                : "la tarifa «" + propia +
                                      "» ni la tarifa «Metropolitana» en su lugar."));
        posiciones[static_cast<size_t>(i)] = p;
    }
    bono.Reset();
    Cambiado();
    int mes_recarga = 0;
    for (int i = 0; i < Count(); ++i) {
        Registro& reg = registros_[static_cast<size_t>(i)];
        const FechaHora inicio = Inicio(i);
        bono.RecargaMensual(inicio, mes_recarga);
        int32_t segundos;
        try {
            segundos = cTiempo::SegundosDe(Texto(reg, kDuracion, kAnchoDuracion));
        } catch (const std::exception&) {
            ++r.sin_cambio; // a damaged duration: the call keeps what it has
            continue;
        }
        const int16_t p = posiciones[static_cast<size_t>(i)];
        const std::string& nombre = llamada.En(p).nombre_texto;
        // The stored duration is real time: across a clock change the civil start plus it is
        // not the civil end. A call recorded without a discount is repriced without the ledger
        // and charges nothing to it; one recorded with it, or by an earlier version that did
        // not keep the discount, with the ledger as it stands.
        const bool con_bono = !SinDescuentoGuardado(Texto(reg, kReservada, kAnchoReservada));
        llamada.DatosDesde(inicio, segundos, con_bono ? &bono : nullptr, nombre);
        EscribirTexto(reg, kImporte, kAnchoImporte, TextoImporteCampo(llamada.importe()));
        reg[kTipo] = static_cast<uint8_t>(llamada.Tipo() == -1 ? 1 : llamada.Tipo());
        Escribir<int16_t>(reg, kBono, llamada.BonoNet() ? -1 : 0);
        // The call says the tariff it is now priced with.
        if (p == por_defecto && !Tarifa(i).empty() && Tarifa(i) != nombre) {
            EscribirTexto(reg, kTarifa, kAnchoTarifa, nombre);
            ++r.con_defecto;
        }
        if (con_bono) bono.Copiar(llamada.Bono());
        ++r.recalculadas;
    }
    return r;
}

std::string AvisoRecalculo(const Recalculo& r) {
    std::string t;
    if (r.con_defecto > 0) {
        std::string nombres;
        for (size_t i = 0; i < r.ausentes.size(); ++i)
            nombres += (i == 0 ? "«" : i + 1 == r.ausentes.size() ? " y «" : ", «") +
                       r.ausentes[i] + "»";
        t = std::to_string(r.con_defecto) +
            (r.con_defecto == 1 ? " llamada se ha recalculado" : " llamadas se han recalculado") +
            " con la tarifa «Metropolitana» porque la tabla de tarifas ya no tiene " +
            (r.ausentes.size() == 1 ? "la tarifa " : "las tarifas ") + nombres + ".";
    }
    if (r.sin_cambio > 0) {
        if (!t.empty()) t += '\n';
        t += std::to_string(r.sin_cambio) +
             (r.sin_cambio == 1 ? " llamada tiene la duración dañada y se ha dejado como estaba."
                                : " llamadas tienen la duración dañada y se han dejado como "
                                  "estaban.");
    }
    return t;
}

std::string AvisoSinTarifa(const PasoLog& paso, const std::filesystem::path& tarifas) {
    if (paso.sin_tarifa == 0) return {};
    std::string por_que = ProblemaArchivoTarifas(tarifas);
    if (por_que.empty()) por_que = "La tabla de tarifas no tiene la tarifa «Metropolitana».";
    return (paso.sin_tarifa == 1 ? std::string("Se ha registrado 1 llamada sin coste. ")
                                 : "Se han registrado " + std::to_string(paso.sin_tarifa) +
                                       " llamadas sin coste. ") +
           por_que;
}

} // namespace brivalon
