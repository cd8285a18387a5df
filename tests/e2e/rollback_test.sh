#!/usr/bin/env bash
# Rollback of a failed reload on the built host: a module driven into a
# state is rebuilt five broken ways (throws in init, faults in its first
# frame, faults in a static constructor, cannot read its session, exports
# nothing). Each time the error is
# logged, then the rollback line; the previous build runs on with the state
# it had, the session folder holds the one session file and nothing set
# aside, the failed file is not tried again, and keys reach the module.
# A fixed build then loads with the state. With RollbackOnFailedReload=0 a
# build that faults in its first frame leaves the module out of service.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1
variants=$build/tests/modules/state
enter_tree "$build"
grep -qx 'RollbackOnFailedReload=1' zokhost.ini || fail "the shipped zokhost.ini does not roll back"
sed -i 's/^CheckIfModulesAreRecompiledPeriod=.*/CheckIfModulesAreRecompiledPeriod=100/' zokhost.ini
watched=modules/zok_state_module.so
session=sessions/zok_state_module.zok
record=$tree/record.txt
touch "$record"
rolled_back="The new build of zok_state_module.so failed; rolled back to the previous build; its state is kept; fix the error above and rebuild."
tried="Trying to replace the module zok_state_module.so"

rebuild_with() {
  cp "$1" "$watched.tmp"
  mv -f "$watched.tmp" "$watched"
}
lines() { wc -l <"$record"; }
expect_state_after() {
  local got
  got=$(first_state_after "$1")
  [ "$got" = "$2" ] || fail "$3: state \"$got\", expected \"$2\""
}
# The line number of the last log entry holding TEXT.
last_entry() { log_text LOG | grep -nF -- "$1" | tail -1 | cut -d: -f1; }
# Only the session file: nothing set aside, nothing kept.
expect_lone_session() {
  local listing
  listing=$(ls -A sessions)
  [ "$listing" = "zok_state_module.zok" ] || fail "$1: the session folder holds: $listing"
}

cp "$variants/zok_state_module.so" "$watched"
ZOK_TEST_RECORD_FILE="$record" start_focused_host "$watched"
xdotool key --delay 80 a a i c b
state="state counter=2 items=1:item1 colour=Green bonus=1"
expect_state "$state"
counter=2

# variant|an error the log shows above the rollback line
cases=(
  "zok_state_module_throws_in_init|crashed while starting up (in zokmoduleinit)"
  "zok_state_module_faults_in_first_frame|crashed while handling Re_OnCycle"
  "zok_state_module_faults_in_constructor|The module's static constructors failed: Segmentation fault (SIGSEGV)"
  "zok_state_module_class_renamed|zok_state_module.zok could not be read"
  "zok_state_module_no_exports|zok_state_module.so is not a Zokwerk module"
)
round=0
for case in "${cases[@]}"; do
  variant=${case%%|*}
  error=${case#*|}
  round=$((round + 1))
  tries_before=$(count_log "$tried")
  from=$(lines)
  rebuild_with "$variants/$variant.so"
  wait_for_count "$rolled_back" "$round" 15
  expect_state_after "$from" "$state" "$variant"
  log_has LOG "$error" || fail "$variant: the log lacks \"$error\""
  [ "$(last_entry "Attempt failed.")" -lt "$(last_entry "$rolled_back")" ] ||
    fail "$variant: the rollback line is not below the error"
  expect_lone_session "$variant"
  if [ "$variant" = zok_state_module_class_renamed ]; then
    log_has LOG "The session file the new build moved aside as " ||
      fail "$variant: the log does not say the set-aside session is back"
  fi

  # Ten check periods: the failed file is left alone.
  sleep 1
  [ "$(count_log "$tried")" = $((tries_before + 1)) ] ||
    fail "$variant: the failed file was tried $(($(count_log "$tried") - tries_before)) times"

  # Keys reach the previous build, Space too: no reload from it.
  xdotool key --delay 80 space a
  counter=$((counter + 1))
  state="state counter=$counter items=1:item1 colour=Green bonus=1"
  expect_state "$state"
  [ "$(count_log "$tried")" = $((tries_before + 1)) ] || fail "$variant: Space retried the reload"
done

# A fixed build loads with the state.
from=$(lines)
rebuild_with "$variants/zok_state_module.so"
expect_state_after "$from" "$state" "the fixed build"
[ "$(count_log "$rolled_back")" = "$round" ] || fail "the fixed build was rolled back"
[ "$(grep -c '^firstrun$' "$record")" = 1 ] || fail "FirstRun ran again"
"$build/tests/x_close_window" "$window"
wait_exit $host 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
expect_lone_session "at exit"

# Without rollback: a build that faults in its first frame puts the module
# out of service, and a fixed build brings the state back.
sed -i 's/^RollbackOnFailedReload=.*/RollbackOnFailedReload=0/' zokhost.ini
ZOK_TEST_RECORD_FILE="$record" start_focused_host "$watched"
expect_state "$state"
rebuild_with "$variants/zok_state_module_faults_in_first_frame.so"
wait_for_log LOG "The module is out of service:"
log_has LOG "crashed while handling Re_OnCycle" || fail "no rollback: the crash is not logged"
! log_has LOG "rolled back to the previous build" || fail "rolled back with the key at 0"
from=$(lines)
rebuild_with "$variants/zok_state_module.so"
expect_state_after "$from" "$state" "no rollback, the fixed build"
"$build/tests/x_close_window" "$window"
wait_exit $host 20
[ "$EXIT_CODE" = 0 ] || fail "no rollback: exit code $EXIT_CODE"
echo "rollback: ok"
