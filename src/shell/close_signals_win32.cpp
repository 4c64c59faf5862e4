/*
 * Stores the callback without ever calling it, as no signal is hooked.
 */
#include "close_signals.h"

CloseSignals::CloseSignals(std::function<void()> request, QObject* parent)
    : QObject(parent), request_(std::move(request)) {}

CloseSignals::~CloseSignals() = default;
