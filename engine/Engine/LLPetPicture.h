#pragma once
// A picture record of the pet-picture service, read from its JSON dictionary and kept by keyed
// coding.
//
//   property            dictionary key   coder key
//   likeCount           "like_count"     "likeCount"
//   pictureId           "id"             "id"
//   picture             "picture"        "picture"
//   liked               "liked"          "liked"
//   createTime          "create_time"    "createTime"
//   pictureDescription  "description"    "description"
//   distance            "distance"       "distance" (coded as a real, read back truncated)
//
// Keyed coding writes the values into a dictionary under the coder keys; an archive is that
// dictionary as a binary property list. An absent text (nullopt) is left out of dictionaries and
// archives.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/Value.h"

class LLPetPicture {
 public:
  LLPetPicture() = default;
  // initWithDictionary: numbers are read as integerValue answers (texts by their leading number),
  // texts as they are; a Null value (or a missing key) leaves the field empty, and so does every
  // field when the argument is no dictionary.
  explicit LLPetPicture(const platform::Value& dictionary);
  static std::shared_ptr<LLPetPicture> modelObjectWithDictionary(const platform::Value& dictionary);

  // The record under the dictionary keys, numbers as integers.
  platform::Dictionary dictionaryRepresentation() const;
  // The text of dictionaryRepresentation, as the platform describes a dictionary:
  // {\n    "like_count" = 3;\n    ...\n}
  std::string description() const;

  // Keyed coding under the coder keys.
  void encodeWithCoder(platform::Dictionary& coder) const;
  static std::shared_ptr<LLPetPicture> initWithCoder(const platform::Dictionary& coder);
  // The archive as a binary property list, and a record from one (nullptr when the bytes are no
  // archived dictionary).
  platform::Data archivedData() const;
  static std::shared_ptr<LLPetPicture> unarchiveObjectWithData(const platform::Data& data);

  std::int64_t likeCount() const { return likeCount_; }
  void setLikeCount(std::int64_t value) { likeCount_ = value; }
  std::int64_t pictureId() const { return pictureId_; }
  void setPictureId(std::int64_t value) { pictureId_ = value; }
  const std::optional<std::string>& picture() const { return picture_; }
  void setPicture(std::optional<std::string> value) { picture_ = std::move(value); }
  std::int64_t liked() const { return liked_; }
  void setLiked(std::int64_t value) { liked_ = value; }
  std::int64_t createTime() const { return createTime_; }
  void setCreateTime(std::int64_t value) { createTime_ = value; }
  const std::optional<std::string>& pictureDescription() const { return pictureDescription_; }
  void setPictureDescription(std::optional<std::string> value) { pictureDescription_ = std::move(value); }
  std::int64_t distance() const { return distance_; }
  void setDistance(std::int64_t value) { distance_ = value; }

  friend bool operator==(const LLPetPicture&, const LLPetPicture&) = default;

 private:
  std::int64_t likeCount_ = 0;
  std::int64_t pictureId_ = 0;
  std::optional<std::string> picture_;
  std::int64_t liked_ = 0;
  std::int64_t createTime_ = 0;
  std::optional<std::string> pictureDescription_;
  std::int64_t distance_ = 0;
};
