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

// One of the questions during a join: "Nein" the default and Escape's, "Ja" what the caller then does.
bool AskDuringJoin(QWidget* owner, const QString& question, const QString& consequence,
                   const std::function<bool()>& joinEnded) {
    if (openQuestion) {
        openQuestion->raise();
        openQuestion->activateWindow();
        return false;
    }
    if (joinEnded()) {
        return false;
    }
    LeaveOutIconPathsNotWorthSearching();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Kettwerk"), question, QMessageBox::Yes | QMessageBox::No,
                    owner);
    // Its own label, not a second line of the first: screen readers read an alert's labels, but not one with a
    // line break in it (Orca 43 and 48 said only the box and its button).
    box.setInformativeText(consequence);
    box.setDefaultButton(QMessageBox::No);
    UseSystemIcon(box);
    box.setEscapeButton(QMessageBox::No);
    // Not modal: a modal window would make the window system refuse drops on the owner, and the owner holds
    // whatever the user gives it meanwhile anyway.
    box.setWindowModality(Qt::NonModal);
    // A guarded pointer: it is null again once the box is gone.
    // cppcheck-suppress danglingLifetime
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

}  // namespace

bool AskToEndDuringJoin(QWidget* owner, const std::function<bool()>& joinEnded) {
    return AskDuringJoin(owner, QStringLiteral("Die Verkettung läuft noch. Soll Kettwerk jetzt beendet werden?"),
                         QStringLiteral("Die Zieldatei bleibt dann unvollständig."), joinEnded);
}

bool AskToStopJoin(QWidget* owner, const std::function<bool()>& joinEnded) {
    return AskDuringJoin(owner, QStringLiteral("Soll die Verkettung abgebrochen werden?"),
                         QStringLiteral("Die unvollständige Zieldatei wird dann gelöscht."), joinEnded);
}
