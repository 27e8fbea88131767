#pragma once
// Finding a control by its design name, as the tests do (the code keeps its controls as
// members and never looks them up).

#include <QString>
#include <QWidget>

namespace brivalon {

// The control named `nombre` of kind T anywhere under `raiz`; nullptr when there is none.
template <class T> T* Control(QWidget* raiz, const char* nombre) {
    if (raiz == nullptr) return nullptr;
    return raiz->findChild<T*>(QString::fromUtf8(nombre));
}

} // namespace brivalon
