#pragma once
// The picture cell of the two tab lists: one picture a row under a frame picture. Made from the
// registered layout "SSPictureCell".

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Engine/LLPetPicture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class LLPetNearbyPictureCell : public ui::TableViewCell {
 public:
  static constexpr const char* kNibName = "SSPictureCell";
  // Registers the cell layout "SSPictureCell" (once; later calls do nothing).
  static void registerLayout();

  LLPetNearbyPictureCell(ui::Rect frame, std::string reuseIdentifier);

  // Outlets, set by the layout; owned by the cell's view tree (non-owning pointers).
  ui::ImageView* pictureView() const { return pictureView_; }
  ui::ImageView* maskView() const { return maskView_; }
  ui::Label* nicknameLabel() const { return nicknameLabel_; }
  ui::Label* lastOnlineLabel() const { return lastOnlineLabel_; }
  ui::Label* descriptionLabel() const { return descriptionLabel_; }
  ui::View* genderDotView() const { return genderDotView_; }
  std::weak_ptr<LLPetPicture> petPicture;
  std::int64_t pictureId = 0;
  std::uint32_t likes = 0;
  std::function<void()> likeHandler, unlikeHandler, removeHandler;

  void awakeFromNib() override;
  std::string className() const override { return "LLPetNearbyPictureCell"; }

 private:
  ui::ImageView* pictureView_ = nullptr;
  ui::ImageView* maskView_ = nullptr;
  ui::Label* nicknameLabel_ = nullptr;
  ui::Label* lastOnlineLabel_ = nullptr;
  ui::Label* descriptionLabel_ = nullptr;
  ui::View* genderDotView_ = nullptr;
};
