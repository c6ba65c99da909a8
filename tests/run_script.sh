#!/usr/bin/env bash
# Feeds a command file to a program on standard input and compares its
# standard output, byte for byte, with the expected answers; exit code 0.
set -u
program=$1 commands=$2 expected=$3
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
"$program" <"$commands" >"$actual"
rc=$?
if [ "$rc" -ne 0 ]; then
  echo "exit code $rc, expected 0" >&2
  exit 1
fi
if ! cmp -s "$expected" "$actual"; then
  echo "output differs from $expected:" >&2
  diff "$expected" "$actual" >&2
  exit 1
fi
