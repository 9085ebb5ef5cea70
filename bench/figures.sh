#!/usr/bin/env bash
# Measures every figure of bench/README.md for the contact pass, the frame and the tasks, and
# prints the tables in Markdown.
#   bench/figures.sh [BIN_DIR] [time|instructions|agreement|all]
# BIN_DIR holds contacts_bench, frame_bench and tasks_bench (default build-bench/bench).
# Times: medians of REPS (default 15) repetitions that Google Benchmark runs in random
# interleaved order, so every ratio compares runs of the same minutes. Instructions:
# callgrind, difference of two run lengths (bench/callgrind_per_step.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-build-bench/bench}
what=${2:-all}
reps=${REPS:-15}

# name -> median real time in ns, one "name value counters..." line per benchmark.
medians() {
    "$@" --benchmark_min_time=0.1 --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true --benchmark_time_unit=ns --benchmark_format=csv 2>/dev/null |
        awk -F, '/_median"/ { n = $1; gsub(/"/, "", n); sub(/_median$/, "", n); print n, $3 }'
}
per_step() { "$here/callgrind_per_step.sh" "$@" | awk '{print $1}'; }

contacts_time() {
    echo "### Contact pass, time per step (median of $reps interleaved runs)"
    echo
    echo "| N | pairs | ours (µs) | Box2D (µs) | Box2D / ours |"
    echo "|---|---|---|---|---|"
    medians "$bin/contacts_bench" | awk '
        { split($1, p, "/"); side = p[1]; key = p[2] " " p[3]; t[side, key] = $2; keys[key] = 1 }
        END {
            split("50 0,300 0,1000 0,50 1,300 1,1000 1", order, ",")
            for (i = 1; i <= 6; ++i) {
                k = order[i]; split(k, f, " ")
                o = t["BM_Ours", k]; b = t["BM_Box2D", k]
                printf "| %s | %s | %.1f | %.1f | %.1f |\n", f[1], f[2] ? "all" : "player", o / 1000, b / 1000, b / o
            }
        }'
    echo
}

contacts_instructions() {
    echo "### Contact pass, instructions per step (callgrind, steps 100..300)"
    echo
    echo "| N | pairs | ours | Box2D | Box2D / ours |"
    echo "|---|---|---|---|---|"
    for mode in player all; do
        for n in 50 300 1000; do
            o=$(per_step 100 300 "$bin/contacts_bench" --run ours $mode $n STEPS)
            b=$(per_step 100 300 "$bin/contacts_bench" --run box2d $mode $n STEPS)
            awk -v n=$n -v m=$mode -v o="$o" -v b="$b" 'BEGIN { printf "| %s | %s | %d | %d | %.1f |\n", n, m, o, b, b / o }'
        done
    done
    echo
}

contacts_agreement() {
    echo "### Begin events over 3600 steps, ours against Box2D"
    echo
    "$bin/contacts_bench" --agree 3600
    echo
}

frame_time() {
    echo "### One frame (median of $reps interleaved runs)"
    echo
    echo "| benchmark | time (µs) | allocations / frame |"
    echo "|---|---|---|"
    "$bin/frame_bench" --benchmark_min_time=0.1 --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true --benchmark_time_unit=ns --benchmark_format=csv 2>/dev/null |
        awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "\"allocs/frame\"" || $i == "allocs/frame") col = i }
                 /_median"/ { n = $1; gsub(/"/, "", n); sub(/_median$/, "", n); printf "| %s | %.1f | %g |\n", n, $3 / 1000, $col }' | sort
    echo
}

frame_instructions() {
    echo "### One frame, instructions (callgrind, frames 200..600 after the warm-up)"
    echo
    echo "| objects | plain | pooled |"
    echo "|---|---|---|"
    for n in 300 1000; do
        a=$(per_step 200 600 "$bin/frame_bench" --run $n STEPS)
        p=$(per_step 200 600 "$bin/frame_bench" --run $n STEPS pooled)
        echo "| $n | $a | $p |"
    done
    echo
}

tasks_time() {
    echo "### Tasks, 10,000 per frame (median of $reps interleaved runs)"
    echo
    medians "$bin/tasks_bench" | awk '
        { t[$1] = $2 / 10000 }
        END {
            print "| benchmark | ns per item | / virtual call | / Update call |"
            print "|---|---|---|---|"
            split("BM_ResumeNextFrame BM_ResumeWait BM_Sleeping BM_UpdateCall BM_VirtualCall BM_BareResume", order, " ")
            for (i = 1; i <= 6; ++i) {
                k = order[i]
                printf "| %s | %.2f | %.2f | %.2f |\n", k, t[k], t[k] / t["BM_VirtualCall"], t[k] / t["BM_UpdateCall"]
            }
        }'
    echo
}

tasks_instructions() {
    echo "### Tasks, instructions per item (callgrind, frames 20..60, 10,000 items a frame)"
    echo
    echo "| run | instructions per item |"
    echo "|---|---|"
    for k in resume wait sleep update virtual; do
        i=$(per_step 20 60 "$bin/tasks_bench" --run $k STEPS)
        awk -v k=$k -v i="$i" 'BEGIN { printf "| %s | %.1f |\n", k, i / 10000 }'
    done
    echo
}

case "$what" in
time) contacts_time; frame_time; tasks_time ;;
instructions) contacts_instructions; frame_instructions; tasks_instructions ;;
agreement) contacts_agreement ;;
all) contacts_time; contacts_instructions; contacts_agreement; frame_time; frame_instructions; tasks_time; tasks_instructions ;;
*) echo "unknown: $what" >&2; exit 2 ;;
esac
