#!/usr/bin/env bash
# Instructions per step from callgrind, with set-up cancelled: runs the command twice, with
# STEPS replaced by S1 and by S2, and prints (Ir(S2) - Ir(S1)) / (S2 - S1).
#   bench/callgrind_per_step.sh S1 S2 PROGRAM ARGS...   (one argument is the word STEPS)
set -euo pipefail
s1=$1 s2=$2
shift 2
ir() {
    local out args=()
    out=$(mktemp -d)
    for a in "$@"; do args+=("${a/STEPS/$steps}"); done
    valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" "${args[@]}" >/dev/null 2>"$out/log"
    grep -E '^summary:|^totals:' "$out/cg.out" | head -1 | awk '{print $2}'
    rm -rf "$out"
}
steps=$s1; a=$(ir "$@")
steps=$s2; b=$(ir "$@")
echo "$(( (b - a) / (s2 - s1) )) instructions per step (Ir $a at $s1, $b at $s2)"
