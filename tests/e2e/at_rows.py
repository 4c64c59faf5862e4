#!/usr/bin/python3
# Prints how many rows the source list of a running program has, as a screen reader counts them over the
# accessibility bus.
#   at_rows.py APPLICATION
import sys
import time

import pyatspi


def source_list(application):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == application:
            return pyatspi.findDescendant(app, lambda a: a is not None and a.name == "Quelldateien")
    return None


def main():
    application = sys.argv[1]
    deadline = time.monotonic() + 10
    found = source_list(application)
    while found is None and time.monotonic() < deadline:
        time.sleep(0.2)
        found = source_list(application)
    if found is None:
        print(f"at_rows: no list 'Quelldateien' in '{application}'", file=sys.stderr)
        return 1
    print(found.childCount)
    return 0


if __name__ == "__main__":
    sys.exit(main())
