#pragma once
// cQueryReg: the registry as the rest of the program sees it. Keys are named by one text path
// that starts with the root, in full ("HKEY_LOCAL_MACHINE\Software") or by its short prefix
// ("HKLM\Software"); the class reads text, number and byte-array values, writes values,
// deletes values and whole keys, lists the subkeys and the values of a key, finds the
// well-known folders and registers file extensions. It works over a registry store
// (AlmacenRegistro), given to it when it is made.
//
// No operation shows a message: readers give their empty result on any failure, writers and
// deleters return the registry's result code, listings return false when the key does not
// open.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/variante.h"
#include "settings/almacen_registro.h"

namespace brivalon {

// A value in its own kind: nothing, text, 32-bit number or byte array.
using ValorReg = std::variant<std::monostate, std::string, uint32_t, std::vector<uint8_t>>;

// A path split into its root and the subkey below it.
struct RutaRegistro {
    HClave raiz = kHkeyCurrentUser;
    std::string subclave;
    bool operator==(const RutaRegistro&) const = default;
};

// The collections that ShellFolders fills: texts by name, in the order added. Names compare
// case-insensitively; a name already there keeps its first text.
class ColeccionReg {
public:
    bool Add(std::string nombre, std::string texto);
    // The text of the name; none when the name is not there.
    const std::string* Item(std::string_view nombre) const;
    size_t Count() const { return elementos_.size(); }
    void Clear() { elementos_.clear(); }
    const std::vector<std::pair<std::string, std::string>>& Elementos() const { return elementos_; }

private:
    std::vector<std::pair<std::string, std::string>> elementos_;
};

class cQueryReg {
public:
    explicit cQueryReg(AlmacenRegistro& almacen);
    explicit cQueryReg(std::shared_ptr<AlmacenRegistro> almacen);

    // Splitting a path: when "HKEY_" occurs in it, the text before the first "\" is a root
    // name (all of it without a "\") and the rest the subkey; else a short prefix ("HKLM\")
    // gives the root; else the whole path is the subkey under the given root, HKEY_CLASSES_ROOT
    // when that is not one of the six. A root name outside the table gives HKEY_CLASSES_ROOT.
    // Names and prefixes are recognised in any case.
    static RutaRegistro DividirRuta(std::string_view ruta, HClave raiz = kHkeyCurrentUser);

    // Formatted results: "0x0000000A (10)"; "0A FF 01 "; and, with the digits alone, "A FF 1 ".
    static std::string FormatoNumero(uint32_t n);
    static std::string FormatoBytes(const std::vector<uint8_t>& d);
    static std::string FormatoBytesCorto(const std::vector<uint8_t>& d);

    // Readers. The number of a REG_DWORD value (0 when absent or of another type), or its
    // formatted text.
    uint32_t GetRegDWord(std::string_view ruta, std::string_view nombre = "",
                         HClave raiz = kHkeyCurrentUser);
    std::string GetRegDWordFormato(std::string_view ruta, std::string_view nombre = "",
                                   HClave raiz = kHkeyCurrentUser);
    // The value in its own kind (text, number or bytes; the formatted text for numbers and
    // bytes when asked); nothing when the key or value is missing or of another type.
    ValorReg GetReg(std::string_view ruta, std::string_view nombre = "",
                    HClave raiz = kHkeyCurrentUser, bool formato = false);
    // The bytes of a REG_BINARY value (none when absent or of another type), or their text.
    std::vector<uint8_t> GetRegBinary(std::string_view ruta, std::string_view nombre = "",
                                      HClave raiz = kHkeyCurrentUser);
    std::string GetRegBinaryFormato(std::string_view ruta, std::string_view nombre = "",
                                    HClave raiz = kHkeyCurrentUser);
    // The text of a REG_SZ value; "" when the key or value is missing, empty or not text.
    std::string GetRegString(std::string_view ruta, std::string_view nombre = "",
                             HClave raiz = kHkeyCurrentUser);
    // The default value, as text, of the key below the root (the path is not split); a root
    // other than the first four of the table reads under HKEY_CLASSES_ROOT. "" on failure, when
    // empty, and when the text does not fit 300 characters with its terminating zero.
    std::string QueryRegBase(std::string_view subclave, HClave raiz = kHkeyClassesRoot);

    // The registry calls over open keys. Name and data lengths follow the registry: in, the
    // room given (for names, counting the terminating zero); out, what was stored (names
    // without it). Too little room gives kRegMasDatos.
    int32_t OpenKeyEx(HClave raiz, std::string_view subclave, uint32_t opciones, uint32_t acceso,
                      HClave& abierta);
    // Opens with query access; the access given is not used.
    int32_t OpenKeyQuery(HClave raiz, std::string_view subclave, uint32_t opciones, uint32_t acceso,
                         HClave& abierta);
    int32_t EnumValueString(HClave clave, uint32_t indice, std::string& nombre,
                            uint32_t& long_nombre, uint32_t reservado, uint32_t& tipo,
                            std::string& datos, uint32_t& long_datos);
    int32_t EnumValue(HClave clave, uint32_t indice, std::string& nombre, uint32_t& long_nombre,
                      uint32_t reservado, uint32_t& tipo, std::vector<uint8_t>& datos,
                      uint32_t& long_datos);
    int32_t CloseKey(HClave clave);
    int32_t QueryInfoKey(HClave clave, uint32_t& max_nombre_valor);
    int32_t QueryInfoKey(HClave clave, InfoClave& info);
    int32_t EnumKeyEx(HClave clave, uint32_t indice, std::string& nombre, uint32_t& long_nombre);
    // Writes a text value: the text with its terminating zero, cut or padded with zeros to
    // the length.
    int32_t RegSetValue2(HClave clave, std::string_view nombre, uint32_t reservado,
                         std::string_view datos, uint32_t longitud);
    // Deletes one key that has no subkeys.
    int32_t DeleteKeyWin95(HClave raiz, std::string_view subclave);

    // Well-known folders: every text value of the Explorer's "Shell Folders" key of
    // HKEY_USERS\.Default, those of HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion
    // whose text holds ":\" (a path), then "WindowsDir" and "SystemDir" (paths only). Fills
    // both collections and gives the paths when asked for them, else the key each name was
    // found under.
    const ColeccionReg& ShellFolders(bool rutas = false);
    // The path of one well-known folder, read anew from its key (the Windows and system folders
    // as found); "" for a name not found.
    std::string GetFolder(std::string_view nombre);

    // Registers the extension with a program for a verb: the extension's type identifier
    // (extension + "progID" when none is given), its description, and the verb's command under
    // HKEY_LOCAL_MACHINE\Software\Classes\<type>\shell.
    void AsociarExt(std::string_view extension, std::string_view programa = "",
                    std::string_view verbo = "open", bool predeterminado = true,
                    std::string_view tipo = "", std::string_view descripcion = "");
    // Removes the extension's key and its type identifier's key under HKEY_CLASSES_ROOT.
    void DesasociarExt(std::string_view extension);

    // Writes a value, creating the key when it is missing and crear is true. Type 1 writes the
    // value's text, type 4 its 32-bit number, type 3 one byte (its number's low 8 bits); any
    // other type writes nothing. Numbers come from numbers, Booleans (true is -1) and the
    // leading number of texts.
    int32_t SetReg(std::string_view ruta, std::string_view nombre, const Variante& valor,
                   HClave raiz = kHkeyCurrentUser, uint32_t tipo = kRegSz, bool crear = true);
    // Deletes the named value, or without a name the key with all its subkeys. A root other
    // than the first four of the table counts as HKEY_CLASSES_ROOT.
    int32_t DeleteKey(std::string_view ruta, std::string_view nombre = "",
                      HClave raiz = kHkeyCurrentUser);
    // The subkeys' names at 1..n, index 0 blank; false when the key does not open. A path
    // without a root names a key under HKEY_CLASSES_ROOT.
    bool EnumKeys(std::vector<std::string>& lista, std::string_view ruta);
    // The values as name and data text pairs at 1 and 2, 3 and 4...; index 0 blank.
    bool EnumValues(std::vector<std::string>& lista, std::string_view ruta);

    AlmacenRegistro& Almacen() { return *almacen_; }

private:
    // The type and data of a value; false when the key does not open or the value is missing.
    bool Leer(std::string_view ruta, std::string_view nombre, HClave raiz, uint32_t& tipo,
              std::vector<uint8_t>& datos);
    int32_t BorrarArbol(HClave padre, const std::string& subclave);
    // The default value of a subkey, created when missing, as RegSetValue does.
    int32_t FijarPredeterminado(HClave clave, std::string_view subclave, std::string_view texto);
    void AnadirCarpetas(HClave raiz, std::string_view subclave, bool solo_rutas);

    std::shared_ptr<AlmacenRegistro> propio_;
    AlmacenRegistro* almacen_;
    ColeccionReg carpetas_, origenes_;
};

} // namespace brivalon
