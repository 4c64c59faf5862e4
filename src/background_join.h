#pragma once

#include <string>

#include "join_progress.h"
#include "source_list.h"

class QObject;

// Runs a join on a thread of its own while the calling (window) thread keeps its event loop turning, so that the
// window answers the window system, repaints and takes drops, but handles no user input: keys, clicks, the
// wheel and close requests stay queued until the join has ended and are then handled in the order they came.
//
// Every progress call of the join reaches `progress` on the calling thread, in the join's order. `context` is
// the object the calls are delivered through (the window). Returns when the join has ended and every call has
// been delivered; rethrows, on the calling thread, whatever the join threw.
void RunJoinInBackground(std::u16string target, kettwerk::SourceList sources, kettwerk::JoinProgress& progress,
                         QObject* context);
