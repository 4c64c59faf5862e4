#include "spoken_progress.h"

#include <QAccessible>
#include <QListWidget>
#include <QWidget>

#include "paced.h"
#include "window_name_event.h"

namespace {

// A second is about what a listener needs to hear a short caption before the next one begins.
constexpr auto kPace = std::chrono::milliseconds(1000);

constexpr char16_t kJoinStarted[] = u"Verkettieren gestartet";

}  // namespace

SpokenProgress::SpokenProgress(QWidget* window, QListWidget* list)
    : QObject(window),
      window_(window),
      list_(list),
      pace_(new Paced(
          kPace, [this] { Tell(); }, this)),
      windowName_(window->windowTitle()),
      told_(windowName_) {}

void SpokenProgress::JoinStarted() {
    joining_ = true;
    ownCaption_ = false;
    failed_ = false;
    rowToTell_ = false;
    pace_->RunNow();
}

void SpokenProgress::CaptionChanged() {
    ownCaption_ = true;
    pace_->Request();
}

void SpokenProgress::RowMarked() {
    rowToTell_ = true;
    pace_->Request();
}

void SpokenProgress::JoinEnded(bool failed) {
    joining_ = false;
    failed_ = failed;
    pace_->RunNow();
}

QString SpokenProgress::NameNow() const {
    if (ownCaption_) {
        return window_->windowTitle();
    }
    if (joining_) {
        return QString::fromUtf16(kJoinStarted);
    }
    return failed_ ? windowName_ : window_->windowTitle();
}

void SpokenProgress::Tell() {
    if (const int row = list_->currentRow(); rowToTell_ && row >= 0) {
        rowToTell_ = false;
        QAccessibleEvent selection(list_, QAccessible::Selection);
        selection.setChild(row);
        QAccessible::updateAccessibility(&selection);
    }
    if (const QString name = NameNow(); name != told_) {
        told_ = name;
        // A join that failed before it showed anything gives the window its own name back unsaid: the error box is
        // what is heard next, and a screen reader reads the window's name anew when the box closes (said now, Orca
        // read it before the box, or, Orca 48, after it, as if something new had begun).
        if (!joining_ && failed_ && !ownCaption_) {
            return;
        }
        TellWindowNameChanged(window_, told_);
    }
}
