#!/bin/sh
# The opening on the CD: the player shows its presentation only when started
# as a screen saver, so this starter passes /s.
exec "$(dirname "$0")/saver/OVT.SCR" /s "$@"
