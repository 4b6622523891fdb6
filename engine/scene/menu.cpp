/*
 * Turns a touch into the selection and activation of menu items, and shows the sprite that fits an
 * item's state. A touch starts with claimTouch(), may move through trackTouch() and finishes in
 * endTouch() or cancelTouch(); the last three do nothing unless a claim has set tracking_.
 * Meanwhile current_ holds a reference to the item under the finger, or null when there is none.
 */
#include "scene/menu.h"

#include "director/director.h"

namespace sprout {

// ---- MenuItem ----

MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacity(true);
}

void MenuItem::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    updateImages();
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may replace the scene or remove this item; keep it alive.
    RefPtr<MenuItem> keep(this);
    // Runs a copy, since the callback may call setCallback() on this item and so replace the
    // function that is still executing.
    MenuCallback cb = callback_;
    cb(this);
}

bool MenuItem::hitTest(Vec2 world) const {
    const Affine toWorld = nodeToWorldTransform();
    // A zero determinant means the transform has no inverse, so the point can't be brought into
    // the item's space.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0.f) return false;  // scaled to nothing
    const Vec2 local = toWorld.inverse().apply(world);
    const Size s = getContentSize();
    return Rect(0.f, 0.f, s.width, s.height).contains(local);
}

// ---- MenuItemSprite ----

MenuItemSprite* MenuItemSprite::create(Sprite* normal, Sprite* selected, Sprite* disabled, MenuCallback cb) {
    auto* item = new MenuItemSprite;
    item->autorelease();
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    item->setCallback(std::move(cb));
    return item;
}

MenuItemSprite* MenuItemSprite::create(std::string_view normal, std::string_view selected, MenuCallback cb) {
    return create(normal, selected, std::string_view(), std::move(cb));
}

MenuItemSprite* MenuItemSprite::create(std::string_view normal, std::string_view selected,
                                       std::string_view disabled, MenuCallback cb) {
    return create(normal.empty() ? nullptr : Sprite::create(normal),
                  selected.empty() ? nullptr : Sprite::create(selected),
                  disabled.empty() ? nullptr : Sprite::create(disabled), std::move(cb));
}

// The slot is a reference to one of the three sprite members, which are plain pointers: the child
// list holds the reference that keeps the sprite alive.
void MenuItemSprite::replace(Sprite*& slot, Sprite* s) {
    if (slot == s) return;
    if (slot) removeChild(slot, true);
    slot = s;
    if (s) {
        // The bottom-left anchor at the origin makes the sprite start where the item's content
        // box, which hitTest() checks, starts.
        s->setAnchorPoint(Vec2(0.f, 0.f));
        s->setPosition(Vec2(0.f, 0.f));
        addChild(s);
    }
    updateImages();
}

void MenuItemSprite::setNormalImage(Sprite* s) {
    replace(normal_, s);
    // Only the normal image sets the size, so the touch area stays the same whichever sprite
    // shows. A null image leaves the old size.
    if (normal_) setContentSize(normal_->getContentSize());
}

void MenuItemSprite::setSelectedImage(Sprite* s) { replace(selected_, s); }
void MenuItemSprite::setDisabledImage(Sprite* s) { replace(disabled_, s); }

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::updateImages() {
    // The normal image stands in for a selected or disabled one that was not given.
    Sprite* show = normal_;
    if (!isEnabled() && disabled_) show = disabled_;
    else if (isEnabled() && isSelected() && selected_) show = selected_;
    for (Sprite* s : {normal_, selected_, disabled_})
        if (s) s->setVisible(s == show);
}

// ---- Menu ----

Menu* Menu::create() { return makeAutoreleased<Menu>(); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    Menu* m = create();
    if (m)
        for (MenuItem* i : items) if (i) m->addItem(i);
    return m;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    const Size win = Director::instance().getWinSize();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Layers ignore the anchor for their position, so this puts the menu's origin at the window
    // centre and an item at (0, 0) appears there.
    setPosition(Vec2(win.width / 2, win.height / 2));
    setCascadeOpacity(true);
    return true;
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Starting at minus one padding cancels the one added after the last item. Widths 100 and 60
    // with padding 10 give 170, so the row starts at -85 and the items' positions are -35 and 55.
    float width = -padding;
    for (Node* c : getChildren()) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2.f;
    for (Node* c : getChildren()) {
        const float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(Vec2(x + w / 2.f, 0.f));
        x += w + padding;
    }
}

bool Menu::isShownOnScreen() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemAt(Vec2 world) const {
    // Topmost first: later children draw above earlier ones.
    const auto& kids = getChildren();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->hitTest(world)) return item;
    }
    return nullptr;
}

bool Menu::claimTouch(Vec2 world) {
    // A second touch is refused while one is tracked, because there is only one current_.
    if (tracking_ || !enabled_ || !isRunning() || !isShownOnScreen()) return false;
    MenuItem* item = itemAt(world);
    if (!item) return false;
    tracking_ = true;
    current_ = item;
    item->selected();
    return true;
}

void Menu::trackTouch(Vec2 world) {
    if (!tracking_) return;
    MenuItem* item = itemAt(world);
    // Off every item this is null, which deselects the old item but keeps the touch tracked, so
    // sliding back selects again.
    if (item == current_.get()) return;
    if (current_) current_->unselected();
    current_ = item;
    if (current_) current_->selected();
}

void Menu::endTouch(Vec2 world) {
    if (!tracking_) return;
    // Brings current_ up to the final point, so a touch that ends off every item activates
    // nothing.
    trackTouch(world);
    tracking_ = false;
    // The local reference keeps the item alive once current_ is reset. The menu's state is cleared
    // before activate(), so the callback finds it ready for another touch.
    RefPtr<MenuItem> item = current_;
    current_.reset();
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::cancelTouch() {
    if (!tracking_) return;
    tracking_ = false;
    if (current_) current_->unselected();
    current_.reset();
}

}  // namespace sprout
