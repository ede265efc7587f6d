#pragma once
// The alert that a recognised code raises in the camera views that read every kind of code (the
// plug-in Ostrelid and the application's demo camera mode), and what its answers do. One source
// compiled into each deliverable that uses it (see shared/CMakeLists.txt).
//
//   text holding "://"   "Barcode", "Get an URL link: <text>", buttons "Cancel" and "Open Link"
//   any other text       "Barcode", "Get a Barcode with content: <text>", buttons "Cancel" and "Copy"
//
// Answers: `answered` runs first, whatever was tapped (the views re-open their detection there);
// then "Cancel" logs "Cancelled"; "Open Link" opens the text when it makes a URL that the device
// can open (else nothing more); "Copy" puts the text on the general pasteboard and shows "Copy Succ"
// ("Please feel free to paste to anywhere you want.", "I Know").
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/AlertView.h"

namespace BarcodeAlert {

inline constexpr const char* kTitle = "Barcode";
inline constexpr const char* kOpenLink = "Open Link";
inline constexpr const char* kCopy = "Copy";

// Shows the alert for a code's text; it is on screen until answered (the alert list keeps it).
std::shared_ptr<ui::AlertView> showBarcodeAlert(const std::string& text, std::function<void()> answered);

}  // namespace BarcodeAlert
