#pragma once
// The third tab, "Settings": a button that opens the question-and-answer guide and one that
// opens a feedback mail.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

class StoreSettingViewController : public ui::ViewController {
 public:
  static std::shared_ptr<StoreSettingViewController> create();
  ~StoreSettingViewController() override;

  const std::shared_ptr<ui::ScrollView>& settingScrollView() const { return settingScrollView_; }
  void setSettingScrollView(std::shared_ptr<ui::ScrollView> view) { settingScrollView_ = std::move(view); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void loadScrollView();

  void openSettings();
  void feedbackByEmail();
  // The mail link the feedback button opens.
  static std::string feedbackURL();

  void hideTabBar();
  void backActionUp();
  void resetAction();
  // Removes every entry of the folder (a device path), logging each; false at the first entry
  // that cannot be removed.
  static bool deleteAllFilesInDirectory(const std::string& devicePath);
  void deleteAllCaches() {}

  std::string className() const override { return "StoreSettingViewController"; }

 private:
  std::shared_ptr<ui::ScrollView> settingScrollView_;
  std::int32_t actionType_ = 0;
};
