/*
 * Blocks the calling thread on the prefetch's own lock and condition variable until each slot is
 * Ready.
 */
#include "support/target_prefetch_peer.h"

#include <algorithm>
#include <mutex>

namespace qs::test {

void TargetPrefetchPeer::WaitUntilIdle(TargetPrefetch& prefetch) {
    std::unique_lock lock(prefetch.lock_);
    prefetch.wake_.notify_one();  // what is queued may be waiting for a fuller window
    // The lock stays held until the wait below sleeps, so a woken thread that needs it finds this
    // flag already set.
    prefetch.takerWaiting_ = true;
    prefetch.done_.wait(lock, [&prefetch] {
        return std::all_of(prefetch.slots_.begin(), prefetch.slots_.end(),
                           [](const TargetPrefetch::Slot& slot) {
                               return slot.state == TargetPrefetch::SlotState::Ready;
                           });
    });
    prefetch.takerWaiting_ = false;
}

}  // namespace qs::test
