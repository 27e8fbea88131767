// The NetworkManager backend against a NetworkManager (and a ModemManager) of python-dbusmock
// on a bus of the test's own: the entries, a dial that activates and then connects, hang-up and
// cancel, refused dials, NetworkManager restarting during a call, the modems.

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "platform/nm/networkmanager.h"
#include "platform_nm/nm_prueba.h"
#include "support/linea_modem.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;
using prueba::BusPrivado;
using prueba::kServicioNm;
using prueba::Texto;

const QString kMm = QStringLiteral("org.freedesktop.ModemManager1");
const QString kRaizMm = QStringLiteral("/org/freedesktop/ModemManager1");

TEST(ConexionesDeLlamada, LasQueSeCobranPorTiempoOMarcadasDeUsoMedido) {
    struct Caso {
        AjustesConexionNm a;
        bool de_llamada;
    };
    const Caso casos[] = {
        {{"m", "gsm", 0, "", false}, true},
        {{"m", "cdma", 2, "", false}, true}, // its kind bills it, whatever the flag says
        {{"m", "pppoe", 0, "", false}, true},
        {{"m", "802-3-ethernet", 0, "", true}, true}, // PPPoE kept as an ethernet connection
        {{"m", "bluetooth", 0, "dun", false}, true},
        {{"m", "bluetooth", 0, "panu", false}, false},
        {{"m", "bluetooth", 1, "panu", false}, true},
        {{"m", "802-11-wireless", 1, "", false}, true},
        {{"m", "802-11-wireless", 0, "", false}, false},
        {{"m", "802-11-wireless", 3, "", false}, false}, // NetworkManager's guess, not the user's
        {{"m", "802-3-ethernet", 2, "", false}, false},
        {{"m", "vpn", 4, "", false}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.a.tipo + " medida=" + std::to_string(c.a.medida) +
                     " bt=" + c.a.tipo_bluetooth + " pppoe=" + std::to_string(c.a.con_pppoe));
        EXPECT_EQ(ConexionDeLlamada(c.a), c.de_llamada);
    }
}

class NetworkManagerPrueba : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus_.Falta().empty()) GTEST_SKIP() << "Sin bus de prueba: " << bus_.Falta();
        ASSERT_TRUE(bus_.Arrancar(kServicioNm, prueba::PlantillaNm("nm_prueba.py")));
        Poblar();
        fs::create_directories(spool_);
        fs::create_directories(despachador_);
        fs::create_directories(sys_ / "class" / "net");
    }

    // The modem and its connections, as NetworkManager has them at start.
    void Poblar() {
        modem_ = Texto(Nm("AnadirDispositivo", {"ttyUSB0", "ttyUSB0", "option", 8u}));
        wifi_ = Texto(Nm("AnadirDispositivo", {"wlan0", "wlan0", "iwlwifi", 2u}));
        movistar_ = Conexion("Movistar", "gsm");
    }

    QDBusMessage Nm(const char* metodo, const QList<QVariant>& args = {}) {
        const QDBusMessage r = prueba::MockNm(bus_, metodo, args);
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage)
            << metodo << ": " << r.errorMessage().toStdString();
        return r;
    }
    QString Conexion(const char* id, const char* tipo, int medida = 0, const char* bt = "",
                     const QString& dispositivo = {}) {
        static int uuid = 0;
        return Texto(
            Nm("AnadirConexion", {dispositivo.isNull() ? modem_ : dispositivo,
                                  QString::fromUtf8(id), QStringLiteral("uuid-%1").arg(++uuid),
                                  QString::fromUtf8(tipo), medida, QString::fromUtf8(bt)}));
    }
    QStringList Activas() { return prueba::ActivasNm(bus_); }

    std::unique_ptr<NetworkManager> Backend() {
        OpcionesNetworkManager o = prueba::OpcionesNmPrueba(bus_);
        o.reloj = reloj_;
        return std::make_unique<NetworkManager>(o);
    }

    static bool Es(const std::vector<ConexionActiva>& lista, const std::string& entrada,
                   int estado) {
        return lista.size() == 1 && lista[0].EntryName == entrada && lista[0].IntState == estado &&
               lista[0].StrState == (estado == kIntStateConectado ? "Conectado" : "Marcando...");
    }
    // Waits until the status shows the dial of that entry in that state.
    static bool EsperarEstado(NetworkManager& nm, const std::string& entrada, int estado) {
        return BusPrivado::Esperar([&] { return Es(nm.Lista(), entrada, estado); });
    }
    // Marcar, and the active connection NetworkManager made for it, once it shows as dialling.
    QString MarcarYEsperar(NetworkManager& nm, const std::string& entrada) {
        const ResultadoMarcado r = nm.Marcar(entrada);
        EXPECT_TRUE(r.iniciado) << r.mensaje;
        EXPECT_TRUE(EsperarEstado(nm, entrada, kIntStateMarcando));
        const QStringList a = Activas();
        return a.isEmpty() ? QString() : a.back();
    }

    BusPrivado bus_;
    std::shared_ptr<RelojManual> reloj_ =
        std::make_shared<RelojManual>(FechaHora::Crear(2026, 12, 18, 10, 0, 0));
    fs::path spool_ = bus_.Carpeta() / "spool";
    fs::path despachador_ = bus_.Carpeta() / "dispatcher.d";
    fs::path sys_ = bus_.Carpeta() / "sys";
    QString modem_, wifi_, movistar_;
};

TEST_F(NetworkManagerPrueba, LasEntradasSonLasConexionesDeLlamadaPorSuId) {
    const QString bt = Texto(Nm("AnadirDispositivo", {"hci0", "00:11:22:33:44:55", "bluez", 5u}));
    Conexion("Orange", "cdma");
    Conexion("ADSL casa", "pppoe", 0, "", QString(""));
    Conexion("Móvil por Bluetooth", "bluetooth", 0, "dun", bt);
    Conexion("Red del móvil", "bluetooth", 0, "panu", bt);
    Conexion("Casa", "802-11-wireless", 0, "", wifi_);
    Conexion("Hotel", "802-11-wireless", 1, "", wifi_);
    Conexion("Vecino", "802-11-wireless", 3, "", wifi_);
    auto nm = Backend();
    ASSERT_TRUE(nm->Presente());
    const std::vector<std::string> esperadas = {"ADSL casa", "Hotel", "Movistar",
                                                "Móvil por Bluetooth", "Orange"};
    EXPECT_EQ(nm->Entradas(), esperadas);
    const PresenciaNetworkManager s = Sondear(*nm);
    EXPECT_TRUE(s.presente && s.con_conexiones);
    EXPECT_TRUE(nm->Lista().empty());

    // A connection made while the meter runs is known from NetworkManager's signal.
    Conexion("Vodafone", "gsm");
    EXPECT_TRUE(BusPrivado::Esperar([&] {
        const auto e = nm->Entradas();
        return e && std::find(e->begin(), e->end(), "Vodafone") != e->end();
    }));
    // The log is the spool folder of per-link files, whatever the modem.
    EXPECT_EQ(nm->RutaLog("ttyUSB0"), spool_.string());
}

TEST_F(NetworkManagerPrueba, SinConexionesDeLlamadaOSinNetworkManager) {
    prueba::MockNm(bus_, "Reset");
    Nm("AnadirDispositivo", {"wlan0", "wlan0", "iwlwifi", 2u});
    {
        auto nm = Backend();
        const PresenciaNetworkManager s = Sondear(*nm);
        EXPECT_TRUE(s.presente);
        EXPECT_FALSE(s.con_conexiones);
    }
    bus_.Parar(kServicioNm);
    auto nm = Backend();
    EXPECT_FALSE(Sondear(*nm).presente);
    EXPECT_EQ(nm->Entradas(), std::nullopt);
    const ResultadoMarcado r = nm->Marcar("Movistar");
    EXPECT_FALSE(r.iniciado);
    EXPECT_NE(r.mensaje.find("NetworkManager no está en marcha"), std::string::npos) << r.mensaje;
}

// The dial goes through "Marcando..." to "Conectado"; with the dispatcher installed, it is
// connected only once the spool folder shows a link in use since the dial began (the meter
// stamps the call with it), or when that is overdue.
TEST_F(NetworkManagerPrueba, UnaMarcacionActivaYLuegoConecta) {
    enum class Gancho { NoInstalado, EscribeSuArchivo, NoEscribe };
    for (const Gancho g : {Gancho::NoInstalado, Gancho::EscribeSuArchivo, Gancho::NoEscribe}) {
        SCOPED_TRACE(static_cast<int>(g));
        fs::remove(despachador_ / kNombreDespachadorNm);
        if (g != Gancho::NoInstalado)
            std::ofstream(despachador_ / kNombreDespachadorNm) << "#!/bin/sh\n";
        reloj_->Fijar(FechaHora::Crear(2026, 12, 18, 10, 0, 0));
        auto nm = Backend();
        const QString activa = MarcarYEsperar(*nm, "Movistar");
        ASSERT_FALSE(activa.isEmpty());
        reloj_->Avanzar(3);
        Nm("Conectar", {activa, "ppp0"});
        // A connection that NetworkManager finds already up comes after the dial's activation
        // on the same bus: once it shows, the activation has been seen.
        const QString orange = Conexion("Orange", "cdma");
        Nm("Activada", {orange});
        ASSERT_TRUE(BusPrivado::Esperar([&] { return nm->Lista().size() == 2; }));
        std::vector<ConexionActiva> l = nm->Lista();
        EXPECT_EQ(l[1].EntryName, "Orange");
        EXPECT_EQ(l[1].IntState, kIntStateConectado);
        EXPECT_EQ(l[0].EntryName, "Movistar");
        if (g == Gancho::NoInstalado) {
            EXPECT_EQ(l[0].IntState, kIntStateConectado);
        } else {
            EXPECT_EQ(l[0].IntState, kIntStateMarcando);
            // A call from before the dial, still in the spool, does not count.
            const FechaHora antes = FechaHora::Crear(2026, 12, 18, 9, 30, 0);
            std::ofstream(spool_ / "enlace-20261218093000-ppp0-0.log")
                << prueba::LineaModem(antes, "modem on ppp0 (pppd 0) in use.")
                << prueba::LineaModem(antes + 60, "modem on ppp0 (pppd 0) closed.");
            reloj_->Avanzar(1);
            EXPECT_EQ(nm->Lista()[0].IntState, kIntStateMarcando);
            if (g == Gancho::EscribeSuArchivo)
                std::ofstream(spool_ / "enlace-20261218100003-ppp0-0.log") << prueba::LineaModem(
                    FechaHora::Crear(2026, 12, 18, 10, 0, 3), "modem on ppp0 (pppd 0) in use.");
            else
                reloj_->Avanzar(15);
            l = nm->Lista();
            EXPECT_EQ(l[0].IntState, kIntStateConectado);
            EXPECT_EQ(l[0].StrState, "Conectado");
        }
        EXPECT_EQ(nm->FalloMarcado(), std::nullopt);
        // Back to the starting point for the next case.
        for (const QString& a : Activas()) Nm("Fallar", {a, 0u, 2u});
        fs::remove_all(spool_);
        fs::create_directories(spool_);
    }
}

// Hanging up during the call and cancelling during the dial both deactivate the dial-up
// connection only: the Wi-Fi stays up, and neither is told as a refusal.
TEST_F(NetworkManagerPrueba, ColgarYCancelarDesactivanSoloLaConexionDeLlamada) {
    const QString casa = Conexion("Casa", "802-11-wireless", 0, "", wifi_);
    for (const bool conectar : {true, false}) {
        SCOPED_TRACE(conectar ? "colgar" : "cancelar");
        const QString wifi = Texto(Nm("Activada", {casa}));
        auto nm = Backend();
        const QString activa = MarcarYEsperar(*nm, "Movistar");
        if (conectar) {
            Nm("Conectar", {activa, "ppp0"});
            ASSERT_TRUE(EsperarEstado(*nm, "Movistar", kIntStateConectado));
        }
        nm->ColgarTodas();
        // Gone from the status at once, while NetworkManager takes it down.
        EXPECT_TRUE(nm->Lista().empty());
        EXPECT_TRUE(
            BusPrivado::Esperar([&] { return nm->Lista().empty() && Activas().size() == 1; }));
        EXPECT_EQ(Activas(), QStringList{wifi});
        EXPECT_EQ(nm->FalloMarcado(), std::nullopt);
        Nm("Fallar", {wifi, 0u, 2u});
    }
}

TEST_F(NetworkManagerPrueba, UnaMarcacionRechazadaSeDiceEnCastellanoUnaVez) {
    struct Caso {
        const char* error;                        // refused at once with this D-Bus error
        bool sin_dispositivo;                     // the connection has no device
        uint32_t razon_dispositivo, razon_activa; // else failed after trying
        const char* texto;
    };
    const Caso casos[] = {
        {"org.freedesktop.NetworkManager.PermissionDenied", false, 0, 0, "No tiene permiso"},
        {"", true, 0, 0, "No hay ningún dispositivo disponible"},
        {"", false, 59, 3, "el PIN de la tarjeta SIM es incorrecto"},
        {"", false, 45, 3, "no hay ninguna tarjeta SIM en el módem"},
        {"", false, 0, 10, "el proveedor ha rechazado el usuario o la contraseña"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString conexion =
            c.sin_dispositivo ? Conexion("Lejos", "gsm", 0, "", QString("")) : movistar_;
        const std::string entrada = c.sin_dispositivo ? "Lejos" : "Movistar";
        Nm("Rechazar", {conexion, QString::fromUtf8(c.error)});
        auto nm = Backend();
        if (c.razon_activa) {
            const QString activa = MarcarYEsperar(*nm, entrada);
            Nm("Fallar", {activa, c.razon_dispositivo, c.razon_activa});
        } else {
            EXPECT_TRUE(nm->Marcar(entrada).iniciado); // the refusal comes later
        }
        std::string m;
        ASSERT_TRUE(BusPrivado::Esperar([&] {
            const auto f = nm->FalloMarcado();
            if (f) m = *f;
            return f.has_value();
        }));
        EXPECT_NE(m.find(c.texto), std::string::npos) << m;
        EXPECT_NE(m.find("«" + entrada + "»"), std::string::npos) << m;
        EXPECT_TRUE(nm->Lista().empty());
        EXPECT_EQ(nm->FalloMarcado(), std::nullopt);
        Nm("Rechazar", {conexion, QString()});
    }
    auto nm = Backend();
    const ResultadoMarcado r = nm->Marcar("Nadie");
    EXPECT_FALSE(r.iniciado);
    EXPECT_NE(r.mensaje.find("«Nadie» no existe"), std::string::npos) << r.mensaje;
}

// NetworkManager restarting during a call: while it is away, and while it comes back without
// the link yet, the call stays connected as long as its interface exists; once NetworkManager
// has the link again it is the same call; a link that went down meanwhile ends it.
TEST_F(NetworkManagerPrueba, NetworkManagerSeReiniciaDuranteLaLlamada) {
    fs::create_directories(sys_ / "class" / "net" / "ppp0");
    auto nm = Backend();
    Nm("Conectar", {MarcarYEsperar(*nm, "Movistar"), "ppp0"});
    ASSERT_TRUE(EsperarEstado(*nm, "Movistar", kIntStateConectado));

    bool siempre_conectada = true;
    const auto esperar = [&](const std::function<bool()>& condicion) {
        return BusPrivado::Esperar([&] {
            siempre_conectada =
                siempre_conectada && Es(nm->Lista(), "Movistar", kIntStateConectado);
            return condicion();
        });
    };
    bus_.Parar(kServicioNm);
    EXPECT_TRUE(esperar([&] { return !nm->Presente(); }));
    ASSERT_TRUE(bus_.Arrancar(kServicioNm, prueba::PlantillaNm("nm_prueba.py")));
    // Back, but without its connections yet.
    EXPECT_TRUE(
        esperar([&] { return nm->Presente() && nm->Entradas() && nm->Entradas()->empty(); }));
    Poblar();
    const QString activa = Texto(Nm("Activada", {movistar_}));
    Nm("Conectar", {activa, "ppp0"});
    EXPECT_TRUE(esperar([&] { return nm->Entradas() && nm->Entradas()->size() == 1; }));
    EXPECT_TRUE(siempre_conectada);
    EXPECT_TRUE(Es(nm->Lista(), "Movistar", kIntStateConectado));

    // Away again, and the link goes down with it.
    bus_.Parar(kServicioNm);
    EXPECT_TRUE(BusPrivado::Esperar([&] { return !nm->Presente(); }));
    EXPECT_TRUE(Es(nm->Lista(), "Movistar", kIntStateConectado));
    fs::remove(sys_ / "class" / "net" / "ppp0");
    EXPECT_TRUE(nm->Lista().empty());
}

TEST_F(NetworkManagerPrueba, LosModemsSonLosDeModemManagerOLosDispositivosDeLasConexiones) {
    Conexion("Casa", "802-11-wireless", 0, "", wifi_);
    {
        auto nm = Backend();
        const auto modems = nm->Modems();
        ASSERT_TRUE(modems);
        ASSERT_EQ(modems->size(), 1u); // the Wi-Fi card carries no dial-up connection
        EXPECT_EQ(modems->front().clave, "ttyUSB0");
        EXPECT_EQ(modems->front().modelo, "Módem ttyUSB0 (option)");
    }
    ASSERT_TRUE(bus_.Arrancar(kMm, prueba::PlantillaNm("mm_prueba.py")));
    ASSERT_EQ(bus_.Mock(kMm, kRaizMm, "AnadirModem",
                        {"Huawei", "E173", "ttyUSB0", "/sys/devices/pci0000:00/usb1/1-2"})
                  .type(),
              QDBusMessage::ReplyMessage);
    auto nm = Backend();
    const auto modems = nm->Modems();
    ASSERT_TRUE(modems);
    ASSERT_EQ(modems->size(), 1u);
    EXPECT_EQ(modems->front().modelo, "Huawei E173 (ttyUSB0)");
    EXPECT_EQ(modems->front().clave, "/sys/devices/pci0000:00/usb1/1-2");
}

// A DSL or Bluetooth user has no modem: their connections are the entries, and there is no
// modem to ask for. Mobile broadband needs its modem: with no device it still has none.
class NetworkManagerSinModem : public NetworkManagerPrueba {
protected:
    void SetUp() override {
        if (!bus_.Falta().empty()) GTEST_SKIP() << "Sin bus de prueba: " << bus_.Falta();
        ASSERT_TRUE(bus_.Arrancar(kServicioNm, prueba::PlantillaNm("nm_prueba.py")));
    }
};

TEST_F(NetworkManagerSinModem, PppoeYBluetoothNoNecesitanModem) {
    const struct {
        const char* id;
        const char* tipo;
        const char* bt;
        bool con_entrada; // besides the ones before it
    } conexiones[] = {
        {"Movil", "gsm", "", false},
        {"ADSL", "pppoe", "", true},
        {"Telefono", "bluetooth", "dun", true},
    };
    for (const auto& c : conexiones) {
        SCOPED_TRACE(c.id);
        Conexion(c.id, c.tipo, 0, c.bt, QStringLiteral(""));
        auto nm = Backend();
        const auto modems = nm->Modems();
        ASSERT_TRUE(modems);
        if (!c.con_entrada) {
            EXPECT_TRUE(modems->empty());
            continue;
        }
        ASSERT_EQ(modems->size(), 1u);
        EXPECT_EQ(modems->front().clave, kClaveSinModem);
        EXPECT_EQ(nm->RutaLog(modems->front().clave), spool_.string());
        const auto entradas = nm->Entradas();
        ASSERT_TRUE(entradas);
        EXPECT_NE(std::find(entradas->begin(), entradas->end(), c.id), entradas->end());
    }
}

} // namespace
} // namespace brivalon
