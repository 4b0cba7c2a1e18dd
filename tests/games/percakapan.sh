# Sourced by the scripts that play a game over a pipe: starts the real executable "$game" headless with
# "$seed" on a data folder of its own ("$data", removed at the end), with a virtual screen of "$ukuran"
# (1280x720 unless set), and defines `ask`; $game_pid is the game's process.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# The tray pays; no camera is looked for (its log line would join the answers).
coproc GAME { "$game" --headless --script - --seed "$seed" --window "${ukuran:-1280x720}" --data-dir "$data" --camera none 2>&1; }
# Bash unsets GAME_PID as soon as the game has ended, which may be before a script waits for it.
game_pid=$GAME_PID

# One command, one answer line in $jawaban; a silent or failing game (its error line names the script
# "-" and the line) ends the test.
ask() {
    echo "$1" >&"${GAME[1]}"
    if ! IFS= read -r -t 20 jawaban <&"${GAME[0]}"; then
        echo "no answer to: $1" >&2
        exit 1
    fi
    case $jawaban in
    -:[0-9]*:*) echo "the game failed at: $1: $jawaban" >&2; exit 1 ;;
    esac
}
