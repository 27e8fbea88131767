// The pass over the modem log: every section from the line that reports the modem "in use" to
// the one that reports it "closed" that holds a connection becomes a priced call.

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "core/archivo.h"
#include "core/errores.h"
#include "core/llamada.h"
#include "core/texto.h"
#include "core/tiempo.h"
#include "register/log.h"

namespace brivalon {

namespace {

int Digitos(std::string_view s, size_t en, size_t n) {
    if (en + n > s.size()) return -1;
    int v = 0;
    for (size_t i = en; i < en + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// The number after a keyword, read as far as it goes.
double NumeroTras(std::string_view linea, size_t en) {
    return NumeroInicial(linea.substr(en));
}

} // namespace

std::optional<FechaHora> SelloDeLinea(std::string_view l) {
    const int mes = Digitos(l, 0, 2), dia = Digitos(l, 3, 2), anio = Digitos(l, 6, 4);
    const int h = Digitos(l, 11, 2), m = Digitos(l, 14, 2), s = Digitos(l, 17, 2);
    if (l.size() < 19 || l[2] != '-' || l[5] != '-' || l[10] != ' ' || l[13] != ':' || l[16] != ':')
        return std::nullopt;
    if (mes < 1 || mes > 12 || dia < 1 || anio < 100 || dia > DiasDelMes(anio, mes) || h < 0 ||
        h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return std::nullopt;
    return FechaHora::Crear(anio, mes, dia, h, m, s);
}

int32_t Kilobytes(double bytes) {
    if (std::isnan(bytes)) return 0;
    const double kb = RedondeoPar(bytes / 1024.0);
    return static_cast<int32_t>(std::clamp(kb, double{INT32_MIN}, double{INT32_MAX}));
}

PasoLog Log::Pasada(cBono& bono, const ListaFestivos& festivos, colConexion& diario) {
    PasoLog paso;
    auto fallar = [&](PasoLog::Fallo fallo, std::string problema = {}) {
        paso.fallo = fallo;
        paso.problema = std::move(problema);
        return paso;
    };
    if (nombre_log_.empty())
        return fallar(PasoLog::Fallo::SinOrigen, std::string(kMensajeSinOrigen));
    if (!ExisteArchivo(nombre_log_)) return fallar(PasoLog::Fallo::SinLog);
    std::optional<std::string> texto;
    try {
        texto = LeerArchivo(nombre_log_);
    } catch (const ErrorArchivo& e) {
        return fallar(PasoLog::Fallo::Archivo, e.what());
    }
    if (!texto) return fallar(PasoLog::Fallo::SinLog);
    if (texto->empty()) return fallar(PasoLog::Fallo::LogVacio);

    cLlamada llamada;
    llamada.Festivos(festivos.ConHueco());
    llamada.NombreTarifa(kTarifaPorDefecto);
    llamada.Load();
    llamada.RecargaAlTasar(false);

    // The journal by stamp, first item of each stamp: a pass may meet many sections.
    std::unordered_map<int64_t, const cConexion*> por_sello;
    for (const cConexion& c : diario) por_sello.emplace(c.fecha().Segundos(), &c);

    int mes_recarga = 0, estado = 0;
    // The call of the current section.
    std::optional<FechaHora> fecha_conexion;
    FechaHora hora_conexion;
    std::string duracion, importe, tarifa, descuento, conexion;
    int16_t tipo = 0;
    bool bono_net = false, tasada = false, anadida = false;
    double recibidos = 0, enviados = 0;

    std::string_view resto(*texto);
    while (!resto.empty()) {
        const size_t salto = resto.find('\n');
        std::string_view linea = resto.substr(0, salto);
        resto = salto == std::string_view::npos ? std::string_view() : resto.substr(salto + 1);
        if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);

        size_t en;
        if (linea.find(kEnUso) != std::string_view::npos) {
            estado = 1;
            fecha_conexion.reset();
            duracion.clear(), importe.clear(), tarifa.clear(), descuento.clear();
            conexion.clear();
            tipo = 0;
            bono_net = tasada = anadida = false;
            recibidos = enviados = 0;
            if (const auto sello = SelloDeLinea(linea)) {
                if (const auto it = por_sello.find(sello->Segundos()); it != por_sello.end()) {
                    const cConexion* c = it->second;
                    tarifa = c->Tarifa();
                    descuento = c->Descuento();
                    conexion = c->Conexion();
                }
            } else {
                ++paso.danadas; // a new section all the same, without its journal item
            }
        } else if (linea.find(kConectado) != std::string_view::npos) {
            estado += 2;
            const auto sello = SelloDeLinea(linea);
            if (!sello) {
                ++paso.danadas;
            } else {
                fecha_conexion = sello->Fecha();
                hora_conexion = sello->HoraDelDia();
                if (mes_recarga == 0 && fecha_conexion->Dia() > bono.DiaFactura())
                    mes_recarga = fecha_conexion->Mes();
            }
        } else if ((en = linea.find(kLeidos)) != std::string_view::npos) {
            // A count on a damaged line is not trusted: the call keeps 0 and the log is kept.
            estado += 4;
            if (SelloDeLinea(linea))
                recibidos = NumeroTras(linea, en + kLeidos.size());
            else
                ++paso.danadas;
        } else if ((en = linea.find(kEscritos)) != std::string_view::npos) {
            estado += 8;
            if (SelloDeLinea(linea))
                enviados = NumeroTras(linea, en + kEscritos.size());
            else
                ++paso.danadas;
        } else if (linea.find(kDesconectado) != std::string_view::npos) {
            // The section ends even when its stamp is damaged; its call then cannot be timed.
            estado += 16;
            const auto sello = SelloDeLinea(linea);
            if (!sello) ++paso.danadas;
            if (sello && fecha_conexion && !tasada) {
                bono.RecargaMensual(*fecha_conexion, mes_recarga);
                const FechaHora inicio = *fecha_conexion + hora_conexion.Segundos();
                // A tariff that the table no longer holds prices, and is recorded, as the
                // default one; without one the pricing would keep the last call's results.
                if (!tarifa.empty() && llamada.Find(tarifa) < 0) tarifa = kTarifaPorDefecto;
                const std::string usada = tarifa.empty() ? kTarifaPorDefecto : tarifa;
                const bool con_bono = descuento == kDescuentoBono || descuento.empty();
                // A span no call lasts (stamps decades apart) comes of a damaged stamp: the
                // section gives no call.
                try {
                    if (llamada.Find(usada) >= 0) {
                        llamada.Datos(inicio, *sello, con_bono ? &bono : nullptr, usada);
                        duracion = llamada.Duracion();
                        importe = TextoImporteCampo(llamada.importe());
                        tipo = llamada.Tipo();
                        bono_net = llamada.BonoNet();
                        if (con_bono) bono.Copiar(llamada.Bono());
                    } else {
                        // No tariff at all: the call is kept with its time and no cost.
                        ++paso.sin_tarifa;
                        const int64_t s = *sello - inicio;
                        duracion = cTiempo::TextoDe(
                            static_cast<int32_t>(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX)));
                        importe = "0";
                    }
                    tasada = true;
                } catch (const ErrorDesbordamiento&) {
                    ++paso.danadas;
                }
            }
        }
        estado = std::min(estado, 1 << 20);

        if (estado >= 31 && tasada && !anadida) {
            try {
                AnadirItem(*fecha_conexion, hora_conexion, duracion, importe,
                           static_cast<uint8_t>(tipo == -1 ? 1 : tipo), tarifa, conexion, "",
                           bono_net ? -1 : 0, Kilobytes(recibidos), Kilobytes(enviados));
            } catch (const ErrorRegistro& e) {
                return fallar(PasoLog::Fallo::RegistroLleno, e.what());
            }
            anadida = true;
            ++paso.anadidas;
        }
    }

    // The last section still open: a later pass reads the log again.
    if (estado < 16) return fallar(PasoLog::Fallo::SeccionAbierta);
    paso.exito = true;
    return paso;
}

FechaHora Log::DateConexion() const {
    const FechaHora ninguna = FechaHora::Serial(1899, 12, 31);
    std::optional<std::string> texto;
    try {
        texto = LeerArchivo(nombre_log_);
    } catch (const ErrorArchivo&) {
        return ninguna; // a log that cannot be read gives no stamp, as a missing one
    }
    if (!texto) return ninguna;
    const size_t en = texto->rfind(kEnUso);
    if (en == std::string::npos) return ninguna;
    // The stamp at the start of that line: a hyphen in the modem's name or three digits after
    // the seconds do not move it.
    const size_t linea = texto->rfind('\n', en);
    const size_t inicio = linea == std::string::npos ? 0 : linea + 1;
    return SelloDeLinea(std::string_view(*texto).substr(inicio)).value_or(ninguna);
}

void Log::Deshacer(const Antes& antes, cBono& bono, PasoLog& paso, PasoLog::Fallo fallo,
                   std::string problema) {
    Reducir(antes.llamadas);
    bono = antes.bono;
    paso.exito = false;
    paso.anadidas = 0;
    paso.fallo = fallo;
    paso.problema = std::move(problema);
}

PasoLog Log::LeerLog(cBono& bono, const ListaFestivos& festivos, colConexion& diario) {
    const Antes antes{Count(), bono};
    PasoLog paso = Pasada(bono, festivos, diario);
    if (!paso.exito)
        Deshacer(antes, bono, paso, paso.fallo, paso.problema);
    else
        diario.Clear();
    return paso;
}

PasoLog Log::CrearLog(cBono& bono, const ListaFestivos& festivos, colConexion& diario) {
    BorrarLog();
    return AnadirLog(bono, festivos, diario);
}

PasoLog Log::AnadirLog(cBono& bono, const ListaFestivos& festivos, colConexion& diario) {
    const Antes antes{Count(), bono};
    PasoLog paso = Pasada(bono, festivos, diario);
    if (!paso.exito) {
        Deshacer(antes, bono, paso, paso.fallo, paso.problema);
        return paso;
    }
    try {
        // A log with damaged lines stays for the user, beside the register.
        if (paso.danadas > 0)
            paso.copia = CopiaFechada(nombre_log_, ArchivoRegistro().parent_path());
        if (paso.anadidas > 0) SalvarLog();
    } catch (const ErrorArchivo& e) {
        Deshacer(antes, bono, paso, PasoLog::Fallo::Archivo,
                 std::string("No se han guardado las llamadas nuevas: ") + e.what());
        return paso;
    }
    try {
        BorrarArchivo(nombre_log_);
    } catch (const ErrorArchivo& e) {
        // Kept, the log would give its calls a second time at the next pass: take them out of
        // the register again.
        const bool guardado = paso.anadidas > 0;
        Deshacer(antes, bono, paso, PasoLog::Fallo::Archivo,
                 std::string("No se puede borrar el registro del módem: ") + e.what());
        if (guardado) {
            try {
                SalvarLog();
            } catch (const ErrorArchivo&) {
            }
        }
        return paso;
    }
    diario.Clear();
    return paso;
}

} // namespace brivalon
