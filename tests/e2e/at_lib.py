# What the scripts that read or press a running program over the accessibility bus share. Imported, not run.
import time

import pyatspi


def application(name):
    """The running application of that name on the accessibility bus, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def read_until(read, seconds):
    """What read() returns first that is neither None nor an empty list, trying again for up to `seconds` (and
    then None). The tree changes while it is read (windows come, rows go): a read that meets a part gone counts
    as nothing yet. An accessible object is tested against None, never for truth: one without children is
    false."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            found = read()
        except Exception:
            found = None
        if found is not None and not (isinstance(found, list) and not found):
            return found
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.2)
