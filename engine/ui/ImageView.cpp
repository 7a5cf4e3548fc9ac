/*
 * Shows one picture through a sprite that init creates and every load reuses. Until a load
 * succeeds, nothing is drawn and the custom size serves as the natural size.
 */
#include "engine/ui/ImageView.h"

#include <new>

#include "engine/render/Factory.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Picture.h"

namespace engine::ui {

ImageView* ImageView::create() {
    return finishCreate(new (std::nothrow) ImageView(), [](ImageView* v) { return v->init(); });
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    return finishCreate(new (std::nothrow) ImageView(), [&](ImageView* v) {
        if (!v->init()) return false;
        // A picture that fails to load does not fail the creation; the caller gets an empty view.
        v->loadTexture(name, type);
        return true;
    });
}

ImageView::ImageView() {
    _ignoreSize = true;
}

ImageView::~ImageView() {
    if (_image) _image->release();
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    _image = Sprite::create();
    if (!_image) return false;
    _image->retain();
    return true;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    if (!loadPicture(_image, name, type)) return;
    // Set before setContentSize, because getVirtualRendererSize gives the picture's size only when
    // this is true.
    _loaded = true;
    _textureFile = name;
    setContentSize(_customSize);
}

Node* ImageView::getVirtualRenderer() {
    return _image;
}

Size ImageView::getVirtualRendererSize() const {
    return _loaded ? _image->getContentSize() : _customSize;
}

void ImageView::onSizeChanged() {
    // The size may be set before init has made the sprite.
    if (!_image) return;
    stretchToFill(_image, _contentSize);
}

void ImageView::draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) {
    if (_loaded) drawRenderer(_image, this, renderer, transform, flags);
}

}  // namespace engine::ui
