#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# fuzz-corpus.sh CASES DIR: one seed file per input ("$ " line) of a console case file.
set -euo pipefail
mkdir -p "$2"
n=0
while IFS= read -r line; do
    case "$line" in
        '$ '*) printf '%s' "${line#\$ }" > "$2/seed-$n"; n=$((n + 1)) ;;
    esac
done < "$1"
