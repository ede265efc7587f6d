// Codes drawn by independent encoders, seen by a profile camera, reach the metadata output with
// the right type and text.

#include "CaptureFixture.h"

namespace capture_tests {
namespace {

using testing_support::PlacedCode;

constexpr int kWidth = 640, kHeight = 480;

using CodeCase = testing_support::SampleCode;

class CodeTypeTest : public CaptureTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(CodeTypeTest, ReachesTheMetadataOutputWithItsTypeAndText) {
  const CodeCase& c = GetParam();
  const auto code = c.draw();
  ASSERT_TRUE(code);
  // Centred, as a code is when the camera is aimed at it.
  backCameraSees(*testing_support::cameraPicture(kWidth, kHeight, {{code, testing_support::centredIn(*code, kWidth, kHeight)}}));
  Rig rig = makeRig(av::CaptureMetadataOutput::allMetadataObjectTypes());
  rig.session->startRunning();
  advanceFrames(rig);

  ASSERT_EQ(rig.delegate->reportCount(), 1u);
  EXPECT_EQ(rig.delegate->lastCodes(), (std::vector<std::pair<std::string, std::string>>{{c.type, c.text}}));
  EXPECT_EQ(rig.delegate->threadNames().front(), "com.example.metadata");

  // The object lies where the code was drawn, in the picture's unit square.
  const auto object = std::dynamic_pointer_cast<av::MetadataMachineReadableCodeObject>(rig.delegate->reports()[0][0]);
  ASSERT_TRUE(object);
  const platform::Rect drawn{testing_support::centredIn(*code, kWidth, kHeight),
                             {static_cast<double>(code->pixelWidth()), static_cast<double>(code->pixelHeight())}};
  const platform::Point center{object->bounds().midX() * kWidth, object->bounds().midY() * kHeight};
  EXPECT_TRUE(drawn.contains(center)) << center.x << "," << center.y;
  // The box covers the code, not just the lines the decoder read across a barcode.
  EXPECT_GT(object->bounds().height() * kHeight, code->pixelHeight() / 2.0);
  EXPECT_EQ(object->corners().size(), 4u);
  EXPECT_DOUBLE_EQ(object->time(), av::CaptureSession::kFrameInterval);
}

INSTANTIATE_TEST_SUITE_P(Symbologies, CodeTypeTest, ::testing::ValuesIn(testing_support::sampleCodes()),
                         [](const auto& test) { return std::string(test.param.name); });

class CodeReadingTest : public CaptureTest {
 protected:
  // The codes of the first report for a picture, with the output asking for `types`.
  std::vector<std::pair<std::string, std::string>> codesIn(const std::vector<PlacedCode>& codes,
                                                           std::vector<std::string> types) {
    backCameraSees(*testing_support::cameraPicture(kWidth, kHeight, codes));
    Rig rig = makeRig(std::move(types));
    rig.session->startRunning();
    advanceFrames(rig);
    return rig.delegate->lastCodes();
  }
};

TEST_F(CodeReadingTest, SeveralCodesComeTopToBottomAndOnlyOfTheAskedTypes) {
  const auto qr = testing_support::qrencode("second");
  const auto linear = testing_support::zint("CODE128", "first", 1);
  const auto ean = testing_support::zint("EANX", "400638133393", 1);
  const std::vector<PlacedCode> codes = {{qr, {40, 250}}, {linear, {40, 20}}, {ean, {360, 320}}};

  using Codes = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(codesIn(codes, av::CaptureMetadataOutput::allMetadataObjectTypes()),
            (Codes{{av::MetadataObjectTypeCode128Code, "first"},
                   {av::MetadataObjectTypeQRCode, "second"},
                   {av::MetadataObjectTypeEAN13Code, "4006381333931"}}));
  EXPECT_EQ(codesIn(codes, {av::MetadataObjectTypeQRCode}), (Codes{{av::MetadataObjectTypeQRCode, "second"}}));
}

// Two identical linear codes in one picture abort the decoder's own duplicate check; both must
// come through instead.
TEST_F(CodeReadingTest, TwoIdenticalLinearCodesInOnePictureAreBothReported) {
  const auto ean = testing_support::zint("EANX", "590123412345", 1);
  const auto codes = codesIn({{ean, {40, 40}}, {ean, {300, 280}}}, {av::MetadataObjectTypeEAN13Code});
  EXPECT_EQ(codes, (std::vector<std::pair<std::string, std::string>>(2, {av::MetadataObjectTypeEAN13Code, "5901234123457"})));
}

TEST_F(CodeReadingTest, UPCAIsReportedAsEAN13) {
  const auto upca = testing_support::zint("UPCA", "03600029145");
  EXPECT_EQ(codesIn({{upca, {100, 100}}}, av::CaptureMetadataOutput::allMetadataObjectTypes()),
            (std::vector<std::pair<std::string, std::string>>{{av::MetadataObjectTypeEAN13Code, "0036000291452"}}));
}

// "Code 39 mod 43" alone: a code with its check character reports the data without it; one
// without a valid check character is not reported.
TEST_F(CodeReadingTest, Code39Mod43NeedsItsCheckCharacter) {
  const auto checked = testing_support::zint("CODE39", "ABC-123", 2, {"--vers=1"});  // appends the check character
  const auto unchecked = testing_support::zint("CODE39", "ABC-123");
  using Codes = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(codesIn({{checked, {60, 100}}}, {av::MetadataObjectTypeCode39Mod43Code}),
            (Codes{{av::MetadataObjectTypeCode39Mod43Code, "ABC-123"}}));
  EXPECT_EQ(codesIn({{unchecked, {60, 100}}}, {av::MetadataObjectTypeCode39Mod43Code}), Codes{});
  const auto withCode39 = codesIn({{checked, {60, 100}}},
                                  {av::MetadataObjectTypeCode39Code, av::MetadataObjectTypeCode39Mod43Code});
  ASSERT_EQ(withCode39.size(), 1u);
  EXPECT_EQ(withCode39[0].first, av::MetadataObjectTypeCode39Code);
  EXPECT_EQ(withCode39[0].second.rfind("ABC-123", 0), 0u);  // the whole text, check character included
}

}  // namespace
}  // namespace capture_tests
