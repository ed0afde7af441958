#!/usr/bin/env bash
# Builds everything under one sanitizer, each in a build folder of its own, and runs every test:
#   scripts/sanitize.sh thread    ThreadSanitizer, in build-tsan/
#   scripts/sanitize.sh address   AddressSanitizer with UndefinedBehaviorSanitizer, in build-asan/
# Further arguments go to ctest. Any report ends the test that made it, so a green run is a clean one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
suppressions=$root/scripts/sanitize
case ${1:-} in
  thread) folder=build-tsan ;;
  address) folder=build-asan ;;
  *)
    echo "usage: scripts/sanitize.sh thread|address [ctest arguments]" >&2
    exit 2
    ;;
esac
export CRATEON_SANITIZE=$1
shift
export BUILD_DIR=${BUILD_DIR:-"$root/$folder"}
# The options also hold while the build lists each test program's tests by running it.
# Qt and the other libraries are not instrumented: their own locks are invisible to ThreadSanitizer,
# which would take memory handed over through them (a thread pool's task, a finished QThread's data)
# for races, so accesses made inside them are not checked; every access of our own code is.
tsan="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1"
export TSAN_OPTIONS="$tsan suppressions=$suppressions/thread.supp"
export ASAN_OPTIONS="halt_on_error=1 detect_leaks=1 check_initialization_order=1 strict_init_order=1"
export LSAN_OPTIONS="suppressions=$suppressions/leak.supp print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"
exec "$root/scripts/test.sh" "$@"
