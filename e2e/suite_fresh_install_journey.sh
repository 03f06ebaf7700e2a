#!/usr/bin/env bash
# Journey: `vbtx` in an empty folder. The title screen; the set-up utility, because the
# control file is not signed yet; Save and the boot drive question answered with C; then
# case maintenance, because there is no case. Case maintenance asks for a case first: the
# journey establishes one (ID JOURNEY, a title of its own), returns with F10 to the selection
# menu, which shows the new, empty case, and ends the system with Shift+F10 and Y. The
# control file on disk must then be signed (532 bytes) and name the new case, and the
# terminal must be given back (exit status 0, the stty settings from before the run).
#
# An installation without case maintenance has a stand-in for it; the journey then leaves the
# stand-in with Esc, which ends the system.
#
# Drive C: is a folder of the journey's own. With the argument boot-drive it holds COMMAND.COM
# and a CONFIG.SYS in lower case with files=30 and buffers=10: the set-up utility then
# rewrites it (FILES=30, BUFFERS=30), shows the restart notice and ends on the next key, and
# the selection menu goes on. Without it C: is no boot drive and CONFIG.SYS is left alone.
#
# With the argument leave the user does not establish a case: Esc at the case ID ends the
# system, and the shell gets the terminal back as it was.
#
# Usage: suite_fresh_install_journey.sh VBTX [TERM] [boot-drive|leave]
set -u
vbtx=$(realpath "$1")
term=${2:-xterm-256color}
boot=${3:-}
. "$(dirname "$0")/tmux_harness.sh"

dir=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$dir"' EXIT
mkdir "$dir/install" "$dir/c"
if [ "$boot" = boot-drive ]; then
  : >"$dir/c/COMMAND.COM"
  printf 'files=30\r\nbuffers=10\r\n' >"$dir/c/config.sys"
fi

# wait_until COMMAND...: runs the command until it succeeds, for at most E2E_TIMEOUT seconds.
wait_until() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -le $deadline ]; do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  echo "gave up waiting for: $*"
  e2e_screen
  return 1
}
shows() { e2e_screen | grep -qF -- "$1"; }

# The control file's case record: bytes 3-10 the case ID, bytes 11-36 the title.
case_record_names() {
  [ "$(dd if="$dir/install/VBTX.CTL" bs=1 skip=2 count=8 2>/dev/null | tr -d ' ')" = "$1" ]
}
signed() { [ "$(stat -c %s "$dir/install/VBTX.CTL" 2>/dev/null)" = 532 ]; }

e2e_start "$term" env -u VBTX_BOOT_DRIVE -C "$dir/install" VBTX_DRIVE_C="$dir/c" PS1='journey$ ' HOME="$dir" \
  bash --norc --noprofile
e2e_check "shell prompt" e2e_wait_for 'journey$'
e2e_send -l "stty -g >../stty.before; '$vbtx'; echo \"vbtx ended with \$?\"; stty -g >../stty.after"
e2e_send Enter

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
if [ "$boot" = boot-drive ]; then
  e2e_check "restart notice" e2e_wait_for "Your Config.sys file on boot drive was modified"
  e2e_check "the utility ends on a key" e2e_wait_for "Press any key to end VBTX-SET."
  config_rewritten() { [ "$(od -An -c "$dir/c/config.sys" | tr -d ' \n')" = 'FILES=30\r\nBUFFERS=30\r\n' ]; }
  e2e_check "CONFIG.SYS rewritten" config_rewritten
  e2e_send Space
fi

# Case maintenance: the real program asks for a case, the stand-in says it is missing.
real_case_maintenance() { shows "No case file SELECTED"; }
stand_in() { shows "is not part of this installation yet"; }
either() { real_case_maintenance || stand_in; }
e2e_check "no case yet: on to case maintenance" wait_until either

with_stand_in=0
if stand_in; then
  with_stand_in=1
  echo "case maintenance is a stand-in in this installation"
  e2e_send Escape
  e2e_check "the stand-in's Esc ends the system" e2e_wait_for "vbtx ended with 0"
elif [ "$boot" = leave ]; then
  e2e_send Enter
  e2e_check "establishing a new case" e2e_wait_for "ESTABLISH A NEW CASE FILE"
  e2e_check "the way out is shown" e2e_wait_for "Press ESC to leave Verbatrix KQ."
  e2e_send Escape
  e2e_check "Esc at the case ID ends the system" e2e_wait_for "vbtx ended with 0"
else
  e2e_send Enter
  e2e_check "establishing a new case" e2e_wait_for "ESTABLISH A NEW CASE FILE"
  e2e_send -l JOURNEY
  e2e_send Enter
  e2e_check "case title asked" e2e_wait_for "CASE TITLE  >>"
  e2e_send -l "Journey v. Fresh Install"
  e2e_send Enter
  e2e_check "case created" e2e_wait_for "Case file JOURNEY has been created"
  e2e_send Enter
  e2e_check "case maintenance menu" e2e_wait_for "F10 - RETURN     TO DOCUMENT SELECTION MENU"
  e2e_check "control file names the new case" case_record_names JOURNEY
  e2e_send F10
  e2e_check "selection menu shows the new case" e2e_wait_for "CASE  Journey v. Fresh Install"
  e2e_check "selection menu's strip" e2e_wait_for " F1=Prv-Page  F2=Nxt-Page"
  e2e_send S-F10
  e2e_check "quit question" e2e_wait_for "QUIT ? <Y/N>"
  e2e_send y
  e2e_check "vbtx ends with status 0" e2e_wait_for "vbtx ended with 0"
fi
prompt_is_last_line() { [ "$(e2e_screen | sed '/^ *$/d' | tail -1)" = 'journey$' ]; }
e2e_check "the shell is back" wait_until prompt_is_last_line
settings_restored() { [ -s "$dir/stty.before" ] && cmp -s "$dir/stty.before" "$dir/stty.after"; }
e2e_check "terminal settings restored" settings_restored
normal_screen() { [ "$(e2e_tmux display-message -p -t "$e2e_session" '#{alternate_on}')" = 0 ]; }
e2e_check "alternate screen left" normal_screen
e2e_check "control file is 532 bytes" signed
if [ "$boot" != boot-drive ]; then
  no_config_sys() { [ -z "$(ls "$dir/c")" ]; }
  e2e_check "no boot drive: nothing written on C:" no_config_sys
fi
if [ $with_stand_in = 0 ] && [ "$boot" != leave ]; then
  e2e_check "control file still names the new case" case_record_names JOURNEY
fi
e2e_send -l "exit"
e2e_send Enter
e2e_check "shell ends" e2e_wait_for_exit
e2e_finish
