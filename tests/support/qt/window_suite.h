#pragma once

#include <QObject>

#include "window_watch.h"

namespace kettwerk::testing {

// What every suite of windows checks after each case: no window of it is left open, and no box or dialog waited
// for an answer that nobody gave (the watcher closes such a one; the case fails, naming it).
class WindowSuite : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

private:
    UnansweredWindows unanswered_;
};

}  // namespace kettwerk::testing
