/*
 * Holds a list of layers and keeps at most one of them as a child, the one _enabledLayer indexes.
 * The others wait in _layers, outside the node tree, until switchTo picks them.
 */
#include "engine/scene/LayerMultiplex.h"

#include <cstdarg>
#include <new>

namespace engine {

LayerMultiplex* LayerMultiplex::create() {
    return createWithArray(Vector<Layer*>());
}

LayerMultiplex* LayerMultiplex::create(Layer* layer, ...) {
    Vector<Layer*> layers;
    va_list args;
    va_start(args, layer);
    // The argument list must end with a null pointer, the only thing that stops this loop; a null
    // first argument gives an empty multiplex.
    for (Layer* next = layer; next; next = va_arg(args, Layer*))
        layers.pushBack(next);
    va_end(args);
    return createWithArray(layers);
}

LayerMultiplex* LayerMultiplex::createWithArray(const Vector<Layer*>& layers) {
    auto* multiplex = new (std::nothrow) LayerMultiplex();
    if (multiplex && multiplex->initWithArray(layers)) {
        multiplex->autorelease();
        return multiplex;
    }
    delete multiplex;
    return nullptr;
}

bool LayerMultiplex::initWithArray(const Vector<Layer*>& layers) {
    if (!Layer::init()) return false;
    _layers = layers;
    if (!_layers.empty()) {
        _enabledLayer = 0;
        addChild(_layers.at(0));
    }
    return true;
}

void LayerMultiplex::addLayer(Layer* layer) {
    if (!layer) return;
    _layers.pushBack(layer);
    // Negative means no layer is shown yet, so the first one added becomes the child at once.
    if (_enabledLayer < 0) {
        _enabledLayer = 0;
        addChild(_layers.at(0));
    }
}

void LayerMultiplex::switchTo(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _layers.size()) return;
    // Cleanup is passed as true, yet the layer stays in _layers and can be switched to again.
    if (_enabledLayer >= 0) removeChild(_layers.at(_enabledLayer), true);
    _enabledLayer = index;
    addChild(_layers.at(index));
}

}  // namespace engine
