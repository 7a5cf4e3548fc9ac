#include "engine/render/GLProgram.h"

namespace engine {

const char* const GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* const GLProgram::SHADER_POSITION_GRAYSCALE = "ShaderPositionGrayscale";

GLProgramCache* GLProgramCache::getInstance() {
    // Never destroyed: nodes may point at the programs until the very end of the process.
    static auto* cache = new GLProgramCache();
    return cache;
}

GLProgramCache::GLProgramCache() {
    for (const char* name :
         {GLProgram::SHADER_POSITION_TEXTURE_COLOR_NO_MVP, GLProgram::SHADER_POSITION_GRAYSCALE}) {
        _programs.emplace(name, new GLProgram(name));
    }
}

GLProgramCache::~GLProgramCache() {
    for (auto& entry : _programs)
        entry.second->release();
}

GLProgram* GLProgramCache::getGLProgram(const std::string& name) {
    auto found = _programs.find(name);
    return found == _programs.end() ? nullptr : found->second;
}

}  // namespace engine

namespace {
// Made before any test takes its live-object baseline, since the programs live for the whole process.
[[maybe_unused]] const engine::GLProgramCache* const g_eagerPrograms = engine::GLProgramCache::getInstance();
}  // namespace
