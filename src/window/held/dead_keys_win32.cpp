#include "dead_keys.h"

// Windows composes dead keys itself when they come (the composed character is the key's text): nothing to do.
struct DeadKeys::Compose {};

DeadKeys::DeadKeys() = default;
DeadKeys::~DeadKeys() = default;

bool DeadKeys::Take(const QKeyEvent&, QObject*) {
    return false;
}

void DeadKeys::Reset() {}
