#!/usr/bin/env bash
# ./scripts/run builds only the two programs before it starts the program with the user's
# arguments. Runs a copy of the script beside stand-ins for the package setup, CMake and the built
# program, which record what they were asked.
#   run-script.sh RUN_SCRIPT
set -euo pipefail
script=$(realpath "$1")

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir -p "$folder/repo/scripts" "$folder/repo/build/release/bin" "$folder/tools"
cp "$script" "$folder/repo/scripts/run"
printf '#!/bin/sh\nexit 0\n' >"$folder/repo/scripts/setup"
printf '#!/bin/sh\necho "$*" >>"%s/cmake.log"\n' "$folder" >"$folder/tools/cmake"
printf '#!/bin/sh\necho "zelvora $*"\n' >"$folder/repo/build/release/bin/zelvora"
chmod +x "$folder/repo/scripts/run" "$folder/repo/scripts/setup" "$folder/tools/cmake" \
  "$folder/repo/build/release/bin/zelvora"

output=$(PATH="$folder/tools:$PATH" "$folder/repo/scripts/run" --help)
if [[ "$output" != "zelvora --help" ]]; then
  echo "the program was not started with the arguments: $output" >&2
  exit 1
fi
builds=$(grep -e '--build' "$folder/cmake.log" || true)
if [[ $(grep -c . <<<"$builds") != 1 ]] || [[ "$builds" != *"--preset release"* ]] ||
  [[ "$builds" != *"--target zelvora tessarine" ]]; then
  echo "expected one release build of the two programs, CMake was asked:" >&2
  cat "$folder/cmake.log" >&2
  exit 1
fi
echo "./scripts/run builds the two programs and starts the program"
