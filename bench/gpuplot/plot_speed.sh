#!/bin/sh
# Whole-program plotting speed: kyv-gpuplot on the OpenCL device of its
# devices file against kyv-plot on all processors, same account and count.
# Usage: bench/gpuplot/plot_speed.sh <build dir> [nonces] [devices line]
set -eu
build=$1
nonces=${2:-1024}
devices=${3:-"0 0 1024 8 8192"}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '%s\n' "$devices" > "$dir/devices.txt"
mkdir "$dir/gpu" "$dir/cpu"
threads=$(nproc)
echo "kyv-gpuplot, devices: $devices"
"$build/bin/kyv-gpuplot" -id 42 -sn 0 -n "$nonces" -path "$dir/gpu" -mem 4G -d "$dir/devices.txt" | tr '\r' '\n' | tail -1
echo "kyv-plot, $threads threads"
"$build/bin/kyv-plot" -id 42 -sn 0 -n "$nonces" -t "$threads" -path "$dir/cpu" -mem 4G | tr '\r' '\n' | tail -1
cmp "$dir/gpu/42_0_$nonces" "$dir/cpu/42_0_$nonces" && echo "files equal"
