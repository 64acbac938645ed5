# Sourced by the program's end-to-end scripts, with their shared steps. The program's data,
# settings, logs and bridge socket go to a private temporary folder, never the user's; the script
# removes "$private_home" at its end.
private_home=$(mktemp -d)
export PIN_DATA_DIR="$private_home/data"
export XDG_CONFIG_HOME="$private_home/config"
export XDG_STATE_HOME="$private_home/state"
export XDG_DATA_HOME="$private_home/share"
# The program runs once per user and display: a private runtime folder keeps a copy the user (or
# another test) runs from counting.
mkdir -m 700 "$private_home/runtime"
export XDG_RUNTIME_DIR="$private_home/runtime"
# A temporary folder of its own: a checkout built below the system's one (/tmp) would otherwise
# count as a temporary location, and the program would open its install-location alert.
mkdir "$private_home/tmp"
export TMPDIR="$private_home/tmp"
# The toolkit's D-Bus thread leaves its read buffer behind at exit; that is not ours to report.
# Leak reports keep their frames as module and offset (enough for the suppressions and for
# addr2line): symbolising them at exit takes seconds in a build with compressed debug sections, and
# the exit deadlines below would count them.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/leak-suppressions.txt:symbolize=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Starts `command...` (the program, under `env` changes) and waits for its start line; a line that
# begins with `expected` must come before it. Sets `running` to its pid; answers 1 (saying why)
# when either line is missing.
start_and_expect() {
  local expected=$1
  shift
  coproc app { exec env "$@" 2>&1; }
  running=$app_PID
  local started=0 described=0 line seen=
  # An empty `expected` asks for no line before the start line.
  [[ -n "$expected" ]] || described=1
  while read -r -t 30 line <&"${app[0]}"; do
    seen+="  $line"$'\n'
    if [[ "$line" == "Zelvora: started" ]]; then
      started=1
      break
    elif [[ "$line" == "$expected"* ]]; then
      described=1
    fi
  done
  if ((started == 0)); then
    printf 'no start line from %s; it wrote:\n%s' "$*" "$seen" >&2
    return 1
  fi
  if ((described == 0)); then
    printf 'no line "%s..." from %s; it wrote:\n%s' "$expected" "$*" "$seen" >&2
    return 1
  fi
}

# --- Shared by the session scripts (tray-session.sh, saved-pin-session.sh) ---
# The program's log; the program ($running) and what the script started beside it ($helpers),
# which end_session ends (its trap: `trap end_session EXIT`).
log="$XDG_STATE_HOME/Zelvora/pin.log"
running=
helpers=
end_session() {
  local pid
  for pid in $running $helpers; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$private_home"
}

# Says why the script fails, with the program's log, and ends it.
fail() {
  echo "$*" >&2
  if [[ -f "$log" ]]; then sed 's/^/pin.log: /' "$log" >&2; fi
  exit 1
}

# Waits up to 20 s for a command to succeed.
wait_for() {
  local tries
  for ((tries = 0; tries < 200; tries++)); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

log_has() { [[ -f "$log" ]] && grep -qF -- "$1" "$log"; }

# A private 1280 x 800 X server on a free display with openbox on it; sets DISPLAY, and both join
# the helpers.
start_private_x_session() {
  mkfifo "$private_home/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$private_home/displayfd" >/dev/null 2>&1 &
  helpers="$helpers $!"
  local number=
  read -r -t 20 number <"$private_home/displayfd" || true
  [[ -n "$number" ]] || fail "Xvfb did not start"
  export DISPLAY=":$number"
  openbox >/dev/null 2>&1 &
  helpers="$helpers $!"
}
