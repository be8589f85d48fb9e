/*
 * Holds the GLSL text of the standard shaders, and checks and reads shader sources as plain text.
 * initWithByteArrays stores both sources and passes them to checkShaderSource, vertex first,
 * stopping with a logged reason at the first failure. When both pass, collectUniforms scans each
 * source with the engine's declarations in front and fills uniforms_, the list that getUniform
 * searches. The check and the scan both build on stripComments and tokenize, but only the check
 * leaves out preprocessor lines.
 */
#include "engine/renderer/gl_program.h"

#include <cctype>
#include <cstdlib>
#include <unordered_set>

#include "engine/base/log.h"

namespace engine {

namespace shaders {

// u_MVPMatrix is not declared here because getCompiledSource puts kVertexDeclarations in front.
// The varyings must keep the names and types that the fragment shaders declare, or the two stages
// would not link.
const char* const positionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const positionTextureColorNoMvpVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = u_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// GLSL ES gives fragment shaders no default float precision, so the precision statement must come
// before the first float varying. A white vertex colour (1, 1, 1, 1) leaves the texel unchanged.
const char* const positionTextureColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

// The test reads the texel's own alpha, before the vertex colour is applied, so fading a node does
// not change which texels are cut. With u_alphaValue at 0.5, an alpha of exactly 0.5 is discarded.
// u_alphaValue is declared here because the engine's declarations do not include it.
const char* const positionTextureColorAlphaTestFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float u_alphaValue;

void main()
{
    vec4 texColor = texture2D(u_texture, v_texCoord);
    if (texColor.a <= u_alphaValue)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

// The weights add up to 1, so white stays at 1, while pure green gives 0.7152.
const char* const grayScaleFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    vec4 c = texture2D(u_texture, v_texCoord);
    float grey = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
    gl_FragColor = vec4(grey, grey, grey, c.a) * v_fragmentColor;
}
)";

}  // namespace shaders

namespace {

const char* const kVertexDeclarations =
    "uniform mat4 u_PMatrix;\n"
    "uniform mat4 u_MVMatrix;\n"
    "uniform mat4 u_MVPMatrix;\n";

const char* const kFragmentDeclarations = "uniform sampler2D u_texture;\n";

// Comments become spaces (newlines kept, so line numbers hold); false for an unterminated block.
bool stripComments(const std::string& source, std::string* out) {
    out->clear();
    out->reserve(source.size());
    std::size_t i = 0;
    while (i < source.size()) {
        if (source.compare(i, 2, "//") == 0) {
            while (i < source.size() && source[i] != '\n') {
                // The text of a line comment is dropped; its newline is left for the next pass,
                // which copies it.
                ++i;
            }
        } else if (source.compare(i, 2, "/*") == 0) {
            std::size_t end = source.find("*/", i + 2);
            if (end == std::string::npos) {
                return false;
            }
            for (std::size_t k = i; k < end + 2; ++k) {
                out->push_back(source[k] == '\n' ? '\n' : ' ');
            }
            i = end + 2;
        } else {
            out->push_back(source[i]);
            ++i;
        }
    }
    return true;
}

// Matches exact GLSL names only. Types such as ivec2 or samplerCube come back as OTHER, and
// collectUniforms still lists them.
UniformType uniformTypeOf(const std::string& name) {
    static const std::pair<const char*, UniformType> kTypes[] = {
        {"float", UniformType::FLOAT},         {"vec2", UniformType::VEC2}, {"vec3", UniformType::VEC3},
        {"vec4", UniformType::VEC4},           {"int", UniformType::INT},   {"bool", UniformType::BOOL},
        {"mat2", UniformType::MAT2},           {"mat3", UniformType::MAT3}, {"mat4", UniformType::MAT4},
        {"sampler2D", UniformType::SAMPLER2D},
    };
    for (const auto& entry : kTypes) {
        if (name == entry.first) {
            return entry.second;
        }
    }
    return UniformType::OTHER;
}

std::string trim(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    // Blank text must leave here, since substr throws when its start is npos.
    if (begin == std::string::npos) {
        return "";
    }
    std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// Identifiers and numbers whole, "==" as one token, any other character alone; spaces dropped.
std::vector<std::string> tokenize(const std::string& code) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < code.size()) {
        // isspace and isalnum are undefined for negative values, which a plain char can hold for
        // non-ASCII bytes.
        unsigned char c = static_cast<unsigned char>(code[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (std::isalnum(c) || c == '_' || c == '.') {
            // A dot counts as part of the word, so "gl_Position.xyz" and "0.5" are one token each.
            // isWritten relies on this to recognise component writes.
            std::size_t start = i;
            while (i < code.size() &&
                   (std::isalnum(static_cast<unsigned char>(code[i])) || code[i] == '_' || code[i] == '.')) {
                ++i;
            }
            tokens.push_back(code.substr(start, i - start));
        } else if (code.compare(i, 2, "==") == 0) {
            // Kept whole so that isWritten does not take a comparison for an assignment.
            tokens.emplace_back("==");
            i += 2;
        } else {
            tokens.emplace_back(1, code[i]);
            ++i;
        }
    }
    return tokens;
}

// Looks for the tokens of "void main() {" or "void main(void) {". The brace is required, so a
// prototype ending in ";" does not count.
bool hasMain(const std::vector<std::string>& t) {
    for (std::size_t i = 0; i + 4 < t.size(); ++i) {
        if (t[i] == "void" && t[i + 1] == "main" && t[i + 2] == "(") {
            std::size_t close = t[i + 3] == "void" ? i + 4 : i + 3;
            if (close + 1 < t.size() && t[close] == ")" && t[close + 1] == "{") {
                return true;
            }
        }
    }
    return false;
}

// The variable assigned, whole or by components (name or name.xyz then "="), or for an array by
// element (name then "[").
bool isWritten(const std::vector<std::string>& t, const std::string& name, bool element) {
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        // Including the dot in the comparison accepts "gl_Position.x" but not a longer name such
        // as "gl_PositionOld".
        const bool named = t[i] == name || t[i].compare(0, name.size() + 1, name + ".") == 0;
        // Only the very next token is looked at. "+=" is split into "+" and "=", so a compound
        // assignment does not count as a write.
        if (named && (t[i + 1] == "=" || (element && t[i] == name && t[i + 1] == "["))) {
            return true;
        }
    }
    return false;
}

}  // namespace

const char* GLProgram::getBuiltInDeclarations(Stage stage) {
    return stage == Stage::VERTEX ? kVertexDeclarations : kFragmentDeclarations;
}

// Returns the first reason found, so the order of the checks decides which message appears.
// Conditions are not evaluated: the text of every #if branch goes through the bracket and token
// checks, so brackets must balance over all branches taken together.
std::string GLProgram::checkShaderSource(const std::string& source, Stage stage) {
    std::string text;
    // Comes first so that brackets, quotes or "#" inside comments cannot affect the later checks.
    if (!stripComments(source, &text)) {
        return "unterminated comment";
    }
    if (trim(text).empty()) {
        return "empty source";
    }
    static const std::unordered_set<std::string> kDirectives = {
        "define", "undef", "if",     "ifdef",     "ifndef",  "else", "elif",
        "endif",  "error", "pragma", "extension", "version", "line"};
    std::string code;
    code.reserve(text.size());
    int conditionalDepth = 0;
    std::size_t lineStart = 0;
    int lineNumber = 1;
    // "<=" lets the last line through even when it has no newline. At the end lineStart becomes
    // text.size() + 1, which stops the loop.
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = text.size();
        }
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        std::string trimmed = trim(line);
        if (!trimmed.empty() && trimmed[0] == '#') {
            // Trimming after the "#" accepts "#  ifdef" as well as "#ifdef".
            std::string rest = trim(trimmed.substr(1));
            // Stopping at "(" too makes "#if(X)" read as "if". Without a separator wordEnd is npos
            // and the whole rest is the word.
            std::size_t wordEnd = rest.find_first_of(" \t(");
            std::string directive = rest.substr(0, wordEnd);
            // A "#" alone on its line is legal GLSL, so an empty word passes.
            if (!directive.empty() && kDirectives.count(directive) == 0) {
                return "line " + std::to_string(lineNumber) + ": unknown directive #" + directive;
            }
            if (directive == "if" || directive == "ifdef" || directive == "ifndef") {
                ++conditionalDepth;
            } else if (directive == "else" || directive == "elif" || directive == "endif") {
                // Catches a stray directive before the depth could go below zero.
                if (conditionalDepth == 0) {
                    return "line " + std::to_string(lineNumber) + ": #" + directive + " without #if";
                }
                // #else and #elif continue the block they are in, so only #endif lowers the depth.
                if (directive == "endif") {
                    --conditionalDepth;
                }
            }
            // An empty line replaces the directive, so what stands on its line, such as a macro
            // body, does not enter the bracket, character or token checks.
            code += '\n';
        } else {
            code += line;
            code += '\n';
        }
        lineStart = lineEnd + 1;
        ++lineNumber;
    }
    if (conditionalDepth != 0) {
        return "unterminated #if";
    }

    // A stack of the brackets still open, innermost last. For "(]" the "]" expects "[" but finds
    // "(", and is reported as unbalanced although the counts alone could match elsewhere.
    std::vector<char> open;
    for (char c : code) {
        if (c == '"' || c == '\'' || c == '$' || c == '@' || c == '`' || c == '\\') {
            return std::string("character '") + c + "' is not allowed";
        }
        if (c == '(' || c == '[' || c == '{') {
            open.push_back(c);
        } else if (c == ')' || c == ']' || c == '}') {
            char expected = c == ')' ? '(' : c == ']' ? '[' : '{';
            if (open.empty() || open.back() != expected) {
                return std::string("unbalanced '") + c + "'";
            }
            open.pop_back();
        }
    }
    if (!open.empty()) {
        return std::string("unclosed '") + open.back() + "'";
    }
    std::string body = trim(code);
    char last = body.back();
    if (last != ';' && last != '}') {
        return "missing ';' at the end";
    }
    const std::vector<std::string> tokens = tokenize(code);
    if (!hasMain(tokens)) {
        return "no main function";
    }
    if (stage == Stage::VERTEX && !isWritten(tokens, "gl_Position", false)) {
        return "gl_Position is never written";
    }
    // A fragment shader may write either output: gl_FragColor whole or by components, or
    // gl_FragData by element.
    if (stage == Stage::FRAGMENT && !isWritten(tokens, "gl_FragColor", false) &&
        !isWritten(tokens, "gl_FragData", true)) {
        return "gl_FragColor is never written";
    }
    return "";
}

// On failure the object is destroyed along with its error log, leaving the reason only in the log
// line. A caller that needs getErrorLog must call initWithByteArrays on its own object.
std::unique_ptr<GLProgram> GLProgram::createWithByteArrays(const char* vertexSource,
                                                           const char* fragmentSource) {
    auto program = std::make_unique<GLProgram>();
    if (!program->initWithByteArrays(vertexSource, fragmentSource)) {
        return nullptr;
    }
    return program;
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    // A null pointer becomes an empty string, which the check then rejects as "empty source".
    vertexSource_ = vertexSource ? vertexSource : "";
    fragmentSource_ = fragmentSource ? fragmentSource : "";
    // collectUniforms only adds entries, so a second init must start from an empty list. After a
    // failed init the list stays empty while the sources are kept as given.
    uniforms_.clear();
    errorLog_.clear();
    std::string reason = checkShaderSource(vertexSource_, Stage::VERTEX);
    if (!reason.empty()) {
        errorLog_ = "vertex shader: " + reason;
    } else {
        reason = checkShaderSource(fragmentSource_, Stage::FRAGMENT);
        if (!reason.empty()) {
            errorLog_ = "fragment shader: " + reason;
        }
    }
    if (!errorLog_.empty()) {
        log("GLProgram: failed to compile the %s", errorLog_.c_str());
        return false;
    }
    // The vertex stage goes first, so a name declared in both stages keeps its vertex type and
    // array size.
    collectUniforms(getCompiledSource(Stage::VERTEX));
    collectUniforms(getCompiledSource(Stage::FRAGMENT));
    return true;
}

std::string GLProgram::getCompiledSource(Stage stage) const {
    return std::string(getBuiltInDeclarations(stage)) +
           (stage == Stage::VERTEX ? vertexSource_ : fragmentSource_);
}

// The pointer refers to an element of uniforms_, so it must not be kept across another init.
const GLProgram::Uniform* GLProgram::getUniform(const std::string& name) const {
    for (const Uniform& uniform : uniforms_) {
        if (uniform.name == name) {
            return &uniform;
        }
    }
    return nullptr;
}

void GLProgram::collectUniforms(const std::string& source) {
    std::string text;
    // The result can be ignored because checkShaderSource has already refused unterminated
    // comments in both sources.
    stripComments(source, &text);
    const std::vector<std::string> t = tokenize(text);
    // uniform [precision] type name [ "[" size "]" ] { "," name [ "[" size "]" ] } ";"
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Preprocessor lines are not evaluated, so a uniform inside any #if branch is listed.
        if (t[i] != "uniform") {
            continue;
        }
        std::size_t k = i + 1;
        if (k < t.size() && (t[k] == "lowp" || t[k] == "mediump" || t[k] == "highp")) {
            ++k;
        }
        if (k >= t.size()) {
            break;
        }
        const UniformType type = uniformTypeOf(t[k]);
        ++k;
        while (k < t.size() && t[k] != ";") {
            Uniform uniform;
            uniform.name = t[k];
            uniform.type = type;
            ++k;
            // For "uniform vec4 a[4], b;" k stands on "[" after the name a. The size 4 is read
            // from k + 1, and k += 3 moves to the ",", after which b gets the same type and the
            // default size 1.
            if (k + 2 < t.size() && t[k] == "[" && t[k + 2] == "]") {
                uniform.arraySize = static_cast<int>(std::strtol(t[k + 1].c_str(), nullptr, 10));
                k += 3;
            }
            if (!getUniform(uniform.name)) {
                uniforms_.push_back(uniform);
            }
            if (k < t.size() && t[k] == ",") {
                ++k;
            } else {
                break;
            }
        }
        // k stands on the ";" or on the token that ended the list, and the loop's ++i moves past
        // it.
        i = k;
    }
}

}  // namespace engine
