// The engine fixture with the UI fixtures folder as the only search path.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/system/FileUtils.h"
#include "tests/support/EngineFixture.h"

namespace qor::test {

// Lets UI tests name pictures by bare file name. The search paths belong to a shared singleton, so
// they are put back after each test.
class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        _savedSearchPaths = files->getSearchPaths();
        // Replaces the whole list, so no other folder can supply a file.
        files->setSearchPaths({fixturesDir()});
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
        EngineFixture::TearDown();
    }

    static std::string fixturesDir() {
        // The environment variable wins over the compiled-in path.
        const char* root = std::getenv("QOR_SOURCE_DIR");
        return std::string(root ? root : QOR_SOURCE_DIR) + "/tests/engine/ui/fixtures/";
    }

private:
    std::vector<std::string> _savedSearchPaths;
};

}  // namespace qor::test
