#pragma once
// Small controls of the meter's windows: the status lamp `shEstado` and the analogue clock
// `Reloj`.

#include <QTime>
#include <QWidget>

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

} // namespace brivalon
