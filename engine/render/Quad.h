// The four corners of a drawn rectangle: vertices in node space and texture coordinates (u, v), with
// v = 0 at the texture's first stored row. A plain value; owns nothing.
#pragma once

#include "engine/base/Vec2.h"

namespace engine {

struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;
};

struct QuadCorner {
    Vec2 vertex;
    Tex2F texCoords;
};

struct Quad {
    QuadCorner bl;
    QuadCorner br;
    QuadCorner tl;
    QuadCorner tr;
};

}  // namespace engine
