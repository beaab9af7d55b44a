#!/bin/bash
# A long monkey campaign: monkey-campaign.sh MONKEY_TEST SEEDS EVENTS LOGDIR
# Runs the seeds (FIRST-LAST) in chunks of MONKEY_CHUNK (10) seeds per process, EVENTS events each; a
# process stops at a failing seed, and the campaign goes on after it. Each failure's output (seed, reason,
# events) is kept in LOGDIR/failure-seed-N.log for monkey_test --shrink; the end prints the figures.
set -u
bin=$1 seeds=$2 events=$3 logdir=$4
chunk=${MONKEY_CHUNK:-10}
first=${seeds%-*} last=${seeds#*-}
mkdir -p "$logdir"
reached=$logdir/reached.txt
: > "$reached"
failures=0
seed=$first
while [ "$seed" -le "$last" ]; do
  end=$((seed + chunk - 1))
  [ "$end" -gt "$last" ] && end=$last
  log=$logdir/run.log
  QT_QPA_PLATFORM=offscreen "$bin" --seeds "$seed-$end" --events "$events" --reached "$reached" > "$log" 2>&1
  status=$?
  if [ "$status" -eq 0 ]; then
    seed=$((end + 1))
    continue
  fi
  if [ "$status" -eq 75 ]; then
    # The program under test ended itself (as File > Exit cannot: an end without its questions).
    ended=$(grep -o 'ended itself in seed [0-9]*' "$log" | grep -o '[0-9]*$')
    echo "monkey: the program ended itself in seed $ended"
    seed=$((ended + 1))
    continue
  fi
  failed=$(grep -o '^# seed [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$')
  failed=${failed:-$seed}
  cp "$log" "$logdir/failure-seed-$failed.log"
  failures=$((failures + 1))
  echo "monkey: seed $failed failed: $(grep -m 1 'MONKEY FAILURE' "$log")"
  echo "        replay: $bin --shrink $logdir/failure-seed-$failed.log --out shrunk.txt"
  seed=$((failed + 1))
done
awk -v failures="$failures" '
  /^events / { events += $2 } /^seeds / { seeds += $2 } /^seconds / { seconds += $2 }
  /^menu / { menus[$0] = 1 } /^window / { windows[$0] = 1 }
  END {
    m = 0; for (k in menus) m++; w = 0; for (k in windows) w++
    printf "monkey campaign: %d seeds, %d events in %.0f s (%.1f events/s), %d menu commands, %d window classes, %d failures\n",
      seeds, events, seconds, seconds > 0 ? events / seconds : 0, m, w, failures
  }' "$reached"
[ "$failures" -eq 0 ]
