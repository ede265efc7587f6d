/*
 * Wraps the Encrypt3DESandBase64 cipher helpers around a key the object holds, normalised once by
 * the constructors through get24BitKey. Each operation runs the cipher, keeps its output in
 * bufferPtr_, records the byte count in movedBytes_, converts the bytes (Base64 when enciphering,
 * UTF-8 text when deciphering) and then empties the buffer.
 */
#include "engine/Engine/ER3DESEncrypt.h"

#include <utility>

#include "engine/Engine/NSString+Encrypt3DESandBase64.h"
#include "platform/crypto/Crypto.h"
#include "platform/foundation/Log.h"

ER3DESEncrypt::ER3DESEncrypt() : ER3DESEncrypt(std::nullopt) {}

ER3DESEncrypt::ER3DESEncrypt(std::optional<std::string> key)
    : encryptKey_(get24BitKey(key ? *key : Encrypt3DESandBase64::defaultKey())) {}

std::string ER3DESEncrypt::get24BitKey(std::string_view key) { return Encrypt3DESandBase64::get24BitKey(key); }

std::string ER3DESEncrypt::encryptString(std::string_view text) {
  // An absent key counts as failure without the cipher being called.
  auto output = encryptKey_ ? Encrypt3DESandBase64::detail::cipher(true, *encryptKey_, platform::crypto::bytesOf(text))
                            : std::nullopt;
  if (!output) {
    movedBytes_ = 0;
    platform::log("encrypt error, plz check key and string.");
    return {};
  }
  bufferPtr_ = std::move(*output);
  movedBytes_ = bufferPtr_.size();
  std::string result = platform::crypto::base64Encode(bufferPtr_);
  bufferPtr_ = {};
  return result;
}

std::optional<std::string> ER3DESEncrypt::decryptString(std::string_view text) {
  const auto input = platform::crypto::base64Decode(text);
  auto output = encryptKey_ && input ? Encrypt3DESandBase64::detail::cipher(false, *encryptKey_, *input) : std::nullopt;
  // A failed Base64 decode also lands here; this failure returns an empty string, not nullopt.
  if (!output) {
    movedBytes_ = 0;
    platform::log("decrypt error, plz check key and string.");
    return std::string();
  }
  bufferPtr_ = std::move(*output);
  movedBytes_ = bufferPtr_.size();
  std::optional<std::string> result = Encrypt3DESandBase64::detail::utf8Text(bufferPtr_);
  bufferPtr_ = {};
  return result;
}
