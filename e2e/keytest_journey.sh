#!/usr/bin/env bash
# Journey: `vbtx keytest` in a real terminal reports the key states of the main keys.
# Usage: keytest_journey.sh VBTX TERM
set -u
vbtx=$1
term=${2:-xterm-256color}
. "$(dirname "$0")/tmux_harness.sh"

e2e_start "$term" "$vbtx" keytest
e2e_check "keytest starts" e2e_wait_for "VBTX KEYTEST"
e2e_check "terminal type shown" e2e_wait_for "Terminal type: $term"
title_on_blue() { e2e_screen_with_colours | head -1 | grep -q "44m VBTX KEYTEST"; }
e2e_check "title row is drawn on blue" title_on_blue

count=0
# press KEY STATE: sends one key and waits for its report.
press() {
  local key=$1 expected=$2
  count=$((count + 1))
  e2e_send "$key"
  if e2e_wait_for "Key #$count  key state:"; then
    local row
    row=$(e2e_row 5)
    case "$row" in
      *"key state: $expected "* | *"key state: $expected") echo "ok: $key gives $expected" ;;
      *) echo "FAILED: $key: expected key state $expected, the screen shows: $row"; e2e_failures=$((e2e_failures + 1)) ;;
    esac
  else
    echo "FAILED: $key gave no report"
    e2e_failures=$((e2e_failures + 1))
  fi
}

press F1 1
press S-F1 21
press S-F10 30
press C-Left 41
press Tab 50
press Enter 90
press F10 10
press Up 11
press PgDn 18
press C-Right 42
press C-PgUp 44
press C-PgDn 43
press C-Home 46
press C-End 45
press BTab 51
press S-F9 none
press a none
# F12 is the suite's Shift-strip key; a function key right after it counts as its Shift key.
# (The Linux console and rxvt send F12 as Shift+F2, and there the Shift key itself is read.)
case "$term" in
  linux* | rxvt*) ;;
  *)
    press F12 "Shift-strip key"
    press F6 26
    press F6 6
    ;;
esac

e2e_send Escape
e2e_check "first Esc reported" e2e_wait_for "key state: 99"
e2e_send Escape
e2e_check "Esc twice leaves" e2e_wait_for_exit
e2e_finish
