# Shared by the end-to-end scripts (sourced): a scratch folder $work that
# is removed at the end, `fail MESSAGE` (one line starting with FAIL and
# $fail_prefix, and counted), and `finish WHAT` (exit 1 after any failure,
# else one line saying that WHAT passed).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL ${fail_prefix:-}$*"
  failures=$((failures + 1))
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "$1: pass"
}
