#pragma once
// What the page controllers of the main window work on: references to the main window's state
// and the few services it offers them. Tests build one over local objects, without a main window.

#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

#include "core/bono.h"
#include "core/fecha.h"
#include "core/llamada.h"
#include "register/log.h"
#include "settings/ajustes.h"

namespace brivalon {

// What the main window's activation handler does at its next activation: a window that hands
// something back sets it, and the main window acts on it when it is active again.
enum RazonActivacion : int16_t {
    kRazonNada = 0,
    kRazonBono = 1,    // a bono was accepted in fBono
    kRazonPeriodo = 2, // the period chooser closed
    kRazonTarifas = 3, // the tariff views are to be filled (the editor was launched)
    kRazonModem = 4,   // a modem was chosen
};

struct EstadoPrincipal {
    Ajustes& ajustes;         // options, alerts, assignments, holidays, taxes, programs...
    cBono& bono;              // the program-wide bono ledger
    Log& log;                 // the main register
    cLlamada& llamada;        // the main tariff object (live pricing, day kinds)
    bool& pendiente_refresco; // something that affects prices changed (holidays, bonos...)
    FechaHora& periodo_ini;   // the current billing period shown
    FechaHora& periodo_fin;
    // Saves the settings file now: settings a crash would lose are saved when they change.
    std::function<void()> guardar;
    // A message to the user (tests catch them).
    std::function<void(QMessageBox::Icon, const QString& titulo, const QString& texto)> mensaje;
    // A Yes/No question; true for Yes (tests answer them).
    std::function<bool(QMessageBox::Icon, const QString& titulo, const QString& texto)> pregunta;
    // Refills the register grid with the calls of the range (Part of the "Registro" page).
    std::function<void(FechaHora desde, FechaHora hasta)> rellenar_grid;
    // The activation reason the main window acts on at its next activation (1 bono accepted,
    // 2 period chooser closed, 3 tariff views).
    int16_t& razon;
    // The days the register grid's rows were chosen from (its range label), once it has been
    // filled: the printed report names these, not the billing period.
    std::optional<std::pair<FechaHora, FechaHora>> dias_grid = std::nullopt;
    // Says that something was done, without waiting for the user: the notification-area icon's
    // message (a message box where there is no notification area). Tests catch them.
    std::function<void(const QString& texto)> notificar = nullptr;
};

} // namespace brivalon
