#!/usr/bin/python3
# Presses a button of a running program through the accessibility bus, as a screen reader does (AT-SPI's
# doAction), and prints the key binding the button announces for each of its actions, "NAME=BINDING" a line.
#   at_press.py APPLICATION BUTTON
import sys

import pyatspi

from at_lib import application, read_until


def find_button(name, caption):
    app = application(name)
    return None if app is None else pyatspi.findDescendant(
        app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == caption)


def main():
    name, caption = sys.argv[1], sys.argv[2]
    button = read_until(lambda: find_button(name, caption), 20)
    if button is None:
        print(f"at_press: no button '{caption}' in '{name}'", file=sys.stderr)
        return 1
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" in names:
        bindings = [f"{action_name}={action.getKeyBinding(i)}" for i, action_name in enumerate(names)]
        action.doAction(names.index("Press"))
        print("\n".join(bindings))
        return 0
    print(f"at_press: '{caption}' offers no Press action", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
