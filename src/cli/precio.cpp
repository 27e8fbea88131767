#include "cli/precio.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "cli/argumentos.h"
#include "core/archivo.h"
#include "core/bono.h"
#include "core/carpeta.h"
#include "core/ejemplo.h"
#include "core/errores.h"
#include "core/llamada.h"
#include "core/texto.h"
#include "core/tiempo.h"

namespace brivalon::cli {
namespace {

struct BonoDado {
    int tipo;
    std::string restante;
};

struct OpcionesPrecio {
    std::filesystem::path carpeta;
    std::string tarifa;
    std::vector<FechaHora> festivos; // with the spare slot at the end
    std::vector<BonoDado> bonos;
    uint8_t dia_factura = 1;
    uint8_t per_factura = 1;
};

int EnteroEn(const std::string& texto, int min, int max, const char* que) {
    int n = 0;
    bool ok = !texto.empty() && texto.size() <= 4;
    for (const char c : texto) ok = ok && c >= '0' && c <= '9', n = n * 10 + (c - '0');
    if (!ok || n < min || n > max)
        throw ErrorUso(std::string(que) + " no válido: «" + texto + "» (de " + std::to_string(min) +
                       " a " + std::to_string(max) + ").");
    return n;
}

FechaHora FechaHoraArgumento(std::string_view texto) {
    const auto f = FechaHora::LeerIso(texto);
    if (!f)
        throw ErrorUso("Fecha y hora no válida: «" + std::string(texto) +
                       "» (se espera AAAA-MM-DD HH:MM:SS).");
    return *f;
}

OpcionesPrecio LeerOpciones(const Argumentos& a) {
    OpcionesPrecio o;
    o.carpeta = CarpetaDe(a);
    if (const std::string* t = a.Uno("tarifa")) o.tarifa = *t;
    for (const std::string& lista : a.Todos("festivos")) {
        size_t ini = 0;
        while (ini <= lista.size()) {
            size_t coma = lista.find(',', ini);
            if (coma == std::string::npos) coma = lista.size();
            const std::string dia = lista.substr(ini, coma - ini);
            const auto f = FechaHora::LeerIso(dia + " 00:00:00");
            if (!f) throw ErrorUso("Festivo no válido: «" + dia + "» (se espera AAAA-MM-DD).");
            o.festivos.push_back(*f);
            ini = coma + 1;
        }
    }
    o.festivos.emplace_back(); // the spare slot
    for (const std::string& b : a.Todos("bono")) {
        const size_t dos_puntos = b.find(':');
        if (dos_puntos == std::string::npos)
            throw ErrorUso("Bono no válido: «" + b + "» (se espera TIPO:RESTANTE).");
        BonoDado d;
        d.tipo = EnteroEn(b.substr(0, dos_puntos), 0, 3, "Tipo de bono");
        d.restante = b.substr(dos_puntos + 1);
        try {
            cTiempo t;
            t.Valor(d.restante);
        } catch (const ErrorDesbordamiento&) {
            throw ErrorUso("Tiempo restante no válido: «" + d.restante + "».");
        }
        o.bonos.push_back(std::move(d));
    }
    if (const std::string* d = a.Uno("dia-factura"))
        o.dia_factura = static_cast<uint8_t>(EnteroEn(*d, 1, 31, "Día de factura"));
    if (const std::string* p = a.Uno("per-factura"))
        o.per_factura = static_cast<uint8_t>(EnteroEn(*p, 1, 2, "Periodo de factura"));
    return o;
}

// Prices calls with one table and the command's options.
class Tasador {
public:
    explicit Tasador(const OpcionesPrecio& o) : o_(o), llamada_(o.carpeta / "Tarifas.Dat") {
        llamada_.NombreTarifa("Metropolitana");
        llamada_.Festivos(o.festivos);
        // Every call of the command is priced with the table as it is read here: the file is
        // not looked at again for each call of a batch.
        llamada_.Load();
        llamada_.RecargaAlTasar(false);
        bono_.DiaFactura(o_.dia_factura);
        bono_.perFactura(o_.per_factura);
        for (const BonoDado& b : o_.bonos) {
            bono_.DarAlta(b.tipo, FechaHora());
            bono_.tiempo(bono_.Count() - 1, b.restante);
        }
    }

    // Throws ErrorUso for a call that ends before it starts and ErrorOperacion for a tariff
    // that the table does not hold or a call too long to be priced.
    void Precio(FechaHora inicio, FechaHora fin, std::string_view tarifa) {
        if (tarifa.empty()) tarifa = o_.tarifa;
        try {
            if (o_.bonos.empty()) {
                llamada_.Datos(inicio, fin, nullptr, tarifa);
            } else {
                // Every bono contracted on the call's date; the pricing charges its own copy.
                for (int i = 0; i < bono_.Count(); ++i) bono_.Alta(i, inicio.Fecha());
                llamada_.Datos(inicio, fin, &bono_, tarifa);
            }
        } catch (const ErrorDesbordamiento&) {
            throw ErrorOperacion("La llamada es demasiado larga para calcular su precio.");
        }
        // A tariff the table does not hold left the results untouched.
        const std::string_view nombre = tarifa.empty() ? std::string_view("Metropolitana") : tarifa;
        const bool sin_tarifa = llamada_.Find(nombre) < 0;
        // The stamps are local civil time: an end that looks earlier may still come after the
        // start when the clock went back in between (the pricing reads them so).
        if (sin_tarifa ? !LapsoEntre(inicio, fin).coherente : llamada_.HorasSinSentido())
            throw ErrorUso("El final de la llamada (" + fin.TextoIso() +
                           ") es anterior a su inicio (" + inicio.TextoIso() + ").");
        if (sin_tarifa) {
            if (llamada_.Count() == 0 && !ExisteArchivo(llamada_.Archivo()))
                throw ErrorOperacion(FaltaArchivoTarifas(llamada_.Archivo()));
            throw ErrorOperacion("La tarifa «" + std::string(nombre) +
                                 "» no está en la tabla de tarifas.");
        }
    }

    const cLlamada& Resultado() const { return llamada_; }

private:
    const OpcionesPrecio& o_;
    cLlamada llamada_;
    cBono bono_; // the ledger the options describe, dated for each call
};

void EscribirTexto(std::FILE* salida, const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), salida);
}

int PrecioUna(const OpcionesPrecio& o, const Argumentos& a, std::FILE* salida) {
    if (a.posicionales.size() != 2)
        throw ErrorUso("Se esperan INICIO y FIN (\"AAAA-MM-DD HH:MM:SS\").");
    const FechaHora inicio = FechaHoraArgumento(a.posicionales[0]);
    const FechaHora fin = FechaHoraArgumento(a.posicionales[1]);
    Tasador tasador(o);
    tasador.Precio(inicio, fin, {});
    const cLlamada& r = tasador.Resultado();
    std::string s = "importe=" + TextoImporteCampo(r.importe()) + "\n";
    s += "Duracion=" + r.Duracion() + "\n";
    s += "Tipo=" + std::to_string(r.Tipo()) + "\n";
    s += "TipoActual=" + std::to_string(r.TipoActual()) + "\n";
    s += std::string("BonoNet=") + TextoBooleano(r.BonoNet()) + "\n";
    s += std::string("BonoNetActual=") + TextoBooleano(r.BonoNetActual()) + "\n";
    EscribirTexto(salida, s);
    return 0;
}

int PrecioLote(const OpcionesPrecio& o, const std::string& fichero, std::FILE* salida) {
    std::string datos;
    if (fichero == "-") {
        char buf[1 << 16];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) datos.append(buf, n);
        if (std::ferror(stdin)) throw ErrorOperacion("No se puede leer la entrada estándar.");
    } else {
        std::optional<std::string> leido;
        try {
            leido = LeerArchivo(fichero);
        } catch (const ErrorArchivo& e) {
            throw ErrorOperacion(e.what());
        }
        if (!leido) throw ErrorOperacion("No se encuentra el fichero " + fichero + ".");
        datos = std::move(*leido);
    }
    Tasador tasador(o);
    // One batch, one zone: TZ is looked at once, not at every call.
    const ZonaFija zona;
    std::string s;
    s.reserve(1 << 16);
    int fallos = 0;
    size_t numero = 0;
    std::string_view resto(datos);
    while (!resto.empty()) {
        size_t fin_linea = resto.find('\n');
        std::string_view linea = resto.substr(0, fin_linea);
        resto.remove_prefix(fin_linea == std::string_view::npos ? resto.size() : fin_linea + 1);
        ++numero;
        if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
        if (Recortar(linea).empty()) continue;
        try {
            const size_t p1 = linea.find(';');
            if (p1 == std::string_view::npos) throw ErrorUso("se espera INICIO;FIN[;TARIFA]");
            const size_t p2 = linea.find(';', p1 + 1);
            const std::string_view ini = linea.substr(0, p1);
            const std::string_view fin =
                linea.substr(p1 + 1, p2 == std::string_view::npos ? linea.npos : p2 - p1 - 1);
            const std::string_view tarifa =
                p2 == std::string_view::npos ? std::string_view() : linea.substr(p2 + 1);
            tasador.Precio(FechaHoraArgumento(ini), FechaHoraArgumento(fin), tarifa);
            const cLlamada& r = tasador.Resultado();
            s += TextoImporteCampo(r.importe());
            s += ';';
            s += r.Duracion();
            s += ';';
            s += std::to_string(r.Tipo());
            s += ';';
            s += std::to_string(r.TipoActual());
            s += ';';
            s += TextoBooleano(r.BonoNet());
            s += ';';
            s += TextoBooleano(r.BonoNetActual());
            s += '\n';
        } catch (const std::exception& e) {
            // The output keeps one line per priced input line: a line that fails gives an
            // empty one, and the message says why.
            std::fprintf(stderr, "brivalon-cli: línea %zu: %s\n", numero, e.what());
            s += '\n';
            ++fallos;
        }
        if (s.size() > (1 << 16) - 128) {
            EscribirTexto(salida, s);
            s.clear();
        }
    }
    EscribirTexto(salida, s);
    return fallos ? 1 : 0;
}

} // namespace

int ComandoPrecio(const std::vector<std::string>& args, std::FILE* salida) {
    const Argumentos a = Analizar(
        args, {"datos", "tarifa", "festivos", "bono", "dia-factura", "per-factura", "lote"});
    const OpcionesPrecio o = LeerOpciones(a);
    if (const std::string* lote = a.Uno("lote")) {
        if (!a.posicionales.empty())
            throw ErrorUso("Con --lote, las llamadas vienen del fichero: sobran INICIO y FIN.");
        return PrecioLote(o, *lote, salida);
    }
    return PrecioUna(o, a, salida);
}

int ComandoTarifas(const std::vector<std::string>& args, std::FILE* salida) {
    const Argumentos a = Analizar(args, {"datos", "ejemplo"});
    if (!a.posicionales.empty()) throw ErrorUso("Argumento de más: «" + a.posicionales[0] + "».");
    if (const std::string* ejemplo = a.Uno("ejemplo")) {
        if (a.Tiene("datos")) throw ErrorUso("--ejemplo ya indica la carpeta: sobra --datos.");
        if (ejemplo->empty()) throw ErrorUso("La opción --ejemplo necesita una carpeta.");
        const std::filesystem::path carpeta(*ejemplo);
        std::error_code ec;
        std::filesystem::create_directories(carpeta, ec);
        if (ec) throw ErrorOperacion("No se puede crear la carpeta " + carpeta.string() + ".");
        try {
            EscribirTarifasEjemplo(carpeta / "Tarifas.Dat");
        } catch (const ErrorArchivo& e) {
            throw ErrorOperacion(e.what());
        }
        std::fprintf(salida, "Tabla de tarifas de ejemplo escrita en %s\n",
                     (carpeta / "Tarifas.Dat").c_str());
        return 0;
    }
    cLlamada tabla(CarpetaDe(a) / "Tarifas.Dat");
    try {
        tabla.Load();
    } catch (const ErrorArchivo& e) {
        throw ErrorOperacion(e.what());
    }
    if (tabla.Count() == 0 && !ExisteArchivo(tabla.Archivo()))
        throw ErrorOperacion(FaltaArchivoTarifas(tabla.Archivo()));
    // A table cut at the most it holds is listed, and the command fails.
    const std::string problema = tabla.Count() == static_cast<int>(kMaxTarifas)
                                     ? ProblemaArchivoTarifas(tabla.Archivo())
                                     : std::string();
    std::string s;
    for (int p = 0; p < tabla.Count(); ++p) {
        for (int campo = 0; campo < kCamposTarifa; ++campo) {
            if (campo) s += ';';
            const Variante v = tabla.Valor(p, ClaveDeCampo(campo));
            if (const auto* f = std::get_if<FechaHora>(&v))
                s += f->TextoHora();
            else
                s += TextoDe(v);
        }
        s += '\n';
    }
    EscribirTexto(salida, s);
    if (!problema.empty()) throw ErrorOperacion(problema);
    return 0;
}

} // namespace brivalon::cli
