#pragma once

#include <chrono>

namespace parlune {

// A clock of seconds read in single precision, as the splash wait needs it.
class SecondsClock {
public:
    virtual ~SecondsClock() = default;
    virtual float seconds() = 0;
    // Between readings, so that the wait does not keep a core busy.
    virtual void pause() = 0;
};

// Monotonic seconds since the clock was made. Counting from near the
// program's start keeps single precision fine-grained, and midnight or a
// change of the system time cannot end the wait early or make it hang.
class SteadySecondsClock final : public SecondsClock {
public:
    float seconds() override;
    void pause() override;

private:
    std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

// Returns once a reading of the clock is more than six seconds past start,
// an earlier reading of the same clock.
void waitPastSixSeconds(SecondsClock& clock, float start);

}  // namespace parlune
