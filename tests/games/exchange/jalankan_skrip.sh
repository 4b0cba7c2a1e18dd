#!/bin/bash
# Runs a driver script with the real executable in a data folder of its own; the script's expectations
# decide the exit status.
# Usage: jalankan_skrip.sh GAME SCRIPT SEED [WIDTHxHEIGHT]
set -u
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$1" --headless --script "$2" --seed "$3" --data-dir "$data" ${4:+--window "$4"} >/dev/null
