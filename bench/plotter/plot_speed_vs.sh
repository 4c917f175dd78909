#!/usr/bin/env bash
# Plotting speed of this tree against an earlier revision, side by side.
#
# Builds kyv-plot of BASE_REV (default d4b183b) and of the working tree, each
# in Release in a folder of its own, then, for every hash path this processor
# runs (avx2, and avx512 where it has it):
#   - all threads (one per processor, 1024 nonces each, default memory),
#     writing to tmpfs;
#   - one thread (1024 nonces) confined to one processor with taskset, on
#     the avx2 path;
# running the two programs alternately, PAIRS times (so that drift in the
# machine's load falls on both), and prints the median nonces per second,
# their ratio and each program's CPU time / wall time. Last, the new
# kyv-plot with all threads writes to a real disk (DISK_DIR), and dd writes
# as many bytes there with direct I/O and the block size kyv-plot writes
# with; it prints both rates, their ratio and the disk's device.
#
# Usage: bench/plotter/plot_speed_vs.sh [BASE_REV]
# Environment: PAIRS (3), THREADS (all processors), TMPFS_DIR (/dev/shm),
# DISK_DIR (/var/tmp), WORK (/tmp/kyv-plot-speed), JOBS (6, build jobs),
# SKIP_DISK=1 to leave the disk out.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
base_rev=${1:-d4b183b}
pairs=${PAIRS:-3}
threads=${THREADS:-$(nproc)}
tmpfs=${TMPFS_DIR:-/dev/shm}
disk=${DISK_DIR:-/var/tmp}
work=${WORK:-/tmp/kyv-plot-speed}
jobs=${JOBS:-6}
mkdir -p "$work"

build() {  # build <source dir> <build dir>
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKYV_BUILD_TESTS=OFF -DKYV_BUILD_BENCH=OFF \
    > "$2.log" 2>&1 || { cat "$2.log"; exit 1; }
  cmake --build "$2" -j "$jobs" --target kyv-plot >> "$2.log" 2>&1 || { tail -30 "$2.log"; exit 1; }
}
rm -rf "$work/base-src" && mkdir -p "$work/base-src"
git -C "$repo" archive "$base_rev" | tar -x -C "$work/base-src"
build "$work/base-src" "$work/base-build"
build "$repo" "$work/new-build"
base=$work/base-build/bin/kyv-plot
new=$work/new-build/bin/kyv-plot

# run <program> <simd> <nonces> <threads> <dir> [prefix...]: prints
# "nonces/s cpu/wall" of one whole run.
run() {
  local prog=$1 simd=$2 n=$3 t=$4 dir=$5
  shift 5
  local out=$dir/kyv-speed.$$
  rm -rf "$out" && mkdir -p "$out"
  KYV_SIMD=$simd /usr/bin/time -f "%e %U %S" -o "$work/time.txt" "$@" "$prog" -id 1 -sn 0 -n "$n" -t "$t" \
    -path "$out" > /dev/null
  rm -rf "$out"
  awk -v n="$n" '{ printf "%.2f %.2f\n", n / $1, ($2 + $3) / $1 }' "$work/time.txt"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# compare <label> <simd> <nonces> <threads> [prefix...]
compare() {
  local label=$1 simd=$2 n=$3 t=$4
  shift 4
  : > "$work/base.txt"
  : > "$work/new.txt"
  for ((i = 0; i < pairs; ++i)); do
    run "$base" "$simd" "$n" "$t" "$tmpfs" "$@" >> "$work/base.txt"
    run "$new" "$simd" "$n" "$t" "$tmpfs" "$@" >> "$work/new.txt"
  done
  local bs bc ns nc
  bs=$(cut -d' ' -f1 "$work/base.txt" | median)
  bc=$(cut -d' ' -f2 "$work/base.txt" | median)
  ns=$(cut -d' ' -f1 "$work/new.txt" | median)
  nc=$(cut -d' ' -f2 "$work/new.txt" | median)
  awk -v l="$label" -v bs="$bs" -v bc="$bc" -v ns="$ns" -v nc="$nc" -v p="$pairs" 'BEGIN {
    printf "%-22s base %8.1f nonces/s (CPU/wall %5.2f)   new %8.1f nonces/s (CPU/wall %5.2f)   ratio %.2f   (medians of %d pairs)\n",
           l, bs, bc, ns, nc, ns / bs, p }'
}

paths=()
grep -qw avx2 /proc/cpuinfo && paths+=(avx2)
grep -qw avx512f /proc/cpuinfo && paths+=(avx512)
cpu=$(taskset -cp $$ | sed 's/.*: //; s/[-,].*//')

echo "processor: $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) processors; base $base_rev"
echo "load before: $(uptime | sed 's/.*load average/load average/')"
for simd in "${paths[@]}"; do
  compare "$simd, $threads threads" "$simd" $((1024 * threads)) "$threads"
done
if [[ " ${paths[*]} " == *" avx2 "* ]]; then
  compare "avx2, 1 thread (cpu $cpu)" avx2 1024 1 taskset -c "$cpu"
fi

if [ "${SKIP_DISK:-0}" != 1 ]; then
  fstype=$(df --output=fstype "$disk" | tail -1 | tr -d ' ')
  device=$(df --output=source "$disk" | tail -1 | tr -d ' ')
  if [ "$fstype" = tmpfs ]; then
    echo "disk: $disk is on tmpfs, not a disk; set DISK_DIR"
  else
    n=$((1024 * threads))
    bytes=$((n * 262144))
    # The size of kyv-plot's writes (one scoop row of a batch), from a run
    # on tmpfs with the same arguments.
    out=$tmpfs/kyv-speed-trace.$$
    rm -rf "$out" && mkdir -p "$out"
    strace -f -qq -e trace=pwrite64 -o "$work/pwrite.txt" "$new" -id 1 -sn 0 -n "$n" -t "$threads" -path "$out" \
      > /dev/null
    rm -rf "$out"
    bs=$(sed -n 's/.* = \([0-9][0-9]*\)$/\1/p' "$work/pwrite.txt" | sort | uniq -c | sort -rn | awk 'NR == 1 { print $2 }')
    rate=$(run "$new" "" "$n" "$threads" "$disk" | cut -d' ' -f1)
    t0=$(date +%s.%N)
    dd if=/dev/zero of="$disk/kyv-speed-dd.$$" bs="$bs" count=$((bytes / bs)) oflag=direct conv=fsync status=none
    t1=$(date +%s.%N)
    rm -f "$disk/kyv-speed-dd.$$"
    awk -v r="$rate" -v bs="$bs" -v b="$bytes" -v a="$t0" -v c="$t1" -v dev="$device" -v fs="$fstype" -v dir="$disk" 'BEGIN {
      plot = r * 262144 / 1048576; dd = (int(b / bs) * bs / 1048576) / (c - a);
      printf "disk %s (%s, %s): kyv-plot %.0f MiB/s, dd direct I/O bs=%d %.0f MiB/s, ratio %.2f\n",
             dev, fs, dir, plot, bs, dd, plot / dd }'
  fi
fi
echo "load after: $(uptime | sed 's/.*load average/load average/')"
