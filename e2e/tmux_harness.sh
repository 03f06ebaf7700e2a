# The e2e harness: runs a real command in a tmux pane of exactly 80 x 25, sends keys with
# tmux send-keys and reads the screen back with capture-pane. Journeys source this file.
#
# Every wait polls the screen for a text instead of sleeping for a fixed time, and gives up
# after E2E_TIMEOUT seconds (default 10) with the screen printed for the log.

E2E_TIMEOUT=${E2E_TIMEOUT:-10}
E2E_SKIP=77

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: the journey is skipped"
  exit $E2E_SKIP
fi

# A tmux server of its own, so the journey never touches the user's sessions.
e2e_socket="vbtx-e2e-$$-$RANDOM"
e2e_session="journey"
e2e_failures=0

e2e_tmux() { tmux -L "$e2e_socket" -f /dev/null "$@"; }

e2e_cleanup() { e2e_tmux kill-server >/dev/null 2>&1 || true; }
trap e2e_cleanup EXIT

# e2e_start TERM COMMAND ARGS...: starts the command in a pane of 80 x 25 with the given
# terminal type. The arguments are passed to the command as they are, never through a shell.
e2e_start() {
  local term=$1
  shift
  e2e_tmux new-session -d -x 80 -y 25 -s "$e2e_session" \
    env TERM="$term" LANG=C.UTF-8 LC_ALL=C.UTF-8 "$@"
  e2e_tmux set-option -t "$e2e_session" remain-on-exit on >/dev/null
  e2e_tmux set-option -t "$e2e_session" escape-time 0 >/dev/null 2>&1 || true
}

# The screen as text, one line per row.
e2e_screen() { e2e_tmux capture-pane -p -t "$e2e_session"; }
# The screen with colours as escape sequences.
e2e_screen_with_colours() { e2e_tmux capture-pane -p -e -t "$e2e_session"; }
# e2e_cell_colours ROW COLUMN: the colours of one cell as the SGR numbers of its foreground
# and background ("97 42"; 39 and 49 for the terminal's defaults). A cell after the last
# character tmux reports for the row has the colours that row ended with.
e2e_cell_colours() {
  local LC_ALL=C.UTF-8
  local line fg=39 bg=49 column=0 i=0 params p
  line=$(e2e_screen_with_colours | sed -n "${1}p")
  local n=${#line}
  while [ "$i" -lt "$n" ]; do
    if [ "${line:i:1}" = $'\e' ] && [ "${line:i+1:1}" = "[" ]; then
      params=${line:i+2}
      params=${params%%m*}
      i=$((i + 3 + ${#params}))
      [ -z "$params" ] && params=0
      local IFS=';'
      for p in $params; do
        case $p in
          0) fg=39 bg=49 ;;
          3[0-9] | 9[0-7]) fg=$p ;;
          4[0-9] | 10[0-7]) bg=$p ;;
        esac
      done
      continue
    fi
    column=$((column + 1))
    if [ "$column" -eq "$2" ]; then break; fi
    i=$((i + 1))
  done
  echo "$fg $bg"
}

# Row N (1-25) of the screen.
e2e_row() { e2e_screen | sed -n "${1}p"; }

e2e_send() { e2e_tmux send-keys -t "$e2e_session" "$@"; }

# e2e_wait_for TEXT: waits until the screen shows TEXT (a fixed string).
e2e_wait_for() {
  local text=$1
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -le $deadline ]; do
    if e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  echo "timed out waiting for: $text"
  echo "---- screen ----"
  e2e_screen
  echo "----------------"
  return 1
}

# e2e_pane_dead: whether the command has ended.
e2e_pane_dead() { [ "$(e2e_tmux display-message -p -t "$e2e_session" '#{pane_dead}')" = 1 ]; }

# e2e_wait_for_exit: waits until the command has ended.
e2e_wait_for_exit() {
  local deadline=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -le $deadline ]; do
    if e2e_pane_dead; then return 0; fi
    sleep 0.05
  done
  echo "timed out waiting for the command to end"
  e2e_screen
  return 1
}

# e2e_check DESCRIPTION COMMAND...: runs a check and counts a failure.
e2e_check() {
  local description=$1
  shift
  if "$@"; then
    echo "ok: $description"
  else
    echo "FAILED: $description"
    e2e_failures=$((e2e_failures + 1))
  fi
}

e2e_finish() {
  if [ $e2e_failures -ne 0 ]; then
    echo "$e2e_failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
  exit 0
}
