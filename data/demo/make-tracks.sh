#!/bin/sh
# Makes the demo device's tracks, synthesized by sox and encoded by Debian's lame, oggenc and
# mpcenc: one file per format and coding in "My Documents", an album folder, an audiobook folder
# and a few files on the storage card. Usage: make-tracks.sh DEVICE_ROOT STAMP
set -eu
root=$1
stamp=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
docs="$root/My Documents"
album="$docs/Four Seasons"
book="$docs/Audiobook - The Lighthouse"
card="$root/Storage Card/Music"
mkdir -p "$docs" "$album" "$book" "$card"

# tune FILE RATE CHANNELS BEAT NOTE...: plucked notes of BEAT seconds each, ringing on into the next.
tune() {
    file=$1 rate=$2 channels=$3 beat=$4
    shift 4
    n=0
    parts=""
    for note in "$@"; do
        n=$((n + 1))
        part="$work/note$n.wav"
        if [ "$note" = rest ]; then
            sox -q -n -r "$rate" -c "$channels" -b 16 "$part" trim 0 "$beat"
        else
            sox -q -n -r "$rate" -c "$channels" -b 16 "$part" synth "$beat" pluck "$note" pluck "$note" \
                remix - fade 0 "$beat" 0.05 gain -6
        fi
        parts="$parts $part"
    done
    # shellcheck disable=SC2086
    sox -q $parts "$file" reverb 30 gain -n -3
    rm -f $parts
}

# voice FILE RATE SECONDS LOW HIGH: a murmur like speech, for the audiobook: a swept tone in a
# slow rhythm of syllables and pauses.
voice() {
    sox -q -n -r "$2" -c 1 -b 16 "$1" synth "$3" sine "$4-$5" sine 3 tremolo 2.5 90 \
        lowpass 1800 gain -n -6
}

tune "$work/chimes.wav" 44100 2 0.35 C5 E5 G5 C6 G5 E5 C5 rest A4 C5 E5 A5 E5 C5 A4 rest F4 A4 C5 F5 G4 B4 D5 G5
tune "$work/bells.wav" 22050 1 0.5 G4 D5 B4 G5 D5 B4 rest E5 C5 A4 E4 rest
tune "$work/sunrise.wav" 44100 2 0.3 D4 F#4 A4 D5 E4 G4 B4 E5 F#4 A4 C#5 F#5 G4 B4 D5 G5 D5
tune "$work/waves.wav" 44100 2 0.45 A3 E4 A4 C5 B4 G4 E4 rest F3 C4 F4 A4 G4 E4 C4
tune "$work/glass.wav" 44100 2 0.25 E5 B5 G#5 E6 B5 G#5 E5 B4 C#5 G#5 E5 C#6 G#5 E5
voice "$work/memo.wav" 8000 6 180 260

# One file per format and coding.
cp "$work/chimes.wav" "$docs/Chimes (PCM).wav"
sox -q "$work/bells.wav" -e ms-adpcm "$docs/Bells (ADPCM).wav"
sox -q "$work/memo.wav" -e gsm-full-rate "$docs/Voice memo (GSM).wav"
lame --quiet -b 128 --id3v1-only --tt "Sunrise" --ta "Meloran demo" "$work/sunrise.wav" "$docs/Sunrise.mp3"
oggenc -Q -q 3 -t "Waves" -o "$docs/Waves.ogg" "$work/waves.wav"
mpcenc --silent --overwrite "$work/glass.wav" "$docs/Glass.mpc" </dev/null
printf 'Not a track: the player lists only the audio files of a folder.\r\n' > "$docs/Read me.txt"

# An album of several tracks in different formats.
tune "$work/spring.wav" 44100 2 0.3 C5 D5 E5 G5 E5 D5 C5 G4 A4 C5 D5 E5 C5
tune "$work/summer.wav" 44100 2 0.3 G4 B4 D5 G5 F#5 D5 B4 G4 A4 C5 E5 A5
tune "$work/autumn.wav" 44100 2 0.4 A4 G4 E4 D4 C4 E4 G4 A4 rest D5 C5 A4
tune "$work/winter.wav" 44100 2 0.5 E4 B4 G4 E5 D5 B4 rest C5 A4 E4
lame --quiet -b 160 --id3v1-only --tt "Spring" --ta "Meloran demo" "$work/spring.wav" "$album/01 Spring.mp3"
oggenc -Q -q 4 -t "Summer" -o "$album/02 Summer.ogg" "$work/summer.wav"
mpcenc --silent --overwrite "$work/autumn.wav" "$album/03 Autumn.mpc" </dev/null
lame --quiet -b 96 --id3v1-only --tt "Winter" --ta "Meloran demo" "$work/winter.wav" "$album/04 Winter.mp3"

# An audiobook: chapters long enough to stop in the middle and come back.
chapter=1
for pitch in "150 230" "140 220" "160 240"; do
    # shellcheck disable=SC2086
    voice "$work/chapter.wav" 22050 40 $pitch
    lame --quiet -b 32 -m m --id3v1-only --tt "Chapter $chapter" --ta "The Lighthouse" "$work/chapter.wav" \
        "$book/Chapter $chapter.mp3"
    chapter=$((chapter + 1))
done

# The storage card.
tune "$work/train.wav" 44100 2 0.22 E4 E4 G4 E4 D4 C4 D4 E4 E4 G4 A4 G4 E4 D4 C4
tune "$work/rain.wav" 32000 2 0.4 C5 G4 E4 G4 C5 rest D5 A4 F4 A4 D5
tune "$work/clock.wav" 11025 1 0.5 C5 G4 C5 G4 rest C5 G4
lame --quiet -b 128 --id3v1-only --tt "Night train" --ta "Meloran demo" "$work/train.wav" "$card/Night train.mp3"
oggenc -Q -q 2 -t "Rain" -o "$card/Rain.ogg" "$work/rain.wav"
cp "$work/clock.wav" "$card/Clock.wav"

touch "$stamp"
