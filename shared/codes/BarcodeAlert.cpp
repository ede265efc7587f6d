/*
 * Shows the code alert, whose message and second button depend on whether the text looks like a
 * link. It acts on the tapped button by its title, either opening the text as a URL or copying it
 * and confirming.
 */
#include "shared/codes/BarcodeAlert.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"

namespace BarcodeAlert {

namespace {

constexpr const char* kCancel = "Cancel";
constexpr const char* kLinkMessage = "Get an URL link: ";
constexpr const char* kContentMessage = "Get a Barcode with content: ";
constexpr const char* kCopiedTitle = "Copy Succ";
constexpr const char* kCopiedMessage = "Please feel free to paste to anywhere you want.";
constexpr const char* kCopiedButton = "I Know";

void openLink(const std::string& text) {
  const auto url = platform::URLWithString(text);
  // A text that makes no URL, or one the device cannot open, ends here without a message.
  if (!url || !ui::Application::shared().canOpenURL(*url)) return;
  ui::Application::shared().openURL(*url);
}

void copy(const std::string& text) {
  ui::Pasteboard::general().setString(text);
  // The confirmation has one button and no handler, so answering it does nothing further.
  ui::AlertView::showWithTitle(kCopiedTitle, kCopiedMessage, std::string(kCopiedButton), {});
}

}  // namespace

std::shared_ptr<ui::AlertView> showBarcodeAlert(const std::string& text, std::function<void()> answered) {
  const bool link = text.find("://") != std::string::npos;
  return ui::AlertView::showWithTitle(kTitle, (link ? kLinkMessage : kContentMessage) + text, std::string(kCancel),
                                      {link ? kOpenLink : kCopy},
                                      [text, answered = std::move(answered)](ui::AlertView& alert, int buttonIndex) {
                                        // Runs before the cancel check, so the caller hears of
                                        // every answer, including cancel.
                                        if (answered) answered();
                                        if (buttonIndex == alert.cancelButtonIndex()) {
                                          platform::log("Cancelled");
                                          return;
                                        }
                                        // The button is matched by its title; a missing title
                                        // becomes empty and matches neither action.
                                        const std::string title = alert.buttonTitleAtIndex(buttonIndex).value_or("");
                                        if (title == kOpenLink) {
                                          openLink(text);
                                        } else if (title == kCopy) {
                                          copy(text);
                                        }
                                      });
}

}  // namespace BarcodeAlert
