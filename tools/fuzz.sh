#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in the sanitized clang tree (tools/build.sh --sanitize: build-asan, or ZOLVEX_ASAN_BUILD; the
# sanitized suite shares its libraries) and runs each for a bounded time on a seed corpus made from
# the shipped assets. Any finding (crash, leak, undefined behaviour, time-out, out-of-memory) fails
# the run, which prints the path of the input that caused it (in build-asan/findings/, emptied at
# the start of every run).
# The targets run side by side, ZOLVEX_FUZZ_PARALLEL at once (default 4); ZOLVEX_JOBS bounds the
# build's jobs (default: every processor).
#   tools/fuzz.sh [seconds per target, default 15] [target names...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-15}"
shift || true
build="${ZOLVEX_ASAN_BUILD:-$root/build-asan}"
parallel="${ZOLVEX_FUZZ_PARALLEL:-4}"

ZOLVEX_ASAN_BUILD="$build" bash "$root/tools/build.sh" --sanitize fuzz_targets

# Seed corpora: the shipped files each reader meets in the game, plus small made ones where
# nothing of that kind ships. Files past the fuzzer's input limit are left out.
max_len=65536
corpus="$build/corpus"
rm -rf "$corpus"
seed() {  # seed TARGET FILE...
    mkdir -p "$corpus/$1"
    local target="$1"
    shift
    local file
    for file in "$@"; do
        [ -f "$file" ] && [ "$(stat -c %s "$file")" -le "$max_len" ] && cp "$file" "$corpus/$target/$(basename "$file")"
    done
    return 0
}
assets="$root/Assets"
seed FuzzPng $(find "$assets" -name '*.png')
seed FuzzOgg $(find "$assets" -name '*.ogg')
seed FuzzPrefab $(find "$assets" -name '*.prefab')
seed FuzzMaterial $(find "$assets" -name '*.mat')
seed FuzzConfig "$assets/GameMain/Configs/DefaultConfig.txt"
seed FuzzServicesConfig $(find "$assets/VxConfig" -name '*.json')
seed FuzzDataTable $(find "$assets/GameMain/DataTables" -name '*.txt')
seed FuzzDataTableBinary $(find "$assets/GameMain/DataTables" -name '*.txt')
seed FuzzInputScript
seed FuzzWav
seed FuzzSettingStore
seed FuzzHostMessage
seed FuzzAnalyticsAnswer
python3 - "$corpus" <<'PY'
import os, sqlite3, struct, sys
corpus = sys.argv[1]
# WAV: 16-bit stereo, 8-bit mono, 32-bit float.
def wav(name, tag, channels, bits, frames):
    block = channels * bits // 8
    data = bytes((i * 37) & 0xFF for i in range(frames * block))
    fmt = struct.pack('<HHIIHH', tag, channels, 22050, 22050 * block, block, bits)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(data)) + data
    open(os.path.join(corpus, 'FuzzWav', name), 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)
wav('stereo16.wav', 1, 2, 16, 64)
wav('mono8.wav', 1, 1, 8, 64)
wav('float32.wav', 3, 1, 32, 32)
# Binary tables: rows of a 7-bit encoded byte count and that many bytes of 7-bit ints,
# length-prefixed strings, floats and bools.
def varint(n):
    out = b''
    while True:
        b = n & 0x7F
        n >>= 7
        out += bytes([b | (0x80 if n else 0)])
        if not n:
            return out
def text(s):
    b = s.encode()
    return varint(len(b)) + b
for name, rows in {'rows.bytes': [varint(1) + text('Car01') + struct.pack('<f', 1.5) + b'\x01',
                                  varint(2) + text('Entity') + varint(300) + b'\x00']}.items():
    open(os.path.join(corpus, 'FuzzDataTableBinary', name), 'wb').write(b''.join(varint(len(r)) + r for r in rows))
open(os.path.join(corpus, 'FuzzInputScript', 'taps.script'), 'w').write(
    '0.5 down 10 20\n0.6 move 30 40\n0.7 up 30 40\n1.0 click GarageButton\n1.5 key Escape\n')
db = os.path.join(corpus, 'FuzzSettingStore', 'settings.db')
con = sqlite3.connect(db)
con.execute('CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)')
con.executemany('INSERT INTO kv VALUES (?, ?, ?)', [('Level', 'int', 5), ('Name', 'string', 'Zed'), ('Music', 'bool', 1)])
con.commit()
con.close()
# Host messages: the operation's name on the first line, its text after it.
for name, text in {'show': 'onShowCallBack\n{"scene":1001,"query":{"a":"b"}}',
                   'reward': 'rewardVideoAdCallBack\n{"code":1,"msg":"ok"}',
                   'connect': 'kyxConnectCall\n{"code":"0","msg":"ok"}',
                   'event': 'KyxEventAd\n{"ad_type":1,"ad_status":3}',
                   'unknown': 'noSuchOperation\n{}'}.items():
    open(os.path.join(corpus, 'FuzzHostMessage', name), 'w').write(text)
# Analytics answers: the log-in answer, a NUL, the batch answer.
for name, (login, batch) in {'ok': ('{"code":0,"msg":"ok","data":{"uid":123},"app_data":{"is_show_log_view":true}}', '{"code":0}'),
                             'text_codes': ('{"code":"0","data":{"uid":"9007199254740993"}}', '{"code":"1"}'),
                             'refused': ('{"code":500,"msg":"busy"}', '<html>502</html>')}.items():
    open(os.path.join(corpus, 'FuzzAnalyticsAnswer', name), 'wb').write(login.encode() + b'\0' + batch.encode())
PY

# Each run starts from the seeds alone, so its time stays what is asked for; a time-out is one
# input taking more than 10 s, an out-of-memory one taking more than 2 GB.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
findings="$build/findings"
rm -rf "$findings"
mkdir -p "$findings"
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(FuzzPng FuzzOgg FuzzWav FuzzPrefab FuzzMaterial FuzzConfig FuzzServicesConfig FuzzDataTable
    FuzzDataTableBinary FuzzInputScript FuzzSettingStore FuzzHostMessage FuzzAnalyticsAnswer)
# One target's run; the fuzzer's exit status goes to TARGET.status.
run() {  # run TARGET
    local target="$1" work="$build/work/$1" status=0
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && "$build/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/$target-" -close_fd_mask=1 -print_final_stats=1 "$work" "$corpus/$target" \
        >"$build/$target.log" 2>&1) || status=$?
    echo "$status" >"$build/$target.status"
}
echo "fuzz: ${#targets[@]} targets for ${seconds}s each, $parallel at once"
for target in "${targets[@]}"; do
    rm -f "$build/$target.status"
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    run "$target" &
done
wait
failed=()
for target in "${targets[@]}"; do
    if [ "$(cat "$build/$target.status" 2>/dev/null)" != 0 ]; then
        echo "fuzz: $target FOUND A FAULT (log: $build/$target.log)"
        grep -m 20 -E "ERROR|SUMMARY|runtime error|#[0-9]+ 0x" "$build/$target.log" || tail -20 "$build/$target.log"
        grep -h -o "Test unit written to .*" "$build/$target.log" | sed "s/^Test unit written to /fuzz: $target: crashing input /" || true
        failed+=("$target")
    else
        grep -E "stat::number_of_executed_units" "$build/$target.log" | sed "s/^/fuzz: $target /" || true
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: faults found by ${failed[*]}"
    exit 1
fi
echo "fuzz: every target ran clean"
