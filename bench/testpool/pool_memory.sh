#!/usr/bin/env bash
# Peak resident memory of kyv-pool while it checks submissions for many
# accounts: the pool runs under /usr/bin/time -v, curl submits one nonce for
# each of N accounts (16 requests at a time) and then asks for the status
# page; the figure is time's "Maximum resident set size".
# Usage: bench/testpool/pool_memory.sh <build dir> [accounts, default 10000]
set -euo pipefail

build=${1:?usage: pool_memory.sh <build dir> [accounts]}
accounts=${2:-10000}
pool=$build/bin/kyv-pool
[ -x "$pool" ] || { echo "no $pool" >&2; exit 1; }

work=$(mktemp -d)
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

/usr/bin/time -v "$pool" --port 0 >"$work/out" 2>"$work/time" &
pid=$!
for _ in $(seq 100); do grep -q "listening on" "$work/out" && break; sleep 0.05; done
port=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/out")
[ -n "$port" ] || { echo "the pool did not start" >&2; exit 1; }

awk -v n="$accounts" -v port="$port" 'BEGIN {
  for (i = 1; i <= n; ++i) {
    printf "url = \"http://127.0.0.1:%d/burst?requestType=submitNonce&accountId=%d&nonce=%d\"\n", port, i, i
    print "output = /dev/null"
  }
}' >"$work/requests"
start=$(date +%s%N)
curl --silent --parallel --parallel-max 16 --config "$work/requests" 2>/dev/null
end=$(date +%s%N)
status=$(curl --silent "http://127.0.0.1:$port/status" | wc -c)
server=$(pgrep -P "$pid" kyv-pool || true)
kill "${server:-$pid}"
wait "$pid" 2>/dev/null || true
pid=
peak=$(awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$work/time")
echo "kyv-pool: $accounts accounts submitted in $(( (end - start) / 1000000 )) ms; status page $status bytes; peak RSS $peak MiB"
