#!/usr/bin/env bash
# Journey: case maintenance in a real terminal. From the selection menu of a ready
# installation the user goes to case maintenance (Shift+F5), establishes a new case (F6),
# adds two freshly imported transcripts, one by typing its ID (F1) and one picked from the
# full-text directory (F1, F9), sees both marked "*" as not indexed in the listing (F3), runs
# the indexing run (F4), sees the marks gone, prints the listing (F7), goes back to the selection menu (F10), which
# lists the new case's documents, and ends the system; the terminal is given back in its
# ordinary modes. The master index is then checked by a search with and without it.
# Usage: casemaint_journey.sh VBTX [TERM]
set -u
vbtx=$(realpath "$1")
term=${2:-xterm-256color}
here=$(cd "$(dirname "$0")" && pwd)
samples="$here/../samples"
. "$here/tmux_harness.sh"

dir=$(mktemp -d)
# The harness's own clean-up (its tmux server) runs as well.
trap 'e2e_cleanup; rm -rf "$dir"' EXIT

install="$dir/suite"
docs="$dir/docs"
mkdir -p "$docs"
if ! "$vbtx" demo "$install" >"$dir/setup.log" 2>&1 ||
  ! "$vbtx" import "$samples/halvorsen-ackerly-vol1.txt" --name ACK --volume 1 --witness "DESMOND ACKERLY" \
    --out "$docs" >>"$dir/setup.log" 2>&1 ||
  ! "$vbtx" import "$samples/halvorsen-pellington-vol2.txt" --name PEL --volume 2 --witness "NORA PELLINGTON" \
    --out "$docs" >>"$dir/setup.log" 2>&1; then
  echo "FAILED: the installation and the imports"
  cat "$dir/setup.log"
  exit 1
fi

# The documents lie on drive D:. After the suite ends, the pane reports the exit status and
# whether the terminal is back in its ordinary line modes.
e2e_start "$term" env -C "$install" VBTX_DRIVE_D="$docs" VBTX_PRINTER="file:$dir/listing.prn" \
  sh -c '"$@"; status=$?; if stty -a | grep -q " icanon" && stty -a | grep -q " echo "; then modes=ordinary; else modes=raw; fi; echo "SUITE ENDED $status $modes"; sleep 600' \
  journey "$vbtx"

e2e_check "title screen" e2e_wait_for "Press any key to continue."
e2e_send Space
e2e_check "selection menu of the sample case" e2e_wait_for "MASTER DOCUMENT"
e2e_send S-F5
e2e_check "case maintenance menu" e2e_wait_for "Press function key for desired option"

# F6: establish the case JOURNEY.
e2e_send F6
e2e_check "establishment screen" e2e_wait_for "ESTABLISH A NEW CASE FILE"
e2e_check "case ID field" e2e_wait_for "CASE ID    >>   <________.CAS>"
e2e_send journey Enter
e2e_check "ID taken in upper case, title asked" e2e_wait_for "CASE TITLE  >>"
e2e_check "ID shown in upper case" e2e_wait_for "<JOURNEY_.CAS>"
e2e_send "Journey v. Test" Enter
e2e_check "case created" e2e_wait_for "Case file JOURNEY has been created"
e2e_send Enter
e2e_check "menu shows the new case" e2e_wait_for "CASE ID   JOURNEY"
e2e_check "new case has no documents" e2e_wait_for "DOCUMENT COUNT  0"

# F1: add D:ACK volume 1 by typing its ID.
e2e_send F1
e2e_check "add-a-document screen" e2e_wait_for "F9=Directory"
e2e_send "d:ack" Enter
e2e_check "ID taken in upper case" e2e_wait_for "DOCUMENT ID >>   D:ACK "
e2e_send 1 Enter
e2e_check "document information of ACK" e2e_wait_for "2. WITNESS            DESMOND ACKERLY"
e2e_check "its pages" e2e_wait_for "PAGES               1 - 42"
e2e_check "correct-file question" e2e_wait_for "IS THIS THE CORRECT FILE ? (Y/N) <Y>"
e2e_send y
e2e_check "information question" e2e_wait_for "IS THE FILE INFORMATION CORRECT ? (Y/N) <Y>"
e2e_send Enter
e2e_check "ACK added" e2e_wait_for "THIS DOCUMENT HAS BEEN ADDED TO THE CASE FILE."
e2e_send Enter
e2e_check "one document" e2e_wait_for "DOCUMENT COUNT  1"

# F1, F9: add PEL volume 2 from the full-text directory of D:.
e2e_send F1
e2e_check "add-a-document screen again" e2e_wait_for "F9=Directory"
e2e_send F9
e2e_check "full-text directory" e2e_wait_for "FULL TEXT FILE DIRECTORY"
e2e_check "directory path asked" e2e_wait_for "Enter directory path."
e2e_send "d:" Enter
e2e_check "directory listing of D:" e2e_wait_for "DIRECTORY FOR: D:"
e2e_check "ACK listed" e2e_wait_for "ACK      vol 1"
e2e_check "PEL listed" e2e_wait_for "PEL      vol 2"
e2e_send Down Enter
e2e_check "picked name in the ID field" e2e_wait_for "DOCUMENT ID >>   D:PEL                  VOL #   2"
e2e_check "document information of PEL" e2e_wait_for "2. WITNESS            NORA PELLINGTON"
e2e_send y
e2e_check "information question for PEL" e2e_wait_for "IS THE FILE INFORMATION CORRECT ? (Y/N) <Y>"
e2e_send Enter
e2e_check "PEL added" e2e_wait_for "THIS DOCUMENT HAS BEEN ADDED TO THE CASE FILE."
e2e_send Enter
e2e_check "two documents" e2e_wait_for "DOCUMENT COUNT  2"

# listing_row NAME: the row of the document listing that names NAME.
listing_row() { e2e_screen | grep -F -- "$1" | head -1; }
marked() { listing_row "$1" | grep -qF -- "*$2"; }
unmarked() { listing_row "$1" | grep -qF -- " $2" && ! listing_row "$1" | grep -qF -- "*"; }
# wait_until COMMAND...: polls the check until it holds, as e2e_wait_for does for a text.
wait_until() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -le $deadline ]; do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  e2e_screen
  return 1
}

# F3: both documents not yet indexed.
e2e_send F3
e2e_check "document listing" e2e_wait_for "F7=PRINT DOCUMENT LIST"
e2e_check "ACK listed first (witness order)" e2e_wait_for "    1 DESMOND ACKERLY    1"
e2e_check "PEL listed second" e2e_wait_for "    2 NORA PELLINGTON    2"
e2e_check "ACK marked as not indexed" wait_until marked "DESMOND ACKERLY" "D:ACK"
e2e_check "PEL marked as not indexed" wait_until marked "NORA PELLINGTON" "  D:PEL"
e2e_send F10
e2e_check "back on the menu" e2e_wait_for "Press function key for desired option"

# F4: the indexing run.
e2e_send F4
e2e_check "indexing notice" e2e_wait_for "This procedure will index all documents in the case"
e2e_check "indexing question" e2e_wait_for "Do you wish to continue  N"
e2e_send y
e2e_check "menu after the indexing run" e2e_wait_for "Press function key for desired option"

# F3: the marks have gone.
e2e_send F3
e2e_check "document listing after indexing" e2e_wait_for "F7=PRINT DOCUMENT LIST"
e2e_check "ACK listed" e2e_wait_for "DESMOND ACKERLY"
e2e_check "ACK no longer marked" wait_until unmarked "DESMOND ACKERLY" "D:ACK"
e2e_check "PEL no longer marked" wait_until unmarked "NORA PELLINGTON" "  D:PEL"

# F7 prints the listing (here into a file) and returns to the menu.
e2e_send F7
e2e_check "back on the menu after printing" e2e_wait_for "Press function key for desired option"
printed() {
  grep -q "DOCUMENT LISTING" "$dir/listing.prn" && grep -q "NORA PELLINGTON .* D:PEL" "$dir/listing.prn" &&
    [ "$(tail -c 1 "$dir/listing.prn" | od -An -tx1 | tr -d ' ')" = 0c ]
}
e2e_check "listing printed with both documents and a form feed" wait_until printed

# F10: the selection menu lists the new case; Shift+F10 ends the system.
e2e_send F10
e2e_check "selection menu of the new case" e2e_wait_for "CASE  Journey v. Test"
e2e_check "its documents" e2e_wait_for "NORA PELLINGTON"
e2e_send S-F10
e2e_check "quit question" e2e_wait_for "QUIT ? <Y/N>"
e2e_send y
e2e_check "the suite ends with status 0, the terminal in its ordinary modes" \
  e2e_wait_for "SUITE ENDED 0 ordinary"
alternate_screen_off() { [ "$(e2e_tmux display-message -p -t "$e2e_session" '#{alternate_on}')" = 0 ]; }
e2e_check "the terminal has left the alternate screen" alternate_screen_off

# The master index now finds what a search without it finds, in both documents.
hits_with_index=$(cd "$install" && VBTX_DRIVE_D="$docs" "$vbtx" search JOURNEY brightwater 2>&1 | tail -1)
hits_without=$(cd "$install" && VBTX_DRIVE_D="$docs" "$vbtx" search JOURNEY brightwater --no-index 2>&1 | tail -1)
index_finds_all() {
  [ "$hits_with_index" = "$hits_without" ] && [ "${hits_with_index%% *}" -ge 2 ] 2>/dev/null
}
e2e_check "the master index finds the hits of both documents ($hits_with_index / $hits_without)" index_finds_all
e2e_finish
