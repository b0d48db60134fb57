#!/usr/bin/env bash
# Fails when a tracked or new C++ file differs from what .clang-format makes of it, naming each such file.
# clang-format is started once for all files (it goes on past a file that differs): one start per file cost
# minutes over the whole tree.
set -euo pipefail
cd "$(dirname "$0")/../.."
files=()
while IFS= read -r file; do
    [ -f "$file" ] && files+=("$file")
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || { echo "format: clean"; exit 0; }

report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
clang-format --dry-run -Werror "${files[@]}" >/dev/null 2>"$report" || status=$?
if [ "$status" -ne 0 ]; then
    # Each difference is reported as "FILE:LINE:COLUMN: error: code should be clang-formatted".
    drift=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' "$report" | sort -u)
    if [ -z "$drift" ]; then
        # A failure that is no formatting difference (an unreadable file, a bad .clang-format): show it whole.
        cat "$report"
        exit "$status"
    fi
    echo "Not formatted (run clang-format -i on them):"
    sed 's/^/  /' <<<"$drift"
    exit 1
fi
echo "format: clean"
