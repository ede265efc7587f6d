#pragma once
// An object holding a key that enciphers texts with triple DES and carries them as Base64, the
// object form of NSString(Encrypt3DESandBase64).
//
// The constructors normalise the key (nullopt: the default key, the main bundle's setting
// "CipherKey"); setEncryptKey stores a key as it is given, so such a key must hold at least 24 bytes
// of UTF-8 text, or enciphering and deciphering fail with the operation's console message.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ER3DESEncrypt {
 public:
  // init: the default key, normalised.
  ER3DESEncrypt();
  // initWithKey: the given key (nullopt: the default key), normalised.
  explicit ER3DESEncrypt(std::optional<std::string> key);

  const std::optional<std::string>& encryptKey() const { return encryptKey_; }
  void setEncryptKey(std::optional<std::string> key) { encryptKey_ = std::move(key); }

  // As Encrypt3DESandBase64::encryptStringWithKey / decryptStringWithKey with this object's key.
  std::string encryptString(std::string_view text);
  std::optional<std::string> decryptString(std::string_view text);

  static std::string get24BitKey(std::string_view key);

  // The number of bytes the last operation produced.
  std::size_t movedBytes() const { return movedBytes_; }

 private:
  std::optional<std::string> encryptKey_;
  std::vector<std::uint8_t> bufferPtr_;  // the output of the operation under way
  std::size_t movedBytes_ = 0;
};
