# Helpers for end-to-end tests of the Windows program under wine, on a private X server with a window manager.
# Sourced after e2e_lib.sh, not run.
WINDOWS_LIB_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# A wine prefix of the test's own in the work folder, made at once, with one persistent wineserver, and Tahoma
# where Windows keeps its fonts (wine's own copy is not seen by programs that ask Windows for its fonts).
#   wine_prefix QT-FOLDER
wine_prefix() {
    source "$WINDOWS_LIB_DIR/../../../scripts/wine-env.sh" "$E2E_WORK/wineprefix" "$1"
    unset WINEPATH  # the program finds what it needs beside itself, as on a user's machine
    wine_start
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    E2E_STOP+=(wine_stop)
}

# A German system: wine takes its language from the locale, which the test makes itself (a fresh machine may
# have no German locale); the prefix made after it has its folders' names in German too.
german_system() {
    mkdir -p "$E2E_WORK/locale"
    localedef -i de_DE -f UTF-8 "$E2E_WORK/locale/de_DE.UTF-8" || fail "no German locale could be made"
    unset LC_ALL LC_MESSAGES
    export LOCPATH="$E2E_WORK/locale"
    export LANG=de_DE.UTF-8
}

# The user's registry as wine keeps it, without the times at which keys were written: flushed by ending the
# wineserver, which the next wine command starts again. Without wine's own list of the fonts it found outside
# C:\windows\Fonts ("External Fonts"), which wine 10 rewrites as a process starts: it drops Tahoma there once
# Tahoma is in C:\windows\Fonts too.
#   user_registry > FILE
user_registry() {
    wine_stop
    sed -e 's/^\(\[.*\]\) [0-9]*$/\1/' -e '/^#time=/d' "$WINEPREFIX/user.reg" |
        awk '/^\[/ { external = ($0 == "[Software\\\\Wine\\\\Fonts\\\\External Fonts]") } !external'
}

# Starts the Windows program under wine, with the arguments given, and waits for its window; sets `win`.
#   start_windows_app PROGRAM.EXE [ARGUMENT...]
start_windows_app() {
    "$wine" "$@" </dev/null >>"$E2E_WORK/wine.log" 2>&1 &
    E2E_APP_PID=$!
    wait_for '[[ -n "$(window_named "Dateien verkettieren")" ]]' 90 || fail "no main window"
    win="$(window_named "Dateien verkettieren")"
    xdotool windowactivate --sync "$win"
    wait_for '[[ "$(xdotool getactivewindow 2>/dev/null)" == "$win" ]]' 10 || fail "the window did not become active"
    # Wine takes the focus a moment after the window manager has given it; a key sent sooner is lost.
    sleep 1
}

# Types into a window of the program under wine once it has the focus: wine takes it a moment after the window
# manager has given it, and keys sent sooner are lost.
#   type_into_wine_window TITLE TEXT
type_into_wine_window() {
    activate_window "$1"
    sleep 1
    xdotool type --delay 2 "$2"
}

# Closes the window as a user does (Alt+F4 through the window manager) and waits for the program to end with 0.
close_windows_app() {
    xdotool windowactivate --sync "$win" key alt+F4
    local status=0
    wait_for '! kill -0 "$E2E_APP_PID" 2>/dev/null' 30 || fail "the program did not end when its window closed"
    wait "$E2E_APP_PID" || status=$?
    E2E_APP_PID=""
    ((status == 0)) || fail "the program ended with $status"
}

# The size of the window's client area, "WIDTHxHEIGHT".
client_size() {
    xwininfo -id "$1" | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w "x" h }'
}

# Runs a command line as Windows starts it from the uninstall entry, a shortcut or a deployment tool: through cmd,
# so that the line reaches the program as written (wine would put quotes around an argument with spaces), and
# waits for the program. Its exit code is the program's.
#   windows_command LINE
windows_command() {
    local script
    script="$(mktemp "$E2E_WORK/command-XXXXXX.cmd")"
    printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$1" >"$script"
    "$wine" cmd /d /c "$(windows_path "$script")" </dev/null >>"$E2E_WORK/wine.log" 2>&1
}

# A value of the registry, as REG_SZ holds it.
#   registry_value KEY NAME
registry_value() {
    "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p"
}
