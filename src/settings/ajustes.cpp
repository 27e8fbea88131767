#include "settings/ajustes.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <variant>

#include "core/archivo.h"
#include "core/campos.h"
#include "core/carpeta.h"
#include "core/errores.h"
#include "core/texto.h"
#include "core/variante.h"

namespace brivalon {
namespace {

// ---------------------------------------------------------------------------------------------
// Writing

class Escritor {
public:
    void Booleano(bool b) { Linea(b ? "#TRUE#" : "#FALSE#"); }
    void Entero(int64_t n) { Linea(std::to_string(n)); }
    void Numero(float v) { Linea(TextoImporte(v)); }
    void Texto(std::string_view utf8) {
        s_ += '"';
        for (const char c : AWin1252(utf8)) {
            if (c == '"') s_ += '"';
            s_ += c;
        }
        s_ += "\"\r\n";
    }
    // A time alone when the day part is zero, a date alone when there is no time of day.
    void Fecha(FechaHora f) {
        const std::string iso = f.TextoIso();
        if (f.Dias() == 0)
            Linea('#' + iso.substr(11) + '#');
        else if (!f.TieneHora())
            Linea('#' + iso.substr(0, 10) + '#');
        else
            Linea('#' + iso + '#');
    }
    // A value whose kind varies: a date as a date, anything else as its text.
    void Variable(const Variante& v) {
        if (const auto* f = std::get_if<FechaHora>(&v))
            Fecha(*f);
        else
            Texto(TextoDe(v));
    }
    std::string& Datos() { return s_; }

private:
    void Linea(std::string_view t) {
        s_ += t;
        s_ += "\r\n";
    }
    std::string s_;
};

// ---------------------------------------------------------------------------------------------
// Reading

// Damage found while reading: the Spanish text, already naming the line.
struct Dano {
    std::string texto;
};

using Forma = FormaCampo;
using Valor = Campo;

class Lector {
public:
    Lector(std::string_view datos, std::string nombre)
        : l_(datos, LectorCampos::Separacion::Linea), nombre_(std::move(nombre)) {}

    size_t Restantes() const { return l_.Restantes(); }

    Valor Siguiente(const std::string& que) {
        Valor v = l_.Siguiente();
        switch (v.fallo) {
        case FalloCampo::Ninguno:
            break;
        case FalloCampo::Fin:
            throw Dano{nombre_ + " termina antes de tiempo: en la línea " +
                       std::to_string(l_.Linea()) + " falta «" + que + "»."};
        case FalloCampo::TextoAbierto:
            throw Dano{nombre_ + " termina antes de tiempo: el texto «" + que +
                       "» que empieza en la línea " + std::to_string(v.linea) + " no se cierra."};
        case FalloCampo::AlmohadillaCortada:
            throw Dano{nombre_ + " termina antes de tiempo: el valor «" + que + "» de la línea " +
                       std::to_string(v.linea) + " está cortado."};
        case FalloCampo::AlmohadillaPartida:
            throw Dano{Linea(v.linea) + "«" + que + "» está mal escrito: " + Muestra(v) + "."};
        case FalloCampo::Sobra:
            // After a quoted or # value only blanks may follow before the line end.
            throw Dano{Linea(l_.Linea()) + "sobra texto tras «" + que + "» (" + Muestra(v) + ")."};
        }
        return v;
    }

    bool Booleano(const std::string& que) {
        const Valor v = Siguiente(que);
        if (v.forma == Forma::Almohadilla) {
            std::string t(Recortar(v.contenido));
            for (char& c : t)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            if (t == "TRUE") return true;
            if (t == "FALSE") return false;
        }
        throw Dano{Linea(v.linea) + "«" + que + "» debe ser #TRUE# o #FALSE# y es " + Muestra(v) +
                   "."};
    }

    int64_t Entero(const std::string& que, int64_t min, int64_t max) {
        int linea;
        const std::string crudo = EnteroSaturado(que, linea);
        return EnRango(que, linea, crudo, min, max);
    }

    // The number of entries of a list: never negative, and never more than the rest of the
    // file could hold (every entry takes at least one byte), so a damaged count cannot make
    // the reader allocate or wait for what is not there.
    int64_t Cuenta(const std::string& que, int64_t max) {
        int linea;
        const std::string crudo = EnteroSaturado(que, linea);
        const int64_t n = n_;
        if (n < 0)
            throw Dano{Linea(linea) + "«" + que + "» no puede ser negativo y es «" + crudo + "»."};
        if (n > max || static_cast<uint64_t>(n) > Restantes())
            throw Dano{Linea(linea) + "«" + que + "» es " + crudo +
                       ", más entradas de las que puede haber."};
        return n;
    }

    // A decimal number; "," is taken as the decimal point as well.
    float Numero(const std::string& que) {
        const Valor v = Siguiente(que);
        const std::string& t = v.contenido;
        size_t i = 0;
        if (i < t.size() && t[i] == '-') ++i;
        size_t cifras = 0, punto = 0;
        for (; i < t.size(); ++i) {
            if (t[i] >= '0' && t[i] <= '9')
                ++cifras;
            else if ((t[i] == '.' || t[i] == ',') && punto == 0)
                ++punto;
            else
                break;
        }
        const double x = LeerImporte(t);
        if (v.forma != Forma::Suelto || cifras == 0 || i != t.size() || !(std::fabs(x) <= 3.4e38))
            throw Dano{Linea(v.linea) + "«" + que + "» debe ser un número y es " + Muestra(v) +
                       "."};
        return static_cast<float>(x);
    }

    std::string Texto(const std::string& que) {
        const Valor v = Siguiente(que);
        if (v.forma != Forma::Texto)
            throw Dano{Linea(v.linea) + "«" + que + "» debe ser un texto entre comillas y es " +
                       Muestra(v) + "."};
        return DeWin1252(v.contenido);
    }

    FechaHora Fecha(const std::string& que) {
        const Valor v = Siguiente(que);
        std::optional<FechaHora> f;
        if (v.forma == Forma::Almohadilla) f = FechaHora::Leer(v.contenido);
        if (!f)
            throw Dano{Linea(v.linea) + "«" + que + "» debe ser una fecha entre # y es " +
                       Muestra(v) + "."};
        return *f;
    }

    // A cancellation: a date, or a text (which the ledger takes when it holds a date).
    Variante Variable(const std::string& que) {
        const Valor v = Siguiente(que);
        if (v.forma == Forma::Texto) return DeWin1252(v.contenido);
        if (v.forma == Forma::Almohadilla)
            if (const auto f = FechaHora::Leer(v.contenido)) return *f;
        throw Dano{Linea(v.linea) + "«" + que + "» debe ser una fecha o un texto y es " +
                   Muestra(v) + "."};
    }

    // A time text as cTiempo reads it; one whose parts do not fit 16 bits is damage.
    cTiempo Tiempo(const std::string& que) {
        const int linea = l_.Linea();
        const std::string t = Texto(que);
        cTiempo r;
        try {
            r.Valor(t);
        } catch (const ErrorDesbordamiento&) {
            throw Dano{Linea(linea) + "«" + que + "» no es un tiempo válido: «" + Corto(t) + "»."};
        }
        return r;
    }

private:
    // Reads a whole number into n_, saturated to the 64-bit range; returns its text.
    std::string EnteroSaturado(const std::string& que, int& linea) {
        const Valor v = Siguiente(que);
        linea = v.linea;
        const char* ini = v.contenido.data();
        const char* fin = ini + v.contenido.size();
        const auto r = std::from_chars(ini, fin, n_);
        if (v.forma != Forma::Suelto || v.contenido.empty() || v.contenido[0] == '+' ||
            r.ptr != fin)
            throw Dano{Linea(v.linea) + "«" + que + "» debe ser un número entero y es " +
                       Muestra(v) + "."};
        if (r.ec == std::errc::result_out_of_range)
            n_ = v.contenido[0] == '-' ? INT64_MIN : INT64_MAX;
        return Corto(v.contenido);
    }
    int64_t EnRango(const std::string& que, int linea, const std::string& crudo, int64_t min,
                    int64_t max) const {
        if (n_ < min || n_ > max)
            throw Dano{Linea(linea) + "«" + que + "» debe estar entre " + std::to_string(min) +
                       " y " + std::to_string(max) + " y es «" + crudo + "»."};
        return n_;
    }

    std::string Linea(int n) const { return nombre_ + ", línea " + std::to_string(n) + ": "; }

    static std::string Corto(std::string t) {
        for (char& c : t)
            if (c == '\r' || c == '\n') c = ' ';
        if (t.size() > 40) {
            size_t n = 40;
            while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
            t = t.substr(0, n) + "…";
        }
        return t;
    }
    static std::string Muestra(const Valor& v) {
        if (v.crudo.empty()) return "una línea vacía";
        return "«" + Corto(DeWin1252(v.crudo)) + "»";
    }

    LectorCampos l_;
    std::string nombre_;
    int64_t n_ = 0;
};

std::string N(const char* que, int64_t i) {
    return std::string(que) + " " + std::to_string(i);
}

struct Registro {
    std::string conexion, descuento, tarifa;
    FechaHora fecha;
};

// Reads the groups in order into the settings, the ledger and the journal items, each written
// as soon as it is whole; a damaged value stops the reading there.
void Leer(Lector& l, Ajustes& a, cBono& bono, std::vector<Registro>& diario) {
    a.encima = l.Booleano("siempre visible");
    a.autoarranque = l.Booleano("cargar al iniciar Windows");
    a.color_tarifa = l.Booleano("cambio de color según tarifa");
    a.mini_ventana = l.Booleano("mini ventana al conectar");
    a.cargar_programas = l.Booleano("cargar programas al conectar");
    const int64_t n = l.Cuenta("número de programas", INT32_MAX);
    for (int64_t i = 1; i <= n; ++i) a.programas.push_back(l.Texto(N("programa", i)));
    a.sonido_conectar = l.Booleano("sonido al conectar");
    a.sonido_acabar = l.Booleano("sonido al acabar la conexión");
    a.aviso_hora = l.Booleano("aviso a la hora");
    a.aviso_tiempo = l.Booleano("aviso al superar el tiempo");
    a.aviso_importe = l.Booleano("aviso al superar el importe");
    a.aviso_bono = l.Booleano("aviso al quedar de bono");
    a.hora_aviso = l.Fecha("hora del aviso");
    a.tiempo_limite = l.Tiempo("tiempo límite");
    a.importe_limite = l.Texto("importe límite");
    a.umbral_bono = l.Tiempo("tiempo de aviso de bono");
    a.sonido = l.Texto("archivo de sonido");
    a.mes_recarga = static_cast<uint8_t>(l.Entero("mes de recarga de bonos", 0, 12));

    // Billing day and cycle before the bonos: each cancellation then gets its end of period
    // under these settings.
    bono.DiaFactura(static_cast<uint8_t>(l.Entero("día de factura", 1, 31)));
    bono.perFactura(static_cast<uint8_t>(l.Entero("ciclo de factura", 0, 255)));
    const int64_t b = l.Cuenta("número de bonos", INT16_MAX);
    for (int64_t i = 1; i <= b; ++i) {
        const int tipo = static_cast<int>(l.Entero(N("tipo del bono", i), 0, 3));
        const FechaHora alta = l.Fecha(N("alta del bono", i));
        const Variante baja = l.Variable(N("baja del bono", i));
        const cTiempo tiempo = l.Tiempo(N("tiempo del bono", i));
        bono.DarAlta(tipo, alta);
        const int k = bono.Count() - 1;
        bono.Alta(k, alta);
        bono.Baja(k, baja);
        bono.tiempo(k, tiempo.Valor());
    }

    a.grafico_datos = static_cast<int16_t>(l.Entero("dato del gráfico", INT16_MIN, INT16_MAX));
    a.grafico_tipo = static_cast<int16_t>(l.Entero("tipo de gráfico", INT16_MIN, INT16_MAX));
    a.grafico_escala = static_cast<uint8_t>(l.Entero("escala del gráfico", 0, 255));

    const int64_t m = l.Cuenta("número de conexiones", INT32_MAX);
    for (int64_t i = 1; i <= m; ++i) {
        Asignacion x;
        x.nombre = l.Texto(N("nombre de la conexión", i));
        x.tarifa = l.Texto(N("tarifa de la conexión", i));
        x.descuento = l.Texto(N("descuento de la conexión", i));
        a.asignaciones.Anadir(std::move(x));
    }
    a.impuestos = l.Numero("porcentaje de impuestos");
    a.con_impuestos = l.Booleano("añadir impuestos a los cálculos");
    const int64_t k = l.Cuenta("número de festivos", INT32_MAX);
    for (int64_t i = 1; i <= k; ++i) a.festivos.Marcar(l.Fecha(N("festivo", i)));

    const int64_t c = l.Cuenta("número de llamadas en curso", INT32_MAX);
    for (int64_t i = 1; i <= c; ++i) {
        Registro r;
        r.conexion = l.Texto(N("conexión de la llamada", i));
        r.descuento = l.Texto(N("descuento de la llamada", i));
        r.fecha = l.Fecha(N("inicio de la llamada", i));
        r.tarifa = l.Texto(N("tarifa de la llamada", i));
        diario.push_back(std::move(r));
    }
    // Anything after the last group is left alone: it is not this version's to read.
}

std::string SiNo(bool b) {
    return b ? "sí" : "no";
}

std::string Nombrado(int16_t i, std::initializer_list<const char*> nombres) {
    if (i >= 0 && static_cast<size_t>(i) < nombres.size()) return nombres.begin()[i];
    return std::to_string(i);
}

} // namespace

std::filesystem::path ArchivoAjustes() {
    return CarpetaDatos() / "Varibles.Dat";
}

CargaAjustes CargarAjustes(const std::filesystem::path& archivo, Ajustes& a, cBono& bono,
                           colConexion& diario, bool copiar_danado) {
    CargaAjustes r;
    std::optional<std::string> datos;
    std::string motivo;
    try {
        datos = LeerArchivo(archivo);
        std::error_code ec;
        if (!datos && std::filesystem::exists(archivo, ec))
            motivo = archivo.string() + " no es un archivo";
    } catch (const ErrorArchivo& e) {
        motivo = e.what();
    }
    if (!motivo.empty()) {
        r.existia = true;
        r.ilegible = true;
        r.problema = motivo +
                     ". Se usan los valores por omisión y no se guardará nada sobre el archivo: "
                     "compruebe su dueño y sus permisos (por ejemplo, si se creó con sudo).";
        a = Ajustes{};
        return r;
    }
    if (!datos) {
        a = Ajustes{};
        return r;
    }
    r.existia = true;
    Ajustes nuevos;
    cBono libro;
    std::vector<Registro> items;
    Lector l(*datos, archivo.filename().string());
    try {
        Leer(l, nuevos, libro, items);
    } catch (const Dano& d) {
        r.problema = d.texto + " Se conserva lo leído hasta ahí; el resto toma los valores por "
                               "omisión.";
        if (copiar_danado) try {
                r.copia = CopiaFechada(archivo);
                r.problema +=
                    " Se ha guardado una copia del archivo dañado: " + r.copia.filename().string() +
                    ".";
            } catch (const ErrorArchivo& e) {
                r.problema += std::string(" No se ha podido guardar una copia: ") + e.what() + ".";
            }
    }
    a = std::move(nuevos);
    bono = std::move(libro);
    for (auto& x : items)
        diario.Add(x.fecha, std::move(x.tarifa), std::move(x.descuento), std::move(x.conexion));
    return r;
}

std::string TextoAjustes(const Ajustes& a, const cBono& bono, const colConexion& diario) {
    Escritor w;
    w.Booleano(a.encima);
    w.Booleano(a.autoarranque);
    w.Booleano(a.color_tarifa);
    w.Booleano(a.mini_ventana);
    w.Booleano(a.cargar_programas);
    w.Entero(static_cast<int64_t>(a.programas.size()));
    for (const auto& p : a.programas) w.Texto(p);
    w.Booleano(a.sonido_conectar);
    w.Booleano(a.sonido_acabar);
    w.Booleano(a.aviso_hora);
    w.Booleano(a.aviso_tiempo);
    w.Booleano(a.aviso_importe);
    w.Booleano(a.aviso_bono);
    w.Fecha(a.hora_aviso);
    w.Texto(a.tiempo_limite.Valor());
    w.Texto(a.importe_limite);
    w.Texto(a.umbral_bono.Valor());
    w.Texto(a.sonido);
    w.Entero(a.mes_recarga);
    w.Entero(bono.DiaFactura());
    w.Entero(bono.perFactura());
    w.Entero(bono.Count());
    for (int i = 0; i < bono.Count(); ++i) {
        w.Entero(bono.Tipo(i));
        w.Fecha(bono.Alta(i));
        w.Variable(bono.Baja(i));
        w.Texto(bono.tiempo(i));
    }
    w.Entero(a.grafico_datos);
    w.Entero(a.grafico_tipo);
    w.Entero(a.grafico_escala);
    w.Entero(a.asignaciones.Count());
    for (const auto& x : a.asignaciones) {
        w.Texto(x.nombre);
        w.Texto(x.tarifa);
        w.Texto(x.descuento);
    }
    w.Numero(a.impuestos);
    w.Booleano(a.con_impuestos);
    w.Entero(a.festivos.Count());
    for (const FechaHora f : a.festivos.Fechas()) w.Fecha(f);
    w.Entero(diario.Count());
    for (const cConexion& c : diario) {
        w.Texto(c.Conexion());
        w.Texto(c.Descuento());
        w.Fecha(c.fecha());
        w.Texto(c.Tarifa());
    }
    return std::move(w.Datos());
}

void SalvarAjustes(const std::filesystem::path& archivo, const Ajustes& a, const cBono& bono,
                   const colConexion& diario) {
    EscribirAtomico(archivo, TextoAjustes(a, bono, diario));
}

std::vector<std::string> DescribirAjustes(const Ajustes& a, const cBono& bono,
                                          const colConexion& diario) {
    std::vector<std::string> r;
    auto vacio = [](const std::string& t) { return t.empty() ? std::string("(ninguno)") : t; };
    auto con = [](bool b, const std::string& valor) { return SiNo(b) + ", " + valor; };
    r.push_back("Siempre visible: " + SiNo(a.encima));
    r.push_back("Cargar al iniciar Windows: " + SiNo(a.autoarranque));
    r.push_back("Cambio de color según tarifa: " + SiNo(a.color_tarifa));
    r.push_back("Mini ventana al conectar: " + SiNo(a.mini_ventana));
    r.push_back("Cargar programas al conectar: " + SiNo(a.cargar_programas));
    if (a.programas.empty()) r.push_back("Programas a cargar: ninguno");
    for (size_t i = 0; i < a.programas.size(); ++i)
        r.push_back("Programa " + std::to_string(i + 1) + ": " + a.programas[i]);
    r.push_back("Sonido al conectar: " + SiNo(a.sonido_conectar));
    r.push_back("Sonido al acabar la conexión: " + SiNo(a.sonido_acabar));
    r.push_back("Aviso a la hora: " + con(a.aviso_hora, a.hora_aviso.TextoHora()));
    r.push_back("Aviso al superar el tiempo: " + con(a.aviso_tiempo, a.tiempo_limite.Valor()));
    r.push_back("Aviso al superar el importe: " +
                con(a.aviso_importe, a.importe_limite.empty() ? "sin importe" : a.importe_limite));
    r.push_back("Aviso al quedar de bono: " + con(a.aviso_bono, a.umbral_bono.Valor()));
    r.push_back("Archivo de sonido: " + vacio(a.sonido));
    r.push_back("Mes de la última recarga de bonos: " +
                (a.mes_recarga == 0 ? std::string("ninguno") : std::to_string(a.mes_recarga)));
    r.push_back("Día de factura: " + std::to_string(bono.DiaFactura()));
    r.push_back(std::string("Ciclo de factura: ") +
                (bono.perFactura() == 2 ? "meses impares" : "meses pares"));
    if (bono.Count() == 0) r.push_back("Bonos: ninguno");
    for (int i = 0; i < bono.Count(); ++i) {
        std::string t = "Bono " + std::to_string(i + 1) + ": " +
                        std::string(Recortar(bono.Nombre(i))) + ", alta " +
                        bono.Alta(i).TextoFecha() + ", ";
        const auto baja = bono.FechaBaja(i), fin = bono.FechaBajaPer(i);
        if (baja)
            t += "baja " + baja->TextoFecha() + " (cuenta hasta " +
                 (fin ? fin->TextoFecha() : std::string("?")) + ")";
        else
            t += "sin baja";
        r.push_back(t + ", quedan " + bono.tiempo(i));
    }
    r.push_back("Gráfico: dato " + Nombrado(a.grafico_datos, {"Llamadas", "Gasto", "Tiempo"}) +
                ", tipo " + Nombrado(a.grafico_tipo, {"Barras 2D", "Barras 3D", "Lineas", "Area"}) +
                ", escala " + Nombrado(a.grafico_escala, {"Diario", "Mensual", "Anual"}));
    if (a.asignaciones.Count() == 0) r.push_back("Conexiones: ninguna");
    for (const auto& x : a.asignaciones)
        r.push_back("Conexión «" + x.nombre + "»: tarifa " + x.tarifa + ", descuento " +
                    x.descuento);
    r.push_back("Impuestos: " + TextoImporte(a.impuestos) + " %");
    r.push_back("Añadir impuestos a los cálculos: " + SiNo(a.con_impuestos));
    if (a.festivos.Count() == 0) r.push_back("Festivos: ninguno");
    for (const FechaHora f : a.festivos.Fechas()) r.push_back("Festivo: " + f.TextoFecha());
    if (diario.Count() == 0) r.push_back("Llamadas en curso: ninguna");
    for (const cConexion& c : diario)
        r.push_back("Llamada en curso: " + c.Conexion() + ", " + c.fecha().Texto() + ", tarifa " +
                    c.Tarifa() + ", descuento " + c.Descuento());
    return r;
}

} // namespace brivalon
