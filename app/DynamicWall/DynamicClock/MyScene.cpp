#include "app/DynamicWall/DynamicClock/MyScene.h"

#include "engine/Engine/ScrambledAsset.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"

std::shared_ptr<MyScene> MyScene::sceneWithSize(sprite::Size size) {
  auto scene = std::make_shared<MyScene>(size);
  scene->observeApplicationState();
  return scene;
}

MyScene::MyScene(sprite::Size size) : AnalogClockScene(size) {
  postionX_ = kPostionX;
  postionY_ = postionYForDevice(249);
  ratio_ = ratioOf(430);
  setupIndexes();
  setupIndexActionsThatWillRunForever();
  moveIndexesToCurrentTime(currentLocalizedTime());
}

MyScene::~MyScene() = default;

void MyScene::observeApplicationState() {
  auto& center = platform::NotificationCenter::defaultCenter();
  const std::weak_ptr<MyScene> weak = std::static_pointer_cast<MyScene>(shared_from_this());
  const auto observe = [&](const char* name, void (MyScene::*handler)()) {
    return platform::ObserverToken(center.addObserver(name, [weak, handler](const platform::Notification&) {
      if (const auto self = weak.lock()) (self.get()->*handler)();
    }));
  };
  didEnterBackground_ = observe(ui::ApplicationDidEnterBackgroundNotification, &MyScene::handleDidEnterBackgroundNotification);
  willEnterForeground_ = observe(ui::ApplicationWillEnterForegroundNotification, &MyScene::handleWillEnterForegroundNotification);
  didBecomeActive_ = observe(ui::ApplicationDidBecomeActiveNotification, &MyScene::handleDidBecomeActiveNotification);
  willResignActive_ = observe(ui::ApplicationWillResignActiveNotification, &MyScene::handleWillResignActiveNotification);
}

void MyScene::handleWillEnterForegroundNotification() { isShakeDetectable_ = true; }

void MyScene::handleDidBecomeActiveNotification() { isShakeDetectable_ = true; }

void MyScene::handleDidEnterBackgroundNotification() { isShakeDetectable_ = false; }

void MyScene::handleWillResignActiveNotification() { isShakeDetectable_ = false; }

std::shared_ptr<platform::Image> MyScene::getImageDataFromName(std::string_view fileName) const {
  const auto bundle = platform::Bundle::mainBundle();
  if (!bundle) return nullptr;
  const auto image = ScrambledAsset::imageFromResource(*bundle, fileName);
  return image ? image->withResourceName(std::string(fileName)) : nullptr;
}
