# Shared by the end-to-end scripts (sourced): a scratch folder $work that
# is removed at the end, `fail MESSAGE` (one line starting with FAIL and
# $fail_prefix, and counted), `finish WHAT` (exit 1 after any failure,
# else one line saying that WHAT passed), the test-file sizes, and the
# average line of the experiment programs.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
sizes="6 8 10 12 14 16 18 20 22 24"

fail() {
  echo "FAIL ${fail_prefix:-}$*"
  failures=$((failures + 1))
}

# need COMMAND PACKAGE: true when COMMAND is on the PATH, else a failure
# that names the Debian package holding it.
need() {
  command -v "$1" >/dev/null && return 0
  fail "$1 is missing: install the package $2 (scripts/install-deps installs it)"
  return 1
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "$1: pass"
}

# The average line of the experiment programs in code page 866: its words
# before the size and before the value (for patterns), and `average_line
# SIZE VALUE`, the whole line with the size in 3 columns and the value in 6.
average_words=$'\x91\xe0. \xe7\xa8\xe1\xab\xae \xa8\xe2\xa5\xe0\xa0\xe6\xa8\xa9 \xa4\xab\xef'
average_equals=$'\xed\xab\xa5\xac\xa5\xad\xe2\xae\xa2='
average_line() { printf '%s%3d %s%6s\r\n' "$average_words" "$1" "$average_equals" "$2"; }
