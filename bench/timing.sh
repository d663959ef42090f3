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
