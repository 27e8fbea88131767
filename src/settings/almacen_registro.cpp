/*
 * Keeps a tree of registry keys and values in memory, hands out handles to its keys, and stores
 * the tree as a REGEDIT4 text file. Calls that take a handle resolve it to a node first and answer
 * with a result code. Those that change the tree end in Modificado, where AlmacenArchivo writes
 * the whole tree out again. Loading builds the tree directly through CrearRuta, so it does not set
 * off a save. A file that was damaged on loading is copied before the first save replaces it.
 */
#include "settings/almacen_registro.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "core/archivo.h"
#include "core/errores.h"
#include "core/texto.h"

namespace brivalon {
namespace {

// Changes ASCII letters only, whatever the locale. The bytes of accented letters in UTF-8 all lie
// above this range and pass unchanged, so such letters do differ by case.
char Mayuscula(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Gives the form under which subkeys are filed in hijos; the spelling to show is kept in the
// node's nombre.
std::string EnMayusculas(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = Mayuscula(c);
    return r;
}

bool IgualSinCaso(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Mayuscula(a[i]) != Mayuscula(b[i])) return false;
    return true;
}

// The components of a key path; empty ones (doubled or outer "\") are left out.
std::vector<std::string_view> Componentes(std::string_view ruta) {
    std::vector<std::string_view> r;
    while (!ruta.empty()) {
        const size_t p = ruta.find('\\');
        const std::string_view parte = ruta.substr(0, p);
        if (!parte.empty()) r.push_back(parte);
        if (p == std::string_view::npos) break;
        ruta.remove_prefix(p + 1);
    }
    return r;
}

// Position of a root key in kRaicesRegistro, or -1 for any other handle. The same index is used
// for raices_.
int IndiceRaiz(HClave clave) {
    for (int i = 0; i < 6; ++i)
        if (kRaicesRegistro[i].clave == clave) return i;
    return -1;
}

} // namespace

bool EsRaizRegistro(HClave clave) {
    return IndiceRaiz(clave) >= 0;
}

// Adds the closing zero byte that belongs to the data of a text: "ab" becomes three bytes.
// LineaValor takes it off again when writing.
std::vector<uint8_t> DatosTexto(std::string_view texto) {
    std::vector<uint8_t> d(texto.begin(), texto.end());
    d.push_back(0);
    return d;
}

// Lowest byte first, whatever the machine: 0x12345678 becomes 78 56 34 12.
std::vector<uint8_t> DatosDword(uint32_t n) {
    return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
            static_cast<uint8_t>(n >> 24)};
}

// ---- AlmacenMemoria ----

AlmacenMemoria::AlmacenMemoria() {
    for (int i = 0; i < 6; ++i) {
        raices_[i] = std::make_shared<Nodo>();
        raices_[i]->nombre = kRaicesRegistro[i].nombre;
    }
}

AlmacenMemoria::~AlmacenMemoria() = default;

// Turns a handle into its node and the rights it was opened with. The shared pointer keeps the
// node alive during the call; on failure both outputs are left as they were.
int32_t AlmacenMemoria::Resolver(HClave clave, std::shared_ptr<Nodo>& nodo,
                                 uint32_t& acceso) const {
    if (const int i = IndiceRaiz(clave); i >= 0) {
        nodo = raices_[i];
        // Root keys need no opening and carry full rights.
        acceso = kKeyAllAccess;
        return kRegExito;
    }
    const auto it = abiertas_.find(clave);
    if (it == abiertas_.end()) return kRegHandleInvalido;
    // A key can be deleted while handles to it are open. They stay in the table and give this code
    // until they are closed.
    if (it->second.nodo->borrado) return kRegClaveBorrada;
    nodo = it->second.nodo;
    acceso = it->second.acceso;
    return kRegExito;
}

HClave AlmacenMemoria::NuevoHandle(std::shared_ptr<Nodo> nodo, uint32_t acceso) {
    // Handles stay below the roots' range and never repeat one still open.
    do {
        siguiente_ += 4;
        if (siguiente_ >= kHkeyClassesRoot) siguiente_ = 0x100;
    } while (abiertas_.count(siguiente_));
    // Rights belong to the handle and not to the key, so two handles to one key may differ in what
    // they allow.
    abiertas_[siguiente_] = Abierta{std::move(nodo), acceso};
    return siguiente_;
}

// Walks down from a key and adds what is missing, with no check of rights and no call to
// Modificado, which is what loading needs. A subkey that exists keeps its first spelling.
AlmacenMemoria::Nodo& AlmacenMemoria::CrearRuta(Nodo& desde, std::string_view ruta) {
    Nodo* n = &desde;
    for (const auto parte : Componentes(ruta)) {
        // The lookup itself inserts an empty pointer for a missing subkey, and the next lines fill
        // it.
        auto& hijo = n->hijos[EnMayusculas(parte)];
        if (!hijo) {
            hijo = std::make_shared<Nodo>();
            hijo->nombre = std::string(parte);
            hijo->padre = n;
        }
        n = hijo.get();
    }
    return *n;
}

int32_t AlmacenMemoria::Abrir(HClave clave, std::string_view subclave, uint32_t acceso,
                              HClave& abierta) {
    // Cleared first, so a failed call leaves 0 and not an old handle.
    abierta = 0;
    std::shared_ptr<Nodo> n;
    uint32_t acceso_padre = 0;
    if (const int32_t r = Resolver(clave, n, acceso_padre); r != kRegExito) return r;
    // The rights of the starting handle play no part here; the new handle gets those that were
    // asked for.
    for (const auto parte : Componentes(subclave)) {
        const auto it = n->hijos.find(EnMayusculas(parte));
        if (it == n->hijos.end()) return kRegNoEncontrado;
        n = it->second;
    }
    abierta = NuevoHandle(std::move(n), acceso);
    return kRegExito;
}

int32_t AlmacenMemoria::Crear(HClave clave, std::string_view subclave, HClave& abierta) {
    abierta = 0;
    std::shared_ptr<Nodo> n;
    uint32_t acceso = 0;
    if (const int32_t r = Resolver(clave, n, acceso); r != kRegExito) return r;
    bool creada = false;
    for (const auto parte : Componentes(subclave)) {
        auto& hijo = n->hijos[EnMayusculas(parte)];
        if (!hijo) {
            // The right is checked at the first missing part only, as the parts below it lie in
            // keys made by this same call. The lookup above has already inserted an empty pointer,
            // which must go before refusing, or later walks would meet a null node.
            if (!creada && !(acceso & kKeyCreateSubKey)) {
                n->hijos.erase(EnMayusculas(parte));
                return kRegAccesoDenegado;
            }
            hijo = std::make_shared<Nodo>();
            hijo->nombre = std::string(parte);
            hijo->padre = n.get();
            creada = true;
        }
        n = hijo;
    }
    // Opening a path that already exists changes nothing and so causes no write. When the write
    // fails, the new keys stay in memory but no handle is given.
    if (creada) {
        if (const int32_t r = Modificado(); r != kRegExito) return r;
    }
    abierta = NuevoHandle(std::move(n), kKeyAllAccess);
    return kRegExito;
}

int32_t AlmacenMemoria::Cerrar(HClave clave) {
    // Closing a root does nothing and succeeds, since roots are not in the table of open handles.
    if (EsRaizRegistro(clave)) return kRegExito;
    // Does not go through Resolver, so the handle of a deleted key can still be closed. Its node
    // is freed with the last handle to it.
    return abiertas_.erase(clave) ? kRegExito : kRegHandleInvalido;
}

// Reading asks for no particular right. When the value is not found, tipo and datos keep what they
// held.
int32_t AlmacenMemoria::ConsultarValor(HClave clave, std::string_view nombre, uint32_t& tipo,
                                       std::vector<uint8_t>& datos) {
    std::shared_ptr<Nodo> n;
    uint32_t acceso = 0;
    if (const int32_t r = Resolver(clave, n, acceso); r != kRegExito) return r;
    for (const auto& v : n->valores) {
        if (IgualSinCaso(v.nombre, nombre)) {
            tipo = v.tipo;
            datos = v.datos;
            return kRegExito;
        }
    }
    return kRegNoEncontrado;
}

int32_t AlmacenMemoria::FijarValor(HClave clave, std::string_view nombre, uint32_t tipo,
                                   std::span<const uint8_t> datos) {
    std::shared_ptr<Nodo> n;
    uint32_t acceso = 0;
    if (const int32_t r = Resolver(clave, n, acceso); r != kRegExito) return r;
    if (!(acceso & kKeySetValue)) return kRegAccesoDenegado;
    // A value that exists keeps its place and the spelling of its name; just its type and data are
    // replaced.
    auto it = std::find_if(n->valores.begin(), n->valores.end(),
                           [&](const Valor& v) { return IgualSinCaso(v.nombre, nombre); });
    if (it == n->valores.end()) {
        n->valores.push_back(Valor{std::string(nombre), 0, {}});
        // Taken afresh because push_back may have moved the values elsewhere.
        it = n->valores.end() - 1;
    }
    it->tipo = tipo;
    it->datos.assign(datos.begin(), datos.end());
    return Modificado();
}

int32_t AlmacenMemoria::BorrarValor(HClave clave, std::string_view nombre) {
    std::shared_ptr<Nodo> n;
    uint32_t acceso = 0;
    if (const int32_t r = Resolver(clave, n, acceso); r != kRegExito) return r;
    if (!(acceso & kKeySetValue)) return kRegAccesoDenegado;
    const auto it = std::find_if(n->valores.begin(), n->valores.end(),
                                 [&](const Valor& v) { return IgualSinCaso(v.nombre, nombre); });
    if (it == n->valores.end()) return kRegNoEncontrado;
    // The values behind it move up one index, so a caller that deletes while going through
    // EnumerarValor must not advance after a deletion.
    n->valores.erase(it);
    return Modificado();
}

// Removes a single key without subkeys; a branch has to be deleted from its leaves upwards. An
// empty subclave means the key of the handle itself.
int32_t AlmacenMemoria::BorrarClave(HClave clave, std::string_view subclave) {
    std::shared_ptr<Nodo> n;
    uint32_t acceso = 0;
    if (const int32_t r = Resolver(clave, n, acceso); r != kRegExito) return r;
    for (const auto parte : Componentes(subclave)) {
        const auto it = n->hijos.find(EnMayusculas(parte));
        if (it == n->hijos.end()) return kRegNoEncontrado;
        n = it->second;
    }
    if (!n->padre || !n->hijos.empty()) return kRegAccesoDenegado; // a root, or has subkeys
    // The mark makes Resolver refuse handles still open on this key. The erase needs the parent,
    // so the link is cleared after it, and n keeps the node alive in between.
    n->borrado = true;
    n->padre->hijos.erase(EnMayusculas(n->nombre));
    n->padre = nullptr;
    return Modificado();
}

int32_t AlmacenMemoria::EnumerarClave(HClave clave, uint32_t indice, std::string& nombre) {
    std::shared_ptr<Nodo> n;
    uint32_t acceso = 0;
    if (const int32_t r = Resolver(clave, n, acceso); r != kRegExito) return r;
    // The index is a place in the present set of subkeys; adding or deleting one between calls can
    // shift the others.
    if (indice >= n->hijos.size()) return kRegNoHayMas;
    // Gives the spelling kept in the node, not the capitals it is filed under.
    nombre = std::next(n->hijos.begin(), indice)->second->nombre;
    return kRegExito;
}

int32_t AlmacenMemoria::EnumerarValor(HClave clave, uint32_t indice, std::string& nombre,
                                      uint32_t& tipo, std::vector<uint8_t>& datos) {
    std::shared_ptr<Nodo> n;
    uint32_t acceso = 0;
    if (const int32_t r = Resolver(clave, n, acceso); r != kRegExito) return r;
    if (indice >= n->valores.size()) return kRegNoHayMas;
    const Valor& v = n->valores[indice];
    nombre = v.nombre;
    tipo = v.tipo;
    datos = v.datos;
    return kRegExito;
}

int32_t AlmacenMemoria::ConsultarInfo(HClave clave, InfoClave& info) {
    std::shared_ptr<Nodo> n;
    uint32_t acceso = 0;
    if (const int32_t r = Resolver(clave, n, acceso); r != kRegExito) return r;
    // Cleared first, because the maxima below start from the values already in info.
    info = InfoClave{};
    info.subclaves = static_cast<uint32_t>(n->hijos.size());
    for (const auto& [clave_hijo, hijo] : n->hijos)
        info.max_nombre_subclave =
            std::max(info.max_nombre_subclave, static_cast<uint32_t>(hijo->nombre.size()));
    info.valores = static_cast<uint32_t>(n->valores.size());
    for (const auto& v : n->valores) {
        info.max_nombre_valor =
            std::max(info.max_nombre_valor, static_cast<uint32_t>(v.nombre.size()));
        // Lengths are in bytes, and for a text made by DatosTexto they include the closing zero:
        // "ab" counts 3.
        info.max_datos = std::max(info.max_datos, static_cast<uint32_t>(v.datos.size()));
    }
    return kRegExito;
}

// ---- AlmacenArchivo: the REGEDIT4 text ----

namespace {

constexpr const char* kCabecera = "REGEDIT4";

// Puts a backslash before each backslash and quote, so C:\a is written "C:\\a". LeerEntrecomillado
// undoes it.
std::string Entrecomillado(std::string_view s) {
    std::string r = "\"";
    for (const char c : s) {
        if (c == '\\' || c == '"') r += '\\';
        r += c;
    }
    r += '"';
    return r;
}

std::string HexBytes(const std::vector<uint8_t>& d) {
    std::string r;
    // Room for a comma, two digits and the closing zero.
    char b[4];
    for (size_t i = 0; i < d.size(); ++i) {
        std::snprintf(b, sizeof b, i ? ",%02x" : "%02x", d[i]);
        r += b;
    }
    return r;
}

// A text value that the quoted form keeps exactly: one terminating zero and no other, and no
// line break that would split its line.
bool EsTextoLimpio(const std::vector<uint8_t>& d) {
    // Empty data is refused first, as the search below stops one before the end.
    if (d.empty() || d.back() != 0) return false;
    return std::none_of(d.begin(), d.end() - 1,
                        [](uint8_t b) { return b == 0 || b == '\r' || b == '\n'; });
}

// Picks the most readable form that gives back the same bytes. A text with inner zeros or line
// breaks, or a dword that is not 4 bytes long, goes to the last branch, where the type number is
// written along with the raw bytes.
std::string LineaValor(std::string_view nombre, uint32_t tipo, const std::vector<uint8_t>& d) {
    std::string r = nombre.empty() ? "@" : Entrecomillado(nombre);
    r += '=';
    if (tipo == kRegSz && EsTextoLimpio(d)) {
        r +=
            Entrecomillado(std::string_view(reinterpret_cast<const char*>(d.data()), d.size() - 1));
    } else if (tipo == kRegDword && d.size() == 4) {
        char b[16];
        // The top byte is widened before the shift; as a plain int, a value of 0x80 or more would
        // run into the sign bit.
        const uint32_t n = d[0] | (d[1] << 8) | (d[2] << 16) | (uint32_t{d[3]} << 24);
        std::snprintf(b, sizeof b, "dword:%08x", n);
        r += b;
    } else if (tipo == kRegBinary) {
        r += "hex:" + HexBytes(d);
    } else {
        char b[24];
        std::snprintf(b, sizeof b, "hex(%x):", tipo);
        r += b + HexBytes(d);
    }
    return r;
}

std::string_view SinBlancos(std::string_view s) {
    auto blanco = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blanco(s.front())) s.remove_prefix(1);
    while (!s.empty() && blanco(s.back())) s.remove_suffix(1);
    return s;
}

// A quoted text at the start of s, with \\ and \" (a backslash keeps whatever follows it);
// s is left after the closing quote.
bool LeerEntrecomillado(std::string_view& s, std::string& texto) {
    // On failure s is left where it was, but texto may hold part of the text.
    if (s.empty() || s.front() != '"') return false;
    texto.clear();
    for (size_t i = 1; i < s.size(); ++i) {
        // A backslash as the very last character has nothing to keep, so it is taken as itself,
        // and the missing quote then makes the reading fail.
        if (s[i] == '\\' && i + 1 < s.size()) {
            texto += s[++i];
        } else if (s[i] == '"') {
            s.remove_prefix(i + 1);
            return true;
        } else {
            texto += s[i];
        }
    }
    return false;
}

int DigitoHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One to eight hexadecimal digits.
bool LeerHex32(std::string_view s, uint32_t& n) {
    // With eight digits at most, the shifts below cannot push bits out of the 32.
    if (s.empty() || s.size() > 8) return false;
    n = 0;
    for (const char c : s) {
        const int d = DigitoHex(c);
        if (d < 0) return false;
        n = n << 4 | static_cast<uint32_t>(d);
    }
    return true;
}

// "01,ff,0a": bytes of one or two hexadecimal digits separated by commas; may be empty.
bool LeerListaHex(std::string_view s, std::vector<uint8_t>& d) {
    d.clear();
    s = SinBlancos(s);
    if (s.empty()) return true;
    for (;;) {
        const size_t p = s.find(',');
        const std::string_view byte = SinBlancos(s.substr(0, p));
        uint32_t n = 0;
        // An empty piece fails in LeerHex32, so 01,,02 and a comma at the very end are both
        // refused.
        if (byte.size() > 2 || !LeerHex32(byte, n)) return false;
        d.push_back(static_cast<uint8_t>(n));
        if (p == std::string_view::npos) return true;
        s.remove_prefix(p + 1);
    }
}

bool EmpiezaSinCaso(std::string_view s, std::string_view prefijo) {
    return s.size() >= prefijo.size() && IgualSinCaso(s.substr(0, prefijo.size()), prefijo);
}

// The data after "=": a quoted text, dword:, hex: or hex(N):.
bool LeerDatos(std::string_view s, uint32_t& tipo, std::vector<uint8_t>& d) {
    s = SinBlancos(s);
    if (!s.empty() && s.front() == '"') {
        std::string texto;
        // Anything but blanks after the closing quote makes the whole value bad.
        if (!LeerEntrecomillado(s, texto) || !SinBlancos(s).empty()) return false;
        tipo = kRegSz;
        d = DatosTexto(texto);
        return true;
    }
    if (EmpiezaSinCaso(s, "dword:")) {
        uint32_t n = 0;
        if (!LeerHex32(SinBlancos(s.substr(6)), n)) return false;
        tipo = kRegDword;
        d = DatosDword(n);
        return true;
    }
    if (EmpiezaSinCaso(s, "hex:")) {
        tipo = kRegBinary;
        return LeerListaHex(s.substr(4), d);
    }
    if (EmpiezaSinCaso(s, "hex(")) {
        const size_t cierre = s.find("):");
        // The type is hexadecimal too. In hex(7):61,00 the closing mark is at 5, so the type is
        // the one character at 4 and the bytes start at 7.
        if (cierre == std::string_view::npos || !LeerHex32(s.substr(4, cierre - 4), tipo))
            return false;
        // Fills d as it goes, so after a false result the caller must discard both type and data.
        return LeerListaHex(s.substr(cierre + 2), d);
    }
    return false;
}

} // namespace

AlmacenArchivo::AlmacenArchivo(std::filesystem::path ruta) : ruta_(std::move(ruta)) {
    Cargar();
}

void AlmacenArchivo::Cargar() {
    std::optional<std::string> datos;
    try {
        // A missing file gives no data and no exception: the store then starts with empty roots
        // and no warning.
        datos = LeerArchivo(ruta_);
    } catch (const ErrorArchivo& e) {
        // The file is there but its content is unknown, so this flag keeps Modificado from writing
        // over it.
        no_guardar_ = true;
        aviso_carga_ = "No se pudo leer el archivo del registro: " + std::string(e.what()) +
                       ". Los cambios del registro no se guardarán.";
        return;
    }
    // The converted text is a temporary that lives until Leer returns; Leer keeps views into it no
    // longer than that.
    if (datos) Leer(DeWin1252(*datos));
}

void AlmacenArchivo::Leer(std::string_view texto) {
    std::vector<std::string_view> lineas;
    // Splits at line feeds and drops a CR before them. Even an empty text gives one line, so
    // lineas[0] exists.
    for (;;) {
        const size_t p = texto.find('\n');
        std::string_view linea = texto.substr(0, p);
        if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
        lineas.push_back(linea);
        if (p == std::string_view::npos) break;
        texto.remove_prefix(p + 1);
    }
    // A file that ends with a line end gives one last empty line; it is no line of the file.
    if (lineas.size() > 1 && lineas.back().empty()) lineas.pop_back();

    size_t malas = 0, primera = 0;
    // Counts unreadable lines and remembers the first, numbered from 1 for the message.
    auto mala = [&](size_t i) {
        if (malas++ == 0) primera = i + 1;
    };
    // Without its first line the file may still hold sections: they are read all the same.
    const bool cabecera = SinBlancos(lineas[0]) == kCabecera;

    Nodo* actual = nullptr; // the section's key; none before the first or after a bad one
    for (size_t i = cabecera ? 1 : 0; i < lineas.size(); ++i) {
        std::string_view l = SinBlancos(lineas[i]);
        if (l.empty() || l.front() == ';') continue;
        if (l.front() == '[') {
            // Cleared before the heading is checked, so after a bad heading the values do not end
            // up in the section before it.
            actual = nullptr;
            // Demands at least one character between the brackets. A heading that starts with [-
            // is not carried out as a deletion but counted as unreadable.
            if (l.back() == ']' && l.size() >= 3 && l[1] != '-') {
                const std::string_view ruta = l.substr(1, l.size() - 2);
                const std::string_view raiz = ruta.substr(0, ruta.find('\\'));
                // The first part must name one of the six roots. The rest still begins with a
                // backslash, which Componentes leaves out.
                for (int r = 0; r < 6; ++r)
                    if (IgualSinCaso(raiz, kRaicesRegistro[r].nombre))
                        actual = &CrearRuta(RaizNodo(r), ruta.substr(raiz.size()));
            }
            if (!actual) mala(i);
            continue;
        }
        // A value: @ or a quoted name, "=", the data. A value outside a readable section is
        // lost with it.
        const size_t inicio = i;
        std::string nombre;
        // @ stands for the value without a name, so nombre stays empty; LineaValor writes it back
        // the same way.
        if (l.front() == '@') {
            l.remove_prefix(1);
        } else if (!LeerEntrecomillado(l, nombre)) {
            mala(inicio);
            continue;
        }
        l = SinBlancos(l);
        if (l.empty() || l.front() != '=') {
            mala(inicio);
            continue;
        }
        std::string_view datos = SinBlancos(l.substr(1));
        // Hex data goes on over the lines that end with "\".
        std::string unida;
        if (EmpiezaSinCaso(datos, "hex") && datos.back() == '\\') {
            unida = std::string(datos.substr(0, datos.size() - 1));
            // Takes lines up to and including the first without a final backslash. "01,\" followed
            // by "02" gives 01,02; the comma stays because just the backslash is cut.
            while (i + 1 < lineas.size()) {
                const std::string_view sigue = SinBlancos(lineas[++i]);
                const bool mas = !sigue.empty() && sigue.back() == '\\';
                unida += mas ? sigue.substr(0, sigue.size() - 1) : sigue;
                if (!mas) break;
            }
            // From here datos views unida, which lives until the end of this turn of the loop.
            datos = unida;
        }
        uint32_t tipo = 0;
        std::vector<uint8_t> d;
        // The missing section is tested after the joining, so a long hex value outside a section
        // counts as one bad line and its other lines are not taken for values.
        if (!actual || !LeerDatos(datos, tipo, d)) {
            mala(inicio);
            continue;
        }
        // When a name is repeated within a key, the later data wins, in the place and spelling of
        // the first.
        auto it = std::find_if(actual->valores.begin(), actual->valores.end(),
                               [&](const Valor& v) { return IgualSinCaso(v.nombre, nombre); });
        if (it == actual->valores.end())
            actual->valores.push_back(Valor{std::move(nombre), tipo, std::move(d)});
        else
            it->tipo = tipo, it->datos = std::move(d);
    }
    if (cabecera && malas == 0) return;
    // Makes the next Modificado copy the file before it is replaced by what could be read.
    danado_ = true;
    aviso_carga_ = "El archivo del registro " + ruta_.string() + " está dañado:";
    if (!cabecera) aviso_carga_ += " no empieza por REGEDIT4";
    if (!cabecera && malas) aviso_carga_ += ";";
    if (malas == 1)
        aviso_carga_ += " no se pudo leer su línea " + std::to_string(primera);
    else if (malas > 1)
        aviso_carga_ += " no se pudieron leer " + std::to_string(malas) +
                        " líneas, la primera la " + std::to_string(primera);
    aviso_carga_ += ". Se conserva lo demás.";
}

std::string AlmacenArchivo::Problema() const {
    // With one of the two empty, plain joining gives the other without a stray blank.
    if (aviso_carga_.empty() || aviso_escritura_.empty()) return aviso_carga_ + aviso_escritura_;
    return aviso_carga_ + " " + aviso_escritura_;
}

std::string AlmacenArchivo::TextoArchivo() const {
    std::string t = std::string(kCabecera) + "\r\n\r\n";
    auto seccion = [&](const std::string& ruta, const Nodo& n) {
        t += "[" + ruta + "]\r\n";
        for (const auto& v : n.valores) t += LineaValor(v.nombre, v.tipo, v.datos) + "\r\n";
        t += "\r\n";
    };
    // The lambda gets itself as an argument because it cannot name itself. A parent's section
    // comes before those of its children, and a key without values still gets a heading, so it is
    // there again after loading.
    auto recorrer = [&](auto& self, const std::string& ruta, const Nodo& n) -> void {
        for (const auto& [clave, hijo] : n.hijos) {
            const std::string ruta_hijo = ruta + "\\" + hijo->nombre;
            seccion(ruta_hijo, *hijo);
            self(self, ruta_hijo, *hijo);
        }
    };
    for (int r = 0; r < 6; ++r) {
        const Nodo& raiz = RaizNodo(r);
        // The roots exist in any case, so they need a section just when they hold values of their
        // own.
        if (!raiz.valores.empty()) seccion(raiz.nombre, raiz);
        recorrer(recorrer, raiz.nombre, raiz);
    }
    return AWin1252(t);
}

int32_t AlmacenArchivo::Modificado() {
    // The change has already been made in memory; the code tells the caller that it will not be
    // kept.
    if (no_guardar_) return kRegFalloEscritura;
    try {
        if (danado_) {
            // Copy first, then clear the mark, then write. If the copy throws, the mark stays and
            // nothing is written; if just the write fails, the next attempt makes no second copy.
            copia_ = CopiaFechada(ruta_);
            danado_ = false;
            aviso_carga_ += " Se guardó una copia del archivo dañado en " + copia_.string() + ".";
        }
        std::error_code ec;
        // An error here is ignored on purpose of the next step: without the folder EscribirAtomico
        // fails, and its message is the one reported.
        if (ruta_.has_parent_path()) std::filesystem::create_directories(ruta_.parent_path(), ec);
        EscribirAtomico(ruta_, TextoArchivo());
        // A save that succeeds withdraws the message of an earlier failed one; the warning from
        // loading remains.
        aviso_escritura_.clear();
    } catch (const ErrorArchivo& e) {
        // The change stays in memory and the next change tries again; a damaged file is never
        // overwritten before its copy is made.
        aviso_escritura_ = "No se pudo guardar el registro: " + std::string(e.what()) + ".";
        return kRegFalloEscritura;
    }
    return kRegExito;
}

} // namespace brivalon
