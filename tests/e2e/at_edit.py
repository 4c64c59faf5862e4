#!/usr/bin/python3
# Prints the text of the target edit of a running program, as a screen reader reads it over the accessibility bus.
#   at_edit.py APPLICATION
import sys

import pyatspi

from at_lib import application, read_until


def edit_text(name):
    app = application(name)
    edit = None if app is None else pyatspi.findDescendant(
        app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_TEXT)
    if edit is None:
        return None
    text = edit.queryText()
    return text.getText(0, text.characterCount)


def main():
    found = read_until(lambda: edit_text(sys.argv[1]), 10)
    if found is None:
        print(f"at_edit: no edit in '{sys.argv[1]}'", file=sys.stderr)
        return 1
    print(found)
    return 0


if __name__ == "__main__":
    sys.exit(main())
