#!/usr/bin/env bash
# End-to-end test of the set-up: scripts/install-deps against stand-ins for
# dpkg-query, dpkg, apt-get, sudo and id (which packages each set asks for,
# quiet when nothing is missing, sudo only when not root, the package lists
# read again after a foreign architecture is added), and scripts/demo on
# the built programs (the typed text shown, exit 0).
# Usage: setup_e2e.sh SOURCE-DIR BIN-DIR
set -u
export LC_ALL=C
top=$1
bin=$2
# shellcheck source=e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"

# Stand-ins: every package is installed except those in $MISSING, which
# dpkg-query leaves out, and those in $STATUSES (PACKAGE=WANT,EFLAG,STATUS),
# which it lists with that status; dpkg knows the foreign architectures in
# $FOREIGN; apt-get, sudo and dpkg --add-architecture log their arguments;
# id -u gives $FAKE_UID.
mkdir "$work/shims"
cat >"$work/shims/dpkg-query" <<'SHIM'
#!/usr/bin/env bash
for p in "${@:3}"; do
  status="install ok installed"
  for s in ${STATUSES:-}; do [ "${s%%=*}" = "$p" ] && status=$(tr , ' ' <<<"${s#*=}"); done
  case " $MISSING " in *" $p "*) ;; *) echo "$p $status" ;; esac
done
SHIM
cat >"$work/shims/dpkg" <<'SHIM'
#!/usr/bin/env bash
case $1 in
  --print-foreign-architectures) for arch in ${FOREIGN:-}; do echo "$arch"; done ;;
  --add-architecture) echo "dpkg $*" >>"$LOG" ;;
  *) echo "dpkg: unexpected arguments $*" >>"$LOG" && exit 2 ;;
esac
SHIM
cat >"$work/shims/apt-get" <<'SHIM'
#!/usr/bin/env bash
echo "apt-get $*" >>"$LOG"
[ "${DEBIAN_FRONTEND:-}" = noninteractive ] || echo "apt-get: DEBIAN_FRONTEND '${DEBIAN_FRONTEND:-}'" >>"$LOG"
SHIM
# sudo resets the environment, as the real one does.
cat >"$work/shims/sudo" <<'SHIM'
#!/usr/bin/env bash
echo "sudo" >>"$LOG"
exec env -i PATH="$PATH" LOG="$LOG" "$@"
SHIM
cat >"$work/shims/id" <<'SHIM'
#!/usr/bin/env bash
echo "$FAKE_UID"
SHIM
chmod +x "$work/shims"/*

# deps SET MISSING UID [FOREIGN]: runs install-deps (SET "" for none);
# sets rc, out (both streams) and log. The foreign architectures known to
# dpkg are FOREIGN, by default those of the cross set.
deps() {
  : >"$work/log"
  run env PATH="$work/shims:$PATH" MISSING="$2" FAKE_UID="$3" FOREIGN="${4-arm64 s390x}" \
    LOG="$work/log" "$top/scripts/install-deps" ${1:+"$1"}
  out=$out$err
  log=$(<"$work/log")
}

for set in "" build test package dev cross bare ci; do
  deps "$set" "" 0
  [ "$rc" -eq 0 ] && [ -z "$out" ] && [ -z "$log" ] ||
    fail "set '$set' with nothing missing: exit $rc, output '$out', calls '$log'"
done

# Which set asks for what: a package counts as asked for when, missing,
# it is installed.
cases=(
  "build cmake yes" "build gnuplot-nox yes" "build libgtest-dev no" "build clang no"
  "test libgtest-dev yes" "test libgmp-dev yes" "test tmux yes" "test time yes"
  "test util-linux yes" "test clang no" "dev clang yes" "dev libbenchmark-dev yes"
  "dev libmpfr-dev yes" "dev tmux yes" "package dpkg-dev yes" "package lintian yes"
  "package cmake yes" "package tmux no" "dev lintian yes" "test libxml2-utils yes"
  "bare debootstrap yes" "bare cmake yes" "bare tmux no" "test debootstrap no"
  "cross g++-s390x-linux-gnu yes" "cross qemu-user yes" "cross googletest yes" "cross tmux yes"
  "cross lintian no" "test qemu-user no" "ci qemu-user yes" "ci debootstrap yes" "ci clang yes"
)
for c in "${cases[@]}"; do
  read -r set package asked <<<"$c"
  deps "$set" "$package" 0
  if [ "$asked" = yes ]; then
    [ "$rc" -eq 0 ] && [[ $log == *"apt-get install -y -q --no-install-recommends $package" ]] ||
      fail "set $set, $package missing: exit $rc, calls '$log'"
  else
    [ "$rc" -eq 0 ] && [ -z "$log" ] || fail "set $set installs $package: '$log'"
  fi
done

deps test "tmux libgmp-dev" 0
[[ $log == "apt-get update -q"$'\n'"apt-get install -y -q --no-install-recommends libgmp-dev tmux" ]] ||
  fail "as root, two missing: calls '$log'"
deps test tmux 1000
[[ $log == "sudo"$'\n'"apt-get update -q"$'\n'"sudo"$'\n'"apt-get install "*" tmux" ]] ||
  fail "not root: calls '$log'"
# Listed by dpkg-query, but not installed and configured: installed again.
for status in deinstall,ok,config-files install,ok,half-installed install,ok,unpacked \
  deinstall,ok,installed purge,ok,not-installed install,reinstreq,half-installed; do
  STATUSES="tmux=$status" deps test "" 0
  [[ $log == *"apt-get install -y -q --no-install-recommends tmux" ]] ||
    fail "tmux with the status '$status' is not installed again: calls '$log'"
done
deps bogus "" 0
[ "$rc" -eq 2 ] && [ -z "$log" ] || fail "a bad set: exit $rc, calls '$log'"

# The architectures of the cross set that dpkg does not know are added,
# and then the package lists are read again, also when no package is
# missing (apt-get could not find the new architectures' packages); once
# when a package is missing too. Each case: SET|MISSING|UID|FOREIGN|the
# calls, one per ";".
arch_cases=(
  "cross||0||dpkg --add-architecture arm64;dpkg --add-architecture s390x;apt-get update -q"
  "ci||0|arm64|dpkg --add-architecture s390x;apt-get update -q"
  "cross||0|s390x arm64 i386|"
  "cross|tmux|0|s390x|dpkg --add-architecture arm64;apt-get update -q;apt-get install -y -q --no-install-recommends tmux"
  "cross||1000|arm64|sudo;dpkg --add-architecture s390x;sudo;apt-get update -q"
)
for c in "${arch_cases[@]}"; do
  IFS='|' read -r set missing uid foreign calls <<<"$c"
  deps "$set" "$missing" "$uid" "$foreign"
  [ "$rc" -eq 0 ] && [ "$log" = "${calls//;/$'\n'}" ] ||
    fail "set $set, foreign architectures '$foreign', '$missing' missing: exit $rc, calls '$log'"
done

# The demo: what is typed for deltamin stands behind its prompts.
run "$top/scripts/demo" "$bin"
expect_exit "the demo" 0
tr -d '\r' <"$work/stdout" >"$work/demo.lf"
grep -qx '   n  = 3' "$work/demo.lf" && grep -qx 'x\[2\]=1.5' "$work/demo.lf" &&
  grep -qx 'dmin= 5.0E-01' "$work/demo.lf" || fail "the demo's deltamin part: $(cat "$work/demo.lf")"

# Into a file, the programs' lines in the locale's character set: the
# glyphs in a UTF-8 locale, "?" for each letter without a locale (never
# dropped, never code page 866 bytes).
utf8_average=$(printf '%s' "$average_words" | iconv -f CP866 -t UTF-8)
for locale in C.UTF-8 C; do
  run env LC_ALL="$locale" "$top/scripts/demo" "$bin"
  expect_exit "the demo in $locale" 0
  tr -d '\r' <"$work/stdout" >"$work/demo.lf"
  if [ "$locale" = C ]; then
    grep -qx '??\. ????? ???????? ???  6 ?????????=  4\.72' "$work/demo.lf" &&
      grep -qx '??????????? ??? ????? h= 0\.005' "$work/demo.lf" &&
      grep -q 'LANG=C.UTF-8 make demo' "$work/demo.lf" || fail "the demo in C: $(head -20 "$work/demo.lf")"
  else
    grep -qxF "$utf8_average  6 "$'\xd1\x8d\xd0\xbb\xd0\xb5\xd0\xbc\xd0\xb5\xd0\xbd\xd1\x82\xd0\xbe\xd0\xb2'"=  4.72" "$work/demo.lf" ||
      fail "the demo in C.UTF-8: $(head -4 "$work/demo.lf")"
  fi
done

finish "set-up"
