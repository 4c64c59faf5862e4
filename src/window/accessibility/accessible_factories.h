#pragma once

#include <QAccessible>

class QObject;

// What the window's own accessible interfaces share: each comes from a factory of its own, for objects that carry
// a route (a child object that says what the interface is to do).
//
// Installs factory (once, however often it is asked) and drops the interface Qt may have made for object before
// its route was there: Qt makes an object's interface as soon as anything about the object changes and keeps it,
// so that the next one asked for comes from factory.
void UseAccessibleFactory(QAccessible::InterfaceFactory factory, QObject* object);
