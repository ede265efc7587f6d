// QLXAppDelegate: the update check. At start-up the delegate asks the catalogue service for an
// update notice for this device; a notice shows as an alert whose "Done" button opens its link
// (the second of two buttons, or the only one of a notice of kind 2).
// A notice of kind 1 shows at most once per period of days, counted from the last notice shown;
// any other kind at every launch.
//
// An answer that does not read as the catalogue server writes it (something of the wrong type, a
// missing period, texts that do not percent-decode) shows nothing and leaves "lastupdate" as it
// was; the "JSON: ..." line of the answer is its only trace.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/Common/CatalogueAnswer.h"
#include "app/QLXAppDelegate.h"
#include "engine/Engine/SDStringAddtions.h"
#include "engine/Engine/WYEncode.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/network/HTTPClient.h"

namespace {

using CatalogueAnswer::describe;
using CatalogueAnswer::intValue;

constexpr const char* UpdatePath = "/Kelto/updateTapestra.php";
constexpr const char* LastUpdateKey = "lastupdate";
constexpr int UpdateAlertTag = 154;
constexpr std::uint32_t SecondsPerDay = 86400;

// A text of the notice, percent-decoded: "" when absent, nullopt when it is no string or does
// not decode.
std::optional<std::string> decodedText(const platform::Value& value) {
  if (value.isNull()) return std::string();
  const std::string* text = value.string();
  if (text == nullptr) return std::nullopt;
  return WYEncode::URLDecodedString(*text);
}

struct Notice {
  std::int32_t kind = 0;
  std::string url;
  std::string title;
  std::string message;
  std::string cancel;
  std::string done;
};

// The notice of "Contents", or nullopt when there is none to show or the answer is malformed.
std::optional<Notice> readNotice(const platform::Value& contents) {
  if (!contents.isDictionary()) return std::nullopt;
  const platform::Value& update = contents["Update"];
  if (update.isNull()) return std::nullopt;
  const auto kind = intValue(update);
  if (!kind || *kind == 0) return std::nullopt;

  if (*kind == 1) {
    const auto period = intValue(contents["period"]);
    if (!period) return std::nullopt;
    const double last = platform::UserDefaults::standard().doubleForKey(LastUpdateKey);
    // The period in seconds, multiplied as a 32-bit integer.
    const auto window = static_cast<std::int32_t>(static_cast<std::uint32_t>(*period) * SecondsPerDay);
    if (platform::dispatch::wallNow() - last < window) return std::nullopt;
  }

  const platform::Value& url = contents["url"];
  if (!url.isNull() && !url.isString()) return std::nullopt;
  auto title = decodedText(contents["title"]);
  auto message = decodedText(contents["Description"]);
  auto cancel = decodedText(contents["Cancel"]);
  auto done = decodedText(contents["Done"]);
  if (!title || !message || !cancel || !done) return std::nullopt;
  return Notice{*kind, url.stringOr(), std::move(*title), std::move(*message), std::move(*cancel), std::move(*done)};
}

}  // namespace

void QLXAppDelegate::checkAppUpdate() {
  const std::string urlStr =
      SDStringAddtions::httpUrlWithString(platform::Bundle::mainBundle()->setting("CatalogueURL") + UpdatePath);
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
  const auto notice = readNotice(*contents);
  if (!notice) return;

  auto& defaults = platform::UserDefaults::standard();
  defaults.setObject(LastUpdateKey, platform::dispatch::wallNow());
  defaults.synchronize();
  updateUrl_ = notice->url;

  std::vector<std::string> buttons;
  if (notice->kind == 2)
    buttons = {notice->done};
  else
    buttons = {notice->cancel, notice->done};
  auto alert = std::make_shared<ui::AlertView>(notice->title, notice->message, this, std::nullopt, std::move(buttons));
  alert->setTag(UpdateAlertTag);
  alert->show();
}

void QLXAppDelegate::alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
  if (alertView.tag() != UpdateAlertTag) return;
  // The link opens with the "Done" button: the second of two, or the only one (a notice of kind 2).
  const int doneIndex = alertView.numberOfButtons() == 1 ? 0 : 1;
  if (buttonIndex == doneIndex) {
    if (!updateUrl_.empty()) ui::Application::shared().openURL(updateUrl_);
  } else {
    alertView.dismissWithClickedButtonIndex(1, true);
  }
}
