// The road of one call in the meter's window over NetworkManager on the test's own bus: the
// entry on the Tarifas page, "Conectar" activating it, the live meter while it is activated,
// the hang-up deactivating it; NetworkManager's dispatcher (run by the test, as NetworkManager
// would) records the link in a private spool folder through the hook's own code.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>

#include <ctime>
#include <unistd.h>

#include "core/conexion.h"
#include "core/reloj.h"
#include "platform/instancia_unica.h"
#include "platform/nm/networkmanager.h"
#include "platform_nm/despachador_prueba.h"
#include "platform_nm/nm_prueba.h"
#include "shell/fmain.h"
#include "support/tabla_prueba.h"

namespace brivalon {
namespace {

namespace fs = std::filesystem;
using prueba::BusPrivado;

class LlamadaNm : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus_.Falta().empty()) GTEST_SKIP() << "Sin bus de prueba: " << bus_.Falta();
        ASSERT_TRUE(bus_.Arrancar(prueba::kServicioNm, prueba::PlantillaNm("nm_prueba.py")));
        const QString modem = Nm("AnadirDispositivo", {"ttyUSB0", "ttyUSB0", "option", 8u});
        Nm("AnadirConexion", {modem, "Movistar", "u-gsm", "gsm", 0, ""});
        fs::create_directories(datos_);
        fs::create_directories(despachador_);
        std::ofstream(despachador_ / kNombreDespachadorNm) << "#!/bin/sh\n";
        fs::create_directories(spool_);
        fs::permissions(spool_,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        prueba::EscribirTabla(datos_ / "Tarifas.Dat",
                              {prueba::TarifaEjemplo(), prueba::TarifaEjemplo("10DIA"),
                               prueba::TarifaEjemplo("50DIA"), prueba::TarifaEjemplo("10NOCHE"),
                               prueba::TarifaEjemplo("50NOCHE"), prueba::TarifaEjemplo("Movil")});
        UsarReloj(reloj_.get());
    }
    void TearDown() override {
        ventana_.reset();
        UsarReloj(nullptr);
    }

    QString Nm(const char* metodo, const QList<QVariant>& args = {}) {
        const QDBusMessage r = prueba::MockNm(bus_, metodo, args);
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage)
            << metodo << ": " << r.errorMessage().toStdString();
        return prueba::Texto(r);
    }
    QStringList Activas() { return prueba::ActivasNm(bus_); }

    bool Crear() {
        auto nm = std::make_shared<NetworkManager>(prueba::OpcionesNmPrueba(bus_));
        Plataforma p;
        p.reloj = reloj_;
        p.estado = nm;
        p.marcador = nm;
        p.entradas = nm;
        p.modems = nm;
        p.instancia = std::make_shared<InstanciaUnicaArchivo>(datos_ / "brivalon.lock");
        fMain::Opciones op;
        op.carpeta = datos_;
        op.temporizadores = false;
        op.bandeja = true;
        op.carpeta_programa = datos_;
        ventana_ = std::make_unique<fMain>(p, op);
        ventana_->FijarMensajes([this](QMessageBox::Icon, const QString&, const QString& x) {
            avisos_.push_back(x.toStdString());
        });
        return ventana_->Cargar();
    }
    template <class T> T* C(const char* nombre) {
        return ventana_->findChild<T*>(QString::fromLatin1(nombre));
    }
    // Ticks of the status timer, with the bus's signals handled in between, until the
    // condition holds.
    bool Ticks(const std::function<bool()>& condicion) {
        return BusPrivado::Esperar([&] {
            ventana_->TickEstado();
            return condicion();
        });
    }

    BusPrivado bus_;
    std::shared_ptr<RelojSistema> reloj_ = std::make_shared<RelojSistema>();
    fs::path datos_ = bus_.Carpeta() / "datos";
    fs::path spool_ = bus_.Carpeta() / "spool";
    fs::path despachador_ = bus_.Carpeta() / "dispatcher.d";
    prueba::ScriptDespachador script_{bus_.Carpeta().Ruta(), spool_};
    std::unique_ptr<fMain> ventana_;
    std::vector<std::string> avisos_;
};

TEST_F(LlamadaNm, ConectarMedirYColgar) {
    ASSERT_TRUE(Crear());
    // The reader sees this test's interfaces (a link still up is left for a later pass).
    OpcionesSpool red;
    red.red = bus_.Carpeta() / "sys" / "class" / "net";
    ventana_->Registro().Spool(red);
    // The entry is on the Llamada and Tarifas pages, with the default assignment at first.
    auto* lista = C<QListWidget>("listaConexiones");
    ASSERT_EQ(lista->count(), 1);
    EXPECT_EQ(lista->item(0)->text(), "Movistar");
    ASSERT_EQ(C<QListWidget>("listaConexiones2")->count(), 1);
    EXPECT_EQ(C<QListWidget>("listaConexiones2")->item(0)->text(), "Movistar");
    ASSERT_EQ(ventana_->Configuracion().asignaciones.Count(), 1);
    ventana_->Configuracion().asignaciones[0].tarifa = "Movil";
    EXPECT_EQ(ventana_->ModemKey, "ttyUSB0");

    lista->setCurrentRow(0);
    C<QPushButton>("cmdConexion")->setChecked(true); // "Conectar"
    ASSERT_TRUE(Ticks([&] { return ventana_->Monitor() == EstadoMonitor::Marcando; }));
    ASSERT_EQ(Activas().size(), 1);
    // NetworkManager activates the link, then runs its dispatcher: the call is connected once
    // the hook has written its section.
    Nm("Conectar", {Activas().front(), "ppp0"});
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        ventana_->TickEstado();
    }
    EXPECT_FALSE(ventana_->EnLlamada());
    ASSERT_EQ(script_.Ejecutar("up", "Movistar", "u-gsm", "ppp0"), 0);
    // The link's interface, with what it has counted by the time it goes down.
    script_.Contadores("ppp0", 204800, 51200);
    ASSERT_TRUE(Ticks([&] { return ventana_->EnLlamada(); }));
    EXPECT_EQ(ventana_->Monitor(), EstadoMonitor::Conectado);
    EXPECT_EQ(C<QLabel>("lConectado")->text(), "Movistar");
    EXPECT_EQ(C<QLabel>("lTarifa2")->text(), "Movil");
    ASSERT_EQ(DiarioConexiones().Count(), 1);
    // The live meter runs while it is activated.
    ventana_->TickActual();
    EXPECT_TRUE(
        QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(C<QLabel>("lTiempo")->text()).hasMatch())
        << C<QLabel>("lTiempo")->text().toStdString();

    // "Desconectar": NetworkManager deactivates it and runs its dispatcher. The tick right
    // after the release, before NetworkManager has taken the link down, starts no new call.
    C<QPushButton>("cmdConexion")->setChecked(false);
    EXPECT_FALSE(ventana_->EnLlamada());
    ventana_->TickEstado();
    EXPECT_FALSE(ventana_->EnLlamada());
    ASSERT_TRUE(BusPrivado::Esperar([&] { return Activas().isEmpty(); }));
    ASSERT_EQ(script_.Ejecutar("pre-down", "Movistar", "u-gsm", "ppp0"), 0);
    ASSERT_EQ(script_.Ejecutar("down", "Movistar", "u-gsm", "ppp0"), 0);
    ASSERT_TRUE(Ticks([&] { return ventana_->Monitor() == EstadoMonitor::Desconectado; }));

    // The register takes the call from the spool folder; the reader imports only root's files.
    if (::geteuid() != 0)
        GTEST_SKIP() << "Se omite sin root: el lector solo importa archivos del spool que sean de "
                        "root; ejecute las pruebas como root para ver la llamada en el registro.";
    ASSERT_TRUE(BusPrivado::Esperar([&] {
        if (ventana_->PasosPendientes()) ventana_->SeguirPasos();
        return !ventana_->PasosPendientes();
    }));
    ASSERT_EQ(ventana_->Registro().Count(), 1);
    EXPECT_EQ(ventana_->Registro().Tarifa(0), "Movil");
    EXPECT_EQ(ventana_->Registro().Conexion(0), "Movistar");
    EXPECT_EQ(ventana_->Registro().Recibidos(0), 200); // KB
    EXPECT_EQ(ventana_->Registro().Enviados(0), 50);
    EXPECT_EQ(DiarioConexiones().Count(), 0);

    // A call made while the meter is not running is recorded at its next start.
    ventana_->Descargar();
    ventana_.reset();
    // In another second than the first call (a call is known by its start).
    const std::time_t antes = std::time(nullptr);
    while (std::time(nullptr) == antes) QThread::msleep(20);
    ASSERT_EQ(script_.Ejecutar("up", "Movistar", "u-gsm", "ppp1"), 0);
    ASSERT_EQ(script_.Ejecutar("pre-down", "Movistar", "u-gsm", "ppp1"), 0);
    ASSERT_TRUE(Crear());
    ASSERT_EQ(ventana_->Registro().Count(), 2);
    EXPECT_EQ(ventana_->Registro().Tarifa(0), "Movil");
    // Priced by the entry its section names.
    EXPECT_EQ(ventana_->Registro().Conexion(1), "Movistar");
    EXPECT_EQ(ventana_->Registro().Tarifa(1), "Movil");
}

} // namespace
} // namespace brivalon
