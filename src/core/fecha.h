#pragma once
// Date-times as whole seconds since 1899-12-30 00:00:00, local civil time.
//
// The binary files store date-times as OLE dates: a double counting days since 1899-12-30, whose
// fraction is the time of day. Before that day the whole part is the (negative) day and the
// fraction still counts forward from that day's midnight, so -1.25 is 1899-12-29 06:00:00.
// Conversion rounds to the nearest second. A time of day is a FechaHora with a zero day part.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brivalon {

constexpr int64_t kSegundosDia = 86400;

bool EsBisiesto(int anio);
int DiasDelMes(int anio, int mes);

class FechaHora {
public:
    constexpr FechaHora() = default;
    static constexpr FechaHora DesdeSegundos(int64_t s) { return FechaHora(s); }
    static FechaHora DesdeOle(double ole);
    // Date constructor that lets month and day run over: month 13 is January of the next year,
    // month 0 is December of the year before, day 31 of a 30-day month is the 1st of the next,
    // day 0 is the last day of the month before.
    static FechaHora Serial(int anio, int mes, int dia);
    // A time of day (or more) from its parts, running over in the same way.
    static constexpr FechaHora Hora(int h, int m, int s) {
        return FechaHora(int64_t{h} * 3600 + int64_t{m} * 60 + s);
    }
    static FechaHora Crear(int anio, int mes, int dia, int h, int m, int s) {
        return Serial(anio, mes, dia) + (int64_t{h} * 3600 + int64_t{m} * 60 + s);
    }

    constexpr int64_t Segundos() const { return s_; }
    double Ole() const;

    // Day number (days since 1899-12-30, rounded down) and the seconds since that day's midnight.
    constexpr int64_t Dias() const { return FloorDiv(s_, kSegundosDia); }
    constexpr int64_t SegundosDelDia() const { return s_ - Dias() * kSegundosDia; }
    constexpr FechaHora Fecha() const { return FechaHora(Dias() * kSegundosDia); }
    constexpr FechaHora HoraDelDia() const { return FechaHora(SegundosDelDia()); }
    constexpr bool TieneHora() const { return SegundosDelDia() != 0; }
    constexpr bool EsCero() const { return s_ == 0; }

    int Anio() const;
    int Mes() const;
    int Dia() const;
    void Civil(int& anio, int& mes, int& dia) const;
    constexpr int Horas() const { return static_cast<int>(SegundosDelDia() / 3600); }
    constexpr int Minutos() const { return static_cast<int>(SegundosDelDia() % 3600 / 60); }
    constexpr int Segs() const { return static_cast<int>(SegundosDelDia() % 60); }
    // 1 Sunday .. 7 Saturday.
    constexpr int DiaSemana() const { return static_cast<int>(FloorMod(Dias() + 6, 7)) + 1; }

    constexpr FechaHora operator+(int64_t segundos) const { return FechaHora(s_ + segundos); }
    constexpr FechaHora operator-(int64_t segundos) const { return FechaHora(s_ - segundos); }
    constexpr int64_t operator-(FechaHora o) const { return s_ - o.s_; }
    FechaHora& operator+=(int64_t segundos) {
        s_ += segundos;
        return *this;
    }
    constexpr FechaHora MasDias(int64_t n) const { return FechaHora(s_ + n * kSegundosDia); }
    // Calendar months added as a date library does: the day is clamped to the end of the
    // target month (31 January plus one month is the last day of February); the time stays.
    FechaHora MasMeses(int n) const;

    constexpr auto operator<=>(const FechaHora&) const = default;

    // dd/mm/yyyy
    std::string TextoFecha() const;
    // hh:mm:ss (time of day)
    std::string TextoHora() const;
    // dd/mm/yyyy, followed by " hh:mm:ss" when there is a time of day.
    std::string Texto() const;
    // AAAA-MM-DD HH:MM:SS
    std::string TextoIso() const;

    // Reads a date, a time of day or both: "d/m/yyyy", "d-m-yyyy", "yyyy-mm-dd" (two-digit
    // years are 1930..2029), optionally followed by a time "h:mm" or "h:mm:ss" (separated by a
    // blank or "T"), or a time alone. Surrounding blanks are allowed. Nothing else is a date.
    static std::optional<FechaHora> Leer(std::string_view texto);
    // Reads a time of day only: "h:mm" or "h:mm:ss" with hours 0..23, minutes and seconds 0..59.
    static std::optional<FechaHora> LeerHora(std::string_view texto);
    // Exactly "AAAA-MM-DD HH:MM:SS".
    static std::optional<FechaHora> LeerIso(std::string_view texto);

private:
    constexpr explicit FechaHora(int64_t s) : s_(s) {}
    static constexpr int64_t FloorDiv(int64_t a, int64_t b) {
        int64_t q = a / b;
        return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
    }
    static constexpr int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

    int64_t s_ = 0;
};

// ---- Real time and the system's time zone ---------------------------------------------------
//
// Stamps and stored texts are local civil time; the length of a call is real elapsed time. A
// real instant counts seconds since 1970-01-01 00:00:00 UTC, as time_t does. Civil times and
// real instants are converted by the C library's rules for the system's time zone (TZ, else
// /etc/localtime) through localtime_r, asked once per year-sized block of real time and kept in
// a small table of the instants at which the offset changes. It assumes only that a zone's
// offset does not change twice within two days.

// A FechaHora counts from 1899-12-30; a real instant from 1970-01-01.
constexpr int64_t kSegundosHastaEpoca = int64_t{25569} * kSegundosDia;

// Seconds the local clock is ahead of UTC at a real instant (0 when the C library cannot say).
int32_t DesfaseLocal(int64_t instante);
// The local civil time of a real instant.
FechaHora CivilDe(int64_t instante);

// The real instants that a civil time names, earlier first. In the hour that is lived twice
// when the clock goes back there are two; elsewhere both are the same instant. A civil time the
// clock skipped when it went forward names the instant of the change: so a later civil time
// never names an earlier instant.
struct Lecturas {
    int64_t primera = 0, segunda = 0;
    bool Ambigua() const { return primera != segunda; }
};
Lecturas LecturasDe(FechaHora civil);

// The real span between two civil stamps: of the readings of each stamp, the pair that gives the
// shortest length that is not negative. When every pair ends before it starts (a clock set back
// during the call), the times make no sense: the span is empty at the start's first reading.
struct LapsoReal {
    int64_t inicio = 0, fin = 0;
    bool coherente = true;
    int64_t Segundos() const { return fin - inicio; }
};
LapsoReal LapsoEntre(FechaHora inicio, FechaHora fin);

// The pieces of the real span [desde, hasta) over which the local offset stays the same, in
// order, each with its offset; their civil times are the instants plus that offset. An empty
// span gives no piece.
struct TramoLocal {
    int64_t desde = 0, hasta = 0;
    int32_t desfase = 0;
    FechaHora CivilDesde() const {
        return FechaHora::DesdeSegundos(desde + desfase + kSegundosHastaEpoca);
    }
    FechaHora CivilHasta() const {
        return FechaHora::DesdeSegundos(hasta + desfase + kSegundosHastaEpoca);
    }
};
void TramosLocales(int64_t desde, int64_t hasta, std::vector<TramoLocal>& tramos);

namespace detalle {
class TablaZona;
}

// While one lives on a thread, the zone is taken as it was when the first began, without
// looking at TZ again at every conversion: for work that converts many times in a row. Civil,
// LecturasDe and Lapso convert as CivilDe, LecturasDe and LapsoEntre above.
class ZonaFija {
public:
    ZonaFija();
    ~ZonaFija();
    ZonaFija(const ZonaFija&) = delete;
    ZonaFija& operator=(const ZonaFija&) = delete;

    FechaHora Civil(int64_t instante) const;
    Lecturas LecturasDe(FechaHora civil) const;
    LapsoReal Lapso(FechaHora inicio, FechaHora fin) const;
    // The first real instant after `despues` at which the clock reads the civil time: where the
    // clock reads it twice, the first reading after `despues`; a skipped civil time is reached
    // at the instant of the change. None when every reading is at or before `despues`.
    std::optional<int64_t> LecturaTras(FechaHora civil, int64_t despues) const;
    // The same for a civil time that lies ahead; one the clock has already left behind is taken
    // as far ahead of `despues` as it lies on the clock then (at least a second).
    int64_t InstanteTras(FechaHora civil, int64_t despues) const;

private:
    detalle::TablaZona* tabla_;
};

} // namespace brivalon
