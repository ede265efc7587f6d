#pragma once
// What the two tab lists share: their table, the bar above it, and the tab bar's return.

#include <memory>
#include <string>

#include "app/Views/LLTableView.h"
#include "platform/ui/ViewController.h"

namespace ListScreenSupport {

inline constexpr const char* kPictureCellIdentifier = "PetNearbyPictureCell";

// Adds the screen's bar (Settings picture on the left, both buttons hidden) with the title.
void addNavigationBar(ui::ViewController& screen, const std::string& title);
// A list table of the frame, rows of 180 points, white, no separators, no vertical indicator,
// the "No more pets" text, the picture cell registered; the screen is delegate and data source.
std::shared_ptr<LLTableView> makeListTable(ui::Rect frame, ui::TableViewDataSource* dataSource,
                                           ui::TableViewDelegate* delegate);
// The picture cell of a row showing the named picture of the application's resources.
std::shared_ptr<ui::TableViewCell> pictureCell(LLTableView& table, const std::string& pictureName);
// The appearance of a list: hides the toolbar (animated as the appearance is), deselects its row,
// stops the (unused) refresh animations after 3 s, reloads the table on the next turn of the main
// queue and brings the tab bar back.
void listWillAppear(ui::ViewController& screen, const std::shared_ptr<LLTableView>& table, bool animated);
// Hides the application's tab bar, animated, unless it is hidden.
void hideTabBar();

}  // namespace ListScreenSupport
