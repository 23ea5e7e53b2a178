#!/bin/sh
# A windowed session driven by real clicks and keys (xdotool) on the display it is given, recorded:
#   journal_windowed.sh GAME WORK
# WORK/start is the starting data folder; the session plays on a copy of it (WORK/windowed), writes
# WORK/windowed.journal, and prints its dumps to WORK/windowed.out. Its own script only adds coins
# for the purchase, waits out the session and dumps at the end.
set -u
GAME=$1
WORK=$2
# Every pause stretched by this factor where the game runs slower (a sanitizer build).
PACE=${STUNTLINE_E2E_PACE:-1}
paced() { awk -v s="$1" -v p="$PACE" 'BEGIN { print s * p }'; }
cp -r "$WORK/start" "$WORK/windowed" && rm -f "$WORK/windowed/stuntline.lock"
# Store links go to a stand-in that opens nothing.
mkdir -p "$WORK/bin" && printf '#!/bin/sh\nexit 0\n' > "$WORK/bin/xdg-open" && chmod +x "$WORK/bin/xdg-open"
printf 'set Coins 2500\nwait %s\ndump\nquit\n' "$(paced 40)" > "$WORK/windowed.script"
PATH="$WORK/bin:$PATH" "$GAME" --windowed --resolution 1280x720 --data-dir "$WORK/windowed" \
  --script "$WORK/windowed.script" --record "$WORK/windowed.journal" >"$WORK/windowed.out" 2>"$WORK/windowed.err" &
game=$!
window=$(xdotool search --sync --name '^Stuntline$' | head -n 1)
# Waits (up to two minutes) for a line of the session's log, so a slow start is not a missed click.
wait_for() {
  tries=0
  until grep -q "$1" "$WORK/windowed.err" 2>/dev/null || [ "$tries" -ge 1200 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
}
click() { sleep "$(paced "$3")"; xdotool mousemove --window "$window" "$1" "$2" click 1; }
key() { xdotool keydown --window "$window" "$1"; sleep "$(paced "$2")"; xdotool keyup --window "$window" "$1"; }
# Screen pixels of a 1280x720 window: the promo window's first app, then the menus to a purchase
# and a run, the interstitial closed by its button on the way.
wait_for 'SelfCrossPromo: First time file load'
click 510 518 2     # the promo window's store button
click 910 108 1     # its close
click 640 500 1     # Play
click 840 340 1.5   # the mode with vehicle selection
click 1200 328 1.5  # next vehicle
click 1060 496 1    # buy it
click 1060 496 1.5  # continue, to the level selection and its interstitial
click 1224 56 3.5   # the interstitial's close button, shown after two seconds
click 240 228 1.5   # the first level
sleep "$(paced 3)"
key Up 1
xdotool keydown --window "$window" Up
key Right 1.5
key Left 1
xdotool keyup --window "$window" Up
wait "$game"
