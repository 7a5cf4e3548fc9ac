/*
 * Keeps one shared texture per key, in a cache that is itself created on the director's first
 * request. Both addImage forms look for an existing entry before building a texture, then hand its
 * creation reference to the map; the returned pointer is borrowed, so a caller that needs it past
 * removal must retain it. Each removal path takes the entry out and releases that one reference,
 * which leaves a texture retained elsewhere alive.
 */
#include "engine/render/TextureCache.h"

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/system/FileUtils.h"

namespace engine {

TextureCache* Director::getTextureCache() const {
    if (!_textureCache) {
        _textureCache = new TextureCache();
        // Frames hold textures of this cache, so both go when the director does.
        const_cast<Director*>(this)->atDestroy([this] {
            SpriteFrameCache::destroyInstance();
            _textureCache->release();
            _textureCache = nullptr;
        });
    }
    return _textureCache;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    removeAllTextures();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    // Resolving first makes two names of the same file share one entry, and a hit skips decoding.
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty()) return nullptr;
    auto found = _textures.find(fullPath);
    if (found != _textures.end()) return found->second;
    Image image;
    if (!image.initWithImageFile(fullPath)) return nullptr;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(&image)) {
        texture->release();
        return nullptr;
    }
    _textures.emplace(fullPath, texture);
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image) return nullptr;
    // The existing entry wins even if image holds different pixels; remove the key first to
    // replace them.
    auto found = _textures.find(key);
    if (found != _textures.end()) return found->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    _textures.emplace(key, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto found = _textures.find(key);
    if (found != _textures.end()) return found->second;
    if (key.empty()) return nullptr;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(key);
    // The path form of addImage stores under the full path, so this second lookup finds a relative
    // name the first one missed.
    found = fullPath.empty() ? _textures.end() : _textures.find(fullPath);
    return found != _textures.end() ? found->second : nullptr;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto found = _textures.find(key);
    if (found == _textures.end() && !key.empty()) {
        found = _textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    }
    if (found == _textures.end()) return;
    Texture2D* texture = found->second;
    _textures.erase(found);
    texture->release();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it = _textures.erase(it);
            texture->release();
            return;
        }
        ++it;
    }
}

void TextureCache::removeAllTextures() {
    // The map is emptied before the releases, so code run by a texture's destruction finds no
    // half-released entries.
    auto textures = std::move(_textures);
    _textures.clear();
    for (auto& entry : textures)
        entry.second->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the map's own reference; 2 means something else still holds the texture.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
