// The process-wide table of named sprite frames, filled from sprite-sheet property lists (formats 2
// and 3) and from single pictures. Retains every frame it holds.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // The texture named by the sheet's metadata, beside the sheet first and then through the search
    // paths, else the sheet's name with ".png". A sheet already added, or whose texture does not load,
    // adds nothing.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // Null when missing.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    // The frames that sheet added.
    void removeSpriteFramesFromFile(const std::string& plist);
    // Drops the frames nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    ~SpriteFrameCache();

private:
    SpriteFrameCache() = default;
    void addFramesFromDictionary(const ValueMap& sheet, Texture2D* texture, const std::string& plist);
    // A sheet that lost a frame counts as not loaded, so adding it again brings the frame back.
    void forgetSheetsOf(const std::string& frameName);

    std::map<std::string, SpriteFrame*> _frames;
    std::map<std::string, std::vector<std::string>> _framesOfFile;
    std::set<std::string> _loadedFiles;
};

}  // namespace engine
