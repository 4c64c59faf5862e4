#!/usr/bin/python3
# Prints how many rows the source list of a running program has, as a screen reader counts them over the
# accessibility bus.
#   at_rows.py APPLICATION
import sys
import time

import pyatspi


def rows(application):
    # The tree changes while it is read (rows go, boxes come): a read that meets a part gone is read again.
    try:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == application:
                found = pyatspi.findDescendant(app, lambda a: a is not None and a.name == "Quelldateien")
                return None if found is None else found.childCount
    except Exception:
        pass
    return None


def main():
    application = sys.argv[1]
    deadline = time.monotonic() + 10
    count = rows(application)
    while count is None and time.monotonic() < deadline:
        time.sleep(0.2)
        count = rows(application)
    if count is None:
        print(f"at_rows: no list 'Quelldateien' in '{application}'", file=sys.stderr)
        return 1
    print(count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
