#!/bin/sh
# Reads Jet files with mdbtools' own programs and fails when one of them fails,
# complains on stderr, or when the row count of a table (mdb-count, from the
# table definition) disagrees with the rows actually read (mdb-json, one line
# a row, so that line breaks in memos do not count).
#
#   check-with-mdbtools.sh FILE...

set -u

if [ $# -eq 0 ]; then
    echo "usage: $0 FILE..." >&2
    exit 2
fi

status=0
errors=$(mktemp)
out=$(mktemp)
trap 'rm -f "$errors" "$out"' EXIT

# Runs a command; its stdout on ours, a failure or any stderr line counts.
# Run in a command substitution it cannot set status: callers do.
run() {
    if ! "$@" 2>"$errors"; then
        echo "FAIL: $*" >&2
        cat "$errors" >&2
        status=1
        return 1
    fi
    if [ -s "$errors" ]; then
        echo "FAIL: $* wrote to stderr:" >&2
        cat "$errors" >&2
        status=1
        return 1
    fi
    return 0
}

for file in "$@"; do
    version=$(run mdb-ver "$file") || { status=1; continue; }
    echo "$file: $version"
    run mdb-schema "$file" >/dev/null
    run mdb-tables -S -1 "$file" >/dev/null
    tables=$(run mdb-tables -1 "$file") || { status=1; continue; }
    if [ -z "$tables" ]; then
        echo "FAIL: $file: no user tables" >&2
        status=1
    fi
    for table in $tables; do
        count=$(run mdb-count "$file" "$table") || { status=1; continue; }
        run mdb-json "$file" "$table" >"$out" || continue
        rows=$(wc -l <"$out")
        run mdb-export -b hex "$file" "$table" >/dev/null
        run mdb-prop "$file" "$table" >/dev/null
        if [ "$count" != "$rows" ]; then
            echo "FAIL: $file $table: mdb-count says $count, mdb-json read $rows rows" >&2
            status=1
        else
            echo "  $table: $count rows"
        fi
    done
done
exit $status
