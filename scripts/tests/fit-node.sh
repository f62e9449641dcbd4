#!/usr/bin/env bash
# scripts/fit-node against stand-in programs: a `node` that answers a given
# version and an `npm` that lays out what the registry's packages would. The
# PATH holds only those and the few plain tools the script uses, and the Node
# folder is a temporary one, so nothing on the machine is read or changed.
# Ends with "N passed, N failed".
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
passed=0
failed=0
check() {  # description, then a command that must succeed
    local what=$1
    shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $what"; fi
}

# One case: a fresh folder, the stand-ins asked for, and one run of fit-node.
# Leaves $case_dir, $rc, $out (its standard error) and $npm_log behind.
run_case() {  # node-version ("" for no node) npm-behaviour (ok|fails|none) [installed-version]
    local node_version=$1 npm_mode=$2 installed=${3:-}
    case_dir=$(mktemp -d)
    mkdir -p "$case_dir/bin" "$case_dir/sys"
    for tool in bash sh dirname mktemp uname head mv rm ln cat chmod mkdir; do
        ln -s "$(command -v "$tool")" "$case_dir/sys/$tool"
    done
    if [ -n "$node_version" ]; then
        printf '#!/bin/sh\necho v%s\n' "$node_version" >"$case_dir/bin/node"
        chmod +x "$case_dir/bin/node"
    fi
    npm_log="$case_dir/npm.log"
    if [ "$npm_mode" != none ]; then
        cat >"$case_dir/bin/npm" <<STANDIN
#!/bin/sh
echo "\$@" >>"$npm_log"
[ "$npm_mode" = ok ] || exit 1
prefix=""; while [ \$# -gt 0 ]; do [ "\$1" = --prefix ] && prefix=\$2; shift; done
for arch in x64 arm64 armv7l ppc64le s390x; do
  mkdir -p "\$prefix/node_modules/node-linux-\$arch/bin"
  printf '#!/bin/sh\necho v20.20.2\n' >"\$prefix/node_modules/node-linux-\$arch/bin/node"
  chmod +x "\$prefix/node_modules/node-linux-\$arch/bin/node"
done
mkdir -p "\$prefix/node_modules/npm/bin"
: >"\$prefix/node_modules/npm/bin/npm-cli.js"
: >"\$prefix/node_modules/npm/bin/npx-cli.js"
STANDIN
        chmod +x "$case_dir/bin/npm"
    fi
    if [ -n "$installed" ]; then
        mkdir -p "$case_dir/tools/node/bin"
        printf '#!/bin/sh\necho v%s\n' "$installed" >"$case_dir/tools/node/bin/node"
        chmod +x "$case_dir/tools/node/bin/node"
    fi
    out=$(PATH="$case_dir/bin:$case_dir/sys" TOLLBRAE_NODE_DIR="$case_dir/tools/node" \
        "$case_dir/sys/bash" "$ROOT/scripts/fit-node" 2>&1 >/dev/null)
    rc=$?
}

kept_alone() {
    [ "$rc" -eq 0 ] && [ ! -e "$npm_log" ] && [ ! -e "$case_dir/tools/node" ]
}
installed_fitting() {
    [ "$rc" -eq 0 ] && grep -qs "node-linux-.*@20.20.2" "$npm_log" && grep -qs "npm@" "$npm_log" &&
        [ "$("$case_dir/tools/node/bin/node" --version)" = v20.20.2 ] &&
        [ -x "$case_dir/tools/node/bin/npm" ] && [ -x "$case_dir/tools/node/bin/npx" ] &&
        ! ls -a "$case_dir/tools" | grep -q staging
}
stopped_naming_the_version() {
    [ "$rc" -ne 0 ] && [[ "$out" == *"20.19"* ]] && [ ! -e "$case_dir/tools/node" ] &&
        ! ls -a "$case_dir/tools" 2>/dev/null | grep -q staging
}

# The machine's Node.js is kept when it fits, replaced by the project's own otherwise.
for v in 20.20.2 20.19.0 22.13.0 24.0.0 25.2.1; do
    run_case "$v" ok
    check "Node $v on the PATH is used as it is" kept_alone
    rm -rf "$case_dir"
done
for v in 18.20.4 20.18.3 22.12.0 21.7.3 16.20.2; do
    run_case "$v" ok
    check "Node $v on the PATH is too old and a fitting one is installed" installed_fitting
    rm -rf "$case_dir"
done
run_case "" ok
check "with no Node.js at all a fitting one is installed" installed_fitting
rm -rf "$case_dir"

# A fitting Node.js installed by an earlier run is used again without a fetch.
run_case 18.20.4 ok 20.20.2
check "an earlier install is kept" bash -c "[ $rc -eq 0 ] && [ ! -e '$npm_log' ] && [ \"\$('$case_dir/tools/node/bin/node' --version)\" = v20.20.2 ]"
rm -rf "$case_dir"

# When no fitting Node.js can be had, the run stops and names the version needed.
run_case 18.20.4 fails
check "a failed fetch stops naming 20.19 and leaves nothing half-made" stopped_naming_the_version
rm -rf "$case_dir"
run_case 18.20.4 none
check "no npm to fetch with stops naming 20.19" stopped_naming_the_version
rm -rf "$case_dir"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
