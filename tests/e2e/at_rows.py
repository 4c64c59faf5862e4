#!/usr/bin/python3
# Prints how many rows the source list of a running program has, as a screen reader counts them over the
# accessibility bus, or with `names` the rows' names, one a line.
#   at_rows.py APPLICATION [names]
import sys
import time

import pyatspi


def rows(application, names):
    # The tree changes while it is read (rows go, boxes come): a read that meets a part gone is read again.
    try:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == application:
                found = pyatspi.findDescendant(app, lambda a: a is not None and a.name == "Quelldateien")
                if found is None:
                    return None
                if names:
                    return "\n".join(found.getChildAtIndex(i).name for i in range(found.childCount))
                return found.childCount
    except Exception:
        pass
    return None


def main():
    application = sys.argv[1]
    names = sys.argv[2:] == ["names"]
    deadline = time.monotonic() + 10
    count = rows(application, names)
    while count is None and time.monotonic() < deadline:
        time.sleep(0.2)
        count = rows(application, names)
    if count is None:
        print(f"at_rows: no list 'Quelldateien' in '{application}'", file=sys.stderr)
        return 1
    print(count)
    return 0


if __name__ == "__main__":
    sys.exit(main())
