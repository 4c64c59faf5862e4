#!/usr/bin/python3
# Listens on the accessibility bus as a screen reader does and prints, one a line, what an application tells of
# itself: "name TEXT" when a window's name changes or it announces one, "row NAME" when a row of a list becomes
# selected, "window TITLE" when a window opens. Prints "bereit" once it listens; ends after SECONDS.
#   at_listen.py APPLICATION SECONDS
import sys

import pyatspi
from gi.repository import GLib

application, seconds = sys.argv[1], float(sys.argv[2])


def of_application(event):
    try:
        return event.host_application is not None and event.host_application.name == application
    except Exception:
        return False


def on_name(event):
    # A top-level window: Qt's widgets show as a frame or a filler whose parent is the application.
    if of_application(event) and event.source.parent is not None and event.source.parent.getRole() == pyatspi.ROLE_APPLICATION:
        print("name", event.source.name, flush=True)


def on_announcement(event):
    if of_application(event) and isinstance(event.any_data, str):
        print("name", event.any_data, flush=True)


def on_selected(event):
    if of_application(event) and event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_LIST_ITEM:
        print("row", event.source.name, flush=True)


def on_window(event):
    if of_application(event):
        print("window", event.source.name, flush=True)


pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
# With Qt 6.8 and later the window tells its new names as announcements.
pyatspi.Registry.registerEventListener(on_announcement, "object:announcement")
pyatspi.Registry.registerEventListener(on_window, "window:activate")
pyatspi.Registry.registerEventListener(on_selected, "object:state-changed:selected")
GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
GLib.idle_add(lambda: print("bereit", flush=True) and False)
pyatspi.Registry.start()
