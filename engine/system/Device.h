// The few device properties the game reads: the screen density. Static settings, owned by nobody.
#pragma once

namespace engine {

class Device {
public:
    // At the default of 160 dots per inch, 0.04375 inch is exactly 7 points.
    static int getDPI();
    static void setDPI(int dpi);

    static constexpr int kDefaultDPI = 160;
};

}  // namespace engine
