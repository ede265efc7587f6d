// The JSON response reader: which content types it takes, and what bodies give.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/network/JSONResponseSerializer.h"

namespace {

using platform::network::CocoaError::PropertyListReadCorrupt;
using platform::network::JSONResponseSerializer;
using platform::network::NetworkError;
using platform::network::URLError::CannotDecodeContentData;

// Copies the characters of text into a Data, one byte each.
platform::Data bytes(const std::string& text) { return platform::Data(text.begin(), text.end()); }

// With replace false, acceptable is ignored and the reader keeps its defaults.
struct TypeCase {
  const char* name;
  std::set<std::string> acceptable;  // empty: the reader's defaults
  bool replace;
  const char* contentType;
  bool accepted;
};

// The defaults take application/json, with or without a charset, and refuse text/html. A replaced
// set is matched on the media type without case and without parameters ("Text/HTML;
// charset=UTF-8"). A missing type is refused, while an empty set that replaces the defaults takes
// anything, even image/png.
const TypeCase kTypeCases[] = {
    {"DefaultsTakeJson", {}, false, "application/json", true},
    {"DefaultsTakeJsonWithCharset", {}, false, "application/json; charset=utf-8", true},
    {"DefaultsRefuseHtml", {}, false, "text/html", false},
    {"ReplacedSetTakesHtml", {"text/html"}, true, "text/html", true},
    {"TypeComparedWithoutCase", {"text/html"}, true, "Text/HTML; charset=UTF-8", true},
    {"ReplacedSetRefusesJson", {"text/html"}, true, "application/json", false},
    {"ReplacedSetRefusesPlain", {"text/html"}, true, "text/plain", false},
    {"MissingTypeRefused", {"text/html"}, true, "", false},
    {"EmptySetTakesAnything", {}, true, "image/png", true},
};

class ContentTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ContentTypes, AcceptOnlyTheSet) {
  const TypeCase& c = GetParam();
  JSONResponseSerializer serializer;
  if (c.replace) serializer.setAcceptableContentTypes(c.acceptable);
  NetworkError error;
  // The body {"a":1} is valid JSON, so only the content type decides the outcome.
  const auto object = serializer.responseObject(c.contentType, bytes(R"({"a":1})"), "http://h/x", &error);
  EXPECT_EQ(object.has_value(), c.accepted);
  if (c.accepted) {
    EXPECT_EQ((*object)["a"].integerOr(), 1);
  } else {
    // A refused type is reported as CannotDecodeContentData, with the URL passed to responseObject
    // as failingURL.
    EXPECT_EQ(error.domain, platform::network::ResponseErrorDomain);
    EXPECT_EQ(error.code, CannotDecodeContentData);
    EXPECT_EQ(error.failingURL, "http://h/x");
  }
}

INSTANTIATE_TEST_SUITE_P(JSONResponseSerializer, ContentTypes, ::testing::ValuesIn(kTypeCases),
                         [](const auto& test) { return std::string(test.param.name); });

struct BodyCase {
  const char* name;
  const char* body;
  bool parsed;
  platform::Value::Type type;
};

// Empty or white-space-only bodies succeed as a Null value instead of failing. A bare number such
// as 42 is refused like any other text that is not JSON, and so is a truncated object.
const BodyCase kBodyCases[] = {
    {"Object", R"({"State":{"Code":0}})", true, platform::Value::Type::Dictionary},
    {"Array", "[1,2]", true, platform::Value::Type::Array},
    {"EmptyBodyIsNothing", "", true, platform::Value::Type::Null},
    {"WhiteSpaceIsNothing", " \r\n ", true, platform::Value::Type::Null},
    {"NotJson", "<html>no</html>", false, platform::Value::Type::Null},
    {"BareNumber", "42", false, platform::Value::Type::Null},
    {"Truncated", R"({"State":)", false, platform::Value::Type::Null},
};

class Bodies : public ::testing::TestWithParam<BodyCase> {};

TEST_P(Bodies, ParseOrFail) {
  const BodyCase& c = GetParam();
  JSONResponseSerializer serializer;
  NetworkError error;
  const auto object = serializer.responseObject("application/json", bytes(c.body), "http://h/x", &error);
  // ASSERT, so that object-> below is reached only when a value came back.
  ASSERT_EQ(object.has_value(), c.parsed);
  if (c.parsed) {
    EXPECT_EQ(object->type(), c.type);
  } else {
    EXPECT_EQ(error.domain, platform::network::CocoaErrorDomain);
    EXPECT_EQ(error.code, PropertyListReadCorrupt);
  }
}

INSTANTIATE_TEST_SUITE_P(JSONResponseSerializer, Bodies, ::testing::ValuesIn(kBodyCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(NetworkError, DescriptionNamesDomainCodeAndURL) {
  // TimedOut is shown as code -1001 in NSURLErrorDomain, with the failing URL under
  // NSErrorFailingURLStringKey.
  const auto error = NetworkError::url(platform::network::URLError::TimedOut, "http://h/x");
  EXPECT_EQ(error.description(),
            "Error Domain=NSURLErrorDomain Code=-1001 \"The request timed out.\" "
            "UserInfo={NSErrorFailingURLStringKey=http://h/x}");
}

}  // namespace
