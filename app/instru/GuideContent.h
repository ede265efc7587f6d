#pragma once
// The rows of the question-and-answer guide's content file, read from its element tree: under the
// root element the elements "chapter"; under the first of them the elements "item", one per row,
// each with a "type" (a number) and a "content" (the text, or the file name of a picture of the
// bundle). A row's kind is its type plus 145 (kept within int); an item without a type is of
// type 0, one without content has none. The file is part of the application bundle, but it is
// read as any outside document: whatever it holds gives rows, never a fault.

#include <memory>
#include <vector>

#include "app/instru/DetailViewCellModel.h"
#include "platform/foundation/XMLDocument.h"

namespace GuideContent {

inline constexpr int kTypeOffset = 145;

std::vector<std::shared_ptr<DetailViewCellModel>> readItems(const platform::XMLDocument& document);

}  // namespace GuideContent
