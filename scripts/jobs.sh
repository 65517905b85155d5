#!/usr/bin/env bash
# Prints the number of parallel jobs every script builds and tests with: CLAYVANE_JOBS when set,
# else one a processor. Usage, from the repository's root: jobs=$(bash scripts/jobs.sh)
set -euo pipefail
jobs=${CLAYVANE_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "CLAYVANE_JOBS must be a whole number of jobs, at least 1 (it is \"$jobs\")" >&2
  exit 2
fi
echo "$jobs"
