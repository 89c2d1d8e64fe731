#pragma once

#include <stdexcept>
#include <string>

namespace test {

// What a fixture helper throws when a step it waited for did not come. A helper that hands
// something back cannot ASSERT; thrown, the failure ends the test where the wait failed (the
// test framework reports it as the test's failure), rather than as a puzzle a step later.
class Unmet : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Ends the running test with `what` unless `held`.
inline void require(bool held, const std::string& what) {
    if (!held) throw Unmet(what);
}

}  // namespace test
