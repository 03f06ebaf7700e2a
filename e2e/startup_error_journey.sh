#!/usr/bin/env bash
# Journey: `vbtx` where the control file cannot be opened (VBTX.CTL is a folder). The
# start-up program shows its error line and returns to the operating system; once the
# terminal is given back, the line stands on row 24, column 1, as the program showed it, and
# the status is 1.
# Usage: startup_error_journey.sh VBTX [TERM]
set -u
vbtx=$(realpath "$1")
term=${2:-xterm-256color}
. "$(dirname "$0")/tmux_harness.sh"

dir=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$dir"' EXIT
mkdir "$dir/VBTX.CTL"

# A shell that clears its screen, runs vbtx, notes its status and then waits silently, so
# the screen stays as vbtx left it.
e2e_start "$term" env -C "$dir" PS1='journey$ ' bash --norc --noprofile
e2e_check "shell prompt" e2e_wait_for 'journey$'
e2e_send -l "clear; '$vbtx'; echo \$? >status; read"
e2e_send Enter
ended() { [ -s "$dir/status" ]; }
wait_until() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -le $deadline ]; do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  e2e_screen
  return 1
}
e2e_check "the program ends" wait_until ended
error_line_on_row_24() { e2e_row 24 | grep -q '^Error #  75  in line #  [0-9]* *$'; }
e2e_check "the error line stands on row 24" error_line_on_row_24
nothing_above() { [ -z "$(e2e_screen | sed -n '1,23p' | tr -d ' \n')" ]; }
e2e_check "nothing else above it" nothing_above
status_1() { [ "$(cat "$dir/status")" = 1 ]; }
e2e_check "exit status 1" status_1
normal_screen() { [ "$(e2e_tmux display-message -p -t "$e2e_session" '#{alternate_on}')" = 0 ]; }
e2e_check "alternate screen left" normal_screen
e2e_finish
