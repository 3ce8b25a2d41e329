#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The design file's type as a desktop sees it: shared-mime-info compiles the package's
# definition, GIO (what GNOME's and most file managers ask) names a *.horomeru file and a design
# saved under another name by it and an ordinary JSON file not, the type is a kind of JSON, and
# the menu entry takes it and passes the file to the program.
#
#   mime_type_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work/share/mime/packages" "$work/files"
cp /usr/share/mime/packages/freedesktop.org.xml "$work/share/mime/packages/"
cp "$source_dir/packaging/horomeru-design.xml" "$work/share/mime/packages/horomeru.xml"
# Refuses a definition that is not valid shared-mime-info.
update-mime-database "$work/share/mime"

fail() { echo "$*" >&2; exit 1; }
grep -qx 'application/x-horomeru-design application/json' "$work/share/mime/subclasses" ||
    fail "application/x-horomeru-design is not declared a kind of application/json"

content_type() {
    XDG_DATA_DIRS=$work/share XDG_DATA_HOME=$work/no-user-data \
        gio info --attributes=standard::content-type "$1" |
        sed -n 's/^ *standard::content-type: //p'
}
design='{
  "format": "horomeru-design",
  "version": 1,
  "inputs": {"frequency": "7.1", "resistance": "50"},
  "order": 5,
  "form": "t"
}'
printf '%s\n' "$design" >"$work/files/lpf5.horomeru"
printf '%s\n' "$design" >"$work/files/saved-without-a-suffix"
printf '{"format": "something else"}\n' >"$work/files/other.json"
for pair in lpf5.horomeru:application/x-horomeru-design \
    saved-without-a-suffix:application/x-horomeru-design other.json:application/json; do
    file=${pair%%:*} expected=${pair#*:}
    actual=$(content_type "$work/files/$file")
    [ "$actual" = "$expected" ] || fail "$file is taken for '$actual', not $expected"
done

entry=$source_dir/packaging/horomeru.desktop
grep -q '^MimeType=\(.*;\)\?application/x-horomeru-design;' "$entry" ||
    fail "the menu entry does not take application/x-horomeru-design"
grep -q '^Exec=horomeru %[fF]$' "$entry" || fail "the menu entry's Exec passes no file"
echo "design files are application/x-horomeru-design, opened by $(sed -n 's/^Exec=//p' "$entry")"
