#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the result: the installation tree with its
# programs and defaults file, the links in bin/, the examples, the desktop entry, its icon and the
# document types (validated with desktop-file-validate and update-mime-database where installed), and
# the installed program started through its link on a deck named on its command line.
# Usage: install_test.sh BUILD-DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "install_test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" > "$prefix/install.log" || { cat "$prefix/install.log"; fail "install failed"; }
tree=$prefix/lib/bramoli
for program in EXE/bramoli EXE/bramoli-batch EXE/ZEPHOR.exe EXE/corvaline; do
  [ -f "$tree/$program" ] && [ -x "$tree/$program" ] || fail "$tree/$program is not an installed program"
done
[ "$(stat -c %s "$tree/EXE/BRAMOLI.DFT")" = 5452 ] || fail "the defaults file is not 5452 bytes"
[ -d "$tree/USERLIB" ] || fail "no USERLIB folder"
[ -f "$tree/Kalmos.ini" ] || fail "no Kalmos.ini"
ls "$tree"/Documentation/*.pdf > /dev/null || fail "no manuals"
for program in bramoli bramoli-batch corvaline; do
  [ "$(readlink -f "$prefix/bin/$program")" = "$(readlink -f "$tree/EXE/$program")" ] ||
    fail "bin/$program does not lead to the installed program"
done
[ -f "$prefix/share/bramoli/examples/SOLAR.QVD" ] || fail "no examples"

desktop=$prefix/share/applications/bramoli.desktop
mime=$prefix/share/mime/packages/bramoli.xml
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$prefix/share/icons/hicolor/scalable/apps/bramoli.svg" ] || fail "no icon"
[ -f "$mime" ] || fail "no MIME types"
# The entry names the installed program by its absolute path: PREFIX/bin need not be on a desktop's PATH.
grep -qx "Exec=$prefix/bin/bramoli %F" "$desktop" ||
  fail "the desktop entry does not start the installed program with the files: $(grep '^Exec=' "$desktop")"
grep -qx 'Icon=bramoli' "$desktop" || fail "the desktop entry names another icon"
# Every type the entry opens is defined, and every document kind has its type.
types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' ')
[ -n "$types" ] || fail "the desktop entry opens no types"
for type in $types; do
  grep -q "<mime-type type=\"$type\">" "$mime" || fail "$type is not defined"
done
for glob in dck qvd qvx dvp tbl; do
  grep -q "<glob pattern=\"\*.$glob\"/>" "$mime" || fail "no type for .$glob files"
done
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refused the entry"
else
  echo "install_test: desktop-file-validate is not installed; the entry was not validated"
fi
if command -v update-mime-database > /dev/null; then
  update-mime-database "$prefix/share/mime" || fail "update-mime-database refused the types"
  [ -f "$prefix/share/mime/application/x-kalmos-deck.xml" ] || fail "the deck type was not registered"
  grep -q 'application/x-quivar-form:\*\.qvd' "$prefix/share/mime/globs" || fail "*.qvd is not a form document"
else
  echo "install_test: update-mime-database is not installed; the types were not registered"
fi

# Staged with DESTDIR under a prefix that needs quoting: the entry names the program where it will be.
stage=$prefix/stage
DESTDIR=$stage cmake --install "$build" --prefix '/opt/My Tools $x' > "$prefix/stage.log" ||
  { cat "$prefix/stage.log"; fail "the staged install failed"; }
staged="$stage/opt/My Tools \$x/share/applications/bramoli.desktop"
grep -qxF 'Exec="/opt/My Tools \\$x/bin/bramoli" %F' "$staged" ||
  fail "the staged desktop entry names another program: $(grep '^Exec=' "$staged")"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$staged" || fail "desktop-file-validate refused the staged entry"
fi

# The installed program, started through its link from another folder, on a deck named relative to it.
mkdir "$prefix/work"
cp "$prefix/share/bramoli/examples/SOLAR.DCK" "$prefix/work/"
report=$(cd "$prefix/work" && QT_QPA_PLATFORM=offscreen BRAMOLI_CHECK=start "$prefix/bin/bramoli" SOLAR.DCK)
expected="mode: normal
program-dir: $tree/EXE
engine-dir: $tree/EXE
document: $prefix/work/SOLAR.DCK
window: 1000 $prefix/work/SOLAR.DCK"
[ "$report" = "$expected" ] || fail "the installed program reported:
$report
instead of:
$expected"

# The batch tool through its link finds the installed engine by the installed defaults file.
cp "$prefix/share/bramoli/examples/WEATHER.DAT" "$prefix/work/"
(cd "$prefix/work" && "$prefix/bin/bramoli-batch" run SOLAR.DCK > /dev/null) || fail "bramoli-batch run failed"
[ -f "$prefix/work/SOLAR.LST" ] || fail "bramoli-batch run wrote no listing"
echo "install_test: installed and checked under $prefix"
