#!/usr/bin/env bash
# bramoli-batch runs without a display: it must not need the widget, print-support or widget-based Qt
# libraries. Lists the shared libraries the program needs (ldd) and fails when one of those is among them.
# Usage: batch_libraries_test.sh PATH-OF-bramoli-batch
set -euo pipefail
program=$1
libraries=$(ldd "$program")
echo "$libraries"
# The check means something only when ldd lists the Qt libraries the program does use.
grep -q 'libQt6Core\.so' <<< "$libraries" || { echo "batch_libraries_test: ldd lists no Qt Core" >&2; exit 1; }
if grep -E 'libQt6(Widgets|PrintSupport|SvgWidgets|OpenGLWidgets)\.so' <<< "$libraries"; then
  echo "batch_libraries_test: bramoli-batch needs a widget library" >&2
  exit 1
fi
