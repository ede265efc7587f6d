// Tapestra: the application executable, started by the launcher in the application bundle.
// For now it reports the device it finds and the bundle it runs from; the application's
// start-up grows here.

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Device.h"
#include "engine/UIDevice/Hardware.h"

int main(int argc, char** argv) {
  (void)argc;
  const auto& device = ui::Device::current();
  platform::logf("Tapestra %s on %s (%s %s), device root %s",
                 platform::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleShortVersionString").stringOr().c_str(),
                 device.hardwareModel().c_str(), device.systemName().c_str(), device.systemVersion().c_str(),
                 platform::DevicePath::root().c_str());
  platform::logf("Started as %s from bundle %s", argv[0], platform::Bundle::mainBundle()->bundlePath().c_str());
  if (Hardware::isiPhone4()) platform::log("This device is an iPhone 4");
  return 0;
}
