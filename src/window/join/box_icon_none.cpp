/*
 * Leaves the box unchanged, with the icon its style draws.
 */
#include "box_icon.h"

void UseSystemIcon(QMessageBox&) {}
