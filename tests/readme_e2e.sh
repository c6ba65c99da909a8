#!/usr/bin/env bash
# What the README and the man pages claim, held against the programs: the
# commands they show are taken out of them and run with the built programs,
# and the output they show, or the figure they give, is compared with what
# comes out. A claim reworded so that its text is not found fails too.
# usage: readme_e2e.sh SOURCE-DIR BIN-DIR
# shellcheck disable=SC2016  # the patterns hold the README's ` and $ as they are
set -u
top=$1
bin=$(cd "$2" && pwd)
# shellcheck source=e2e_lib.sh
. "$(dirname "$0")/e2e_lib.sh"
readme=$top/README.md
# The README as one line, for claims that run across line ends.
flat=$(tr '\n' ' ' <"$readme" | tr -s ' ')
# The programs by their bare names, as the README's commands call them.
export PATH="$bin:$PATH"

# found WHAT TEXT: TEXT is not empty, or WHAT is missing from the README.
found() { [ -n "$2" ] || fail "the README no longer says $1"; [ -n "$2" ]; }

# --- The realcalc example: the command line and the answers below it
command=$(grep -m1 '^\$ printf .*| build/bin/realcalc$' "$readme")
if found "the realcalc example" "$command"; then
  awk '/^\$ printf .*\| build\/bin\/realcalc$/ { on = 1; next } on && /^```/ { exit } on' \
    "$readme" >"$work/expected"
  command=${command#\$ }
  (cd "$work" && bash -c "${command//build\/bin\//$bin/}") >"$work/actual"
  compare "the realcalc example" "$work/expected" "$work/actual"
fi

# --- The stored forms named with their values, and the 16-bit reading
forms=$(grep -o '`#[0-9A-F]\{12\}` is -\?[0-9]\+' "$readme")
found "which stored form is which value" "$forms" &&
  while read -r form _ value; do
    form=${form//\`/}
    answer=$(echo "add $form 0" | realcalc)
    [ "$answer" = "$form $value" ] || fail "$form is not $value: realcalc says '$answer'"
  done <<<"$forms"
read -r typed _ _ _ read_as <<<"$(grep -o '[0-9]\+ is read as -\?[0-9]\+' "$readme")"
found "how a value beyond 16 bits is read" "${read_as:-}" &&
  [ "$(echo "int16 $typed" | realcalc)" = "$read_as" ] || fail "$typed is not read as ${read_as:-}"

# --- The first line of subrounds on the bundled examples
mkdir "$work/examples"
cp "$top"/examples/t.* "$top/examples/inp1.txt" "$work/examples/"
line=$(grep -m1 '^Ср\. число итераций для ' "$readme")
actual=$(cd "$work/examples" && subrounds </dev/null | head -1 | iconv -f cp866 -t utf-8 | tr -d '\r')
found "the first line of subrounds" "$line" && [ "$actual" = "$line" ] ||
  fail "subrounds begins '$actual', the README shows '$line'"

# --- The screen programs without a terminal, as the README runs them
step=$(sed -n 's/.*`examples\/inp1.txt` holds .* (\(h= [0-9.]*\))\..*/\1/p' <<<"$flat")
# The commands run as a block from the top of the tree, their cd included.
command=$(grep -B1 -m1 '^    printf .* | setsid minstep | iconv' "$readme" | sed 's/^    //')
if found "the step of examples/inp1.txt" "$step" && found "how to run minstep" "$command"; then
  actual=$(cd "$work" && bash -c "$command")
  [[ $actual == *"$step"* ]] || fail "minstep on examples/inp1.txt: '$actual', not '$step'"
fi
shown=$(grep -m1 '^dmin= ' "$readme")
command=$(grep -m1 '^    printf .* | setsid deltamin | iconv' "$readme")
if found "the result of deltamin's example" "$shown" && found "how to run deltamin" "$command"; then
  actual=$(bash -c "$command" | tr -d '\r')
  [[ $actual == *"$shown" ]] || fail "deltamin's example: '$actual', not '$shown' at the end"
fi
# A number out of range gives 106, and a step of 0.0005 shows as 0.000.
example=$(grep -o 'such *as `1E39`' <<<"$flat")
found "an out-of-range example" "$example" && {
  run setsid -w deltamin < <(printf '1\n1E39\n')
  expect_exit "deltamin with 1E39 typed" 106
}
# The steps of about 0.0005 that the README shows, each as it reads.
pairs=$(grep -o 'readings [0-9.]* and [0-9.]* give `h= [0-9.]*`' <<<"$flat" |
  sed 's/readings \([0-9.]*\) and \([0-9.]*\) give `\(h= [0-9.]*\)`/\1 \2 \3/')
found "the steps of about 0.0005" "$pairs" && while read -r first second shown; do
  mkdir -p "$work/small"
  printf '     %s\r\n     %s\r\n' "$first" "$second" >"$work/small/inp1.txt"
  actual=$(cd "$work/small" && printf '\r\n\r\n' | setsid -w minstep | iconv -f cp866 -t utf-8)
  [[ $actual == *"$shown" ]] || fail "readings $first and $second: '$actual', not '$shown'"
done <<<"$pairs"
[ "$(wc -l <<<"$pairs")" -ge 2 ] || fail "the README shows fewer than two steps of about 0.0005"

# --- gentests: the case counts from which a total can wrap
read -r most pairscan_most <<<"$(sed -n 's/.*more than \([0-9]*\) cases, or \([0-9]*\) for pairscan.*/\1 \2/p' <<<"$flat")"
if found "where the totals can wrap" "${pairscan_most:-}"; then
  # warns CASES: the programs that the warning for CASES of 1..32767 names.
  warns() {
    rm -rf "$work/sets"
    gentests "$work/sets" --cases "$1" --max 32767 2>&1 >/dev/null |
      grep -o '\(subrounds\|pairdiv\|pairscan\) from' | tr '\n' ' '
  }
  [ "$(warns "$pairscan_most")" = "" ] || fail "$pairscan_most cases warn: $(warns "$pairscan_most")"
  [ "$(warns $((pairscan_most + 1)))" = "pairscan from " ] || fail "$((pairscan_most + 1)) cases do not warn of pairscan alone"
  [ "$(warns "$most")" = "pairscan from " ] || fail "$most cases warn: $(warns "$most")"
  [ "$(warns $((most + 1)))" = "subrounds from pairdiv from pairscan from " ] ||
    fail "$((most + 1)) cases warn: $(warns $((most + 1)))"
fi

# --- expreport's wrap note and the command that makes it
note=$(sed -n 's/.*after `gentests wrap [^`]*`, `expreport wrap` has the row `\([^`]*\)`.*/\1/p' <<<"$flat")
write=$(sed -n 's/.*after `\(gentests wrap [^`]*\)`, `expreport wrap` has the row.*/\1/p' <<<"$flat")
if found "the command behind the wrap note" "$write" && found "the wrap note" "$note"; then
  mkdir "$work/note"
  # shellcheck disable=SC2086  # the README's command, split into its words
  # The notes are wrapped at 80 columns: compared as one line.
  (cd "$work/note" && $write 2>/dev/null && expreport wrap) | tr '\n' ' ' | tr -s ' ' >"$work/report"
  grep -qF -- "$note" "$work/report" || fail "expreport wrap does not say '$note'"
fi

# --- Code 3 from a link loop in place of a test file
if found "the link loop of code 3" "$(grep -o '`ln -s t.18 t.18`' "$readme")"; then
  cp -r "$work/examples" "$work/loop"
  rm "$work/loop/t.18"
  ln -s t.18 "$work/loop/t.18"
  run in_dir "$work/loop" subrounds </dev/null
  expect_exit "a link loop as t.18" 3
fi

# --- Every make target the README names is one that make help lists
targets=$(make -s -C "$top" help 2>/dev/null | awk '/^make / { print $2 }' | tr -d '[]')
while read -r target; do
  grep -qx -- "$target" <<<"$targets" || fail "make help does not list make $target"
done < <(grep -o '`make [a-z-]*' "$readme" | cut -c7- | sort -u)

# --- The example of realcalc's man page
page=$top/man/realcalc.1
command=$(awk '/^\.SH EXAMPLE/ { on = 1 } on && /^\$ / { print; exit }' "$page")
if [ -n "$command" ]; then
  awk '/^\.SH EXAMPLE/ { on = 1 } on && /^\$ / { take = 1; next } take && /^\.fi/ { exit } take' \
    "$page" >"$work/expected"
  command=${command#\$ }
  bash -c "${command//\\e/\\}" >"$work/actual"
  compare "realcalc.1's example" "$work/expected" "$work/actual"
else
  fail "realcalc.1 has no example"
fi

finish "README and man page claims"
