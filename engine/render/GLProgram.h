// Shader programs by name. There is no GPU: a program is a name the rasteriser reads (the greyscale
// one turns colour into luma). The cache owns the two built-in programs.
#pragma once

#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class GLProgram : public Ref {
public:
    static const char* const SHADER_POSITION_TEXTURE_COLOR_NO_MVP;
    static const char* const SHADER_POSITION_GRAYSCALE;

    const std::string& getName() const { return _name; }
    bool isGreyscale() const { return _name == SHADER_POSITION_GRAYSCALE; }

private:
    friend class GLProgramCache;
    explicit GLProgram(std::string name) : _name(std::move(name)) {}

    std::string _name;
};

class GLProgramCache {
public:
    static GLProgramCache* getInstance();

    // Null for a name that is not built in.
    GLProgram* getGLProgram(const std::string& name);

private:
    GLProgramCache();
    ~GLProgramCache();

    std::map<std::string, GLProgram*> _programs;
};

}  // namespace engine
