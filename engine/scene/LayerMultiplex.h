// Shows exactly one of several layers. It retains all of them for its whole life; switching removes the
// shown layer with clean-up and adds the chosen one, so the pages exit and enter on every switch.
#pragma once

#include "engine/base/Vector.h"
#include "engine/scene/Layer.h"

namespace engine {

class LayerMultiplex : public Layer {
public:
    LayerMultiplex() = default;
    // A null-terminated list of layers; layer 0 is shown.
    static LayerMultiplex* create(Layer* layer, ...);
    static LayerMultiplex* create();
    static LayerMultiplex* createWithArray(const Vector<Layer*>& layers);

    void addLayer(Layer* layer);
    // Out of range: nothing.
    void switchTo(int index);
    int getEnabledLayerIndex() const { return _enabledLayer; }

protected:
    bool initWithArray(const Vector<Layer*>& layers);

    Vector<Layer*> _layers;
    int _enabledLayer = -1;
};

}  // namespace engine
