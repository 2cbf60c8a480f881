#!/bin/sh
# Writes the demo voice that `./orvia render` renders when given no input:
# a short spoken phrase at 44.1 kHz, 16 bits, its peak at -6 dBFS. espeak-ng
# writes its speech at nearly full scale; a voice that hot comes out of the
# vocoder a little above 0 dBFS (the output limiter is off by default), so
# the demo sits where a recorded voice would.
#   make-demo-voice.sh OUTPUT.wav
set -eu

[ $# -eq 1 ] || { echo "usage: make-demo-voice.sh OUTPUT.wav" >&2; exit 2; }
output="$1"
spoken="$(mktemp "${TMPDIR:-/tmp}/orvia-spoken.XXXXXX.wav")"
trap 'rm -f "$spoken"' EXIT

espeak-ng -w "$spoken" "Orvia turns a voice into an instrument."
# Without dither (-D), so every demo voice is the same file.
sox -D "$spoken" -r 44100 -b 16 "$output" gain -n -6
