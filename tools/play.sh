#!/bin/bash
# Sets up and builds the game, then starts it in its run-time folder.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/tools/setup.sh"
cd "$ROOT/build/run"
exec ./quambrel
