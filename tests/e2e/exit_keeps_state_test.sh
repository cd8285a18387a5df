#!/usr/bin/env bash
# Nothing the user set is lost quietly at exit: the session is saved
# whatever happens to the log, missing folders are made, and what cannot
# be saved ends the run with a report that says why. A missing config.ini
# is no reason not to start.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1
enter_tree "$build"
cp "$build/tests/modules/state/zok_state_module.so" modules/
# expect_report TEXT: the run ended with the final report, and it holds TEXT.
expect_report() {
  [ "$EXIT_CODE" = 1 ] || fail "exit code $EXIT_CODE, expected 1 and a report of: $1"
  grep -qF -- "$1" host.err || fail "the report lacks \"$1\": $(cat host.err)"
}

# Without config.ini the host starts as it always does.
rm config.ini
run_host true
[ "$EXIT_CODE" = 0 ] || fail "without config.ini: exit code $EXIT_CODE"
! log_has LOG "Invalid setting" || fail "without config.ini: $(log_text LOG | grep 'Invalid setting')"

# A log that cannot be written costs no state.
replace_log() { rm LOG && mkdir LOG; }
run_host replace_log modules/zok_state_module.so
[ "$EXIT_CODE" = 0 ] || fail "unwritable log: exit code $EXIT_CODE: $(cat host.err)"
[ -f sessions/zok_state_module.zok ] || fail "unwritable log: no session saved"
grep -qF "Cannot write the log file" host.err || fail "unwritable log: not reported: $(cat host.err)"

# A session folder that does not exist yet is made.
sed -i 's|^SessionPath=.*|SessionPath=newsessions/|' zokhost.ini
run_host true modules/zok_state_module.so
[ "$EXIT_CODE" = 0 ] || fail "new session folder: exit code $EXIT_CODE: $(cat host.err)"
[ -f newsessions/zok_state_module.zok ] || fail "new session folder: no session saved"

# A setting that cannot be written back is in the report. (The start
# writes the module chosen, which config.ini does not hold yet.)
printf '[session]\n' >config.ini
replace_config() { rm config.ini && mkdir config.ini; }
run_host replace_config
expect_report "Configuration manager cannot save \"$tree/config.ini\""
log_has LOG "Configuration manager cannot save" || fail "config write-back: not in the log"
rmdir config.ini

# A session that cannot be saved at exit is in the report, with the cause.
mkdir 'newsessions/zok_state_module.$$$'
run_host true modules/zok_state_module.so
expect_report "crashed while handling Re_OnDestroy"
expect_report "Failed to save the session to \"$tree/newsessions/zok_state_module.\$\$\$\""
# The host's own error passed the module's handler once, not wrapped as a crash.
! grep -q "message handler with" host.err || fail "a host error was reported as a module crash: $(cat host.err)"
[ "$(grep -c "Cannot write the zok-file" host.err)" = 1 ] || fail "a host error was reported twice"
rmdir 'newsessions/zok_state_module.$$$'

# A folder where the session goes: the report says so, not "read-only".
rm newsessions/zok_state_module.zok
mkdir newsessions/zok_state_module.zok
run_host true modules/zok_state_module.so
expect_report "Cannot rename \"$tree/newsessions/zok_state_module.\$\$\$\" to \"$tree/newsessions/zok_state_module.zok\": Is a directory"
! grep -q "read-only" host.err || fail "a folder in the way was reported as read-only: $(cat host.err)"
echo "exit keeps state: ok"
