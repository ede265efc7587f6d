#pragma once
// A main bundle of the test's own, "Test.app" in a temporary folder, with the given settings and
// the application's English strings table; the default main bundle is restored afterwards.

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"

class TemporaryMainBundle {
 public:
  explicit TemporaryMainBundle(const platform::Dictionary& settings = {})
      : folder_(platform::fs::makeTemporaryDirectory("helpers")), path_(folder_ + "/Test.app") {
    platform::fs::createDirectory(path_, true);
    EXPECT_TRUE(platform::Value(settings).writeToFile(path_ + "/Settings.plist"));
    EXPECT_TRUE(platform::fs::copyItem(APP_RESOURCES_DIR "/en.lproj", path_ + "/en.lproj"));
    platform::Bundle::setMainBundlePath(path_);
  }
  ~TemporaryMainBundle() {
    platform::Bundle::setMainBundlePath("");
    platform::fs::removeItem(folder_);
  }
  TemporaryMainBundle(const TemporaryMainBundle&) = delete;
  TemporaryMainBundle& operator=(const TemporaryMainBundle&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};
