#!/bin/sh
# Wine's server without TMPDIR, as wine.sh tells why. wine-env.sh names this as WINESERVER, so a server that wine
# starts by itself comes through here too.
unset TMPDIR
exec /usr/lib/wine/wineserver "$@"
