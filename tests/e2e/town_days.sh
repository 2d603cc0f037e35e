#!/bin/sh
# Plays ten town days in one language, then checks what the player would see and what was saved:
# the days-left text after day 10, and TURN and GOLD in the daily save and in slot 1.
# usage: town_days.sh GAME SAVETOOL SCRIPT DATA_DIR SHOTS_DIR KOR|ENG
set -e
game=$1 savetool=$2 script=$3 data=$4 shots=$5 lang=$6
rm -rf "$data"
mkdir -p "$data" "$shots"
cd "$shots"
"$game" --headless --seed 1 --ads none --lang "$lang" --data-dir "$data" --script "$script"

fail() { echo "town_days ($lang): $*" >&2; exit 1; }
case $lang in
  KOR) left='D-170' day='11\uc77c\uc9f8' ;;  # the dump writes Hangul escaped: 11일째
  *) left='170 days left' day='Day 11' ;;
esac
for screen in town_day11.json town_loaded.json; do
  grep -qF "$left" "$screen" || fail "$screen does not show '$left'"
  grep -qF "$day" "$screen" || fail "$screen does not show '$day'"
done
for slot in 0 1; do
  "$savetool" dump "$data/game$slot.sav" > "$data/slot$slot.json" || fail "slot $slot cannot be read"
  grep -q '"TURN" : 10,\{0,1\}$' "$data/slot$slot.json" || fail "slot $slot does not hold TURN 10"
  grep -q '"GOLD" : 1900,\{0,1\}$' "$data/slot$slot.json" || fail "slot $slot does not hold GOLD 1900"
done
echo "town_days ($lang): ten days, TURN 10, GOLD 1900"
