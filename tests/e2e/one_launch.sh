#!/bin/sh
# one_launch.sh GAME WORK: starts a launch on WORK/player that sits in the menus (a script that
# waits a day of game time), and once it has dumped its first state runs a second launch on the
# same folder with WORK/second.script. Prints the second launch's status, its standard error in
# WORK/second.err; then kills the first with SIGKILL, as a crash would end it.
game=$1 work=$2
"$game" --headless --data-dir "$work/player" --script "$work/first.script" >"$work/first.out" 2>"$work/first.err" &
pid=$!

# Up to a minute, polled every 0.1 s: generous for a loaded machine.
waited=0
until grep -q '"scene"' "$work/first.out" 2>/dev/null; do
    waited=$((waited + 1))
    if [ "$waited" -gt 600 ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "the first launch never reached the menus" >&2
        cat "$work/first.err" >&2
        kill -KILL "$pid" 2>/dev/null
        exit 91
    fi
    sleep 0.1
done

"$game" --headless --data-dir "$work/player" --script "$work/second.script" >"$work/second.out" 2>"$work/second.err"
echo "$?"
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the first launch ended before the second was done" >&2
    exit 92
fi
kill -KILL "$pid"
wait "$pid"
exit 0
