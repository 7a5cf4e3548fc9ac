// The desktop host plays the start-up road with shots: each picture decodes as a PNG of the screen's
// size, shows more than a flat colour, and differs from the shot of the scene before it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/support/EngineFixture.h"

namespace {

class ShotScriptTest : public qor::test::EngineFixture {};

TEST_F(ShotScriptTest, TheStartUpRoadsScenesArePictured) {
    const std::string folder = tempDir();
    const std::string command = "cd '" + folder + "' && '" QOR_DESKTOP_HOST "' --script '" +
                                qor::test::sourceDir() + "/assets/scripts/shots.txt' > host.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0)
        << "the host should play the script to its end; see " << folder << "/host.log";

    std::vector<std::vector<unsigned char>> pictures;
    for (const char* name : {"title.png", "register.png", "main.png"}) {
        SCOPED_TRACE(name);
        engine::Image image;
        ASSERT_TRUE(image.initWithImageFile(folder + "/" + name)) << "the shot should be a PNG that decodes";
        EXPECT_EQ(image.getWidth(), 640) << "a shot has the screen's size";
        EXPECT_EQ(image.getHeight(), 1136);
        const unsigned char* data = image.getData();
        const std::size_t bytes = std::size_t(image.getWidth()) * image.getHeight() * 4;
        std::set<unsigned> colours;
        for (std::size_t i = 0; i < bytes && colours.size() < 16; i += 4)
            colours.insert(unsigned(data[i]) << 16 | unsigned(data[i + 1]) << 8 | data[i + 2]);
        EXPECT_GE(colours.size(), 16u) << "the scene's pictures and text are drawn, not one flat colour";
        pictures.emplace_back(data, data + bytes);
    }
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_NE(pictures[0], pictures[1]) << "the registration looks unlike the title";
    EXPECT_NE(pictures[1], pictures[2]) << "the main scene looks unlike the registration";
}

}  // namespace
