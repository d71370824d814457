#!/usr/bin/env bash
# Runs each libFuzzer target of a fuzz build for a bounded time, on a working corpus under the build
# seeded from fuzz/corpus/<name> and fuzz/regressions/<name>. Findings land in BUILD/findings/<name>/;
# the exit status is 1 when any target found one.
# usage: fuzz/run.sh BUILD SECONDS [NAME...]
set -uo pipefail

build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for target in "$build"/fuzz/fuzz_*; do names+=("${target##*/fuzz_}"); done
fi

status=0
for name in "${names[@]}"; do
    work=$build/fuzz-corpus/$name
    findings=$build/findings/$name
    log=$build/findings/$name.log
    rm -rf "$findings"
    mkdir -p "$work" "$findings"
    seeds=("$here/corpus/$name")
    [ -d "$here/regressions/$name" ] && seeds+=("$here/regressions/$name")
    dict=()
    case $name in
        *_manager | localization_table | level_table | image_font | effect_library) dict=(-dict="$here/dicts/xml.dict") ;;
        frame_animation | particle_system | ui_dialog | hint_file) dict=(-dict="$here/dicts/xml.dict") ;;
        lua_script) dict=(-dict="$here/dicts/lua.dict") ;;
        level_file | level_event_queue | level_orders | game_tables) dict=(-dict="$here/dicts/xml.dict") ;;
    esac
    BUSTLEWORK_HEADLESS=1 LSAN_OPTIONS="suppressions=$here/lsan.supp" "$build/fuzz/fuzz_$name" "$work" "${seeds[@]}" "${dict[@]}" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
        -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -artifact_prefix="$findings/" >"$log" 2>&1
    # Runs that crashed leave their scratch folders behind.
    for folder in "${TMPDIR:-/tmp}"/bustlework-fuzz-*; do
        [ -d "$folder" ] && [ ! -d "/proc/${folder##*-}" ] && rm -rf "$folder"
    done
    count=$(find "$findings" -type f | wc -l)
    progress=$(grep -a -E '^#[0-9]+' "$log" | tail -1)
    echo "== $name: $count finding(s); ${progress:-no progress line, see $log}"
    [ "$count" -gt 0 ] && status=1
done
[ $status -ne 0 ] && echo "Findings are under $build/findings/; $build/fuzz/fuzz_NAME FILE shows the sanitizer's report."
exit $status
