#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what the build needs and builds everything into build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh"

tarvella_install_missing "${TARVELLA_BUILD_PACKAGES[@]}"
tarvella_configure_and_build "$root"
