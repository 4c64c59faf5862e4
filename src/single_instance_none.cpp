#include "single_instance.h"

// Windows: every start opens a window of its own for now (the Qt built for Windows here has no local sockets).
bool SingleInstance::HandOver(const QByteArray&) {
    return false;
}

SingleInstance::SingleInstance(std::function<void(QByteArray)> take, QObject* parent)
    : QObject(parent), take_(std::move(take)), server_(nullptr) {}

void SingleInstance::Receive() {}
