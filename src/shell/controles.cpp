/*
 * Paints a lamp and a clock face from the last state they were given, and edits a duration held as
 * whole seconds. The two painted widgets store a new value and ask for a repaint only when it
 * differs. In the spinner the seconds are the truth and the text is a view of them: typed text
 * goes through Leer, steps go through FijarSegundos, and both announce a change only after storing
 * it. Text that cannot be read leaves the seconds alone and is replaced by them when editing ends.
 */
#include "shell/controles.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>

#include "monitor/medidor.h"

namespace brivalon {

namespace {

QColor Qt16(int paleta) {
    const ColorRgb c = ColorPaleta(paleta);
    return QColor(c.r, c.g, c.b);
}

} // namespace

Lampara::Lampara(QWidget* parent) : QWidget(parent) {
    setMinimumSize(12, 12);
}

void Lampara::FijarColor(int paleta) {
    if (paleta == paleta_) return;
    paleta_ = paleta;
    update();
}

void Lampara::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The two pixels taken off leave room for the outline, which is drawn centred on the circle's
    // edge.
    const int lado = std::min(width(), height()) - 2;
    const QRectF r((width() - lado) / 2.0, (height() - lado) / 2.0, lado, lado);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt16(paleta_));
    p.drawEllipse(r);
}

RelojAnalogico::RelojAnalogico(QWidget* parent) : QWidget(parent) {
    setMinimumSize(48, 48);
}

void RelojAnalogico::Mostrar(const QTime& hora) {
    if (hora == hora_) return;
    hora_ = hora;
    update();
}

void RelojAnalogico::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int lado = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    // From here on the face is a 200-unit square centred on the origin, whatever the widget's
    // size; negative y points up.
    p.scale(lado / 200.0, lado / 200.0);

    p.setPen(QPen(palette().color(QPalette::WindowText), 3));
    p.setBrush(palette().color(QPalette::Base));
    p.drawEllipse(QPointF(0, 0), 96, 96);
    for (int i = 0; i < 60; ++i) {
        p.setPen(QPen(palette().color(QPalette::WindowText), i % 5 == 0 ? 4 : 1));
        p.drawLine(QPointF(0, i % 5 == 0 ? -78 : -86), QPointF(0, -92));
        // Sixty turns of 6 degrees make a full circle, so the hands below start again from twelve
        // o'clock.
        p.rotate(6.0);
    }
    const auto aguja = [&p](double grados, double largo, double grueso, const QColor& color) {
        p.save();
        p.rotate(grados);
        p.setPen(QPen(color, grueso, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 10), QPointF(0, -largo));
        p.restore();
    };
    const QColor tinta = palette().color(QPalette::WindowText);
    // The minutes move the hour hand between marks: 15:30 gives 30 * (3 + 0.5) = 105 degrees.
    aguja(30.0 * ((hora_.hour() % 12) + hora_.minute() / 60.0), 50, 7, tinta);
    aguja(6.0 * (hora_.minute() + hora_.second() / 60.0), 72, 5, tinta);
    aguja(6.0 * hora_.second(), 84, 2, QColor(200, 0, 0));
}

EditorTiempo::EditorTiempo(QWidget* parent) : QAbstractSpinBox(parent) {
    lineEdit()->setText(Texto(0));
    connect(lineEdit(), &QLineEdit::textEdited, this, &EditorTiempo::Escrito);
    connect(this, &QAbstractSpinBox::editingFinished, this,
            [this] { lineEdit()->setText(Texto(segundos_)); });
}

QString EditorTiempo::Texto(int s) {
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

std::optional<int> EditorTiempo::Leer(const QString& texto) {
    static const QRegularExpression forma(
        QStringLiteral("^\\s*(\\d{1,5}):(\\d{1,2}):(\\d{1,2})\\s*$"));
    const auto m = forma.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    const int h = m.captured(1).toInt(), min = m.captured(2).toInt(), s = m.captured(3).toInt();
    if (min > 59 || s > 59) return std::nullopt;
    // The seconds are summed in 64 bits and checked against kMaximo before narrowing; "109:59:59"
    // gives 395999.
    const long long total = h * 3600LL + min * 60 + s;
    if (total > kMaximo) return std::nullopt;
    return static_cast<int>(total);
}

void EditorTiempo::FijarSegundos(int segundos) {
    segundos = std::clamp(segundos, 0, kMaximo);
    const bool cambia = segundos != segundos_;
    segundos_ = segundos;
    // setText moves the cursor to the end, so it is put back for the next step to act on the same
    // part. The text can shrink, as from "100:00:00" to "99:59:59", hence the limit.
    const int cursor = lineEdit()->cursorPosition();
    lineEdit()->setText(Texto(segundos_));
    lineEdit()->setCursorPosition(std::min(cursor, static_cast<int>(lineEdit()->text().size())));
    if (cambia) emit valorCambiado(segundos_);
}

void EditorTiempo::Escrito(const QString& texto) {
    const auto s = Leer(texto);
    if (!s || *s == segundos_) return;
    segundos_ = *s;
    emit valorCambiado(segundos_);
}

void EditorTiempo::stepBy(int pasos) {
    // The part the cursor is in: hours before the first colon, then minutes, then seconds.
    const QString t = lineEdit()->text();
    const int colones =
        static_cast<int>(t.left(lineEdit()->cursorPosition()).count(QLatin1Char(':')));
    const int unidad = colones == 0 ? 3600 : colones == 1 ? 60 : 1;
    // Stepping works on the total, so it carries: "01:59:30" with the cursor in the minutes goes
    // from 7170 to 7230, "02:00:30".
    const long long nuevo =
        static_cast<long long>(segundos_) + static_cast<long long>(pasos) * unidad;
    FijarSegundos(static_cast<int>(std::clamp<long long>(nuevo, 0, kMaximo)));
}

QAbstractSpinBox::StepEnabled EditorTiempo::stepEnabled() const {
    StepEnabled e = StepNone;
    if (segundos_ > 0) e |= StepDownEnabled;
    if (segundos_ < kMaximo) e |= StepUpEnabled;
    return e;
}

QValidator::State EditorTiempo::validate(QString& texto, int&) const {
    if (Leer(texto)) return QValidator::Acceptable;
    // Unfinished text such as "12:" or out-of-range text such as "00:75:00" must stay typeable, so
    // it is Intermediate; letters or a third colon are refused.
    static const QRegularExpression parcial(
        QStringLiteral("^\\s*\\d{0,5}(:\\d{0,2}(:\\d{0,2})?)?\\s*$"));
    return parcial.match(texto).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
}

void EditorTiempo::fixup(QString& texto) const {
    texto = Texto(segundos_);
}

} // namespace brivalon
