/*
 * Maps a picture record between the service's JSON dictionary, a described text, and a
 * keyed-coding dictionary stored as a binary property list. Reading from JSON uses the snake_case
 * keys and ValueNumbers::integerValue, while coding uses camelCase keys. archivedData encodes into
 * a dictionary and serialises it; unarchiveObjectWithData parses the bytes back and hands the
 * dictionary to initWithCoder. Absent texts are left out of every output and read back as nullopt.
 */
#include "engine/Engine/LLPetPicture.h"

#include <cctype>
#include <string_view>

#include "engine/Engine/ValueNumbers.h"

namespace {

std::optional<std::string> textOrNil(const platform::Value& value) {
  // Only string values count as text; numbers and values of any other kind become nullopt.
  if (const std::string* text = value.string()) return *text;
  return std::nullopt;
}

// A text as the platform's dictionary description writes it: bare when it is made only of letters,
// digits and "_$/:.-", else quoted with escapes.
std::string describedText(const std::string& text) {
  // Empty text is never bare, so it prints as "".
  bool bare = !text.empty();
  for (char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::string_view("_$/:.-").find(c) == std::string_view::npos)
      bare = false;
  if (bare) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // Quotes and backslashes get a leading backslash and newlines become \n; every other character
    // goes through unchanged. For example, say "hi" prints as "say \"hi\"".
    if (c == '"' || c == '\\') quoted += '\\';
    if (c == '\n') {
      quoted += "\\n";
      continue;
    }
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

LLPetPicture::LLPetPicture(const platform::Value& dictionary) {
  // A non-dictionary argument leaves every field at its default: 0 or nullopt.
  if (!dictionary.isDictionary()) return;
  likeCount_ = ValueNumbers::integerValue(dictionary["like_count"]);
  pictureId_ = ValueNumbers::integerValue(dictionary["id"]);
  picture_ = textOrNil(dictionary["picture"]);
  liked_ = ValueNumbers::integerValue(dictionary["liked"]);
  createTime_ = ValueNumbers::integerValue(dictionary["create_time"]);
  pictureDescription_ = textOrNil(dictionary["description"]);
  distance_ = ValueNumbers::integerValue(dictionary["distance"]);
}

std::shared_ptr<LLPetPicture> LLPetPicture::modelObjectWithDictionary(const platform::Value& dictionary) {
  return std::make_shared<LLPetPicture>(dictionary);
}

platform::Dictionary LLPetPicture::dictionaryRepresentation() const {
  platform::Dictionary dictionary;
  dictionary.set("like_count", likeCount_);
  dictionary.set("id", pictureId_);
  if (picture_) dictionary.set("picture", *picture_);
  dictionary.set("liked", liked_);
  dictionary.set("create_time", createTime_);
  if (pictureDescription_) dictionary.set("description", *pictureDescription_);
  dictionary.set("distance", distance_);
  return dictionary;
}

std::string LLPetPicture::description() const {
  std::string text = "{\n";
  for (const auto& [key, value] : dictionaryRepresentation()) {
    // dictionaryRepresentation stores only integers and texts, so every non-string value is an
    // integer here; like_count 3 prints as like_count = 3;.
    const std::string shown = value.isString() ? describedText(*value.string()) : std::to_string(value.integerOr());
    text += "    " + describedText(key) + " = " + shown + ";\n";
  }
  return text + "}";
}

void LLPetPicture::encodeWithCoder(platform::Dictionary& coder) const {
  coder.set("likeCount", likeCount_);
  coder.set("id", pictureId_);
  if (picture_) coder.set("picture", *picture_);
  coder.set("liked", liked_);
  coder.set("createTime", createTime_);
  if (pictureDescription_) coder.set("description", *pictureDescription_);
  // Distance alone is coded as a real; initWithCoder reads it back through integerOr.
  coder.set("distance", static_cast<double>(distance_));
}

std::shared_ptr<LLPetPicture> LLPetPicture::initWithCoder(const platform::Dictionary& coder) {
  auto record = std::make_shared<LLPetPicture>();
  // A missing key reads as 0, and a missing or non-string text reads as nullopt, so a partial
  // coder still yields a record.
  auto integer = [&coder](std::string_view key) {
    const platform::Value* value = coder.find(key);
    return value ? value->integerOr() : 0;
  };
  auto text = [&coder](std::string_view key) {
    const platform::Value* value = coder.find(key);
    return value ? textOrNil(*value) : std::nullopt;
  };
  record->likeCount_ = integer("likeCount");
  record->pictureId_ = integer("id");
  record->picture_ = text("picture");
  record->liked_ = integer("liked");
  record->createTime_ = integer("createTime");
  record->pictureDescription_ = text("description");
  record->distance_ = integer("distance");  // coded as a real: truncated toward zero
  return record;
}

platform::Data LLPetPicture::archivedData() const {
  platform::Dictionary coder;
  encodeWithCoder(coder);
  return platform::Value(std::move(coder)).toBinaryPlist();
}

std::shared_ptr<LLPetPicture> LLPetPicture::unarchiveObjectWithData(const platform::Data& data) {
  const auto archive = platform::Value::fromPlist(data);
  // Bytes that do not parse, or that parse to something other than a dictionary, give nullptr.
  if (!archive || !archive->isDictionary()) return nullptr;
  return initWithCoder(*archive->dictionary());
}
