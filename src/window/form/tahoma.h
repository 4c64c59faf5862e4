#pragma once

#include <QFont>

// The system's side of the window's font, Tahoma.

// Makes Tahoma known to the toolkit where the system's font list lacks it.
void EnsureTahoma();

// Tells the font how Tahoma is to be drawn here, where the system's default would not do.
void SetTahomaRendering(QFont& font);
