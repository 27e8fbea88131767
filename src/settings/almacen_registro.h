#pragma once
// The registry store: root keys, nested keys and named values, reached through handles in the
// manner of the registry's own calls (open, create, query, set, delete, enumerate, close), with
// the registry's result codes. cQueryReg works over it; on a system with a registry of its own a
// store may forward to it, elsewhere AlmacenArchivo keeps the keys in a REGEDIT4 text file.
//
// Model:
// - Six root keys, always present and never deleted, named by the registry's predefined
//   handles. HKEY_PERFORMANCE_DATA (0x80000004) is no root of this store: it is an invalid
//   handle, as is any other value that is not a root or an open key.
// - Keys hold subkeys and values. Key and value names compare case-insensitively (ASCII) and
//   keep the case they were created with. Subkeys are listed in the order of their names
//   (case-insensitive), values in the order they were first set.
// - A value is a type code and bytes: REG_SZ (1) text with its terminating zero, REG_BINARY
//   (3) bytes, REG_DWORD (4) four bytes, least significant first; other type codes are kept as
//   their bytes. The unnamed value "" is the key's default value.
// - Texts are UTF-8 in memory. Lengths of names and data are counted in bytes.
// - Reading needs no particular access (as on the Windows 95 family); setting or deleting a
//   value needs KEY_SET_VALUE in the handle's access, and creating a missing subkey through an
//   open key needs KEY_CREATE_SUB_KEY. Root handles have every access.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brivalon {

// A root key or an open key.
using HClave = uint32_t;

inline constexpr HClave kHkeyClassesRoot = 0x80000000u;
inline constexpr HClave kHkeyCurrentUser = 0x80000001u;
inline constexpr HClave kHkeyLocalMachine = 0x80000002u;
inline constexpr HClave kHkeyUsers = 0x80000003u;
inline constexpr HClave kHkeyPerformanceData = 0x80000004u; // not a root of the store
inline constexpr HClave kHkeyCurrentConfig = 0x80000005u;
inline constexpr HClave kHkeyDynData = 0x80000006u;

// The six roots in table order, with their full names ("HKEY_LOCAL_MACHINE") and short
// prefixes ("HKLM\").
struct RaizRegistro {
    HClave clave;
    const char* nombre;
    const char* prefijo;
};
inline constexpr RaizRegistro kRaicesRegistro[6] = {
    {kHkeyClassesRoot, "HKEY_CLASSES_ROOT", "HKCR\\"},
    {kHkeyCurrentUser, "HKEY_CURRENT_USER", "HKCU\\"},
    {kHkeyLocalMachine, "HKEY_LOCAL_MACHINE", "HKLM\\"},
    {kHkeyUsers, "HKEY_USERS", "HKU\\"},
    {kHkeyCurrentConfig, "HKEY_CURRENT_CONFIG", "HKCC\\"},
    {kHkeyDynData, "HKEY_DYN_DATA", "HKDD\\"},
};
// Whether the handle is one of the six roots.
bool EsRaizRegistro(HClave clave);

// Value types.
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;

// Access rights.
inline constexpr uint32_t kKeyQueryValue = 0x0001;
inline constexpr uint32_t kKeySetValue = 0x0002;
inline constexpr uint32_t kKeyCreateSubKey = 0x0004;
inline constexpr uint32_t kKeyEnumerateSubKeys = 0x0008;
inline constexpr uint32_t kKeyRead = 0x20019;
inline constexpr uint32_t kKeyWrite = 0x20006;
inline constexpr uint32_t kKeyAllAccess = 0xF003F;

// Result codes (the system's error codes).
inline constexpr int32_t kRegExito = 0;             // ERROR_SUCCESS
inline constexpr int32_t kRegNoEncontrado = 2;      // ERROR_FILE_NOT_FOUND
inline constexpr int32_t kRegAccesoDenegado = 5;    // ERROR_ACCESS_DENIED
inline constexpr int32_t kRegHandleInvalido = 6;    // ERROR_INVALID_HANDLE
inline constexpr int32_t kRegMasDatos = 234;        // ERROR_MORE_DATA
inline constexpr int32_t kRegNoHayMas = 259;        // ERROR_NO_MORE_ITEMS
inline constexpr int32_t kRegFalloEscritura = 1016; // ERROR_REGISTRY_IO_FAILED
inline constexpr int32_t kRegClaveBorrada = 1018;   // ERROR_KEY_DELETED

// What the key information call gives.
struct InfoClave {
    uint32_t subclaves = 0;
    uint32_t max_nombre_subclave = 0; // longest subkey name, in bytes
    uint32_t valores = 0;
    uint32_t max_nombre_valor = 0; // longest value name, in bytes
    uint32_t max_datos = 0;        // longest value data, in bytes
};

// Bytes of a text value: the text followed by its terminating zero.
std::vector<uint8_t> DatosTexto(std::string_view texto);
// Bytes of a 32-bit number value.
std::vector<uint8_t> DatosDword(uint32_t n);

class AlmacenRegistro {
public:
    virtual ~AlmacenRegistro() = default;

    // RegOpenKeyEx: opens the subkey ("" for the key itself) of an open key or a root.
    // Components of the subkey are separated by "\"; empty components are ignored.
    virtual int32_t Abrir(HClave clave, std::string_view subclave, uint32_t acceso,
                          HClave& abierta) = 0;
    // RegCreateKey: opens the subkey with full access, creating it and any missing key on the
    // way.
    virtual int32_t Crear(HClave clave, std::string_view subclave, HClave& abierta) = 0;
    // RegCloseKey. Closing a root succeeds and leaves it usable.
    virtual int32_t Cerrar(HClave clave) = 0;
    // RegQueryValueEx: the type and the whole data of a value.
    virtual int32_t ConsultarValor(HClave clave, std::string_view nombre, uint32_t& tipo,
                                   std::vector<uint8_t>& datos) = 0;
    // RegSetValueEx: creates the value or replaces its type and data.
    virtual int32_t FijarValor(HClave clave, std::string_view nombre, uint32_t tipo,
                               std::span<const uint8_t> datos) = 0;
    // RegDeleteValue.
    virtual int32_t BorrarValor(HClave clave, std::string_view nombre) = 0;
    // RegDeleteKey: deletes a key that has no subkeys (kRegAccesoDenegado when it has some, and
    // for a root). An empty subkey deletes the open key itself. Handles still open on the
    // deleted key give kRegClaveBorrada.
    virtual int32_t BorrarClave(HClave clave, std::string_view subclave) = 0;
    // RegEnumKeyEx: the name of the subkey at the index; kRegNoHayMas past the last.
    virtual int32_t EnumerarClave(HClave clave, uint32_t indice, std::string& nombre) = 0;
    // RegEnumValue: the name, type and data of the value at the index; kRegNoHayMas past the
    // last.
    virtual int32_t EnumerarValor(HClave clave, uint32_t indice, std::string& nombre,
                                  uint32_t& tipo, std::vector<uint8_t>& datos) = 0;
    // RegQueryInfoKey.
    virtual int32_t ConsultarInfo(HClave clave, InfoClave& info) = 0;

    // GetWindowsDirectory and GetSystemDirectory.
    virtual std::string CarpetaWindows() const = 0;
    virtual std::string CarpetaSistema() const = 0;
};

// The store in memory.
class AlmacenMemoria : public AlmacenRegistro {
public:
    AlmacenMemoria();
    ~AlmacenMemoria() override;
    AlmacenMemoria(const AlmacenMemoria&) = delete;
    AlmacenMemoria& operator=(const AlmacenMemoria&) = delete;

    int32_t Abrir(HClave clave, std::string_view subclave, uint32_t acceso,
                  HClave& abierta) override;
    int32_t Crear(HClave clave, std::string_view subclave, HClave& abierta) override;
    int32_t Cerrar(HClave clave) override;
    int32_t ConsultarValor(HClave clave, std::string_view nombre, uint32_t& tipo,
                           std::vector<uint8_t>& datos) override;
    int32_t FijarValor(HClave clave, std::string_view nombre, uint32_t tipo,
                       std::span<const uint8_t> datos) override;
    int32_t BorrarValor(HClave clave, std::string_view nombre) override;
    int32_t BorrarClave(HClave clave, std::string_view subclave) override;
    int32_t EnumerarClave(HClave clave, uint32_t indice, std::string& nombre) override;
    int32_t EnumerarValor(HClave clave, uint32_t indice, std::string& nombre, uint32_t& tipo,
                          std::vector<uint8_t>& datos) override;
    int32_t ConsultarInfo(HClave clave, InfoClave& info) override;

    std::string CarpetaWindows() const override { return carpeta_windows_; }
    std::string CarpetaSistema() const override { return carpeta_sistema_; }
    // "C:\WINDOWS" and "C:\WINDOWS\SYSTEM" until set.
    void FijarCarpetaWindows(std::string carpeta) { carpeta_windows_ = std::move(carpeta); }
    void FijarCarpetaSistema(std::string carpeta) { carpeta_sistema_ = std::move(carpeta); }

    // How many keys are open (roots not counted): lets callers show that they close theirs.
    size_t ClavesAbiertas() const { return abiertas_.size(); }

protected:
    struct Valor {
        std::string nombre;
        uint32_t tipo = 0;
        std::vector<uint8_t> datos;
    };
    struct Nodo {
        std::string nombre;
        std::vector<Valor> valores;
        // By the name in upper case, which gives the listing order.
        std::map<std::string, std::shared_ptr<Nodo>> hijos;
        Nodo* padre = nullptr;
        bool borrado = false;
    };

    // Called after every change of keys or values; its result is the change's result code.
    virtual int32_t Modificado() { return kRegExito; }

    Nodo& RaizNodo(int i) { return *raices_[static_cast<size_t>(i)]; }
    const Nodo& RaizNodo(int i) const { return *raices_[static_cast<size_t>(i)]; }
    // The key of the path below a root (components separated by "\"), created when missing.
    Nodo& CrearRuta(Nodo& desde, std::string_view ruta);
    void Vaciar();

private:
    struct Abierta {
        std::shared_ptr<Nodo> nodo;
        uint32_t acceso = 0;
    };
    // The key of a handle and the access it was opened with; kRegHandleInvalido or
    // kRegClaveBorrada when it does not name a live key.
    int32_t Resolver(HClave clave, std::shared_ptr<Nodo>& nodo, uint32_t& acceso) const;
    HClave NuevoHandle(std::shared_ptr<Nodo> nodo, uint32_t acceso);

    std::shared_ptr<Nodo> raices_[6];
    std::unordered_map<HClave, Abierta> abiertas_;
    HClave siguiente_ = 0x100;
    std::string carpeta_windows_ = "C:\\WINDOWS";
    std::string carpeta_sistema_ = "C:\\WINDOWS\\SYSTEM";
};

// The store kept in a REGEDIT4 text file (Windows-1252, CR LF line ends):
//
//     REGEDIT4
//
//     [HKEY_CURRENT_USER\Software\Brivalon]
//     @="predeterminado"
//     "Nombre"="texto con \"comillas\" y \\"
//     "N"=dword:0000000a
//     "B"=hex:01,ff
//     "Otro"=hex(7):61,00,00
//
// Every key has its section (a root only when it holds values), so that keys without values
// stay. The file is read once, when the store is made; every change is written at once, the
// whole file atomically. Reading accepts CR LF or LF line ends, ";" comment lines, blanks
// around "=" and hex data continued on the next line after a closing "\".
//
// A missing file is an empty store. A damaged file keeps every line that could be read, and
// Problema tells what was lost; before the file is first rewritten, a copy of it is kept
// beside it under a dated name ("Registro-AAAAMMDD-HHMMSS.reg"). A file that cannot be read
// at all, or a write that fails, makes the changes stay in memory only: the change gives
// kRegFalloEscritura and Problema says why.
class AlmacenArchivo : public AlmacenMemoria {
public:
    explicit AlmacenArchivo(std::filesystem::path ruta);

    const std::filesystem::path& Ruta() const { return ruta_; }
    // A Spanish text about the problems with the file (damage found at loading, the copy kept,
    // a write that failed); "" when there is none.
    std::string Problema() const;
    // The dated copy of the damaged file, once made.
    const std::filesystem::path& CopiaDanado() const { return copia_; }

    // The file's text for the store as it is, as written to disk (Windows-1252).
    std::string TextoArchivo() const;

protected:
    int32_t Modificado() override;

private:
    void Cargar();
    void Leer(std::string_view texto);

    std::filesystem::path ruta_;
    std::string aviso_carga_, aviso_escritura_;
    std::filesystem::path copia_;
    bool danado_ = false;     // the file on disk is damaged and not yet copied
    bool no_guardar_ = false; // the file could not be read: never overwrite it
};

} // namespace brivalon
