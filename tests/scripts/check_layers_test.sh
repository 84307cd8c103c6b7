#!/usr/bin/env bash
# The layering check on a small tree of its own: a clean tree passes, and each
# planted include across the layers fails the check, named as file:line.
# Usage: check_layers_test.sh PATH_TO_CHECK_LAYERS
set -uo pipefail
check=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A clean tree: every folder includes its own and the layers below.
plant_clean_tree() {
  rm -rf "$tmp/src"
  mkdir -p "$tmp/src"/{runtime/display,texts,state,shell,play,missions/chapter1,frontend,armoury,practice,app}
  echo '#include <string>' >"$tmp/src/runtime/display/node.hpp"
  echo '#include "runtime/display/node.hpp"' >"$tmp/src/texts/t.hpp"
  printf '#include "texts/t.hpp"\n#include "state/s_fields.inc"\n' >"$tmp/src/state/s.hpp"
  echo '' >"$tmp/src/state/s_fields.inc"
  echo '#include "state/s.hpp"' >"$tmp/src/shell/contract.hpp"
  echo '#include "shell/contract.hpp"' >"$tmp/src/play/screen.hpp"
  for f in missions/chapter1 frontend armoury practice; do
    echo '#include "play/screen.hpp"' >"$tmp/src/$f/x.hpp"
  done
  printf '#include "frontend/x.hpp"\n#include "missions/chapter1/x.hpp"\n' >"$tmp/src/app/screens.cpp"
  printf '#include "app/screens.cpp"\n#include "shell/contract.hpp"\n' >"$tmp/src/main.cpp"
}

fails=0
fail() {
  echo "FAIL: $*"
  fails=1
}

plant_clean_tree
if ! out=$("$check" "$tmp/src" 2>&1); then fail "the clean tree fails: $out"; fi

# file (below src/) | the include planted on its line 2 | must fail
cases=(
  "runtime/display/node.hpp|play/screen.hpp|yes"
  "runtime/display/node.hpp|texts/t.hpp|yes"
  "texts/t.hpp|state/s.hpp|yes"
  "state/s.hpp|shell/contract.hpp|yes"
  "shell/contract.hpp|play/screen.hpp|yes"
  "shell/contract.hpp|missions/chapter1/x.hpp|yes"
  "state/s.hpp|frontend/x.hpp|yes"
  "texts/t.hpp|armoury/x.hpp|yes"
  "shell/contract.hpp|practice/x.hpp|yes"
  "shell/contract.hpp|app/screens.cpp|yes"
  "play/screen.hpp|missions/chapter1/x.hpp|yes"
  "play/screen.hpp|frontend/x.hpp|yes"
  "play/screen.hpp|app/screens.cpp|yes"
  "frontend/x.hpp|missions/chapter1/x.hpp|yes"
  "missions/chapter1/x.hpp|armoury/x.hpp|yes"
  "armoury/x.hpp|practice/x.hpp|yes"
  "practice/x.hpp|app/screens.cpp|yes"
  "missions/chapter1/x.hpp|../../frontend/x.hpp|yes"
  "play/screen.hpp|shell/contract.hpp|no"
  "missions/chapter1/x.hpp|state/s.hpp|no"
  "missions/chapter1/x.hpp|missions/chapter1/x.hpp|no"
  "app/screens.cpp|runtime/display/node.hpp|no"
  "shell/contract.hpp|vector|no"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file include must <<<"$c"
  plant_clean_tree
  {
    echo '// planted'
    echo "#include \"$include\""
    cat "$tmp/src/$file"
  } >"$tmp/src/$file.new"
  mv "$tmp/src/$file.new" "$tmp/src/$file"
  out=$("$check" "$tmp/src" 2>&1)
  rc=$?
  if [ "$must" = yes ]; then
    [ $rc -eq 1 ] || fail "$file including $include: exit $rc, not 1"
    grep -qF "$tmp/src/$file:2:" <<<"$out" || fail "$file including $include: file:line not named in: $out"
  else
    [ $rc -eq 0 ] || fail "$file including $include: exit $rc: $out"
  fi
done

# A folder of no layer is reported rather than passed over.
plant_clean_tree
mkdir -p "$tmp/src/extras"
echo '#include "play/screen.hpp"' >"$tmp/src/extras/e.hpp"
out=$("$check" "$tmp/src" 2>&1) && fail "a folder of no layer passes"
grep -qF "$tmp/src/extras/e.hpp:1:" <<<"$out" || fail "the folder of no layer is not named: $out"

[ $fails -eq 0 ] && echo "check-layers: every case holds"
exit $fails
