#!/usr/bin/env bash
# The README's install recipe, exactly as written, in a fresh copy of this checkout with a home
# folder of its own: the commands of the first block under "## Installing" run one by one, then
# what they installed is run. Then an install of a build that lacks Z7X.EXE (what run.sh and
# `--target z7x` leave) must succeed and name what it left out.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src" "$work/home"
(cd "$here" && git ls-files -z --cached --others --exclude-standard) \
  | (cd "$here" && xargs -0 cp --parents -t "$work/src" 2>/dev/null || true)
recipe="$(awk '/^## Installing/ { inside = 1; next }
  inside && /^    / { sub(/^    /, ""); print; found = 1; next }
  inside && found { exit }' "$here/README.md")"
if [ -z "$recipe" ]; then
  echo "check-readme-install: no commands under \"## Installing\" in README.md" >&2
  exit 1
fi
echo "check-readme-install: the README's recipe:"
echo "$recipe" | sed 's/^/    /'
cd "$work/src"
HOME="$work/home" bash -euo pipefail -c "$recipe" >"$work/recipe.log" 2>&1 || {
  tail -40 "$work/recipe.log" >&2
  echo "check-readme-install: the recipe failed" >&2
  exit 1
}
prefix="$work/home/.local"
"$prefix/bin/z7x" --version
man -l "$prefix/share/man/man1/z7x.1.gz" | grep -q z7x
[ -f "$prefix/share/z7x/z77xx.ini" ]
[ "$(head -c 2 "$prefix/share/z7x/Z7X.EXE")" = "MZ" ]
grep "Left out" "$work/recipe.log" || true

# A build without Z7X.EXE: the install goes through and says what it left out.
rm -f build/Z7X.EXE
cmake --install build --prefix "$work/second" >"$work/second.log"
grep -q "Left out, not built: Z7X.EXE" "$work/second.log" || {
  cat "$work/second.log" >&2
  echo "check-readme-install: the install did not say that Z7X.EXE was left out" >&2
  exit 1
}
"$work/second/bin/z7x" --version >/dev/null
echo "check-readme-install: the README's recipe installs a working z7x; a partial build installs what it has"
