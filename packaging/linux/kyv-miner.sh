#!/bin/sh
# Starts KYV Miner in a folder of its own ($KYV_RUN_DIR, by default
# ~/kyv-miner): the application keeps config.yaml in its working folder and
# the miner writes its log/ folder there.
set -e
run_dir=${KYV_RUN_DIR:-$HOME/kyv-miner}
mkdir -p "$run_dir"
cd "$run_dir"
exec /usr/lib/kyv-miner/kyv-miner "$@"
