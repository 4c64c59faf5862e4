#pragma once

#include <exception>
#include <string>
#include <string_view>

// A message as the error box shows it: one "." appended when the last UTF-16 unit's code is above that of the
// full stop (46). Texts ending in ".", "!", ")", "-", a space or a line break stay as they are.
std::u16string WithFullStop(std::u16string_view message);

// The message of a caught exception: a JoinError's German text, "Zu wenig Arbeitsspeicher" when memory ran out.
std::u16string MessageOf(const std::exception_ptr& error);

// Both: the text the error box shows for a caught exception.
std::u16string ErrorTextOf(const std::exception_ptr& error);
