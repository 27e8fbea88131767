#include "tools/fgrafico.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGraphicsItem>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace brivalon {

// The depth of the 3D bars: a lighter top face and a darker side face drawn over and beside
// each bar of the chart's bar series, slanting up and to the right.
class Profundidad3D : public QGraphicsItem {
public:
    explicit Profundidad3D(QChart* chart) : QGraphicsItem(chart), chart_(chart) { setZValue(10); }

    void Serie(QBarSeries* serie) {
        prepareGeometryChange();
        serie_ = serie;
        update();
    }
    void Actualizar() {
        prepareGeometryChange();
        update();
    }

    // Top and side face of every bar with a value, in chart coordinates.
    std::vector<QPolygonF> Caras() const {
        std::vector<QPolygonF> caras;
        if (serie_ == nullptr || serie_->count() == 0) return caras;
        const QBarSet* set = serie_->barSets().constFirst();
        const qreal media = serie_->barWidth() / 2;
        for (int i = 0; i < set->count(); ++i) {
            const qreal v = set->at(i);
            if (v == 0) continue;
            const QPointF arriba_izq = chart_->mapToPosition(QPointF(i - media, v), serie_);
            const QPointF base_der = chart_->mapToPosition(QPointF(i + media, 0), serie_);
            const qreal x0 = arriba_izq.x(), x1 = base_der.x();
            const qreal y_arriba = std::min(arriba_izq.y(), base_der.y());
            const qreal y_base = std::max(arriba_izq.y(), base_der.y());
            const qreal d = std::clamp((x1 - x0) * 0.4, 2.0, 14.0);
            caras.push_back(
                QPolygonF({QPointF(x0, y_arriba), QPointF(x1, y_arriba),
                           QPointF(x1 + d, y_arriba - d), QPointF(x0 + d, y_arriba - d)}));
            caras.push_back(QPolygonF({QPointF(x1, y_arriba), QPointF(x1 + d, y_arriba - d),
                                       QPointF(x1 + d, y_base - d), QPointF(x1, y_base)}));
        }
        return caras;
    }

    QRectF boundingRect() const override { return chart_->boundingRect(); }

    void paint(QPainter* pintor, const QStyleOptionGraphicsItem*, QWidget*) override {
        if (serie_ == nullptr || serie_->count() == 0) return;
        const QColor color = serie_->barSets().constFirst()->color();
        const std::vector<QPolygonF> caras = Caras();
        pintor->setRenderHint(QPainter::Antialiasing);
        pintor->setPen(QPen(color.darker(170), 0));
        for (size_t k = 0; k < caras.size(); ++k) {
            pintor->setBrush(k % 2 == 0 ? color.lighter(135) : color.darker(140));
            pintor->drawPolygon(caras[k]);
        }
    }

private:
    QChart* chart_;
    QBarSeries* serie_ = nullptr;
};

namespace {

// Two arrows that step through the entries of the list beside them: the entry shows there, so
// the arrows show no number of their own.
class Flechas : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int) const override { return QString(); }
    QSize sizeHint() const override {
        return {style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8,
                QSpinBox::sizeHint().height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// A vertical line one pixel wide in a solid colour.
QFrame* Linea(QWidget* padre, const char* nombre, QColor color) {
    auto* linea = new QFrame(padre);
    linea->setObjectName(QString::fromLatin1(nombre));
    linea->setFixedWidth(1);
    linea->setAutoFillBackground(true);
    QPalette paleta = linea->palette();
    paleta.setColor(QPalette::Window, color);
    linea->setPalette(paleta);
    return linea;
}

} // namespace

fGrafico::fGrafico(EstadoPrincipal& estado, QWidget* parent)
    : QWidget(parent, Qt::Window), estado_(estado) {
    setObjectName(QStringLiteral("fGrafico"));
    setWindowTitle(QStringLiteral("Grafico"));

    auto* label20 = new QLabel(QStringLiteral("Tipo de Grafico:"), this);
    label20->setObjectName(QStringLiteral("Label20"));
    cmbTipoGraf_ = new QComboBox(this);
    cmbTipoGraf_->setObjectName(QStringLiteral("cmbTipoGraf"));
    cmbTipoGraf_->addItems({QStringLiteral("Barras 2D"), QStringLiteral("Barras 3D"),
                            QStringLiteral("Lineas"), QStringLiteral("Area")});
    cmbTipoGraf_->setCurrentIndex(-1);
    label20->setBuddy(cmbTipoGraf_);

    auto* label24 = new QLabel(QStringLiteral("Visualizar el dato de:"), this);
    label24->setObjectName(QStringLiteral("Label24"));
    cmbTipoDato_ = new QComboBox(this);
    cmbTipoDato_->setObjectName(QStringLiteral("cmbTipoDato"));
    cmbTipoDato_->addItems(
        {QStringLiteral("Llamadas"), QStringLiteral("Gasto"), QStringLiteral("Tiempo")});
    // Nothing chosen until the activation selects the remembered kind.
    cmbTipoDato_->setCurrentIndex(-1);
    label24->setBuddy(cmbTipoDato_);

    auto* frame8 = new QGroupBox(this);
    frame8->setObjectName(QStringLiteral("Frame8"));
    option1_ = new QButtonGroup(this);
    auto* opciones = new QVBoxLayout(frame8);
    const QString textos[] = {QStringLiteral("&Diario"), QStringLiteral("&Mensual"),
                              QStringLiteral("&Anual")};
    for (int i = 0; i < 3; ++i) {
        auto* opcion = new QRadioButton(textos[i], frame8);
        opcion->setObjectName(QStringLiteral("Option1_%1").arg(i));
        option1_->addButton(opcion, i);
        opciones->addWidget(opcion);
    }

    combo1_ = new QComboBox(this);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    upDown1_ = new Flechas(this);
    upDown1_->setObjectName(QStringLiteral("UpDown1"));
    upDown1_->setRange(0, 0);

    graph1_ = new QChartView(this);
    graph1_->setObjectName(QStringLiteral("Graph1"));
    graph1_->setRenderHint(QPainter::Antialiasing);
    graph1_->chart()->legend()->hide();
    // The axes' figures in Spanish ("2,5"), whatever locale the program was started in.
    graph1_->chart()->setLocalizeNumbers(true);
    graph1_->chart()->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    profundidad_ = new Profundidad3D(graph1_->chart());
    connect(graph1_->chart(), &QChart::plotAreaChanged, this,
            [this] { profundidad_->Actualizar(); });

    auto* controles = new QVBoxLayout;
    controles->addWidget(label20);
    controles->addWidget(cmbTipoGraf_);
    controles->addWidget(label24);
    controles->addWidget(cmbTipoDato_);
    controles->addWidget(frame8);
    auto* eleccion = new QHBoxLayout;
    eleccion->addWidget(combo1_, 1);
    eleccion->addWidget(upDown1_);
    controles->addLayout(eleccion);
    controles->addStretch(1);

    // A sunken separator: a grey line with a white one beside it.
    auto* separador = new QHBoxLayout;
    separador->setSpacing(0);
    separador->addWidget(Linea(this, "Line11", QColor(128, 128, 128)));
    separador->addWidget(Linea(this, "Line12", QColor(255, 255, 255)));

    auto* todo = new QHBoxLayout(this);
    todo->addLayout(controles);
    todo->addLayout(separador);
    todo->addWidget(graph1_, 1);
    resize(720, 420);

    connect(option1_, &QButtonGroup::idClicked, this, &fGrafico::ElegirEscala);
    connect(combo1_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) ElegirEntrada(i);
    });
    connect(upDown1_, &QSpinBox::valueChanged, this, [this](int v) {
        if (v >= 0 && v < combo1_->count()) combo1_->setCurrentIndex(v);
    });
    connect(cmbTipoDato_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) ElegirDato(i);
    });
    connect(cmbTipoGraf_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) ElegirTipo(i);
    });
}

fGrafico::~fGrafico() = default;

QChart* fGrafico::Grafico() const {
    return graph1_->chart();
}

std::vector<QPolygonF> fGrafico::CarasProfundidad() const {
    return profundidad_->Caras();
}

template <typename T> void fGrafico::Recordar(T& campo, int valor) {
    if (campo == static_cast<T>(valor)) return;
    campo = static_cast<T>(valor);
    if (estado_.guardar) estado_.guardar();
}

void fGrafico::Activar() {
    datos_.Construir(estado_.log);
    activando_ = true;
    const Ajustes& a = estado_.ajustes;
    // A remembered value outside its list (a hand-edited settings file) counts as the first.
    const auto valido = [](int v, int n) { return v >= 0 && v < n ? v : 0; };
    const int escala = valido(a.grafico_escala, 3);
    const int dato = valido(a.grafico_datos, cmbTipoDato_->count());
    const int tipo = valido(a.grafico_tipo, cmbTipoGraf_->count());

    if (QAbstractButton* b = option1_->button(escala)) {
        const QSignalBlocker bloqueo(option1_);
        b->setChecked(true);
    }
    ElegirEscala(escala);
    {
        const QSignalBlocker bloqueo(cmbTipoDato_);
        cmbTipoDato_->setCurrentIndex(dato);
    }
    ElegirDato(dato);
    {
        const QSignalBlocker bloqueo(cmbTipoGraf_);
        cmbTipoGraf_->setCurrentIndex(tipo);
    }
    activando_ = false;
    ElegirTipo(tipo);
}

void fGrafico::ElegirEscala(int escala) {
    if (escala < 0 || escala > 2) return;
    Recordar(estado_.ajustes.grafico_escala, escala);
    escala_ = static_cast<EscalaGrafico>(escala);
    if (QAbstractButton* b = option1_->button(escala); b != nullptr && !b->isChecked()) {
        const QSignalBlocker bloqueo(option1_);
        b->setChecked(true);
    }
    etiquetas_.clear();
    for (const std::string& e : datos_.Etiquetas(escala_)) etiquetas_ << QString::fromStdString(e);
    valores_.assign(static_cast<size_t>(DatosGrafico::Puntos(escala_)), 0.0F);

    const bool con_lista = escala_ != EscalaGrafico::Anual;
    combo1_->setVisible(con_lista);
    upDown1_->setVisible(con_lista);
    {
        const QSignalBlocker bloqueo(combo1_);
        const QSignalBlocker bloqueo2(upDown1_);
        combo1_->clear();
        for (const std::string& e : datos_.Entradas(escala_))
            combo1_->addItem(QString::fromStdString(e));
        upDown1_->setRange(0, std::max(0, combo1_->count() - 1));
        upDown1_->setValue(0);
        combo1_->setCurrentIndex(-1);
    }
    if (!con_lista) {
        RedibujarValores();
    } else if (combo1_->count() > 0) {
        const QSignalBlocker bloqueo(combo1_);
        combo1_->setCurrentIndex(0);
        ElegirEntrada(0);
    } else {
        PintarGrafico();
    }
}

void fGrafico::ElegirEntrada(int indice) {
    {
        const QSignalBlocker bloqueo(upDown1_);
        upDown1_->setValue(indice);
    }
    if (cmbTipoDato_->currentIndex() >= 0)
        RedibujarValores();
    else
        PintarGrafico();
}

void fGrafico::ElegirDato(int indice) {
    if (indice < 0 || indice >= cmbTipoDato_->count()) return;
    if (cmbTipoDato_->currentIndex() != indice) {
        const QSignalBlocker bloqueo(cmbTipoDato_);
        cmbTipoDato_->setCurrentIndex(indice);
    }
    Recordar(estado_.ajustes.grafico_datos, indice);
    RedibujarValores();
}

void fGrafico::ElegirTipo(int indice) {
    const int codigo = CodigoTipoGrafico(indice);
    if (codigo < 0) return;
    if (cmbTipoGraf_->currentIndex() != indice) {
        const QSignalBlocker bloqueo(cmbTipoGraf_);
        cmbTipoGraf_->setCurrentIndex(indice);
    }
    tipo_ = codigo;
    PintarGrafico();
    Recordar(estado_.ajustes.grafico_tipo, indice);
}

void fGrafico::RedibujarValores() {
    const int dato = cmbTipoDato_->currentIndex();
    const int entrada = escala_ == EscalaGrafico::Anual ? 0 : combo1_->currentIndex();
    valores_ = datos_.Valores(escala_, entrada,
                              dato < 0 ? DatoGrafico::Ninguno : static_cast<DatoGrafico>(dato));
    PintarGrafico();
}

void fGrafico::PintarGrafico() {
    if (activando_) return;
    QChart* chart = graph1_->chart();
    profundidad_->Serie(nullptr);
    chart->removeAllSeries();
    for (QAbstractAxis* eje : chart->axes()) {
        chart->removeAxis(eje);
        delete eje;
    }
    if (tipo_ < 0) return;

    QAbstractSeries* serie = nullptr;
    QBarSeries* barras = nullptr;
    if (tipo_ == 3 || tipo_ == 4) {
        barras = new QBarSeries;
        auto* set = new QBarSet(cmbTipoDato_->currentText());
        for (const float v : valores_) set->append(v);
        barras->append(set);
        serie = barras;
    } else {
        auto* linea = new QLineSeries;
        for (size_t p = 0; p < valores_.size(); ++p)
            linea->append(static_cast<qreal>(p), valores_[p]);
        if (tipo_ == 8) {
            auto* area = new QAreaSeries(linea);
            linea->setParent(area); // the area does not own its line
            serie = area;
        } else {
            serie = linea;
        }
    }
    chart->addSeries(serie);

    auto* eje_x = new QBarCategoryAxis;
    eje_x->append(etiquetas_);
    // Labels are short ("may", "1" to "31", the years): Qt would still cut them to dots.
    eje_x->setTruncateLabels(false);
    // A month's days or fifteen years do not fit side by side: smaller labels, the years
    // upright.
    if (etiquetas_.size() > 12) {
        QFont letra = eje_x->labelsFont();
        letra.setPointSizeF(std::max(6.0, letra.pointSizeF() * 0.85));
        eje_x->setLabelsFont(letra);
        if (escala_ == EscalaGrafico::Anual) eje_x->setLabelsAngle(-90);
    }
    auto* eje_y = new QValueAxis;
    const float maximo =
        valores_.empty() ? 0.0F : *std::max_element(valores_.begin(), valores_.end());
    eje_y->setRange(0, maximo > 0 ? maximo : 1);
    eje_y->applyNiceNumbers();
    chart->addAxis(eje_x, Qt::AlignBottom);
    chart->addAxis(eje_y, Qt::AlignLeft);
    serie->attachAxis(eje_x);
    serie->attachAxis(eje_y);
    if (tipo_ == 4) profundidad_->Serie(barras);
}

bool fGrafico::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        // Showing the window built everything already; later activations rebuild.
        if (recien_mostrada_)
            recien_mostrada_ = false;
        else
            Activar();
    }
    return QWidget::event(e);
}

void fGrafico::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous()) {
        Activar();
        recien_mostrada_ = true;
    }
}

void fGrafico::closeEvent(QCloseEvent* e) {
    datos_ = DatosGrafico();
    recien_mostrada_ = false;
    QWidget::closeEvent(e);
}

} // namespace brivalon
