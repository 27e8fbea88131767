#pragma once
// `cLogo` paints a vertical colour gradient with a caption written upwards along it into a label:
// the side banner of the archive wizard.

#include <QColor>
#include <QPointer>
#include <QString>

class QLabel;

namespace brivalon {

class cLogo {
public:
    // The start colour is black, the end colour the palette's button colour.
    cLogo();

    // Where the banner is painted (the label gets a picture of its own size).
    void DrawingObject(QLabel* etiqueta);

    // The banner text; setting it does not repaint.
    const QString& Caption() const { return caption_; }
    void Caption(const QString& texto) { caption_ = texto; }

    // Colour at the bottom edge and toward the top edge. Setting a different value repaints when
    // a drawing object is set; setting the current value again does nothing.
    QColor StartColor() const { return inicio_; }
    void StartColor(const QColor& color);
    QColor EndColor() const { return fin_; }
    void EndColor(const QColor& color);

    // Paints the gradient and the caption. Nothing happens without a drawing object; errors while
    // painting are not reported.
    void Draw();

private:
    void Pintar();

    QPointer<QLabel> objeto_;
    QString caption_;
    QColor inicio_;
    QColor fin_;
};

} // namespace brivalon
