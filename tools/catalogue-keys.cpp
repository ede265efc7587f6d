// catalogue-keys <key file>: the build's key pair for the catalogue's package signatures, run by the
// configure step (cmake/TapestraSettings.cmake). The private half is the Ed25519 seed, 64
// hexadecimal digits in the key file, made from the system's random source the first time (the file
// and its folder readable by the owner alone) and kept for later builds; it never leaves the build
// tree. Prints the public half in Base64, which becomes the application's "CataloguePublicKey"
// setting. Exit status 1, with the reason on standard error, when the file cannot be read or made.
//
// Plain nettle: it runs before anything of the project is built.

#include <fcntl.h>
#include <nettle/base64.h>
#include <nettle/eddsa.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr char kDigits[] = "0123456789abcdef";

int fail(const std::string& why) {
  std::fprintf(stderr, "catalogue-keys: %s\n", why.c_str());
  return 1;
}

bool readSeed(const std::string& path, std::uint8_t (&seed)[ED25519_KEY_SIZE]) {
  std::ifstream in(path);
  std::string text;
  if (!(in >> text) || text.size() != 2 * ED25519_KEY_SIZE) return false;
  for (std::size_t i = 0; i < ED25519_KEY_SIZE; ++i) {
    const char* high = std::strchr(kDigits, text[2 * i]);
    const char* low = std::strchr(kDigits, text[2 * i + 1]);
    if (high == nullptr || low == nullptr || *high == '\0' || *low == '\0') return false;
    seed[i] = static_cast<std::uint8_t>((high - kDigits) << 4 | (low - kDigits));
  }
  return true;
}

bool makeSeed(const std::string& path, std::uint8_t (&seed)[ED25519_KEY_SIZE], std::string& why) {
  for (std::size_t filled = 0; filled < sizeof seed;) {
    const ssize_t got = ::getrandom(seed + filled, sizeof seed - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return why = std::string("getrandom: ") + std::strerror(errno), false;
    filled += static_cast<std::size_t>(got);
  }
  std::string text;
  for (std::uint8_t byte : seed) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0f];
  }
  text += '\n';
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  ::chmod(folder.c_str(), 0700);
  const std::string partial = path + ".partial";
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return why = "cannot write " + partial + ": " + std::strerror(errno), false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(partial.c_str(), path.c_str()) != 0) {
    ::unlink(partial.c_str());
    return why = "cannot write " + path, false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: catalogue-keys <key file>");
  const std::string path = argv[1];
  std::uint8_t seed[ED25519_KEY_SIZE];
  std::string why;
  if (std::filesystem::exists(path)) {
    if (!readSeed(path, seed)) return fail(path + " holds no key (64 hexadecimal digits); remove it to make a new one");
  } else if (!makeSeed(path, seed, why)) {
    return fail(why);
  }
  std::uint8_t key[ED25519_KEY_SIZE];
  ed25519_sha512_public_key(key, seed);
  char text[BASE64_ENCODE_RAW_LENGTH(ED25519_KEY_SIZE) + 1] = {};
  base64_encode_raw(text, sizeof key, key);
  std::printf("%s", text);
  return 0;
}
