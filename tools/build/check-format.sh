#!/usr/bin/env bash
# Fails when a tracked or new C++ file differs from what .clang-format makes of it, naming each such file.
set -euo pipefail
cd "$(dirname "$0")/../.."
drift=()
while IFS= read -r file; do
    [ -f "$file" ] || continue
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || drift+=("$file")
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
if [ ${#drift[@]} -gt 0 ]; then
    echo "Not formatted (run clang-format -i on them):"
    printf '  %s\n' "${drift[@]}"
    exit 1
fi
echo "format: clean"
