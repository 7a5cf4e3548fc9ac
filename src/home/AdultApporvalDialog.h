// The parental gate: a small sum to answer before the game is played. The right answer stores that the
// gate was passed and closes it; a wrong or empty one only brings a new sum; cancel ends the
// application. Touches below the gate are swallowed.
#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Text;
}

class AdultApporvalDialog : public engine::Layer, public engine::ui::EditBoxDelegate {
public:
    static AdultApporvalDialog* create();
    bool init() override;

    // Two addends below 100 from lrand48, shown as "a+b=?".
    void createQuestion();

    void buttonOkEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void buttonCancelEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // Keeps the text numeric: a typed character that is not a digit is taken back.
    void editBoxTextChanged(engine::ui::EditBox* editBox, const std::string& text) override;
    void editBoxEditingDidBegin(engine::ui::EditBox*) override {}
    void editBoxEditingDidEnd(engine::ui::EditBox*) override {}
    void editBoxReturn(engine::ui::EditBox*) override {}

    int getFirst() const { return m_first; }
    int getSecond() const { return m_second; }
    int getSum() const { return m_sum; }
    engine::ui::EditBox* getEditBox() const { return m_editBox; }

protected:
    AdultApporvalDialog() = default;

private:
    void replaceInput(engine::Node* layout);
    bool isAnswered() const;

    int m_first = 0;
    int m_second = 0;
    int m_sum = 0;
    engine::ui::Widget* m_okButton = nullptr;
    engine::ui::Text* m_issueText = nullptr;
    engine::ui::EditBox* m_editBox = nullptr;
};
