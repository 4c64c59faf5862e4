#!/usr/bin/env bash
# The open dialog's detail view of the real program under Xvfb with a window manager, under a system locale that
# is not German (C, Turkish): its sizes and dates are read over the accessibility bus, as a screen reader reads
# them, in German, as they are painted ("1 Byte", "14 Bytes", the date as dd.MM.yy HH:mm).
#   test_dialog_heard_e2e.sh KETTWERK AT_PRESS AT_CELLS
# Runs in a session of its own (in_own_session.sh), on whose bus the accessibility bus is started.
source "$(dirname "$0")/e2e_lib.sh"
app="$1"
at_press="$2"
at_cells="$3"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

e2e_start_desktop
dir="$E2E_WORK"
printf '1' >eins.txt
printf '0123456789abcd' >klein.txt
touch -d '2026-03-04 05:06' eins.txt klein.txt

for locale in C tr_TR.UTF-8; do
    start_app env LANG="$locale" "$app"  # the program's locale only: the test's tools read German titles
    xdotool windowactivate --sync "$win" key alt+d
    # A program under C names its windows for the window manager only in UTF-8 (no WM_NAME), and xdotool's
    # pattern then matches "Öffnen" neither as written nor with a dot for the "Ö".
    activate_window ".*ffnen"
    "$at_press" Kettwerk Details >/dev/null || fail "$locale: no detail view to switch to"
    one="$("$at_cells" Kettwerk eins.txt)" || fail "$locale: the detail view was not read"
    fourteen="$("$at_cells" Kettwerk klein.txt)" || fail "$locale: the detail view was not read"
    [[ "$one" == "eins.txt|1 Byte|"*"|04.03.26 05:06" ]] || fail "$locale: a screen reader reads '$one'"
    [[ "$fourteen" == "klein.txt|14 Bytes|Einfaches Textdokument|04.03.26 05:06" ]] ||
        fail "$locale: a screen reader reads '$fourteen'"
    echo "ok: under $locale: $one; $fourteen"
    xdotool key Escape
    stop_app
done
echo "1 passed, 0 failed"
