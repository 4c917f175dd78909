#!/usr/bin/env bash
# End-to-end plotting speed against the disk: plots N nonces into DIR with
# kyv-plot, then writes the same number of bytes there with dd (flushed at
# the end, as kyv-plot flushes), and prints both rates and their ratio.
# Usage: bench/plotter/plot_vs_dd.sh <kyv-plot> <dir> [nonces] [threads] [mem]
set -euo pipefail
plot=$1
dir=$2
nonces=${3:-8192}
threads=${4:-$(nproc)}
mem=${5:-4G}
bytes=$((nonces * 262144))
mib=$((bytes / 1048576))
name="$dir/9999_0_$nonces"
rm -f "$name" "$name.plotting" "$name.progress" "$dir/dd.bench"

t0=$(date +%s.%N)
"$plot" -id 9999 -sn 0 -n "$nonces" -t "$threads" -path "$dir" -mem "$mem" > /dev/null
t1=$(date +%s.%N)
dd if=/dev/zero of="$dir/dd.bench" bs=1M count="$mib" conv=fdatasync status=none
t2=$(date +%s.%N)
rm -f "$name" "$dir/dd.bench"

awk -v n="$nonces" -v mib="$mib" -v a="$t0" -v b="$t1" -v c="$t2" 'BEGIN {
  p = b - a; d = c - b;
  printf "kyv-plot: %d nonces (%d MiB) in %.2f s = %.0f MiB/s, %.0f nonces/min\n", n, mib, p, mib / p, n * 60 / p;
  printf "dd:       %d MiB in %.2f s = %.0f MiB/s\n", mib, d, mib / d;
  printf "ratio kyv-plot/dd: %.2f\n", d / p;
}'
