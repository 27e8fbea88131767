#pragma once
// cLlamada: the tariff table of Tarifas.Dat and the pricing of a call with it.
//
// Table positions carry meaning: 0 is an ordinary tariff, 1 to 4 are the tariffs that apply
// while bono time of type 0 ("10DIA"), 1 ("50DIA"), 2 ("10NOCHE") and 3 ("50NOCHE") is used,
// and the normal periods of position 1 decide whether an instant is bono day or night time;
// 5 and up are further ordinary tariffs.
//
// Pricing charges the tariff's connection fee, skips the time included with it, cuts the rest
// of the call at billing-period boundaries (the bonos are refilled at each) and, inside each
// period, at the ends of the normal and reduced periods and where bono time runs out, and
// charges every piece by the second at the per-minute price of the period it starts in.
//
// The call's start and end are local civil stamps; its length is the real time between them,
// by the system's time zone (core/fecha.h), and real time is what is billed: the hour skipped
// in spring is neither lived nor paid, the hour repeated in autumn is paid twice when the call
// lives it twice. A change of the clock is not a segment end: a segment keeps the day kind and
// period of its start until the clock reaches that period's end. Bono time counts only while it can
// be charged: a cancelled bono, once its billing period has ended, gives no time, whatever it has
// left.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bono.h"
#include "core/archivo.h"
#include "core/fecha.h"
#include "core/tarifa.h"
#include "core/variante.h"

namespace brivalon {

class cLlamada {
public:
    // The table file: Tarifas.Dat of the data folder unless given.
    cLlamada();
    explicit cLlamada(std::filesystem::path archivo);

    const std::filesystem::path& Archivo() const { return archivo_; }

    // --- The table ---
    // Reads the file into the table; a missing file leaves the table as it is. A record whose
    // name begins with a byte below 32 or above 126 ends the table, and a trailing partial
    // record is ignored. The file is not read again while it is provably unchanged (same
    // inode, size and times to the nanosecond, and no change shortly before it was read: a
    // tenth of a second on file systems with fine timestamps, three seconds on others) and
    // the table has not been edited since.
    void Load();
    // Pricing rereads the table first unless told not to: a batch that prices many calls in
    // one go (repricing the register, a pass over the modem log) loads it once instead, so
    // that every call of the batch is priced with the same table.
    void RecargaAlTasar(bool si) { recargar_ = si; }
    bool RecargaAlTasar() const { return recargar_; }
    int16_t Count() const { return static_cast<int16_t>(tabla_.size()); }
    // Position of the first tariff whose trimmed name equals the text exactly; -1 when none.
    int16_t Find(std::string_view nombre) const;
    // Text fields give their trimmed text, time fields their date-time, other keys no value.
    Variante Valor(int pos, std::string_view clave) const;
    // Text fields take the value's text cut or padded to their width, time fields the value as
    // a date-time (ErrorConversion when it is none); other keys change nothing.
    void Valor(int pos, std::string_view clave, const Variante& valor);
    const std::string& NombreTarifa() const { return nombre_tarifa_; }
    void NombreTarifa(std::string nombre) { nombre_tarifa_ = std::move(nombre); }
    void Add();
    void Delete(int pos);
    void Copy(int destino, int origen);
    // Writes the table atomically; an empty table leaves no file.
    void Save();
    const Tarifa& En(int pos) const;

    // --- Pricing ---
    // Prices the call from inicio to fin with the named tariff (NombreTarifa when empty) and,
    // when given, a copy of the bono ledger; without one no bono time is used. A tariff that the
    // table does not hold leaves every result as it was. The stamps are read as LapsoEntre reads
    // them; when the end comes before the start under every reading, the call lasted 0 seconds
    // and HorasSinSentido() says so.
    void Datos(FechaHora inicio, FechaHora fin, const cBono* bono = nullptr,
               std::string_view tarifa = {});
    // The same for a call known by its civil start and its real length in seconds (a stored
    // call): the start is read at its first reading. A negative length makes no sense, as above.
    void DatosDesde(FechaHora inicio, int64_t segundos, const cBono* bono = nullptr,
                    std::string_view tarifa = {});
    // 0 weekday, 1 Saturday, 2 Sunday or holiday.
    int16_t TipoDia(FechaHora fecha) const;
    // Replaces the holiday list. The list comes with one spare slot at its end, which is left out.
    void Festivos(std::span<const FechaHora> lista_con_hueco);

    float importe() const { return importe_; }
    const std::string& Duracion() const { return duracion_; }
    int16_t Tipo() const { return tipo_; }
    int16_t TipoActual() const { return tipo_actual_; }
    bool BonoNet() const { return bono_net_; }
    bool BonoNetActual() const { return bono_net_actual_; }
    // The last call's times made no sense (its end before its start whichever way its stamps
    // are read): its duration was taken as 0 and only its connection fee charged.
    bool HorasSinSentido() const { return sin_sentido_; }
    // The working copy of the bono ledger used by the last pricing; empty until first used.
    cBono& Bono();

    // The steps of pricing, for the tariff at position p.
    // Period kind of an instant: 0 normal, 1 reduced, -1 reduced with an empty reduced period.
    int16_t TipoPeriodo(int p, FechaHora instante) const;
    // Bono group of an instant: 0 day when it is in the normal period of position 1, else 1
    // night; -1 when the table has no position 1.
    int16_t GrupoBono(FechaHora instante) const;
    // Where the period whose last second is fin ends, seen at the time of day h: fin + 1 s on
    // h's day, or on the next day when h is not before it; as a time text (may pass 24 hours).
    static std::string FinPeriodo(FechaHora h, FechaHora fin);
    static int32_t FinPeriodoSegundos(int32_t h, int32_t fin);
    // Where the period kind that a day of tariff p's day kind d has at the time of day h gives
    // way to the other, in seconds from the start of h's day: the normal period ends after its
    // last second; reduced time ends where the normal period begins, that day or the next,
    // whatever the reduced period's own bounds say; a day with no normal time is reduced to its
    // end (24:00:00), where the next day's schedule takes over.
    int32_t FinFranja(int p, int d, int32_t h) const;
    // The connection fee; moves inicio past the included time.
    float CuotaConexion(int p, FechaHora& inicio);
    // Adds the cost of inicio..fin, cut at billing-period boundaries, to importe.
    void ImporteTramos(int p, FechaHora inicio, FechaHora fin);
    // The cost of one segment starting at ini and ending no later than fin; moves ini.
    float ImporteTramo(int p, FechaHora& ini, FechaHora fin);

private:
    // Prices the real span with the tariff at p into the results.
    void Tasar(const ZonaFija& zona, int p, const LapsoReal& lapso);
    // Adds the cost of the real span [desde, hasta), cut where billing periods begin; the bonos
    // are refilled at each.
    void ImporteTramos(const ZonaFija& zona, int p, int64_t desde, int64_t hasta);
    // One segment from the real instant ini, no further than fin: its cost, and ini moved to
    // its end. Returns its length in seconds.
    int64_t ImporteTramoReal(const ZonaFija& zona, int p, int64_t& ini, int64_t fin, float& coste);
    // The period kind and bono group for a day kind d and a time of day h.
    int16_t TipoPeriodoDia(int p, int d, int32_t h) const;
    int16_t GrupoBonoDia(int d, int32_t h) const;
    // The connection fee with the bono position already found for the start (-1 for none).
    float CuotaConexion(int p, int bono, FechaHora& inicio) const;
    // The working copy for a pricing: a copy of the given ledger, or no bonos at all.
    void PrepararBono(const cBono* bono);
    // The position of the tariff that bono time of group g is priced with at the instant, or
    // -1 when no bono applies: the group has no time that can be charged then, or the table
    // lacks that bono's tariff. With `segundos`, the time that type has then is put there.
    int PosicionBono(int grupo, FechaHora instante, int32_t* segundos = nullptr) const;
    void Modificada() { confiable_ = false; }
    void ComprobarPos(int pos) const;

    std::filesystem::path archivo_;
    std::vector<Tarifa> tabla_;
    FirmaArchivo firma_;
    bool confiable_ = false; // the table is what the file with firma_ holds
    bool recargar_ = true;
    std::string nombre_tarifa_;
    std::vector<int64_t> festivos_; // day numbers, sorted

    float importe_ = 0;
    std::string duracion_;
    int16_t tipo_ = 0, tipo_actual_ = 0;
    bool bono_net_ = false, bono_net_actual_ = false, sin_sentido_ = false;
    std::vector<int64_t> cortes_; // kept between pricings to spare allocations
    std::optional<cBono> bono_;
};

} // namespace brivalon
