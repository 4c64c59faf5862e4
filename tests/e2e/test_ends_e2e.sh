#!/usr/bin/env bash
# The real program under Xvfb with a window manager, where its process ends or could: signals as requests to
# close (outside a join, during one, twice during one), "Ja" in the question after a second close, a file size
# limit and very few descriptors (a soft limit raised, a hard one told). The targets lie on an ext4 image (root only), where a join ended at once must
# leave its target holding no block beyond its bytes.
#   test_ends_e2e.sh KETTWERK X11_CLOSE AT_BOX_TEXT X11_PING
# Runs in a session of its own (in_own_session.sh), on whose bus the accessibility bus is started: the error box
# is read as a screen reader reads it.
source "$(dirname "$0")/e2e_lib.sh"
app="$1"
x11_close="$2"
at_box_text="$3"
x11_ping="$4"

e2e_start_desktop
dir="$E2E_WORK"
mib=$((1024 * 1024))
head -c "$mib" /dev/urandom >erst.001
printf 'klein' >klein.003
head -c $((3 * mib)) /dev/urandom >gross.001

targets="$dir/ziele"
mkdir "$targets"
on_ext4=""
if [[ "$(id -u)" == 0 ]] && truncate -s 64M "$dir/ext4.img" && mkfs.ext4 -q -F "$dir/ext4.img" &&
    mount -o loop "$dir/ext4.img" "$targets"; then
    E2E_STOP+=("umount $targets")
    on_ext4=yes
else
    echo "SKIP (in part): the blocks a target keeps are checked on an ext4 image, which needs root"
fi

# What the file holds on its disk beyond the blocks of its bytes.
blocks_beyond() {
    local blocks size
    read -r blocks size < <(stat -c '%b %s' "$1")
    echo $((blocks * 512 - (size + 4095) / 4096 * 4096))
}
# The reservation of an unfinished join is given back however it was ended. A large file also holds the blocks of
# its extent tree, a few KiB: allowed as BYTES.
#   expect_no_blocks_beyond FILE WHAT [BYTES]
expect_no_blocks_beyond() {
    [[ -z "$on_ext4" ]] && return 0
    local beyond
    beyond="$(blocks_beyond "$1")"
    [[ "$beyond" -le "${3:-0}" ]] || fail "$2: the target holds $beyond bytes of blocks beyond its end"
}
# Starts the program (with SIGINT as a terminal would give it, not ignored as bash does for background jobs),
# lists [erst.001, lang.002 (a pipe that sends 1 MiB and then stays open), klein.003] for T and starts the join.
# Returns once both MiB are in T: the join now waits for the pipe.
start_held_join_into_t() {
    start_app env --default-signal=INT "$app"
    rm -f "$targets/T"
    slow_source "$dir/lang.002" 1M
    fill "$win" "$targets/T" "$dir/erst.001" "$dir/lang.002" "$dir/klein.003"
    xdotool key alt+k
    wait_for '[[ "$(size_of "$targets/T")" == $((2 * mib)) ]]' 20 || fail "the join did not start: T has $(size_of "$targets/T")"
}

# 1. Outside a join each signal closes the window as a close does.
for signal in TERM HUP INT; do
    start_app env --default-signal=INT "$app"
    kill -s "$signal" "$E2E_APP_PID"
    expect_ended "SIG$signal outside a join"
done
echo "ok: SIGTERM, SIGHUP and SIGINT outside a join end the program"

# 2. During a join the first one waits: the program ends when the join has, its target whole.
for signal in TERM HUP INT; do
    start_held_join_into_t
    kill -s "$signal" "$E2E_APP_PID"
    settled "$win"
    kill -0 "$E2E_APP_PID" 2>/dev/null || fail "SIG$signal during a join ended the program at once"
    release
    expect_ended "SIG$signal during a join" 20
    [[ "$(size_of "$targets/T")" == $((2 * mib + 5)) ]] || fail "SIG$signal during a join: T has $(size_of "$targets/T")"
done
echo "ok: a signal during a join waits for the join"

# 3. A second one during the same join ends at once, like "Ja" in the question, the target as far as it got.
start_held_join_into_t
kill -s TERM "$E2E_APP_PID"
settled "$win"
kill -s HUP "$E2E_APP_PID"
expect_ended "two signals during a join" 10 2
release
[[ "$(size_of "$targets/T")" == $((2 * mib)) ]] || fail "two signals during a join: T has $(size_of "$targets/T")"
expect_no_blocks_beyond "$targets/T" "two signals during a join"
echo "ok: a second signal during a join ends the program at once"

# 3b. The same while the kernel copies a large source onto ext4 in steps: the copy begins no further step, and
# the program ends within the step it is in.
if [[ -n "$on_ext4" && -d /dev/shm ]]; then
    large="$(mktemp -d /dev/shm/kettwerk-e2e-XXXXXX)"
    E2E_REMOVE+=("$large")
    head -c $((1024 * mib)) /dev/zero | tr '\0' 'x' >"$large/riesig.001"
    umount "$targets"
    truncate -s 1200M "$dir/ext4.img" && e2fsck -fp "$dir/ext4.img" >/dev/null && resize2fs "$dir/ext4.img" >/dev/null 2>&1
    mount -o loop "$dir/ext4.img" "$targets" || fail "the grown ext4 image did not mount"
    start_app env --default-signal=INT "$app"
    rm -f "$targets/T"
    fill "$win" "$targets/T" "$large/riesig.001"
    xdotool key alt+k
    wait_for '(( $(size_of "$targets/T" | tr -dc 0-9) >= 32 * mib ))' 20 || fail "the large join did not start"
    kill -s TERM "$E2E_APP_PID"
    kill -s HUP "$E2E_APP_PID"
    asked="$(size_of "$targets/T")"
    expect_ended "two signals during a large copy" 10 2
    ended="$(size_of "$targets/T")"
    ((ended < 1024 * mib)) || fail "two signals during a large copy: the copy ran to its end"
    ((ended - asked <= 16 * mib)) ||
        fail "two signals during a large copy: $(((ended - asked) / mib)) MiB more were copied after them"
    expect_no_blocks_beyond "$targets/T" "two signals during a large copy" $((64 * 1024))
    rm -rf "$large" "$targets/T"
    echo "ok: two signals during a large copy onto ext4 end it within its step"
else
    echo "SKIP (in part): a large copy onto ext4 needs root and /dev/shm"
fi

# 4. "Ja" in the question after a second close: the same.
start_held_join_into_t
"$x11_close" "$win"
settled "$win"
"$x11_close" "$win"
wait_for '[[ -n "$(window_named Kettwerk)" ]]' 10 || fail "second close: no question"
xdotool windowactivate --sync "$(window_named Kettwerk)"
xdotool key alt+j
expect_ended "Ja in the question" 10 2
release
[[ "$(size_of "$targets/T")" == $((2 * mib)) ]] || fail "Ja in the question: T has $(size_of "$targets/T")"
expect_no_blocks_beyond "$targets/T" "Ja in the question"
echo "ok: Ja in the question ends at once and leaves no reserved blocks"

# 5. A file size limit is the join's error, shown in the box; the program goes on.
start_app env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 prlimit --fsize="$mib" "$app"
fill "$win" "$targets/begrenzt" "$dir/gross.001"
xdotool key alt+k
wait_for '[[ -n "$(window_named Kettwerk)" ]]' 10 || fail "file size limit: no error box"
kill -0 "$E2E_APP_PID" 2>/dev/null || fail "file size limit: the program ended"
said="$("$at_box_text" Kettwerk Kettwerk)" || fail "file size limit: the box cannot be read"
[[ "$said" == *"E/A-Fehler 223."* ]] || fail "file size limit: the box says '$said'"
xdotool windowactivate --sync "$(window_named Kettwerk)"
xdotool key Return
wait_for '[[ -z "$(window_named Kettwerk)" ]]' 5 || fail "file size limit: the box did not close"
[[ "$(size_of "$targets/begrenzt")" == "$mib" ]] || fail "file size limit: the target has $(size_of "$targets/begrenzt")"
kill -0 "$E2E_APP_PID" 2>/dev/null || fail "file size limit: the program ended after the box"
stop_app
echo "ok: a file size limit is shown as E/A-Fehler 223 and the program goes on"

# 6. Started with very few descriptors allowed, the window comes up and joins.
start_app prlimit --nofile=16: "$app"
fill "$win" "$targets/wenige" "$dir/klein.003" "$dir/klein.003"
xdotool key alt+k
wait_for '[[ "$(contents_of "$targets/wenige")" == kleinklein ]]' 10 || fail "with 16 descriptors: no join"
stop_app
echo "ok: a start with 16 descriptors works"

# 6b. With the hard limit at 16 too (bash's `ulimit -n 16`), too few for the toolkit: a German word on standard
# error and exit code 1, no abort.
status=0
prlimit --nofile=16:16 "$app" 2>"$dir/wenige.err" || status=$?
[[ "$status" == 1 ]] || fail "with a hard limit of 16: exit code $status ($(cat "$dir/wenige.err"))"
grep -q "Zu wenige Dateien dürfen offen sein: erlaubt sind 16" "$dir/wenige.err" ||
    fail "with a hard limit of 16 it said: $(cat "$dir/wenige.err")"
echo "ok: a hard limit of 16 descriptors is told in German and ends with 1"
echo "1 passed, 0 failed"
