#!/bin/sh
# `make run`: the player on the demo device. Usage: run.sh BUILD_DIR [command line...]
# With a display the screen is an SDL window (and the sound card plays, when there is one); without
# one the player runs headless with the null sound sink and writes its screen to a PNG file
# whenever the screen changes. Every host setting (CEHOST_DEVICE, CEHOST_SCREEN, ...) set by the
# caller is kept.
set -eu
build=$1
shift
CEHOST_ROOT=$(cd "$build/device" && pwd)
export CEHOST_ROOT
if [ -z "${CEHOST_DISPLAY:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export CEHOST_DISPLAY=headless
    export CEHOST_AUDIO="${CEHOST_AUDIO:-null}"
fi
if [ "${CEHOST_DISPLAY:-}" = headless ]; then
    CEHOST_SCREENSHOT=${CEHOST_SCREENSHOT:-$(cd "$build" && pwd)/screen.png}
    export CEHOST_SCREENSHOT
    echo "meloran: no display, so the player runs headless (sound: ${CEHOST_AUDIO:-default})."
    echo "meloran: its screen is in $CEHOST_SCREENSHOT, written again whenever it changes; Ctrl-C ends it."
fi
exec "$build/player/Meloran" "$@"
