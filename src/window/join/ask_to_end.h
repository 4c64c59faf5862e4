#pragma once

#include <functional>

class QWidget;

// Asks, over owner, whether to end the program at once although a join still runs, saying that the target then
// stays incomplete. A join can wait for ever (a pipe whose writer stays open, a target pipe without a reader), and
// the window still answers the window manager, so nobody else offers to end it. The question goes away by itself,
// as a "Nein", once joinEnded() turns true. It blocks no window: the owner takes drops meanwhile, and holds them.
// Returns whether the user answered "Ja". Asked again while the question is open (this one or the next), it
// brings that one forward and returns false.
bool AskToEndDuringJoin(QWidget* owner, const std::function<bool()>& joinEnded);

// The same question's way for the user's Escape during a join: whether to stop the join, saying that the
// incomplete target is then removed.
bool AskToStopJoin(QWidget* owner, const std::function<bool()>& joinEnded);
