#pragma once

#include <QObject>
#include <QString>

class QListWidget;
class Paced;
class QWidget;

// Tells assistive technology what a join shows: the marked row (the list's current item) and the caption, as the
// window's name. A screen reader presents a change of the active window's name whatever has the focus, and reads
// a marked row when the list has it. A join of many small sources changes both hundreds of times a second, so they
// are told at a pace a listener can follow: at most once a second while sources follow fast, the state of a
// source that takes long within a second, and the last state at the end of the join, however it ended; each
// state once, the row before the caption that follows it. The row is told as selected, never as focused, also when
// the list has the focus: a screen reader reads a focused row, and Orca, reading it, takes the window's name of
// that moment, which already is the caption that follows, for the one it knew, and does not say it (the caption
// names the source too).
//
// The window's name differs from its caption where the caption would say something the join did not: from the
// start of a join until it shows a caption of its own, the name says that it runs; after a join that failed
// before that, it is the window's own name, not the "Fertig!" of a join before.
class SpokenProgress : public QObject {
    Q_OBJECT

public:
    SpokenProgress(QWidget* window, QListWidget* list);

    // The window's name for assistive technology.
    QString Name() const { return told_; }

    void JoinStarted();
    void CaptionChanged();
    void RowMarked();
    // The join has ended: what it shows now is told now.
    void JoinEnded(bool failed);

private:
    void Tell();
    QString NameNow() const;

    QWidget* window_;
    QListWidget* list_;
    Paced* pace_;
    const QString windowName_;  // the window's caption before any join
    QString told_;
    bool rowToTell_ = false;
    bool joining_ = false;
    bool ownCaption_ = false;  // the caption is one that the last join showed
    bool failed_ = false;
};
