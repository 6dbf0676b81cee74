#!/usr/bin/env bash
# What lombix-bench says about input it refuses, and a search stopped by Ctrl+C.
#   bench/cli_test.sh LOMBIX-BENCH DATA-DIR
set -uo pipefail
bench=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect STATUS TEXT command...: the command exits with STATUS and its standard error holds TEXT.
expect() {
    local want=$1 text=$2 status=0
    shift 2
    "$@" > "$work/out" 2> "$work/err" || status=$?
    if [ "$status" -ne "$want" ] || ! grep -qF -- "$text" "$work/err"; then
        echo "FAILED: $* gave status $status (wanted $want), standard error:" >&2
        cat "$work/err" >&2
        failures=$((failures + 1))
    fi
}

# Ids from 32767 on collide with the path set's mark of a skipped position.
awk 'BEGIN { for (i = 0; i < 32766; ++i) print "v" i, "v" i + 1, 0.5 }' > "$work/big.txt"
expect 1 "Graph has32767 vertices, but only32766 supported." "$bench" "$work/big.txt"
awk 'BEGIN { for (i = 0; i < 32765; ++i) print "v" i, "v" i + 1, 0.5 }' > "$work/limit.txt"
expect 0 "outcome=completed" "$bench" --length 3 --prob 10 "$work/limit.txt"

# A directory opens as a stream that reads nothing.
mkdir "$work/dir"
expect 1 "network file $work/dir is a directory" "$bench" "$work/dir"
expect 1 "vertex list $work/dir is a directory" "$bench" --start "$work/dir" "$data/yeast-krogan.txt"

# An option value or a value field that is not a number as a whole; a comma network is a spreadsheet's
# export in many locales.
expect 1 '--prob wants a number from 0 to 100, not "."' "$bench" --prob . "$data/yeast-krogan.txt"
expect 1 '--filter wants a number from 0 to 100, not "70%"' "$bench" --filter 70% "$data/yeast-krogan.txt"
expect 1 '--length wants a whole number from 2 to 31, not " 5"' "$bench" --length " 5" "$data/yeast-krogan.txt"
head -n 3 "$data/yeast-krogan.txt" | sed 's/\.\([0-9]*\)$/,\1/' > "$work/comma.txt"
expect 1 "Line 1: syntax error" "$bench" "$work/comma.txt"
printf 'A B 0.5\nB C 0.9abc\n' > "$work/trailing.txt"
expect 1 "Line 2: syntax error" "$bench" --weights "$work/trailing.txt"
expect 0 "outcome=completed" "$bench" --length 3 --prob 5e1 --filter +100 "$data/yeast-krogan.txt"

# Ctrl+C stops the search before its next trial; the paths found so far are printed.
"$bench" --length 10 "$data/yeast-krogan.txt" > "$work/out" 2> "$work/err" &
pid=$!
sleep 2
kill -INT "$pid"
status=0
wait "$pid" || status=$?
if [ "$status" -ne 130 ] || ! grep -q "outcome=stopped" "$work/err" || [ "$(wc -l < "$work/out")" -ne 50 ]; then
    echo "FAILED: Ctrl+C gave status $status and $(wc -l < "$work/out") paths" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "lombix-bench: all checks passed"
exit $((failures > 0))
