#!/usr/bin/env bash
# Runs a benchmark on a desktop of its own, as the end-to-end tests run: a private Xvfb with openbox, and a home, a
# runtime folder and a session bus of its own, so that nothing of the desktop around it takes part.
#   bench/on_own_desktop.sh PROGRAM ARGUMENT...
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if [[ -z "${KETTWERK_OWN_DESKTOP:-}" ]]; then
    program="$(realpath "$1")"
    shift
    KETTWERK_OWN_DESKTOP=1 exec bash "$here/tests/e2e/in_own_session.sh" "$here/bench/on_own_desktop.sh" "$program" "$@"
fi
source "$here/tests/e2e/e2e_lib.sh"
e2e_start_desktop
"$@"
