#pragma once
// Waiting for what Qt does in the background (a sound loading, a detached program writing its
// file), with the event loop running. The limit only keeps a broken case from hanging the run.

#include <functional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

namespace brivalon::prueba {

inline bool EsperarA(const std::function<bool()>& condicion, int limite_ms = 20000) {
    QDeadlineTimer plazo(limite_ms);
    while (!condicion()) {
        if (plazo.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace brivalon::prueba
