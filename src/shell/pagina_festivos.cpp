#include "shell/pagina_festivos.h"

#include <QBoxLayout>
#include <QBrush>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>
#include <utility>

#include "core/reloj.h"

namespace brivalon {

namespace {

// Where the style's name is kept in its format.
constexpr int kPropiedadEstilo = QTextFormat::UserProperty + 1;
const QString kNombreEstilo = QStringLiteral("festivos");

} // namespace

QTextCharFormat EstiloFestivos() {
    QTextCharFormat f;
    f.setForeground(QBrush(QColor(0xC0, 0, 0)));
    f.setBackground(QBrush(QColor(0xFF, 0xE0, 0xE0)));
    f.setFontWeight(QFont::Bold);
    f.setProperty(kPropiedadEstilo, kNombreEstilo);
    return f;
}

bool EsEstiloFestivos(const QTextCharFormat& formato) {
    return formato.property(kPropiedadEstilo).toString() == kNombreEstilo;
}

QTextCharFormat EstiloSugerido() {
    QTextCharFormat f;
    f.setForeground(QBrush(QColor(0xC0, 0, 0)));
    f.setFontUnderline(true);
    f.setProperty(kPropiedadEstilo, QStringLiteral("sugerido"));
    return f;
}

bool EsEstiloSugerido(const QTextCharFormat& formato) {
    return formato.property(kPropiedadEstilo).toString() == QStringLiteral("sugerido");
}

FechaHora FechaDeDia(QDate dia) {
    return FechaHora::Serial(dia.year(), dia.month(), dia.day());
}

QDate DiaDeFecha(FechaHora fecha) {
    int a, m, d;
    fecha.Civil(a, m, d);
    return QDate(a, m, d);
}

PaginaFestivos::PaginaFestivos(QWidget* ventana, EstadoPrincipal& estado,
                               std::filesystem::path archivo_region)
    : QObject(ventana), estado_(estado), archivo_region_(std::move(archivo_region)) {
    FestivosCal_ = ventana->findChild<QCalendarWidget*>(QStringLiteral("FestivosCal"));
    if (FestivosCal_)
        connect(FestivosCal_, &QCalendarWidget::clicked, this, &PaginaFestivos::DiaPulsado);
    cmbRegion_ = ventana->findChild<QComboBox*>(QStringLiteral("cmbRegion"));
    if (cmbRegion_)
        connect(cmbRegion_, &QComboBox::currentIndexChanged, this, &PaginaFestivos::RegionElegida);
    if (auto* b = ventana->findChild<QPushButton*>(QStringLiteral("cmdNacionales")))
        connect(b, &QPushButton::clicked, this, &PaginaFestivos::AnadirNacionales);
    if (auto* b = ventana->findChild<QPushButton*>(QStringLiteral("cmdCopiarAño")))
        connect(b, &QPushButton::clicked, this, &PaginaFestivos::CopiarAnio);
    if (auto* b = ventana->findChild<QPushButton*>(QStringLiteral("cmdBorrarTodos")))
        connect(b, &QPushButton::clicked, this, &PaginaFestivos::BorrarTodos);
    CrearControles();
}

void PaginaFestivos::CrearControles() {
    QWidget* marco = cmbRegion_ ? cmbRegion_->parentWidget() : nullptr;
    auto* caja = marco ? qobject_cast<QBoxLayout*>(marco->layout()) : nullptr;
    if (!caja) return;
    chkJuevesSanto_ = new QCheckBox(QStringLiteral("&Jueves Santo"), marco);
    chkJuevesSanto_->setObjectName(QStringLiteral("chkJuevesSanto"));
    chkLunesPascua_ = new QCheckBox(QStringLiteral("&Lunes de Pascua"), marco);
    chkLunesPascua_->setObjectName(QStringLiteral("chkLunesPascua"));
    auto* fiestas = new QHBoxLayout;
    fiestas->addWidget(new QLabel(QStringLiteral("Días de Semana Santa de la comunidad:"), marco));
    fiestas->addWidget(chkJuevesSanto_);
    fiestas->addWidget(chkLunesPascua_);
    fiestas->addStretch(1);
    lLunesSugeridos_ = new QLabel(marco);
    lLunesSugeridos_->setObjectName(QStringLiteral("lLunesSugeridos"));
    lLunesSugeridos_->setWordWrap(true);
    cmdLunesSugeridos_ = new QPushButton(QStringLiteral("Marcar los lunes &sugeridos"), marco);
    cmdLunesSugeridos_->setObjectName(QStringLiteral("cmdLunesSugeridos"));
    auto* sugeridos = new QHBoxLayout;
    sugeridos->addWidget(lLunesSugeridos_, 1);
    sugeridos->addWidget(cmdLunesSugeridos_);
    auto* nota = new QLabel(
        QStringLiteral("Las comunidades cambian algunos años los días de Semana Santa que "
                       "guardan y si pasan al lunes los festivos nacionales que caen en domingo: "
                       "se ofrecen los de los últimos años; compruebe el calendario laboral del "
                       "año (BOE) y marque lo que corresponda."),
        marco);
    nota->setObjectName(QStringLiteral("lNotaRegiones"));
    nota->setWordWrap(true);
    // Below the region's row: the calendar and that row come first, the buttons last.
    const int despues = std::max(0, caja->count() - 1);
    caja->insertLayout(despues, fiestas);
    caja->insertLayout(despues + 1, sugeridos);
    caja->insertWidget(despues + 2, nota);
    connect(chkJuevesSanto_, &QCheckBox::toggled, this, &PaginaFestivos::FiestasElegidas);
    connect(chkLunesPascua_, &QCheckBox::toggled, this, &PaginaFestivos::FiestasElegidas);
    connect(cmdLunesSugeridos_, &QPushButton::clicked, this, &PaginaFestivos::ConfirmarLunes);
    if (FestivosCal_)
        connect(FestivosCal_, &QCalendarWidget::currentPageChanged, this,
                &PaginaFestivos::MostrarSugeridos);
    MostrarFiestas();
    MostrarSugeridos();
}

void PaginaFestivos::MostrarFiestas() {
    for (auto [caja, marcada] : {std::pair{chkJuevesSanto_, fiestas_.jueves_santo},
                                 std::pair{chkLunesPascua_, fiestas_.lunes_de_pascua}}) {
        if (!caja) continue;
        const QSignalBlocker sin_senales(caja);
        caja->setChecked(marcada);
        caja->setEnabled(region_ != nullptr);
    }
}

std::vector<FechaHora> PaginaFestivos::LunesSugeridosDelAnio() const {
    const int anio = FestivosCal_ ? FestivosCal_->yearShown() : Hoy().Anio();
    std::vector<FechaHora> r;
    for (const LunesSugerido& l : LunesSugeridos(anio, region_)) r.push_back(l.lunes);
    return r;
}

void PaginaFestivos::MostrarSugeridos() {
    if (!lLunesSugeridos_) return;
    // The days offered before lose their style unless they are holidays now.
    if (FestivosCal_)
        for (FechaHora f : sugeridos_mostrados_)
            if (EsEstiloSugerido(FestivosCal_->dateTextFormat(DiaDeFecha(f))))
                FestivosCal_->setDateTextFormat(DiaDeFecha(f), QTextCharFormat());
    sugeridos_mostrados_.clear();
    QString texto;
    bool faltan = false;
    const int anio = FestivosCal_ ? FestivosCal_->yearShown() : Hoy().Anio();
    for (const LunesSugerido& l : LunesSugeridos(anio, region_)) {
        texto += (texto.isEmpty() ? QString() : QStringLiteral(", ")) +
                 QString::fromStdString(l.lunes.TextoFecha()) + QStringLiteral(" (por el ") +
                 QString::fromStdString(l.domingo.TextoFecha()) + QStringLiteral(")");
        if (estado_.ajustes.festivos.Contiene(l.lunes)) continue;
        faltan = true;
        if (FestivosCal_) {
            FestivosCal_->setDateTextFormat(DiaDeFecha(l.lunes), EstiloSugerido());
            sugeridos_mostrados_.push_back(l.lunes);
        }
    }
    if (texto.isEmpty())
        lLunesSugeridos_->setText(
            region_ && region_->lunes_tras_domingo
                ? QStringLiteral("Ningún festivo nacional cae en domingo este año.")
                : QStringLiteral("Sin lunes sugeridos: la comunidad no suele pasar al lunes "
                                 "los festivos nacionales que caen en domingo."));
    else
        lLunesSugeridos_->setText(
            QStringLiteral("Lunes sugeridos (la comunidad suele pasar a ellos el descanso de un "
                           "festivo nacional en domingo; se marcan si los confirma): ") +
            texto + QStringLiteral("."));
    if (cmdLunesSugeridos_) cmdLunesSugeridos_->setEnabled(faltan);
}

void PaginaFestivos::FiestasElegidas() {
    fiestas_.jueves_santo = chkJuevesSanto_ && chkJuevesSanto_->isChecked();
    fiestas_.lunes_de_pascua = chkLunesPascua_ && chkLunesPascua_->isChecked();
    GuardarRegion();
}

std::vector<FechaHora> PaginaFestivos::ConfirmarLunes() {
    const auto nuevas = estado_.ajustes.festivos.MarcarQueFalten(LunesSugeridosDelAnio());
    MostrarAnadidas(nuevas);
    MostrarSugeridos();
    return nuevas;
}

void PaginaFestivos::GuardarRegion() {
    try {
        brivalon::GuardarRegion(archivo_region_, region_, fiestas_, a_mano_);
    } catch (const std::exception& e) {
        if (estado_.mensaje)
            estado_.mensaje(QMessageBox::Warning, QStringLiteral("Aviso"),
                            QString::fromStdString(e.what()));
    }
}

void PaginaFestivos::MostrarFestivos() {
    if (FestivosCal_) {
        // A null date clears the style of every day.
        FestivosCal_->setDateTextFormat(QDate(), QTextCharFormat());
        for (FechaHora f : estado_.ajustes.festivos.Fechas())
            FestivosCal_->setDateTextFormat(DiaDeFecha(f), EstiloFestivos());
        // The seventh weekday carries the holiday style; Saturday looks like any working day,
        // so that the style stays the only mark of a day off.
        FestivosCal_->setWeekdayTextFormat(Qt::Sunday, EstiloFestivos());
        FestivosCal_->setWeekdayTextFormat(Qt::Saturday,
                                           FestivosCal_->weekdayTextFormat(Qt::Monday));
    }

    const CargaRegion carga = LeerRegion(archivo_region_);
    region_ = carga.region;
    fiestas_ = carga.fiestas;
    a_mano_ = carga.a_mano;
    MostrarFiestas();
    MostrarSugeridos();
    if (cmbRegion_) {
        const QSignalBlocker sin_senales(cmbRegion_);
        const std::string_view nombre = region_ ? region_->nombre : kSinRegion;
        cmbRegion_->setCurrentIndex(
            std::max(0, cmbRegion_->findData(QString::fromUtf8(nombre.data(), nombre.size()))));
    }
    if (!carga.problema.empty() && estado_.mensaje)
        estado_.mensaje(QMessageBox::Warning, QStringLiteral("Aviso"),
                        QString::fromStdString(carga.problema));
}

bool PaginaFestivos::EsFestivo(QDate dia) const {
    return FestivosCal_ && EsEstiloFestivos(FestivosCal_->dateTextFormat(dia));
}

void PaginaFestivos::DiaPulsado(QDate dia) {
    if (!dia.isValid()) return;
    // Every Sunday is priced as a holiday already; in the list it would turn the same date of
    // the next year, a working day, into a holiday when the year is copied.
    const bool festivo = EsFestivo(dia);
    if (!festivo && dia.dayOfWeek() == Qt::Sunday) return;
    estado_.pendiente_refresco = true;
    const FechaHora fecha = FechaDeDia(dia);
    if (festivo) {
        FestivosCal_->setDateTextFormat(dia, QTextCharFormat());
        estado_.ajustes.festivos.Desmarcar(fecha);
    } else {
        if (FestivosCal_) FestivosCal_->setDateTextFormat(dia, EstiloFestivos());
        estado_.ajustes.festivos.Marcar(fecha);
    }
    Cambiado();
    // A day marked by hand keeps its date when the year is copied; a Monday after a Sunday
    // national holiday is that holiday's rest moved, which moves with it.
    const auto en_mano = std::find(a_mano_.begin(), a_mano_.end(), fecha);
    if (festivo && en_mano != a_mano_.end()) {
        a_mano_.erase(en_mano);
        GuardarRegion();
    } else if (!festivo && !DomingoNacionalAntes(fecha)) {
        a_mano_.push_back(fecha);
        GuardarRegion();
    }
    MostrarSugeridos();
}

void PaginaFestivos::CopiarAnio() {
    const size_t antes = a_mano_.size();
    // Without a region every Easter day in the list moves with its feast; with one, those the
    // region keeps (a day it does not keep was marked for some other reason, and keeps its date).
    MostrarAnadidas(estado_.ajustes.festivos.CopiarAlAnioSiguiente(
        Hoy().Anio(), region_ ? fiestas_ : kAmbasFiestas, &a_mano_));
    if (a_mano_.size() != antes) GuardarRegion();
    MostrarSugeridos();
}

std::vector<FechaHora> PaginaFestivos::AnadirNacionales() {
    const int anio = FestivosCal_ ? FestivosCal_->yearShown() : Hoy().Anio();
    const auto nuevas =
        estado_.ajustes.festivos.MarcarQueFalten(FestivosNacionales(anio, region_, fiestas_));
    MostrarAnadidas(nuevas);
    MostrarSugeridos();
    return nuevas;
}

void PaginaFestivos::RegionElegida() {
    if (!cmbRegion_) return;
    const auto region = BuscarRegion(cmbRegion_->currentData().toString().toStdString());
    region_ = region.value_or(nullptr);
    fiestas_ = FiestasDe(region_);
    MostrarFiestas();
    MostrarSugeridos();
    GuardarRegion();
}

// Dates just appended to the list: shown with the style, and the change made known.
void PaginaFestivos::MostrarAnadidas(const std::vector<FechaHora>& fechas) {
    if (fechas.empty()) return;
    if (FestivosCal_)
        for (FechaHora f : fechas) FestivosCal_->setDateTextFormat(DiaDeFecha(f), EstiloFestivos());
    estado_.pendiente_refresco = true;
    Cambiado();
}

void PaginaFestivos::BorrarTodos() {
    estado_.pendiente_refresco = true;
    if (FestivosCal_)
        for (FechaHora f : estado_.ajustes.festivos.Fechas())
            FestivosCal_->setDateTextFormat(DiaDeFecha(f), QTextCharFormat());
    estado_.ajustes.festivos.BorrarTodos();
    Cambiado();
    if (!a_mano_.empty()) {
        a_mano_.clear();
        GuardarRegion();
    }
    MostrarSugeridos();
}

void PaginaFestivos::Cambiado() {
    if (estado_.guardar) estado_.guardar();
}

} // namespace brivalon
