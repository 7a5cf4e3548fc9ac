// A text input box. There is no keyboard: a tap begins editing and tests or the desktop host type
// through typeText, deleteBackward and endEditing, which notify the delegate as a device would.
// Owns its background picture and settings; the delegate is not owned.
#pragma once

#include <string>

#include "engine/label/TextDrawing.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class EditBox;
class Scale9Sprite;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

class EditBox : public Widget {
public:
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag {
        PASSWORD,
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS,
        LOWERCASE_ALL_CHARACTERS
    };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };

    static EditBox* create(const Size& size, Scale9Sprite* background);

    void setFontName(const std::string& font) { _fontName = font; }
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(int size) { _fontSize = size; }
    int getFontSize() const { return _fontSize; }
    void setFontColor(const Color3B& color) { _fontColor = color; }
    const Color3B& getFontColor() const { return _fontColor; }
    void setPlaceHolder(const std::string& text) { _placeholder = text; }
    const std::string& getPlaceHolder() const { return _placeholder; }
    void setPlaceholderFontColor(const Color3B& color) { _placeholderColor = color; }
    const Color3B& getPlaceholderFontColor() const { return _placeholderColor; }
    // Never notifies the delegate (safe to call from inside it).
    void setText(const std::string& text) { _text = text; }
    const std::string& getText() const { return _text; }
    // In code points; 0 = no limit.
    void setMaxLength(int length) { _maxLength = length < 0 ? 0 : length; }
    int getMaxLength() const { return _maxLength; }
    // Stored only: no filtering, so the game's own filters run on what is typed.
    void setInputMode(InputMode mode) { _inputMode = mode; }
    InputMode getInputMode() const { return _inputMode; }
    void setInputFlag(InputFlag flag) { _inputFlag = flag; }
    InputFlag getInputFlag() const { return _inputFlag; }
    void setReturnType(KeyboardReturnType type) { _returnType = type; }
    KeyboardReturnType getReturnType() const { return _returnType; }
    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return _delegate; }
    Scale9Sprite* getBackground() const { return _background; }

    // Test and host input. Each notifies the delegate as the keyboard would.
    void beginEditing();
    // Per code point: dropped at the maximum length, else appended with a text-changed notice.
    void typeText(const std::string& text);
    void deleteBackward();
    // Did end, then return when pressed.
    void endEditing(bool pressedReturn = true);
    bool isEditing() const { return _editing; }

    // A tap that ends inside begins editing.
    void onTouchEnded(Touch* touch, Event* event) override;
    void draw(Renderer* renderer, const AffineTransform& transform, std::uint32_t flags) override;

    ~EditBox() override;

protected:
    EditBox();
    bool initWithSizeAndBackground(const Size& size, Scale9Sprite* background);
    void onSizeChanged() override;

    Scale9Sprite* _background = nullptr;
    std::string _text;
    std::string _fontName;
    int _fontSize = 20;
    Color3B _fontColor = Color3B::WHITE;
    std::string _placeholder;
    Color3B _placeholderColor = Color3B::GRAY;
    int _maxLength = 0;
    InputMode _inputMode = InputMode::ANY;
    InputFlag _inputFlag = InputFlag::INITIAL_CAPS_SENTENCE;
    KeyboardReturnType _returnType = KeyboardReturnType::DEFAULT;
    EditBoxDelegate* _delegate = nullptr;
    bool _editing = false;
    TextDrawing _drawing;
};

}  // namespace engine::ui
