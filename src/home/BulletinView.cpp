/*
 * Shows a web page inside a framed popup and puts a picture book in front of the help page on its
 * first visit. The layout supplies the panel, title and back button, and a page request passes
 * through the address check and the tutorial check before a web view fills the panel. When the
 * book opens, the request ends there, and closing the book makes it again. A flag in the local
 * save data tells the two passes apart.
 */
#include "home/BulletinView.h"

#include <new>

#include "engine/render/Factory.h"
#include "engine/scene/Director.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/studio/LayoutLoader.h"
#include "engine/ui/Layout.h"
#include "engine/ui/WebView.h"
#include "manager/LocalSaveData.h"
#include "manager/SoundManager.h"
#include "network/WebPage.h"
#include "ui/ModalDialog.h"
#include "ui/TutorialLayer.h"
#include "ui/WidgetUtil.h"

BulletinView* BulletinView::create() {
    return engine::finishCreate(new (std::nothrow) BulletinView(),
                                [](BulletinView* view) { return view->init(); });
}

bool BulletinView::init() {
    return initWithLayout(LAYOUT_FILE);
}

bool BulletinView::initWithLayout(const char* file) {
    if (!HomePopup::init()) return false;
    // Without its layout the view is empty and has no way back; it still blocks the screen below.
    m_root = engine::studio::LayoutLoader::createNode(file);
    if (m_root) {
        auto* base = WidgetUtil::seekWidget<engine::ui::Layout>(m_root, "Panel_base");
        m_panel = WidgetUtil::seekNodeByName(m_root, "Panel_view");
        m_backButton = WidgetUtil::seekWidget<engine::ui::Widget>(m_root, "Button_back");
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        // The base is only ever shrunk. With a base 1136 high and a visible height of 960 it takes
        // the visible size, and the layout pass then rearranges its children. This comes before
        // any page is added, because showPage copies the panel's size.
        if (base && visible.height < base->getContentSize().height) {
            base->setContentSize(visible);
            engine::ui::Helper::doLayout(base);
        }
        WidgetUtil::setSpriteTextureAliasTexParameters(m_root);
        addChild(m_root);
        if (m_backButton)
            m_backButton->addTouchEventListener(ModalDialog::handlerOf(this, &BulletinView::buttonBackEvent));
    }
    WidgetUtil::setSwallowTouches(this);
    return true;
}

void BulletinView::setTitleImage(const std::string& frameName, const std::string& plist) {
    auto* title = WidgetUtil::seekWidget<engine::Sprite>(m_root, "Sprite_title");
    if (!title) return;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The sheet has to be in the cache before the frame can be found by name. It is not loaded at
    // all when the layout has no title sprite.
    frames->addSpriteFramesWithFile(plist);
    if (engine::SpriteFrame* frame = frames->getSpriteFrameByName(frameName)) title->setSpriteFrame(frame);
}

void BulletinView::hideTitle() {
    for (const char* name : {"Sprite_title_base", "Sprite_title"})
        if (engine::Node* node = WidgetUtil::seekNodeByName(m_root, name)) node->setVisible(false);
}

// The listener takes the place of buttonBackEvent, so closing the view becomes the listener's job.
void BulletinView::setBackEvent(const engine::ui::Widget::ccWidgetTouchCallback& listener) {
    if (m_backButton) m_backButton->addTouchEventListener(listener);
}

void BulletinView::addWebView(const std::string& url) {
    // Some of the pages come from the server's tables: only web addresses open.
    const std::string page = WebPage::getOpenableUrl(url);
    // An address that cannot be opened leaves the present page standing. checkTutorial comes last
    // because it has effects of its own: it may open the book and save the flag.
    if (!m_panel || page.empty() || checkTutorial(page)) return;
    showPage(m_panel, page);
}

bool BulletinView::showPage(engine::Node* panel, const std::string& url) {
    engine::ui::WebView* web = engine::ui::WebView::create();
    if (!panel || !web) return false;
    panel->removeAllChildren();
    // With anchor and position both at zero, the web view covers the panel from its lower left
    // corner.
    web->setAnchorPoint(engine::Vec2::ZERO);
    web->setPosition(engine::Vec2::ZERO);
    web->loadURL(url);
    web->setContentSize(panel->getContentSize());
    web->setScalesPageToFit(true);
    panel->addChild(web);
    return true;
}

bool BulletinView::checkTutorial(const std::string& url) {
    LocalSaveData* save = LocalSaveData::getInstance();
    const std::string help = WebPage::getUrl(WebPage::HELP);
    if (url != help || save->getBooleanData(LOCAL_KEY_TUTORIAL_HELP)) return false;
    TutorialLayer* book = TutorialLayer::create();
    if (!book) return false;
    book->initTutorial(TUTORIAL_BOOK_HELP);
    // The book lives in this view, so the view outlives its callback.
    book->setCloseCallback([this, help] { addWebView(help); });
    addChild(book);
    // Saved only once the book exists; if it could not be created, the help page opens directly
    // and the book is tried again on the next visit.
    save->saveBooleanData(LOCAL_KEY_TUTORIAL_HELP, true);
    return true;
}

void BulletinView::buttonBackEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!WidgetUtil::isTouchEnded(sender, type)) return;
    ModalDialog::close(this, SE_BUTTON_B);
}
