/*
 * Builds the clock's sprites and turns its hands. Hand angles come from the local time value's
 * remainders by a minute, an hour and a day. They are counted in whole steps of the second hand
 * and applied once as zero-duration rotations. Repeat-forever rotations then carry the hands
 * round. Sprites come from rectOfSize, using pictures the derived scene supplies, centred on
 * postionX_/postionY_ at scale ratio_.
 */
#include "shared/clock/AnalogClockScene.h"

#include <cmath>
#include <numbers>

#include "engine/UIDevice/Hardware.h"
#include "platform/foundation/AbsoluteTime.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/sprite/Texture.h"

namespace {

using sprite::Action;
using sprite::Size;
using sprite::SpriteNode;

constexpr double kPi = std::numbers::pi;
// -2*pi/60: one second of the second hand.
constexpr double kSecondStep = -0.10471975511965977;
constexpr double kMinute = 60, kHour = 3600, kDay = 86400;
// Seconds per full turn of the second, minute and hour hands.
constexpr double kHandTurnSeconds = 60, kMinuteTurnSeconds = 3600, kHourTurnSeconds = 43200;
constexpr float k4SLower = 44;
constexpr float kPictureUnits = 820;

// The dial of setupClockFace.
constexpr unsigned kDialRadius = 155;
constexpr double kTickDistance = 150;
constexpr int kTicks = 60;
// The disc of setupSecoundIndexCircles.
constexpr unsigned kSecondDiscRadius = 15;
constexpr sprite::Point kSecondDiscPosition{0, 65};

}  // namespace

AnalogClockScene::AnalogClockScene(Size size) : Scene(size) { setBackgroundColor(platform::Color::withWhite(0.93, 1.0)); }

AnalogClockScene::~AnalogClockScene() {
  discard(backgroundIndex_);
  discard(minuteIndex_);
  discard(hourIndex_);
  discard(secoundIndex_);
  // The cap runs no actions, so it is only taken out of the scene.
  if (topIndex_) topIndex_->removeFromParent();
}

double AnalogClockScene::currentLocalizedTime() {
  const double now = platform::absoluteTimeGetCurrent();
  // The offset is looked up for the same instant, so a zone change such as daylight saving counts
  // from the moment it takes effect.
  return now + platform::systemTimeZoneSecondsFromGMT(now);
}

double AnalogClockScene::secoundIndexAngelFromTimeDiff(double seconds) {
  const double whole = std::trunc(seconds);
  // Example: 12.9 s gives a fraction of 0.9 * 100 / 60 = 1.5, ceiled to 2, so 14 steps. At 12.3 s
  // the fraction is 0.5, ceiled to 1, so 13 steps. A whole 12.0 s stays at 12 steps.
  const auto fraction = static_cast<float>((seconds - whole) * 100 / 60);
  const float steps = static_cast<float>(whole) + std::ceil(fraction);
  return kSecondStep * static_cast<double>(steps);
}

// Example: 30 minutes (1800 s) is 1800 steps, divided by 60 gives -pi, half a turn.
double AnalogClockScene::minuteIndexAngelFromTimeDiff(double seconds) { return secoundIndexAngelFromTimeDiff(seconds) / 60; }

// Example: 3 hours (10800 s) gives -pi/2, a quarter turn.
double AnalogClockScene::hourIndexAngelFromTimeDiff(double seconds) { return minuteIndexAngelFromTimeDiff(seconds) / 12; }

double AnalogClockScene::currentAngleInRadiansForSecoundsIndex(double localTime) {
  return secoundIndexAngelFromTimeDiff(std::fmod(localTime, kMinute));
}

double AnalogClockScene::currentAngleInRadiansForMinuteIndex(double localTime) {
  return minuteIndexAngelFromTimeDiff(std::fmod(localTime, kHour));
}

double AnalogClockScene::currentAngleInRadiansForHourIndex(double localTime) {
  return hourIndexAngelFromTimeDiff(std::fmod(localTime, kDay));
}

double AnalogClockScene::postionYForDevice(double base) {
  // The subtraction is done in float and only then widened to double.
  return static_cast<double>(static_cast<float>(base) - (Hardware::isiPhone4S() ? k4SLower : 0.0f));
}

double AnalogClockScene::ratioOf(double units) {
  return static_cast<double>(static_cast<float>(units) / kPictureUnits);
}

void AnalogClockScene::setupIndexes() {
  backgroundIndex_ = rectOfSize(backgroundSize(), backgroundAssetName());
  backgroundIndex_->setPosition({frame().midX(), frame().midY()});
  makeTimePointers();
  // The cap is made after the hands but inserted last, so it draws on top of them.
  topIndex_ = rectOfSize({kCapSide * ratio_, kCapSide * ratio_}, kCenterCapName);
  insertChild(backgroundIndex_, 0);
  insertChild(hourIndex_, 1);
  insertChild(minuteIndex_, 2);
  insertChild(secoundIndex_, 3);
  insertChild(topIndex_, 4);
}

void AnalogClockScene::makeTimePointers() {
  const Size hand{kHandWidth * ratio_, kHandHeight * ratio_};
  hourIndex_ = rectOfSize(hand, kHourHandName);
  minuteIndex_ = rectOfSize(hand, kMinuteHandName);
  secoundIndex_ = rectOfSize(hand, kSecondHandName);
}

void AnalogClockScene::setupIndexActionsThatWillRunForever() {
  const auto turn = [](double seconds) { return Action::repeatActionForever(Action::rotateByAngle(-2 * kPi, seconds)); };
  // A null hand is skipped, so calling this before setupIndexes starts nothing.
  if (secoundIndex_) secoundIndex_->runAction(turn(kHandTurnSeconds));
  if (minuteIndex_) minuteIndex_->runAction(turn(kMinuteTurnSeconds));
  if (hourIndex_) hourIndex_->runAction(turn(kHourTurnSeconds));
}

void AnalogClockScene::moveIndexesToCurrentTime(double localTime) {
  const double second = currentAngleInRadiansForSecoundsIndex(localTime);
  const double minute = currentAngleInRadiansForMinuteIndex(localTime);
  const double hour = currentAngleInRadiansForHourIndex(localTime);
  // A rotation adds to the current angle, which is why this is meant only for unturned hands.
  if (secoundIndex_) secoundIndex_->runAction(Action::rotateByAngle(second, 0));
  if (minuteIndex_) minuteIndex_->runAction(Action::rotateByAngle(minute, 0));
  if (hourIndex_) hourIndex_->runAction(Action::rotateByAngle(hour, 0));
}

std::shared_ptr<SpriteNode> AnalogClockScene::rectOfSize(Size size, std::string_view imageName) const {
  // The derived scene supplies the picture, which may be null.
  auto sprite = SpriteNode::spriteNodeWithTexture(sprite::Texture::textureWithImage(getImageDataFromName(imageName)), size);
  sprite->setAnchorPoint({0.5, 0.5});
  sprite->setPosition({postionX_, postionY_});
  return sprite;
}

void AnalogClockScene::discard(std::shared_ptr<SpriteNode>& sprite) {
  if (!sprite) return;
  sprite->removeAllActions();
  sprite->removeFromParent();
  sprite.reset();
}

void AnalogClockScene::setupClockFace() {
  auto dial = SpriteNode::spriteNodeWithTexture(
      sprite::Texture::textureWithImage(circleImageWithRadius(kDialRadius, platform::Color::white())));
  const sprite::Point centre{frame().midX(), frame().midY()};
  dial->setPosition(centre);
  addChild(dial);
  for (int i = 0; i < kTicks; ++i) {
    // Every fifth tick, an hour mark, is larger: 10 by 20 against 3 by 6.
    const Size size = i % 5 == 0 ? Size{10, 20} : Size{3, 6};
    auto tick = SpriteNode::spriteNodeWithColor(platform::Color::black(), size);
    // Starts at -pi/2 and advances 6 degrees a tick: tick 0 is at -pi/2 and tick 15 at 0.
    const double angle = 2 * kPi / kTicks * i - kPi / 2;
    tick->runAction(Action::rotateByAngle(angle, 0));
    tick->setAnchorPoint({0.5, 1.0});
    // The angle is narrowed to float before cos and sin, so tick positions carry single precision.
    const auto single = static_cast<float>(angle);
    // With y up, tick 0 at -pi/2 lies 150 points straight below the centre.
    tick->setPosition({centre.x + kTickDistance * std::cos(single), centre.y + kTickDistance * std::sin(single)});
    addChild(tick);
  }
}

void AnalogClockScene::setupSecoundIndexCircles() {
  if (!secoundIndex_) return;
  auto disc = SpriteNode::spriteNodeWithTexture(
      sprite::Texture::textureWithImage(circleImageWithRadius(kSecondDiscRadius, platform::Color::clear())));
  // The position is in the second hand's own space, so the disc turns with the hand.
  disc->setPosition(kSecondDiscPosition);
  secoundIndex_->addChild(disc);
}

std::shared_ptr<platform::Image> AnalogClockScene::circleImageWithRadius(unsigned radius, platform::Color color) {
  const double side = 2.0 * radius;
  // At scale 1 the image is exactly 2 * radius pixels square, e.g. 310 for the dial.
  platform::ImageContext image({side, side}, 1);
  image.context().fillEllipse({0, 0, side, side}, color);
  return image.image();
}

std::shared_ptr<SpriteNode> AnalogClockScene::rectOfSizeWithBackgroundColor(Size size, platform::Color color) const {
  auto sprite = SpriteNode::spriteNodeWithColor(color, size);
  sprite->setAnchorPoint({0.5, 0.5});
  sprite->setPosition({postionX_, postionY_});
  return sprite;
}
