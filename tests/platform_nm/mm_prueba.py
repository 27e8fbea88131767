'''ModemManager for the meter's tests: its object manager and the modems the test adds.'''

import dbus
from dbusmock import MOCK_IFACE

BUS_NAME = 'org.freedesktop.ModemManager1'
MAIN_OBJ = '/org/freedesktop/ModemManager1'
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True


def load(mock, parameters):
    mock.cuenta = 0


@dbus.service.method(MOCK_IFACE, in_signature='ssss', out_signature='s')
def AnadirModem(self, fabricante, modelo, puerto, dispositivo):
    ruta = MAIN_OBJ + '/Modem/%d' % self.cuenta
    self.cuenta += 1
    self.AddObject(ruta, 'org.freedesktop.ModemManager1.Modem', {
        'Manufacturer': fabricante,
        'Model': modelo,
        'PrimaryPort': puerto,
        'Device': dispositivo,
    }, [])
    self.object_manager_emit_added(ruta)
    return ruta
