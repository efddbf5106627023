#!/bin/sh
# Runs every fuzz target of a libFuzzer build for a while, two at a time, each from its corpus in
# fuzz/corpus (the statement target with its dictionary). New inputs go into the build folder,
# never into the source tree. A fault stops the run: its input is kept as
# <build>/fuzz-artifacts/<target>-crash-..., to be minimised (-minimize_crash=1) and added to
# fuzz/corpus/<target> with the fix.
#
#   fuzz/run.sh BUILD_DIR [SECONDS]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}
targets="table memo statement settings typed_input"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 TZ=UTC

mkdir -p "$build/fuzz-artifacts"
run() {
    target=$1
    work="$build/fuzz-corpus/$target"
    mkdir -p "$work"
    dict=""
    if [ -f "$top/fuzz/$target.dict" ]; then
        dict="-dict=$top/fuzz/$target.dict"
    fi
    # shellcheck disable=SC2086
    "$build/bin/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$target-" $dict \
        "$work" "$top/fuzz/corpus/$target" >"$build/fuzz-artifacts/$target.log" 2>&1
}

status=0
set -- $targets
while [ $# -gt 0 ]; do
    pids=""
    for target in "$1" "${2:-}"; do
        [ -n "$target" ] || continue
        run "$target" &
        pids="$pids $!:$target"
    done
    shift
    [ $# -gt 0 ] && shift
    for entry in $pids; do
        if ! wait "${entry%%:*}"; then
            echo "fuzz_${entry#*:} found a fault; see $build/fuzz-artifacts/${entry#*:}.log" >&2
            status=1
        else
            echo "fuzz_${entry#*:}: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' \
                "$build/fuzz-artifacts/${entry#*:}.log" | tail -n 1)"
        fi
    done
done
exit $status
