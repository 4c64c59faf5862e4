#pragma once

#include <QObject>

class QListWidget;
class Paced;
class QWidget;

// Tells assistive technology what a join shows: the caption (the window's name) and the marked row (the list's
// current item). A screen reader speaks every change it hears of, and a join of many small sources changes both
// hundreds of times a second, so they are told at a pace a listener can follow: at most once a second while
// sources follow fast, the state of a source that takes long within a second, and the last state at the end of
// the join, however it ended.
class SpokenProgress : public QObject {
    Q_OBJECT

public:
    SpokenProgress(QWidget* window, QListWidget* list);

    // The caption or the marked row changed.
    void Changed();
    // The join has ended: what it shows now is told now.
    void JoinEnded();

private:
    void Tell();

    QWidget* window_;
    QListWidget* list_;
    Paced* pace_;
};
