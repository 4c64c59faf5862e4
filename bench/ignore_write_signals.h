#pragma once

// As the window does: a write past the file size limit or into a pipe without a reader is the join's error, not
// the end of the process. Windows sends no such signals.
void IgnoreWriteSignals();
