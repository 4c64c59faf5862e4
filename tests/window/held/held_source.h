#pragma once

#include <QString>
#include <QTimer>
#include <memory>
#include <string_view>

#include "temp_dir.h"

// A source that delivers nothing until Release(): a pipe whose writing end the test holds, so that a join waits on
// it as on a slow device. Once let go, the pipe gives every later reader its end at once (a second join of the same
// list reads nothing from it). A case that goes wrong must fail, not hold the suite: after a few seconds the pipe is
// let go by itself.
class HeldSource {
public:
    HeldSource(const kettwerk::testing::TempDir& dir, const char* name);
    ~HeldSource();
    HeldSource(const HeldSource&) = delete;
    HeldSource& operator=(const HeldSource&) = delete;

    bool Ready() const;
    QString Path() const;
    // Writes bytes and closes the writing end: the join reads them and goes on.
    void Release(std::string_view bytes);

private:
    struct Ends;  // each system's kind of named pipe

    void LetGoAtTheDeadline() {
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, [this] { Release(""); });
        deadline_.start(8'000);
    }

    std::unique_ptr<Ends> ends_;
    QTimer deadline_;
};
