#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu icons are drawn from the circuit symbols and committed; redraw them and require the
# committed files to be identical, so a changed symbol cannot ship with a stale icon.
#   icons_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
python3 "$source_dir/packaging/make_icons.py" "$work"
status=0
for drawn in "$work"/*.png; do
    committed=$source_dir/packaging/icons/$(basename "$drawn")
    cmp -s "$drawn" "$committed" || { echo "stale or missing: $committed" >&2; status=1; }
done
for committed in "$source_dir"/packaging/icons/*.png; do
    [ -f "$work/$(basename "$committed")" ] || { echo "not drawn any more: $committed" >&2; status=1; }
done
if [ "$status" -ne 0 ]; then
    echo "rerun packaging/make_icons.py after changing a symbol, and commit the icons" >&2
fi
exit "$status"
