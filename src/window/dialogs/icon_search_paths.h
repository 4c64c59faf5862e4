#pragma once

#include <QStringList>

// Qt looks a theme icon up file by file in every folder of a theme copy that has no valid icon cache
// (icon-theme.cache, not older than the copy): for the name and each shorter fallback ("dialog-cancel", then
// "dialog"), in each of the folders the theme lists (hicolor lists more than a hundred), and again in each theme it
// inherits. A home whose ~/.local/share/icons/hicolor holds a few programs' icons without a cache (wine's menu
// builder leaves one) costs a file dialog thousands of failing look-ups; copies that hold nothing at all (an
// index.theme of one's own) cost the same.
//
// The search paths worth searching for `themes` (a theme, what it inherits, hicolor): all but those where every
// copy of these themes lacks a valid cache and holds nothing but programs' icons (in folders named "apps"). This
// program asks the theme for actions, places, devices, file types and states, never for a program's icon, so
// leaving such a path out changes no icon it shows.
QStringList IconSearchPathsWorthSearching(const QStringList& paths, const QStringList& themes);

// Leaves those paths out of Qt's icon search for the current theme, once; before the first dialog or message box,
// which are the first to ask the theme for icons.
void LeaveOutIconPathsNotWorthSearching();
