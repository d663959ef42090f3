# Timing helpers sourced by the benchmark scripts. Expects $runs to be set.

# Best wall time in seconds of $runs runs of a command; PREPARE runs untimed before each run,
# and the disk is synced so that one run's write-back does not land in the next run's time.
best_of() {
  local prepare="$1"; shift
  local best=""
  for _ in $(seq "$runs"); do
    eval "$prepare"
    sync
    local start end took
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc -l)
    if [[ -z "$best" ]] || (( $(echo "$took < $best" | bc -l) )); then best=$took; fi
  done
  printf '%.3f' "$best"
}

# Median wall time in seconds of $runs runs of a command, PREPARE and sync untimed before each.
median_of() {
  local prepare="$1"; shift
  local times=()
  for _ in $(seq "$runs"); do
    eval "$prepare"
    sync
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { printf "%.3f", t[int((NR + 1) / 2)] }'
}

# Peak resident memory in KiB of one run of a command.
peak_kib() {
  /usr/bin/time -f %M -o "$work/peak.txt" "$@" > /dev/null
  cat "$work/peak.txt"
}
