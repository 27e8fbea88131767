#pragma once
// The holiday list: dates without time in the order they were marked (duplicates possible),
// held with one spare slot at the end, the form in which pricing takes it.
//
// Beside it, the holidays the program can offer for a year: Spain's national holidays (Good
// Friday among them) and, for the user's region (comunidad autónoma), Holy Thursday, Easter
// Monday or both, and the Mondays after Sunday national holidays where the region moves them.
// Easter is computed by the Gregorian rule for any year the calendar shows. The region is kept in
// its own small file of the data folder, Region.Dat, so that Varibles.Dat keeps the form every
// version reads.

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/fecha.h"

namespace brivalon {

// The years the holiday calendar shows.
constexpr int kPrimerAnioCalendario = 100;
constexpr int kUltimoAnioCalendario = 9999;

// Easter Sunday of the year, by the Gregorian computus (the anonymous Gregorian algorithm,
// Meeus/Jones/Butcher), valid for every year of the proleptic Gregorian calendar.
FechaHora DomingoDePascua(int anio);

// The holidays that move with Easter.
enum class FiestaMovil { JuevesSanto, ViernesSanto, LunesDePascua };
FechaHora FechaDeFiesta(FiestaMovil fiesta, int anio);
// Which of them falls on the date in its own year; none for any other date.
std::optional<FiestaMovil> FiestaMovilDe(FechaHora fecha);

// Which of the two Easter days that the regions choose a region keeps: Holy Thursday, Easter
// Monday, both or neither.
struct FiestasRegion {
    bool jueves_santo = false, lunes_de_pascua = false;
    bool operator==(const FiestasRegion&) const = default;
};
inline constexpr FiestasRegion kAmbasFiestas{true, true};

// A comunidad autónoma (or autonomous city) and the holidays it adds to the national ones, as
// the yearly lists of the BOE (the Dirección General de Trabajo's resolution on the fiestas
// laborales) show them in most recent years. Regions change their choice some years: these
// are what is offered, and the user ticks what applies.
struct Region {
    std::string_view nombre;                 // as shown and stored
    FiestasRegion fiestas;                   // the Easter days it keeps in most recent years
    // It moves the rest of a national holiday that falls on a Sunday to the Monday after, as
    // it has done every such year of late: that Monday is offered for the user to confirm.
    bool lunes_tras_domingo = false;
    std::array<std::string_view, 3> otros{}; // other names it is known by
};
// The regions, in the order shown.
std::span<const Region> Regiones();
// The name that stands for no region: the national holidays only.
constexpr std::string_view kSinRegion = "Ninguna";
// The region of a name, blind to case, accents and the blanks or hyphens between words
// ("pais-vasco", "PAÍS VASCO", "Euskadi"). A value holding nullptr for kSinRegion and the empty
// text; no value for a name that is no region.
std::optional<const Region*> BuscarRegion(std::string_view nombre);
// The regions' names joined with ", ", for messages.
std::string NombresDeRegiones();

// The Easter days a region keeps in most recent years; none without a region.
FiestasRegion FiestasDe(const Region* region);

// The dates to mark for a year, in date order: 1 and 6 January, Good Friday, 1 May, 15 August,
// 12 October, 1 November, 6, 8 and 25 December, and the region's Easter days (those it keeps
// in most recent years, or those given). A holiday that falls on a Sunday is a holiday of its
// date all the same, and is given, so that copying it to the next year keeps it.
std::vector<FechaHora> FestivosNacionales(int anio, const Region* region = nullptr);
std::vector<FechaHora> FestivosNacionales(int anio, const Region* region, FiestasRegion fiestas);

// The national holidays of the year that fall on a Sunday, each with the Monday after it, for a
// region that moves them there (none for any other region): days to offer, not to mark.
struct LunesSugerido {
    FechaHora domingo, lunes;
};
std::vector<LunesSugerido> LunesSugeridos(int anio, const Region* region);
// The Sunday national holiday whose rest the date (a Monday) would take; none for other dates.
std::optional<FechaHora> DomingoNacionalAntes(FechaHora fecha);

class ListaFestivos {
public:
    ListaFestivos() = default;
    // A list of the given dates (their time of day is dropped).
    explicit ListaFestivos(std::span<const FechaHora> fechas);

    int Count() const { return static_cast<int>(slots_.size()) - 1; }
    // The holidays, without the spare slot.
    std::span<const FechaHora> Fechas() const { return {slots_.data(), slots_.size() - 1}; }
    // Every slot, the spare one last: what cLlamada::Festivos takes.
    std::span<const FechaHora> ConHueco() const { return slots_; }
    bool operator==(const ListaFestivos&) const = default;
    bool Contiene(FechaHora fecha) const;

    // Appends the date as the last holiday, before the spare slot.
    void Marcar(FechaHora fecha);
    // Appends, in order, each date that the list does not hold yet (a date given twice is
    // appended once); the entries already there stay as they are. Returns the dates appended.
    std::vector<FechaHora> MarcarQueFalten(std::span<const FechaHora> fechas);
    // Removes the first entry equal to the date; false when there is none (the list is then
    // unchanged).
    bool Desmarcar(FechaHora fecha);
    // For each holiday present when called whose year is anio, appends its date(s) in the next
    // year, and returns those appended, in order:
    // - a moveable feast (Good Friday; Holy Thursday and Easter Monday when `fiestas` keeps
    //   them) goes to the same feast of the next year;
    // - a Monday that took the rest of a Sunday national holiday goes to the Monday after that
    //   holiday next year if it falls on a Sunday again, and gives nothing otherwise;
    // - any other day keeps its month and day (29 February becomes 1 March);
    // - a date the user marked by hand (listed in `a_mano`) keeps its month and day as well as
    //   moving as above: a date that was both keeps both.
    // `a_mano`, when given, also gets the next year's dates of the hand-marked ones.
    std::vector<FechaHora> CopiarAlAnioSiguiente(int anio, FiestasRegion fiestas = kAmbasFiestas,
                                                 std::vector<FechaHora>* a_mano = nullptr);
    void BorrarTodos() { slots_.assign(1, FechaHora()); }

private:
    std::vector<FechaHora> slots_ = std::vector<FechaHora>(1);
};

// The region file, Windows-1252, CR LF, one value a line in the quoted form: the region's name
// between double quotes; then, as #TRUE# or #FALSE#, whether Holy Thursday and whether Easter
// Monday are kept; then the holidays the user marked by hand, each a date between number signs
// (#AAAA-MM-DD#). A file of one line (earlier versions) gives the region's usual Easter days
// and no hand-marked dates.
constexpr const char* kArchivoRegion = "Region.Dat";
struct CargaRegion {
    const Region* region = nullptr; // none when the file is missing or could not be used
    FiestasRegion fiestas;          // the Easter days kept
    std::vector<FechaHora> a_mano;  // the holidays marked by hand
    std::string problema;           // Spanish text of what was wrong; empty when all was well
};
// A missing file is no region and no problem. A file that cannot be read or names no region
// gives no region and says why; the file itself is left as it is. Lines after the name that
// do not read are left out.
CargaRegion LeerRegion(const std::filesystem::path& archivo);
// Writes the file atomically; no region writes kSinRegion. With the region's usual Easter days
// and no hand-marked dates it is the name's line alone. Throws ErrorArchivo.
void GuardarRegion(const std::filesystem::path& archivo, const Region* region);
void GuardarRegion(const std::filesystem::path& archivo, const Region* region,
                   FiestasRegion fiestas, std::span<const FechaHora> a_mano);

} // namespace brivalon
