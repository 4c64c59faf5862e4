#pragma once

#include <functional>
#include <memory>

class QWidget;

// While a join runs, the end of the session waits for it. On Windows a logoff, shutdown or update restart asks
// every program first (WM_QUERYENDSESSION): during a join the answer is "not yet", with a reason Windows shows
// ("Kettwerk verkettiert noch Dateien."), and a session that ends all the same (a forced logoff, WM_ENDSESSION)
// ends the join at once, as "Ja" does, before the process is taken away. On Linux the session's end comes as a
// signal (close_signals.h): nothing to do here.
class SessionEndBlock {
public:
    SessionEndBlock(QWidget* window, std::function<void()> endNow);
    ~SessionEndBlock();
    SessionEndBlock(const SessionEndBlock&) = delete;
    SessionEndBlock& operator=(const SessionEndBlock&) = delete;

private:
    struct Filter;
    std::unique_ptr<Filter> filter_;
};
