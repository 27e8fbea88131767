#pragma once
// The "Festivos" page, all in the frame `Frame3`: the holiday calendar `FestivosCal`, on which
// a click marks or unmarks a day, with `cmdCopiarAño` (this year's holidays copied to the next
// year) and `cmdBorrarTodos` (every holiday removed). A holiday's only mark on the calendar is
// the day style "festivos"; a Monday offered and not yet marked carries the style "sugerido".
// `cmdNacionales` marks the national holidays of the year shown, with the Easter day of the
// region chosen in `cmbRegion`; the region is kept in its own file, saved when it changes.
// Sundays are days off by themselves: a click on one that is not in the list adds nothing.
// Beside the region, `chkJuevesSanto` and `chkLunesPascua` say which Easter days the region
// keeps (offered as it keeps them in most recent years, kept with the region when ticked);
// `lLunesSugeridos` offers the Mondays after the year's Sunday national holidays where the
// region moves them, which `cmdLunesSugeridos` marks once the user confirms them; and
// `lNotaRegiones` says that regions change their choice some years. The page keeps, with the
// region, which days the user marked by hand, so that copying to the next year keeps their date.
//
// From the keyboard: Tab, or the letter of the caption below it (Alt+D), reaches the calendar,
// whose arrow keys (and Page Up, Page Down) move the selected day, framed while the calendar has
// the focus; Space, Return or Enter mark or unmark it as a click does.
//
// Every change sets the pending-refresh flag, so that the next change of page offers to reprice
// the register, and saves the settings at once.

#include <QDate>
#include <QTextCharFormat>
#include <QWidget>

#include <filesystem>
#include <vector>

#include "core/fecha.h"
#include "core/festivos.h"
#include "ventanas/estado.h"

class QAbstractItemView;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QPushButton;

namespace brivalon {

// The day style "festivos": a text format that names itself, so that a day's style can be told
// from its format.
QTextCharFormat EstiloFestivos();
bool EsEstiloFestivos(const QTextCharFormat& formato);
// The day style "sugerido" of a Monday offered and not yet marked: outlined, not a holiday.
QTextCharFormat EstiloSugerido();
bool EsEstiloSugerido(const QTextCharFormat& formato);

FechaHora FechaDeDia(QDate dia);
QDate DiaDeFecha(FechaHora fecha);

class PaginaFestivos : public QWidget {
    Q_OBJECT
public:
    // archivo_region: the region file (Region.Dat of the data folder).
    PaginaFestivos(EstadoPrincipal& estado, std::filesystem::path archivo_region,
                   QWidget* parent = nullptr);

    // Gives every holiday's day the style "festivos", and the calendar's seventh weekday
    // (Sunday) as well; no other day keeps a style. Reads the region file into `cmbRegion`
    // (a file it cannot use gives no region and a message, and stays as it is). The main
    // window calls it while it loads, after the settings are read.
    void MostrarFestivos();

    // A click on a day: a day with the holiday style loses it and its first entry in the list;
    // a Sunday without it is left alone; any other day gets the style and is appended.
    void DiaPulsado(QDate dia);
    // The national holidays of the year the calendar shows, and the region's Easter day,
    // appended and shown where the list does not hold them yet; returns those appended.
    std::vector<FechaHora> AnadirNacionales();
    // The region chosen in `cmbRegion`, saved to the region file at once, with the Easter days
    // it keeps in most recent years ticked.
    void RegionElegida();
    const Region* RegionActual() const { return region_; }
    // The Easter days ticked, kept with the region at once.
    void FiestasElegidas();
    FiestasRegion Fiestas() const { return fiestas_; }
    // The Mondays offered for the year the calendar shows, and those of them the user confirms
    // (`cmdLunesSugeridos`): marked where the list lacks them; returns those marked.
    std::vector<FechaHora> LunesSugeridosDelAnio() const;
    std::vector<FechaHora> ConfirmarLunes();
    // The days marked by hand, kept with the region.
    const std::vector<FechaHora>& MarcadosAMano() const { return a_mano_; }
    // For each holiday of the current year present when called, its date in the next year is
    // appended and shown (ListaFestivos::CopiarAlAnioSiguiente with the Easter days ticked, or
    // both without a region, and the days marked by hand).
    void CopiarAnio();
    // Every holiday removed, and its day's style cleared.
    void BorrarTodos();

    bool EsFestivo(QDate dia) const;

    // Where a right-button press opens the main window's popup menu.
    std::vector<QWidget*> ZonasMenu() const;

protected:
    // Space, Return and Enter on the calendar's day grid.
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    void Cambiado();

    void MostrarAnadidas(const std::vector<FechaHora>& fechas);
    void ConstruirCalendario();
    // The selected day drawn as a holiday or not, and framed while the calendar has the focus.
    void MostrarElegido();
    QLayout* ConstruirRegion();
    QLayout* ConstruirFiestas();
    QLayout* ConstruirSugeridos();
    void MostrarFiestas();
    void MostrarSugeridos();
    void GuardarRegion();

    EstadoPrincipal& estado_;
    std::filesystem::path archivo_region_;
    const Region* region_ = nullptr;
    FiestasRegion fiestas_;
    std::vector<FechaHora> a_mano_;
    QGroupBox* Frame3_ = nullptr;
    QCalendarWidget* FestivosCal_ = nullptr;
    QAbstractItemView* dias_ = nullptr; // the calendar's day grid
    QComboBox* cmbRegion_ = nullptr;
    QCheckBox* chkJuevesSanto_ = nullptr;
    QCheckBox* chkLunesPascua_ = nullptr;
    QLabel* lLunesSugeridos_ = nullptr;
    std::vector<FechaHora> sugeridos_mostrados_; // days that carry the style "sugerido"
    QPushButton* cmdLunesSugeridos_ = nullptr;
};

} // namespace brivalon
