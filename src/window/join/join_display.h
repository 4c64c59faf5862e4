#pragma once

#include <QObject>
#include <QString>

#include "join_progress.h"

class Paced;
class QListWidget;
class QWidget;
class RowMarks;
class SpokenProgress;
class TaskbarProgress;

// What the window shows of a join: the running source's row marked in the list, the caption saying what was done
// last, the share on the taskbar button, and all of it told to assistive technology as the window's name. Each at
// the pace the screen can follow; at the end of a join, however it ended, its last state at once.
class JoinDisplay : public QObject, public kettwerk::JoinProgress {
    Q_OBJECT

public:
    JoinDisplay(QWidget* window, QListWidget* list, int rowHeight);

    void JoinStarted();
    void JoinEnded(bool failed);

    // JoinProgress
    void MarkSource(std::size_t index) override;
    void ShowProgress(std::u16string_view text) override;
    void RepaintNow() override;
    void ShowShare(std::uint64_t done, std::uint64_t total) override;

private:
    void ShowCaption();

    QWidget* window_;
    RowMarks* marks_;
    SpokenProgress* spoken_;
    TaskbarProgress* taskbar_;
    Paced* captionPace_;
    QString caption_;  // the join's last caption, set at most once a paint interval
};
