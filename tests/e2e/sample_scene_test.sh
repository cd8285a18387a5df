#!/usr/bin/env bash
# The sample module on the built host: its help text, the scene with its
# bloom at the default light, Space, the wheel (clamped at both ends), the
# quality keys and their announcements, Esc with a saved session, a restart
# that restores light and quality without a first run, and a hot reload of
# the library that keeps them and builds the scene again. Screenshots stay
# in the tree (ZOK_KEEP_TREE=1 keeps it) for a look.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
build=$1
enter_tree "$build"
copy_sample "$build"
# Log lines vanish at once, so they do not brighten the screenshots.
sed -i -e 's/^MessageDisplayTime=.*/MessageDisplayTime=1/' \
  -e 's/^MessageFadeOutTime=.*/MessageFadeOutTime=1/' \
  -e 's/^CheckIfModulesAreRecompiledPeriod=.*/CheckIfModulesAreRecompiledPeriod=200/' zokhost.ini

# expect_between FILE LOW HIGH: the picture's brightness lies in LOW...HIGH.
expect_between() {
  local value
  value=$(brightness "$1")
  [ "$value" -ge "$2" ] && [ "$value" -le "$3" ] || fail "$1: brightness $value, expected $2...$3"
}
start_sample() {
  start_host
  focus_host 'Loading "modules/content/box.MD2" ... OK'
  sleep 0.7
}
settle() { sleep 0.7; }

help_text=$(
  cat <<'TEXT'
 
/------------------------------------------------/
  "~" - включает/выключает консоль сообщений
  Колесо мыши - меняет яркость
  Пробел - устанавливает яркость в единицу
     (фильтр при этом выключается).
  "1" - полноэкранный 640х480
  "2" - полноэкранный 800х600
  "3" - полноэкранный 1024х768
  "Enter" - оконный режим.
  "4".."6" - переключают качество заблюривания
     (настройка действенна, как зонтик для рыбы)
  "Esc" - выход
  
  Для просмотра FPS'ов юзайте FRAPS
     (собственный индикатор я пока не доделал)
/------------------------------------------------/
TEXT
)

# 1. First start: the help text once, the default light 0.5 with its bloom.
start_sample
log=$(log_text LOG)
[[ "$log" == *"$help_text"* ]] || fail "the help text is not in the log as written"
[ "$(count_log_entries "  Колесо мыши - меняет яркость")" = 1 ] || fail "help text not written once"
shot_window "$window" default.png
[ "$(identify -format %wx%h default.png)" = 800x600 ] || fail "window is $(identify -format %wx%h default.png)"
expect_between default.png 15 75

# 2. Space: light 1, the plain scene, brighter than the default.
xdotool key space
settle
shot_window "$window" light_1.png
expect_between light_1.png 80 170
[ "$(brightness light_1.png)" -gt $(($(brightness default.png) + 25)) ] || fail "Space did not brighten"

# 3. The wheel: far forward washes the picture out at the highest light;
# 650 notches back from there reach 0.5 only if the light stopped at 7.
xdotool click --repeat 800 --delay 2 4
settle
shot_window "$window" wheel_highest.png
expect_between wheel_highest.png 200 255
xdotool click --repeat 650 --delay 2 5
settle
shot_window "$window" wheel_back.png
expect_between wheel_back.png 15 75
# Far back stops at 0.2; 30 notches forward then give 0.5 again.
xdotool click --repeat 200 --delay 2 5
settle
shot_window "$window" wheel_lowest.png
expect_between wheel_lowest.png 5 60
xdotool click --repeat 30 --delay 2 4
settle
shot_window "$window" wheel_default.png
expect_between wheel_default.png 15 75

# 4. Keys 4 to 6 set the blur quality and announce it.
for key in 4 5 6; do
  xdotool key "$key"
  settle
  shot_window "$window" "quality_$((key - 3)).png"
  expect_between "quality_$((key - 3)).png" 15 75
done
announcements=$(log_text LOG | grep -F "Качество заблюривания" || true)
[ "$announcements" = "$(printf '%s\n' 'Качество заблюривания: НИЗКОЕ' \
  'Качество заблюривания: СРЕДНЕЕ' 'Качество заблюривания: ВЫСОКОЕ')" ] ||
  fail "announcements: $announcements"

# 5. Light 1 and quality 1, then Esc: exit code 0 and a saved session.
xdotool key space
xdotool key 4
settle
xdotool key Escape
wait_exit $host 20
[ "$EXIT_CODE" = 0 ] || fail "Esc: exit code $EXIT_CODE"
[ -s sessions/_TESSEL01.zok ] || fail "no session saved"
mv LOG first.LOG

# 6. A restart restores light 1 and quality 1: no first run makes new settings.
start_sample
wait_for_log LOG "Tessel01 settings restored: light 1.00, quality 1"
[ "$(count_log_entries "  Колесо мыши - меняет яркость")" = 1 ] || fail "help text not written once after the restore"
shot_window "$window" restored.png
expect_between restored.png 80 170

# 7. A rebuilt library is swapped in: light and quality carry over, the
# help text is written again and the scene is loaded anew.
cp modules/_TESSEL01.so modules/_TESSEL01.so.new
touch modules/_TESSEL01.so.new
mv -f modules/_TESSEL01.so.new modules/_TESSEL01.so
wait_for_log LOG "Trying to replace the module _TESSEL01.so with the new, recompiled version..."
wait_for_count 'Tessel01 settings restored: light 1.00, quality 1' 2
[ "$(count_log_entries "  Колесо мыши - меняет яркость")" = 2 ] || fail "help text not written after the reload"
wait_for_count 'Loading "modules/content/box.MD2" ... OK' 2
settle
shot_window "$window" reloaded.png
expect_between reloaded.png 80 170
kill -0 $host || fail "the host died in the reload"
xdotool key Escape
wait_exit $host 20
[ "$EXIT_CODE" = 0 ] || fail "Esc after the reload: exit code $EXIT_CODE"
echo "sample scene: ok"
