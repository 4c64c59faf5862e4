#!/usr/bin/python3
# Prints "yes" when the main window of a running program is its active window as the program itself sees it, read
# over the accessibility bus as a screen reader reads it, "no" when not, "none" when there is no such window. The
# main window is the program's frame (its boxes are alerts and dialogs).
#   at_active.py APPLICATION
import sys

import pyatspi

from at_lib import application, read_until


def main():
    def frame():
        app = application(sys.argv[1])
        if app is None:
            return None
        return next((app.getChildAtIndex(i) for i in range(app.childCount)
                     if app.getChildAtIndex(i).getRole() == pyatspi.ROLE_FRAME), None)
    found = read_until(frame, 5)
    if found is None:
        print("none")
        return 0
    print("yes" if found.getState().contains(pyatspi.STATE_ACTIVE) else "no")
    return 0


if __name__ == "__main__":
    sys.exit(main())
