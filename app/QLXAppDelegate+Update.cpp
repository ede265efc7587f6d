// QLXAppDelegate: the update check. At start-up the delegate asks the catalogue service for an
// update notice for this device; a notice shows as an alert whose "Done" button opens its link
// (the second of two buttons, or the only one of a notice of kind 2).
// A notice of kind 1 shows at most once per period of days, counted from the last notice shown;
// any other kind at every launch.
//
// An answer that does not read as the catalogue server writes it (something of the wrong type, a
// missing period, texts that do not percent-decode) shows nothing and leaves "lastupdate" as it
// was; the "JSON: ..." line of the answer is its only trace.

#include <string>
#include <vector>

#include "app/Common/CatalogueAnswer.h"
#include "app/QLXAppDelegate.h"
#include "app/UpdateNotice.h"
#include "engine/Engine/SDStringAddtions.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/network/HTTPClient.h"

namespace {

using CatalogueAnswer::describe;

constexpr const char* kUpdatePath = "/Kelto/updateTapestra.php";
constexpr const char* kLastUpdateKey = "lastupdate";
constexpr int kUpdateAlertTag = 154;

}  // namespace

void QLXAppDelegate::checkAppUpdate() {
  const std::string urlStr =
      SDStringAddtions::httpUrlWithString(platform::Bundle::mainBundle()->setting("CatalogueURL") + kUpdatePath);
  platform::log("urlStr: " + urlStr);

  auto manager = platform::network::HTTPClient::manager();
  manager->responseSerializer().setAcceptableContentTypes({"text/html"});
  std::weak_ptr<int> alive = updateCheckAlive_;
  manager->GET(
      urlStr, {},
      [this, alive](platform::network::HTTPRequestOperation&, const platform::Value& responseObject) {
        if (alive.expired()) return;
        platform::log("JSON: " + describe(responseObject));
        showUpdateNotice(responseObject);
      },
      [alive](platform::network::HTTPRequestOperation&, const platform::network::NetworkError& error) {
        if (alive.expired()) return;
        platform::log("Error: " + error.description());
      });
}

void QLXAppDelegate::showUpdateNotice(const platform::Value& responseObject) {
  const platform::Value* contents = CatalogueAnswer::successfulContents(responseObject);
  if (contents == nullptr) return;
  auto& defaults = platform::UserDefaults::standard();
  const auto notice =
      UpdateNotice::fromContents(*contents, defaults.doubleForKey(kLastUpdateKey), platform::dispatch::wallNow());
  if (!notice) return;

  defaults.setObject(kLastUpdateKey, platform::dispatch::wallNow());
  defaults.synchronize();
  updateUrl_ = notice->url;

  std::vector<std::string> buttons;
  if (notice->kind == 2)
    buttons = {notice->done};
  else
    buttons = {notice->cancel, notice->done};
  auto alert = std::make_shared<ui::AlertView>(notice->title, notice->message, this, std::nullopt, std::move(buttons));
  alert->setTag(kUpdateAlertTag);
  alert->show();
}

void QLXAppDelegate::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
  if (alertView.tag() != kUpdateAlertTag) return;
  // The link opens with the "Done" button: the second of two, or the only one (a notice of kind 2).
  const int doneIndex = alertView.numberOfButtons() == 1 ? 0 : 1;
  if (buttonIndex == doneIndex) {
    if (!updateUrl_.empty()) ui::Application::shared().openURL(updateUrl_);
  } else {
    alertView.dismissWithClickedButtonIndex(1, true);
  }
}
