/*
 * Converts property-list XML to a Value tree and back, recursing in both directions. Parsing loads
 * the bytes into a pugixml document, steps inside the plist element and lets readNode choose by
 * element name; writing lets writeNode choose by value type and append to one string. Unknown
 * elements are read as NONE, and NONE is left out when writing. Dates and data are read as plain
 * strings, so writing them again gives string elements.
 */
#include "engine/system/PropertyList.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <pugixml.hpp>

namespace engine {

namespace {

// from_chars accepts no leading whitespace, so " 42\n" must become "42" first. The view points
// into the given text and must not outlive it.
std::string_view trimmed(const char* text) {
    std::string_view view(text);
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!view.empty() && isSpace(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && isSpace(view.back()))
        view.remove_suffix(1);
    return view;
}

std::int64_t readInteger(const char* text) {
    std::string_view view = trimmed(text);
    // from_chars rejects a plus sign, so "+7" is read as "7".
    if (!view.empty() && view.front() == '+') view.remove_prefix(1);
    std::int64_t value = 0;
    // The error is not looked at: text without a number, or one beyond 64 bits, leaves 0, and
    // trailing characters are ignored, so "12abc" gives 12.
    std::from_chars(view.data(), view.data() + view.size(), value);
    return value;
}

double readReal(const char* text) {
    std::string_view view = trimmed(text);
    if (!view.empty() && view.front() == '+') view.remove_prefix(1);
    double value = 0;
    // from_chars ignores the locale, so the decimal separator is a point on every device.
    std::from_chars(view.data(), view.data() + view.size(), value);
    return value;
}

Value readNode(const pugi::xml_node& node, int depth) {
    // The root is depth 1, so 64 levels are read and an element on level 65 becomes NONE. This
    // bounds the recursion for deeply nested input.
    if (depth > kMaxPropertyListDepth) return Value();
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) {
        ValueMap map;
        // The key waiting for its value, pointing into the document that the caller keeps alive. A
        // value without a key is dropped, and a repeated key keeps its last value. Keys "a" and
        // "b" followed by one integer 1 give only b = 1.
        const char* pendingKey = nullptr;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::strcmp(child.name(), "key") == 0) {
                pendingKey = child.child_value();  // a key followed by another key has no value
                continue;
            }
            if (!pendingKey) continue;
            map[pendingKey] = readNode(child, depth + 1);
            pendingKey = nullptr;
        }
        return Value(std::move(map));
    }
    if (std::strcmp(name, "array") == 0) {
        ValueVector vector;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // An unknown element still takes its place as NONE, so later items keep their index.
            if (child.type() == pugi::node_element) vector.push_back(readNode(child, depth + 1));
        }
        return Value(std::move(vector));
    }
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
        std::strcmp(name, "data") == 0) {
        return Value(std::string(node.child_value()));
    }
    if (std::strcmp(name, "integer") == 0)
        return Value(static_cast<long long>(readInteger(node.child_value())));
    if (std::strcmp(name, "real") == 0) return Value(readReal(node.child_value()));
    if (std::strcmp(name, "true") == 0) return Value(true);
    if (std::strcmp(name, "false") == 0) return Value(false);
    return Value();
}

// Going byte by byte is fine for UTF-8, since no byte of a multibyte character equals one of these
// ASCII characters.
void appendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
}

// Without a precision, to_chars gives the fewest digits that read back as the same double, such as
// "0.1". The longest result has 24 characters, so the buffer suffices.
void appendShortest(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void writeNode(std::string& out, const Value& value, int indent) {
    const std::string pad(static_cast<std::size_t>(indent), '\t');
    switch (value.getType()) {
        case Value::Type::MAP:
            out += pad + "<dict>\n";
            for (const auto& [key, child] : value.asValueMap()) {
                // The format has no null, so the key goes with its value; a key alone would break
                // the pairing of keys and values.
                if (child.isNull()) continue;
                out += pad + "\t<key>";
                appendEscaped(out, key);
                out += "</key>\n";
                writeNode(out, child, indent + 1);
            }
            out += pad + "</dict>\n";
            break;
        case Value::Type::VECTOR:
            out += pad + "<array>\n";
            for (const Value& child : value.asValueVector()) {
                // Skipping NONE closes the gap: an array of 1, NONE, 3 is written with two items.
                if (!child.isNull()) writeNode(out, child, indent + 1);
            }
            out += pad + "</array>\n";
            break;
        case Value::Type::STRING:
            out += pad + "<string>";
            appendEscaped(out, value.asString());
            out += "</string>\n";
            break;
        case Value::Type::INTEGER:
            out += pad + "<integer>" + std::to_string(value.asInt64()) + "</integer>\n";
            break;
        case Value::Type::DOUBLE:
            out += pad + "<real>";
            appendShortest(out, value.asDouble());
            out += "</real>\n";
            break;
        case Value::Type::BOOLEAN:
            out += pad + (value.asBool() ? "<true/>\n" : "<false/>\n");
            break;
        case Value::Type::NONE:
            break;
    }
}

}  // namespace

Value parsePropertyList(const char* bytes, std::size_t size) {
    if (!bytes || size == 0) return Value();
    pugi::xml_document document;
    // Any parse error gives NONE, even if part of the document was readable. The encoding is
    // fixed, so pugixml does not guess it from the bytes.
    if (!document.load_buffer(bytes, size, pugi::parse_default, pugi::encoding_utf8)) return Value();
    pugi::xml_node root = document.document_element();
    // A bare dict or array as root is accepted too. Inside plist only the first element counts.
    if (std::strcmp(root.name(), "plist") == 0) {
        root = root.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    }
    if (!root) return Value();
    return readNode(root, 1);
}

std::string writePropertyList(const Value& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    // A NONE root writes nothing here, and the resulting empty plist parses back to NONE.
    writeNode(out, root, 0);
    out += "</plist>\n";
    return out;
}

}  // namespace engine
