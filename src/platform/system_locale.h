// Reads the device language through the platform: SDL's preferred locales on the desktop, the
// Java locale on Android.
#pragma once

namespace dw {

// Makes SystemLanguage::Name() ask the platform.
void InstallPlatformLanguage();

}  // namespace dw
