#!/usr/bin/env bash
# The crash screen stays legible: the crash picture has its message in the
# band its layout names, and with a crashed module and the console open over
# it the band shows that message, in the language in use, and no console
# text, at single and at double console size.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1
layout="$(dirname "$0")/../../host/console/crash_screen_layout.h"

# A layout constant, as the host and the picture's generator read it.
layout_value() {
  local value
  value=$(sed -n "s/^constexpr int $1 = \([0-9]*\);.*/\1/p" "$layout")
  [ -n "$value" ] || fail "$1 is not in $layout"
  echo "$value"
}
picture_width=$(layout_value kCrashPictureWidth)
half=$(layout_value kCrashPictureHalfHeight)
band=$(layout_value kCrashMessageBandHeight)

# fraction FILE W H X Y EXPRESSION: the share of a region's pixels for which
# the -fx expression holds.
fraction() {
  convert "$1" -crop "$2x$3+$4+$5" +repage -fx "($6) ? 1 : 0" -format '%[fx:mean]' info:
}
# Console text is white; the picture's message is a paler blue, so white is
# the console's alone. The noise over the screen adds the same grey to every
# channel and keeps the difference.
console_white='r > 0.43 && b - r < 0.1'

# The screen a window bigger than the double-size threshold needs.
start_big_xvfb() {
  start_x_server Xvfb Xvfb -screen 0 1600x1200x24 -nolisten tcp
}
enter_tree "$build" start_big_xvfb
cp "$build/tests/modules/zok_test_module.so" modules/
picture=zok/texture/bsod.png

# The picture: one half per language, each with its message in its band and
# nothing above it, where the console writes.
[ "$(identify -format %wx%h $picture)" = "${picture_width}x$((2 * half))" ] ||
  fail "the crash picture is $(identify -format %wx%h $picture)"
for top in 0 "$half"; do
  colours=$(convert $picture -crop "${picture_width}x$((half - band))+0+$top" +repage -format %k info:)
  [ "$colours" = 1 ] || fail "the half at row $top has $colours colours above its band"
  text=$(fraction $picture "$picture_width" "$band" 0 $((top + half - band)) 'r > 0.5')
  awk "BEGIN { exit !($text > 0.03) }" || fail "the band of the half at row $top holds no message: $text"
done

# shot LANGUAGE WIDTH HEIGHT THRESHOLD: the host's window with the crash
# screen, in shot.png.
shot() {
  sed -i "s/^language=.*/language=$1/; s/^DoubleSizeIfResolutionHighetThan=.*/DoubleSizeIfResolutionHighetThan=$4/" zokhost.ini
  sed -i "s/^WIDTH=.*/WIDTH=$2/; s/^HEIGHT=.*/HEIGHT=$3/" config.ini
  ZOK_TEST_CRASH_AT=Re_OnCycle ZOK_TEST_CRASH_KIND=null start_host modules/zok_test_module.so
  wait_for_log LOG "EModuleFault"
  sleep 0.5
  shot_window "$(host_window)" shot.png
  kill -TERM $host
  wait_exit $host 20
  [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
  [ "$(identify -format %wx%h shot.png)" = "$2x$3" ] || fail "the window is $(identify -format %wx%h shot.png)"
}

# similarity FILE W H Y TOP: how well the window's band (height H from row
# Y) matches the band of the picture's half at row TOP, scaled alike.
similarity() {
  convert "$1" -crop "$2x$3+0+$4" +repage -colorspace Gray band.png
  convert $picture -crop "${picture_width}x$band+0+$(($5 + half - band))" +repage \
    -resize "$2x$3!" -colorspace Gray reference.png
  compare -metric NCC band.png reference.png null: 2>&1 || true
}

# language width height threshold: double size when the width is above it.
for screen in "english 800 600 1600" "russian 800 600 1600" "russian 1280 720 1024"; do
  read -r language width height threshold <<<"$screen"
  shot "$language" "$width" "$height" "$threshold"
  cp shot.png "shot_${language}_$width.png"  # to look at, with ZOK_KEEP_TREE=1
  # The window's share of the band is the half's, rounded up.
  band_height=$(((height * band + half - 1) / half))
  band_top=$((height - band_height))
  where="$language at ${width}x$height"

  above=$(fraction shot.png "$width" 60 0 $((band_top - 60)) "$console_white")
  awk "BEGIN { exit !($above > 0.005) }" || fail "$where: no console text above the band: $above"
  inside=$(fraction shot.png "$width" "$band_height" 0 "$band_top" "$console_white")
  [ "$inside" = 0 ] || fail "$where: console text in the message band: $inside"

  own=0 other=$half
  [ "$language" = russian ] && own=$half other=0
  own_match=$(similarity shot.png "$width" "$band_height" "$band_top" $own)
  other_match=$(similarity shot.png "$width" "$band_height" "$band_top" $other)
  awk "BEGIN { exit !($own_match > 0.8 && $own_match > $other_match + 0.2) }" ||
    fail "$where: the band does not show its language's message: $own_match, against $other_match"
done
echo "crash screen: ok"
