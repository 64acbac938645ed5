# Sourced by the program's end-to-end scripts. The program's data, settings, logs and bridge socket
# go to a private temporary folder, never the user's; the script removes "$private_home" at its end.
private_home=$(mktemp -d)
export PIN_DATA_DIR="$private_home/data"
export XDG_CONFIG_HOME="$private_home/config"
export XDG_STATE_HOME="$private_home/state"
export XDG_DATA_HOME="$private_home/share"
# The program runs once per user and display: a private runtime folder keeps a copy the user (or
# another test) runs from counting.
mkdir -m 700 "$private_home/runtime"
export XDG_RUNTIME_DIR="$private_home/runtime"
# The toolkit's D-Bus thread leaves its read buffer behind at exit; that is not ours to report.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/leak-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
