#include "shell/paginas/pagina_festivos.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QBrush>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>
#include <utility>

#include "core/reloj.h"
#include "ventanas/maqueta.h"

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

PaginaFestivos::PaginaFestivos(EstadoPrincipal& estado, std::filesystem::path archivo_region,
                               QWidget* parent)
    : QWidget(parent), estado_(estado), archivo_region_(std::move(archivo_region)) {
    setObjectName(QStringLiteral("pagFestivos"));
    Frame3_ = Marco(this, "Frame3", QStringLiteral("Festivos"));
    ConstruirCalendario();
    auto* nota = new QLabel(
        QStringLiteral("Las comunidades cambian algunos años los días de Semana Santa que "
                       "guardan y si pasan al lunes los festivos nacionales que caen en domingo: "
                       "se ofrecen los de los últimos años; compruebe el calendario laboral del "
                       "año (BOE) y marque lo que corresponda."),
        Frame3_);
    nota->setObjectName(QStringLiteral("lNotaRegiones"));
    nota->setWordWrap(true);
    auto* cmdCopiar = Boton(Frame3_, "cmdCopiarAño", QStringLiteral("&Copiar al año siguiente"));
    connect(cmdCopiar, &QPushButton::clicked, this, &PaginaFestivos::CopiarAnio);
    auto* cmdBorrar = Boton(Frame3_, "cmdBorrarTodos", QStringLiteral("&Borrar todo"));
    connect(cmdBorrar, &QPushButton::clicked, this, &PaginaFestivos::BorrarTodos);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdCopiar);
    botones->addWidget(cmdBorrar);

    // The calendar's caption, whose letter takes the focus to its day grid.
    auto* ayuda = Rotulo(Frame3_,
                         QStringLiteral("&Días: un clic, Espacio o Intro marca o desmarca el día "
                                        "elegido; las flechas lo mueven, Re Pág y Av Pág cambian "
                                        "de mes."),
                         FestivosCal_);
    ayuda->setWordWrap(true);

    // The region's row, its Easter days and Mondays below the calendar, the buttons last.
    auto* marco = new QVBoxLayout(Frame3_);
    marco->addWidget(FestivosCal_, 1);
    marco->addWidget(ayuda);
    marco->addLayout(ConstruirRegion());
    marco->addLayout(ConstruirFiestas());
    marco->addLayout(ConstruirSugeridos());
    marco->addWidget(nota);
    marco->addLayout(botones);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Frame3_);
    MostrarFiestas();
    MostrarSugeridos();
}

void PaginaFestivos::ConstruirCalendario() {
    FestivosCal_ = Nuevo<QCalendarWidget>(Frame3_, "FestivosCal");
    FestivosCal_->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    FestivosCal_->setSelectedDate(QDate::currentDate());
    FestivosCal_->setFirstDayOfWeek(Qt::Monday);
    FestivosCal_->setGridVisible(true);
    FestivosCal_->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    FestivosCal_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    connect(FestivosCal_, &QCalendarWidget::clicked, this, &PaginaFestivos::DiaPulsado);
    connect(FestivosCal_, &QCalendarWidget::currentPageChanged, this,
            &PaginaFestivos::MostrarSugeridos);
    // The day grid is the calendar's own view, which Qt offers no accessor for: its keys are
    // watched here, and its selected day drawn as MostrarElegido says.
    dias_ = FestivosCal_->findChild<QAbstractItemView*>();
    if (dias_) dias_->installEventFilter(this);
    connect(FestivosCal_, &QCalendarWidget::selectionChanged, this,
            &PaginaFestivos::MostrarElegido);
}

void PaginaFestivos::MostrarElegido() {
    if (!dias_) return;
    // The selection's colour would hide the holiday style of the selected day: a holiday
    // selected is shown in the style's red instead, so that a key that marks or unmarks it is
    // seen at once. With the focus, the selected day is framed too.
    // A new style sheet restyles the whole day grid: set only when it changes, not at every
    // move of the selection.
    const bool festivo = EsFestivo(FestivosCal_->selectedDate());
    const QString hoja =
        QStringLiteral("QAbstractItemView::item:selected:focus { border: 3px solid #202020; }") +
        (festivo ? QStringLiteral("QAbstractItemView { selection-background-color: #C00000; "
                                  "selection-color: white; }")
                 : QString());
    if (dias_->styleSheet() != hoja) dias_->setStyleSheet(hoja);
}

QLayout* PaginaFestivos::ConstruirRegion() {
    // The holidays offered for the year shown: the national ones and the region's Easter day.
    cmbRegion_ = Nuevo<QComboBox>(Frame3_, "cmbRegion");
    cmbRegion_->addItem(QStringLiteral("Ninguna (solo festivos nacionales)"),
                        QString::fromUtf8(kSinRegion.data(), kSinRegion.size()));
    for (const Region& r : Regiones()) {
        const QString nombre = QString::fromUtf8(r.nombre.data(), r.nombre.size());
        cmbRegion_->addItem(nombre, nombre);
    }
    connect(cmbRegion_, &QComboBox::currentIndexChanged, this, &PaginaFestivos::RegionElegida);
    auto* cmdNacionales =
        Boton(Frame3_, "cmdNacionales", QStringLiteral("Añadir festivos &nacionales"));
    connect(cmdNacionales, &QPushButton::clicked, this, &PaginaFestivos::AnadirNacionales);
    auto* fila = new QHBoxLayout;
    fila->addWidget(Rotulo(Frame3_, QStringLiteral("Comunidad &autónoma:"), cmbRegion_));
    fila->addWidget(cmbRegion_);
    fila->addWidget(cmdNacionales);
    fila->addStretch(1);
    return fila;
}

QLayout* PaginaFestivos::ConstruirFiestas() {
    chkJuevesSanto_ = Casilla(Frame3_, "chkJuevesSanto", QStringLiteral("&Jueves Santo"));
    chkLunesPascua_ = Casilla(Frame3_, "chkLunesPascua", QStringLiteral("Lunes de &Pascua"));
    connect(chkJuevesSanto_, &QCheckBox::toggled, this, &PaginaFestivos::FiestasElegidas);
    connect(chkLunesPascua_, &QCheckBox::toggled, this, &PaginaFestivos::FiestasElegidas);
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(QStringLiteral("Días de Semana Santa de la comunidad:"), Frame3_));
    fila->addWidget(chkJuevesSanto_);
    fila->addWidget(chkLunesPascua_);
    fila->addStretch(1);
    return fila;
}

QLayout* PaginaFestivos::ConstruirSugeridos() {
    lLunesSugeridos_ = new QLabel(Frame3_);
    lLunesSugeridos_->setObjectName(QStringLiteral("lLunesSugeridos"));
    lLunesSugeridos_->setWordWrap(true);
    cmdLunesSugeridos_ =
        Boton(Frame3_, "cmdLunesSugeridos", QStringLiteral("&Marcar los lunes sugeridos"));
    connect(cmdLunesSugeridos_, &QPushButton::clicked, this, &PaginaFestivos::ConfirmarLunes);
    auto* fila = new QHBoxLayout;
    fila->addWidget(lLunesSugeridos_, 1);
    fila->addWidget(cmdLunesSugeridos_);
    return fila;
}

std::vector<QWidget*> PaginaFestivos::ZonasMenu() const {
    return {Frame3_};
}

bool PaginaFestivos::eventFilter(QObject* objeto, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        const auto mods = static_cast<QKeyEvent*>(e)->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::NoModifier && (tecla == Qt::Key_Space || tecla == Qt::Key_Return ||
                                       tecla == Qt::Key_Enter || tecla == Qt::Key_Select)) {
            DiaPulsado(FestivosCal_->selectedDate());
            return true;
        }
    }
    return QWidget::eventFilter(objeto, e);
}

void PaginaFestivos::MostrarFiestas() {
    for (auto [caja, marcada] : {std::pair{chkJuevesSanto_, fiestas_.jueves_santo},
                                 std::pair{chkLunesPascua_, fiestas_.lunes_de_pascua}}) {
        const QSignalBlocker sin_senales(caja);
        caja->setChecked(marcada);
        caja->setEnabled(region_ != nullptr);
    }
}

std::vector<FechaHora> PaginaFestivos::LunesSugeridosDelAnio() const {
    const int anio = FestivosCal_->yearShown();
    std::vector<FechaHora> r;
    for (const LunesSugerido& l : LunesSugeridos(anio, region_)) r.push_back(l.lunes);
    return r;
}

void PaginaFestivos::MostrarSugeridos() {
    // The days offered before lose their style unless they are holidays now.
    for (FechaHora f : sugeridos_mostrados_)
        if (EsEstiloSugerido(FestivosCal_->dateTextFormat(DiaDeFecha(f))))
            FestivosCal_->setDateTextFormat(DiaDeFecha(f), QTextCharFormat());
    sugeridos_mostrados_.clear();
    QString texto;
    bool faltan = false;
    const int anio = FestivosCal_->yearShown();
    for (const LunesSugerido& l : LunesSugeridos(anio, region_)) {
        texto += (texto.isEmpty() ? QString() : QStringLiteral(", ")) +
                 QString::fromStdString(l.lunes.TextoFecha()) + QStringLiteral(" (por el ") +
                 QString::fromStdString(l.domingo.TextoFecha()) + QStringLiteral(")");
        if (estado_.ajustes.festivos.Contiene(l.lunes)) continue;
        faltan = true;
        FestivosCal_->setDateTextFormat(DiaDeFecha(l.lunes), EstiloSugerido());
        sugeridos_mostrados_.push_back(l.lunes);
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
    cmdLunesSugeridos_->setEnabled(faltan);
    MostrarElegido();
}

void PaginaFestivos::FiestasElegidas() {
    fiestas_.jueves_santo = chkJuevesSanto_->isChecked();
    fiestas_.lunes_de_pascua = chkLunesPascua_->isChecked();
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
    // A null date clears the style of every day.
    FestivosCal_->setDateTextFormat(QDate(), QTextCharFormat());
    for (FechaHora f : estado_.ajustes.festivos.Fechas())
        FestivosCal_->setDateTextFormat(DiaDeFecha(f), EstiloFestivos());
    // The seventh weekday carries the holiday style; Saturday looks like any working day, so
    // that the style stays the only mark of a day off.
    FestivosCal_->setWeekdayTextFormat(Qt::Sunday, EstiloFestivos());
    FestivosCal_->setWeekdayTextFormat(Qt::Saturday, FestivosCal_->weekdayTextFormat(Qt::Monday));

    const CargaRegion carga = LeerRegion(archivo_region_);
    region_ = carga.region;
    fiestas_ = carga.fiestas;
    a_mano_ = carga.a_mano;
    MostrarFiestas();
    MostrarSugeridos();
    {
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
    return EsEstiloFestivos(FestivosCal_->dateTextFormat(dia));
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
        FestivosCal_->setDateTextFormat(dia, EstiloFestivos());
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
    const int anio = FestivosCal_->yearShown();
    const auto nuevas =
        estado_.ajustes.festivos.MarcarQueFalten(FestivosNacionales(anio, region_, fiestas_));
    MostrarAnadidas(nuevas);
    MostrarSugeridos();
    return nuevas;
}

void PaginaFestivos::RegionElegida() {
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
    for (FechaHora f : fechas) FestivosCal_->setDateTextFormat(DiaDeFecha(f), EstiloFestivos());
    estado_.pendiente_refresco = true;
    Cambiado();
}

void PaginaFestivos::BorrarTodos() {
    estado_.pendiente_refresco = true;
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
