#pragma once
// A short physical pulse for a due reminder, where the hardware has one. Called on the UI
// thread; never fails.

namespace quillomore::shell {

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void haptic_pulse() = 0;
};

}  // namespace quillomore::shell
