// The e2e scripts run with the runtime recording every lookup of an authored
// name that finds nothing (a symbol, a child asked with at(), a frame label,
// a sound with neither file nor family); a test that caused one fails, naming
// it. Each test runs in a process of its own, so the check at the program's
// end is the test's.
#include <gtest/gtest.h>

#include "runtime/lookup_misses.hpp"

namespace {

class LookupMisses : public ::testing::Environment {
public:
    void SetUp() override {
        rt::clearLookupMisses();
        rt::recordLookupMisses(true);
    }
    void TearDown() override {
        rt::recordLookupMisses(false);
        for (const rt::LookupMiss& m : rt::lookupMisses())
            ADD_FAILURE() << "art contract: no " << m.kind << " '" << m.name << "'"
                          << (m.where.empty() ? "" : " in " + m.where);
    }
};

[[maybe_unused]] const auto* const env = ::testing::AddGlobalTestEnvironment(new LookupMisses);

}  // namespace
