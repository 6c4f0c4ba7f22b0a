#!/bin/sh
# The soak: one game process, the autopilot playing levels 1 to 8 over and over, headless, for 30
# minutes (or the minutes given). Prints the resident memory and every data file's size after the
# first pass and at the end. Needs the benchmarks built: cmake --build build.
#   bench/soak.sh [MINUTES]
set -e
cd "$(dirname "$0")/.."
minutes=${1:-30}
dir=$(mktemp -d /tmp/kennelrun-soak-XXXXXX)
trap 'rm -rf "$dir"' EXIT
build/bench/soak_autoplay --minutes "$minutes" --data-dir "$dir"
