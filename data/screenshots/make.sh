#!/bin/sh
# Makes the README's screenshots: the player headless on a copy of the demo device in each device
# kind, playing the album's first track, its screen as it shows after two seconds. Needs
# ImageMagick's convert.
# Usage: data/screenshots/make.sh BUILD_DIR (after `cmake --build BUILD_DIR --target demo-device`).
set -eu
build=$(cd "$1" && pwd)
out=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shoot() {
    name=$1
    shift
    rm -rf "$work/device"
    cp -r "$build/device" "$work/device"
    env "$@" CEHOST_ROOT="$work/device" CEHOST_DISPLAY=headless CEHOST_AUDIO=null CEHOST_FONTS=test \
        CEHOST_SCREENSHOT="$work/$name.png" "$build/player/Meloran" '\My Documents\Four Seasons\01 Spring.mp3' &
    player=$!
    sleep 2
    kill "$player"
    wait "$player" 2>/dev/null || true
    # The host writes its screens uncompressed; ImageMagick packs them for the repository.
    convert "$work/$name.png" -strip -define png:compression-level=9 "$out/$name.png"
}
shoot pocketpc5 CEHOST_DEVICE=pocketpc CEHOST_OS_MAJOR=5
shoot pocketpc4 CEHOST_DEVICE=pocketpc CEHOST_OS_MAJOR=4
shoot smartphone CEHOST_DEVICE=smartphone CEHOST_SCREEN=176x220
