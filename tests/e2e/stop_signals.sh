#!/bin/sh
# stop_signals.sh GAME WORK FIRST SECOND: starts the game hung on a script that never ends (its
# standard input a FIFO whose writer never writes), sends signal FIRST, checks the game said it is
# stopping and is still there, sends SECOND and prints the status the game ended with.
game=$1 work=$2 first=$3 second=$4
fifo="$work/script.fifo"
log="$work/stderr.txt"
rm -f "$fifo" "$log"
mkfifo "$fifo" || exit 90
# A background job of a script starts with SIGINT ignored, and the game leaves an ignored signal
# alone: give it back its default, as a terminal's foreground job has it.
env --default-signal=INT "$game" --headless --data-dir "$work/player" --script - <"$fifo" 2>"$log" &
pid=$!
exec 3>"$fifo"

# Up to a minute for each wait below, polled every 0.1 s: generous for a loaded machine.
waited=0
pause() {
    waited=$((waited + 1))
    if [ "$waited" -gt 600 ]; then
        echo "gave up waiting: $1" >&2
        kill -KILL "$pid" 2>/dev/null
        exit 91
    fi
    sleep 0.1
}
# The game itself (not the shell that starts it) catches both signals.
while :; do
    comm=$(cat "/proc/$pid/comm" 2>/dev/null)
    caught=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null)
    if [ "$comm" = stuntline ] && [ -n "$caught" ] && [ $((0x$caught & 0x4002)) -eq $((0x4002)) ]; then break; fi
    pause "the game's handlers"
done

kill "-$first" "$pid"
waited=0
until grep -q "stopping" "$log" 2>/dev/null; do pause "the line after the first signal"; done
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the game ended on the first signal while hung" >&2
    exit 92
fi
kill "-$second" "$pid"
waited=0
while [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = stuntline ] &&
    ! grep -q '^State:[[:space:]]*Z' "/proc/$pid/status" 2>/dev/null; do
    pause "the end after the second signal"
done
wait "$pid"
echo "$?"
exec 3>&-
