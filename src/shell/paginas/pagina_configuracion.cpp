#include "shell/paginas/pagina_configuracion.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "core/texto.h"
#include "monitor/medidor.h"
#include "platform/plataforma.h"
#include "shell/controles.h"
#include "ventanas/maqueta.h"

namespace brivalon {

namespace {

const QString kTituloSonido = QStringLiteral("Seleccione un archivo de sonido");
// The wave files in any case of the extension: names on Linux are case-sensitive.
const QString kFiltroSonido = QStringLiteral("Archivos de sonido (*.wav *.Wav *.WAV)");

// An option box and the setting it stands for; `rearme` is the alert flag that clicking the box
// arms again, when it has one.
struct OpcionCasilla {
    const char* nombre;
    const char* texto;
    bool Ajustes::*opcion;
    bool Rearmes::*rearme;
};

// Check11 ("Ventanas Conexion invisibles") is left out on purpose: its flag was never read nor
// stored, so the box has no effect.
constexpr OpcionCasilla kCasillas[] = {
    // the login entry follows at the next start
    {"Check7", "Cargar al i&niciar la sesión.", &Ajustes::autoarranque, nullptr},
    {"Check8", "Cambio de color segun tari&fa.", &Ajustes::color_tarifa, nullptr},
    {"Check9", "Mini &ventana al conectar", &Ajustes::mini_ventana, nullptr},
    {"Check10", "Cargar progra&mas al conectar", &Ajustes::cargar_programas, nullptr},
    {"Check11", "Ventanas Cone&xion invisibles", nullptr, nullptr},
    {"Check1", "Al Con&ectar", &Ajustes::sonido_conectar, nullptr},
    {"Check2", "Al aca&bar la conexion.", &Ajustes::sonido_acabar, nullptr},
    {"Check6", "A la &hora", &Ajustes::aviso_hora, nullptr},
    {"Check3", "Al superar el tiempo &de", &Ajustes::aviso_tiempo, &Rearmes::tiempo},
    {"Check4", "Al superar el &importe de", &Ajustes::aviso_importe, &Rearmes::importe},
    {"Check5", "Al &quedar de bono", &Ajustes::aviso_bono, &Rearmes::bono},
};

cTiempo TiempoDeSegundos(int s) {
    cTiempo t;
    t.ConvTiempo(s);
    return t;
}

} // namespace

QString ImporteAgrupado(const std::string& limite) {
    return QString::fromStdString(FormatoMiles(LimiteImporte(limite)));
}

std::string ImporteDeTexto(const QString& texto) {
    std::string cifras;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) cifras += c.toLatin1();
    return cifras;
}

bool TeclaImporteAdmitida(int tecla, const QString& texto, Qt::KeyboardModifiers modificadores) {
    // Backspace and Delete remove what is selected or next to the cursor: the box must be
    // editable from the keyboard alone.
    switch (tecla) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    if (texto.isEmpty()) return true; // moves the cursor or the focus, types nothing
    // Editing shortcuts (Ctrl+C, Ctrl+Z...); Ctrl+Alt is AltGr on some keyboards and types.
    if ((modificadores & Qt::ControlModifier) && !(modificadores & Qt::AltModifier)) return true;
    return texto.size() == 1 && texto[0] >= QLatin1Char('0') && texto[0] <= QLatin1Char('9');
}

std::filesystem::path CarpetaMedios(const std::filesystem::path& sonidos,
                                    const std::filesystem::path& casa) {
    std::error_code ec;
    return std::filesystem::is_directory(sonidos, ec) ? sonidos : casa;
}

std::filesystem::path CarpetaMedios() {
    // Windows keeps the media folder in the registry ("MediaPath" under
    // HKLM\Software\Microsoft\Windows\CurrentVersion); Linux has no such value, so the
    // freedesktop sounds folder stands in for it.
    return CarpetaMedios("/usr/share/sounds", QDir::homePath().toStdString());
}

PaginaConfiguracion::PaginaConfiguracion(EstadoPrincipal& estado, Sonido* sonido, Rearmes* rearmes,
                                         QWidget* parent)
    : QWidget(parent), estado_(estado), sonido_(sonido), rearmes_(rearmes),
      dialogo_(
          [](QWidget* padre, const QString& titulo, const QString& carpeta, const QString& filtro) {
              return QFileDialog::getOpenFileName(padre, titulo, carpeta, filtro);
          }) {
    setObjectName(QStringLiteral("pagConfiguracion"));
    auto* marcos = new QHBoxLayout;
    marcos->addWidget(ConstruirOpciones(), 1);
    marcos->addWidget(ConstruirAvisos(), 1);
    auto* cmdAcerca = Boton(this, "cmdAcerca", QStringLiteral("A&cerca de"));
    connect(cmdAcerca, &QPushButton::clicked, this, &PaginaConfiguracion::acercaPedido);
    auto* fila_botones = new QHBoxLayout;
    fila_botones->addStretch(1);
    fila_botones->addWidget(cmdAcerca);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(marcos, 1);
    todo->addLayout(fila_botones);
}

// One box of the option table, its clicks going into the setting it stands for.
QCheckBox* PaginaConfiguracion::NuevaCasilla(QWidget* marco, const char* nombre) {
    for (size_t i = 0; i < std::size(kCasillas); ++i) {
        const OpcionCasilla& c = kCasillas[i];
        if (std::string_view(c.nombre) != nombre) continue;
        auto* box = Casilla(marco, c.nombre, QString::fromUtf8(c.texto));
        casillas_.emplace_back(box, static_cast<int>(i));
        // Check11's flag was never read nor stored, so the box has no effect.
        if (c.opcion)
            connect(box, &QCheckBox::toggled, this, [this, c](bool marcada) {
                estado_.ajustes.*c.opcion = marcada;
                if (c.rearme && rearmes_) rearmes_->*c.rearme = true;
                Guardar();
            });
        return box;
    }
    return nullptr;
}

QGroupBox* PaginaConfiguracion::ConstruirOpciones() {
    Frame4_ = Marco(this, "Frame4", QStringLiteral("Opciones"));
    auto* opciones = new QGridLayout(Frame4_);
    Check7_ = NuevaCasilla(Frame4_, "Check7");
    opciones->addWidget(Check7_, 0, 0);
    opciones->addWidget(NuevaCasilla(Frame4_, "Check8"), 1, 0);
    opciones->addWidget(NuevaCasilla(Frame4_, "Check9"), 2, 0);
    opciones->addWidget(NuevaCasilla(Frame4_, "Check10"), 3, 0);
    auto* cmdProgramas = Boton(Frame4_, "cmdProgramas", QStringLiteral("&Programas"));
    connect(cmdProgramas, &QPushButton::clicked, this, &PaginaConfiguracion::programasPedido);
    opciones->addWidget(cmdProgramas, 3, 1);
    opciones->addWidget(NuevaCasilla(Frame4_, "Check11"), 4, 0);
    opciones->addWidget(Boton(Frame4_, "cmdActualizar", QStringLiteral("Actuali&zar")), 5, 1);
    opciones->setColumnStretch(0, 1);
    opciones->setRowStretch(6, 1);
    return Frame4_;
}

QGroupBox* PaginaConfiguracion::ConstruirAvisos() {
    Frame5_ = Marco(this, "Frame5", QStringLiteral("Avisos"));
    hora3_ = Nuevo<QTimeEdit>(Frame5_, "hora3");
    hora3_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    hora3_->setTime(QTime(0, 0, 0));
    // The time limit and the bono threshold are durations, not times of day.
    tiempo1_ = Nuevo<EditorTiempo>(Frame5_, "tiempo1");
    tiempo2_ = Nuevo<EditorTiempo>(Frame5_, "tiempo2");
    txtImporte_ = Nuevo<QLineEdit>(Frame5_, "txtImporte");
    txtImporte_->setAlignment(Qt::AlignRight);
    txtImporte_->setMaximumWidth(90);
    txtImporte_->installEventFilter(this);
    UpDown1_ = Nuevo<QSpinBox>(Frame5_, "UpDown1");
    UpDown1_->setRange(0, 999999);
    UpDown1_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Only its arrows show: the amount itself is in txtImporte.
    if (auto* cifra = UpDown1_->findChild<QLineEdit*>()) cifra->hide();
    UpDown1_->setFixedWidth(18);
    auto* importe = new QHBoxLayout;
    importe->setSpacing(0);
    importe->addWidget(txtImporte_);
    importe->addWidget(UpDown1_);
    importe->addStretch(1);

    auto* cmdLoadSonido = Nuevo<QPushButton>(Frame5_, "cmdLoadSonido");
    cmdLoadSonido->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdLoadSonido->setToolTip(QStringLiteral("Elegir el sonido de los avisos"));
    auto* cmdSonido = Nuevo<QPushButton>(Frame5_, "cmdSonido");
    cmdSonido->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    cmdSonido->setToolTip(QStringLiteral("Escuchar el sonido de los avisos"));
    auto* sonido = new QHBoxLayout;
    sonido->addWidget(new QLabel(QStringLiteral("Sonido:"), Frame5_));
    sonido->addWidget(cmdLoadSonido);
    sonido->addWidget(cmdSonido);
    sonido->addStretch(1);

    auto* avisos = new QGridLayout(Frame5_);
    avisos->addWidget(NuevaCasilla(Frame5_, "Check1"), 0, 0);
    avisos->addWidget(NuevaCasilla(Frame5_, "Check2"), 1, 0);
    avisos->addWidget(NuevaCasilla(Frame5_, "Check6"), 2, 0);
    avisos->addWidget(hora3_, 2, 1);
    avisos->addWidget(NuevaCasilla(Frame5_, "Check3"), 3, 0);
    avisos->addWidget(tiempo1_, 3, 1);
    avisos->addWidget(NuevaCasilla(Frame5_, "Check4"), 4, 0);
    avisos->addLayout(importe, 4, 1);
    avisos->addWidget(NuevaCasilla(Frame5_, "Check5"), 5, 0);
    avisos->addWidget(tiempo2_, 5, 1);
    avisos->addLayout(sonido, 6, 0, 1, 2);
    avisos->setColumnStretch(2, 1);
    avisos->setRowStretch(7, 1);

    connect(hora3_, &QTimeEdit::timeChanged, this, [this](const QTime& h) {
        estado_.ajustes.hora_aviso = FechaHora::Hora(h.hour(), h.minute(), h.second());
        Guardar();
    });
    connect(tiempo1_, &EditorTiempo::valorCambiado, this, [this](int s) {
        estado_.ajustes.tiempo_limite = TiempoDeSegundos(s);
        if (rearmes_) rearmes_->tiempo = true;
        Guardar();
    });
    connect(tiempo2_, &EditorTiempo::valorCambiado, this, [this](int s) {
        estado_.ajustes.umbral_bono = TiempoDeSegundos(s);
        if (rearmes_) rearmes_->bono = true;
        Guardar();
    });
    connect(UpDown1_, &QSpinBox::valueChanged, this, &PaginaConfiguracion::FlechasImporte);
    connect(cmdLoadSonido, &QPushButton::clicked, this, &PaginaConfiguracion::ElegirSonido);
    connect(cmdSonido, &QPushButton::clicked, this, &PaginaConfiguracion::ProbarSonido);
    return Frame5_;
}

void PaginaConfiguracion::MostrarAjustes() {
    const Ajustes& a = estado_.ajustes;
    // Showing is not changing: the page's own handlers stay quiet meanwhile.
    for (const auto& [box, fila] : casillas_) {
        const OpcionCasilla& c = kCasillas[fila];
        if (!c.opcion) continue;
        const QSignalBlocker b(box);
        box->setChecked(a.*c.opcion && !(box == Check7_ && sin_sesion_));
    }
    {
        const QSignalBlocker b(hora3_);
        hora3_->setTime(QTime(a.hora_aviso.Horas(), a.hora_aviso.Minutos(), a.hora_aviso.Segs()));
    }
    {
        const QSignalBlocker b(tiempo1_);
        tiempo1_->FijarSegundos(a.tiempo_limite.ConvSegundos());
    }
    {
        const QSignalBlocker b(tiempo2_);
        tiempo2_->FijarSegundos(a.umbral_bono.ConvSegundos());
    }
    MostrarImporte();
}

void PaginaConfiguracion::SinSesion() {
    sin_sesion_ = true;
    const QSignalBlocker b(Check7_);
    Check7_->setChecked(false);
    Check7_->setEnabled(false);
    Check7_->setToolTip(QStringLiteral("Esta carpeta de datos no se carga al iniciar la sesión "
                                       "(«sesion = no» en Brivalon.cfg)."));
}

std::vector<QWidget*> PaginaConfiguracion::ZonasMenu() const {
    return {Frame4_, Frame5_};
}

void PaginaConfiguracion::ElegirSonido() {
    if (!dialogo_) return;
    const QString carpeta = QString::fromStdString(CarpetaMedios().string());
    const QString ruta = dialogo_(window(), kTituloSonido, carpeta, kFiltroSonido);
    if (ruta.isEmpty()) return;
    estado_.ajustes.sonido = QFileInfo(ruta).absoluteFilePath().toStdString();
    Guardar();
}

void PaginaConfiguracion::ProbarSonido() {
    if (sonido_) sonido_->Reproducir(estado_.ajustes.sonido);
}

bool PaginaConfiguracion::eventFilter(QObject* objeto, QEvent* e) {
    if (objeto == txtImporte_) {
        if (e->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (!TeclaImporteAdmitida(k->key(), k->text(), k->modifiers())) return true;
        } else if (e->type() == QEvent::FocusOut) {
            SalirImporte();
        }
    }
    return QWidget::eventFilter(objeto, e);
}

void PaginaConfiguracion::Guardar() {
    if (estado_.guardar) estado_.guardar();
}

void PaginaConfiguracion::SalirImporte() {
    estado_.ajustes.importe_limite = ImporteDeTexto(txtImporte_->text());
    if (rearmes_) rearmes_->importe = true;
    MostrarImporte();
    Guardar();
}

void PaginaConfiguracion::FlechasImporte(int valor) {
    estado_.ajustes.importe_limite = std::to_string(valor);
    if (rearmes_) rearmes_->importe = true;
    MostrarImporte();
    Guardar();
}

// The money limit grouped in the box, and the arrows set to it.
void PaginaConfiguracion::MostrarImporte() {
    const std::string& limite = estado_.ajustes.importe_limite;
    txtImporte_->setText(ImporteAgrupado(limite));
    {
        const QSignalBlocker b(UpDown1_);
        const double v = LimiteImporte(limite);
        UpDown1_->setValue(static_cast<int>(std::clamp<double>(v, 0, UpDown1_->maximum())));
    }
}

} // namespace brivalon
