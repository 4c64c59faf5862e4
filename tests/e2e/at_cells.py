#!/usr/bin/python3
# Prints, as a screen reader reads them over the accessibility bus, the cells of the row of a file dialog's detail
# view whose first cell is NAME, joined by "|".
#   at_cells.py APPLICATION NAME
import sys

import pyatspi

from at_lib import application, read_until


def cells(name, row_name):
    app = application(name)
    view = None if app is None else pyatspi.findDescendant(
        app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_TREE)
    if view is None:
        return None
    table = view.queryTable()
    for row in range(table.nRows):
        if table.getAccessibleAt(row, 0).name == row_name:
            return [table.getAccessibleAt(row, column).name for column in range(table.nColumns)]
    return None


def main():
    name, row_name = sys.argv[1], sys.argv[2]
    found = read_until(lambda: cells(name, row_name), 10)
    if found is None:
        print(f"at_cells: no row '{row_name}' in a detail view of '{name}'", file=sys.stderr)
        return 1
    print("|".join(found))
    return 0


if __name__ == "__main__":
    sys.exit(main())
