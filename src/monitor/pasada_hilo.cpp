#include "monitor/pasada_hilo.h"

#include <exception>
#include <set>
#include <string>

#include "core/archivo.h"

namespace brivalon {
namespace {

void CopiarDiario(const colConexion& de, colConexion& a) {
    for (const cConexion& c : de) a.Add(c.fecha(), c.Tarifa(), c.Descuento(), c.Conexion());
}

std::multiset<int64_t> Sellos(const colConexion& d) {
    std::multiset<int64_t> r;
    for (const cConexion& c : d) r.insert(c.fecha().Segundos());
    return r;
}

// The ledger as the settings file stores it: two ledgers are the same when it is the same.
std::string Texto(const cBono& b) {
    return TextoAjustes(Ajustes{}, b, colConexion{});
}

} // namespace

PasadaEnHilo::PasadaEnHilo(const Log& log, const cBono& bono, const Ajustes& ajustes,
                           const colConexion& diario, std::filesystem::path archivo_ajustes,
                           std::function<void()> al_terminar)
    : copia_(log), version_(log.Version()), desde_(log.Count()), bono_antes_(bono), bono_(bono),
      ajustes_(ajustes), archivo_ajustes_(std::move(archivo_ajustes)) {
    CopiarDiario(diario, diario_antes_);
    CopiarDiario(diario, diario_);
    copia_.Asignaciones(&ajustes_.asignaciones);
    copia_.GuardarAjustesCon([this](const cBono& b, const colConexion& d) {
        std::string texto = TextoAjustes(ajustes_, b, d);
        EscribirAtomico(archivo_ajustes_, texto);
        guardado_ = std::move(texto);
    });
    hilo_ = std::thread([this, fin = std::move(al_terminar)] {
        try {
            paso_ = copia_.AnadirLog(bono_, ajustes_.festivos, diario_);
        } catch (const std::exception& e) {
            // Whatever the pass could not finish stays in the modem log and the pass journal for
            // the next one; the window is told, and the program goes on.
            paso_ = PasoLog{};
            paso_.fallo = PasoLog::Fallo::Archivo;
            paso_.problema =
                std::string("No se ha podido leer el registro del módem: ") + e.what() + ".";
        }
        terminada_ = true;
        if (fin) fin();
    });
}

PasadaEnHilo::~PasadaEnHilo() {
    if (hilo_.joinable()) hilo_.join();
}

PasoLog PasadaEnHilo::Adoptar(Log& log, cBono& bono, colConexion& diario) {
    if (hilo_.joinable()) hilo_.join();
    log.Adoptar(std::move(copia_), version_, desde_);
    // The ledger: charged when it is still the one the pass started from.
    if (Texto(bono) == Texto(bono_antes_) && Texto(bono_) != Texto(bono_antes_)) bono = bono_;
    // The journal: the items the pass took go; items added meanwhile stay.
    std::multiset<int64_t> tomados = Sellos(diario_antes_);
    for (const int64_t s : Sellos(diario_))
        if (const auto it = tomados.find(s); it != tomados.end()) tomados.erase(it);
    for (int i = diario.Count(); i >= 1; --i) {
        const auto it = tomados.find(diario.Item(i).fecha().Segundos());
        if (it == tomados.end()) continue;
        tomados.erase(it);
        diario.Remove(i);
    }
    return std::move(paso_);
}

} // namespace brivalon
