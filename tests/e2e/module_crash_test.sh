#!/usr/bin/env bash
# The built host survives a module that dereferences null in Re_OnCycle:
# it logs the crash, names the function, file and line that faulted, runs
# on without the module and quits normally; and one whose static
# constructor does, which it never loads. With ZOK_FAULT_GUARD=0 the same
# fault ends the host, as a debugger wants.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1
# The line of the faulting statement, for the log to name.
fault_line=$(grep -n "// the null fault" "$(dirname "$0")/../modules/test_module.cpp" | cut -d: -f1)
[ -n "$fault_line" ] || fail "no marked faulting statement in test_module.cpp"
enter_tree "$build"
cp "$build/tests/modules/zok_test_module.so" modules/

ZOK_TEST_RECORD_FILE="$tree/record.txt" ZOK_TEST_CRASH_AT=Re_OnCycle ZOK_TEST_CRASH_KIND=null \
  start_host modules/zok_test_module.so
wait_for_log LOG "Module zok_test_module.so crashed while handling Re_OnCycle."
sleep 0.5
kill -0 $host || fail "the host died with its module"
log_has LOG "Segmentation fault (SIGSEGV) in the module" || fail "the fault is not described"
# Read whole first: grep -q quitting early would break the pipe.
log=$(log_text LOG)
grep -q "in the module in CrashOnNull() at [^ ]*tests/modules/test_module.cpp:$fault_line\$" <<<"$log" ||
  fail "the log does not name CrashOnNull() at test_module.cpp:$fault_line"
grep -q "^  called from ModuleMessageHandler() at " <<<"$log" || fail "the log does not name the callers"
grep -q "crash null" record.txt || fail "the module never got to crash"

kill -TERM $host
wait_exit $host 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after a contained crash"
if grep -q "Re_OnDestroy" record.txt; then fail "a crashed module got Re_OnDestroy"; fi

# A module whose static constructor faults is never loaded into the host:
# the host stays up, logs what the constructor did and where, and Escape
# ends it as usual.
ZOK_TEST_CRASH_AT=constructor ZOK_TEST_CRASH_KIND=null start_focused_host modules/zok_test_module.so
wait_for_log LOG "The module's static constructors failed: Segmentation fault (SIGSEGV)"
log=$(log_text LOG)
grep -q "static constructors failed: Segmentation fault (SIGSEGV) in CrashOnNull() at [^ ]*tests/modules/test_module.cpp:$fault_line\$" <<<"$log" ||
  fail "the constructor's fault does not name CrashOnNull() at test_module.cpp:$fault_line"
grep -q "^  called from CrashInConstructor() at " <<<"$log" || fail "the constructor is not named"
kill -0 $host || fail "the host died with the module's constructor"
xdotool key Escape
wait_exit $host 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE after a constructor's fault"

# With the guard off the fault is left to the system: the host ends with it.
ZOK_FAULT_GUARD=0 ZOK_TEST_CRASH_AT=Re_OnCycle ZOK_TEST_CRASH_KIND=null \
  start_host modules/zok_test_module.so
wait_exit $host 20
[ "$EXIT_CODE" = $((128 + 11)) ] || fail "exit code $EXIT_CODE with the guard off, not SIGSEGV's"
log_has LOG "The fault guard is off (ZOK_FAULT_GUARD=0)" || fail "the log does not say the guard is off"
echo "module crash: ok"
