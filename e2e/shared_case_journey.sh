#!/usr/bin/env bash
# Journey: two stations on one installation. Two suites run at once in two terminals on the
# demo case; both go to case maintenance. Station A adds a document while station B's menu
# stays open; then B adds another. Both documents end in the case with their own serials, and
# each station's listing shows both. Both suites then end normally.
# Usage: shared_case_journey.sh VBTX [TERM]
set -u
vbtx=$(realpath "$1")
term=${2:-xterm-256color}
here=$(cd "$(dirname "$0")" && pwd)
samples="$here/../samples"
. "$here/tmux_harness.sh"

dir=$(mktemp -d)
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
case_id=$(head -c 10 "$install/VBTX.CTL" | cut -c3-10 | tr -d ' ')
listed() { (cd "$install" && VBTX_DRIVE_D="$docs" "$vbtx" case list "$case_id") | tail -n +3; }
before=$(listed | wc -l)

# station NAME: the commands that follow talk to that station's terminal.
station() { e2e_session=$1; }
start_station() {
  station "$1"
  e2e_start "$term" env -C "$install" VBTX_DRIVE_D="$docs" \
    sh -c '"$@"; echo "SUITE ENDED $?"; sleep 600' journey "$vbtx"
  e2e_check "$1: title screen" e2e_wait_for "Press any key to continue."
  e2e_send Space
  e2e_check "$1: selection menu of the demo case" e2e_wait_for "MASTER DOCUMENT"
  e2e_send S-F5
  e2e_check "$1: case maintenance menu" e2e_wait_for "Press function key for desired option"
  e2e_check "$1: the demo case's documents" e2e_wait_for "DOCUMENT COUNT  $before"
}
# add_document STATION ID VOLUME WITNESS
add_document() {
  station "$1"
  e2e_send F1
  e2e_check "$1: add-a-document screen" e2e_wait_for "F9=Directory"
  e2e_send "$2" Enter
  e2e_send "$3" Enter
  e2e_check "$1: document information of $2" e2e_wait_for "2. WITNESS            $4"
  e2e_send y
  e2e_check "$1: information question" e2e_wait_for "IS THE FILE INFORMATION CORRECT ? (Y/N) <Y>"
  e2e_send Enter
  e2e_check "$1: $2 added" e2e_wait_for "THIS DOCUMENT HAS BEEN ADDED TO THE CASE FILE."
  e2e_send Enter
}

start_station A
start_station B

# A adds while B's menu is open; then B adds on the case as it now is on disk.
add_document A "d:ack" 1 "DESMOND ACKERLY"
station A
e2e_check "A: one more document" e2e_wait_for "DOCUMENT COUNT  $((before + 1))"
station B
e2e_check "B: its menu still open" e2e_wait_for "Press function key for desired option"
add_document B "d:pel" 2 "NORA PELLINGTON"
e2e_check "B: both new documents counted" e2e_wait_for "DOCUMENT COUNT  $((before + 2))"

# Each station's listing shows both documents.
for s in A B; do
  station $s
  e2e_send F3
  e2e_check "$s: document listing" e2e_wait_for "F7=PRINT DOCUMENT LIST"
  e2e_check "$s: A's document listed" e2e_wait_for "DESMOND ACKERLY"
  e2e_check "$s: B's document listed" e2e_wait_for "NORA PELLINGTON"
  e2e_send F10
  e2e_check "$s: back on the menu" e2e_wait_for "Press function key for desired option"
done

# On disk: every document once, and serials never handed out twice.
both_once() {
  [ "$(listed | wc -l)" -eq $((before + 2)) ] && [ "$(listed | grep -c 'D:ACK')" -eq 1 ] &&
    [ "$(listed | grep -c 'D:PEL')" -eq 1 ]
}
e2e_check "the case holds both documents once" both_once
serials_unique() {
  local count serials
  count=$(od -An -tu2 -j0 -N2 "$install/$case_id.CAS" | tr -d ' ')
  serials=$(for n in $(seq 1 "$count"); do od -An -tu2 -j$((n * 128 + 108)) -N2 "$install/$case_id.CAS"; done |
    tr -d ' ' | sort -n | uniq | wc -l)
  [ "$serials" -eq "$count" ] && [ "$count" -eq $((before + 2)) ]
}
e2e_check "every document has its own serial" serials_unique

for s in A B; do
  station $s
  e2e_send F10
  e2e_check "$s: selection menu" e2e_wait_for "MASTER DOCUMENT"
  e2e_send S-F10
  e2e_check "$s: quit question" e2e_wait_for "QUIT ? <Y/N>"
  e2e_send y
  e2e_check "$s: the suite ends with status 0" e2e_wait_for "SUITE ENDED 0"
done
e2e_finish
