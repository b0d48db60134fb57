#!/usr/bin/env bash
# Checks the include order of the tree; fails naming each include that breaks it.
#
#   - Quoted includes of our own files are spelled from the repository root and name a file that exists.
#   - engine/ never includes src/; platform/ includes nothing of engine/ but the base files (types and the text
#     conversions); nothing but tests/, fuzz/ and bench/ includes tests/, fuzz/ or bench/; the engine, the
#     platform layer and the game never include tools/.
#   - Inside engine/, an area includes only areas of its own level or below:
#       1 core input sound net   2 files xml stores   3 resources graphics   4 Ui text   5 particles
#     Today's upward includes are listed in tools/build/include-exceptions.txt; that list only shrinks.
#   - Inside src/, an area includes only areas of its own level or below (the order the game is built in):
#       Common (first; included from anywhere, but for the level screen's reusable widgets kept there, which rank
#       with the level screen), with the tips' ids (src/Tutorial/eTip.h: the player's values are indexed by them
#       and the screens before the tips name the tips they offer), and for the player-selection dialog kept
#       there, which ranks with the menus   7 Effects   8 Game/Board, Game/Board/Matches
#       9 Game/Board/Items, Game/Board/Effects   10 Game/Board/Items/Specials   11 Game (the level screen)
#       12 Shop   13 MainMenu, Comics, Logo, Tutorial   and src/main, which may include every area.
#     A lower area that must tell a higher one takes a callback or a small interface of its own. The upward
#     calls the game's design names are allowed one file pair at a time in tools/build/include-edges.txt; the
#     game's other upward includes of today are known exceptions in tools/build/include-exceptions.txt.
#   - Every line of the two lists must still be needed: a line whose include is gone, or no longer goes upward,
#     fails the check until it is removed.
set -euo pipefail
cd "$(dirname "$0")/../.."

edges=tools/build/include-edges.txt
exceptions=tools/build/include-exceptions.txt

files=$(mktemp)
includes=$(mktemp)
trap 'rm -f "$files" "$includes"' EXIT

git ls-files --cached --others --exclude-standard -- engine platform src tests fuzz bench tools |
    grep -E '\.(h|hpp|cpp|cc|inl)$' >"$files" || true
# Every include line of those files, as "file:line:text".
tr '\n' '\0' <"$files" | xargs -0 -r grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' \
    >"$includes" || true

awk -v edges="$edges" -v exceptions="$exceptions" '
function engineLevel(path,    area) {
    split(path, part, "/")
    area = part[2]
    if (area == "core" || area == "input" || area == "sound" || area == "net") return 1
    if (area == "files" || area == "xml" || area == "stores") return 2
    if (area == "resources" || area == "graphics") return 3
    if (area == "Ui" || area == "text") return 4
    if (area == "particles") return 5
    return -1
}
function isBase(path) {
    return path == "engine/core/Types.h" || path == "engine/text/utf.h" || path == "engine/text/conversions.h"
}
# The game areas, longest prefix first; Common comes first of all and src/main last.
function gameLevel(path) {
    if (path ~ /^src\/main\//) return 99
    if (path ~ /^src\/Common\/cScrollableSelectProfile\./) return 13
    if (path ~ /^src\/Common\/(cDialog|cCurrencyText|cCompositeButton|cScrollableList|cListItem|cUrlButton|cHeartsButton)\./) return 11
    if (path ~ /^src\/Common\//) return 0
    if (path == "src/Tutorial/eTip.h") return 0
    if (path ~ /^src\/Effects\//) return 7
    if (path ~ /^src\/Game\/Board\/Items\/Specials\//) return 10
    if (path ~ /^src\/Game\/Board\/(Items|Effects)\//) return 9
    if (path ~ /^src\/Game\/Board\//) return 8
    if (path ~ /^src\/Game\//) return 11
    if (path ~ /^src\/Shop\//) return 12
    if (path ~ /^src\/(MainMenu|Comics|Logo|Tutorial)\//) return 13
    return -1
}
function areaOf(path,    n) {
    n = split(path, part, "/")
    sub(/\/[^\/]*$/, "", path)
    return path
}
function top(path) { split(path, part, "/"); return part[1] }
function fail(where, message) { print "  " where ": " message; ++failures }
function report(message) { print "  " message; ++failures }
# Reads an allow-list: "from -> to" a line, "#" comments and blank lines skipped.
function readList(name, list, origin,    line, n, field, count) {
    count = 0
    while ((getline line < name) > 0) {
        ++count
        sub(/#.*/, "", line)
        gsub(/^[ \t]+|[ \t]+$/, "", line)
        if (line == "") continue
        n = split(line, field, /[ \t]*->[ \t]*/)
        if (n != 2 || field[1] == "" || field[2] == "" || field[1] ~ /[ \t]/ || field[2] ~ /[ \t]/) {
            fail(name ":" count, "not a \"fromFile -> toFile\" line: " line)
            continue
        }
        list[field[1] " -> " field[2]] = 0
        origin[field[1] " -> " field[2]] = name ":" count
    }
    close(name)
}
BEGIN { failures = 0 }
FILENAME == ARGV[1] { known[$0] = 1; next }
{
    # file:line:text; the included name is what stands between the quotes or the angle brackets.
    split($0, head, ":")
    from = head[1]
    where = head[1] ":" head[2]
    text = substr($0, length(head[1]) + length(head[2]) + 3)
    quoted = text ~ /include[ \t]*"/
    if (quoted) { to = text; sub(/^[^"]*"/, "", to); sub(/".*$/, "", to) }
    else { to = text; sub(/^[^<]*</, "", to); sub(/>.*$/, "", to) }
    root = top(to)
    ours = root == "engine" || root == "platform" || root == "src" || root == "tests" || root == "fuzz" ||
           root == "bench" || root == "tools"
    if (!ours) {
        if (quoted) fail(where, "\"" to "\" is not a file of the tree; our files are named from the repository root, other headers with <>")
        next
    }
    if (!(to in known)) { fail(where, "\"" to "\" does not exist"); next }
    source = top(from)
    if ((root == "tests" || root == "fuzz" || root == "bench") && source != "tests" && source != "fuzz" && source != "bench") {
        fail(where, source "/ includes test code \"" to "\""); next
    }
    if (root == "tools" && (source == "engine" || source == "platform" || source == "src")) {
        fail(where, source "/ never includes the tools (\"" to "\")"); next
    }
    if (source == "platform") {
        if (root == "engine" && !isBase(to))
            fail(where, "platform/ includes only the base files of engine/ (types, text conversions), not \"" to "\"")
        else if (root == "src")
            fail(where, "platform/ never includes the game (\"" to "\")")
        next
    }
    if (source == "engine") {
        if (root == "src") { fail(where, "engine/ never includes the game (\"" to "\")"); next }
        if (root != "engine" || isBase(to)) next
        fromLevel = engineLevel(from); toLevel = engineLevel(to)
        if (fromLevel < 0) { fail(where, "engine area \"" areaOf(from) "\" has no level in tools/build/check-includes.sh"); next }
        if (toLevel < 0) { fail(where, "engine area \"" areaOf(to) "\" has no level in tools/build/check-includes.sh"); next }
        if (toLevel > fromLevel) upward[from " -> " to] = where ": upward include of \"" to "\" (engine level " fromLevel " includes level " toLevel ")"
        next
    }
    if (source == "src" && root == "src") {
        fromLevel = gameLevel(from); toLevel = gameLevel(to)
        if (fromLevel < 0) { fail(where, "game area \"" areaOf(from) "\" has no place in the order of tools/build/check-includes.sh"); next }
        if (toLevel < 0) { fail(where, "game area \"" areaOf(to) "\" has no place in the order of tools/build/check-includes.sh"); next }
        if (toLevel > fromLevel) gameUpward[from " -> " to] = where ": upward include of \"" to "\" (" areaOf(from) " comes before " areaOf(to) ")"
    }
}
END {
    readList(exceptions, knownList, origin)
    readList(edges, gameList, origin)
    for (edge in upward) {
        if (edge in knownList) { knownList[edge] = 1; continue }
        report(upward[edge] "; pass a callback or an interface of the lower area (the list of known exceptions only shrinks)")
    }
    for (edge in gameUpward) {
        if (edge in gameList) { gameList[edge] = 1; continue }
        if (edge in knownList) { knownList[edge] = 1; continue }
        report(gameUpward[edge] "; pass a callback or an interface of the lower area, or, for an upward call the game\x27s design names, add the line \"" edge "\" to " edges)
    }
    for (edge in knownList) if (!knownList[edge]) fail(origin[edge], "no longer needed (no such upward include): remove \"" edge "\"")
    for (edge in gameList) if (!gameList[edge]) fail(origin[edge], "no longer needed (no such upward include): remove \"" edge "\"")
    exit failures > 0
}
' "$files" "$includes" >"$includes.out" || {
    echo "Include order broken:"
    sort "$includes.out"
    rm -f "$includes.out"
    exit 1
}
rm -f "$includes.out"
echo "includes: in order"
