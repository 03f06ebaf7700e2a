#!/usr/bin/env bash
# Journey: `vbtx` in an empty folder: the title screen, the set-up utility (the control file
# is not signed yet), Save, the boot drive question answered with C, then case maintenance,
# which this installation may not have yet; Esc there ends the system and gives the terminal
# back. Usage: suite_fresh_install_journey.sh VBTX [TERM]
set -u
vbtx=$(realpath "$1")
term=${2:-xterm-256color}
. "$(dirname "$0")/tmux_harness.sh"

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

e2e_start "$term" env -C "$dir" "$vbtx"
e2e_check "title screen" e2e_wait_for "V e r b a t r i x - KQ"
e2e_check "title screen waits for a key" e2e_wait_for "Press any key to continue."
e2e_send Space
e2e_check "set-up utility runs for the unsigned control file" e2e_wait_for "CONTROL FILE INITIALIZATION"
e2e_send Space
e2e_check "main menu of the set-up utility" e2e_wait_for "1. Screen  Setup"
e2e_send 0
e2e_check "save question" e2e_wait_for "Press <S>ave"
e2e_send S
e2e_check "boot drive question" e2e_wait_for "Which disk drive does your computer boot from"
e2e_send C
signed() { [ "$(stat -c %s "$dir/VBTX.CTL" 2>/dev/null)" = 532 ]; }
e2e_check "no case yet: on to case maintenance" e2e_wait_for "VBTX007"
e2e_send Escape
e2e_check "Esc ends the system" e2e_wait_for_exit
e2e_check "control file is 532 bytes" signed
e2e_finish
