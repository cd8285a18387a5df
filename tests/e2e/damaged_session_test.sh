#!/usr/bin/env bash
# The shipped configuration signs sessions, so a session damaged anywhere
# in its data is refused instead of loading wrong values; each damaged
# session is kept under a name of its own and the module starts afresh.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1
enter_tree "$build"
cp "$build/tests/modules/state/zok_state_module.so" modules/
session=sessions/zok_state_module.zok
record=$tree/record.txt
export ZOK_TEST_RECORD_FILE=$record
touch "$record"

run_state_module() {
  run_host true modules/zok_state_module.so
  [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE: $(cat host.err)"
}

run_state_module
[ "$(head -c 4 "$session" | tail -c 1)" = s ] || fail "the session is not signed"
cp "$session" good.zok
size=$(stat -c %s good.zok)

# One byte flipped at the start, in the middle and at the end of the data.
bad=("$session.bad" "$session.bad.1" "$session.bad.2")
offsets=(128 $((128 + (size - 128) / 2)) $((size - 1)))
for i in 0 1 2; do
  cp good.zok "$session"
  byte=$(od -An -tu1 -j "${offsets[$i]}" -N1 "$session" | tr -d ' ')
  printf "$(printf '\\%03o' $((byte ^ 1)))" |
    dd of="$session" bs=1 seek="${offsets[$i]}" conv=notrunc status=none
  run_state_module
  log_has LOG "MD5 sum mismatch" || fail "byte ${offsets[$i]}: the damage went unnoticed"
  log_has LOG "moved aside as $tree/${bad[$i]}" || fail "byte ${offsets[$i]}: not set aside as ${bad[$i]}"
  [ -f "${bad[$i]}" ] || fail "byte ${offsets[$i]}: ${bad[$i]} missing"
done
cmp -s "${bad[0]}" "${bad[2]}" && fail "a damaged session was overwritten"

# With the damaged session out of the way, the next start is a new game.
firstruns=$(grep -c '^firstrun' "$record")
run_state_module
[ "$(grep -c '^firstrun' "$record")" = $((firstruns + 1)) ] || fail "no new game after the damage"
echo "damaged sessions: ok"
