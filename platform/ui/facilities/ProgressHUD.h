#pragma once
// The progress HUD: a modal box in the middle of the screen with a spinner or a progress ring and
// a status text, over a mask. Class methods only, one HUD at a time, as the platform's HUD
// facility works. Mask type 4 (gradient) dims the screen and blocks touches to the app.

#include <optional>
#include <string>

#include "platform/graphics/Color.h"

namespace ui {

class ProgressHUD {
 public:
  enum class MaskType { None = 1, Clear = 2, Black = 3, Gradient = 4 };
  enum class State { Hidden, Spinning, Progress, Success, Error };

  static void show(MaskType mask = MaskType::None);
  static void showWithStatus(const std::string& status, MaskType mask = MaskType::None);
  // progress 0...1; a negative value shows the spinner.
  static void showProgress(double progress, const std::string& status, MaskType mask = MaskType::None);
  // Shows the text with an error mark and dismisses itself after a time that grows with the text
  // (at least 1.5 s), on the dispatch clock.
  static void showErrorWithStatus(const std::string& status);
  static void showSuccessWithStatus(const std::string& status);
  static void dismiss();

  static bool isVisible();
  static State state();
  static std::string status();
  static double progress();
  static MaskType maskType();

  // The appearance proxy's background colour of the HUD's own view (not of its box).
  static void setAppearanceBackgroundColor(platform::Color color);
  static std::optional<platform::Color> appearanceBackgroundColor();
};

}  // namespace ui
