/*
 * Checks that PoisonableMutex runs a section under its lock and answers the section's value, and
 * that a section which throws poisons it so later sections do not run.
 */
#include "shell/state/poisonable_mutex.hpp"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace quillomore::shell {
namespace {

TEST(PoisonableMutex, AThrowingSectionPoisonsEveryLaterLocker) {
    PoisonableMutex<std::string> guarded("before");
    // The half-written value stays in the guarded string, and the next section is refused rather
    // than allowed to see it.
    EXPECT_THROW((void)guarded.with_lock([](std::string& s) {
        s = "half-changed";
        throw std::runtime_error("boom");
    }), std::runtime_error);
    EXPECT_TRUE(guarded.poisoned());
    bool ran = false;
    auto answer = guarded.with_lock([&](std::string& s) {
        ran = true;
        return s;
    });
    EXPECT_FALSE(answer.ok());
    EXPECT_FALSE(ran);
}

TEST(PoisonableMutex, SectionsAnswerTheirValueOrNothing) {
    PoisonableMutex<int> guarded(41);
    auto value = guarded.with_lock([](int& v) { return ++v; });
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(*value, 42);
    // A void section still answers ok, with no value.
    auto done = guarded.with_lock([](int& v) { v = 7; });
    EXPECT_TRUE(done.ok());
    EXPECT_EQ(*guarded.with_lock([](int& v) { return v; }), 7);
}

}  // namespace
}  // namespace quillomore::shell
