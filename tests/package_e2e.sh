#!/usr/bin/env bash
# The Debian package: only files under /usr, the lintian overrides and the
# chart the README shows among them, the MIT licence in its copyright file,
# gnuplot suggested, lintian --pedantic without a word, the programs
# hardened as a Debian package's, and the programs extracted from it give the demo the same bytes
# as the programs of the build tree.
# usage: package_e2e.sh PACKAGE BINDIR
set -u
package=$1
bindir=$(cd "$2" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"
read_programs "$bindir"

[ -f "$package" ] || { echo "FAIL no package at $package"; exit 1; }

dpkg-deb --contents "$package" >"$work/contents" || fail "dpkg-deb cannot list $package"
outside=$(awk '{ print $6 }' "$work/contents" | grep -v -E '^\./(usr/.*)?$')
[ -z "$outside" ] || fail "files outside /usr: $outside"

for page in "${experiment_programs[@]}" "${screen_programs[@]}" "${tool_programs[@]}"; do
  grep -q " \./usr/bin/$page\$" "$work/contents" || fail "usr/bin/$page is missing"
  grep -q " \./usr/share/man/man1/$page\.1\.gz\$" "$work/contents" ||
    fail "the man page of $page is missing"
done
for file in doc/numcon/README.md doc/numcon/docs/expreport-examples.svg doc/numcon/copyright \
  lintian/overrides/numcon; do
  grep -q " \./usr/share/$file\$" "$work/contents" || fail "usr/share/$file is missing"
done
dpkg-deb --field "$package" Suggests >"$work/suggests"
grep -qx 'gnuplot-nox' "$work/suggests" || fail "Suggests: '$(cat "$work/suggests")', not gnuplot-nox"
dpkg-deb --fsys-tarfile "$package" | tar -xOf - ./usr/share/doc/numcon/copyright >"$work/copyright"
grep -qx 'License: Expat' "$work/copyright" && grep -q 'Permission is hereby granted' "$work/copyright" ||
  fail "the copyright file does not grant the MIT licence"

# lintian at its most thorough prints nothing: no tag of any level, no
# hardening tag, no unneeded section (what the overrides cover aside).
if need lintian lintian; then
  lintian --pedantic --display-info "$package" >"$work/lintian" 2>&1 ||
    fail "lintian exits $?: $(cat "$work/lintian")"
  tags=$(grep -v -e 'root privileges' -e '^N: ' "$work/lintian")
  [ -z "$tags" ] || fail "lintian --pedantic --display-info: $tags"
fi

dpkg-deb -x "$package" "$work/root"
# Hardened as a Debian package: hardening-check on every dynamic program
# (the C library's start files of this release carry no control-flow
# marks, so no program linked here can: that check is left out), static
# PIE with full RELRO for the static ones, and no .comment section.
if need hardening-check devscripts && need readelf binutils; then
  for program in "${screen_programs[@]}" "${tool_programs[@]}"; do
    hardening-check --nocfprotection "$work/root/usr/bin/$program" >"$work/hardening" 2>&1 ||
      fail "hardening-check $program: $(grep -v ': yes' "$work/hardening")"
  done
  for program in "${experiment_programs[@]}"; do
    binary=$work/root/usr/bin/$program
    readelf -lW "$binary" | grep -q 'INTERP' && fail "$program is not static"
    readelf -hW "$binary" | grep -q 'Type:.*DYN' || fail "$program is not position-independent"
    readelf -lW "$binary" | grep -q 'GNU_RELRO' || fail "$program has no RELRO segment"
    readelf -dW "$binary" | grep -q 'FLAGS.*NOW' || fail "$program does not bind at once"
  done
  for program in "${experiment_programs[@]}" "${screen_programs[@]}" "${tool_programs[@]}"; do
    readelf -SW "$work/root/usr/bin/$program" | grep -q ' \.comment ' &&
      fail "usr/bin/$program has a .comment section"
  done
fi
# The demo takes the list of programs from beside their folder; the
# package's programs are those of the build tree's list.
cp "$bindir/../programs.txt" "$work/root/usr/"
# One chart path for both runs, so that the texts that name it agree.
"$top/scripts/demo" "$bindir" "$work/chart.svg" >"$work/build.out" 2>&1
rc_build=$?
mv "$work/chart.svg" "$work/build.svg"
"$top/scripts/demo" "$work/root/usr/bin" "$work/chart.svg" >"$work/package.out" 2>&1
rc_package=$?
expect_exit "the demo with the build's programs" 0 "$rc_build"
expect_exit "the demo with the package's programs" 0 "$rc_package"
# The package's programs print the bytes of the build's.
compare "the demo with the package's programs" "$work/build.out" "$work/package.out"
cmp -s "$work/build.svg" "$work/chart.svg" || fail "the package's expreport draws another chart"

finish "package checks"
