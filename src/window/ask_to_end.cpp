#include "ask_to_end.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "box_icon.h"
#include "icon_search_paths.h"

namespace {

// One question at a time: a further request while it is open brings it forward and asks nothing more.
QPointer<QMessageBox> openQuestion;

}  // namespace

bool AskToEndDuringJoin(QWidget* owner, const std::function<bool()>& joinEnded) {
    if (openQuestion) {
        openQuestion->raise();
        openQuestion->activateWindow();
        return false;
    }
    if (joinEnded()) {
        return false;
    }
    LeaveOutIconPathsNotWorthSearching();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Kettwerk"),
                    QStringLiteral("Die Verkettung läuft noch. Soll Kettwerk jetzt beendet werden?"),
                    QMessageBox::Yes | QMessageBox::No, owner);
    // Its own label, not a second line of the first: screen readers read an alert's labels, but not one with a
    // line break in it (Orca 43 and 48 said only the box and its button).
    box.setInformativeText(QStringLiteral("Die Zieldatei bleibt dann unvollständig."));
    box.setDefaultButton(QMessageBox::No);
    UseSystemIcon(box);
    box.setEscapeButton(QMessageBox::No);
    // Not modal: a modal window would make the window system refuse drops on the owner, and the owner holds
    // whatever the user gives it meanwhile anyway.
    box.setWindowModality(Qt::NonModal);
    openQuestion = &box;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &box, [&] {
        if (joinEnded()) {
            box.done(QMessageBox::No);
        }
    });
    watch.start(50);
    QEventLoop answered;
    QObject::connect(&box, &QDialog::finished, &answered, &QEventLoop::quit);
    box.show();
    answered.exec();
    return box.standardButton(box.clickedButton()) == QMessageBox::Yes;
}
