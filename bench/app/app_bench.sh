#!/usr/bin/env bash
# Whole-program figures of kyv-miner under Xvfb:
#   - start to main window shown (xdotool search, polled every 5 ms), median of 5 starts,
#     each start writing the three tools into a fresh home folder;
#   - resident memory of the idle application 5 s after the window appeared;
#   - the application's own processor use over 10 s while its miner (the
#     carried kyv-mine, no plots, no pool to reach) runs idle;
#   - kyv_app_flood_bench: a miner writing 100,000 lines as fast as it can.
# Usage: bench/app/app_bench.sh <build dir>   (needs kyv-miner and kyv_app_flood_bench)
set -euo pipefail

build=${1:?usage: app_bench.sh <build dir>}
app=$build/bin/kyv-miner
flood=$build/bin/kyv_app_flood_bench
[ -x "$app" ] || { echo "no $app" >&2; exit 1; }

display=:$(( 90 + RANDOM % 100 ))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_mb() { awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }

start_once() {
  rm -rf "$work/home" "$work/cwd"; mkdir -p "$work/home" "$work/cwd"
  cd "$work/cwd"
  local t0 t1
  t0=$(date +%s%N)
  HOME=$work/home "$app" >/dev/null 2>&1 &
  pid=$!
  # xdotool's own --sync waits half a second between searches; poll faster.
  until xdotool search --onlyvisible --name '^KYV Miner$' >/dev/null 2>&1; do sleep 0.005; done
  t1=$(date +%s%N)
  elapsed=$(( (t1 - t0) / 1000000 ))
}

times=()
for i in 1 2 3 4 5; do
  start_once
  times+=("$elapsed")
  if [ "$i" -lt 5 ]; then kill "$pid"; wait "$pid" 2>/dev/null || true; pid=; fi
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "start to window shown: median ${median} ms (runs: ${times[*]} ms)"
ls -l "$work/home/miner" | awk 'NR > 1 {print "  tool written:", $NF, $5, "bytes"}'

sleep 5
echo "idle RSS: $(rss_mb "$pid") MB"
c0=$(cpu_ticks "$pid"); s0=$(date +%s%N)
sleep 10
c1=$(cpu_ticks "$pid"); s1=$(date +%s%N)
awk -v c=$((c1 - c0)) -v t="$ticks" -v ns=$((s1 - s0)) \
  'BEGIN {printf "application CPU with an idle miner: %.2f %% of one core over %.1f s\n", 100 * c / t / (ns / 1e9), ns / 1e9}'
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=

if [ -x "$flood" ]; then
  QT_QPA_PLATFORM=xcb "$flood" >/dev/null
fi
