#!/bin/sh
# while_running.sh GAME DATA SCRIPT WORK COMMAND...: starts a launch on the data folder DATA with
# SCRIPT (one that dumps once it is in the menus and then waits there), and once it has dumped
# runs COMMAND. Prints COMMAND's status; then kills the launch with SIGKILL, as a crash would end
# it. The launch's output goes to WORK/running.out and WORK/running.err.
game=$1 data=$2 script=$3 work=$4
shift 4
# A dump left by an earlier call must not be taken for this launch's.
rm -f "$work/running.out" "$work/running.err"
"$game" --headless --data-dir "$data" --script "$script" >"$work/running.out" 2>"$work/running.err" &
pid=$!

# Up to a minute, polled every 0.1 s: generous for a loaded machine.
waited=0
until grep -q '"scene"' "$work/running.out" 2>/dev/null; do
    waited=$((waited + 1))
    if [ "$waited" -gt 600 ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "the launch never reached the menus" >&2
        cat "$work/running.err" >&2
        kill -KILL "$pid" 2>/dev/null
        exit 91
    fi
    sleep 0.1
done

"$@"
echo "$?"
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the launch ended before the command was done" >&2
    exit 92
fi
kill -KILL "$pid"
wait "$pid"
exit 0
