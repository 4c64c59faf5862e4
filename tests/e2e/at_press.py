#!/usr/bin/python3
# Presses a button of a running program through the accessibility bus, as a screen reader does (AT-SPI's
# doAction), and prints the key binding the button announces for each of its actions, "NAME=BINDING" a line.
#   at_press.py APPLICATION BUTTON
import sys
import time

import pyatspi


def find_button(application, caption):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == application:
            return pyatspi.findDescendant(
                app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == caption)
    return None


def main():
    application, caption = sys.argv[1], sys.argv[2]
    deadline = time.monotonic() + 20
    button = find_button(application, caption)
    while button is None and time.monotonic() < deadline:
        time.sleep(0.2)
        button = find_button(application, caption)
    if button is None:
        print(f"at_press: no button '{caption}' in '{application}'", file=sys.stderr)
        return 1
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" in names:
        bindings = [f"{name}={action.getKeyBinding(i)}" for i, name in enumerate(names)]
        action.doAction(names.index("Press"))
        print("\n".join(bindings))
        return 0
    print(f"at_press: '{caption}' offers no Press action", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
