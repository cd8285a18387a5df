#!/usr/bin/env bash
# Run from a folder whose name is not ASCII: every path the host and the
# module show, in the start-up box and in the log, reads as it is written.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1
make_tree "$build"
temp_dir parent
mv "$tree" "$parent/тест"
tree="$parent/тест"
start_xvfb
cd "$tree"

# The start-up box names the missing own INI.
mv zokhost.ini zokhost.ini.away
./zokhost 2>box.err || true
grep -qF "\"$tree/zokhost.ini\"" box.err || fail "start-up box: $(cat box.err)"
mv zokhost.ini.away zokhost.ini

# The log: the configuration file attached, the missing sample module, and
# a damaged session of the state module set aside.
cp "$build/tests/modules/state/zok_state_module.so" modules/
echo "not a session" >sessions/zok_state_module.zok
run_host true modules/zok_state_module.so
for text in \
  " $tree/config.ini attached at pos 1." \
  "The session file $tree/sessions/zok_state_module.zok could not be read; it was moved aside as $tree/sessions/zok_state_module.zok.bad"; do
  log_has LOG "$text" || { log_text LOG >&2; fail "the log lacks: $text"; }
done
[ -f sessions/zok_state_module.zok.bad ] || fail "the damaged session was not set aside"

run_host true
text="Module library \"$tree/modules/_TESSEL01.so\" not found."
log_has LOG "$text" || { log_text LOG >&2; fail "the log lacks: $text"; }
echo "cyrillic folder: ok"
