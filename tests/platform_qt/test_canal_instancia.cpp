// The running meter's door for a second start: a request reaches the listener, nobody else may
// open the door, and a door left behind by a crashed meter does not keep the next one deaf.

#include <gtest/gtest.h>

#include <QStringList>

#include <sys/stat.h>

#include "core/archivo.h"
#include "platform/qt/canal_instancia.h"
#include "platform_qt/esperar.h"
#include "support/carpeta_temporal.h"

namespace brivalon {
namespace {

using prueba::CarpetaTemporal;

TEST(CanalInstancia, LaPeticionLlegaYSoloElUsuarioAbre) {
    struct Caso {
        const char* nombre;
        bool restos; // a socket file of a meter that ended without removing it
    };
    for (const Caso c : {Caso{"carpeta limpia", false}, Caso{"restos de un cierre", true}}) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal carpeta;
        const QString ruta = QString::fromStdString((carpeta / "brivalon.sock").string());
        if (c.restos) EscribirAtomico(carpeta / "brivalon.sock", "");
        // Nobody listens yet: the second start learns it.
        EXPECT_FALSE(CanalInstancia::Pedir(ruta, CanalInstancia::kMostrar));

        CanalInstancia canal(ruta);
        QStringList recibidas;
        QObject::connect(&canal, &CanalInstancia::pedido,
                         [&recibidas](const QString& p) { recibidas << p; });
        ASSERT_TRUE(canal.Escuchar());
        struct stat st {};
        ASSERT_EQ(::lstat(ruta.toLocal8Bit().constData(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_mode & 077, 0u);

        EXPECT_TRUE(CanalInstancia::Pedir(ruta, CanalInstancia::kMostrar));
        EXPECT_TRUE(CanalInstancia::Pedir(ruta, "otra cosa"));
        ASSERT_TRUE(prueba::EsperarA([&recibidas] { return recibidas.size() == 2; }));
        EXPECT_EQ(recibidas, (QStringList{CanalInstancia::kMostrar, "otra cosa"}));
    }
}

} // namespace
} // namespace brivalon
