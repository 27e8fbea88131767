#pragma once
// The main window's state for one test, without a main window: the model objects over a
// temporary folder, an EstadoPrincipal over them, and a record of what the code under test asked
// of the main window (saves, messages, questions, grid refills).

#include <QMessageBox>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/bono.h"
#include "core/fecha.h"
#include "core/llamada.h"
#include "register/log.h"
#include "settings/ajustes.h"
#include "ventanas/estado.h"
#include "support/carpeta_temporal.h"

namespace brivalon::prueba {

struct EstadoDePrueba {
    // A message or a question, as shown.
    struct Caja {
        QMessageBox::Icon icono;
        QString titulo, texto;
    };
    // A refill of the register grid, as requested.
    struct Relleno {
        FechaHora desde, hasta;
    };

    EstadoDePrueba() = default;
    // With the billing period shown.
    EstadoDePrueba(FechaHora ini_, FechaHora fin_) : ini(ini_), fin(fin_) {}
    EstadoDePrueba(const EstadoDePrueba&) = delete;
    EstadoDePrueba& operator=(const EstadoDePrueba&) = delete;

    CarpetaTemporal carpeta;
    Ajustes ajustes;
    cBono bono;
    Log log;
    cLlamada llamada{carpeta / "Tarifas.Dat"};
    bool pendiente = false;
    FechaHora ini, fin;
    int16_t razon = 0;

    int guardados = 0;                // how many times the settings were saved
    std::function<void()> al_guardar; // what a save does besides being counted
    std::vector<Caja> mensajes;       // the messages shown, in order
    std::vector<Caja> preguntas;      // the questions asked, in order
    bool respuesta = false;           // the answer to every question (true for Yes)
    int avisos = 0;                   // messages and questions together
    std::vector<Relleno> rellenos;    // the grid refills requested, in order
    std::vector<QString> notificaciones; // what was said without waiting, in order

    EstadoPrincipal estado{ajustes,
                           bono,
                           log,
                           llamada,
                           pendiente,
                           ini,
                           fin,
                           [this] {
                               ++guardados;
                               if (al_guardar) al_guardar();
                           },
                           [this](QMessageBox::Icon i, const QString& t, const QString& x) {
                               ++avisos;
                               mensajes.push_back({i, t, x});
                           },
                           [this](QMessageBox::Icon i, const QString& t, const QString& x) {
                               ++avisos;
                               preguntas.push_back({i, t, x});
                               return respuesta;
                           },
                           [this](FechaHora desde, FechaHora hasta) {
                               rellenos.push_back({desde, hasta});
                           },
                           razon,
                           std::nullopt,
                           [this](const QString& texto) { notificaciones.push_back(texto); }};
};

} // namespace brivalon::prueba
