#!/usr/bin/env bash
# Builds the Debian package from this build tree, unpacks it into a temporary root and runs
# what it installed from there: tarvo-cli's version, a read of the simulated JK3, and every
# man page through man -l. Lintian, where it is installed, must report no error or warning.
# Arguments: the build tree.
set -euo pipefail
build=$1
if ! command -v dpkg-deb >/dev/null 2>&1; then
    echo "dpkg-deb is missing: the Debian package cannot be built or unpacked here; skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log"
    exit 1
}
deb=$(ls "$work"/out/tarvo_*_amd64.deb)
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "tarvo_${version}_amd64.deb" ]
dpkg-deb -f "$deb" Depends | grep -q 'libqt6core6' || { echo "no computed dependencies"; exit 1; }

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/tarvo usr/bin/tarvo-cli usr/bin/tarvo-sim usr/share/tarvo/TarvoHelp.HLP \
    usr/share/applications/tarvo.desktop usr/share/icons/hicolor/48x48/apps/tarvo.png \
    usr/share/bash-completion/completions/tarvo-cli usr/lib/udev/rules.d/99-tarvo-ftdi-latency.rules; do
    [ -e "$root/$file" ] || { echo "missing from the package: /$file"; exit 1; }
done

# One version everywhere: the package's name, each program's --version, the man pages and the
# changelog's newest entry.
"$root/usr/bin/tarvo-cli" --version | grep -qx "tarvo-cli $version"
"$root/usr/bin/tarvo-sim" --version | grep -qx "tarvo-sim $version"
"$root/usr/bin/tarvo" --version | grep -qx "tarvo $version"
for page in tarvo tarvo-cli tarvo-sim; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | head -n 1 | grep -qF "\"tarvo $version\"" ||
        { echo "$page.1 does not name version $version"; exit 1; }
done
zcat "$root/usr/share/doc/tarvo/changelog.gz" | head -n 1 | grep -q "^tarvo ($version)" ||
    { echo "the changelog's newest entry is not version $version"; exit 1; }
(cd "$work" && "$root/usr/bin/tarvo-cli" --port sim --device JK3 read >"$work/read.log" 2>&1) || {
    cat "$work/read.log"
    exit 1
}
grep -q "Device Read Complete" "$work/read.log"

for page in tarvo tarvo-cli tarvo-sim; do
    text=$(MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" 2>"$work/man.err" | col -b)
    [ ! -s "$work/man.err" ] || { cat "$work/man.err"; exit 1; }
    grep -q "^NAME" <<<"$text" || { echo "$page.1 shows no NAME section"; exit 1; }
done

# The completion offers the commands and the devices.
(
    source "$root/usr/share/bash-completion/completions/tarvo-cli"
    COMP_WORDS=(tarvo-cli --device J); COMP_CWORD=2; _tarvo_cli
    [ "${COMPREPLY[*]}" = "JK1 JK3 JL3" ]
    COMP_WORDS=(tarvo-cli pro); COMP_CWORD=1; _tarvo_cli
    [ "${COMPREPLY[*]}" = "program" ]
    COMP_WORDS=(tarvo-cli --port s); COMP_CWORD=2; _tarvo_cli
    [ "${COMPREPLY[*]}" = "sim" ]
) || { echo "bash completion gives the wrong words"; exit 1; }

if command -v lintian >/dev/null 2>&1; then
    lintian --fail-on error,warning "$deb"
else
    echo "lintian is not installed: the package was not linted"
fi
echo "package installs and runs from $root"
