#pragma once
// The codes each built rule may set, checked call by call (the table is in
// generated_series_tests.cpp, where each group of rules adds its codes).
#include <cstdint>
#include <string>

namespace tilm::test {

// True when `after` is the code it received or one `rule` may set (the final
// buy filter: the restricted buy code from a buy code); a failure otherwise.
bool ExpectCodeOfItsRule(const std::string &rule, int32_t before, int32_t after);

}  // namespace tilm::test
