// The modem log's reader, and the pricing of its sections: every section from the line that
// reports the modem "in use" to the one that reports it "closed" that holds a connection
// becomes a priced call.

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "core/errores.h"
#include "core/llamada.h"
#include "core/texto.h"
#include "core/tiempo.h"
#include "register/lector_log.h"
#include "register/lectura.h"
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
    const FechaHora civil = FechaHora::Crear(anio, mes, dia, h, m, s);
    // The pppd hook writes its UTC offset after the hundredths ("HH:MM:SS.cc +HHMM - "): its
    // stamps are read in this process's zone, whatever zone the hook ran in.
    const int dh = Digitos(l, 24, 2), dm = Digitos(l, 26, 2);
    if (l.size() >= 28 && l[19] == '.' && l[22] == ' ' && (l[23] == '+' || l[23] == '-') &&
        dh >= 0 && dh <= 14 && dm >= 0 && dm < 60 && (l.size() == 28 || l[28] == ' ')) {
        const int64_t desfase = (l[23] == '-' ? -1 : 1) * (int64_t{dh} * 3600 + dm * 60);
        return CivilDe(civil.Segundos() - kSegundosHastaEpoca - desfase);
    }
    return civil;
}

int32_t Kilobytes(double bytes) {
    if (std::isnan(bytes)) return 0;
    const double kb = RedondeoPar(bytes / 1024.0);
    return static_cast<int32_t>(std::clamp(kb, double{INT32_MIN}, double{INT32_MAX}));
}

LecturaLog LectorLogModem::Leer(std::string_view texto) {
    LecturaLog r;
    SeccionLog* s = nullptr; // the section being read; null between sections
    // The section's last line: its stamp, when readable, is the section's last one.
    std::string_view ultima;
    const auto acabar = [&] {
        if (s && !ultima.empty())
            if (const auto t = SelloDeLinea(ultima)) s->ultimo = t;
        ultima = {};
    };
    const auto empezar = [&](bool con_en_uso) {
        acabar();
        if (s && !s->cerrada && s->con_conexion) ++r.sin_cierre;
        r.secciones.emplace_back();
        s = &r.secciones.back();
        s->con_en_uso = con_en_uso;
    };
    std::string_view resto(texto);
    while (!resto.empty()) {
        const size_t salto = resto.find('\n');
        std::string_view linea = resto.substr(0, salto);
        resto = salto == std::string_view::npos ? std::string_view() : resto.substr(salto + 1);
        if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
        // The entry's line is known by its prefix after the stamp; what it names is never
        // searched for keywords.
        if (const size_t guion = linea.find(" - ", 19); guion != std::string_view::npos) {
            const std::string_view tras = linea.substr(guion + 3);
            if (tras.substr(0, LectorLogModem::kEntrada.size()) == LectorLogModem::kEntrada) {
                if (s && !s->cerrada && s->entrada.empty())
                    s->entrada = std::string(tras.substr(LectorLogModem::kEntrada.size()));
                continue;
            }
            if (tras.substr(0, LectorLogModem::kUsuario.size()) == LectorLogModem::kUsuario) {
                if (s && !s->cerrada && s->usuario.empty())
                    s->usuario = std::string(tras.substr(LectorLogModem::kUsuario.size()));
                continue;
            }
        }
        const bool dentro = s && !s->cerrada;
        if (dentro) ultima = linea;
        size_t en;
        if (linea.find(LectorLogModem::kEnUso) != std::string_view::npos) {
            const auto sello = SelloDeLinea(linea);
            empezar(true);
            s->en_uso = sello;
            s->ultimo = sello;
            ultima = linea;
            if (const size_t guion = linea.find(" - ", 19); guion != std::string_view::npos)
                s->linea_en_uso = std::string(linea.substr(guion + 3));
            if (!sello) ++r.danadas; // a new section all the same, without its journal item
        } else if (linea.find(LectorLogModem::kConectado) != std::string_view::npos) {
            const auto sello = SelloDeLinea(linea);
            if (!dentro) {
                empezar(false); // the "in use" line is missing
                s->ultimo = sello;
                ultima = linea;
            }
            if (s->con_conexion) continue;
            s->con_conexion = true;
            s->conexion = sello;
            if (!sello) ++r.danadas;
        } else if ((en = linea.find(LectorLogModem::kLeidos)) != std::string_view::npos) {
            // A count on a damaged line is not trusted: the call keeps 0 and the log is kept.
            if (!dentro || s->leidos) continue;
            if (SelloDeLinea(linea))
                s->leidos = NumeroTras(linea, en + LectorLogModem::kLeidos.size());
            else
                ++r.danadas;
        } else if ((en = linea.find(LectorLogModem::kEscritos)) != std::string_view::npos) {
            if (!dentro || s->escritos) continue;
            if (SelloDeLinea(linea))
                s->escritos = NumeroTras(linea, en + LectorLogModem::kEscritos.size());
            else
                ++r.danadas;
        } else if (linea.find(LectorLogModem::kDesconectado) != std::string_view::npos) {
            // The section ends even when its stamp is damaged; its call then cannot be timed.
            const auto sello = SelloDeLinea(linea);
            r.termina = true;
            if (!sello) ++r.danadas;
            if (!dentro) continue; // the end of no section: nothing to close
            s->cerrada = true;
            s->cierre = sello;
        }
    }
    acabar();
    r.abierta = s && !s->cerrada;
    return r;
}

Tasador::Tasador(const ListaFestivos& festivos) : llamada_(std::make_unique<cLlamada>()) {
    llamada_->Festivos(festivos.ConHueco());
    llamada_->NombreTarifa(kTarifaPorDefecto);
    llamada_->Load();
    llamada_->RecargaAlTasar(false);
}

Tasador::~Tasador() = default;

Tasacion::Tasacion(const Log& log, const colConexion& d, const ListaAsignaciones* a)
    : registro(log), asignaciones(a) {
    for (const cConexion& c : d) por_sello.emplace(c.fecha().Segundos(), &c);
}

void Tasador::NotarMes(const SeccionLog& s, const cBono& bono, Tasacion& t) {
    if (s.conexion && t.mes_recarga == 0 && s.conexion->Dia() > bono.DiaFactura())
        t.mes_recarga = s.conexion->Mes();
}

void Tasador::Tasar(const SeccionLog& s, cBono& bono, Tasacion& t,
                    std::optional<FechaHora> cierre_dado) {
    NotarMes(s, bono, t);
    const std::optional<FechaHora> cierre = s.cerrada ? s.cierre : cierre_dado;
    if (!s.conexion || !cierre) return;
    cLlamada& llamada = *llamada_;
    const FechaHora inicio = *s.conexion;
    // The tariff and discount of the call: its journal item, else the assignment of the entry
    // its section names, else none ("Metropolitana" with bono time).
    std::string tarifa, descuento, conexion;
    const cConexion* apunte = nullptr;
    if (s.en_uso)
        if (const auto it = t.por_sello.find(s.en_uso->Segundos()); it != t.por_sello.end())
            apunte = it->second;
    if (apunte) {
        tarifa = apunte->Tarifa();
        descuento = apunte->Descuento();
        conexion = apunte->Conexion();
    } else if (!s.entrada.empty()) {
        const Asignacion a = t.asignaciones ? t.asignaciones->De(s.entrada) : Asignacion{s.entrada};
        tarifa = a.tarifa;
        descuento = a.descuento;
        conexion = s.entrada;
    }
    // A tariff that the table no longer holds prices, and is recorded, as the default one;
    // without one the pricing would keep the last call's results.
    if (!tarifa.empty() && llamada.Find(tarifa) < 0) tarifa = kTarifaPorDefecto;
    const std::string usada = tarifa.empty() ? kTarifaPorDefecto : tarifa;
    const bool con_bono = descuento == kDescuentoBono || descuento.empty();
    bool incompleta = !s.con_en_uso || !s.leidos || !s.escritos || !s.cerrada;

    const cBono antes = bono;
    bono.RecargaMensual(inicio.Fecha(), t.mes_recarga);
    std::string duracion, importe;
    int16_t tipo = 0;
    bool bono_net = false;
    // A span no call lasts (stamps decades apart) comes of a damaged stamp: no call.
    try {
        FechaHora fin = *cierre;
        for (int intento = 0; intento < 2; ++intento) {
            if (llamada.Find(usada) >= 0) {
                llamada.Datos(inicio, fin, con_bono ? &bono : nullptr, usada);
                duracion = llamada.Duracion();
                importe = TextoImporteCampo(llamada.importe());
                tipo = llamada.Tipo();
                bono_net = llamada.BonoNet();
                // Times that make no sense (a clock set back): priced as no length, and the
                // log kept.
                if (llamada.HorasSinSentido()) incompleta = true;
            } else {
                // No tariff at all: the call is kept with its time and no cost. Its length is
                // real time, read from the stamps as the pricing reads them.
                if (intento == 0) ++t.sin_tarifa;
                const LapsoReal lapso = LapsoEntre(inicio, fin);
                const int64_t seg = lapso.coherente ? lapso.Segundos() : -1;
                duracion = cTiempo::TextoDe(
                    static_cast<int32_t>(std::clamp<int64_t>(seg, INT32_MIN, INT32_MAX)));
                importe = "0";
            }
            // Times that run backwards (a clock set back) give a call of no length, never a
            // negative one.
            int32_t segundos = 0;
            try {
                segundos = cTiempo::SegundosDe(duracion);
            } catch (const std::exception&) {
                segundos = -1;
            }
            if (segundos >= 0 && duracion.find('-') == std::string::npos) break;
            fin = inicio;
            incompleta = true;
            if (intento == 1) duracion = "00:00:00";
        }
    } catch (const ErrorDesbordamiento&) {
        ++t.danadas;
        bono = antes;
        return;
    }
    const Log::Registro r = Log::Componer(
        inicio.Fecha(), inicio.HoraDelDia(), duracion, importe,
        static_cast<uint8_t>(tipo == -1 ? 1 : tipo), tarifa, conexion, DescuentoGuardado(descuento),
        bono_net ? -1 : 0, Kilobytes(s.leidos.value_or(0)), Kilobytes(s.escritos.value_or(0)));
    // A call the register already holds (a pass cut short after saving it), or one this pass has
    // taken already (a section met twice), is not charged again.
    if (t.registro.Registrada(r) || !t.claves.insert(Log::Clave(r)).second) {
        bono = antes;
        return;
    }
    if (con_bono && llamada.Find(usada) >= 0) bono.Copiar(llamada.Bono());
    bool redondeada = false;
    DuracionGuardada(duracion, redondeada);
    if (redondeada) ++t.redondeadas;
    t.registros.push_back(r);
    if (incompleta) ++t.incompletas;
}

std::optional<FechaHora> LectorLogModem::UltimoEnUso(std::string_view texto) {
    const size_t en = texto.rfind(kEnUso);
    if (en == std::string_view::npos) return std::nullopt;
    // The stamp at the start of that line: a hyphen in the modem's name or three digits after
    // the seconds do not move it.
    const size_t linea = texto.rfind('\n', en);
    const size_t inicio = linea == std::string_view::npos ? 0 : linea + 1;
    return SelloDeLinea(texto.substr(inicio));
}

} // namespace brivalon
