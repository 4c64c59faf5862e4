#!/usr/bin/python3
# Prints, as a screen reader reads them over the accessibility bus, the cells of the row of a file dialog's detail
# view whose first cell is NAME, joined by "|".
#   at_cells.py APPLICATION NAME
import sys
import time

import pyatspi


def cells(application, name):
    # The view fills while it is read: a read that meets a part gone, or not there yet, is read again.
    try:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != application:
                continue
            view = pyatspi.findDescendant(app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_TREE)
            if view is None:
                return None
            table = view.queryTable()
            for row in range(table.nRows):
                if table.getAccessibleAt(row, 0).name == name:
                    return [table.getAccessibleAt(row, column).name for column in range(table.nColumns)]
    except Exception:
        pass
    return None


def main():
    application, name = sys.argv[1], sys.argv[2]
    deadline = time.monotonic() + 10
    found = cells(application, name)
    while found is None and time.monotonic() < deadline:
        time.sleep(0.2)
        found = cells(application, name)
    if found is None:
        print(f"at_cells: no row '{name}' in a detail view of '{application}'", file=sys.stderr)
        return 1
    print("|".join(found))
    return 0


if __name__ == "__main__":
    sys.exit(main())
