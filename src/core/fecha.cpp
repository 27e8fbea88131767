#include "core/fecha.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace brivalon {
namespace {

// Days from 1970-01-01 to the proleptic Gregorian date (H. Hinnant's civil algorithms).
constexpr int64_t DiasDesdeCivil(int64_t y, int64_t m, int64_t d) {
    // Years start in March here, so January and February belong to the year before and a leap day
    // comes last, where it shifts no other month.
    y -= m <= 2;
    // Rounds down for negative years too: y = -1 gives -400 / 400 = -1, where plain division would
    // give 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, from 0: 1 March gives 2 / 5 + 0 = 0, and 1 January gives (153 *
    // 10 + 2) / 5 = 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days; 719468 is the count from 0000-03-01 to 1970-01-01, so
    // that 1970-01-01 gives 0.
    return era * 146097 + doe - 719468;
}

// Inverse of DiasDesdeCivil, through the same March-based eras.
constexpr void CivilDesdeDias(int64_t z, int& anio, int& mes, int& dia) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. Day 1460, the 29 February that ends the
    // fourth year, gives 1459 / 365 = 3; without the correction it would give 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February go back to the calendar year that follows their March-based one.
    anio = static_cast<int>(y + (m <= 2));
    mes = static_cast<int>(m);
    dia = static_cast<int>(d);
}

constexpr int64_t kDiasEpoca = 25569; // 1970-01-01 as a day number since 1899-12-30
// The range that OLE dates cover: 1 January 100 to 31 December 9999.
constexpr double kOleMin = -657434.0;
// The fraction stops short of a whole day: 0.99999 * 86400 rounds to 86399, so the largest value
// is 23:59:59 and does not spill into the year 10000.
constexpr double kOleMax = 2958465.99999;

// A small cursor over a text for the readers below.
struct Lector {
    std::string_view t;
    size_t i = 0;
    bool Fin() const { return i >= t.size(); }
    // Gives '\0' at the end, so callers can compare the next character without a bounds check.
    char Ver() const { return Fin() ? '\0' : t[i]; }
    void Blancos() {
        while (!Fin() && (t[i] == ' ' || t[i] == '\t')) ++i;
    }
    // Reads 1..max digits.
    bool Numero(int& n, int max = 9) {
        // Stops after max digits and leaves the rest unread: "12345" with max 4 gives 1234 and
        // leaves the 5 for the caller to reject. The default of 9 digits cannot overflow an int.
        size_t ini = i;
        n = 0;
        while (!Fin() && i - ini < static_cast<size_t>(max) && t[i] >= '0' && t[i] <= '9')
            n = n * 10 + (t[i++] - '0');
        return i > ini;
    }
    bool Caracter(char c) {
        if (Ver() != c) return false;
        ++i;
        return true;
    }
};

// Reads the time at the cursor and leaves what follows to the caller. On failure segundos is not
// written, but the cursor may have moved.
bool LeerHoraEn(Lector& l, int64_t& segundos) {
    int h, m, s = 0;
    if (!l.Numero(h, 2) || !l.Caracter(':') || !l.Numero(m, 2)) return false;
    // Seconds may be missing, and then stay 0, but a second colon must have digits after it:
    // "8:30:" fails.
    if (l.Caracter(':') && !l.Numero(s, 2)) return false;
    if (h > 23 || m > 59 || s > 59) return false;
    segundos = int64_t{h} * 3600 + m * 60 + s;
    return true;
}

// The month is tested before DiasDelMes is called, which keeps its table index in range.
bool FechaValida(int anio, int mes, int dia) {
    return anio >= 100 && anio <= 9999 && mes >= 1 && mes <= 12 && dia >= 1 &&
           dia <= DiasDelMes(anio, mes);
}

} // namespace

bool EsBisiesto(int anio) {
    return (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
}

// Needs mes of 1 or more, since a lower one would give a negative index.
int DiasDelMes(int anio, int mes) {
    static constexpr int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mes == 2 && EsBisiesto(anio)) return 29;
    return kDias[(mes - 1) % 12];
}

FechaHora FechaHora::DesdeOle(double ole) {
    if (!std::isfinite(ole)) return FechaHora();
    // Clamping comes before the cast to int64_t, which is undefined for a double out of its range.
    if (ole < kOleMin) ole = kOleMin;
    if (ole > kOleMax) ole = kOleMax;
    const double dias = std::trunc(ole);
    // The fraction is taken without its sign because it counts forward even on negative days:
    // -1.25 gives day -1 and 21600 seconds, a total of -64800. A fraction that rounds up to 86400
    // simply carries into the next day.
    const auto fraccion = static_cast<int64_t>(std::llround(std::fabs(ole - dias) * kSegundosDia));
    return FechaHora(static_cast<int64_t>(dias) * kSegundosDia + fraccion);
}

double FechaHora::Ole() const {
    const int64_t dias = Dias();
    const double fraccion = static_cast<double>(SegundosDelDia()) / kSegundosDia;
    if (dias >= 0) return static_cast<double>(dias) + fraccion;
    // Mirrors DesdeOle: -64800 seconds is day -1 plus 21600, written as -1 - 0.25 = -1.25.
    return static_cast<double>(dias) - fraccion;
}

FechaHora FechaHora::Serial(int anio, int mes, int dia) {
    // Whole years are moved out of the month by floor division, so months below 1 work too: month
    // 0 gives -1 year and month 12. The day is then added as a plain count from the 1st.
    int64_t a = anio + FloorDiv(int64_t{mes} - 1, 12);
    int64_t m = int64_t{mes} - 1 - FloorDiv(int64_t{mes} - 1, 12) * 12 + 1;
    const int64_t dias = DiasDesdeCivil(a, m, 1) + kDiasEpoca + (int64_t{dia} - 1);
    return FechaHora(dias * kSegundosDia);
}

void FechaHora::Civil(int& anio, int& mes, int& dia) const {
    CivilDesdeDias(Dias() - kDiasEpoca, anio, mes, dia);
}

int FechaHora::Anio() const {
    int a, m, d;
    Civil(a, m, d);
    return a;
}

int FechaHora::Mes() const {
    int a, m, d;
    Civil(a, m, d);
    return m;
}

int FechaHora::Dia() const {
    int a, m, d;
    Civil(a, m, d);
    return d;
}

FechaHora FechaHora::MasMeses(int n) const {
    int a, m, d;
    Civil(a, m, d);
    // Counts months from year 0, so a negative n crosses years correctly. 31 January 2024 plus 1
    // gives 24289, that is year 2024, month 2, and the day is cut to 29.
    const int64_t total = int64_t{a} * 12 + (m - 1) + n;
    const int na = static_cast<int>(FloorDiv(total, 12));
    const int nm = static_cast<int>(total - int64_t{na} * 12) + 1;
    const int nd = d > DiasDelMes(na, nm) ? DiasDelMes(na, nm) : d;
    return Serial(na, nm, nd) + SegundosDelDia();
}

std::string FechaHora::TextoFecha() const {
    int a, m, d;
    Civil(a, m, d);
    char b[24];
    std::snprintf(b, sizeof b, "%02d/%02d/%04d", d, m, a);
    return b;
}

std::string FechaHora::TextoHora() const {
    char b[16];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", Horas(), Minutos(), Segs());
    return b;
}

std::string FechaHora::Texto() const {
    // Midnight cannot be told from a date without time, so it is written as the date alone.
    if (!TieneHora()) return TextoFecha();
    return TextoFecha() + ' ' + TextoHora();
}

std::string FechaHora::TextoIso() const {
    int a, m, d;
    Civil(a, m, d);
    char b[40];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", a, m, d, Horas(), Minutos(),
                  Segs());
    return b;
}

std::optional<FechaHora> FechaHora::LeerHora(std::string_view texto) {
    Lector l{texto};
    l.Blancos();
    int64_t s;
    if (!LeerHoraEn(l, s)) return std::nullopt;
    l.Blancos();
    if (!l.Fin()) return std::nullopt;
    return FechaHora(s);
}

std::optional<FechaHora> FechaHora::Leer(std::string_view texto) {
    Lector l{texto};
    l.Blancos();
    // Kept so that a time can be read again from its first digit once the colon shows that the
    // text is not a date.
    const size_t ini = l.i;
    int n1;
    if (!l.Numero(n1, 4)) return std::nullopt;
    int anio = 0, mes = 0, dia = 0;
    const char sep = l.Ver();
    if (sep == ':') {
        // A time alone.
        l.i = ini;
        int64_t s;
        if (!LeerHoraEn(l, s)) return std::nullopt;
        l.Blancos();
        if (!l.Fin()) return std::nullopt;
        return FechaHora(s);
    }
    if (sep != '/' && sep != '-') return std::nullopt;
    // The number of digits, not the value, tells a leading year (4) from a leading day (1 or 2).
    const size_t largo1 = l.i - ini;
    ++l.i;
    int n2, n3;
    if (!l.Numero(n2, 2) || !l.Caracter(sep)) return std::nullopt;
    const size_t ini3 = l.i;
    if (!l.Numero(n3, 4)) return std::nullopt;
    const size_t largo3 = l.i - ini3;
    if (largo1 == 4) {
        anio = n1, mes = n2, dia = n3;
        if (largo3 > 2) return std::nullopt;
    } else {
        if (largo1 > 2) return std::nullopt;
        dia = n1, mes = n2, anio = n3;
        // Short years split at 30: 29 becomes 2029 and 30 becomes 1930.
        if (largo3 == 2 || largo3 == 1)
            anio += anio < 30 ? 2000 : 1900;
        else if (largo3 == 3)
            return std::nullopt;
    }
    // Must come before Serial, which would turn 31/2 into a day in March.
    if (!FechaValida(anio, mes, dia)) return std::nullopt;
    FechaHora f = Serial(anio, mes, dia);
    if (l.Fin()) return f;
    if (l.Ver() == 'T') {
        ++l.i;
    } else {
        const size_t antes = l.i;
        l.Blancos();
        if (l.Fin()) return f;
        // Something other than a blank or T follows the date, such as the fifth digit of
        // "1/1/20245".
        if (l.i == antes) return std::nullopt;
    }
    int64_t s;
    if (!LeerHoraEn(l, s)) return std::nullopt;
    l.Blancos();
    if (!l.Fin()) return std::nullopt;
    return f + s;
}

std::optional<FechaHora> FechaHora::LeerIso(std::string_view t) {
    // The length is tested first, which keeps every index below within the text.
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' ||
        t[16] != ':')
        return std::nullopt;
    auto dos = [&](size_t i, int& v) {
        if (t[i] < '0' || t[i] > '9' || t[i + 1] < '0' || t[i + 1] > '9') return false;
        v = (t[i] - '0') * 10 + (t[i + 1] - '0');
        return true;
    };
    int c, a, m, d, h, mi, s;
    if (!dos(0, c) || !dos(2, a) || !dos(5, m) || !dos(8, d) || !dos(11, h) || !dos(14, mi) ||
        !dos(17, s))
        return std::nullopt;
    const int anio = c * 100 + a;
    if (!FechaValida(anio, m, d) || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return Serial(anio, m, d) + (int64_t{h} * 3600 + mi * 60 + s);
}

// ---- Real time and the system's time zone ---------------------------------------------------
//
// The offsets come from localtime_r, asked once per block of 2^25 seconds (about 388 days) of
// real time: the offset just before the block, then one probe a day, and where two probes
// differ the instant of the change found by halving the day. The few blocks in use are kept,
// per thread, together with the TZ they were found under; a different TZ starts afresh.

namespace {

constexpr int kBitsBloque = 25;
constexpr int64_t kLargoBloque = int64_t{1} << kBitsBloque;
constexpr size_t kMaxCambiosBloque = 16; // at most one a day is assumed; real zones have two

int32_t DesfaseC(int64_t instante) {
    const auto t = static_cast<std::time_t>(instante);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) return 0;
    return static_cast<int32_t>(tm.tm_gmtoff);
}

// The first instant after `despues` and no later than `hasta` whose offset differs from the one
// before it, asked of the C library: probing a day at a time, then halving the day in which the
// offset changed. None when there is none.
std::optional<int64_t> SiguienteCambioC(int64_t despues, int64_t hasta) {
    int64_t lo = despues;
    const int32_t desfase = DesfaseC(lo);
    while (lo < hasta) {
        int64_t hi = std::min(lo + kSegundosDia, hasta);
        if (DesfaseC(hi) == desfase) {
            lo = hi;
            continue;
        }
        while (hi - lo > 1) {
            const int64_t medio = lo + (hi - lo) / 2;
            (DesfaseC(medio) == desfase ? lo : hi) = medio;
        }
        return hi;
    }
    return std::nullopt;
}

struct Cambio {
    int64_t instante; // the first second with the new offset
    int32_t desfase;
};

struct Bloque {
    int64_t numero = INT64_MIN; // instant >> kBitsBloque
    int32_t inicial = 0;        // the offset of the second before the block
    uint8_t n = 0;
    std::array<Cambio, kMaxCambiosBloque> cambios{};

    void Llenar(int64_t numero_bloque) {
        numero = numero_bloque;
        n = 0;
        const int64_t ini = numero_bloque * kLargoBloque, ultimo = ini + kLargoBloque - 1;
        inicial = DesfaseC(ini - 1);
        for (auto c = SiguienteCambioC(ini - 1, ultimo); c; c = SiguienteCambioC(*c, ultimo))
            if (n < kMaxCambiosBloque) cambios[n++] = {*c, DesfaseC(*c)};
    }
    int32_t Desfase(int64_t instante) const {
        int32_t d = inicial;
        for (uint8_t i = 0; i < n && cambios[i].instante <= instante; ++i) d = cambios[i].desfase;
        return d;
    }
};

} // namespace

namespace detalle {

class TablaZona {
public:
    // The table for the zone now in force.
    static TablaZona& Actual() {
        thread_local TablaZona tabla;
        if (fija_ == 0) tabla.Comprobar();
        return tabla;
    }
    static thread_local int fija_; // ZonaFija objects alive on this thread
    const Bloque& De(int64_t instante) {
        const int64_t numero = instante >> kBitsBloque;
        Bloque& b = bloques_[static_cast<size_t>(numero) & (bloques_.size() - 1)];
        if (b.numero != numero) b.Llenar(numero);
        return b;
    }
    int32_t Desfase(int64_t instante) {
        // Far outside any calendar the C library is asked directly.
        if (instante < -kLimite || instante > kLimite) return DesfaseC(instante);
        return De(instante).Desfase(instante);
    }
    // The first instant after `despues` and no later than `hasta` whose offset differs from
    // the one before it; none when there is none (an instant before 1970 is below 0).
    std::optional<int64_t> SiguienteCambio(int64_t despues, int64_t hasta) {
        if (despues < -kLimite || hasta > kLimite) return SiguienteCambioC(despues, hasta);
        for (int64_t numero = despues >> kBitsBloque; numero <= (hasta >> kBitsBloque); ++numero) {
            const Bloque& b = De(numero * kLargoBloque);
            for (uint8_t i = 0; i < b.n; ++i) {
                const int64_t c = b.cambios[i].instante;
                if (c > despues) return c <= hasta ? std::optional(c) : std::nullopt;
            }
        }
        return std::nullopt;
    }

private:
    static constexpr int64_t kLimite = int64_t{1} << 46; // about two million years
    void Comprobar() {
        const char* tz = std::getenv("TZ");
        const bool con = tz != nullptr;
        if (con == con_tz_ && (!con || tz_ == tz)) return;
        con_tz_ = con;
        tz_ = con ? tz : "";
        for (Bloque& b : bloques_) b.numero = INT64_MIN;
    }

    bool con_tz_ = false;
    std::string tz_;
    std::array<Bloque, 32> bloques_{};
};

thread_local int TablaZona::fija_ = 0;

} // namespace detalle

namespace {

using detalle::TablaZona;

FechaHora CivilEn(TablaZona& z, int64_t instante) {
    return FechaHora::DesdeSegundos(instante + z.Desfase(instante) + kSegundosHastaEpoca);
}

Lecturas LecturasEn(TablaZona& z, FechaHora civil) {
    // The civil time counted as if it were UTC; the real instant lies within a day of it, and
    // the offsets a day either side are the ones that can apply.
    const int64_t local = civil.Segundos() - kSegundosHastaEpoca;
    const int32_t antes = z.Desfase(local - kSegundosDia);
    const int32_t despues = z.Desfase(local + kSegundosDia);
    const int64_t con_antes = local - antes;
    if (antes == despues) return {con_antes, con_antes};
    const int64_t con_despues = local - despues;
    const bool vale_antes = z.Desfase(con_antes) == antes;
    const bool vale_despues = z.Desfase(con_despues) == despues;
    if (vale_antes && vale_despues)
        return {std::min(con_antes, con_despues), std::max(con_antes, con_despues)};
    if (vale_despues) return {con_despues, con_despues};
    if (vale_antes) return {con_antes, con_antes};
    // Skipped when the clock went forward: the instant of the change, the first whose offset
    // is the new one.
    const int64_t lo = std::min(con_antes, con_despues), hi = std::max(con_antes, con_despues);
    const auto cambio = z.SiguienteCambio(lo, hi);
    return cambio ? Lecturas{*cambio, *cambio} : Lecturas{hi, hi};
}

} // namespace

ZonaFija::ZonaFija() : tabla_(&TablaZona::Actual()) {
    ++TablaZona::fija_;
}

ZonaFija::~ZonaFija() {
    --TablaZona::fija_;
}

FechaHora ZonaFija::Civil(int64_t instante) const {
    return CivilEn(*tabla_, instante);
}

Lecturas ZonaFija::LecturasDe(FechaHora civil) const {
    return LecturasEn(*tabla_, civil);
}

int32_t DesfaseLocal(int64_t instante) {
    return TablaZona::Actual().Desfase(instante);
}

FechaHora CivilDe(int64_t instante) {
    return CivilEn(TablaZona::Actual(), instante);
}

Lecturas LecturasDe(FechaHora civil) {
    return LecturasEn(TablaZona::Actual(), civil);
}

LapsoReal LapsoEntre(FechaHora inicio, FechaHora fin) {
    return ZonaFija().Lapso(inicio, fin);
}

LapsoReal ZonaFija::Lapso(FechaHora inicio, FechaHora fin) const {
    TablaZona& z = *tabla_;
    const Lecturas a = LecturasEn(z, inicio), b = LecturasEn(z, fin);
    const int64_t desde[] = {a.primera, a.segunda}, hasta[] = {b.primera, b.segunda};
    LapsoReal mejor{a.primera, a.primera, false};
    // In order, so that of two equally short readings the earlier wins.
    for (const int64_t d : desde)
        for (const int64_t h : hasta)
            if (h >= d && (!mejor.coherente || h - d < mejor.Segundos())) mejor = {d, h, true};
    return mejor;
}

std::optional<int64_t> ZonaFija::LecturaTras(FechaHora civil, int64_t despues) const {
    const Lecturas l = LecturasEn(*tabla_, civil);
    if (l.primera > despues) return l.primera;
    if (l.segunda > despues) return l.segunda;
    return std::nullopt;
}

int64_t ZonaFija::InstanteTras(FechaHora civil, int64_t despues) const {
    if (const auto r = LecturaTras(civil, despues)) return *r;
    // A civil time the clock has left behind: as far ahead as it lies on the clock now.
    return despues + std::max<int64_t>(1, civil - Civil(despues));
}

void TramosLocales(int64_t desde, int64_t hasta, std::vector<TramoLocal>& tramos) {
    tramos.clear();
    if (hasta <= desde) return;
    TablaZona& z = TablaZona::Actual();
    int64_t ini = desde;
    int32_t desfase = z.Desfase(ini);
    // A change at the span's end belongs to no second of it.
    while (const auto cambio = z.SiguienteCambio(ini, hasta - 1)) {
        tramos.push_back({ini, *cambio, desfase});
        ini = *cambio;
        desfase = z.Desfase(*cambio);
    }
    tramos.push_back({ini, hasta, desfase});
}

} // namespace brivalon
