// What the tests may see of a TargetPrefetch beyond its interface: a wait until the helper
// has settled, so that a test can look at what was done ahead without racing it. Called
// by the thread that uses the prefetch, as its other calls are.
#pragma once

#include "engine/target_prefetch.h"

namespace qs::test {

class TargetPrefetchPeer {
  public:
    // Waits until nothing is queued or under way.
    static void WaitUntilIdle(TargetPrefetch& prefetch);
};

}  // namespace qs::test
