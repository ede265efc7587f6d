/*
 * Registers the layout that builds the 320 by 180 picture cell of the tab lists, and gives each
 * made cell a white background and a stretchable frame picture. awakeFromNib uses the mask outlet
 * without a check, so it needs a cell built by this layout.
 */
#include "app/WallCell/LLPetNearbyPictureCell.h"

#include "platform/ui/CellLayouts.h"
#include "platform/ui/ImageNamed.h"

namespace {

constexpr double kRowWidth = 320;
constexpr double kRowHeight = 180;

}  // namespace

// The early return keeps a second call from replacing the builder already registered.
void LLPetNearbyPictureCell::registerLayout() {
  if (ui::CellLayouts::hasLayout(kNibName)) return;
  ui::CellLayouts::registerLayout(kNibName, [](const std::string& reuseIdentifier) {
    auto cell = std::make_shared<LLPetNearbyPictureCell>(ui::Rect(0, 0, kRowWidth, kRowHeight), reuseIdentifier);
    auto& content = cell->contentView();
    // Inset 10 points at each side and 5 at top and bottom, so the picture fills the 320 by 180
    // row except for that margin.
    auto picture = std::make_shared<ui::ImageView>(ui::Rect(10, 5, 300, 170));
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    auto mask = std::make_shared<ui::ImageView>(ui::Rect(0, 0, kRowWidth, kRowHeight));
    auto nickname = std::make_shared<ui::Label>(ui::Rect(20, 140, 200, 20));
    auto lastOnline = std::make_shared<ui::Label>(ui::Rect(220, 140, 80, 20));
    auto description = std::make_shared<ui::Label>(ui::Rect(20, 120, 280, 20));
    auto genderDot = std::make_shared<ui::View>(ui::Rect(296, 12, 8, 8));
    // The three labels and the dot start hidden; their outlets are still set below.
    for (const auto& label : {nickname, lastOnline, description}) label->setHidden(true);
    genderDot->setHidden(true);
    cell->pictureView_ = picture.get();
    cell->maskView_ = mask.get();
    cell->nicknameLabel_ = nickname.get();
    cell->lastOnlineLabel_ = lastOnline.get();
    cell->descriptionLabel_ = description.get();
    cell->genderDotView_ = genderDot.get();
    // The order of these calls sets the stacking: the frame picture lies over the photo, and the
    // labels and the dot lie over both.
    content.addSubview(picture);
    content.addSubview(mask);
    content.addSubview(description);
    content.addSubview(nickname);
    content.addSubview(lastOnline);
    content.addSubview(genderDot);
    return cell;
  });
}

LLPetNearbyPictureCell::LLPetNearbyPictureCell(ui::Rect frame, std::string reuseIdentifier)
    : TableViewCell(frame, std::move(reuseIdentifier)) {}

void LLPetNearbyPictureCell::awakeFromNib() {
  TableViewCell::awakeFromNib();
  setBackgroundColor(ui::Color::white());
  // Without the named picture, the frame view keeps no image.
  if (auto image = ui::imageNamed("PictureCellMask360"))
    maskView_->setImage(image->resizableWithCapInsets({321, 10, 15, 10}));
}
