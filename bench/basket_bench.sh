#!/usr/bin/env bash
# The basket against boost.serialization, each case in a process of its
# own: the cases allocate and free hundreds of thousands of small blocks,
# and what one leaves in the allocator's free lists weighs on the next.
# Prints each case's median and the ratios the goals are stated in.
# The hand-written read is the most any reader of these objects can reach:
# boost / hand-written bounds the basket's unchanged-read ratio. The last
# ratio is the most a reader can reach against boost while it allocates
# every block boost allocates from the same allocator.
# Run as: bench/basket_bench.sh BUILD_DIR [repetitions]
set -euo pipefail
build=$1
repetitions=${2:-7}
median() {
  "$build/bench/basket_bench" --benchmark_filter="^$1\$" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true 2>/dev/null | awk '/_median/ { print $2 }'
}
declare -A ms
for case in BM_BasketWrite BM_BoostWrite BM_BasketRead BM_BoostRead BM_BasketReadChangedClass \
  BM_BasketReadEnumeration BM_HandWrittenRead BM_AllocationFloor; do
  ms[$case]=$(median "$case")
  printf '%-28s %8s ms\n' "$case" "${ms[$case]}"
done
awk -v basket_write="${ms[BM_BasketWrite]}" -v boost_write="${ms[BM_BoostWrite]}" \
  -v basket_read="${ms[BM_BasketRead]}" -v boost_read="${ms[BM_BoostRead]}" \
  -v changed_read="${ms[BM_BasketReadChangedClass]}" \
  -v enumeration_read="${ms[BM_BasketReadEnumeration]}" \
  -v hand_written="${ms[BM_HandWrittenRead]}" \
  -v allocation_floor="${ms[BM_AllocationFloor]}" 'BEGIN {
    printf "write: boost / basket = %.2f\n", boost_write / basket_write
    printf "unchanged read: boost / basket = %.2f\n", boost_read / basket_read
    printf "changed read / unchanged read = %.2f\n", changed_read / basket_read
    printf "read with an enumeration an item / unchanged read = %.2f\n", enumeration_read / basket_read
    printf "hand-written read: basket / hand-written = %.2f; boost / hand-written = %.2f\n",
      basket_read / hand_written, boost_read / hand_written
    printf "allocation floor = %.0f %% of the basket read; boost read / floor = %.2f\n",
      100 * allocation_floor / basket_read, boost_read / allocation_floor }'
