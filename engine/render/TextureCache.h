// The director's texture cache: pictures loaded once and shared, keyed by full path or by a given key.
// Holds one reference to each texture it keeps.
#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Image;
class Texture2D;

class TextureCache : public Ref {
public:
    TextureCache();
    ~TextureCache() override;

    // Loads through FileUtils and caches under the full path; null when the file does not load.
    Texture2D* addImage(const std::string& path);
    // Caches under the key exactly as given; an existing entry for the key is returned as it is.
    Texture2D* addImage(Image* image, const std::string& key);
    // The key as given, then its full path; null when absent.
    Texture2D* getTextureForKey(const std::string& key) const;

    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    // Drops every texture nothing but the cache holds.
    void removeUnusedTextures();

    std::size_t getTextureCount() const { return _textures.size(); }

private:
    std::map<std::string, Texture2D*> _textures;
};

}  // namespace engine
