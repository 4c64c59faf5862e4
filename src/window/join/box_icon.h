#pragma once

class QMessageBox;

// Gives a box the icon the system's own message boxes show for its kind (error, warning, question, information),
// where the system has such icons and the style would draw another: Qt's Windows style asks the shell for stock
// icons, which wine answers with a document's. Elsewhere the style's icon stays.
void UseSystemIcon(QMessageBox& box);
