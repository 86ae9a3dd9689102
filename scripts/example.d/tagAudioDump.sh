#!/usr/bin/env bash
# tagAudioDump on examples/tone.flv, in a scratch folder: a conversion (status 0), one argument
# (status 255) and an output in a missing folder (status 1). BUILD names the build folder
# (default build).
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
tool="$root/${BUILD:-build}/apps/tagAudioDump/tagAudioDump"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/tone.flv" "$work/"
cd "$work"

run() {
  echo "\$ tagAudioDump $*"
  "$tool" "$@" 2>&1
  echo "status $?"
  echo
}

run tone.flv tone.wav
run tone.flv
run tone.flv missing/tone.wav
