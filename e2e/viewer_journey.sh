#!/usr/bin/env bash
# Journey: the viewer on the demo case. `vbtx demo` makes the installation; `vbtx` there goes
# through the title screen to the selection menu, where the first document is selected and
# shown with Shift+F1. On the keyword list screen the keyword "container" is added and counted;
# Nxt-KW steps through its hits on the text screen; F8 with the shortcut F8 adds an issue to
# the line of the last hit, and summarization mode opens the note editor for the same line.
# The [I] and [N] lines stand under the line; Shift+F6 leaves for the selection menu with
# SYSTEM.KWL written, and QUIT there ends the system. Usage: viewer_journey.sh VBTX [TERM]
set -u
vbtx=$(realpath "$1")
term=${2:-xterm-256color}
. "$(dirname "$0")/tmux_harness.sh"

dir=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$dir"' EXIT

if ! "$vbtx" demo "$dir" >/dev/null 2>"$dir.demo-error"; then
  echo "vbtx demo could not make the demo installation: the journey is skipped"
  cat "$dir.demo-error"
  rm -f "$dir.demo-error"
  exit $E2E_SKIP
fi
rm -f "$dir.demo-error"

# row_starts N TEXT: whether row N of the screen begins with TEXT.
row_starts() { case "$(e2e_row "$1")" in "$2"*) return 0 ;; *) return 1 ;; esac; }
# wait_row N TEXT: waits until row N begins with TEXT.
wait_row() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -le $deadline ]; do
    if row_starts "$1" "$2"; then return 0; fi
    sleep 0.05
  done
  echo "timed out waiting for row $1 to begin with: $2"
  e2e_screen
  return 1
}

e2e_start "$term" env -C "$dir" "$vbtx"
e2e_check "title screen" e2e_wait_for "Press any key to continue."
e2e_send Space
e2e_check "selection menu of the demo case" e2e_wait_for "DESMOND ACKERLY"
e2e_send F3
e2e_send S-F1
e2e_check "the viewer shows the first page" e2e_wait_for "Witness DESMOND ACKERLY"
e2e_check "page heading" wait_row 2 "   Page 1 "
e2e_check "text strip" e2e_wait_for "1=Nxt-KW 2=Nxt-MK 3=GoTo"

# A keyword on the keyword list screen, searched and counted at once.
e2e_send S-F2
e2e_check "keyword list screen" e2e_wait_for "1=Add Wrd  2=Delete"
e2e_send F1
e2e_send -l container
e2e_send Enter
count_shown() { row_starts 4 "  > container_" && [ "$(e2e_row 4 | cut -c53-56)" = "  13" ]; }
e2e_check "container found 13 times" e2e_wait_for "container____"
e2e_check "count in columns 53-56" count_shown
e2e_send F10
e2e_check "concordance of the keyword" e2e_wait_for "Concordance of container:  13 hits in this document"

# Stepping through the hits.
e2e_send F1
e2e_check "first hit at the top of the window" wait_row 2 " 8 Brightwater Container Lines,"
e2e_send F1
e2e_check "next hit, page 7 line 15" wait_row 2 "15 container seals?"

# An issue with summarization mode on: the note editor opens for the same line.
e2e_send F8
e2e_check "issue prompt with the summarization mode" e2e_wait_for "Summarization Mode is now ON/OFF"
e2e_send F8
e2e_check "issue text field" e2e_wait_for "[_______"
e2e_send -l SEALS
e2e_send Enter
e2e_check "the note editor opens" e2e_wait_for "Press F9 to end note OR <ESC> to cancel note."
e2e_send -l "seal note"
e2e_send F9
e2e_check "the line keeps its place" wait_row 2 "15 container seals?"
e2e_check "[I] line under the line" wait_row 3 "   [I] SEALS"
e2e_check "[N] line under it" wait_row 4 "   [N] seal note"
e2e_check "text strip again" e2e_wait_for "1=Nxt-KW 2=Nxt-MK 3=GoTo"
# Colours: the number of the hit line stands out from the number of a line without a hit,
# and the annotation lines share one colour of their own, not the colour of the text.
same_colours() { [ "$(e2e_cell_colours "$1" "$2")" = "$(e2e_cell_colours "$3" "$4")" ]; }
e2e_check "a line without a hit below them" row_starts 5 "16 "
e2e_check "hit line number in the keyword colours" eval '! same_colours 2 2 5 2'
e2e_check "[I] and [N] lines in one colour" same_colours 3 4 4 4
e2e_check "annotation lines not in the text colours" eval '! same_colours 3 4 5 4'

# Leaving for the selection menu.
e2e_send S-F6
e2e_check "back in the selection menu" e2e_wait_for "F3=Select  F4=Select-All"
kwl_written() { [ "$(stat -c %s "$dir/SYSTEM.KWL" 2>/dev/null)" = 966 ] && grep -q container "$dir/SYSTEM.KWL"; }
e2e_check "SYSTEM.KWL holds the keyword" kwl_written
e2e_send S-F10
e2e_check "quit question" e2e_wait_for "QUIT ? <Y/N>"
e2e_send y
e2e_check "the system ends" e2e_wait_for_exit
e2e_finish
