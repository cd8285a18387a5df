#!/usr/bin/env bash
# How start-up failures end the host: a missing own INI before anything
# else exists, a lock file or a starting folder it cannot use, and a
# failure in the second stage with its full report.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
make_tree "$1"
cd "$tree"

# No own INI: the first-stage box, on stderr here, and exit code 1.
mv zokhost.ini zokhost.ini.away
code=0
./zokhost 2>missing.err || code=$?
[ "$code" = 1 ] || fail "missing INI: exit code $code, expected 1"
grep -q "Zokwerk crashed at startup!" missing.err || fail "missing INI: no start-up box: $(cat missing.err)"
grep -q "Configuration manager crashed." missing.err || fail "missing INI: wrong text: $(cat missing.err)"
[ ! -f LOG ] || fail "missing INI: a log was written"
mv zokhost.ini.away zokhost.ini

# An own INI the host cannot start from says so, instead of listing the
# texts it lacks for no language.
own_ini_cases=(
  "empty::holds no settings"
  "garbage:\x89PNG\r\n\x1a\n...:holds no settings"
  "no language:[main]\ndebugmode=1\n:sets no language"
)
cp zokhost.ini zokhost.ini.good
for case in "${own_ini_cases[@]}" utf16; do
  if [ "$case" = utf16 ]; then
    iconv -f UTF-8 -t UTF-16 zokhost.ini.good >zokhost.ini
    expected="holds zero bytes"
  else
    IFS=: read -r name text expected <<<"$case"
    printf "$text" >zokhost.ini
  fi
  code=0
  ./zokhost 2>own.err || code=$?
  [ "$code" = 1 ] || fail "own INI ($case): exit code $code, expected 1"
  grep -qF "$expected" own.err || fail "own INI ($case): $(cat own.err)"
  ! grep -q "Missing string resources" own.err || fail "own INI ($case): lists missing texts"
done
cp zokhost.ini.good zokhost.ini

# A lock file that cannot be opened is no second instance: the box says
# what stands in the way.
rm -f "$XDG_RUNTIME_DIR/SingleInstancEMutexzokhost"
mkdir "$XDG_RUNTIME_DIR/SingleInstancEMutexzokhost"
code=0
./zokhost 2>lock.err || code=$?
[ "$code" = 1 ] || fail "lock: exit code $code, expected 1"
grep -qF "Cannot open the lock file that keeps a second host from running, \"$XDG_RUNTIME_DIR/SingleInstancEMutexzokhost\": Is a directory" lock.err ||
  fail "lock: $(cat lock.err)"
rmdir "$XDG_RUNTIME_DIR/SingleInstancEMutexzokhost"

# Started from a folder that has since been removed, the host cannot tell
# where relative module paths begin: it says so rather than guess.
mkdir gone
code=0
(cd gone && rmdir ../gone && "$tree/zokhost" 2>"$tree/gone.err") || code=$?
[ "$code" = 1 ] || fail "removed folder: exit code $code, expected 1"
grep -qF "Cannot tell the directory the host was started in: No such file or directory" gone.err ||
  fail "removed folder: $(cat gone.err)"

# A configuration file that cannot be read fails the second stage: the
# report names the failed start first and the cause below it.
rm config.ini
mkdir config.ini
code=0
./zokhost 2>stage2.err || code=$?
[ "$code" = 1 ] || fail "second stage: exit code $code, expected 1"
report=$(tr -d '\r' <stage2.err)
died_line=$(grep -n "Failed to initialize ZOK." <<<"$report" | head -1 | cut -d: -f1)
cause_line=$(grep -n "Cannot read the configuration file" <<<"$report" | head -1 | cut -d: -f1)
[ -n "$died_line" ] && [ -n "$cause_line" ] || fail "second stage: report incomplete: $report"
[ "$died_line" -lt "$cause_line" ] || fail "second stage: cause listed before the failed start"
log_has LOG "Zokwerk stops because of these errors" || fail "second stage: report not logged"
echo "start-up failures: ok"
