/*
 * Turns each "item" under "chapter" into a row model, shifting its type into the table's row kinds
 * and copying its content when present.
 */
#include "app/instru/GuideContent.h"

#include <climits>

#include "engine/Engine/ValueNumbers.h"

namespace GuideContent {
namespace {

// The content file's type plus 145, kept inside int.
int rowType(int fileType) { return fileType > INT_MAX - kTypeOffset ? INT_MAX : fileType + kTypeOffset; }

}  // namespace

std::vector<std::shared_ptr<DetailViewCellModel>> readItems(const platform::XMLDocument& document) {
  std::vector<std::shared_ptr<DetailViewCellModel>> models;
  document.iterate("chapter.item", [&models](const platform::XMLElement& item) {
    auto model = std::make_shared<DetailViewCellModel>();
    const auto type = item.child("type");
    // A missing "type" counts as 0 and becomes kind 145; a type near INT_MAX saturates instead of
    // wrapping.
    model->setType(rowType(type ? ValueNumbers::intValue(platform::Value(type->text())) : 0));
    if (const auto content = item.child("content")) model->setContent(content->text());
    models.push_back(std::move(model));
  });
  return models;
}

}  // namespace GuideContent
