/*
 * Does nothing, so callers need no platform condition around the call.
 */
#include "ignore_write_signals.h"

void IgnoreWriteSignals() {}
