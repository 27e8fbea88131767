#pragma once
// The NetworkManager backend: dial-up on a desktop whose modems NetworkManager (with
// ModemManager) dials, over D-Bus.
//
// - Dial-up entries: NetworkManager's connections billed by time (see textos_nm.h), by their
//   id, in id order.
// - Status: the active connections among them, in NetworkManager's order: "Marcando..." while
//   activating, "Conectado" once activated. The status is read twice a second, so it never
//   asks the bus: a cache kept by NetworkManager's signals (properties changed, objects added
//   and removed, state changes) answers it. The cache is filled once when the backend starts,
//   and again whenever NetworkManager comes back on the bus.
// - Dial: ActivateConnection; hang-up and cancel: DeactivateConnection of every active dial-up
//   connection (never the Wi-Fi or the wired network). Neither waits for NetworkManager: a dial
//   it refuses, at once or after trying (no SIM, wrong PIN, no modem, polkit), is told once by
//   FalloMarcado in Spanish.
// - Modems: ModemManager's modems when it runs, else the devices of the dial-up connections;
//   with none, when a PPPoE or Bluetooth connection needs no modem, one entry that stands for
//   the connections (kClaveSinModem).
// - The modem log: the spool folder of per-link files that the dispatcher script writes
//   through the root hook. As with pppd, an activated connection is reported connected once the
//   spool shows a link in use since the dial began (the meter stamps the call with the newest
//   such line), or after a bounded wait.
//
// While NetworkManager is away from the bus (restarting), and after it comes back until it shows
// them again, the connections last seen activated stay as long as their interface exists; the
// rest are dropped.

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/nm/textos_nm.h"
#include "platform/plataforma.h"
#include "platform/pppd.h"
#include "platform/sistema.h"
#include "register/log.h"

class QDBusMessage;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace brivalon {

// The dispatcher script's name in /etc/NetworkManager/dispatcher.d (and pre-down.d).
inline constexpr const char* kNombreDespachadorNm = "90-brivalon";
// The key of the one entry Modems() gives for connections that need no modem (PPPoE, Bluetooth).
inline constexpr const char* kClaveSinModem = "networkmanager";

struct OpcionesNetworkManager {
    // The bus NetworkManager and ModemManager are on; empty: the system bus.
    std::string bus;
    std::filesystem::path spool = kCarpetaSpoolPppd;
    std::filesystem::path sys = "/sys";
    std::filesystem::path despachador = "/etc/NetworkManager/dispatcher.d";
    // Null: the model's clock (core/reloj.h).
    std::shared_ptr<const Reloj> reloj;
    // How long an activated connection waits for the dispatcher's file before it is reported
    // connected all the same (seconds).
    int64_t espera_gancho = 15;
    // The owner of the spool files that count (the hook's user, root).
    unsigned dueno_spool = 0;
    // The limit of each call made while the backend starts and when the modems are listed.
    int espera_ms = 5000;
};

class NetworkManager final : public QObject,
                             public EstadoConexiones,
                             public Marcador,
                             public FuenteEntradas,
                             public FuenteModems {
    Q_OBJECT
public:
    static constexpr const char* kTextoMarcando = "Marcando...";
    static constexpr const char* kTextoConectado = "Conectado";

    // Connects to the bus and reads NetworkManager's state (the only waiting it does, besides
    // the modem list).
    explicit NetworkManager(OpcionesNetworkManager opciones = {}, QObject* parent = nullptr);
    ~NetworkManager() override;

    // Whether NetworkManager is on the bus now.
    bool Presente() const { return presente_; }

    std::vector<ConexionActiva> Lista() override;
    // Why a dial of this backend was refused, at once or after trying; given once.
    std::optional<std::string> FalloMarcado() override;
    ResultadoMarcado Marcar(const std::string& entrada) override;
    // Nothing stands in the way of a hang-up from here: NetworkManager (and polkit) answer
    // later, and a refusal of theirs leaves the link up for the status to show.
    std::string ColgarTodas() override;

    // The dial-up connections' ids in id order; nullopt while NetworkManager is not on the bus.
    std::optional<std::vector<std::string>> Entradas() override;

    std::optional<std::vector<Modem>> Modems() override;
    // Every modem's log is the spool folder: the dispatcher logs every dial-up link.
    std::string RutaLog(const std::string& clave) override;
    bool FijarRutaLog(const std::string& clave, const std::string& ruta) override;
    // Removes the switch file that keeps the hook from writing.
    bool ActivarLog(const std::string& clave) override;
    std::string RutaLogPorDefecto() const override;

private slots:
    void AlCambiarDueno(const QString& servicio, const QString& antes, const QString& ahora);
    void AlCambiarPropiedades(const QDBusMessage& mensaje);
    void AlCambiarPropiedadesAntiguo(const QDBusMessage& mensaje);
    void AlAnadirseObjeto(const QDBusMessage& mensaje);
    void AlQuitarseObjeto(const QDBusMessage& mensaje);
    void AlCambiarEstadoActiva(const QDBusMessage& mensaje);
    void AlCambiarEstadoDispositivo(const QDBusMessage& mensaje);
    void AlCrearseConexion(const QDBusMessage& mensaje);
    void AlBorrarseConexion(const QDBusMessage& mensaje);
    void AlActualizarseConexion(const QDBusMessage& mensaje);

private:
    struct Conexion {
        AjustesConexionNm ajustes;
        bool de_llamada = false;
    };
    struct Activa {
        QString conexion; // the settings connection's path
        std::string id, tipo;
        uint32_t estado = 0;
        QStringList dispositivos;
        std::optional<FechaHora> desde_marcando; // first seen activating
        bool esperando_gancho = false;
        FechaHora espera_desde;
        bool vista_activada = false;
        // Hung up by the meter: no longer shown while NetworkManager takes it down, so that
        // the tick after a hang-up does not see the call still up.
        bool colgada = false;
        uint32_t razon = 0;             // why it ended, once it did
        uint32_t razon_dispositivo = 0; // why its device failed, when it did
    };
    struct Dispositivo {
        std::string interfaz, interfaz_ip, controlador;
        uint32_t tipo = 0;
        QStringList disponibles; // its available connections
    };
    // A dial asked for by Marcar and not yet activated or failed.
    struct Pedida {
        uint64_t numero = 0;
        std::string entrada;
        QString conexion; // the settings connection's path
        QString activa;   // the active connection's path, once NetworkManager answered
        bool cancelada = false;
    };

    void Conectar();
    // Reads everything again; waits for the answers when `esperar`, else takes them as they
    // come (a reply of an older reading is dropped).
    void Recargar(bool esperar);
    void TomarObjetos(const QDBusMessage& respuesta, unsigned generacion, bool esperar);
    void PedirAjustes(const QString& ruta, unsigned generacion, bool esperar);
    void TomarAjustes(const QString& ruta, const QDBusMessage& respuesta);
    void TomarPropiedadesActiva(const QString& ruta, const QVariantMap& p);
    void TomarPropiedadesDispositivo(const QString& ruta, const QVariantMap& p);
    void TomarPropiedadesGestor(const QVariantMap& p);
    void PedirActiva(const QString& ruta);
    void CambioEstadoActiva(const QString& ruta, uint32_t estado, uint32_t razon, bool con_razon);
    void ActivaTerminada(const QString& ruta, const Activa& a, uint32_t razon);
    void Desactivar(const QString& activa);
    bool DeLlamada(const Activa& a) const;
    std::string InterfazDe(const Activa& a) const;
    bool GanchoEscribe() const;
    // Whether the spool shows a link in use since that moment.
    bool GanchoEscribio(FechaHora desde) const;
    bool InterfazExiste(const std::string& interfaz) const;
    void Reconstruir();
    FechaHora Ahora() const;

    OpcionesNetworkManager o_;
    Log spool_; // the spool folder, read as the meter reads it
    QString nombre_bus_;
    QDBusConnection bus_;
    QDBusServiceWatcher* vigia_ = nullptr;
    bool presente_ = false;
    unsigned generacion_ = 0;
    QHash<QString, Conexion> conexiones_;
    QStringList orden_activas_;
    QHash<QString, Activa> activas_;
    QHash<QString, Dispositivo> dispositivos_;
    std::vector<Pedida> pedidas_;
    // Links connected before NetworkManager restarted that it has not shown again yet.
    struct Superviviente {
        std::string id, interfaz;
    };
    std::vector<Superviviente> supervivientes_;
    std::vector<std::string> rechazos_;
    std::vector<ConexionActiva> lista_;
    bool sucia_ = true;
};

// What the system choice needs to know of NetworkManager, from the backend's first reading.
PresenciaNetworkManager Sondear(NetworkManager& nm);

} // namespace brivalon
