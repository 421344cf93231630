#!/usr/bin/env bash
# Kills the start-up take-over of an old database (`qern-cli db check`) with
# SIGKILL at random moments and at the moment between its commit and the
# rename of the old file, then starts again and checks that every old
# patient and measurement is there exactly once (or none, with qern.mdb
# still in place), that the database is sound and that every patient's
# latest measurement date is set.
#
# usage: scripts/takeover-kill-test.sh [BUILD_DIR] [RANDOM_TRIALS] [WINDOW_TRIALS]
#   BUILD_DIR defaults to build-dev; needs bin/qern-cli and bench/bench_records
#   (the generator of the old database) and the sqlite3 shell.
# It takes a few minutes: each trial copies a 55 MB folder and runs the
# take-over once or twice.

set -euo pipefail

build=${1:-build-dev}
random_trials=${2:-50}
window_trials=${3:-12}
command -v sqlite3 >/dev/null || { echo "needs the sqlite3 shell (Debian: sqlite3)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Copies, so that a rebuild during the run does not change the program tried.
mkdir -p "$work/bin"
cp "$build/bin/qern-cli" "$build/bench/bench_records" "$work/bin/"
ln -s "$(realpath "$build/share")" "$work/share"
cli=$work/bin/qern-cli
generator=$work/bin/bench_records
sql() { sqlite3 -batch -noheader "$1" "$2"; }

echo "Generating an old database of 20000 patients and 120000 measurements..."
"$generator" --records_patients=20000 --records_measurements=120000 --records_keep="$work/old.mdb" \
    --benchmark_filter=NONE >/dev/null 2>&1 || true
[ -f "$work/old.mdb" ] || { echo "the generator made no database" >&2; exit 1; }

# The data folder before the take-over: a fresh installation whose own
# patients include three numbers the old database has in another case.
mkdir "$work/base"
"$cli" db check --data-dir "$work/base" >/dev/null
mapfile -t taken < <(sql "$work/old.mdb" "SELECT CustNo FROM ZeCust ORDER BY MKEY LIMIT 3")
for number in "${taken[@]}"; do
    swapped=$(printf '%s' "$number" | tr 'a-zA-Z' 'A-Za-z')
    sql "$work/base/qern6.mdb" "INSERT INTO ZeCust (CustNo, Name, PreMea) VALUES ('$swapped', 'Here before', 45000);
                                INSERT INTO ZeData (CustNo, ZeDate, ZeVota) VALUES ('$swapped', 45000, 0);"
done
cp "$work/old.mdb" "$work/base/qern.mdb"

old_patients=$(sql "$work/old.mdb" "SELECT COUNT(*) FROM ZeCust")
old_measurements=$(sql "$work/old.mdb" "SELECT COUNT(*) FROM ZeData")
old_dates=$(sql "$work/old.mdb" "SELECT printf('%.4f', TOTAL(ZeDate)) FROM ZeData")
own_patients=$(sql "$work/base/qern6.mdb" "SELECT COUNT(*) FROM ZeCust")
own_measurements=$(sql "$work/base/qern6.mdb" "SELECT COUNT(*) FROM ZeData")
own_dates=$(sql "$work/base/qern6.mdb" "SELECT printf('%.4f', TOTAL(ZeDate)) FROM ZeData")

start=$(date +%s.%N)
cp -r "$work/base" "$work/timing"
"$cli" db check --data-dir "$work/timing" >/dev/null 2>&1
full=$(echo "$(date +%s.%N) - $start" | bc)
rm -rf "$work/timing"
echo "One whole take-over takes ${full}s; killing at random moments within it."

# What a data folder holds after the start that follows a kill.
failures=0
verify() {
    local folder=$1 label=$2 db=$1/qern6.mdb problem=""
    local integrity patients measurements dates records backups premea
    integrity=$(sql "$db" "PRAGMA integrity_check")
    patients=$(sql "$db" "SELECT COUNT(*) FROM ZeCust")
    measurements=$(sql "$db" "SELECT COUNT(*) FROM ZeData")
    dates=$(sql "$db" "SELECT printf('%.4f', TOTAL(ZeDate)) FROM ZeData")
    records=$(sql "$db" "SELECT COUNT(*) FROM sqlite_master WHERE name = 'ZeTakeOver'")
    [ "$records" = 1 ] && records=$(sql "$db" "SELECT COUNT(*) FROM ZeTakeOver")
    backups=$(find "$folder" -maxdepth 1 -name 'qern_*_BAK.mdb' | wc -l)
    premea=$(sql "$db" "SELECT COUNT(*) FROM ZeCust c WHERE c.PreMea IS NOT
                        COALESCE((SELECT MAX(ZeDate) FROM ZeData d WHERE d.CustNo = c.CustNo), 0)")
    [ "$integrity" = ok ] || problem+=" integrity: $integrity;"
    if [ -e "$folder/qern.mdb" ]; then
        # Nothing taken over: the folder as before.
        [ "$patients" = "$own_patients" ] && [ "$measurements" = "$own_measurements" ] &&
            [ "$dates" = "$own_dates" ] || problem+=" qern.mdb in place but rows changed;"
        cmp -s "$folder/qern.mdb" "$work/old.mdb" || problem+=" qern.mdb changed;"
    else
        [ "$patients" = $((own_patients + old_patients)) ] || problem+=" $patients patients;"
        [ "$measurements" = $((own_measurements + old_measurements)) ] || problem+=" $measurements measurements;"
        [ "$dates" = "$(echo "$own_dates + $old_dates" | bc)" ] || problem+=" dates differ;"
        [ "$records" = 1 ] || problem+=" $records take-over records;"
        [ "$backups" = 1 ] || problem+=" $backups backups;"
    fi
    [ "$premea" = 0 ] || problem+=" $premea patients with a wrong PreMea;"
    if [ -n "$problem" ]; then
        echo "FAIL $label:$problem"
        failures=$((failures + 1))
    fi
}

# Starts the take-over in a copy of the base folder, kills it when `when`
# says so, then starts again.
trial() {
    local label=$1 when=$2 folder=$work/trial pid
    rm -rf "$folder"
    cp -r "$work/base" "$folder"
    "$cli" db check --data-dir "$folder" >/dev/null 2>&1 &
    pid=$!
    "$when" "$folder" "$pid"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    local state="nothing yet"
    [ -e "$folder/qern6.mdb-journal" ] && state="in the transaction"
    [ ! -e "$folder/qern.mdb" ] && state="renamed"
    [ -e "$folder/qern.mdb" ] && [ ! -e "$folder/qern6.mdb-journal" ] &&
        [ "$(sql "$folder/qern6.mdb" "SELECT COUNT(*) FROM sqlite_master WHERE name = 'ZeTakeOver'")" = 1 ] &&
        state="committed, not renamed"
    counts[$state]=$(( ${counts[$state]:-0} + 1 ))
    "$cli" db check --data-dir "$folder" >/dev/null 2>&1 || true
    verify "$folder" "$label ($state)"
}

at_random() { sleep "$(echo "scale=3; $full * $RANDOM / 32767" | bc)"; }

# The moment that used to lose the old records: the journal has come and
# gone (the commit), the rename is next.
after_commit() {
    local folder=$1 pid=$2
    while [ ! -e "$folder/qern6.mdb-journal" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.001; done
    while [ -e "$folder/qern6.mdb-journal" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.0005; done
}

declare -A counts
begin=$(date +%s)
for i in $(seq 1 "$random_trials"); do trial "random $i" at_random; done
for i in $(seq 1 "$window_trials"); do trial "after commit $i" after_commit; done

echo "Trials: $((random_trials + window_trials)) in $(( $(date +%s) - begin ))s; state at the kill:"
for state in "${!counts[@]}"; do echo "  $state: ${counts[$state]}"; done
if [ "$failures" -gt 0 ]; then
    echo "$failures trial(s) failed"
    exit 1
fi
echo "Every trial left each old patient and measurement exactly once, a sound database and every PreMea set."
