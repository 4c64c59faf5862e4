#!/bin/sh
# Wine without TMPDIR: wine 10 (Debian 13) aborts ("free(): invalid pointer"), its programs and its server alike,
# whenever TMPDIR is set, and the tests set it for themselves. Windows programs take their temporary folder from
# the prefix (TEMP), never from TMPDIR.
unset TMPDIR
exec /usr/lib/wine/wine64 "$@"
