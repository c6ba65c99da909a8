#!/usr/bin/env bash
# Feeds a command file to a program on standard input and compares its
# standard output, byte for byte, with the expected answers; exit code 0.
# usage: run_script.sh PROGRAM COMMANDS ANSWERS
set -u
program=$1 commands=$2 expected=$3
# shellcheck source=e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"

name="${program##*/} on ${commands##*/}"
check_run "$name" 0 "$expected" "$program" <"$commands"
finish "$name"
