/*
 * Reads, writes, lists and deletes registry keys and values through an AlmacenRegistro, with text
 * paths or with open handles. Calls that take a path first turn it into a root and a subkey with
 * DividirRuta, then open the key, do their work and close it again. The thin wrappers take handles
 * instead, and a handle got from OpenKeyEx or OpenKeyQuery stays open until the caller passes it
 * to CloseKey. ShellFolders fills two collections kept in the object, folder texts and the keys
 * they came from, and GetFolder answers from them. AsociarExt and DesasociarExt build file
 * associations out of the same calls.
 */
#include "settings/consulta_reg.h"

#include <cmath>
#include <cstdio>

#include "core/texto.h"

namespace brivalon {
namespace {

// Only ASCII letters change, whatever the locale, so the bytes of accented UTF-8 letters compare
// exactly, as the store compares its names.
char Mayuscula(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Sizes are compared first, so the loop can index both texts with one counter.
bool IgualSinCaso(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Mayuscula(a[i]) != Mayuscula(b[i])) return false;
    return true;
}

bool EmpiezaSinCaso(std::string_view s, std::string_view prefijo) {
    return s.size() >= prefijo.size() && IgualSinCaso(s.substr(0, prefijo.size()), prefijo);
}

// The bound is written as a sum because the sizes are unsigned: s.size() - parte.size() would wrap
// round when s is the shorter text. Here a shorter s simply gives false.
bool ContieneSinCaso(std::string_view s, std::string_view parte) {
    for (size_t i = 0; i + parte.size() <= s.size(); ++i)
        if (IgualSinCaso(s.substr(i, parte.size()), parte)) return true;
    return false;
}

// One of HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and HKEY_USERS.
bool EsDeLasCuatroPrimeras(HClave raiz) {
    // Relies on these four handles being consecutive, 0x80000000 to 0x80000003.
    // HKEY_CURRENT_CONFIG and HKEY_DYN_DATA lie above the range and give false.
    return raiz >= kHkeyClassesRoot && raiz <= kHkeyUsers;
}

// Blanks removed from both ends, as the program's trimming does.
std::string_view SinEspacios(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // Only the blank character is removed; tabs and line ends stay. The result is a view into the
    // caller's text and must not outlive it.
    return s;
}

// Cuts at the first zero byte. Without one, find gives npos and substr keeps the whole text.
std::string HastaElCero(const std::vector<uint8_t>& d) {
    std::string s(d.begin(), d.end());
    return s.substr(0, s.find('\0'));
}

// A 32-bit number of up to four bytes, least significant first.
uint32_t Numero(const std::vector<uint8_t>& d) {
    // Goes from the last byte to the first, so that d[0] ends up lowest: 0A 01 gives 0x01, then
    // 0x010A, which is 266. No bytes give 0.
    uint32_t n = 0;
    for (size_t i = d.size(); i-- > 0;) n = n << 8 | d[i];
    return n;
}

// Turns whichever type the variant holds into a whole number. True is -1, so it becomes FF in a
// one-byte value and FFFFFFFF in a 32-bit one; text counts through NumeroInicial and a date
// through its Ole number. Types not tested here give 0.
int64_t NumeroDe(const Variante& v) {
    if (const auto* n = std::get_if<int64_t>(&v)) return *n;
    if (const auto* d = std::get_if<double>(&v)) return static_cast<int64_t>(RedondeoPar(*d));
    if (const auto* b = std::get_if<bool>(&v)) return *b ? -1 : 0;
    if (const auto* t = std::get_if<std::string>(&v))
        return static_cast<int64_t>(RedondeoPar(NumeroInicial(*t)));
    if (const auto* f = std::get_if<FechaHora>(&v))
        return static_cast<int64_t>(RedondeoPar(f->Ole()));
    return 0;
}

} // namespace

// ---- ColeccionReg ----

bool ColeccionReg::Add(std::string nombre, std::string texto) {
    // The first entry under a name wins: a later one that differs at most in ASCII case is refused
    // and leaves the stored text as it was. AnadirCarpetas depends on this result.
    if (Item(nombre)) return false;
    elementos_.emplace_back(std::move(nombre), std::move(texto));
    return true;
}

// Searches in order of insertion. The pointer leads into the collection itself, so it must not be
// used after the collection is cleared; nullptr means no such name.
const std::string* ColeccionReg::Item(std::string_view nombre) const {
    for (const auto& [n, t] : elementos_)
        if (IgualSinCaso(n, nombre)) return &t;
    return nullptr;
}

// ---- cQueryReg ----

cQueryReg::cQueryReg(AlmacenRegistro& almacen) : almacen_(&almacen) {}

// Shares ownership of the store, whereas the constructor taking a reference needs the caller to
// keep the store alive. almacen_ is initialised from propio_, so propio_ has to be declared before
// it in the class.
cQueryReg::cQueryReg(std::shared_ptr<AlmacenRegistro> almacen)
    : propio_(std::move(almacen)), almacen_(propio_.get()) {}

// Finds the root and the subkey in a path. A full root name is tried first, then a short prefix,
// and only a path with neither uses the raiz argument.
RutaRegistro cQueryReg::DividirRuta(std::string_view ruta, HClave raiz) {
    RutaRegistro r;
    if (ContieneSinCaso(ruta, "HKEY_")) {
        // The root name is the text before the first backslash: "HKEY_USERS\A\B" gives HKEY_USERS
        // and "A\B". Without a backslash p is npos, so the whole path is the name and the subkey
        // is empty, which opens the root itself.
        const size_t p = ruta.find('\\');
        const std::string_view nombre = ruta.substr(0, p);
        r.subclave = p == std::string_view::npos ? "" : std::string(ruta.substr(p + 1));
        // Stands when the first component matches none of the six full names; the raiz argument
        // plays no part in this branch.
        r.raiz = kHkeyClassesRoot;
        for (const auto& e : kRaicesRegistro)
            if (IgualSinCaso(nombre, e.nombre)) r.raiz = e.clave;
        return r;
    }
    // The prefixes include their backslash, so "hklm\Software" gives HKEY_LOCAL_MACHINE and
    // "Software", while a bare "HKLM" is taken as a subkey name below.
    for (const auto& e : kRaicesRegistro) {
        if (EmpiezaSinCaso(ruta, e.prefijo)) {
            r.raiz = e.clave;
            r.subclave = std::string(ruta.substr(std::string_view(e.prefijo).size()));
            return r;
        }
    }
    // A handle that is no root, such as 0, falls back to HKEY_CLASSES_ROOT. An open key is
    // therefore not accepted here as a starting point.
    r.raiz = EsRaizRegistro(raiz) ? raiz : kHkeyClassesRoot;
    r.subclave = std::string(ruta);
    return r;
}

// For example, 10 gives "0x0000000A (10)". The longest result has 23 characters, well within the
// buffer.
std::string cQueryReg::FormatoNumero(uint32_t n) {
    char b[40];
    std::snprintf(b, sizeof b, "0x%08X (%u)", n, n);
    return b;
}

// Two digits and a blank for each byte, the last one included: 01 FF gives "01 FF ". The buffer of
// four holds exactly these three characters and the terminating zero.
std::string cQueryReg::FormatoBytes(const std::vector<uint8_t>& d) {
    std::string r;
    char b[4];
    for (const uint8_t x : d) {
        std::snprintf(b, sizeof b, "%02X ", x);
        r += b;
    }
    return r;
}

// Unlike FormatoBytes it does not pad with zeros: 01 FF gives "1 FF ".
std::string cQueryReg::FormatoBytesCorto(const std::vector<uint8_t>& d) {
    std::string r;
    char b[4];
    for (const uint8_t x : d) {
        std::snprintf(b, sizeof b, "%X ", x);
        r += b;
    }
    return r;
}

// The common reading step of the Get methods: opens the key, fetches type and data, and closes the
// handle whether or not the value was found. A missing key and a missing value both give false,
// and tipo and datos count only when the result is true.
bool cQueryReg::Leer(std::string_view ruta, std::string_view nombre, HClave raiz, uint32_t& tipo,
                     std::vector<uint8_t>& datos) {
    const RutaRegistro r = DividirRuta(ruta, raiz);
    HClave h = 0;
    if (almacen_->Abrir(r.raiz, r.subclave, kKeyQueryValue, h) != kRegExito) return false;
    const bool hay = almacen_->ConsultarValor(h, nombre, tipo, datos) == kRegExito;
    almacen_->Cerrar(h);
    return hay;
}

// Returns 0 for a missing key, a missing value or another type as well, so a caller cannot tell
// these from a stored 0.
uint32_t cQueryReg::GetRegDWord(std::string_view ruta, std::string_view nombre, HClave raiz) {
    uint32_t tipo = 0;
    std::vector<uint8_t> d;
    // A number value longer than four bytes does not fit the number read into.
    if (!Leer(ruta, nombre, raiz, tipo, d) || tipo != kRegDword || d.size() > 4) return 0;
    return Numero(d);
}

std::string cQueryReg::GetRegDWordFormato(std::string_view ruta, std::string_view nombre,
                                          HClave raiz) {
    return FormatoNumero(GetRegDWord(ruta, nombre, raiz));
}

// The type stored with the value decides which alternative the result holds; formato turns numbers
// and bytes into text and has no effect on REG_SZ. A failed read, an oversized number or another
// type gives a default-constructed ValorReg.
ValorReg cQueryReg::GetReg(std::string_view ruta, std::string_view nombre, HClave raiz,
                           bool formato) {
    uint32_t tipo = 0;
    std::vector<uint8_t> d;
    if (!Leer(ruta, nombre, raiz, tipo, d)) return {};
    switch (tipo) {
    case kRegSz:
        // The text read without the last byte of its size, its terminating zero.
        return d.empty() ? std::string() : std::string(d.begin(), d.end() - 1);
    case kRegDword:
        if (d.size() > 4) return {};
        if (formato) return FormatoNumero(Numero(d));
        return Numero(d);
    case kRegBinary:
        if (formato) return FormatoBytes(d);
        return d;
    default:
        return {};
    }
}

// Another type gives the same empty result as a missing value or one stored with no bytes.
std::vector<uint8_t> cQueryReg::GetRegBinary(std::string_view ruta, std::string_view nombre,
                                             HClave raiz) {
    uint32_t tipo = 0;
    std::vector<uint8_t> d;
    if (!Leer(ruta, nombre, raiz, tipo, d) || tipo != kRegBinary) return {};
    return d;
}

std::string cQueryReg::GetRegBinaryFormato(std::string_view ruta, std::string_view nombre,
                                           HClave raiz) {
    return FormatoBytesCorto(GetRegBinary(ruta, nombre, raiz));
}

std::string cQueryReg::GetRegString(std::string_view ruta, std::string_view nombre, HClave raiz) {
    uint32_t tipo = 0;
    std::vector<uint8_t> d;
    // The check for empty data also protects the next line, where d.end() - 1 would be invalid on
    // an empty vector.
    if (!Leer(ruta, nombre, raiz, tipo, d) || tipo != kRegSz || d.empty()) return "";
    return std::string(d.begin(), d.end() - 1);
}

// Reads the default value of a key as text. The subkey goes to the store as it is, without
// DividirRuta, so a root name or prefix in it is not recognised.
std::string cQueryReg::QueryRegBase(std::string_view subclave, HClave raiz) {
    if (!EsDeLasCuatroPrimeras(raiz)) raiz = kHkeyClassesRoot;
    HClave h = 0;
    if (almacen_->Abrir(raiz, subclave, kKeyQueryValue, h) != kRegExito) return "";
    uint32_t tipo = 0;
    std::vector<uint8_t> d;
    const bool hay = almacen_->ConsultarValor(h, "", tipo, d) == kRegExito;
    almacen_->Cerrar(h);
    if (!hay || tipo != kRegSz) return "";
    // The text ends at its first zero, while GetReg and GetRegString drop just the last byte and
    // keep zeros further in.
    std::string texto = HastaElCero(d);
    constexpr size_t kBuffer = 300;
    // The terminating zero counts towards the limit: 299 bytes of text are returned, 300 give "".
    if (texto.size() + 1 > kBuffer) return "";
    return texto;
}

int32_t cQueryReg::OpenKeyEx(HClave raiz, std::string_view subclave, uint32_t /*opciones*/,
                             uint32_t acceso, HClave& abierta) {
    return almacen_->Abrir(raiz, subclave, acceso, abierta);
}

// The requested access is ignored: the handle is opened for querying only, so the store's rules
// refuse to set or delete values through it.
int32_t cQueryReg::OpenKeyQuery(HClave raiz, std::string_view subclave, uint32_t /*opciones*/,
                                uint32_t /*acceso*/, HClave& abierta) {
    return almacen_->Abrir(raiz, subclave, kKeyQueryValue, abierta);
}

// On entry the two lengths say how much room the caller has, on return how much was used. The
// name's room includes a terminating zero that the returned length leaves out: "Nombre" needs 7
// and comes back as 6.
int32_t cQueryReg::EnumValue(HClave clave, uint32_t indice, std::string& nombre,
                             uint32_t& long_nombre, uint32_t /*reservado*/, uint32_t& tipo,
                             std::vector<uint8_t>& datos, uint32_t& long_datos) {
    // The store fills local variables, so a failure leaves the caller's name, type and data
    // untouched.
    std::string n;
    uint32_t t = 0;
    std::vector<uint8_t> d;
    if (const int32_t r = almacen_->EnumerarValor(clave, indice, n, t, d); r != kRegExito) return r;
    // Checked before the data; here neither length is updated, so the caller does not learn the
    // size needed. QueryInfoKey gives the longest name.
    if (n.size() + 1 > long_nombre) return kRegMasDatos;
    if (d.size() > long_datos) {
        long_datos = static_cast<uint32_t>(d.size()); // the room the data needs
        return kRegMasDatos;
    }
    nombre = std::move(n);
    long_nombre = static_cast<uint32_t>(nombre.size());
    tipo = t;
    datos = std::move(d);
    long_datos = static_cast<uint32_t>(datos.size());
    return kRegExito;
}

int32_t cQueryReg::EnumValueString(HClave clave, uint32_t indice, std::string& nombre,
                                   uint32_t& long_nombre, uint32_t reservado, uint32_t& tipo,
                                   std::string& datos, uint32_t& long_datos) {
    std::vector<uint8_t> d;
    const int32_t r = EnumValue(clave, indice, nombre, long_nombre, reservado, tipo, d, long_datos);
    // The bytes are copied unchanged, including the terminating zero of a text. After a failure d
    // is empty, so datos is emptied although nombre keeps its content.
    datos.assign(d.begin(), d.end());
    return r;
}

int32_t cQueryReg::CloseKey(HClave clave) {
    return almacen_->Cerrar(clave);
}

// max_nombre_valor is in bytes without a terminating zero, so EnumValue needs one more as its
// room. It is left unchanged on failure.
int32_t cQueryReg::QueryInfoKey(HClave clave, uint32_t& max_nombre_valor) {
    InfoClave info;
    const int32_t r = almacen_->ConsultarInfo(clave, info);
    if (r == kRegExito) max_nombre_valor = info.max_nombre_valor;
    return r;
}

int32_t cQueryReg::QueryInfoKey(HClave clave, InfoClave& info) {
    return almacen_->ConsultarInfo(clave, info);
}

// Follows EnumValue's rule for names: room for the zero on entry, length without it on return, and
// nothing changed on failure.
int32_t cQueryReg::EnumKeyEx(HClave clave, uint32_t indice, std::string& nombre,
                             uint32_t& long_nombre) {
    std::string n;
    if (const int32_t r = almacen_->EnumerarClave(clave, indice, n); r != kRegExito) return r;
    if (n.size() + 1 > long_nombre) return kRegMasDatos;
    nombre = n;
    long_nombre = static_cast<uint32_t>(n.size());
    return kRegExito;
}

int32_t cQueryReg::RegSetValue2(HClave clave, std::string_view nombre, uint32_t /*reservado*/,
                                std::string_view datos, uint32_t longitud) {
    std::vector<uint8_t> d = DatosTexto(datos);
    // The caller's length decides what is stored and should count the terminating zero: "abc" with
    // 4 stores 61 62 63 00. A smaller length cuts the text, a larger one pads it with zeros.
    d.resize(longitud, 0);
    return almacen_->FijarValor(clave, nombre, kRegSz, d);
}

// Deletes a single key; the store refuses one that still has subkeys. DeleteKey removes a whole
// tree.
int32_t cQueryReg::DeleteKeyWin95(HClave raiz, std::string_view subclave) {
    return almacen_->BorrarClave(raiz, subclave);
}

// Adds the text values of one key to carpetas_ and, under the same names, the key's path to
// origenes_. A key that cannot be opened adds nothing.
void cQueryReg::AnadirCarpetas(HClave raiz, std::string_view subclave, bool solo_rutas) {
    HClave h = 0;
    if (almacen_->Abrir(raiz, subclave, kKeyQueryValue, h) != kRegExito) return;
    // Built with the full root name so that GetFolder can hand it to GetReg, where DividirRuta
    // splits it back into the same root and subkey.
    std::string origen;
    for (const auto& e : kRaicesRegistro)
        if (e.clave == raiz) origen = std::string(e.nombre) + "\\" + std::string(subclave);
    std::string nombre;
    uint32_t tipo = 0;
    std::vector<uint8_t> d;
    for (uint32_t i = 0; almacen_->EnumerarValor(h, i, nombre, tipo, d) == kRegExito; ++i) {
        if (tipo != kRegSz) continue;
        std::string texto = HastaElCero(d);
        // Keeps only texts containing a colon and backslash, as in "C:\Archivos", because a key
        // read this way also holds texts that are no folders.
        if (solo_rutas && texto.find(":\\") == std::string::npos) continue;
        // The origin is recorded only when the name was new, so it names the key whose text was
        // kept, not a later key with the same value name.
        if (carpetas_.Add(nombre, std::move(texto))) origenes_.Add(nombre, origen);
    }
    almacen_->Cerrar(h);
}

// Rebuilds both collections from the store. The returned reference is to a member, so its contents
// change with the next call. Shell Folders is read first and therefore wins over CurrentVersion
// where names coincide.
const ColeccionReg& cQueryReg::ShellFolders(bool rutas) {
    carpetas_.Clear();
    origenes_.Clear();
    AnadirCarpetas(kHkeyUsers,
                   ".Default\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell "
                   "Folders",
                   false);
    AnadirCarpetas(kHkeyLocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion", true);
    // These two come from the store's own calls and not from a value, so they get no entry in
    // origenes_.
    carpetas_.Add("WindowsDir", almacen_->CarpetaWindows());
    carpetas_.Add("SystemDir", almacen_->CarpetaSistema());
    return rutas ? carpetas_ : origenes_;
}

std::string cQueryReg::GetFolder(std::string_view nombre) {
    // Loads the collections on first use. WindowsDir is added on each load, so the count is not 0
    // afterwards and later calls do not reload; a folder name added to the registry since then is
    // found only after another ShellFolders.
    if (carpetas_.Count() == 0) ShellFolders();
    // Answered from the collected texts, since these names have no origin key to read again.
    if (IgualSinCaso(nombre, "WindowsDir") || IgualSinCaso(nombre, "SystemDir")) {
        const std::string* ruta = carpetas_.Item(nombre);
        return ruta ? *ruta : "";
    }
    const std::string* origen = origenes_.Item(nombre);
    if (!origen) return "";
    // Reads the value afresh, so a text changed since the collections were filled is returned as
    // it is now. The path names its root, so the default root does not matter.
    const ValorReg v = GetReg(*origen, nombre);
    const auto* texto = std::get_if<std::string>(&v);
    return texto ? *texto : "";
}

// Sets the unnamed value of a subkey, creating missing keys on the way. An empty subkey means the
// given key itself, which AsociarExt uses to name the default verb.
int32_t cQueryReg::FijarPredeterminado(HClave clave, std::string_view subclave,
                                       std::string_view texto) {
    HClave h = 0;
    if (const int32_t r = almacen_->Crear(clave, subclave, h); r != kRegExito) return r;
    const int32_t r = almacen_->FijarValor(h, "", kRegSz, DatosTexto(texto));
    almacen_->Cerrar(h);
    return r;
}

// Registers a program for an extension under a verb. With "txt", "notepad" and "&Editar" and no
// type or description, the extension becomes ".txt", the type ".txtprogID", the verb key "Editar"
// with caption "&Editar", and the command is notepad.exe followed by "%1" in quotes.
void cQueryReg::AsociarExt(std::string_view extension_, std::string_view programa_,
                           std::string_view verbo_, bool predeterminado, std::string_view tipo_,
                           std::string_view descripcion_) {
    std::string extension(SinEspacios(extension_)), programa(SinEspacios(programa_)),
        verbo(SinEspacios(verbo_)), tipo(SinEspacios(tipo_)),
        descripcion(SinEspacios(descripcion_));
    // A dot anywhere counts, so "txt" gains one and ".txt" stays. The program name below is
    // treated likewise and gets ".exe" only when it has no dot, even in a folder name.
    if (extension.find('.') == std::string::npos) extension = "." + extension;
    if (!programa.empty()) {
        if (programa.find('.') == std::string::npos) programa += ".exe";
        programa += " ";
    }
    if (tipo.empty()) tipo = extension + "progID";
    if (descripcion.empty()) descripcion = "Descripción de " + tipo;
    // "&Editar" is the menu caption; the verb's key is "Editar".
    std::string clave_verbo;
    for (const char c : verbo)
        if (c != '&') clave_verbo += c;
    const std::string& titulo = verbo;

    // An extension that already has a type keeps it, and its description is not rewritten.
    if (QueryRegBase(extension).empty()) {
        FijarPredeterminado(kHkeyClassesRoot, extension, tipo);
        FijarPredeterminado(kHkeyClassesRoot, tipo, descripcion);
    }
    // Read back because the type in the registry may differ from the one passed in; the verb must
    // go under the type the extension really uses. It is empty when the writes above failed, and
    // then nothing more is done.
    tipo = QueryRegBase(extension);
    if (tipo.empty()) return;

    HClave shell = 0;
    if (almacen_->Crear(kHkeyLocalMachine, "Software\\Classes\\" + tipo + "\\shell", shell) !=
        kRegExito)
        return;
    const std::string orden = programa + "\"%1\"";
    // The comparison is case-sensitive. "open" gets its command but no caption; other verbs get a
    // caption and, when a program was given, a command.
    if (clave_verbo != "open") {
        FijarPredeterminado(shell, clave_verbo, titulo);
        if (!programa.empty()) FijarPredeterminado(shell, clave_verbo + "\\command", orden);
    } else if (!programa.empty()) {
        FijarPredeterminado(shell, "open\\command", orden);
    }
    // The default value of the shell key names the verb to run by default, so it takes the key
    // name without "&".
    if (predeterminado) FijarPredeterminado(shell, "", clave_verbo);
    almacen_->Cerrar(shell);
}

void cQueryReg::DesasociarExt(std::string_view extension_) {
    std::string extension(extension_);
    if (extension.find('.') == std::string::npos) extension = "." + extension;
    // The type's name is stored in the extension's key, so it has to be read before that key is
    // deleted.
    const std::string tipo = QueryRegBase(extension);
    if (tipo.empty()) return;
    DeleteKey(extension, "", kHkeyClassesRoot);
    DeleteKey(tipo, "", kHkeyClassesRoot);
}

// Writes one value, converting it to the type asked for, and returns the store's result code. With
// crear, a key that cannot be opened is created along with its missing parents.
int32_t cQueryReg::SetReg(std::string_view ruta, std::string_view nombre, const Variante& valor,
                          HClave raiz, uint32_t tipo, bool crear) {
    const RutaRegistro r = DividirRuta(ruta, raiz);
    HClave h = 0;
    int32_t res = almacen_->Abrir(r.raiz, r.subclave, kKeyWrite, h);
    if (res != kRegExito && crear) res = almacen_->Crear(r.raiz, r.subclave, h);
    if (res != kRegExito) return res;
    switch (tipo) {
    case kRegBinary: {
        // A binary value is written as a single byte, the lowest eight bits of the number: 300
        // becomes 2C.
        const uint8_t byte = static_cast<uint8_t>(NumeroDe(valor));
        res = almacen_->FijarValor(h, nombre, kRegBinary, std::span<const uint8_t>(&byte, 1));
        break;
    }
    case kRegDword:
        // The number is reduced to 32 bits, so -1 is stored as FF FF FF FF.
        res = almacen_->FijarValor(h, nombre, kRegDword,
                                   DatosDword(static_cast<uint32_t>(NumeroDe(valor))));
        break;
    case kRegSz:
        res = almacen_->FijarValor(h, nombre, kRegSz, DatosTexto(TextoDe(valor)));
        break;
    default:
        break;
    }
    almacen_->Cerrar(h);
    return res;
}

// Deletes a key with everything below it, children first, because the store refuses to delete a
// key that has subkeys. Results of the inner calls are not checked: a child left behind makes the
// final BorrarClave fail, and that code is returned.
int32_t cQueryReg::BorrarArbol(HClave padre, const std::string& subclave) {
    HClave h = 0;
    if (const int32_t r = almacen_->Abrir(padre, subclave, kKeyAllAccess, h); r != kRegExito)
        return r;
    InfoClave info;
    if (const int32_t r = almacen_->ConsultarInfo(h, info); r != kRegExito) {
        almacen_->Cerrar(h);
        return r;
    }
    // From the last subkey down, so that the indices still to come stay in place.
    for (uint32_t i = info.subclaves; i-- > 0;) {
        std::string nombre;
        // One byte more than the longest name, for the terminating zero that EnumKeyEx counts. The
        // figure stays sufficient during the loop, which only removes keys.
        uint32_t largo = info.max_nombre_subclave + 1;
        if (EnumKeyEx(h, i, nombre, largo) == kRegExito) BorrarArbol(h, nombre);
    }
    almacen_->Cerrar(h);
    return almacen_->BorrarClave(padre, subclave);
}

// An empty name deletes the key and its whole tree, so this method cannot be used to delete just a
// default value.
int32_t cQueryReg::DeleteKey(std::string_view ruta, std::string_view nombre, HClave raiz) {
    // Limits only the fallback root; a root named in the path itself may be any of the six.
    if (!EsDeLasCuatroPrimeras(raiz)) raiz = kHkeyClassesRoot;
    const RutaRegistro r = DividirRuta(ruta, raiz);
    if (nombre.empty()) return BorrarArbol(r.raiz, r.subclave);
    HClave h = 0;
    if (const int32_t res = almacen_->Abrir(r.raiz, r.subclave, kKeyWrite, h); res != kRegExito)
        return res;
    const int32_t res = almacen_->BorrarValor(h, nombre);
    almacen_->Cerrar(h);
    return res;
}

bool cQueryReg::EnumKeys(std::vector<std::string>& lista, std::string_view ruta) {
    // The list starts with an empty element, so the names begin at index 1. When the key cannot be
    // opened, that element is all the list holds.
    lista.assign(1, "");
    const RutaRegistro r = DividirRuta(ruta, 0); // no valid root: HKEY_CLASSES_ROOT
    HClave h = 0;
    if (almacen_->Abrir(r.raiz, r.subclave, kKeyEnumerateSubKeys, h) != kRegExito) return false;
    InfoClave info;
    almacen_->ConsultarInfo(h, info);
    // One index past the last, which reports that there are no more.
    for (uint32_t i = 0; i <= info.subclaves; ++i) {
        std::string nombre;
        uint32_t largo = info.max_nombre_subclave + 1;
        const int32_t res = EnumKeyEx(h, i, nombre, largo);
        // EnumKeyEx leaves nombre empty with kRegMasDatos, so such a key would still take its
        // place in the list as an empty name.
        if (res == kRegExito || res == kRegMasDatos) lista.push_back(nombre);
    }
    almacen_->Cerrar(h);
    return true;
}

// Fills the list with pairs after the empty first element: name at 1, text at 2, next name at 3
// and so on. A number 10 is listed as "10", the bytes 01 FF as "01 FF ".
bool cQueryReg::EnumValues(std::vector<std::string>& lista, std::string_view ruta) {
    lista.assign(1, "");
    const RutaRegistro r = DividirRuta(ruta, 0); // no valid root: HKEY_CLASSES_ROOT
    HClave h = 0;
    if (almacen_->Abrir(r.raiz, r.subclave, kKeyQueryValue, h) != kRegExito) return false;
    InfoClave info;
    almacen_->ConsultarInfo(h, info);
    for (uint32_t i = 0; i <= info.valores; ++i) {
        std::string nombre;
        // The name needs one byte more for its zero; the data does not, since EnumValue compares
        // its size as it is.
        uint32_t largo_nombre = info.max_nombre_valor + 1, largo_datos = info.max_datos;
        uint32_t tipo = 0;
        std::vector<uint8_t> d;
        const int32_t res = EnumValue(h, i, nombre, largo_nombre, 0, tipo, d, largo_datos);
        if (res != kRegExito && res != kRegMasDatos) continue;
        std::string texto;
        if (tipo == kRegSz) {
            texto = HastaElCero(d);
        } else if (tipo == kRegDword) {
            texto = std::to_string(Numero(d));
        } else {
            // Skips values without data, so they have no pair in the list. A kRegMasDatos result
            // ends here too, because tipo is then still 0 and d empty.
            if (d.empty()) continue;
            texto = FormatoBytes(d);
        }
        // Name and text must be added together, since readers of the list rely on the pairs
        // staying in step.
        lista.push_back(nombre.substr(0, nombre.find('\0')));
        lista.push_back(texto);
    }
    almacen_->Cerrar(h);
    return true;
}

} // namespace brivalon
