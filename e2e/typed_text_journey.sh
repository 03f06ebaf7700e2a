#!/usr/bin/env bash
# Journey: text beyond ASCII pasted into the viewer's fields on the demo case, in a real
# terminal. "café — “quoted” naïve" pasted as a cross-reference is stored in code page 437
# with the importer's forms of the dash and the quotes, and shown so under its line; the
# keyword "C—Span" pasted on the keyword list screen becomes "C-Span", the form the importer
# gave the transcript's own dashes between two words. Usage: typed_text_journey.sh VBTX [TERM]
set -u
vbtx=$(realpath "$1")
term=${2:-xterm-256color}
. "$(dirname "$0")/tmux_harness.sh"

dir=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$dir"' EXIT
if ! "$vbtx" demo "$dir" >/dev/null 2>&1; then
  echo "vbtx demo could not make the demo installation: the journey is skipped"
  exit $E2E_SKIP
fi

e2e_start "$term" env -C "$dir" "$vbtx"
e2e_check "title screen" e2e_wait_for "Press any key to continue."
e2e_send Space
e2e_check "selection menu of the demo case" e2e_wait_for "DESMOND ACKERLY"
e2e_send F3
e2e_send S-F1
e2e_check "the viewer shows the first page" e2e_wait_for "Witness DESMOND ACKERLY"

# F7 Add on page 1 line 1: the text pasted in one piece.
e2e_send F7
e2e_check "annotation prompt" e2e_wait_for "<A>dd or <D>elete ?"
e2e_send a 1 Enter 1 Enter
e2e_check "cross-reference field" e2e_wait_for "[_______"
e2e_send -l "café — “quoted” naïve"
e2e_check "the field shows the folded text" e2e_wait_for 'café -- "quoted" naïve'
e2e_send Enter
e2e_check "the cross-reference under its line" e2e_wait_for '[X] café -- "quoted" naïve'
in_the_file() { LC_ALL=C grep -qa "$(printf 'caf\202 -- "quoted" na\213ve')" "$dir/ACKERLY.E1"; }
e2e_check "stored in code page 437" in_the_file

# A keyword pasted with a typographic dash between two words.
e2e_send S-F2
e2e_check "keyword list screen" e2e_wait_for "1=Add Wrd  2=Delete"
e2e_send F1
e2e_send -l "C—Span"
e2e_send Enter
e2e_check "the keyword has the importer's hyphen" e2e_wait_for "C-Span_____"
e2e_send F10
e2e_send S-F10
e2e_check "quit question" e2e_wait_for "QUIT"
e2e_send y
e2e_check "the viewer ends" e2e_wait_for_exit
e2e_finish
