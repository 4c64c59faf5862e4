#!/usr/bin/python3
# Prints the text of the box titled TITLE that a running program shows, as a screen reader reads it over the
# accessibility bus: the names of its labels, one a line.
#   at_box_text.py APPLICATION TITLE
import sys
import time

import pyatspi


def box_texts(application, title):
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != application:
            continue
        for window in app:
            if window is not None and window.name == title:
                labels = pyatspi.findAllDescendants(
                    window, lambda a: a is not None and a.getRole() == pyatspi.ROLE_LABEL and a.name)
                return [label.name for label in labels]
    return []


def main():
    application, title = sys.argv[1], sys.argv[2]
    deadline = time.monotonic() + 10
    texts = box_texts(application, title)
    while not texts and time.monotonic() < deadline:
        time.sleep(0.2)
        texts = box_texts(application, title)
    if not texts:
        print(f"at_box_text: no box '{title}' with text in '{application}'", file=sys.stderr)
        return 1
    print("\n".join(texts))
    return 0


if __name__ == "__main__":
    sys.exit(main())
