#!/usr/bin/env bash
# Journey: a user's first run of the suite in a fresh demo installation (`vbtx demo DIR`).
# From a shell prompt the user starts `vbtx`: the title screen, the document selection menu
# with the demo case (F12 shows the Shift strip and hides it again), F4 selects every
# document, Shift+F1 opens the viewer on the master document's first page, Shift+F6 goes back
# to the selection menu with the selection kept (on the way F5 shows the help page that the
# selection menu read from HELP.DAT), and Shift+F10 and Y end the system. The
# shell must then be back with the terminal as it was: the program's exit status is 0, the
# terminal settings (stty) are those from before the run and the pane has left the
# alternate screen. The selection file on disk holds the four documents.
#
# Usage: suite_demo_journey.sh VBTX [TERM] [shift|ctrl]
#   shift: the main-menu keys are sent as Shift+F1, Shift+F6, Shift+F10 (the default);
#   ctrl:  as Ctrl+F1, Ctrl+F6, Ctrl+F10, the alternatives for terminals that keep Shift+F keys.
set -u
vbtx=$(realpath "$1")
term=${2:-xterm-256color}
keys=${3:-shift}
. "$(dirname "$0")/tmux_harness.sh"

case "$keys" in
  shift) menu_key() { echo "S-F$1"; } ;;
  ctrl) menu_key() { echo "C-F$1"; } ;;
  *) echo "unknown key set: $keys"; exit 2 ;;
esac

dir=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$dir"' EXIT

if ! "$vbtx" demo "$dir/demo" >"$dir/demo.out" 2>&1; then
  echo "FAILED: vbtx demo"
  cat "$dir/demo.out"
  exit 1
fi
# "Demo installation in DIR: case HALVORSN, "Halvorsen v. Brightwater""
case_title=$(sed -n 's/^Demo installation in .*: case [^,]*, "\(.*\)"$/\1/p' "$dir/demo.out")
[ -n "$case_title" ] || { echo "FAILED: vbtx demo names no case"; cat "$dir/demo.out"; exit 1; }

# e2e_wait_for_any_case TEXT: waits until the screen shows TEXT in any mix of upper and lower
# case (the viewer shows a transcript's capitals as the converter wrote them).
e2e_wait_for_any_case() {
  local text=$1
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -le $deadline ]; do
    if e2e_screen | grep -qiF -- "$text"; then return 0; fi
    sleep 0.05
  done
  echo "timed out waiting for: $text"
  e2e_screen
  return 1
}
# wait_until COMMAND...: runs the command until it succeeds, for at most E2E_TIMEOUT seconds.
wait_until() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -le $deadline ]; do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  return 1
}
row_starts_with() { case "$(e2e_row "$1")" in "$2"*) return 0 ;; *) return 1 ;; esac; }
# The selected count is drawn over row 2's first columns; it shows when the row starts with it.
wait_for_count() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -le $deadline ]; do
    if row_starts_with 2 " $1 "; then return 0; fi
    sleep 0.05
  done
  echo "row 2 does not show $1 selected: $(e2e_row 2)"
  return 1
}

# A shell of its own in the pane, so that the journey sees what the user sees after the end.
e2e_start "$term" env -C "$dir/demo" PS1='journey$ ' HOME="$dir" bash --norc --noprofile
e2e_check "shell prompt" e2e_wait_for 'journey$'
e2e_send -l "stty -g >../stty.before; '$vbtx'; echo \"vbtx ended with \$?\"; stty -g >../stty.after"
e2e_send Enter

e2e_check "title screen" e2e_wait_for "V e r b a t r i x - KQ"
e2e_check "title screen waits for a key" e2e_wait_for "Press any key to continue."
e2e_send Space

e2e_check "selection menu shows the demo case" e2e_wait_for "CASE  $case_title"
e2e_check "column headings" e2e_wait_for "WITNESS           VOL#  T-DATE   -- PAGES --  TYPE  FILENAME"
e2e_check "main strip" e2e_wait_for " F1=Prv-Page  F2=Nxt-Page  F3=Select  F4=Select-All"
e2e_check "nothing selected yet" wait_for_count 0
four_documents() { [ -n "$(e2e_row 7 | cut -c2-6 | tr -d ' ')" ] && [ "$(e2e_row 7 | cut -c2-6 | tr -d ' ')" = 4 ] \
                     && [ -z "$(e2e_row 8 | tr -d ' ')" ]; }
e2e_check "four documents listed" four_documents
# Row 4 is document 1's line, with the pointer (a character of three bytes) in column 1.
witness=$(e2e_row 4 | sed 's/^►/ /' | cut -c8-25 | sed 's/ *$//')
echo "master document's witness: $witness"

# The Linux console's F11 and F12 are its Shift+F1 and Shift+F2, and there the Shift keys
# themselves show the strip; on every other terminal F12 shows it.
if [ "$term" != linux ]; then
  e2e_send F12
  e2e_check "F12 shows the Shift strip" e2e_wait_for " F1=View/Edit  F2=Rprts  F3=AutoSmry"
  e2e_send F12
  e2e_check "F12 again hides it" e2e_wait_for " F1=Prv-Page  F2=Nxt-Page"
fi

e2e_send F4
e2e_check "F4 selects all four" wait_for_count 4
master_in_row_1() { e2e_row 1 | cut -c41- | grep -qF "  $witness  "; }
e2e_check "master document's witness in row 1" master_in_row_1

e2e_send "$(menu_key 1)"
e2e_check "viewer on the master document" e2e_wait_for "Witness $witness"
e2e_check "viewer shows page 1" e2e_wait_for "Page 1"
# The first lines of samples/halvorsen-ackerly-vol1.txt, the master document of the demo case.
e2e_check "first document's text" e2e_wait_for_any_case "SUPERIOR COURT OF THE STATE OF COLUMBIA"
e2e_check "first document's text, line 12" e2e_wait_for_any_case "DEPOSITION OF DESMOND ACKERLY"

# The help page the selection menu took from HELP.DAT reaches the viewer's F5.
help_line=$(tr -d '\r' <"$dir/demo/HELP.DAT" | sed -n '/[^ ]/{s/^ *//;s/ *$//;p;q}')
e2e_send F5
e2e_check "F5 shows the help page of HELP.DAT" e2e_wait_for "$help_line"
e2e_send Space
e2e_check "any key goes back to the text" e2e_wait_for "Witness $witness"

e2e_send "$(menu_key 6)"
e2e_check "back in the selection menu" e2e_wait_for "CASE  $case_title"
e2e_check "the selection is kept" wait_for_count 4

e2e_send "$(menu_key 10)"
e2e_check "quit question" e2e_wait_for "QUIT ? <Y/N>"
e2e_send y
e2e_check "vbtx ends with status 0" e2e_wait_for "vbtx ended with 0"
prompt_is_last_line() { [ "$(e2e_screen | sed '/^ *$/d' | tail -1)" = 'journey$' ]; }
e2e_check "the shell is back" wait_until prompt_is_last_line
settings_restored() { [ -s "$dir/stty.before" ] && cmp -s "$dir/stty.before" "$dir/stty.after"; }
e2e_check "terminal settings restored" settings_restored
normal_screen() { [ "$(e2e_tmux display-message -p -t "$e2e_session" '#{alternate_on}')" = 0 ]; }
e2e_check "alternate screen left" normal_screen
cursor_shown() { [ "$(e2e_tmux display-message -p -t "$e2e_session" '#{cursor_flag}')" = 1 ]; }
e2e_check "cursor shown" cursor_shown
selection_file() { od -An -v -td2 -w2 "$dir/demo/VBTX.SEL" | tr -d ' ' | head -5 | paste -sd,; }
selection_saved() { [ "$(selection_file)" = "4,1,2,3,4" ]; }
e2e_check "selection file holds the four documents" selection_saved
e2e_send -l "exit"
e2e_send Enter
e2e_check "shell ends" e2e_wait_for_exit
e2e_finish
