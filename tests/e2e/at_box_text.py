#!/usr/bin/python3
# Prints the text of the box titled TITLE that a running program shows, as a screen reader reads it over the
# accessibility bus: the names of its labels, one a line.
#   at_box_text.py APPLICATION TITLE
import sys

import pyatspi

from at_lib import application, read_until


def box_texts(name, title):
    app = application(name)
    for window in [] if app is None else app:
        if window is not None and window.name == title:
            labels = pyatspi.findAllDescendants(
                window, lambda a: a is not None and a.getRole() == pyatspi.ROLE_LABEL and a.name)
            return [label.name for label in labels]
    return []


def main():
    name, title = sys.argv[1], sys.argv[2]
    texts = read_until(lambda: box_texts(name, title), 10)
    if texts is None:
        print(f"at_box_text: no box '{title}' with text in '{name}'", file=sys.stderr)
        return 1
    print("\n".join(texts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
