# Shared helpers of the end-to-end tests. Each test builds its own copy of
# the runnable tree in a temporary folder, so tests never touch build/.
# Sourcing this file sets the test's EXIT trap: whatever the test started
# in the background (the host, the X server) is stopped and every
# temporary folder made here is removed; ZOK_KEEP_TREE=1 keeps the trees.
# Tests set no EXIT trap of their own.

# What the EXIT trap removes: trees (and folders like them), and the rest.
zok_trees=()
zok_scratch=()

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# temp_dir NAME: a new temporary folder, its path in the variable NAME;
# removed at exit like a tree.
temp_dir() {
  local path
  path=$(mktemp -d -t zoke2e.XXXXXX)
  zok_trees+=("$path")
  printf -v "$1" %s "$path"
}

# Each test takes the host's single-instance lock in a folder of its own,
# so tests never stand in each other's way or in that of a host a
# developer is running.
XDG_RUNTIME_DIR=$(mktemp -d -t zokrun.XXXXXX)
zok_scratch+=("$XDG_RUNTIME_DIR")
export XDG_RUNTIME_DIR

# The host first, so that it does not outlive its X server; the server is
# stopped, not killed, so that its lock and socket go with it.
zok_cleanup() {
  local pid
  for pid in $(jobs -p); do
    [ "$pid" = "${XVFB_PID:-}" ] || kill -KILL "$pid" 2>/dev/null || true
  done
  stop_xvfb
  if [ -z "${ZOK_KEEP_TREE:-}" ]; then
    rm -rf ${zok_trees[@]+"${zok_trees[@]}"}
  fi
  rm -rf ${zok_scratch[@]+"${zok_scratch[@]}"}
}
trap zok_cleanup EXIT

# make_tree BUILD_DIR: a fresh copy of the runnable tree in a new temporary
# folder, its path in $tree.
make_tree() {
  local build=$1
  temp_dir tree
  cp "$build/zokhost" "$build/zokprobe" "$build/zokhost.ini" "$build/config.ini" "$tree/"
  cp -r "$build/zok" "$tree/zok"
  mkdir -p "$tree/modules/copies" "$tree/sessions" "$tree/saves"
}

# enter_tree BUILD [X_SERVER]: a fresh runnable tree under an X server of
# its own (start_xvfb unless another is named), made the current folder.
enter_tree() {
  make_tree "$1"
  "${2:-start_xvfb}"
  cd "$tree"
}

# log_text FILE: the UTF-16 log as UTF-8, one entry a line.
log_text() {
  [ -f "$1" ] || return 0
  iconv -f UTF-16LE -t UTF-8 "$1" | sed 's/^\xEF\xBB\xBF//' | tr -d '\r'
}

# log_has FILE TEXT: the log holds TEXT. (Reading it whole first: grep -q
# quitting early would break the pipe under pipefail.)
log_has() {
  local text
  text=$(log_text "$1")
  grep -qF -- "$2" <<<"$text"
}

# count_log TEXT: how many entries of LOG hold TEXT; count_log_entries
# TEXT: how many are TEXT. (The end of a session load appends its "OK" to
# whatever entry came last, so whole entries are for lines logged apart.)
count_log() {
  local text
  text=$(log_text LOG)
  grep -cF -- "$1" <<<"$text" || true
}
count_log_entries() {
  local text
  text=$(log_text LOG)
  grep -cxF -- "$1" <<<"$text" || true
}

# wait_for_count TEXT N [SECONDS]: waits until N entries of LOG hold TEXT,
# and fails if more do.
wait_for_count() {
  local limit=${3:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    [ "$(count_log "$1")" -ge "$2" ] && break
    sleep 0.1
  done
  [ "$(count_log "$1")" = "$2" ] || fail "the log holds \"$1\" $(count_log "$1") times, not $2"
}

# wait_for_log FILE TEXT [SECONDS]: waits until the log holds TEXT.
wait_for_log() {
  local file=$1 text=$2 limit=${3:-20} i
  for ((i = 0; i < limit * 10; i++)); do
    if log_has "$file" "$text"; then return 0; fi
    sleep 0.1
  done
  echo "--- log ---" >&2
  log_text "$file" >&2
  if [ -f host.err ]; then
    echo "--- standard error ---" >&2
    cat host.err >&2
  fi
  fail "log never showed: $text"
}

# first_state_after LINE [TENTHS]: the first "state ..." line a module
# recorded in $record after line LINE (a module records its state at its
# first frame), waiting up to TENTHS tenths of a second; empty when none came.
first_state_after() {
  local got="" _
  for _ in $(seq "${2:-150}"); do
    got=$(tail -n +"$(($1 + 1))" "$record" | grep -m1 '^state ' || true)
    [ -n "$got" ] && break
    sleep 0.1
  done
  printf '%s' "$got"
}

# last_state: the last "state ..." line in $record. expect_state STATE:
# waits up to five seconds for the module to record STATE as its last.
last_state() { grep '^state ' "$record" | tail -1; }
expect_state() {
  for _ in $(seq 50); do
    [ "$(last_state)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "state: \"$(last_state)\", expected \"$1\""
}

# wait_exit PID SECONDS: waits for a background process of this shell and
# sets EXIT_CODE (not printed: a command substitution could not wait for it).
wait_exit() {
  local pid=$1 limit=$2 i
  for ((i = 0; i < limit * 10; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      EXIT_CODE=0
      wait "$pid" || EXIT_CODE=$?
      return 0
    fi
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  fail "process $pid did not end within $limit s"
}

# start_host ARGS...: starts ./zokhost ARGS in the background ($host) with
# a fresh LOG and its standard error in host.err, and waits until it is in
# its main loop (host_start_limit seconds, 20 unless set).
start_host() {
  rm -rf LOG
  ./zokhost "$@" 2>host.err &
  host=$!
  wait_for_log LOG "Entering the main loop" "${host_start_limit:-20}"
}

# focus_host [TEXT]: finds the host's window ($window), waits for TEXT in
# the log when given, and gives the window the focus. The host looks for
# the focus only every 150 ms while it has none, hence the pause.
focus_host() {
  window=$(host_window)
  [ $# = 0 ] || wait_for_log LOG "$1"
  xdotool windowfocus --sync "$window"
  sleep 0.3
}

# start_focused_host ARGS...: the host started with ARGS, its window
# focused.
start_focused_host() {
  start_host "$@"
  focus_host
}

# run_host ACTION ARGS...: starts the host with ARGS, runs ACTION (a
# command; true for none) once the host is in its main loop, asks it to
# quit as a window manager would, and sets EXIT_CODE.
run_host() {
  local action=$1
  shift
  start_host "$@"
  "$action"
  kill -TERM $host
  wait_exit $host 30
}

# start_x_server NAME COMMAND...: starts an X server on a free display
# number (the command gets ":N" appended) and exports DISPLAY; stop_xvfb
# stops it, and the EXIT trap calls that.
start_x_server() {
  local name=$1 number
  shift
  for _ in 1 2 3 4 5; do
    number=$((200 + RANDOM % 600))
    [ -e "/tmp/.X11-unix/X$number" ] && continue
    "$@" ":$number" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
      if xdpyinfo -display ":$number" >/dev/null 2>&1; then
        export DISPLAY=":$number"
        return 0
      fi
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
  done
  fail "$name did not start"
}

start_xvfb() {
  start_x_server Xvfb Xvfb -screen 0 1024x768x24 -nolisten tcp
}

# An X server that can really switch video modes: the dummy driver with
# the modes of xorg-dummy.conf.
start_xorg_dummy() {
  start_x_server "Xorg with the dummy driver" Xorg \
    -config "$(dirname "${BASH_SOURCE[0]}")/xorg-dummy.conf" -noreset -nolisten tcp \
    -logfile "$XDG_RUNTIME_DIR/xorg.log"
}

# The screen's size now, "WxH".
screen_size() {
  xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p'
}

# stop_xvfb: stops the X server and waits for it (5 s, then it is killed).
stop_xvfb() {
  local pid=${XVFB_PID:-} i
  [ -n "$pid" ] || return 0
  XVFB_PID=
  kill "$pid" 2>/dev/null || true
  for ((i = 0; i < 50; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# pixel_at FILE X Y: the "r,g,b" of one pixel of a picture.
pixel_at() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 2p | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

# mean_colour FILE W H X Y: the average "r,g,b" of a region of a picture.
mean_colour() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -resize 1x1\! -depth 8 txt:- | sed -n 2p |
    sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

# The host's window on the test's display.
host_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --name '^ZOKHOST$' 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "the host's window never appeared"
}

# copy_sample BUILD: the sample module and its content into the tree.
copy_sample() {
  cp "$1/modules/_TESSEL01.so" modules/
  cp -r "$1/modules/content" modules/content
}

# shot_window WINDOW FILE: a screenshot of the window alone.
shot_window() {
  import -window "$1" "$2"
}

# brightness FILE: the mean grey of a picture, 0 to 255.
brightness() {
  convert "$1" -colorspace Gray -resize 1x1\! -format '%[fx:int(255*mean+0.5)]' info:
}
