#pragma once
// The headless log as short readable lines: `event NAME PAYLOAD` (payload as compact JSON)
// and `ui OPERATION`, so a test states a whole expected sequence at once.

#include <string>
#include <vector>

#include "platform/headless/recorder.hpp"

namespace quillomore::testing {

inline std::vector<std::string> lines(const std::vector<headless::Recorded>& log) {
    std::vector<std::string> out;
    for (const headless::Recorded& r : log) {
        if (r.kind == headless::Recorded::Kind::Event) {
            out.push_back("event " + r.name + " " + r.payload.dump());
        } else {
            out.push_back("ui " + r.name);
        }
    }
    return out;
}

}  // namespace quillomore::testing
