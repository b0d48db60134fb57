#!/usr/bin/env bash
# Where the time before the first logo goes: the game as installed is started under strace (file opens only, so the
# trace costs little), on the same private Xvfb display as firstFrameMemory.sh, and waited for until the middle of
# its window is drawn. Prints, in seconds after exec, the first open of the files that mark each phase of the start
# (the libraries and the display, the data index, the graphics library and context, the compiled shaders, the sound
# device, opened on a thread of its own beside the game's own data, the logo screen's files, one a frame), then the
# first drawn frame; each phase lasts until the next mark, except the sound device's, which overlaps the marks after
# it. A mark whose file was never opened (no shader cache, no sound configuration) prints "-".
# With "menu", the game runs with its logo show left empty, as firstFrameMemory.sh measures it: the logo module still
# reads its files, one a frame, then the menu module reads its own, one a frame, builds its five screens, one a
# frame, and the first drawn frame is the main menu showing through the fade back.
#   bench/startup/timeLine.sh [BUILD] [ROUNDS] [menu]     (defaults: build, 3; prints every round, then the medians)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-3}
menu=${3:-}
source "$root/bench/startup/benchDisplay.sh"
need_tools screen_sample kavorim
command -v strace >/dev/null || { echo "no strace"; exit 1; }
work=$(mktemp -d)
stage_game installed $menu
start_display
export ALSOFT_DRIVERS=null

# Each mark: its name, then an extended regular expression matched against the opened path.
marks=(
    "data index and settings read|/Data/sys/constants\.xml"
    "graphics library loading|/libGL\.so"
    "graphics context made|/drirc\.d"
    "first shader compiled|mesa_shader_cache/.+/"
    "sound device opening (beside)|alsoft\.conf"
    "game data read (strings, modules)|/Data/sys/strings\.xml"
    "logo files read, one a frame|/Data/textures/logo/[^/]+\.png"
    "logo screen built, fade back|/Data/Preloader\.xml"
)
last="first drawn frame (the first logo)"
if [ "$menu" = menu ]; then
    marks[${#marks[@]} - 1]="logo module's last file|/Data/Preloader\.xml"
    marks+=("menu files read, one a frame|/Data/textures/modules/menu\.png"
        "menu's last file, then 5 screens|/Data/textures/mainmenu/flare\.png")
    last="first drawn frame (the menu, fading)"
fi
export LAST="$last"

# Read by awk from the environment, where its backslashes stay as written.
export MARKS
MARKS=$(printf '%s\n' "${marks[@]}")
lines=()
for round in $(seq 1 "$rounds"); do
    trace="$work/trace.$round"
    run_to_first_frame "Colour Cascade" strace -f -ttt -e trace=openat,execve -o "$trace" "$work/installed/kavorim"
    first=$(date +%s.%N)
    # The game is strace's child: ended, it ends strace.
    pkill -TERM -P "$program" || true
    wait "$program" 2>/dev/null || true
    program=""
    line=$(awk -v first="$first" '
        BEGIN { n = split(ENVIRON["MARKS"], rows, "\n"); for (i = 1; i <= n; i++) { split(rows[i], f, "|"); pattern[i] = f[2] } }
        / execve\(/ && start == "" { start = $2 }
        / openat\(/ { match($0, /"[^"]*"/); path = substr($0, RSTART + 1, RLENGTH - 2)
                      for (i = 1; i <= n; i++) if (at[i] == "" && path ~ pattern[i]) at[i] = $2 }
        END { for (i = 1; i <= n; i++) printf "%s ", at[i] == "" ? "-" : sprintf("%.3f", at[i] - start)
              printf "%.3f\n", first - start }' "$trace")
    lines+=("$line")
    echo "round $round: $line"
done
# The median of every column; the names last.
printf '%s\n' "${lines[@]}" | awk '
    { for (i = 1; i <= NF; i++) v[i, NR] = $i; cols = NF }
    END { n = split(ENVIRON["MARKS"], rows, "\n")
          for (i = 1; i <= cols; i++) {
              m = 0; for (r = 1; r <= NR; r++) if (v[i, r] != "-") s[++m] = v[i, r] + 0
              for (a = 2; a <= m; a++) for (b = a; b > 1 && s[b - 1] > s[b]; b--) { t = s[b]; s[b] = s[b - 1]; s[b - 1] = t }
              name = i <= n ? substr(rows[i], 1, index(rows[i], "|") - 1) : ENVIRON["LAST"]
              if (m == 0) printf "  %-34s -\n", name; else printf "  %-34s %.3f s\n", name, s[int((m + 1) / 2)]
              delete s } }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
