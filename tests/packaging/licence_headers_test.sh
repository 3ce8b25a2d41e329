#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file the repository tracks names its licence in an SPDX line, so that a file copied
# out of the tree still says under which terms it may be used.
#   licence_headers_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

tag='SPDX-License-Identifier: GPL-3.0-or-later'
missing=()
while IFS= read -r file; do
    grep -q "$tag" "$file" || missing+=("$file")
done < <(git ls-files '*.cpp' '*.hpp' '*.sh' '*.py' '*.cmake' 'CMakeLists.txt' '*/CMakeLists.txt' \
    '*.1.in' .ci/run)
if [ ${#missing[@]} -gt 0 ]; then
    printf 'no SPDX licence line in %s\n' "${missing[@]}" >&2
    exit 1
fi
[ -f COPYING ] || { echo "COPYING is missing" >&2; exit 1; }
