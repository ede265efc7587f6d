/*
 * Drives the analog clock from a preset index. A layout table picks the centre, scale and
 * background; then the hands are built, set running and moved to the local time. Hands are always
 * torn down before a rebuild. resetTime reuses the last layout, so it builds nothing until
 * postLoadWallpaperElements has run with an index of 1 to 3.
 */
#include "shared/clock/MyScene.h"

#include "shared/resources/PluginResources.h"

std::optional<MyScene::Layout> MyScene::layoutForIndex(int index) {
  switch (index) {
    case 1: return Layout{160, postionYForDevice(249), ratioOf(430), "tovarinebg1.data"};
    case 2: return Layout{160, postionYForDevice(271), ratioOf(576), "tovarinebg2.data"};
    case 3: return Layout{196, postionYForDevice(279), ratioOf(180), "tovarinebg3.data"};
    default: return std::nullopt;
  }
}

std::shared_ptr<MyScene> MyScene::sceneWithSize(sprite::Size size) { return std::make_shared<MyScene>(size); }

MyScene::MyScene(sprite::Size size) : AnalogClockScene(size) {}

void MyScene::postLoadWallpaperElements(int index) {
  // Done first, so even an index outside 1 to 3 stops and removes the hands while the earlier
  // layout stays.
  removeTimeIndex();
  const std::optional<Layout> layout = layoutForIndex(index);
  if (!layout) return;
  postionX_ = layout->postionX;
  postionY_ = layout->postionY;
  ratio_ = layout->ratio;
  backgroundName_ = layout->backgroundName;
  // A preset applied before: its background and cap make way for the new ones.
  discard(backgroundIndex_);
  discard(topIndex_);
  setupIndexes();
  setupIndexActionsThatWillRunForever();
  moveIndexesToCurrentTime(currentLocalizedTime());
}

void MyScene::resetTime() {
  // Hands still present means the clock is running, so only the update time is refreshed and
  // nothing is rebuilt.
  if (hourIndex_) {
    lastUpdateTime_ = currentLocalizedTime();
    return;
  }
  if (backgroundName_.empty()) return;  // no preset yet: the first one builds the clock
  resetTimePointers();
  setupIndexActionsThatWillRunForever();
  moveIndexesToCurrentTime(currentLocalizedTime());
}

void MyScene::removeTimeIndex() {
  for (const auto* hand : {&hourIndex_, &minuteIndex_, &secoundIndex_}) {
    if (!*hand) continue;
    (*hand)->removeAllActions();
    (*hand)->removeFromParent();
  }
  // Once hourIndex_ is cleared, resetTime takes the rebuild path.
  if (hourIndex_) {
    secoundIndex_.reset();
    minuteIndex_.reset();
    hourIndex_.reset();
  }
}

void MyScene::resetTimePointers() {
  makeTimePointers();
  insertChild(hourIndex_, 1);
  insertChild(minuteIndex_, 2);
  insertChild(secoundIndex_, 3);
}

std::shared_ptr<platform::Image> MyScene::getImageDataFromName(std::string_view fileName) const {
  return PluginResources::imageFromName(fileName);
}

std::optional<std::string> MyScene::getImagePathFromName(std::string_view name) const {
  const auto bundle = PluginResources::bundle();
  if (!bundle) return std::nullopt;
  return bundle->pathForResource(name, "");
}
