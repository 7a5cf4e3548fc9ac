/*
 * Turns parsed layout values into a tree of scene nodes or into a timeline. A tree load makes one
 * BuildContext, and buildNode and buildProjectNode call each other down the records, sharing its
 * node budget, stack of open files and parsed nested files. A child is attached to its parent only
 * after its own subtree is built, so callbacks are bound in a last pass, once the whole tree is
 * linked. Keys that are absent or of the wrong type mostly leave a node's own defaults alone,
 * while a spent budget discards the whole tree.
 */
#include "engine/studio/LayoutLoader.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/scene/Node.h"
#include "engine/sprite/ParticleSystemQuad.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/studio/ActionTimeline.h"
#include "engine/studio/LayoutFile.h"
#include "engine/studio/NodeReader.h"
#include "engine/studio/WidgetCallBackHandlerProtocol.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Picture.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace engine::studio {

namespace {

using ui::Widget;

// State of one tree load, made in buildTree and passed by reference through the recursion. It owns
// the parsed nested files, so it must outlive the records that point into them.
struct BuildContext {
    // Files being built, outermost first, to refuse a file that includes itself.
    std::vector<std::string> files;
    // Plain pointers in build order, a parent before its descendants. They hold no reference, so
    // they serve bindCallbacks in the same load and are not for keeping.
    std::vector<Widget*> widgetsWithCallbacks;
    // Each nested file is read and parsed once per load, however many records name it; null when it
    // does not load.
    std::map<std::string, std::unique_ptr<LayoutFile>> nestedFiles;
    // Starting from 4096, the 4096th takeNode() leaves 0 and still succeeds; the 4097th leaves -1,
    // and from then on overBudget() is true.
    int nodesLeft = LayoutLoader::kMaxNodes;

    // Counts one more node against the budget; false once it is spent.
    bool takeNode() { return --nodesLeft >= 0; }
    bool overBudget() const { return nodesLeft < 0; }

    // The entry is added as null before the load is tried, so a file that fails is remembered and
    // not read again. The pointer stays valid for the life of the context: later insertions move
    // neither the map entries nor the LayoutFile objects, which matters because outer records are
    // still in use while inner files are added.
    const LayoutFile* nested(const std::string& file) {
        auto [entry, added] = nestedFiles.try_emplace(file);
        if (added) {
            auto layout = std::make_unique<LayoutFile>();
            if (layout->load(file)) entry->second = std::move(layout);
        }
        return entry->second.get();
    }
};

// Declared ahead because buildProjectNode calls back into it. Null means either that this record
// gives no node or that the budget is spent; overBudget() tells the two apart.
Node* buildNode(const NodeRecord& record, BuildContext& context, int depth);

// {"file": "a.png"} or {"frame": "sheet/a.png", "plist": "sheet.plist"}; a plist is added to the frame
// cache first.
bool readImage(const NodeRecord& record, const std::string& key, std::string& name,
               Widget::TextureResType& type) {
    const ValueMap* image = nullptr;
    if (!record.getObject(key, image)) return false;
    const NodeRecord picture(*image);
    std::string plist;
    // A frame key wins over file: if it is a string, even an empty one, file is not looked at. The
    // plist is optional, for frames that are already in the cache.
    if (picture.getString("frame", name)) {
        if (picture.getString("plist", plist) && !plist.empty()) {
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
        }
        type = Widget::TextureResType::PLIST;
        return !name.empty();
    }
    type = Widget::TextureResType::LOCAL;
    return picture.getString("file", name) && !name.empty();
}

// Matches the exact upper-case names in the table and writes out only on a match.
bool readBlendFactor(const Value& value, BlendFactor& out) {
    if (value.getType() != Value::Type::STRING) return false;
    static const std::pair<const char*, BlendFactor> kFactors[] = {
        {"ZERO", BlendFactor::ZERO},           {"ONE", BlendFactor::ONE},
        {"SRC_ALPHA", BlendFactor::SRC_ALPHA}, {"ONE_MINUS_SRC_ALPHA", BlendFactor::ONE_MINUS_SRC_ALPHA},
        {"DST_ALPHA", BlendFactor::DST_ALPHA}, {"ONE_MINUS_DST_ALPHA", BlendFactor::ONE_MINUS_DST_ALPHA},
    };
    for (const auto& [name, factor] : kFactors) {
        if (value.asString() == name) {
            out = factor;
            return true;
        }
    }
    return false;
}

// Looks the string up in a table of names, case-sensitively. On false, out is untouched: callers
// either skip the setter, so their uninitialised variable is not read, or pass a field directly
// and keep its current value.
template <typename Enum, std::size_t N>
bool readEnum(const NodeRecord& record, const std::string& key,
              const std::pair<const char*, Enum> (&names)[N], Enum& out) {
    std::string text;
    if (!record.getString(key, text)) return false;
    for (const auto& [name, value] : names) {
        if (text == name) {
            out = value;
            return true;
        }
    }
    return false;
}

void applyTextProperties(ui::Text* text, const NodeRecord& record) {
    std::string s;
    float number = 0;
    Color4B color;
    Size size;
    if (record.getString("font", s)) text->setFontName(s);
    if (record.getNumber("fontSize", number)) text->setFontSize(std::max(0.0f, number));
    if (record.getColor4("textColor", color)) text->setTextColor(color);
    static const std::pair<const char*, TextHAlignment> kH[] = {
        {"left", TextHAlignment::LEFT}, {"center", TextHAlignment::CENTER}, {"right", TextHAlignment::RIGHT}};
    static const std::pair<const char*, TextVAlignment> kV[] = {
        {"top", TextVAlignment::TOP}, {"center", TextVAlignment::CENTER}, {"bottom", TextVAlignment::BOTTOM}};
    TextHAlignment h;
    TextVAlignment v;
    if (readEnum(record, "hAlign", kH, h)) text->setTextHorizontalAlignment(h);
    if (readEnum(record, "vAlign", kV, v)) text->setTextVerticalAlignment(v);
    if (record.getSize("area", size)) text->setTextAreaSize(size);
    const ValueMap* effect = nullptr;
    // The object's presence switches the outline on and its members only refine it. An empty
    // object gives an opaque black outline of width 1, since failed getters leave c and width
    // alone.
    if (record.getObject("outline", effect)) {
        const NodeRecord outline(*effect);
        Color4B c(0, 0, 0, 255);
        int width = 1;
        outline.getColor4("color", c);
        outline.getInt("size", width);
        text->enableOutline(c, width);
    }
    // Works like the outline: an empty object gives an opaque black shadow at (2, -2) with blur 0.
    if (record.getObject("shadow", effect)) {
        const NodeRecord shadow(*effect);
        Color4B c(0, 0, 0, 255);
        Size offset(2, -2);
        int blur = 0;
        shadow.getColor4("color", c);
        shadow.getSize("offset", offset);
        shadow.getInt("blur", blur);
        text->enableShadow(c, offset, blur);
    }
    if (auto* field = dynamic_cast<ui::TextField*>(text)) {
        int maxLength = 0;
        if (record.getString("placeholder", s)) field->setPlaceHolder(s);
        if (record.getInt("maxLength", maxLength)) {
            // Zero or a negative length switches the limit off: -5 stores 0 and disables it, while
            // 12 stores 12 and enables it.
            field->setMaxLength(std::max(0, maxLength));
            field->setMaxLengthEnabled(maxLength > 0);
        }
    }
    // Set last, so the string arrives with the font, area and maximum length already in place.
    if (record.getString("text", s)) text->setString(s);
}

// Goes from general to special: the first keys apply to any Layout, then the casts narrow to
// ScrollView and ListView, returning at the first that fails. A ListView record can use all three
// groups of keys, while scrollDirection on a plain Panel is ignored.
void applyPanelProperties(ui::Layout* panel, const NodeRecord& record) {
    bool flag = false;
    Color3B color;
    std::uint8_t opacity = 255;
    if (record.getBool("clipping", flag)) panel->setClippingEnabled(flag);
    static const std::pair<const char*, ui::Layout::BackGroundColorType> kBg[] = {
        {"none", ui::Layout::BackGroundColorType::NONE},
        {"solid", ui::Layout::BackGroundColorType::SOLID},
        {"gradient", ui::Layout::BackGroundColorType::GRADIENT}};
    ui::Layout::BackGroundColorType bg;
    if (readEnum(record, "bgType", kBg, bg)) panel->setBackGroundColorType(bg);
    if (record.getColor3("bgColor", color)) panel->setBackGroundColor(color);
    if (record.getByte("bgOpacity", opacity)) panel->setBackGroundColorOpacity(opacity);
    static const std::pair<const char*, ui::Layout::Type> kTypes[] = {
        {"absolute", ui::Layout::Type::ABSOLUTE},
        {"vertical", ui::Layout::Type::VERTICAL},
        {"horizontal", ui::Layout::Type::HORIZONTAL},
        {"relative", ui::Layout::Type::RELATIVE}};
    ui::Layout::Type layoutType;
    if (readEnum(record, "layoutType", kTypes, layoutType)) panel->setLayoutType(layoutType);

    auto* scroll = dynamic_cast<ui::ScrollView*>(panel);
    if (!scroll) return;
    static const std::pair<const char*, ui::ScrollView::Direction> kDirections[] = {
        {"none", ui::ScrollView::Direction::NONE},
        {"vertical", ui::ScrollView::Direction::VERTICAL},
        {"horizontal", ui::ScrollView::Direction::HORIZONTAL},
        {"both", ui::ScrollView::Direction::BOTH}};
    ui::ScrollView::Direction direction;
    Size inner;
    if (readEnum(record, "scrollDirection", kDirections, direction)) scroll->setDirection(direction);
    if (record.getBool("bounce", flag)) scroll->setBounceEnabled(flag);
    if (record.getSize("innerSize", inner)) scroll->setInnerContainerSize(inner);
    auto* list = dynamic_cast<ui::ListView*>(scroll);
    if (!list) return;
    static const std::pair<const char*, ui::ListView::Gravity> kGravity[] = {
        {"left", ui::ListView::Gravity::LEFT},
        {"right", ui::ListView::Gravity::RIGHT},
        {"center_horizontal", ui::ListView::Gravity::CENTER_HORIZONTAL},
        {"top", ui::ListView::Gravity::TOP},
        {"bottom", ui::ListView::Gravity::BOTTOM},
        {"center_vertical", ui::ListView::Gravity::CENTER_VERTICAL}};
    ui::ListView::Gravity gravity;
    float margin = 0;
    if (readEnum(record, "gravity", kGravity, gravity)) list->setGravity(gravity);
    if (record.getNumber("itemsMargin", margin)) list->setItemsMargin(margin);
}

void applyLayoutComponent(Widget* widget, const NodeRecord& record) {
    const ValueMap* members = nullptr;
    if (!record.getObject("layout", members)) return;
    const NodeRecord layout(*members);
    ui::LayoutComponent* c = widget->getOrCreateLayoutComponent();
    using H = ui::LayoutComponent::HorizontalEdge;
    using V = ui::LayoutComponent::VerticalEdge;
    static const std::pair<const char*, H> kH[] = {
        {"none", H::None}, {"left", H::Left}, {"right", H::Right}, {"center", H::Center}};
    static const std::pair<const char*, V> kV[] = {
        {"none", V::None}, {"bottom", V::Bottom}, {"top", V::Top}, {"center", V::Center}};
    // Read straight into the component; an absent or unknown edge name keeps the current edge.
    readEnum(layout, "hEdge", kH, c->horizontalEdge);
    readEnum(layout, "vEdge", kV, c->verticalEdge);
    const Value* margin = layout.get("margin");
    if (margin && margin->getType() == Value::Type::VECTOR) {
        // Margins are matched by position: left, top, right, bottom. [10, 20] sets left and top
        // only; [10, "x", 30] sets left to 10 and right to 30 and leaves top alone.
        float* targets[] = {&c->leftMargin, &c->topMargin, &c->rightMargin, &c->bottomMargin};
        const ValueVector& items = margin->asValueVector();
        for (std::size_t i = 0; i < 4 && i < items.size(); ++i) {
            const auto type = items[i].getType();
            if (type == Value::Type::INTEGER || type == Value::Type::DOUBLE) *targets[i] = items[i].asFloat();
        }
    }
    // The presence of the number is itself the switch: a percentX of 0.5 stores 0.5 and turns
    // usePercentX on, while a missing key turns it off and leaves the stored percentage as it was.
    // The stretch flags differ: a missing key keeps their current value.
    c->usePercentX = layout.getNumber("percentX", c->percentX);
    c->usePercentY = layout.getNumber("percentY", c->percentY);
    c->usePercentWidth = layout.getNumber("percentWidth", c->percentWidth);
    c->usePercentHeight = layout.getNumber("percentHeight", c->percentHeight);
    layout.getBool("stretchWidth", c->stretchWidth);
    layout.getBool("stretchHeight", c->stretchHeight);
}

// The record's name, tag, placement, visibility, z, colour and opacity over a nested file's root.
void applyProjectOverrides(Node* node, const NodeRecord& record) {
    // Also called by applyNodeProperties for ordinary records, so a key added here takes effect on
    // both kinds of record.
    std::string name;
    int number = 0;
    float x = 0, y = 0;
    bool flag = false;
    Vec2 position;
    Color3B color;
    std::uint8_t opacity = 255;
    if (record.getString("name", name)) node->setName(name);
    if (record.getInt("tag", number)) node->setTag(number);
    if (record.getVec2("position", position)) node->setPosition(position);
    // getPair also takes a bare number: a scale of 2 gives 2 on both axes, and a rotation of 30
    // sets both skews to 30. Position has to be an array.
    if (record.getPair("scale", x, y)) node->setScale(x, y);
    if (record.getPair("rotation", x, y)) {
        node->setRotationSkewX(x);
        node->setRotationSkewY(y);
    }
    if (record.getBool("visible", flag)) node->setVisible(flag);
    if (record.getInt("z", number)) node->setLocalZOrder(number);
    if (record.getColor3("color", color)) node->setColor(color);
    if (record.getByte("opacity", opacity)) node->setOpacity(opacity);
}

// An unknown or missing type gives a plain Node rather than null, so the record's children still
// have a parent.
Node* createByType(const NodeRecord& record) {
    const std::string type = record.getType();
    if (type == "Sprite") return Sprite::create();
    if (type == "Particle") {
        std::string file;
        Node* particle = record.getString("file", file) ? ParticleSystemQuad::create(file) : nullptr;
        // When no particle system can be made, a plain Node keeps the record's place and children.
        return particle ? particle : Node::create();
    }
    if (type == "Panel") return ui::Layout::create();
    if (type == "Button") return ui::Button::create();
    if (type == "Text") return ui::Text::create();
    if (type == "ImageView") return ui::ImageView::create();
    if (type == "LoadingBar") return ui::LoadingBar::create();
    if (type == "Slider") return ui::Slider::create();
    if (type == "TextField") return ui::TextField::create();
    if (type == "ScrollView") return ui::ScrollView::create();
    if (type == "ListView") return ui::ListView::create();
    if (type == "PageView") return ui::PageView::create();
    return Node::create();
}

// Replaces the record by the root of the file it names. That root is built at the record's own
// depth and takes its own node from the budget, so a reference that resolves costs neither a level
// nor a node. Of the record itself, only file and the overrides are used.
Node* buildProjectNode(const NodeRecord& record, BuildContext& context, int depth) {
    std::string file;
    record.getString("file", file);
    // Checked against the files now open, not all files seen: two siblings may both name b.json,
    // but b.json inside b.json, directly or through another file, is refused.
    const bool recursive = std::find(context.files.begin(), context.files.end(), file) != context.files.end();
    Node* node = nullptr;
    if (!file.empty() && !recursive && int(context.files.size()) < LayoutLoader::kMaxFileNesting) {
        if (const LayoutFile* nested = context.nested(file)) {
            // Open only while this file's records are being built. Without the matching pop, a
            // later sibling naming the same file would be taken for recursion.
            context.files.push_back(file);
            node = buildNode(NodeRecord(*nested->root), context, depth);
            context.files.pop_back();
        }
    }
    // Tested before the fallback, because a null node may come from the spent budget; the whole
    // load then fails and needs no placeholder.
    if (context.overBudget()) return nullptr;
    // Covers an empty name, recursion, too many open files, a file that does not load and a nested
    // root that gave no node.
    if (!node && context.takeNode()) node = Node::create();
    // Runs after the nested root has its own properties, so the record wins: a root at (0, 0)
    // under a record with position [50, 20] ends at (50, 20).
    if (node) applyProjectOverrides(node, record);
    return node;
}

// In a PageView, Layout children become pages; its other children, and the children of other
// parents, are added as ordinary nodes.
void addBuiltChild(Node* parent, Node* child) {
    if (auto* pages = dynamic_cast<ui::PageView*>(parent)) {
        if (auto* page = dynamic_cast<ui::Layout*>(child)) {
            pages->addPage(page);
            return;
        }
    }
    parent->addChild(child);
}

Node* buildNode(const NodeRecord& record, BuildContext& context, int depth) {
    // Tested before the budget is touched, so a subtree that is too deep is dropped without
    // failing the load. The root has depth 0, so depth 64 is still built and 65 is not.
    if (depth > LayoutLoader::kMaxNodeDepth) return nullptr;
    if (record.getType() == "ProjectNode") return buildProjectNode(record, context, depth);
    if (!context.takeNode()) return nullptr;

    Node* node = nullptr;
    std::string customClass;
    NodeReader* reader = nullptr;
    // A customClass of "Hero" looks up "HeroReader". An unregistered class is no error: the record
    // falls back to its type.
    if (record.getString("customClass", customClass) && !customClass.empty()) {
        reader = ReaderRegistry::readerFor(customClass + "Reader");
    }
    if (reader) {
        // The reader has to apply the shared properties itself, as the base version does; this
        // branch adds only the type's own. A reader that leaves them out gives a node without the
        // record's name, position or callback.
        node = reader->createNodeWithFlatBuffers(record);
        if (!node) return nullptr;
        NodeReader::applyTypeProperties(node, record);
    } else {
        node = createByType(record);
        if (!node) return nullptr;
        NodeReader::getInstance()->applyNodeProperties(node, record);
        NodeReader::applyTypeProperties(node, record);
    }
    // Has to follow the property calls, which store the callback name. Binding waits, because this
    // node has no parent yet.
    if (auto* widget = dynamic_cast<Widget*>(node); widget && !widget->getCallbackName().empty()) {
        context.widgetsWithCallbacks.push_back(widget);
    }
    for (const NodeRecord& childRecord : record.getChildren()) {
        // Stops visiting siblings once the budget is gone, since the tree will be thrown away.
        if (context.overBudget()) break;
        if (Node* child = buildNode(childRecord, context, depth + 1)) addBuiltChild(node, child);
    }
    return node;
}

// Climbs from each widget's parent to the nearest ancestor that implements the handler protocol,
// across nested file boundaries. The widget itself is not asked. If that handler returns no
// callback for the name, the search ends there and nothing is bound.
void bindCallbacks(const BuildContext& context) {
    for (Widget* widget : context.widgetsWithCallbacks) {
        WidgetCallBackHandlerProtocol* handler = nullptr;
        for (Node* up = widget->getParent(); up && !handler; up = up->getParent()) {
            handler = dynamic_cast<WidgetCallBackHandlerProtocol*>(up);
        }
        if (!handler) continue;
        const std::string& type = widget->getCallbackType();
        const std::string& name = widget->getCallbackName();
        if (type == "Touch") {
            if (auto callback = handler->onLocateTouchCallback(name)) widget->addTouchEventListener(callback);
        } else if (type == "Click") {
            if (auto callback = handler->onLocateClickCallback(name)) widget->addClickEventListener(callback);
        } else if (type == "Event") {
            if (auto callback = handler->onLocateEventCallback(name)) widget->addCCSEventListener(callback);
        }
    }
}

// The name seeds the stack of open files, so a nested reference back to the outermost file is
// refused; an empty name is not recorded.
Node* buildTree(const LayoutFile& layout, const std::string& name) {
    BuildContext context;
    if (!name.empty()) context.files.push_back(name);
    Node* root = buildNode(NodeRecord(*layout.root), context, 0);
    // What was built is autoreleased and goes at the next drain.
    if (context.overBudget()) return nullptr;
    if (root) bindCallbacks(context);
    return root;
}

// Reads the given file's own timeline only; nested files are not opened for theirs. Unfit entries
// are skipped one by one, so a broken animation or event does not cost the others.
ActionTimeline* buildTimeline(const LayoutFile& layout) {
    ActionTimeline* timeline = ActionTimeline::create();
    if (!timeline || !layout.timeline) return timeline;
    const NodeRecord record(*layout.timeline);
    int duration = 0;
    float speed = 1;
    if (record.getInt("duration", duration)) timeline->setDuration(std::max(0, duration));
    if (record.getNumber("speed", speed)) timeline->setTimeSpeed(speed);
    const Value* animations = record.get("animations");
    if (animations && animations->getType() == Value::Type::VECTOR) {
        for (const Value& entry : animations->asValueVector()) {
            if (entry.getType() != Value::Type::MAP) continue;
            const NodeRecord animation(entry.asValueMap());
            AnimationInfo info;
            // The name is required; start and end keep AnimationInfo's own defaults when absent.
            if (!animation.getString("name", info.name)) continue;
            animation.getInt("start", info.startIndex);
            animation.getInt("end", info.endIndex);
            timeline->addAnimationInfo(info);
        }
    }
    const Value* events = record.get("events");
    if (events && events->getType() == Value::Type::VECTOR) {
        for (const Value& entry : events->asValueVector()) {
            if (entry.getType() != Value::Type::MAP) continue;
            const NodeRecord event(entry.asValueMap());
            int frame = 0;
            std::string name, node;
            // Frame and event name are both required, while node may be absent and then stays
            // empty.
            if (!event.getInt("frame", frame) || !event.getString("event", name)) continue;
            event.getString("node", node);
            timeline->addEventFrame(EventFrame::create(frame, name, node));
        }
    }
    return timeline;
}

}  // namespace

// applyNodeProperties is virtual, so a reader that overrides only that method gets a plain Node
// with its own version applied.
Node* NodeReader::createNodeWithFlatBuffers(const NodeRecord& record) {
    Node* node = Node::create();
    if (node) applyNodeProperties(node, record);
    return node;
}

// One shared instance without fields, created on first use; buildNode uses it for records that
// have no reader.
NodeReader* NodeReader::getInstance() {
    static NodeReader reader;
    return &reader;
}

void NodeReader::applyNodeProperties(Node* node, const NodeRecord& record) {
    if (!node) return;
    Vec2 anchor;
    Size size;
    bool flag = false;
    float number = 0;
    if (record.getVec2("anchor", anchor)) node->setAnchorPoint(anchor);
    if (record.getSize("size", size)) node->setContentSize(size);
    if (record.getBool("ignoreAnchor", flag)) node->setIgnoreAnchorPointForPosition(flag);
    if (record.getBool("cascadeColor", flag)) node->setCascadeColorEnabled(flag);
    if (record.getBool("cascadeOpacity", flag)) node->setCascadeOpacityEnabled(flag);
    if (record.getNumber("globalZ", number)) node->setGlobalZOrder(number);
    applyProjectOverrides(node, record);

    auto* widget = dynamic_cast<Widget*>(node);
    if (!widget) return;
    if (record.getBool("touchEnabled", flag)) widget->setTouchEnabled(flag);
    if (record.getBool("swallow", flag)) widget->setSwallowTouches(flag);
    if (record.getBool("enabled", flag)) widget->setEnabled(flag);
    if (record.getBool("bright", flag)) widget->setBright(flag);
    applyLayoutComponent(widget, record);
    const ValueMap* callback = nullptr;
    if (record.getObject("callback", callback)) {
        const NodeRecord call(*callback);
        std::string type, name;
        // Type and name are stored only together: buildNode collects the widget by its name, and
        // bindCallbacks picks the listener by its type.
        if (call.getString("type", type) && call.getString("name", name)) {
            widget->setCallbackType(type);
            widget->setCallbackName(name);
        }
    }
}

// Chooses by the node's runtime class, not by the record's type, so a reader that returns a
// subclass of Sprite still gets image, flip and blend. The first match ends the search; a null
// node fails each cast and nothing happens.
void NodeReader::applyTypeProperties(Node* node, const NodeRecord& record) {
    std::string name;
    Widget::TextureResType type = Widget::TextureResType::LOCAL;
    bool flag = false;
    float number = 0;
    Color3B color;
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        if (readImage(record, "image", name, type)) ui::loadPicture(sprite, name, type);
        if (record.getBool("flipX", flag)) sprite->setFlippedX(flag);
        if (record.getBool("flipY", flag)) sprite->setFlippedY(flag);
        const Value* blend = record.get("blend");
        if (blend && blend->getType() == Value::Type::VECTOR && blend->asValueVector().size() >= 2) {
            // A local copy, set back only when both names are known, so a half-valid pair changes
            // nothing.
            BlendFunc func = sprite->getBlendFunc();
            if (readBlendFactor(blend->asValueVector()[0], func.src) &&
                readBlendFactor(blend->asValueVector()[1], func.dst)) {
                sprite->setBlendFunc(func);
            }
        }
        return;
    }
    if (auto* image = dynamic_cast<ui::ImageView*>(node)) {
        if (readImage(record, "image", name, type)) image->loadTexture(name, type);
        return;
    }
    if (auto* bar = dynamic_cast<ui::LoadingBar*>(node)) {
        if (readImage(record, "image", name, type)) bar->loadTexture(name, type);
        if (record.getNumber("percent", number)) bar->setPercent(number);
        std::string direction;
        if (record.getString("direction", direction)) {
            // Any string other than "right" means left; without the key the bar keeps its
            // direction.
            bar->setDirection(direction == "right" ? ui::LoadingBar::Direction::RIGHT
                                                   : ui::LoadingBar::Direction::LEFT);
        }
        return;
    }
    if (auto* button = dynamic_cast<ui::Button*>(node)) {
        if (readImage(record, "normal", name, type)) button->loadTextureNormal(name, type);
        if (readImage(record, "pressed", name, type)) button->loadTexturePressed(name, type);
        if (readImage(record, "disabled", name, type)) button->loadTextureDisabled(name, type);
        if (record.getString("titleText", name)) button->setTitleText(name);
        if (record.getNumber("titleFontSize", number)) button->setTitleFontSize(std::max(0.0f, number));
        if (record.getColor3("titleColor", color)) button->setTitleColor(color);
        return;
    }
    if (auto* slider = dynamic_cast<ui::Slider*>(node)) {
        if (readImage(record, "bar", name, type)) slider->loadBarTexture(name, type);
        if (readImage(record, "progress", name, type)) slider->loadProgressBarTexture(name, type);
        if (readImage(record, "ball", name, type)) slider->loadSlidBallTextures(name, "", "", type);
        if (record.getNumber("percent", number)) {
            // Clamped before the conversion, because converting an out-of-range float to int is
            // undefined. The fraction is cut: 99.9 gives 99 and 130 gives 100.
            slider->setPercent(int(std::clamp(number, 0.0f, 100.0f)));
        }
        return;
    }
    if (auto* text = dynamic_cast<ui::Text*>(node)) {
        applyTextProperties(text, record);
        return;
    }
    if (auto* panel = dynamic_cast<ui::Layout*>(node)) applyPanelProperties(panel, record);
}

// Built on the first call, so registerType can run from static initialisers in other files,
// whatever their order.
std::map<std::string, ReaderRegistry::GetInstance>& ReaderRegistry::table() {
    static std::map<std::string, GetInstance> readers;
    return readers;
}

void ReaderRegistry::registerType(const std::string& readerName, GetInstance getInstance) {
    if (getInstance) table()[readerName] = getInstance;
}

// The stored function can be called without a check, because registerType drops null ones.
NodeReader* ReaderRegistry::readerFor(const std::string& readerName) {
    auto found = table().find(readerName);
    return found == table().end() ? nullptr : found->second();
}

void ReaderRegistry::clear() {
    table().clear();
}

// The layout has to live until buildTree returns, since the records point into its values.
Node* LayoutLoader::createNode(const std::string& file) {
    LayoutFile layout;
    if (!layout.load(file)) return nullptr;
    return buildTree(layout, file);
}

Node* LayoutLoader::createNodeFromData(const char* bytes, std::size_t size, const std::string& name) {
    LayoutFile layout;
    if (!layout.parse(bytes, size)) return nullptr;
    return buildTree(layout, name);
}

ActionTimeline* LayoutLoader::createTimeline(const std::string& file) {
    LayoutFile layout;
    if (!layout.load(file)) return nullptr;
    return buildTimeline(layout);
}

ActionTimeline* LayoutLoader::createTimelineFromData(const char* bytes, std::size_t size) {
    LayoutFile layout;
    if (!layout.parse(bytes, size)) return nullptr;
    return buildTimeline(layout);
}

}  // namespace engine::studio
