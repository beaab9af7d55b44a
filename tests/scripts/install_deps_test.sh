#!/usr/bin/env bash
# scripts/install-deps.sh without root: with everything installed it succeeds without touching the
# package manager; with a package missing it names the apt-get command and fails. Run as root, the
# script is run as the user nobody. A sudo that always refuses stands in for a machine without one.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$script" "$work/install-deps.sh"
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' > "$work/bin/sudo"
chmod 755 "$work/bin/sudo" "$work/install-deps.sh"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv > /dev/null || { echo "setpriv is needed to run as nobody"; exit 77; }
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
failures=0
run() { # expected-status packages; sets out
  out=$(cd "$work" && "${as_user[@]}" env PATH="$work/bin:$PATH" BRAMOLI_DEPS_PACKAGES="$2" \
    bash "$work/install-deps.sh" 2>&1)
  local status=$?
  local passed=$(( status == 0 ))
  [ "$1" = fail ] && passed=$(( status != 0 ))
  if [ $passed -eq 0 ]; then
    echo "FAIL: packages '$2': expected $1, exit status $status, output:"; echo "$out"
    failures=$((failures + 1))
  fi
}
expect_output() {
  if [[ "$out" != *"$1"* ]]; then
    echo "FAIL: output lacks: $1"; echo "output was: $out"
    failures=$((failures + 1))
  fi
}

[ "${as_user[*]}" ] && { "${as_user[@]}" id -u | grep -qx 65534 || { echo "FAIL: not running as nobody"; exit 1; }; }

# Everything installed (the packages the build itself needs are, or it would not have run).
run ok "bash coreutils dpkg"
[ -z "$out" ] || { echo "FAIL: output with nothing missing: $out"; failures=$((failures + 1)); }
run ok ""  # the real list
# One missing package: the exact command, and a failure.
run fail "bash bramoli-no-such-package coreutils"
expect_output "missing packages: bramoli-no-such-package"
expect_output "apt-get update && apt-get install -y -qq --no-install-recommends bramoli-no-such-package"
[ $failures -eq 0 ] && echo "install-deps without root: all cases passed"
exit $((failures > 0))
