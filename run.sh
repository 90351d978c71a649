#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo data directory demo/ on first use and
# starts the program there as terminal 1 (CAJA=1 unless already set).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target quimbara quimbara-setup
if [ ! -d demo ]; then ./build/install/quimbara-setup demo --demo; fi
cd demo
export CAJA="${CAJA:-1}"
exec ../build/shell/quimbara
