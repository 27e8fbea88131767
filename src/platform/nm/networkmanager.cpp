#include "platform/nm/networkmanager.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <set>
#include <string_view>

#include "core/reloj.h"
#include "platform/pppd.h"

namespace brivalon {

namespace fs = std::filesystem;

namespace {

const QString kServicio = QStringLiteral("org.freedesktop.NetworkManager");
const QString kRaiz = QStringLiteral("/org/freedesktop");
const QString kGestor = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kIfGestor = QStringLiteral("org.freedesktop.NetworkManager");
const QString kRutaAjustes = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString kIfAjustes = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString kIfConexion = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString kIfActiva = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kIfDispositivo = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kIfObjetos = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kIfPropiedades = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kServicioMm = QStringLiteral("org.freedesktop.ModemManager1");
const QString kRaizMm = QStringLiteral("/org/freedesktop/ModemManager1");
const QString kIfModemMm = QStringLiteral("org.freedesktop.ModemManager1.Modem");

// The reply of a dial may wait for the user to answer polkit's password prompt.
constexpr int kEsperaActivacionMs = 120000;
// The hook's "in use" line may carry a stamp a little before the meter first saw the dial.
constexpr int64_t kHolguraSello = 5;

using MapaInterfaces = QMap<QString, QVariantMap>;

std::string S(const QString& s) {
    return s.toStdString();
}

QVariantMap Mapa(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
    return v.toMap();
}

MapaInterfaces MapaDeMapas(const QVariant& v) {
    MapaInterfaces r;
    if (v.metaType() != QMetaType::fromType<QDBusArgument>()) return r;
    const QDBusArgument arg = v.value<QDBusArgument>();
    arg >> r;
    return r;
}

QStringList Rutas(const QVariant& v) {
    QStringList r;
    if (v.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        if (arg.currentType() != QDBusArgument::ArrayType) return r;
        arg.beginArray();
        while (!arg.atEnd()) {
            QDBusObjectPath p;
            arg >> p;
            r << p.path();
        }
        arg.endArray();
    } else if (v.metaType() == QMetaType::fromType<QList<QDBusObjectPath>>()) {
        for (const QDBusObjectPath& p : v.value<QList<QDBusObjectPath>>()) r << p.path();
    } else if (v.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        r << v.value<QDBusObjectPath>().path();
    } else {
        r = v.toStringList();
    }
    return r;
}

QString Ruta(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return v.value<QDBusObjectPath>().path();
    return v.toString();
}

// The (state, reason) pair of a device's StateReason.
std::pair<uint32_t, uint32_t> Par(const QVariant& v) {
    uint32_t a = 0, b = 0;
    if (v.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument arg = v.value<QDBusArgument>();
        arg.beginStructure();
        arg >> a >> b;
        arg.endStructure();
    }
    return {a, b};
}

QDBusConnection AbrirBus(const std::string& direccion, QString& nombre) {
    if (direccion.empty()) return QDBusConnection::systemBus();
    static std::atomic<int> cuenta{0};
    nombre = QStringLiteral("brivalon-nm-%1").arg(++cuenta);
    return QDBusConnection::connectToBus(QString::fromStdString(direccion), nombre);
}

bool EsObjetoDe(const QString& ruta, const char* carpeta) {
    return ruta.startsWith(QLatin1String(carpeta));
}

} // namespace

NetworkManager::NetworkManager(OpcionesNetworkManager opciones, QObject* parent)
    : QObject(parent), o_(std::move(opciones)), bus_(AbrirBus(o_.bus, nombre_bus_)) {
    spool_.NombreLog(o_.spool);
    OpcionesSpool spool;
    spool.dueno = o_.dueno_spool;
    spool_.Spool(spool);
    Conectar();
    Recargar(true);
}

NetworkManager::~NetworkManager() {
    if (!nombre_bus_.isEmpty()) QDBusConnection::disconnectFromBus(nombre_bus_);
}

FechaHora NetworkManager::Ahora() const {
    return o_.reloj ? o_.reloj->Ahora() : ::brivalon::Ahora();
}

void NetworkManager::Conectar() {
    if (!bus_.isConnected()) return;
    vigia_ =
        new QDBusServiceWatcher(kServicio, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(vigia_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &NetworkManager::AlCambiarDueno);
    const auto enlazar = [this](const QString& ruta, const QString& interfaz, const char* senal,
                                const char* ranura) {
        bus_.connect(kServicio, ruta, interfaz, QString::fromLatin1(senal), this, ranura);
    };
    enlazar({}, kIfPropiedades, "PropertiesChanged", SLOT(AlCambiarPropiedades(QDBusMessage)));
    // Older NetworkManagers (and some stand-ins) send each interface's own signal.
    for (const QString& i : {kIfActiva, kIfDispositivo, kIfGestor})
        enlazar({}, i, "PropertiesChanged", SLOT(AlCambiarPropiedadesAntiguo(QDBusMessage)));
    enlazar(kRaiz, kIfObjetos, "InterfacesAdded", SLOT(AlAnadirseObjeto(QDBusMessage)));
    enlazar(kRaiz, kIfObjetos, "InterfacesRemoved", SLOT(AlQuitarseObjeto(QDBusMessage)));
    enlazar({}, kIfActiva, "StateChanged", SLOT(AlCambiarEstadoActiva(QDBusMessage)));
    enlazar({}, kIfDispositivo, "StateChanged", SLOT(AlCambiarEstadoDispositivo(QDBusMessage)));
    enlazar(kRutaAjustes, kIfAjustes, "NewConnection", SLOT(AlCrearseConexion(QDBusMessage)));
    enlazar(kRutaAjustes, kIfAjustes, "ConnectionRemoved", SLOT(AlBorrarseConexion(QDBusMessage)));
    enlazar({}, kIfConexion, "Updated", SLOT(AlActualizarseConexion(QDBusMessage)));
}

// ---- Reading NetworkManager's state --------------------------------------------------------

void NetworkManager::Recargar(bool esperar) {
    const unsigned g = ++generacion_;
    sucia_ = true;
    if (!bus_.isConnected()) {
        presente_ = false;
        return;
    }
    if (esperar) {
        const auto r = bus_.interface()->isServiceRegistered(kServicio);
        presente_ = r.isValid() && r.value();
        if (!presente_) return;
    }
    const QDBusMessage m =
        QDBusMessage::createMethodCall(kServicio, kRaiz, kIfObjetos, "GetManagedObjects");
    if (esperar) {
        TomarObjetos(bus_.call(m, QDBus::Block, o_.espera_ms), g, true);
        return;
    }
    auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(m, o_.espera_ms), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this, g](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (g == generacion_) TomarObjetos(w->reply(), g, false);
    });
}

void NetworkManager::TomarObjetos(const QDBusMessage& respuesta, unsigned generacion,
                                  bool esperar) {
    if (respuesta.type() != QDBusMessage::ReplyMessage || respuesta.arguments().isEmpty()) return;
    QMap<QDBusObjectPath, MapaInterfaces> objetos;
    {
        const QDBusArgument arg = respuesta.arguments().at(0).value<QDBusArgument>();
        arg >> objetos;
    }
    // What a dial or a wait had learnt stays with the connections that are still active; a
    // link NetworkManager does not show (yet) after a restart stays while its interface does.
    const QHash<QString, Activa> antes = activas_;
    for (auto it = antes.cbegin(); it != antes.cend(); ++it)
        if (!objetos.contains(QDBusObjectPath(it.key())) && it->vista_activada && !it->colgada &&
            it->estado == kActivaActivada && DeLlamada(*it) && !InterfazDe(*it).empty())
            supervivientes_.push_back({it->id, InterfazDe(*it)});
    conexiones_.clear();
    activas_.clear();
    dispositivos_.clear();
    orden_activas_.clear();
    QStringList ajustes;
    for (auto it = objetos.cbegin(); it != objetos.cend(); ++it) {
        const QString ruta = it.key().path();
        const MapaInterfaces& ifs = it.value();
        if (ifs.contains(kIfDispositivo))
            TomarPropiedadesDispositivo(ruta, ifs.value(kIfDispositivo));
        if (ifs.contains(kIfConexion)) ajustes << ruta;
    }
    for (auto it = objetos.cbegin(); it != objetos.cend(); ++it) {
        const QString ruta = it.key().path();
        const MapaInterfaces& ifs = it.value();
        if (!ifs.contains(kIfActiva)) continue;
        if (antes.contains(ruta)) activas_.insert(ruta, antes.value(ruta));
        TomarPropiedadesActiva(ruta, ifs.value(kIfActiva));
    }
    // The manager's order last: every active connection it names is known by now.
    for (auto it = objetos.cbegin(); it != objetos.cend(); ++it)
        if (it.value().contains(kIfGestor)) TomarPropiedadesGestor(it.value().value(kIfGestor));
    for (const QString& ruta : ajustes) PedirAjustes(ruta, generacion, esperar);
    sucia_ = true;
}

void NetworkManager::PedirAjustes(const QString& ruta, unsigned generacion, bool esperar) {
    const QDBusMessage m =
        QDBusMessage::createMethodCall(kServicio, ruta, kIfConexion, "GetSettings");
    if (esperar) {
        TomarAjustes(ruta, bus_.call(m, QDBus::Block, o_.espera_ms));
        return;
    }
    auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(m, o_.espera_ms), this);
    connect(w, &QDBusPendingCallWatcher::finished, this,
            [this, ruta, generacion](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (generacion == generacion_) TomarAjustes(ruta, w->reply());
            });
}

void NetworkManager::TomarAjustes(const QString& ruta, const QDBusMessage& respuesta) {
    if (respuesta.type() != QDBusMessage::ReplyMessage || respuesta.arguments().isEmpty()) return;
    const MapaInterfaces a = MapaDeMapas(respuesta.arguments().at(0));
    const QVariantMap c = a.value(QStringLiteral("connection"));
    Conexion x;
    x.ajustes.id = S(c.value(QStringLiteral("id")).toString());
    x.ajustes.tipo = S(c.value(QStringLiteral("type")).toString());
    x.ajustes.medida = c.value(QStringLiteral("metered")).toInt();
    x.ajustes.tipo_bluetooth =
        S(a.value(QStringLiteral("bluetooth")).value(QStringLiteral("type")).toString());
    x.ajustes.con_pppoe = a.contains(QStringLiteral("pppoe"));
    x.de_llamada = !x.ajustes.id.empty() && ConexionDeLlamada(x.ajustes);
    conexiones_.insert(ruta, x);
    sucia_ = true;
}

void NetworkManager::TomarPropiedadesGestor(const QVariantMap& p) {
    if (!p.contains(QStringLiteral("ActiveConnections"))) return;
    const QStringList nuevas = Rutas(p.value(QStringLiteral("ActiveConnections")));
    for (const QString& ruta : QStringList(activas_.keys()))
        if (!nuevas.contains(ruta)) {
            const Activa a = activas_.take(ruta);
            ActivaTerminada(ruta, a, a.razon);
        }
    for (const QString& ruta : nuevas)
        if (!activas_.contains(ruta)) PedirActiva(ruta);
    orden_activas_ = nuevas;
    sucia_ = true;
}

void NetworkManager::PedirActiva(const QString& ruta) {
    const QDBusMessage m = QDBusMessage::createMethodCall(kServicio, ruta, kIfPropiedades, "GetAll")
                           << kIfActiva;
    const unsigned g = generacion_;
    auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(m, o_.espera_ms), this);
    connect(w, &QDBusPendingCallWatcher::finished, this,
            [this, ruta, g](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (g != generacion_) return;
                const QDBusMessage r = w->reply();
                if (r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty()) {
                    // Not kept once NetworkManager no longer lists it (it ended meanwhile).
                    if (orden_activas_.contains(ruta))
                        TomarPropiedadesActiva(ruta, Mapa(r.arguments().at(0)));
                    return;
                }
                // Gone before it could be read: a dial of ours that ended there failed.
                if (!activas_.contains(ruta)) {
                    Activa a;
                    ActivaTerminada(ruta, a, 0);
                }
            });
}

void NetworkManager::TomarPropiedadesActiva(const QString& ruta, const QVariantMap& p) {
    Activa& a = activas_[ruta];
    if (p.contains(QStringLiteral("Connection")))
        a.conexion = Ruta(p.value(QStringLiteral("Connection")));
    if (p.contains(QStringLiteral("Id"))) a.id = S(p.value(QStringLiteral("Id")).toString());
    if (p.contains(QStringLiteral("Type"))) a.tipo = S(p.value(QStringLiteral("Type")).toString());
    if (p.contains(QStringLiteral("Devices")))
        a.dispositivos = Rutas(p.value(QStringLiteral("Devices")));
    // A dial of ours is known by its connection until NetworkManager's reply names it.
    for (Pedida& d : pedidas_)
        if (d.activa.isEmpty() && !a.conexion.isEmpty() && d.conexion == a.conexion)
            d.activa = ruta;
    if (p.contains(QStringLiteral("State")))
        CambioEstadoActiva(ruta, p.value(QStringLiteral("State")).toUInt(), 0, false);
    sucia_ = true;
}

void NetworkManager::TomarPropiedadesDispositivo(const QString& ruta, const QVariantMap& p) {
    Dispositivo& d = dispositivos_[ruta];
    if (p.contains(QStringLiteral("Interface")))
        d.interfaz = S(p.value(QStringLiteral("Interface")).toString());
    if (p.contains(QStringLiteral("IpInterface")))
        d.interfaz_ip = S(p.value(QStringLiteral("IpInterface")).toString());
    if (p.contains(QStringLiteral("Driver")))
        d.controlador = S(p.value(QStringLiteral("Driver")).toString());
    if (p.contains(QStringLiteral("DeviceType")))
        d.tipo = p.value(QStringLiteral("DeviceType")).toUInt();
    if (p.contains(QStringLiteral("AvailableConnections")))
        d.disponibles = Rutas(p.value(QStringLiteral("AvailableConnections")));
    if (p.contains(QStringLiteral("StateReason"))) {
        const auto [estado, razon] = Par(p.value(QStringLiteral("StateReason")));
        if (estado == kDispositivoFallido)
            for (Activa& a : activas_)
                if (a.dispositivos.contains(ruta)) a.razon_dispositivo = razon;
    }
    sucia_ = true;
}

void NetworkManager::CambioEstadoActiva(const QString& ruta, uint32_t estado, uint32_t razon,
                                        bool con_razon) {
    auto it = activas_.find(ruta);
    if (it == activas_.end()) return;
    Activa& a = *it;
    if (razon != 0) a.razon = razon;
    // The end of a dial is judged by the signal that carries its reason (or by the object's
    // removal), whichever way round it and the property change arrive.
    if (estado == kActivaDesactivada && con_razon) ActivaTerminada(ruta, a, a.razon);
    if (a.estado == estado) return;
    a.estado = estado;
    sucia_ = true;
    if (estado == kActivaActivando && !a.desde_marcando) a.desde_marcando = Ahora();
    if (estado == kActivaActivada && !a.vista_activada) {
        a.vista_activada = true;
        std::erase_if(pedidas_, [&](const Pedida& d) { return d.activa == ruta; });
        if (a.desde_marcando && DeLlamada(a) && GanchoEscribe()) {
            a.esperando_gancho = true;
            a.espera_desde = Ahora();
        }
    }
}

void NetworkManager::ActivaTerminada(const QString& ruta, const Activa& a, uint32_t razon) {
    const auto d = std::find_if(pedidas_.begin(), pedidas_.end(),
                                [&](const Pedida& p) { return p.activa == ruta; });
    if (d == pedidas_.end()) return;
    const bool rechazo = !d->cancelada && !a.vista_activada && razon != kRazonActivaUsuario &&
                         a.razon_dispositivo != kRazonDispositivoUsuario;
    if (rechazo) rechazos_.push_back(MensajeDialFallido(d->entrada, a.razon_dispositivo, razon));
    pedidas_.erase(d);
}

// ---- Signals -------------------------------------------------------------------------------

void NetworkManager::AlCambiarDueno(const QString&, const QString&, const QString& ahora) {
    // NetworkManager gone, or back: what it said before no longer stands (paths change with
    // a restart); a dial asked for before is not told as refused.
    pedidas_.clear();
    presente_ = !ahora.isEmpty();
    sucia_ = true;
    if (presente_)
        Recargar(false);
    else
        ++generacion_;
}

void NetworkManager::AlCambiarPropiedades(const QDBusMessage& m) {
    const QList<QVariant> args = m.arguments();
    if (args.size() < 2) return;
    const QString interfaz = args.at(0).toString();
    const QVariantMap p = Mapa(args.at(1));
    const QString ruta = m.path();
    if (interfaz == kIfActiva) {
        if (activas_.contains(ruta)) TomarPropiedadesActiva(ruta, p);
    } else if (interfaz == kIfDispositivo) {
        TomarPropiedadesDispositivo(ruta, p);
    } else if (interfaz == kIfGestor && ruta == kGestor) {
        TomarPropiedadesGestor(p);
    }
}

void NetworkManager::AlCambiarPropiedadesAntiguo(const QDBusMessage& m) {
    if (m.arguments().isEmpty()) return;
    const QVariantMap p = Mapa(m.arguments().at(0));
    const QString ruta = m.path();
    if (m.interface() == kIfActiva) {
        if (activas_.contains(ruta)) TomarPropiedadesActiva(ruta, p);
    } else if (m.interface() == kIfDispositivo) {
        TomarPropiedadesDispositivo(ruta, p);
    } else if (m.interface() == kIfGestor && ruta == kGestor) {
        TomarPropiedadesGestor(p);
    }
}

void NetworkManager::AlAnadirseObjeto(const QDBusMessage& m) {
    const QList<QVariant> args = m.arguments();
    if (args.size() < 2) return;
    const QString ruta = Ruta(args.at(0));
    const MapaInterfaces ifs = MapaDeMapas(args.at(1));
    if (ifs.contains(kIfDispositivo)) TomarPropiedadesDispositivo(ruta, ifs.value(kIfDispositivo));
    if (ifs.contains(kIfActiva)) TomarPropiedadesActiva(ruta, ifs.value(kIfActiva));
    if (ifs.contains(kIfConexion) && !conexiones_.contains(ruta))
        PedirAjustes(ruta, generacion_, false);
}

void NetworkManager::AlQuitarseObjeto(const QDBusMessage& m) {
    const QList<QVariant> args = m.arguments();
    if (args.size() < 2) return;
    const QString ruta = Ruta(args.at(0));
    const QStringList ifs = args.at(1).toStringList();
    if (ifs.contains(kIfActiva) && activas_.contains(ruta)) {
        const Activa a = activas_.take(ruta);
        orden_activas_.removeAll(ruta);
        ActivaTerminada(ruta, a, a.razon);
    }
    if (ifs.contains(kIfDispositivo)) dispositivos_.remove(ruta);
    if (ifs.contains(kIfConexion)) conexiones_.remove(ruta);
    sucia_ = true;
}

void NetworkManager::AlCambiarEstadoActiva(const QDBusMessage& m) {
    const QList<QVariant> args = m.arguments();
    if (args.size() < 2) return;
    CambioEstadoActiva(m.path(), args.at(0).toUInt(), args.at(1).toUInt(), true);
}

void NetworkManager::AlCambiarEstadoDispositivo(const QDBusMessage& m) {
    const QList<QVariant> args = m.arguments();
    if (args.size() < 3 || args.at(0).toUInt() != kDispositivoFallido) return;
    for (Activa& a : activas_)
        if (a.dispositivos.contains(m.path())) a.razon_dispositivo = args.at(2).toUInt();
}

void NetworkManager::AlCrearseConexion(const QDBusMessage& m) {
    if (m.arguments().isEmpty()) return;
    PedirAjustes(Ruta(m.arguments().at(0)), generacion_, false);
}

void NetworkManager::AlBorrarseConexion(const QDBusMessage& m) {
    if (m.arguments().isEmpty()) return;
    conexiones_.remove(Ruta(m.arguments().at(0)));
    sucia_ = true;
}

void NetworkManager::AlActualizarseConexion(const QDBusMessage& m) {
    if (EsObjetoDe(m.path(), "/org/freedesktop/NetworkManager/Settings/"))
        PedirAjustes(m.path(), generacion_, false);
}

// ---- Status --------------------------------------------------------------------------------

bool NetworkManager::DeLlamada(const Activa& a) const {
    const auto c = conexiones_.find(a.conexion);
    if (c != conexiones_.end()) return c->de_llamada;
    // Settings not read yet: the kinds that are always billed.
    return TipoDeLlamada(a.tipo) || a.tipo == "bluetooth";
}

std::string NetworkManager::InterfazDe(const Activa& a) const {
    for (const QString& d : a.dispositivos) {
        const auto it = dispositivos_.find(d);
        if (it == dispositivos_.end()) continue;
        if (!it->interfaz_ip.empty()) return it->interfaz_ip;
    }
    return {};
}

bool NetworkManager::GanchoEscribe() const {
    std::error_code ec;
    return fs::exists(o_.despachador / kNombreDespachadorNm, ec) &&
           fs::is_directory(o_.spool, ec) &&
           !fs::exists(fs::symlink_status(o_.spool / kArchivoSinLogPppd, ec));
}

bool NetworkManager::GanchoEscribio(FechaHora desde) const {
    return spool_.DateConexion() >= desde - kHolguraSello;
}

bool NetworkManager::InterfazExiste(const std::string& interfaz) const {
    if (interfaz.empty() || interfaz.find('/') != std::string::npos || interfaz[0] == '.')
        return false;
    std::error_code ec;
    return fs::exists(o_.sys / "class" / "net" / interfaz, ec);
}

void NetworkManager::Reconstruir() {
    lista_.clear();
    QStringList orden = orden_activas_;
    QStringList resto = activas_.keys();
    resto.sort();
    for (const QString& r : resto)
        if (!orden.contains(r)) orden << r;
    for (const QString& ruta : orden) {
        const auto it = activas_.find(ruta);
        if (it == activas_.end() || it->colgada || !DeLlamada(*it)) continue;
        const bool conectada = it->estado == kActivaActivada && !it->esperando_gancho;
        if (it->estado != kActivaActivando && it->estado != kActivaActivada) continue;
        ConexionActiva c;
        c.EntryName = it->id;
        c.IntState = conectada ? kIntStateConectado : kIntStateMarcando;
        c.StrState = conectada ? kTextoConectado : kTextoMarcando;
        lista_.push_back(std::move(c));
    }
    sucia_ = false;
}

std::vector<ConexionActiva> NetworkManager::Lista() {
    if (!presente_) {
        // NetworkManager away: a link stays while its interface does.
        std::vector<ConexionActiva> r;
        for (const QString& ruta : orden_activas_) {
            const auto it = activas_.find(ruta);
            if (it == activas_.end() || !it->vista_activada || it->colgada || !DeLlamada(*it) ||
                !InterfazExiste(InterfazDe(*it)))
                continue;
            r.push_back({kTextoConectado, it->id, kIntStateConectado});
        }
        return r;
    }
    for (Activa& a : activas_) {
        if (!a.esperando_gancho) continue;
        const FechaHora ahora = Ahora();
        if (ahora - a.espera_desde >= o_.espera_gancho ||
            GanchoEscribio(a.desde_marcando.value_or(a.espera_desde))) {
            a.esperando_gancho = false;
            sucia_ = true;
        }
    }
    if (sucia_) Reconstruir();
    if (supervivientes_.empty()) return lista_;
    std::erase_if(supervivientes_, [&](const Superviviente& v) {
        for (const Activa& a : activas_)
            if (a.id == v.id) return true;
        return !InterfazExiste(v.interfaz);
    });
    std::vector<ConexionActiva> r = lista_;
    for (const Superviviente& v : supervivientes_)
        r.push_back({kTextoConectado, v.id, kIntStateConectado});
    return r;
}

// ---- Dialling ------------------------------------------------------------------------------

ResultadoMarcado NetworkManager::Marcar(const std::string& entrada) {
    ResultadoMarcado r;
    if (!presente_) {
        r.mensaje = "NetworkManager no está en marcha: no se puede marcar «" + entrada + "».";
        return r;
    }
    QString ruta;
    QStringList rutas = conexiones_.keys();
    rutas.sort();
    for (const QString& c : rutas)
        if (conexiones_.value(c).de_llamada && conexiones_.value(c).ajustes.id == entrada) {
            ruta = c;
            break;
        }
    if (ruta.isEmpty()) {
        r.mensaje = "La conexión «" + entrada + "» no existe en NetworkManager.";
        return r;
    }
    QDBusMessage m =
        QDBusMessage::createMethodCall(kServicio, kGestor, kIfGestor, "ActivateConnection")
        << QVariant::fromValue(QDBusObjectPath(ruta)) << QVariant::fromValue(QDBusObjectPath("/"))
        << QVariant::fromValue(QDBusObjectPath("/"));
    m.setInteractiveAuthorizationAllowed(true);
    static uint64_t siguiente = 0;
    const uint64_t numero = ++siguiente;
    pedidas_.push_back({numero, entrada, ruta, {}, false});
    auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(m, kEsperaActivacionMs), this);
    connect(
        w, &QDBusPendingCallWatcher::finished, this, [this, numero](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const auto d = std::find_if(pedidas_.begin(), pedidas_.end(),
                                        [&](const Pedida& p) { return p.numero == numero; });
            if (d == pedidas_.end()) return;
            const QDBusMessage r = w->reply();
            if (r.type() == QDBusMessage::ErrorMessage) {
                if (!d->cancelada)
                    rechazos_.push_back(
                        MensajeErrorActivacion(d->entrada, S(r.errorName()), S(r.errorMessage())));
                pedidas_.erase(d);
                return;
            }
            const QString activa = r.arguments().isEmpty() ? QString() : Ruta(r.arguments().at(0));
            if (d->cancelada) {
                pedidas_.erase(d);
                if (!activa.isEmpty()) Desactivar(activa);
                return;
            }
            d->activa = activa;
            const auto a = activas_.find(activa);
            if (a == activas_.end()) {
                PedirActiva(activa);
            } else if (a->vista_activada) {
                pedidas_.erase(d);
            }
        });
    r.iniciado = true;
    return r;
}

void NetworkManager::Desactivar(const QString& activa) {
    QDBusMessage m =
        QDBusMessage::createMethodCall(kServicio, kGestor, kIfGestor, "DeactivateConnection")
        << QVariant::fromValue(QDBusObjectPath(activa));
    m.setInteractiveAuthorizationAllowed(true);
    bus_.asyncCall(m, kEsperaActivacionMs);
}

std::string NetworkManager::ColgarTodas() {
    // Dials whose reply has not come yet are hung up when it comes.
    for (Pedida& d : pedidas_) d.cancelada = true;
    for (auto it = activas_.begin(); it != activas_.end(); ++it) {
        if (!DeLlamada(*it)) continue;
        if (it->estado != kActivaActivando && it->estado != kActivaActivada) continue;
        it->colgada = true;
        sucia_ = true;
        Desactivar(it.key());
    }
    return {};
}

std::optional<std::string> NetworkManager::FalloMarcado() {
    if (rechazos_.empty()) return std::nullopt;
    std::string m = std::move(rechazos_.front());
    rechazos_.erase(rechazos_.begin());
    return m;
}

// ---- Entries and modems --------------------------------------------------------------------

std::optional<std::vector<std::string>> NetworkManager::Entradas() {
    if (!presente_) return std::nullopt;
    std::set<std::string> ids;
    for (const Conexion& c : conexiones_)
        if (c.de_llamada) ids.insert(c.ajustes.id);
    return std::vector<std::string>(ids.begin(), ids.end());
}

std::optional<std::vector<Modem>> NetworkManager::Modems() {
    std::vector<Modem> r;
    if (!bus_.isConnected()) return std::nullopt;
    const auto mm = bus_.interface()->isServiceRegistered(kServicioMm);
    if (mm.isValid() && mm.value()) {
        const QDBusMessage m =
            QDBusMessage::createMethodCall(kServicioMm, kRaizMm, kIfObjetos, "GetManagedObjects");
        const QDBusMessage respuesta = bus_.call(m, QDBus::Block, o_.espera_ms);
        if (respuesta.type() == QDBusMessage::ReplyMessage && !respuesta.arguments().isEmpty()) {
            QMap<QDBusObjectPath, MapaInterfaces> objetos;
            const QDBusArgument arg = respuesta.arguments().at(0).value<QDBusArgument>();
            arg >> objetos;
            for (auto it = objetos.cbegin(); it != objetos.cend(); ++it) {
                if (!it->contains(kIfModemMm)) continue;
                const QVariantMap p = it->value(kIfModemMm);
                const QString fabricante =
                    p.value(QStringLiteral("Manufacturer")).toString().trimmed();
                const QString modelo = p.value(QStringLiteral("Model")).toString().trimmed();
                const QString puerto = p.value(QStringLiteral("PrimaryPort")).toString();
                QString texto = modelo.startsWith(fabricante) ? modelo : fabricante + " " + modelo;
                texto = texto.trimmed();
                if (texto.isEmpty()) texto = QStringLiteral("Módem");
                if (!puerto.isEmpty()) texto += " (" + puerto + ")";
                QString clave = p.value(QStringLiteral("Device")).toString();
                if (clave.isEmpty()) clave = it.key().path();
                r.push_back({S(clave), S(texto)});
            }
        }
        if (!r.empty()) return r;
    }
    QStringList rutas = dispositivos_.keys();
    rutas.sort();
    for (const QString& ruta : rutas) {
        const Dispositivo& d = dispositivos_[ruta];
        bool sirve = d.tipo == 8 || d.tipo == 5; // a modem, a Bluetooth device
        for (const QString& c : d.disponibles)
            if (conexiones_.value(c).de_llamada) sirve = true;
        if (!sirve || d.interfaz.empty()) continue;
        std::string texto = d.tipo == 8   ? "Módem "
                            : d.tipo == 5 ? "Bluetooth "
                            : d.tipo == 1 ? "Tarjeta de red "
                                          : "Dispositivo ";
        texto += d.interfaz;
        if (!d.controlador.empty()) texto += " (" + d.controlador + ")";
        r.push_back({d.interfaz, texto});
    }
    // PPPoE and Bluetooth dial-up need no modem: with such a connection the entries are the
    // connections, and there is no modem to ask for.
    if (r.empty())
        for (const Conexion& c : conexiones_)
            if (c.de_llamada && (c.ajustes.con_pppoe || c.ajustes.tipo == "pppoe" ||
                                 c.ajustes.tipo == "bluetooth")) {
                r.push_back({kClaveSinModem, "Conexiones de NetworkManager (sin módem)"});
                break;
            }
    return r;
}

std::string NetworkManager::RutaLogPorDefecto() const {
    return o_.spool.string();
}

std::string NetworkManager::RutaLog(const std::string&) {
    return RutaLogPorDefecto();
}

bool NetworkManager::FijarRutaLog(const std::string&, const std::string& ruta) {
    return ruta == RutaLogPorDefecto();
}

bool NetworkManager::ActivarLog(const std::string&) {
    const fs::path marca = o_.spool / kArchivoSinLogPppd;
    std::error_code ec;
    fs::remove(marca, ec);
    return !fs::exists(fs::symlink_status(marca, ec)) && fs::is_directory(o_.spool, ec);
}

PresenciaNetworkManager Sondear(NetworkManager& nm) {
    PresenciaNetworkManager s;
    s.presente = nm.Presente();
    const auto e = nm.Entradas();
    s.con_conexiones = e && !e->empty();
    return s;
}

} // namespace brivalon
