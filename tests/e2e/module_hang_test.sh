#!/usr/bin/env bash
# A module that never returns from a call, whose own thread faults, or that
# calls exit() costs neither the host nor the session: the host logs what
# happened, runs on without the module, and Escape ends it normally.
# SIGTERM ends the host in order: a healthy module saves its session, and
# a hung one is stopped without touching the last saved session, with the
# watchdog on or off.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1
enter_tree "$build"
cp "$build/tests/modules/zok_test_module.so" "$build/tests/modules/state/zok_state_module.so" modules/
set_hang_limit() { sed -i "s/^HungCallTimeoutSeconds=.*/HungCallTimeoutSeconds=$1/" zokhost.ini; }
grep -q "^HungCallTimeoutSeconds=" zokhost.ini || fail "the shipped ini has no HungCallTimeoutSeconds"
set_hang_limit 1
record=$tree/record.txt

# The kind of failure, then what the log must say about it.
cases=(
  "spin|The module did not return from Re_OnCycle for 1 s and was stopped"
  "deadlock|The module did not return from Re_OnCycle for 1 s and was stopped"
  "threadfault|; the thread is stopped for good and the module is out of service."
  "threadlibc|; the thread is stopped for good and the module is out of service."
  "exit|The module called exit(3)"
)
for entry in "${cases[@]}"; do
  kind=${entry%%|*}
  text=${entry#*|}
  rm -f "$record"
  ZOK_TEST_RECORD_FILE=$record ZOK_TEST_CRASH_AT=Re_OnCycle ZOK_TEST_CRASH_KIND=$kind \
    start_host modules/zok_test_module.so
  wait_for_log LOG "$text"
  kill -0 $host || fail "$kind: the host died with its module"
  grep -q "crash $kind" "$record" || fail "$kind: the module never got to it"
  if [ "$kind" = threadfault ] || [ "$kind" = threadlibc ]; then
    # The module's own frame is named even when the C library faulted.
    if [ "$kind" = threadfault ]; then marker="worker faults here"; function=WorkerWritesThroughNull
    else marker="libc faults for the worker here"; function=WorkerPassesNullToLibc; fi
    line=$(grep -n "$marker" "$(dirname "$0")/../modules/test_module.cpp" | cut -d: -f1)
    log_has LOG "A thread of the module zok_test_module.so (tid " || fail "$kind: no thread id"
    log_has LOG "\"worker\") faulted: Segmentation fault (SIGSEGV) in $function() at " ||
      fail "$kind: the thread's name, the fault or the function is missing"
    log_has LOG "test_module.cpp:$line" || fail "$kind: the log does not name line $line"
  else
    log_has LOG "Module zok_test_module.so crashed while handling Re_OnCycle." ||
      fail "$kind: the log does not name the module and the call"
  fi
  if [ "$kind" = exit ]; then
    log_has LOG "The module called exit(3) in CrashIfAskedAt() at " ||
      fail "exit: the log does not say where the module called exit()"
  fi
  focus_host
  xdotool key Escape
  wait_exit $host 20
  [ "$EXIT_CODE" = 0 ] || fail "$kind: exit code $EXIT_CODE after Escape"
done

# SIGTERM to a healthy module saves its session, as Escape does.
session=sessions/zok_state_module.zok
export ZOK_TEST_RECORD_FILE=$record
rm -f "$record" "$session"
start_focused_host modules/zok_state_module.so
first_state_after 0 >/dev/null
xdotool key a
for _ in $(seq 100); do grep -q "^state counter=1 " "$record" && break; sleep 0.1; done
grep -q "^state counter=1 " "$record" || fail "the key never reached the module"
kill -TERM $host
wait_exit $host 30
[ "$EXIT_CODE" = 0 ] || fail "SIGTERM to a healthy module: exit code $EXIT_CODE"
[ -f "$session" ] || fail "SIGTERM to a healthy module: no session saved"
cp "$session" saved.zok

# SIGTERM while a frame spins: with the watchdog far off, and with it off.
for limit in 60 0; do
  set_hang_limit $limit
  from=$(wc -l <"$record")
  ZOK_TEST_STATE_SPIN_AT=20 start_host modules/zok_state_module.so
  for _ in $(seq 200); do tail -n +"$((from + 1))" "$record" | grep -q "^spin" && break; sleep 0.1; done
  tail -n +"$((from + 1))" "$record" | grep -q "^spin" || fail "limit $limit: the module never spun"
  kill -TERM $host
  wait_exit $host 20
  [ "$EXIT_CODE" = 0 ] || fail "limit $limit: exit code $EXIT_CODE after SIGTERM in a spin: $(cat host.err)"
  log_has LOG "The module did not return from Re_OnCycle after the quit request and was stopped" ||
    fail "limit $limit: the log does not say the frame was stopped"
  cmp -s "$session" saved.zok || fail "limit $limit: the saved session changed"
done

# The last saved session is still whole: the next start restores it.
set_hang_limit 1
from=$(wc -l <"$record")
start_host modules/zok_state_module.so
got=$(first_state_after "$from")
[ "${got%% items=*}" = "state counter=1" ] || fail "after the stopped runs: \"$got\""
if tail -n +"$((from + 1))" "$record" | grep -q firstrun; then fail "the session was not restored"; fi
kill -TERM $host
wait_exit $host 30
[ "$EXIT_CODE" = 0 ] || fail "the last run: exit code $EXIT_CODE"
echo "module hang: ok"
