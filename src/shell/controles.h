#pragma once
// Small controls of the meter's windows: the status lamp `shEstado`, the analogue clock
// `Reloj` and the duration spinner of the alert limits.

#include <QAbstractSpinBox>
#include <QTime>
#include <QWidget>

#include <optional>

namespace brivalon {

// A round lamp filled with a colour of the 16-colour palette.
class Lampara : public QWidget {
    Q_OBJECT
public:
    explicit Lampara(QWidget* parent = nullptr);
    void FijarColor(int paleta);
    int Color() const { return paleta_; }
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int paleta_ = 12;
};

// An analogue clock face with hour, minute and second hands.
class RelojAnalogico : public QWidget {
    Q_OBJECT
public:
    explicit RelojAnalogico(QWidget* parent = nullptr);
    void Mostrar(const QTime& hora);
    QTime Hora() const { return hora_; }
    QSize sizeHint() const override { return {90, 90}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTime hora_{0, 0, 0};
};

// A duration as hours, minutes and seconds ("30:00:00", "109:59:59"): a time spinner that,
// unlike a time of day, goes past 23:59:59, up to the 32 767 hours a time value holds. The
// arrows and the Up and Down keys step the part the cursor is in; a typed text counts once it
// reads as a duration.
class EditorTiempo : public QAbstractSpinBox {
    Q_OBJECT
public:
    static constexpr int kMaximo = 32767 * 3600 + 59 * 60 + 59;

    explicit EditorTiempo(QWidget* parent = nullptr);
    int Segundos() const { return segundos_; }
    // Shows the duration (held within 0 and kMaximo); valorCambiado when it changed.
    void FijarSegundos(int segundos);

    // "hh:mm:ss" with at least two hour digits.
    static QString Texto(int segundos);
    // The seconds a text stands for: hours, minutes below 60 and seconds below 60 separated by
    // colons, within the range; none otherwise.
    static std::optional<int> Leer(const QString& texto);

    void stepBy(int pasos) override;
    QValidator::State validate(QString& texto, int& pos) const override;
    void fixup(QString& texto) const override;

signals:
    void valorCambiado(int segundos);

protected:
    StepEnabled stepEnabled() const override;

private:
    void Escrito(const QString& texto);
    int segundos_ = 0;
};

} // namespace brivalon
