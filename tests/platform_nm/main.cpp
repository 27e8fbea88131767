// QtDBus delivers NetworkManager's signals through the event loop: the tests run with an
// application object. No test may reach the machine's system bus: it is pointed at nothing.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtGlobal>

int main(int argc, char** argv) {
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/brivalon-prueba");
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication aplicacion(argc, argv);
    return RUN_ALL_TESTS();
}
