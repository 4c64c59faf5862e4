/*
 * Waits for windows to close, then fails the case on unanswered dialogs.
 */
#include "window_suite.h"

#include <QTest>

#include "no_window_left.h"

namespace kettwerk::testing {

void WindowSuite::cleanup() {
    QTRY_VERIFY(NoWindowLeftOpen());
    QCOMPARE(unanswered_.Unanswered(), QStringList());
}

}  // namespace kettwerk::testing
