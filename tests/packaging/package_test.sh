#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a release build of the source tree, checks it with lintian,
# installs it into a fresh root, starts the installed program from its menu entry on a virtual X
# server, closes the window, opens a response window (so the installed plugin is found and
# loads), then removes the package and checks that nothing is left behind.
#
#   package_test.sh SOURCE_DIR WORK_DIR
#
# The fresh root keeps the test machine untouched (no root needed for the program itself, no
# clash with a copy the developer has installed), while its package database is a copy of the
# machine's, so dpkg still refuses the package if a library it depends on is missing here.
set -euo pipefail

source_dir=$(cd "$1" && pwd)
work=$2
here=$(cd "$(dirname "$0")" && pwd)

missing=()
for tool in cmake cpack dpkg dpkg-deb dpkg-query dpkg-shlibdeps fakeroot lintian \
    desktop-file-validate Xvfb python3 xdotool; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "missing tools: ${missing[*]} (scripts/test.sh installs them)" >&2
    exit 1
fi

step() { echo "--- $*"; }

mkdir -p "$work"
build=$work/build
step "release build in $build"
# The package is built as users get it: the package preset, without tests or benchmarks.
(cd "$source_dir" && cmake --preset package -B "$build") >"$work/configure.log" ||
    { cat "$work/configure.log"; exit 1; }
cmake --build "$build" --parallel 2

step "cpack"
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB)
debs=("$build"/packages/horomeru_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "expected one .deb, got: ${debs[*]}" >&2
    exit 1
fi
deb=${debs[0]}
dpkg-deb --info "$deb"

step "lintian"
# Errors fail the test; warnings and notes are printed for the maintainer to read.
lintian --fail-on error --display-info "$deb" 2> >(grep -v 'running with root privileges' >&2)

root=$(mktemp -d "$work/root.XXXXXX")
xvfb_pid=
trap '[ -z "$xvfb_pid" ] || kill "$xvfb_pid"; rm -rf "$root" "${runtime:-}"' EXIT
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
awk 'BEGIN { RS = ""; ORS = "\n\n" } !/^Package: horomeru\n/' /var/lib/dpkg/status >"$admin/status"
touch "$admin/available"
dpkg_in_root=(dpkg --root="$root")
[ "$(id -u)" -eq 0 ] || dpkg_in_root+=(--force-not-root)
# The copied database lists the machine's packages but not their files; dpkg says so per package.
quiet() { "$@" 2> >(grep -v "files list file for package .* missing" >&2); }

step "install into $root"
quiet "${dpkg_in_root[@]}" --install "$deb"
status=$(dpkg-query --root="$root" --show --showformat='${Status}' horomeru)
[ "$status" = "install ok installed" ] || { echo "package state: $status" >&2; exit 1; }

step "menu entry and icon"
entry=$root/usr/share/applications/horomeru.desktop
desktop-file-validate "$entry"
field() { sed -n "s/^$1=//p" "$entry"; }
[ "$(field Name)" = "ホロメル" ] || { echo "Name is $(field Name)" >&2; exit 1; }
icon=$(field Icon)
icons=("$root"/usr/share/icons/hicolor/*x*/apps/"$icon".png)
[ -f "${icons[0]}" ] || { echo "no icon named $icon under share/icons/hicolor" >&2; exit 1; }
exec_line=$(field Exec)
program=${exec_line%% *}
[ -x "$root/usr/bin/$program" ] || { echo "Exec names $program, not in /usr/bin" >&2; exit 1; }

step "the installed command line and its manual page"
[ -f "$root/usr/share/man/man1/horomeru-cli.1.gz" ] || { echo "no manual page for horomeru-cli" >&2; exit 1; }
"$root/usr/bin/horomeru-cli" --version
table=$("$root/usr/bin/horomeru-cli" -f 7.1 -r 50 -n 5)
grep -q '^L1 .* \.69 µH$' <<<"$table" || { echo "unexpected table:"$'\n'"$table" >&2; exit 1; }

step "start the installed program as the menu would, then close its window"
runtime=$(mktemp -d "$work/runtime.XXXXXX")
chmod 700 "$runtime"
# shellcheck source=../../scripts/private-xvfb.sh
source "$source_dir/scripts/private-xvfb.sh"
start_private_xvfb "$runtime"
PATH="$root/usr/bin:$PATH" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$runtime \
    bash "$here/start_and_close.sh" "$root/usr/bin/$program" "$exec_line" Form1

step "open a response window: the installed program loads its installed plugin"
QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$runtime bash "$here/open_response.sh" "$root/usr/bin/$program"

step "remove"
quiet "${dpkg_in_root[@]}" --purge horomeru
left=$(find "$root" -mindepth 1 ! -path "$root/var" ! -path "$root/var/lib" \
    ! -path "$root/var/lib/dpkg" ! -path "$root/var/lib/dpkg/*")
[ -z "$left" ] || { echo "left behind after removal:"$'\n'"$left" >&2; exit 1; }
echo "package test passed: $(basename "$deb")"
