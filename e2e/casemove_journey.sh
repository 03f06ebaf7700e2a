#!/usr/bin/env bash
# Journey: `casemove` on the demo case in a real terminal: the introduction, the document
# list, the destination ARCHIVE below the program directory, F2 on the first document, F9,
# and the case file naming the moved document; a second casemove meanwhile is refused, and
# the suite started meanwhile says that the case is in use, on its own screen and on F5, and
# opens the case once casemove has ended.
# Usage: casemove_journey.sh VBTX CASEMOVE [TERM]
set -u
vbtx=$(realpath "$1")
casemove=$(realpath "$2")
term=${3:-xterm-256color}
. "$(dirname "$0")/tmux_harness.sh"

dir=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$dir"' EXIT
"$vbtx" demo "$dir" >/dev/null || { echo "FAILED: vbtx demo"; exit 1; }
mkdir "$dir/ARCHIVE"
original=$(cat "$dir/ACKERLY.T1" "$dir/ACKERLY.D1" "$dir/ACKERLY.X1" "$dir/ACKERLY.E1" | cksum)

e2e_start "$term" env -C "$dir" "$casemove" halvorsn
e2e_check "introduction" e2e_wait_for "The CASEMOVE utility allows you to move the KQ document files from"
e2e_send Enter
e2e_check "case name on the main screen" e2e_wait_for "Case file: HALVORSN"
e2e_check "destination asked for" e2e_wait_for "Type destination drive\\directory and press Enter:"
e2e_check "document list" e2e_wait_for "1    ACKERLY     1"
e2e_check "key strip" e2e_wait_for "1=Help  2=Select  3=DeSelect  4=Destination"

# A second mover on the same case, in a window of its own, is refused while the first holds
# the case file.
second=$("$casemove" 2>&1 </dev/null; true)
e2e_tmux new-window -d -t "$e2e_session" -n second env -C "$dir" TERM="$term" LANG=C.UTF-8 "$casemove" HALVORSN
second_screen() { e2e_tmux capture-pane -p -t "$e2e_session:second" 2>/dev/null; }
second_shows() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -le $deadline ]; do
    if second_screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.05
  done
  second_screen
  return 1
}
second_shows "Press any key to continue." && e2e_tmux send-keys -t "$e2e_session:second" Enter
e2e_check "second casemove is refused" second_shows "Case file is in use."
e2e_tmux send-keys -t "$e2e_session:second" Enter
usage() { case "$second" in *"CASEMOVE <casefilename>"*) return 0 ;; *) return 1 ;; esac; }
e2e_check "without a name the usage is printed" usage

# The suite on the same case, in a window of its own: case maintenance says the case is in
# use (not that there is none), and so does F5 for the case chosen from the list.
e2e_tmux new-window -d -t "$e2e_session" -n suite env -C "$dir" TERM="$term" LANG=C.UTF-8 "$vbtx"
suite_screen() { e2e_tmux capture-pane -p -t "$e2e_session:suite" 2>/dev/null; }
suite_shows() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -le $deadline ]; do
    if suite_screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.05
  done
  suite_screen
  return 1
}
suite_send() { e2e_tmux send-keys -t "$e2e_session:suite" "$@"; }
suite_shows "Press any key to continue." && suite_send Space
e2e_check "the suite says the case is in use" suite_shows "Case file HALVORSN is in use.  ENTER=Try again"
suite_send F5
suite_shows "Select a Case File:" && suite_send Enter
e2e_check "F5 says the chosen case is in use" suite_shows "Case file HALVORSN is in use.   Press ENTER to Continue."
suite_send Enter
suite_shows "Select a Case File:" && suite_send Escape

e2e_send archive Enter
e2e_check "destination chosen" e2e_wait_for "Destination:ARCHIVE\\"
e2e_send F2
selected() { e2e_row 8 | grep -q "√1    ACKERLY"; }
e2e_check "first document selected" selected
e2e_send F9
e2e_check "list read again with the new path" e2e_wait_for "1    ACKERLY     1         C    ARCHIVE\\"
moved() {
  [ ! -e "$dir/ACKERLY.T1" ] && [ ! -e "$dir/ACKERLY.E1" ] &&
    [ "$(cat "$dir/ARCHIVE/ACKERLY.T1" "$dir/ARCHIVE/ACKERLY.D1" "$dir/ARCHIVE/ACKERLY.X1" "$dir/ARCHIVE/ACKERLY.E1" | cksum)" = "$original" ]
}
e2e_check "files moved and equal" moved
e2e_send F10
e2e_check "F10 ends the program" e2e_wait_for_exit
suite_send Enter
e2e_check "the suite opens the case once casemove has ended" suite_shows "F10 - RETURN     TO DOCUMENT SELECTION MENU"
listed() { "$vbtx" case list HALVORSN --dir "$dir" | grep -q "ARCHIVE\\\\ACKERLY"; }
e2e_check "case file names the new place" listed
e2e_finish
