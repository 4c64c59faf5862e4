/*
 * Asks in a warning box whether to quit during a join, and returns true for Yes alone.
 */
#include "ask_to_end.h"

#include <QMessageBox>
#include <QTimer>

bool AskToEndDuringJoin(QWidget* owner, const std::function<bool()>& joinEnded) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Kettwerk"),
                    QStringLiteral("Die Verkettung läuft noch. Soll Kettwerk jetzt beendet werden?\n"
                                   "Die Zieldatei bleibt dann unvollständig."),
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &box, [&] {
        // Checked every 50 ms while exec runs its event loop: a join that ends first answers No by
        // itself.
        if (joinEnded()) {
            box.done(QMessageBox::No);
        }
    });
    watch.start(50);
    return box.exec() == QMessageBox::Yes;
}
