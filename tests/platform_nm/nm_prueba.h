#pragma once
// NetworkManager's stand-in (nm_prueba.py) as the tests and benchmarks drive it on their bus.

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringList>

#include <string>
#include <unistd.h>

#include "platform/nm/networkmanager.h"
#include "support/bus_privado.h"

namespace brivalon::prueba {

inline const QString kServicioNm = QStringLiteral("org.freedesktop.NetworkManager");
inline const QString kRaizNm = QStringLiteral("/org/freedesktop");

inline std::string PlantillaNm(const char* nombre) {
    return std::string(BRIVALON_PLANTILLAS_NM) + "/" + nombre;
}

// The backend on the test's bus, with its folders in the bus's folder: spool, sys, dispatcher.d.
inline OpcionesNetworkManager OpcionesNmPrueba(BusPrivado& bus) {
    OpcionesNetworkManager o;
    o.bus = bus.Direccion();
    o.spool = bus.Carpeta() / "spool";
    o.sys = bus.Carpeta() / "sys";
    o.despachador = bus.Carpeta() / "dispatcher.d";
    o.dueno_spool = ::geteuid(); // the hook's stand-in is this user
    return o;
}

// A Mock method of the stand-in; its first return value as text.
inline QDBusMessage MockNm(BusPrivado& bus, const char* metodo, const QList<QVariant>& args = {}) {
    return bus.Mock(kServicioNm, kRaizNm, QString::fromLatin1(metodo), args);
}
inline QString Texto(const QDBusMessage& r) {
    return r.arguments().isEmpty() ? QString() : r.arguments().at(0).toString();
}

// The active connections NetworkManager has now, in its order.
inline QStringList ActivasNm(BusPrivado& bus) {
    QDBusMessage m = QDBusMessage::createMethodCall(kServicioNm, "/org/freedesktop/NetworkManager",
                                                    "org.freedesktop.DBus.Properties", "Get");
    m << QStringLiteral("org.freedesktop.NetworkManager") << QStringLiteral("ActiveConnections");
    const QDBusMessage r = bus.Bus().call(m, QDBus::Block, 10000);
    QStringList rutas;
    if (r.type() != QDBusMessage::ReplyMessage) return rutas;
    const QDBusArgument arg =
        r.arguments().at(0).value<QDBusVariant>().variant().value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusObjectPath p;
        arg >> p;
        rutas << p.path();
    }
    arg.endArray();
    return rutas;
}

} // namespace brivalon::prueba
