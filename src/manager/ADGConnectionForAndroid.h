// The game's front to the ad SDK's plug-in: one banner and one interstitial, created at launch and
// then only shown and hidden. Static; the plug-in owns the ads and ignores calls made before it has them.
#pragma once

#include <string>

class ADGConnectionForAndroid {
public:
    // Size word and horizontal and vertical placement words of the banner ("SP", "CENTER", "BOTTOM").
    static void initADG(const std::string& placementId, const std::string& size,
                        const std::string& horizontal, const std::string& vertical);
    static void changeMarginADG(int left, int top, int right, int bottom);
    static void initInterADG(const std::string& placementId, int a, int b, int c, bool d, bool e);
    static void showADG();
    static void hideADG();
    static void showInterADG();
};
