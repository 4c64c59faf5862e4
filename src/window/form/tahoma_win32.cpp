#include "tahoma.h"

// Every Windows has Tahoma.
void EnsureTahoma() {}

// Asked for outright: left to the system's font smoothing, Qt draws without antialiasing where smoothing is off
// (wine's default), and Tahoma at 10 and 16 pixels then loses its thin strokes ("Ze date " for "Zieldatei").
void SetTahomaRendering(QFont& font) {
    font.setStyleStrategy(QFont::PreferAntialias);
}
