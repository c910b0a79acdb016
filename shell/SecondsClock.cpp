/*
 * Measures from the origin in double and narrows to float last; the wait polls the clock it is
 * given, pausing between readings, and goes on at a difference of exactly 6.0.
 */
#include "shell/SecondsClock.h"

#include <thread>

namespace parlune {

float SteadySecondsClock::seconds()
{
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - origin_;
    return static_cast<float>(elapsed.count());
}

void SteadySecondsClock::pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void waitPastSixSeconds(SecondsClock& clock, float start)
{
    for (;;) {
        const float difference = clock.seconds() - start;
        if (difference > 6.0f)
            return;
        clock.pause();
    }
}

}  // namespace parlune
