/*
 * Reports a join's state through Qt's accessibility events. Changed only files a request with the
 * pacer, JoinEnded has it run at once, and both lead to Tell, which reads the row when it runs, so
 * rows passed in between go untold.
 */
#include "spoken_progress.h"

#include <QAccessible>
#include <QListWidget>
#include <QWidget>

#include "paced.h"

namespace {

// A second is about what a listener needs to hear a short caption before the next one begins.
constexpr auto kPace = std::chrono::milliseconds(1000);

}  // namespace

SpokenProgress::SpokenProgress(QWidget* window, QListWidget* list)
    : QObject(window),
      window_(window),
      list_(list),
      pace_(new Paced(
          kPace, [this] { Tell(); }, this)) {}

void SpokenProgress::Changed() {
    pace_->Request();
}

void SpokenProgress::JoinEnded() {
    pace_->RunNow();
}

void SpokenProgress::Tell() {
    QAccessibleEvent name(window_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    // Without a current row currentRow() is -1, and only the name is told.
    if (const int row = list_->currentRow(); row >= 0) {
        QAccessibleEvent selection(list_, QAccessible::Selection);
        selection.setChild(row);
        QAccessible::updateAccessibility(&selection);
        // A focus event from a list without the focus would misreport where the keyboard is.
        if (list_->hasFocus()) {
            QAccessibleEvent focus(list_, QAccessible::Focus);
            focus.setChild(row);
            QAccessible::updateAccessibility(&focus);
        }
    }
}
