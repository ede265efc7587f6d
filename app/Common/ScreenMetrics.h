#pragma once
// Geometry every screen of the application shares.

namespace ScreenMetrics {

// Whether the system version compares not lower than "7.0" (number by number).
bool isIOS7OrLater();
// The height of the screens' own navigation bar: 65 points from iOS 7 on, 45 before.
double barHeight();
// Whether the main screen's current mode is exactly 640 by 1136 pixels (a 4-inch screen).
bool isFourInchMode();
// 568 points on a 4-inch screen, 480 otherwise.
double screenHeight();

}  // namespace ScreenMetrics
