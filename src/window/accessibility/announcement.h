#pragma once

#include <QString>

class QWidget;

// Tells screen readers something that happened without the focus moving (files handed over by a second start):
// spoken once, after what they are saying. Qt's announcement from Qt 6.8 on (announcement_qt.cpp; Orca 48 speaks
// it, and Windows' screen readers through UI Automation); an older Qt has none (announcement_none.cpp), and
// Debian 12's Orca 43 would speak none.
void Announce(QWidget* window, const QString& text);
