#!/usr/bin/python3
# The window layer's rooms include each other one way: nothing includes the form's headers but the form, and the
# arrows between rooms make no circle. An include names a header by its file name; the room is the folder it lies
# in.
#   test_window_rooms.py SRC-WINDOW-FOLDER
import collections
import os
import re
import sys

FORM = "form"


def main():
    top = sys.argv[1]
    room_of = {}
    files = []
    for room in sorted(os.listdir(top)):
        folder = os.path.join(top, room)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if name.endswith((".cpp", ".h")):
                files.append((room, os.path.join(folder, name)))
            if name.endswith(".h"):
                room_of[name] = room
    arrows = collections.defaultdict(set)
    bad = []
    for room, path in files:
        with open(path, encoding="utf-8") as source:
            for header in re.findall(r'^#include "([^"]+)"', source.read(), re.MULTILINE):
                target = room_of.get(header)
                if target is None or target == room:
                    continue
                arrows[room].add(target)
                if target == FORM:
                    bad.append(f"{path} includes the form's {header}")
    # A circle: a room reached again from itself.
    def reaches(start, room, seen):
        for target in arrows[room]:
            if target == start:
                return True
            if target not in seen:
                seen.add(target)
                if reaches(start, target, seen):
                    return True
        return False
    bad += [f"the rooms {room} and others include each other in a circle" for room in sorted(arrows)
            if reaches(room, room, set())]
    if not files:
        bad.append(f"no rooms in {top}")
    for line in bad:
        print(line, file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
