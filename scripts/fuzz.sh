#!/usr/bin/env bash
# libFuzzer targets over every reader of outside input (tests/fuzz), built with clang and the address
# and undefined-behaviour sanitizers, seeded from the shipped content.
# Usage: scripts/fuzz.sh build            builds the targets into build-fuzz/
#        scripts/fuzz.sh run SECONDS [TARGET...]
#                                         builds, then runs each target (or the ones named) SECONDS and
#                                         prints, per target, inputs tried, crashes and hangs (exit 1 when
#                                         any was found)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${TILECAFE_FUZZ_BUILD:-$here/build-fuzz}"
targets=(fuzz_field_layout fuzz_dialog_script fuzz_client_data fuzz_json_assets fuzz_settings_file fuzz_automation_line
         fuzz_saved_files)

packages=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_targets() {
  # The compiler and flags are the fuzz preset's. Clang 14's function-type check (-fsanitize=function)
  # cannot be emitted for a static coroutine (the assembler stops with "Cannot represent a difference
  # across sections"), so the preset leaves it out.
  cmake -S "$here" --preset fuzz -B "$build" >/dev/null
  if ! cmake --build "$build" -j"${TILECAFE_FUZZ_JOBS:-4}" --target "${targets[@]}" >"$build/build.log" 2>&1; then
    grep -E "error|FAILED" "$build/build.log" >&2 || tail -20 "$build/build.log" >&2
    exit 1
  fi
}

# The seed corpus of a target: shipped content of the kind it reads, plus a few hand-made lines.
seed() {
  local target="$1" dir="$2"
  rm -rf "$dir"; mkdir -p "$dir"
  case "$target" in
    fuzz_field_layout) cp "$here"/content/*MahjongField.json "$dir"/ ;;
    fuzz_dialog_script) cp "$here"/content/Clients/TextAssets/*.xml "$dir"/ ;;
    fuzz_client_data)
      printf '{"records":[]}' >"$dir/empty"
      # A document of every shipped record, as the game writes it.
      python3 - "$here/content/Clients/ClientDataWaffle.json" "$dir/shipped" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
records = doc.get("records", doc) if isinstance(doc, dict) else doc
json.dump({"records": records if isinstance(records, list) else [records]}, open(sys.argv[2], "w"))
PY
      ;;
    fuzz_json_assets)
      # The first byte picks the reader: 0 meals/prices, 1 market item, 2 bonus (also daily rewards and
      # casket prizes), 3 remote config, 4 townsfolk record, 5 mediation settings, 6 quest, 7 achievement,
      # 8 premium pack, 9 map cafe.
      local i=0
      for f in "$here"/content/ProductInfo.json; do { printf '\x00'; cat "$f"; } >"$dir/product$((i++))"; done
      for f in "$here"/content/MarketItems/*.json; do { printf '\x01'; cat "$f"; } >"$dir/item$((i++))"; done
      for f in "$here"/content/Bonuses/*.json "$here"/content/DailyRewards/*.json "$here"/content/CasketPrizes/*.json; do
        { printf '\x02'; cat "$f"; } >"$dir/bonus$((i++))"
      done
      { printf '\x03'; cat "$here/content/Settings/RemoteConfigDefaults.json"; } >"$dir/remote"
      { printf '\x04'; python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); r=d.get("records",[d]) if isinstance(d,dict) else d; print(json.dumps(r[0] if r else {}))' "$here/content/Clients/ClientDataWaffle.json"; } >"$dir/record"
      { printf '\x05'; cat "$here/content/Settings/MediationSettings.json"; } >"$dir/mediation"
      for f in "$here"/content/Quests/*.json; do [ -e "$f" ] && { printf '\x06'; cat "$f"; } >"$dir/quest$((i++))"; done
      for f in "$here"/content/Achievements/*.json; do [ -e "$f" ] && { printf '\x07'; cat "$f"; } >"$dir/achievement$((i++))"; done
      for f in "$here"/content/InAppShopItems/*.json; do [ -e "$f" ] && { printf '\x08'; cat "$f"; } >"$dir/pack$((i++))"; done
      printf '\x08{"itemName":"Loop","costUSD":1,"includedItems":["Fuzz"]}' >"$dir/pack-loop"
      for f in "$here"/content/CafeMap/*.json; do [ -e "$f" ] && { printf '\x09'; cat "$f"; } >"$dir/cafe$((i++))"; done
      ;;
    fuzz_saved_files)
      # The first byte picks the file: 0 price file, 1 character pack file, 2 townsfolk records.
      { printf '\x00'; cat "$here/content/ProductInfo.json"; } >"$dir/prices"
      printf '\x01{"clientPacks":[]}' >"$dir/packs-empty"
      local p
      for p in "$here"/content/InAppShopItems/*.json; do
        [ -e "$p" ] && printf '\x01{"clientPacks":["%s","%s"]}' "$(basename "$p" .json)" "$(basename "$p" .json)" >"$dir/packs-$(basename "$p" .json | tr -c 'A-Za-z0-9\n' _)"
      done
      { printf '\x02'; cat "$here/content/Clients/ClientDataWaffle.json"; } >"$dir/records"
      ;;
    fuzz_settings_file)
      printf '{"analytics_api_key":"k","analytics_outbox_cap":50,"web_automation":true}' >"$dir/settings" ;;
    fuzz_automation_line)
      local n=0
      for line in '{"cmd":"scene"}' '{"cmd":"tree","depth":2}' '{"cmd":"find","component":"Button"}' \
                  '{"cmd":"prefs.set","key":"Coins","int":5}' '{"cmd":"prefs.dump"}' '{"cmd":"frames","n":2}' \
                  '{"cmd":"tap","screen":[10,20]}' '{"cmd":"file.read","path":"persistent:a.json"}' \
                  '{"cmd":"clock.advance","minutes":5}' '{"cmd":"inspect","path":"/Canvas"}' '{"id":7,"cmd":"nope"}' \
                  '{"cmd":"key","key":"Escape"}'; do
        printf '%s' "$line" >"$dir/line$((n++))"
      done ;;
  esac
}

case "${1:-build}" in
  build) build_targets ;;
  run)
    seconds="${2:-10}"
    [ $# -gt 2 ] && targets=("${@:3}")
    build_targets
    work="$build/runs"
    mkdir -p "$work"
    failed=0
    printf '%-22s %12s %8s %6s\n' target inputs crashes hangs
    for t in "${targets[@]}"; do
      corpus="$work/$t-corpus"; artifacts="$work/$t-artifacts/"
      seed "$t" "$corpus"
      rm -rf "$artifacts"; mkdir -p "$artifacts"
      log="$work/$t.log"
      set +e
      ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
      SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
        "$build/tests/fuzz/$t" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
          -max_len=65536 -artifact_prefix="$artifacts" -print_final_stats=1 >"$log" 2>&1
      set -e
      inputs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
      [ -n "$inputs" ] || inputs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
      crashes=$(find "$artifacts" -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' | wc -l)
      hangs=$(find "$artifacts" -name 'timeout-*' -o -name 'slow-unit-*' | wc -l)
      printf '%-22s %12s %8s %6s\n' "$t" "${inputs:-0}" "$crashes" "$hangs"
      if [ "$crashes" -gt 0 ] || [ "$hangs" -gt 0 ]; then
        failed=1
        echo "  see $log" >&2
        # libFuzzer keeps each failing input; running the target on one replays that failure.
        find "$artifacts" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' -o -name 'timeout-*' \
          -o -name 'slow-unit-*' \) | sort | while read -r input; do
          echo "  failing input: $input (replay: $build/tests/fuzz/$t $input)" >&2
        done
      fi
    done
    exit $failed ;;
  *) echo "usage: $0 build | run SECONDS [TARGET...]" >&2; exit 2 ;;
esac
