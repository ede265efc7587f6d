// The plug-in folder on its own: how versions order.

#include <gtest/gtest.h>

#include <string>

#include "app/DynamicWall/ListView/PluginFolder.h"

namespace installer_tests {
namespace {

TEST(PluginFolderVersions, CompareNumbersAsNumbersAndPreReleasesBeforeTheirRelease) {
  const struct {
    const char* lower;
    const char* higher;
  } ordered[] = {
      {"1.9", "1.10"},       {"1.0b2", "1.0"},     {"1.0b2", "1.0b10"},  {"1.0a1", "1.0b1"},
      {"1.0b2", "1.0.1"},    {"1.0", "1.0.1"},     {"0.9.9", "1.0b1"},   {"1.0b", "1.0b2"},
      {"1.0fc1", "1.0"},     {"2", "10"},          {"1.2.3", "1.2.10"},  {"99999999999999999999", "100000000000000000000"},
      {"1.0b2", "1"},        {"1b", "1.0.1"},
  };
  for (const auto& c : ordered) {
    SCOPED_TRACE(std::string(c.lower) + " < " + c.higher);
    EXPECT_EQ(PluginFolder::compareVersions(c.lower, c.higher), -1);
    EXPECT_EQ(PluginFolder::compareVersions(c.higher, c.lower), 1);
  }
  const struct {
    const char* a;
    const char* b;
  } equal[] = {{"1.0", "1"}, {"1.0.0", "1"}, {"01.002", "1.2"}, {"1.0b02", "1.0b2"}, {"", "0"}, {"1..2", "1.0.2"}};
  for (const auto& c : equal) {
    SCOPED_TRACE(std::string(c.a) + " = " + c.b);
    EXPECT_EQ(PluginFolder::compareVersions(c.a, c.b), 0);
    EXPECT_EQ(PluginFolder::compareVersions(c.b, c.a), 0);
  }
}

}  // namespace
}  // namespace installer_tests
