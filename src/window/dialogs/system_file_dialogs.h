#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The system's own file dialogs, where the system has them and the window is on its screens (Windows): they offer
// the places the user knows from everywhere else (Quick Access, OneDrive, search) and name the folders in the
// system's language. They keep to what the window's own dialogs do: several files chosen at once, in the order
// the view shows them; a typed name of a file that does not exist yet taken as typed; no question before a file
// is replaced and no extension appended; nothing added to the user's recent files. Where there are none (on the
// offscreen platform of the tests, on every other system), the window shows its own.
enum class SystemDialog {
    kConfirmed,
    kCancelled,
    kUnavailable,  // nothing was shown: the window's own dialog is to ask instead
};

// Asks for sources, opening on the first path of the last choice if there is one; `files` gets the full paths
// when confirmed and is left alone otherwise.
SystemDialog AskSystemForSources(QWidget* owner, const QString& lastChoice, QStringList& files);

// Asks for the target, with `proposed` (a full path, a bare name or nothing) in the name field, ready to be typed
// over; `file` gets the full path when confirmed and is left alone otherwise.
SystemDialog AskSystemForTarget(QWidget* owner, const QString& proposed, QString& file);
