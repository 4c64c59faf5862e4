#!/usr/bin/env bash
# A join checked against the checksum file beside its parts, on the real program under Xvfb with a window
# manager, with checksum files made by the tools users have (md5sum; an SFV as cksfv writes it, its CRC-32 from
# Python's zlib): a right sum ends with it in the caption, a wrong one is the error box (read as a screen reader
# reads it) and keeps the target, a damaged part an SFV lists is named.
#   test_checksum_e2e.sh KETTWERK AT_BOX_TEXT
# Runs in a session of its own (in_own_session.sh), on whose bus the accessibility bus is started.
source "$(dirname "$0")/e2e_lib.sh"
app="$1"
at_box_text="$2"

e2e_start_desktop
dir="$E2E_WORK"
head -c 3000000 /dev/urandom >film.avi.001
head -c 1000000 /dev/urandom >film.avi.002
cat film.avi.001 film.avi.002 >erwartet
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
crc32_of() { python3 -c 'import sys, zlib; print("%08X" % zlib.crc32(open(sys.argv[1], "rb").read()))' "$1"; }

# Joins the two parts into film.avi and waits for its end: the box, or a "Fertig!" caption other than the one
# before it.
join_parts() {
    rm -f "$dir/film.avi"
    caption_before="$(title_of "$win")"
    xdotool windowactivate --sync "$win" key alt+l
    fill "$win" "$dir/film.avi" "$dir/film.avi.001" "$dir/film.avi.002"
    xdotool key alt+k
    wait_for '[[ -n "$(window_named Kettwerk)" ]] ||
        { [[ "$(title_of "$win")" == Fertig!* && "$(title_of "$win")" != "$caption_before" ]]; }' 30 ||
        fail "$1: the join did not end: $(title_of "$win")"
}
expect_box() {
    [[ -n "$(window_named Kettwerk)" ]] || fail "$1: no box; the caption is '$(title_of "$win")'"
    local said
    said="$("$at_box_text" Kettwerk Kettwerk)" || fail "$1: the box cannot be read"
    [[ "$said" == *"$2"* ]] || fail "$1: the box says '$said'"
    activate_window Kettwerk
    xdotool key Return
    wait_for '[[ -z "$(window_named Kettwerk)" ]]' 10 || fail "$1: the box did not close"
    cmp -s "$dir/film.avi" "$dir/erwartet" || fail "$1: the target was not kept as joined"
}

start_app "$app"

# 1. A right MD5 from md5sum, beside the parts.
(cd "$dir" && md5sum erwartet | sed 's/erwartet$/film.avi/' >film.avi.md5)
join_parts "right MD5"
[[ "$(title_of "$win")" == "Fertig! Prüfsumme stimmt (MD5 aus film.avi.md5)" ]] ||
    fail "right MD5: the caption is '$(title_of "$win")'"
cmp -s "$dir/film.avi" "$dir/erwartet" || fail "right MD5: the target is not the parts"
echo "ok: a right MD5"

# 2. A wrong one: the error box, the target kept.
(cd "$dir" && md5sum film.avi.001 | sed 's/film.avi.001$/film.avi/' >film.avi.md5)
join_parts "wrong MD5"
expect_box "wrong MD5" "Die Prüfsumme stimmt nicht (MD5 aus film.avi.md5): die Zieldatei ist nicht wie erwartet - $dir/film.avi."
echo "ok: a wrong MD5"
rm "$dir/film.avi.md5"

# 3. An SFV of the whole target, then one of the parts with the second part damaged after it was made.
printf '; cksfv\nfilm.avi %s\n' "$(crc32_of "$dir/erwartet")" >"$dir/film.avi.sfv"
join_parts "right SFV"
[[ "$(title_of "$win")" == "Fertig! Prüfsumme stimmt (CRC32 aus film.avi.sfv)" ]] ||
    fail "right SFV: the caption is '$(title_of "$win")'"
printf 'film.avi.001 %s\nfilm.avi.002 %s\n' "$(crc32_of "$dir/film.avi.001")" "$(crc32_of "$dir/film.avi.002")" \
    >"$dir/film.avi.sfv"
# One byte of the second part turned into another (its bits flipped), after its sum was taken.
python3 -c 'import sys
with open(sys.argv[1], "r+b") as f:
    f.seek(500000); b = f.read(1); f.seek(500000); f.write(bytes([b[0] ^ 0xFF]))' "$dir/film.avi.002"
cat film.avi.001 film.avi.002 >erwartet
join_parts "damaged part"
expect_box "damaged part" "Der Teil film.avi.002 ist beschädigt (CRC32 aus film.avi.sfv)."
echo "ok: an SFV of the target, and a damaged part of an SFV of the parts"
stop_app
echo "3 passed, 0 failed"
