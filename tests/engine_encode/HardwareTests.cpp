// The device-class predicates, answered from the device profile's hardware model string.

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "TestSupport.h"
#include "engine/UIDevice/Hardware.h"

namespace {

// The nine answers, in the order isiPhone4, isiPhone4S, isiPhone5_5S_5C, isiTouch5, isiPad2_Mini1,
// isiPadRetina, isiPad, isiPhone, isiPod.
using Answers = std::array<bool, 9>;

// Pairs a model string with the nine answers expected for it; the stream operator beside it lets
// gtest print a case as just its model string when a check fails.
struct ModelCase {
  const char* model;
  Answers answers;
};

std::ostream& operator<<(std::ostream& out, const ModelCase& c) { return out << c.model; }

// Calls every predicate without an argument, so each answer comes from the HardwareModel currently
// written to the profile; the list order must match the Answers layout or the table columns would
// be compared against the wrong predicates.
Answers askAll() {
  return {Hardware::isiPhone4(),    Hardware::isiPhone4S(),   Hardware::isiPhone5_5S_5C(),
          Hardware::isiTouch5(),    Hardware::isiPad2_Mini1(), Hardware::isiPadRetina(),
          Hardware::isiPad(),       Hardware::isiPhone(),     Hardware::isiPod()};
}

// Each parameterised test gets its own root_, so the profile written in one case cannot leak into
// another.
class HardwarePredicates : public testing::TestWithParam<ModelCase> {
 protected:
  testing_support::TemporaryDeviceRoot root_;
};

// Same order as askAll, but each predicate is handed the model string directly instead of reading
// the profile.
Answers askAbout(std::string_view model) {
  return {Hardware::isiPhone4(model),     Hardware::isiPhone4S(model),   Hardware::isiPhone5_5S_5C(model),
          Hardware::isiTouch5(model),     Hardware::isiPad2_Mini1(model), Hardware::isiPadRetina(model),
          Hardware::isiPad(model),        Hardware::isiPhone(model),     Hardware::isiPod(model)};
}

// Checks both ways of asking: first through the profile, then with the model passed in while the
// profile is left on another model.
TEST_P(HardwarePredicates, AnswerByModelPrefix) {
  root_.writeProfile({{"HardwareModel", GetParam().model}});
  EXPECT_EQ(askAll(), GetParam().answers);
  // The same of a model string given, whatever the device.
  root_.writeProfile({{"HardwareModel", "iPad4,1"}});
  // The profile now says "iPad4,1", so for the "iPhone3,1" row a profile-reading call would answer
  // as an iPad; matching the row's answers shows the explicit argument wins over the profile.
  EXPECT_EQ(askAbout(GetParam().model), GetParam().answers);
}

// Single-letter constants keep each table row aligned under the column header.
constexpr bool Y = true, N = false;

// The last three columns are the family predicates, true alongside the specific ones: "iPod4,1" is
// an iPod but not isiTouch5, and "iPad1,1" is only an iPad. A lower-case prefix, a simulator-like
// string and the empty string match nothing.
INSTANTIATE_TEST_SUITE_P(Models, HardwarePredicates,
                         testing::Values(
                             //                 4  4S 5x T5 P2 PR iPad iPhone iPod
                             ModelCase{"iPhone3,1", {Y, N, N, N, N, N, N, Y, N}},
                             ModelCase{"iPhone3,3", {Y, N, N, N, N, N, N, Y, N}},
                             ModelCase{"iPhone4,1", {N, Y, N, N, N, N, N, Y, N}},
                             ModelCase{"iPhone5,3", {N, N, Y, N, N, N, N, Y, N}},
                             ModelCase{"iPhone6,2", {N, N, Y, N, N, N, N, Y, N}},
                             ModelCase{"iPod5,1", {N, N, N, Y, N, N, N, N, Y}},
                             ModelCase{"iPod4,1", {N, N, N, N, N, N, N, N, Y}},
                             ModelCase{"iPad2,5", {N, N, N, N, Y, N, Y, N, N}},
                             ModelCase{"iPad3,4", {N, N, N, N, N, Y, Y, N, N}},
                             ModelCase{"iPad4,1", {N, N, N, N, N, Y, Y, N, N}},
                             ModelCase{"iPad1,1", {N, N, N, N, N, N, Y, N, N}},
                             // Prefixes are text, compared case-sensitively.
                             ModelCase{"iphone3,1", {N, N, N, N, N, N, N, N, N}},
                             ModelCase{"x86_64", {N, N, N, N, N, N, N, N, N}},
                             ModelCase{"", {N, N, N, N, N, N, N, N, N}}));

// Rewriting the profile between calls flips the same predicate, so the model cannot be cached from
// an earlier read.
TEST(HardwarePredicatesReading, ReadTheModelAfreshEachCall) {
  testing_support::TemporaryDeviceRoot root;
  root.writeProfile({{"HardwareModel", "iPhone3,1"}});
  EXPECT_TRUE(Hardware::isiPhone4());
  root.writeProfile({{"HardwareModel", "iPad2,1"}});
  EXPECT_FALSE(Hardware::isiPhone4());
  EXPECT_TRUE(Hardware::isiPad2_Mini1());
}

}  // namespace
