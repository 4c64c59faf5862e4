#include "come_forward.h"

// The later start allowed this process to take the foreground (AllowSetForegroundWindow); Windows knows no tokens.
void ComeForward(QWidget& window, const QByteArray&, const QByteArray&) {
    ShowInFront(window);
}
