#!/bin/sh
# Starts KYV Miner in a folder of its own ($KYV_RUN_DIR, by default
# ~/kyv-miner): the application keeps config.yaml in its working folder and
# the miner writes its log/ folder there.
set -e
case "${1:-}" in
  -h | --help)
    cat <<'HELP'
Usage: kyv-miner [--help]
Starts the KYV Miner desktop application, which mines a Proof-of-Capacity
cryptocurrency with disk space: it keeps a list of plot folders and a pool
URL, runs its miner (kyv-mine) in the background while it is open and shows
what the miner reports; its plot window fills a folder with a plot file
(kyv-plot).

The application runs in the folder $KYV_RUN_DIR, or ~/kyv-miner when that
is not set, where it keeps config.yaml and the miner's log/ folder. One
application runs per folder: a second start brings the running one's window
to the front. It writes the tools it runs into ~/miner.

Options:
  -h, --help    show this help and exit

Environment:
  KYV_RUN_DIR   the application's folder (default ~/kyv-miner)
HELP
    exit 0
    ;;
esac
run_dir=${KYV_RUN_DIR:-$HOME/kyv-miner}
mkdir -p "$run_dir"
cd "$run_dir"
exec /usr/lib/kyv-miner/kyv-miner "$@"
