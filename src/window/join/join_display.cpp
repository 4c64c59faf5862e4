#include "join_display.h"

#include <QWidget>

#include "accessible_window.h"
#include "paced.h"
#include "row_marks.h"
#include "spoken_progress.h"
#include "taskbar_progress.h"

JoinDisplay::JoinDisplay(QWidget* window, QListWidget* list, int rowHeight)
    : QObject(window),
      window_(window),
      marks_(new RowMarks(list, rowHeight)),
      spoken_(new SpokenProgress(window, list)),
      taskbar_(new TaskbarProgress(window)),
      // A caption replaced before it could be painted need not be set: each costs the window system a title change.
      captionPace_(new Paced(kPaintInterval, [this] { ShowCaption(); }, this)) {
    RouteAccessibleWindow(window, [this] { return spoken_->Name(); });
}

void JoinDisplay::JoinStarted() {
    spoken_->JoinStarted();
    taskbar_->JoinStarted();
}

void JoinDisplay::JoinEnded(bool failed) {
    // However the join ended, the list shows its last mark now, and a screen reader hears what the window shows.
    marks_->CatchUpNow();
    captionPace_->Flush();
    spoken_->JoinEnded(failed);
    taskbar_->JoinEnded(failed);
}

void JoinDisplay::MarkSource(std::size_t index) {
    marks_->Mark(index);
    spoken_->RowMarked();
}

void JoinDisplay::ShowProgress(std::u16string_view text) {
    caption_ = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    captionPace_->Request();
}

void JoinDisplay::ShowCaption() {
    window_->setWindowTitle(caption_);
    spoken_->CaptionChanged();
}

void JoinDisplay::ShowShare(std::uint64_t done, std::uint64_t total) {
    taskbar_->Share(done, total);
}

void JoinDisplay::RepaintNow() {
    // The window's loop keeps turning during a join and paints whatever is due; the list's marks are the only
    // thing gathered, and they follow within a paint interval.
    marks_->Repaint();
}
