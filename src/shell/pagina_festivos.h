#pragma once
// The "Festivos" page: the holiday calendar `FestivosCal`, on which a click marks or unmarks a
// day, with `cmdCopiarAño` (this year's holidays copied to the next year) and `cmdBorrarTodos`
// (every holiday removed). A holiday's only mark on the calendar is the day style "festivos".
//
// Every change sets the pending-refresh flag, so that the next change of page offers to reprice
// the register, and saves the settings at once.

#include <QDate>
#include <QObject>
#include <QTextCharFormat>

#include "core/fecha.h"
#include "shell/estado.h"

class QCalendarWidget;
class QWidget;

namespace brivalon {

// The day style "festivos": a text format that names itself, so that a day's style can be told
// from its format.
QTextCharFormat EstiloFestivos();
bool EsEstiloFestivos(const QTextCharFormat& formato);

FechaHora FechaDeDia(QDate dia);
QDate DiaDeFecha(FechaHora fecha);

class PaginaFestivos : public QObject {
    Q_OBJECT
public:
    PaginaFestivos(QWidget* ventana, EstadoPrincipal& estado);

    // Gives every holiday's day the style "festivos", and the calendar's seventh weekday
    // (Sunday) as well; no other day keeps a style. The main window calls it while it loads,
    // after the settings are read.
    void MostrarFestivos();

    // A click on a day: a day with the holiday style loses it and its first entry in the list;
    // any other day gets the style and is appended to the list.
    void DiaPulsado(QDate dia);
    // For each holiday of the current year present when called, the same month and day of the
    // next year (29 February becomes 1 March) is appended and shown.
    void CopiarAnio();
    // Every holiday removed, and its day's style cleared.
    void BorrarTodos();

    bool EsFestivo(QDate dia) const;

private:
    void Cambiado();

    EstadoPrincipal& estado_;
    QCalendarWidget* FestivosCal_ = nullptr;
};

} // namespace brivalon
