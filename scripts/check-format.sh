#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what .clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
# The files come from git; outside a checkout there would be nothing to check.
if ! git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    echo "format check failed: $(pwd) is not a git checkout, so there is no list of files" >&2
    exit 1
fi
mapfile -t files < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h')
if [ ${#files[@]} -eq 0 ]; then
    echo "format check failed: git lists no C++ files" >&2
    exit 1
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "format check failed: run clang-format -i on the files above" >&2
    exit 1
fi
echo "format check: ${#files[@]} files formatted"
