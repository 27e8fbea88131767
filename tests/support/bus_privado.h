#pragma once
// A D-Bus bus of the test's own (dbus-daemon on a socket in a temporary folder, never the
// machine's system bus) and python-dbusmock services on it, started from a template file and
// driven through their org.freedesktop.DBus.Mock methods.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform_qt/esperar.h"
#include "support/carpeta_temporal.h"

namespace brivalon::prueba {

class BusPrivado {
public:
    BusPrivado() {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty()) {
            falta_ = "no está dbus-daemon (paquete dbus-daemon)";
            return;
        }
        // Debian's python3, which has the python3-dbusmock package, before any other in PATH.
        python_ = QStandardPaths::findExecutable("python3", {"/usr/bin"});
        if (python_.isEmpty()) python_ = QStandardPaths::findExecutable("python3");
        QProcess prueba;
        prueba.start(python_, {"-c", "import dbusmock"});
        if (!prueba.waitForFinished(20000) || prueba.exitCode() != 0) {
            falta_ = "no está python3-dbusmock";
            return;
        }
        const std::string socket = (carpeta_ / "bus").string();
        direccion_ = "unix:path=" + socket;
        std::ofstream(carpeta_ / "bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration "
               "1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n  <type>session</type>\n  <listen>"
            << direccion_
            << "</listen>\n  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n"
               "  </policy>\n</busconfig>\n";
        daemon_.setProgram(daemon);
        daemon_.setArguments(
            {"--nofork", "--nosyslog",
             "--config-file=" + QString::fromStdString((carpeta_ / "bus.conf").string())});
        daemon_.setStandardOutputFile(QProcess::nullDevice());
        daemon_.setStandardErrorFile(QProcess::nullDevice());
        daemon_.start();
        if (!daemon_.waitForStarted(10000)) {
            falta_ = "dbus-daemon no arranca";
            return;
        }
        static std::atomic<int> cuenta{0};
        nombre_ = QStringLiteral("prueba-%1").arg(++cuenta);
        QDeadlineTimer plazo(10000);
        while (!plazo.hasExpired()) {
            if (std::filesystem::exists(socket)) {
                bus_ = std::make_unique<QDBusConnection>(
                    QDBusConnection::connectToBus(QString::fromStdString(direccion_), nombre_));
                if (bus_->isConnected()) return;
                QDBusConnection::disconnectFromBus(nombre_);
                bus_.reset();
            }
            QThread::msleep(20);
        }
        falta_ = "no se puede conectar con el bus de la prueba";
    }
    ~BusPrivado() {
        for (auto& [nombre, p] : servicios_) Parar(*p);
        if (bus_) {
            bus_.reset();
            QDBusConnection::disconnectFromBus(nombre_);
        }
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }
    BusPrivado(const BusPrivado&) = delete;
    BusPrivado& operator=(const BusPrivado&) = delete;

    // Why the bus could not be made (a missing package); empty when it works.
    const std::string& Falta() const { return falta_; }
    const std::string& Direccion() const { return direccion_; }
    QDBusConnection& Bus() { return *bus_; }
    const CarpetaTemporal& Carpeta() const { return carpeta_; }

    // Starts a dbusmock service from a template file and waits until it owns its name.
    bool Arrancar(const QString& servicio, const std::string& plantilla) {
        auto& p = servicios_[servicio];
        if (p && p->state() != QProcess::NotRunning) return true;
        p = std::make_unique<QProcess>();
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        // The template's "system bus" is this one.
        entorno.insert("DBUS_SYSTEM_BUS_ADDRESS", QString::fromStdString(direccion_));
        entorno.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(direccion_));
        p->setProcessEnvironment(entorno);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start(python_, {"-m", "dbusmock", "--template", QString::fromStdString(plantilla)});
        if (!p->waitForStarted(10000)) return false;
        return Esperar([&] {
                   const auto r = bus_->interface()->isServiceRegistered(servicio);
                   return r.isValid() && r.value();
               }) ||
               (Parar(*p), false);
    }
    // Stops the service at once (a crash, as far as the bus sees it).
    void Parar(const QString& servicio) {
        if (auto it = servicios_.find(servicio); it != servicios_.end() && it->second)
            Parar(*it->second);
        Esperar([&] {
            const auto r = bus_->interface()->isServiceRegistered(servicio);
            return r.isValid() && !r.value();
        });
    }

    // A Mock method of the service's root object; the reply (an error message when it failed).
    QDBusMessage Mock(const QString& servicio, const QString& raiz, const QString& metodo,
                      const QList<QVariant>& argumentos = {}) {
        QDBusMessage m =
            QDBusMessage::createMethodCall(servicio, raiz, "org.freedesktop.DBus.Mock", metodo);
        m.setArguments(argumentos);
        return bus_->call(m, QDBus::Block, 10000);
    }

    // Runs the event loop until the condition holds; false after the limit (a broken case).
    static bool Esperar(const std::function<bool()>& condicion, int limite_ms = 10000) {
        return EsperarA(condicion, limite_ms);
    }

private:
    static void Parar(QProcess& p) {
        if (p.state() == QProcess::NotRunning) return;
        p.kill();
        p.waitForFinished(5000);
    }

    CarpetaTemporal carpeta_;
    std::string direccion_;
    std::string falta_;
    QString python_;
    QProcess daemon_;
    QString nombre_;
    std::unique_ptr<QDBusConnection> bus_;
    std::map<QString, std::unique_ptr<QProcess>> servicios_;
};

} // namespace brivalon::prueba
