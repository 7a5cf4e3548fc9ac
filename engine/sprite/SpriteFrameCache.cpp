/*
 * Turns sprite-sheet dictionaries into named frames and hands them out by name. _frames owns one
 * retain per entry, _framesOfFile lists the names each sheet added, and _loadedFiles marks the
 * sheets that need no further loading. A load finds the texture first, then
 * addFramesFromDictionary fills all three tables. Removing a single frame or the unused ones goes
 * through forgetSheetsOf, which keeps the sheet tables in step with _frames.
 */
#include "engine/sprite/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/system/FileUtils.h"

namespace engine {

namespace {

SpriteFrameCache* g_instance = nullptr;

constexpr int kSheetFormatPlain = 2;
constexpr int kSheetFormatTextureRect = 3;

// No texture is wider or higher than this, so no frame number of a sheet may pass it either way.
constexpr float kMaxFrameNumber = float(Image::kMaxSide);

// The numbers of a "{{x,y},{w,h}}" or "{x,y}" text, in order; missing ones are 0. False when one is not
// finite or lies beyond any texture: such a frame would reach the rasteriser's conversions to int.
bool readNumbers(const std::string& text, float* out, int count) {
    for (int i = 0; i < count; ++i)
        out[i] = 0.0f;
    const char* p = text.c_str();
    int found = 0;
    // Characters that cannot start a number are stepped over, so braces and commas need no parsing
    // of their own: "{{2,3},{40,50}}" with a count of 4 gives 2, 3, 40, 50.
    while (*p && found < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const float value = std::strtof(p, &end);
            // A lone sign or dot makes strtof consume nothing; moving on by one character keeps
            // the loop from standing still.
            if (end == p) {
                ++p;
                continue;
            }
            // The test is a negated <= because comparisons with NaN are false: "-nan" fails here
            // just as infinity does.
            if (!(std::fabs(value) <= kMaxFrameNumber)) return false;
            out[found++] = value;
            p = end;
        } else {
            ++p;
        }
    }
    return true;
}

// A missing key reads as empty text, which gives a zero rectangle and true. Only a refused number
// gives false, and out then keeps its old value.
bool rectFrom(const ValueMap& dict, const char* key, Rect& out) {
    float v[4];
    auto it = dict.find(key);
    if (!readNumbers(it != dict.end() ? it->second.asString() : std::string(), v, 4)) return false;
    out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

bool pointFrom(const ValueMap& dict, const char* key, Vec2& out) {
    float v[2];
    auto it = dict.find(key);
    if (!readNumbers(it != dict.end() ? it->second.asString() : std::string(), v, 2)) return false;
    out = Vec2(v[0], v[1]);
    return true;
}

bool boolFrom(const ValueMap& dict, const char* key) {
    auto it = dict.find(key);
    return it != dict.end() && it->second.asBool();
}

std::string directoryOf(const std::string& path) {
    // The slash is kept so that a file name can be appended: "ui/a.plist" gives "ui/", and a bare
    // name gives empty text.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_instance) g_instance = new SpriteFrameCache();
    return g_instance;
}

// The next getInstance() builds a new, empty cache, so a pointer kept from before this call must
// not be used again.
void SpriteFrameCache::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // Sheets are keyed by the name as passed, not by the resolved path, so queries and removal
    // must use the same spelling.
    if (isSpriteFramesWithFileLoaded(plist)) return;
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plist);
    if (fullPath.empty()) return;
    const ValueMap sheet = files->getValueMapFromFile(fullPath);
    std::string textureName;
    auto metadata = sheet.find("metadata");
    if (metadata != sheet.end() && metadata->second.getType() == Value::Type::MAP) {
        const ValueMap& meta = metadata->second.asValueMap();
        auto name = meta.find("textureFileName");
        if (name != meta.end()) textureName = name->second.asString();
    }
    std::string texturePath;
    if (!textureName.empty()) {
        const std::string beside = directoryOf(fullPath) + textureName;
        texturePath = files->isFileExist(beside) ? beside : files->fullPathForFilename(textureName);
    }
    if (texturePath.empty()) {
        // Derived from the name as passed rather than from fullPath: "ui/a.plist" gives
        // "ui/a.png".
        const std::size_t dot = plist.find_last_of('.');
        texturePath = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texturePath);
    // The sheet has not been marked as loaded yet, so a later call tries again.
    if (!texture) return;
    addFramesFromDictionary(sheet, texture, plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    if (isSpriteFramesWithFileLoaded(plist)) return;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(textureFile);
    if (!texture) return;
    addFramesFromDictionary(FileUtils::getInstance()->getValueMapFromFile(plist), texture, plist);
}

void SpriteFrameCache::addFramesFromDictionary(const ValueMap& sheet, Texture2D* texture,
                                               const std::string& plist) {
    // Format 3 has its own key names; a sheet with any other format, or none, is read with the
    // plain keys.
    int format = kSheetFormatPlain;
    auto metadata = sheet.find("metadata");
    if (metadata != sheet.end() && metadata->second.getType() == Value::Type::MAP) {
        const ValueMap& meta = metadata->second.asValueMap();
        auto f = meta.find("format");
        if (f != meta.end()) format = f->second.asInt();
    }
    // The sheet is recorded before its frames are examined, so one without a frames map still
    // counts as loaded, with an empty list.
    std::vector<std::string>& names = _framesOfFile[plist];
    _loadedFiles.insert(plist);
    auto frames = sheet.find("frames");
    if (frames == sheet.end() || frames->second.getType() != Value::Type::MAP) return;
    const float scale = Director::getInstance()->getContentScaleFactor();
    for (const auto& [name, entry] : frames->second.asValueMap()) {
        // The first holder of a name keeps it: a later sheet neither replaces the frame nor lists
        // the name as its own. This also lets a sheet that lost one frame be added again, since
        // only the missing frame is made.
        if (entry.getType() != Value::Type::MAP || _frames.count(name)) continue;
        const ValueMap& dict = entry.asValueMap();
        const bool plain = format != kSheetFormatTextureRect;
        Rect rect;
        Vec2 offset;
        Vec2 source;
        if (!rectFrom(dict, plain ? "frame" : "textureRect", rect) ||
            !pointFrom(dict, plain ? "offset" : "spriteOffset", offset) ||
            !pointFrom(dict, plain ? "sourceSize" : "spriteSourceSize", source)) {
            continue;
        }
        const bool rotated = boolFrom(dict, plain ? "rotated" : "textureRotated");
        Size original(source);
        // An absent or zero untrimmed size falls back to the rectangle's size, before both are
        // scaled.
        if (original.width <= 0 || original.height <= 0) original = rect.size;
        // Sheet numbers are divided by the content scale factor to get points: at a factor of 2, a
        // 100 by 60 rectangle becomes 50 by 30.
        const Rect rectInPoints(rect.origin / scale, rect.size / scale);
        SpriteFrame* frame =
            SpriteFrame::createWithTexture(texture, rectInPoints, rotated, offset / scale, original / scale);
        if (!frame) continue;
        // The factory's reference is autoreleased; this retain is the table's own and is given
        // back when the entry is removed or replaced.
        frame->retain();
        _frames.emplace(name, frame);
        names.push_back(name);
    }
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _loadedFiles.count(plist) != 0;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = _frames.find(name);
    // The pointer is lent, with no retain for the caller, who must take one to keep the frame past
    // its removal.
    return found == _frames.end() ? nullptr : found->second;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retaining first keeps the frame alive when it is already the one stored under this name and
    // is released below.
    frame->retain();
    auto found = _frames.find(name);
    if (found != _frames.end()) {
        found->second->release();
        found->second = frame;
    } else {
        _frames.emplace(name, frame);
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto found = _frames.find(name);
    if (found == _frames.end()) return;
    SpriteFrame* frame = found->second;
    _frames.erase(found);
    forgetSheetsOf(name);
    frame->release();
}

void SpriteFrameCache::forgetSheetsOf(const std::string& frameName) {
    for (auto& [file, names] : _framesOfFile) {
        auto it = std::find(names.begin(), names.end(), frameName);
        if (it == names.end()) continue;
        names.erase(it);
        // The other names stay listed, so removeSpriteFramesFromFile can still remove the rest of
        // the sheet.
        _loadedFiles.erase(file);
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto file = _framesOfFile.find(plist);
    if (file == _framesOfFile.end()) return;
    // The list is taken out of the table first because removeSpriteFrameByName edits those lists
    // through forgetSheetsOf, which would otherwise change the vector being walked.
    const std::vector<std::string> names = std::move(file->second);
    _framesOfFile.erase(file);
    _loadedFiles.erase(plist);
    for (const std::string& name : names)
        removeSpriteFrameByName(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 means that the table's own retain is the only one left.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            // Copied because erase destroys the key, which forgetSheetsOf still needs.
            const std::string name = it->first;
            it = _frames.erase(it);
            forgetSheetsOf(name);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // The tables are emptied before the first release, so anything that runs as a frame dies finds
    // an empty cache and no dead pointers.
    auto frames = std::move(_frames);
    _frames.clear();
    _framesOfFile.clear();
    _loadedFiles.clear();
    for (auto& entry : frames)
        entry.second->release();
}

}  // namespace engine
