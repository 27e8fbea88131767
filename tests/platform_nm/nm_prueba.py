'''NetworkManager for the meter's tests: python-dbusmock's networkmanager template with what it
lacks: modem devices, dial-up connections of every kind, dials that go through activating and
wait for the test, dials refused at once or after trying, and hang-ups that end with a reason.
'''

import dbus
import dbusmock
from dbusmock import MOCK_IFACE
from dbusmock.templates import networkmanager as _nm
from dbusmock.templates.networkmanager import *  # noqa: F401,F403 (the template's own methods)

BUS_NAME = _nm.BUS_NAME
MAIN_OBJ = _nm.MAIN_OBJ
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

ACTIVANDO, ACTIVADA, DESACTIVANDO, DESACTIVADA = 1, 2, 3, 4


def load(mock, parameters):
    _nm.load(mock, parameters)
    gestor = dbusmock.get_object(_nm.MANAGER_OBJ)
    gestor.activate_connection = _activar
    gestor.deactivate_connection = _desactivar
    gestor.rechazos = {}
    gestor.cuenta = 0


def _gestor():
    return dbusmock.get_object(_nm.MANAGER_OBJ)


def _raiz():
    return dbusmock.get_object(MAIN_OBJ)


def _crear_activa(conexion, estado):
    gestor = _gestor()
    raiz = _raiz()
    ajustes = dbusmock.get_object(conexion).settings['connection']
    dispositivos = [d for d in gestor.GetDevices()
                    if conexion in dbusmock.get_object(d).Get(_nm.DEVICE_IFACE,
                                                              'AvailableConnections')]
    gestor.cuenta += 1
    ruta = '/org/freedesktop/NetworkManager/ActiveConnection/%d' % gestor.cuenta
    raiz.AddObject(ruta, _nm.ACTIVE_CONNECTION_IFACE, {
        'Devices': dbus.Array([dbus.ObjectPath(d) for d in dispositivos[:1]], signature='o'),
        'Type': ajustes['type'],
        'Id': ajustes['id'],
        'Uuid': ajustes['uuid'],
        'Connection': dbus.ObjectPath(conexion),
        'SpecificObject': dbus.ObjectPath('/'),
        'State': dbus.UInt32(estado),
        'Default': False,
        'Vpn': False,
    }, [])
    raiz.object_manager_emit_added(ruta)
    activas = gestor.Get(_nm.MANAGER_IFACE, 'ActiveConnections')
    activas.append(dbus.ObjectPath(ruta))
    gestor.Set(_nm.MANAGER_IFACE, 'ActiveConnections', dbus.Array(activas, signature='o'))
    return ruta, dispositivos


def _activar(self, conexion, dispositivo, especifico):
    error = self.rechazos.get(str(conexion))
    if error:
        raise dbus.exceptions.DBusException('refused by the test', name=error)
    if not [d for d in self.GetDevices()
            if conexion in dbusmock.get_object(d).Get(_nm.DEVICE_IFACE, 'AvailableConnections')]:
        raise dbus.exceptions.DBusException('No suitable device found for this connection',
                                            name='org.freedesktop.NetworkManager.UnknownDevice')
    ruta, _ = _crear_activa(str(conexion), ACTIVANDO)
    return dbus.ObjectPath(ruta)


def _terminar(ruta, razon):
    gestor = _gestor()
    raiz = _raiz()
    activa = dbusmock.get_object(ruta)
    for estado in (DESACTIVANDO, DESACTIVADA):
        activa.EmitSignal(_nm.ACTIVE_CONNECTION_IFACE, 'StateChanged', 'uu',
                          [dbus.UInt32(estado), dbus.UInt32(razon)])
        activa.Set(_nm.ACTIVE_CONNECTION_IFACE, 'State', dbus.UInt32(estado))
    activas = [a for a in gestor.Get(_nm.MANAGER_IFACE, 'ActiveConnections') if a != ruta]
    gestor.Set(_nm.MANAGER_IFACE, 'ActiveConnections', dbus.Array(activas, signature='o'))
    raiz.object_manager_emit_removed(ruta)
    raiz.RemoveObject(ruta)


def _desactivar(self, ruta):
    if str(ruta) not in [str(a) for a in self.Get(_nm.MANAGER_IFACE, 'ActiveConnections')]:
        raise dbus.exceptions.DBusException('Not active',
                                            name='org.freedesktop.NetworkManager.ConnectionNotActive')
    _terminar(str(ruta), 2)  # the user's hang-up


@dbus.service.method(MOCK_IFACE, in_signature='sssu', out_signature='s')
def AnadirDispositivo(self, nombre, interfaz, controlador, tipo):
    '''A device (8 a modem, 5 Bluetooth, 1 ethernet, 2 Wi-Fi) without connections.'''
    ruta = '/org/freedesktop/NetworkManager/Devices/' + nombre
    self.AddObject(ruta, _nm.DEVICE_IFACE, {
        'DeviceType': dbus.UInt32(tipo),
        'State': dbus.UInt32(30),
        'StateReason': dbus.Struct((dbus.UInt32(30), dbus.UInt32(0)), signature='uu'),
        'Interface': interfaz,
        'IpInterface': '',
        'Driver': controlador,
        'ActiveConnection': dbus.ObjectPath('/'),
        'AvailableConnections': dbus.Array([], signature='o'),
        'Managed': True,
    }, [])
    self.object_manager_emit_added(ruta)
    gestor = _gestor()
    dispositivos = gestor.Get(_nm.MANAGER_IFACE, 'Devices')
    dispositivos.append(dbus.ObjectPath(ruta))
    gestor.Set(_nm.MANAGER_IFACE, 'Devices', dispositivos)
    return ruta


@dbus.service.method(MOCK_IFACE, in_signature='ssssis', out_signature='s')
def AnadirConexion(self, dispositivo, id_, uuid, tipo, medida, tipo_bluetooth):
    '''A connection of the given type, metered value and Bluetooth type ("" for none), that
    the device (when given) can carry.'''
    ajustes = {'connection': {'id': id_, 'uuid': uuid, 'type': tipo,
                              'metered': dbus.Int32(medida)}}
    if tipo_bluetooth:
        ajustes['bluetooth'] = {'type': tipo_bluetooth}
    ruta = self.SettingsAddConnection(ajustes)
    if dispositivo:
        d = dbusmock.get_object(dispositivo)
        disponibles = d.Get(_nm.DEVICE_IFACE, 'AvailableConnections')
        disponibles.append(dbus.ObjectPath(ruta))
        d.Set(_nm.DEVICE_IFACE, 'AvailableConnections', disponibles)
    return ruta


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='')
def Rechazar(self, conexion, error):
    '''ActivateConnection of that connection answers with that D-Bus error ("": it does not).'''
    _gestor().rechazos[conexion] = error


@dbus.service.method(MOCK_IFACE, in_signature='s', out_signature='s')
def Activada(self, conexion):
    '''An active connection already activated, as NetworkManager finds it when it starts.'''
    ruta, _ = _crear_activa(conexion, ACTIVADA)
    return ruta


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='')
def Conectar(self, ruta, interfaz_ip):
    '''The dial answered: the device gets its IP interface, the connection is activated.'''
    activa = dbusmock.get_object(ruta)
    for d in activa.Get(_nm.ACTIVE_CONNECTION_IFACE, 'Devices'):
        dbusmock.get_object(d).Set(_nm.DEVICE_IFACE, 'IpInterface', interfaz_ip)
    activa.EmitSignal(_nm.ACTIVE_CONNECTION_IFACE, 'StateChanged', 'uu',
                      [dbus.UInt32(ACTIVADA), dbus.UInt32(1)])
    activa.Set(_nm.ACTIVE_CONNECTION_IFACE, 'State', dbus.UInt32(ACTIVADA))


@dbus.service.method(MOCK_IFACE, in_signature='suu', out_signature='')
def Fallar(self, ruta, razon_dispositivo, razon_activa):
    '''The dial failed: its device (when razon_dispositivo is not 0) fails with that reason,
    then the active connection ends with its own.'''
    activa = dbusmock.get_object(ruta)
    if razon_dispositivo:
        for d in activa.Get(_nm.ACTIVE_CONNECTION_IFACE, 'Devices'):
            dev = dbusmock.get_object(d)
            antes = dev.Get(_nm.DEVICE_IFACE, 'State')
            dev.Set(_nm.DEVICE_IFACE, 'State', dbus.UInt32(120))
            dev.EmitSignal(_nm.DEVICE_IFACE, 'StateChanged', 'uuu',
                           [dbus.UInt32(120), antes, dbus.UInt32(razon_dispositivo)])
    _terminar(ruta, razon_activa)


@dbus.service.method(MOCK_IFACE, in_signature='su', out_signature='')
def Rafaga(self, dispositivo, n):
    '''n property changes of a device, one signal each (for the benchmarks).'''
    d = dbusmock.get_object(dispositivo)
    for i in range(n):
        d.Set(_nm.DEVICE_IFACE, 'Driver', 'option%d' % (i % 2))
