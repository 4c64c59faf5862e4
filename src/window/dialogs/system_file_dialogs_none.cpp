/*
 * Both calls show nothing and answer kUnavailable, leaving the caller's last argument untouched.
 */
#include "system_file_dialogs.h"

SystemDialog AskSystemForSources(QWidget*, const QString&, QStringList&) {
    return SystemDialog::kUnavailable;
}

SystemDialog AskSystemForTarget(QWidget*, const QString&, QString&) {
    return SystemDialog::kUnavailable;
}
