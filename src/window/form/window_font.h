#pragma once

class QFont;
class QPushButton;

// The window's font and what follows from it: Tahoma at 13 x dpi / 120 pixels, and its cell height T, by which
// every place and size of the layout scales (T is 16 at 120 dpi, the density the layout is made for).

// Tahoma at the pixel size for the density. Where the system has no Tahoma of its own, the free Tahoma of Wine's
// fonts, which has its metrics, is loaded first.
QFont WindowFont(int dpi);

// The font's cell height: (usWinAscent + usWinDescent) of its OS/2 table scaled from unitsPerEm to the pixel size,
// 16 for Tahoma at 13 px. The toolkit's line height reads other metrics (13 there); it serves for fonts without
// those tables.
int CellHeight(const QFont& font);

// A caption wider than its button's content area would be cut, hiding the accelerator letter: such a button
// grows to the right until its caption fits.
void FitCaption(QPushButton* button);
