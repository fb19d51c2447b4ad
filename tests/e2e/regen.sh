#!/usr/bin/env bash
# Writes a case's expected/ from a run of the built zvk: check the result by
# hand before keeping it. Usage: regen.sh BUILD_DIR CASE...
set -u
bin="$(cd "$1" && pwd)/zvk"; shift
here="$(cd "$(dirname "$0")" && pwd)/cases"
for c in "$@"; do
  d="$here/$c"; w=$(mktemp -d)
  [ -d "$d/files" ] && cp -r "$d/files/." "$w/"
  args=(); [ -f "$d/args" ] && mapfile -t args < "$d/args"
  envs=(); [ -f "$d/env" ] && mapfile -t envs < "$d/env"
  in=/dev/null; [ -f "$d/stdin" ] && in="$d/stdin"
  (cd "$w" && env "${envs[@]}" "$bin" "${args[@]}" < "$in" > .console 2>&1; echo $? > .status)
  mkdir -p "$d/expected"; rm -f "$d/expected/"*
  cp "$w/.status" "$d/expected/status"; cp "$w/.console" "$d/expected/console"
  for f in "$w"/*.zvl "$w"/zvkaerr.dat "$w"/*.tex; do [ -f "$f" ] && cp "$f" "$d/expected/"; done
  for f in "$w"/*.mid; do [ -f "$f" ] && od -An -tx1 -v "$f" > /dev/null; done
  rm -rf "$w"
done
