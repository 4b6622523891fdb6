#pragma once
// Menus and their items. A menu claims a touch that begins on one of its
// enabled, visible items: the item is selected, follows the finger (the item
// under it is the selected one), and is activated when the touch ends on it;
// a cancelled touch only deselects. Claimed touches never reach the layers.
// A menu that is never placed stands at the window centre; its items sit at
// offsets from the menu's position.

#include <functional>
#include <string_view>

#include "scene/layer.h"
#include "scene/sprite.h"

namespace sprout {

class MenuItem;
using MenuCallback = std::function<void(MenuItem*)>;

class MenuItem : public Node {
public:
    void setEnabled(bool e);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    void setCallback(MenuCallback cb) { callback_ = std::move(cb); }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    // Runs the callback (when enabled).
    virtual void activate();
    // True when `world` (design space) lies on the item.
    bool hitTest(Vec2 world) const;

protected:
    MenuItem();
    virtual void updateImages() {}

private:
    bool enabled_ = true;
    bool selected_ = false;
    MenuCallback callback_;
};

// An item drawn by sprites: normal, selected and (optionally) disabled.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Sprite* normal, Sprite* selected, Sprite* disabled, MenuCallback cb);
    // The same from picture files (empty names mean "none").
    static MenuItemSprite* create(std::string_view normal, std::string_view selected, MenuCallback cb = nullptr);
    static MenuItemSprite* create(std::string_view normal, std::string_view selected, std::string_view disabled,
                                  MenuCallback cb);

    void setNormalImage(Sprite* s);
    void setSelectedImage(Sprite* s);
    void setDisabledImage(Sprite* s);
    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selected_; }
    Sprite* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;

protected:
    void updateImages() override;

private:
    MenuItemSprite() = default;
    void replace(Sprite*& slot, Sprite* s);
    Sprite* normal_ = nullptr;
    Sprite* selected_ = nullptr;
    Sprite* disabled_ = nullptr;
};

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    bool init() override;

    void addItem(MenuItem* item) { addChild(item); }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    bool isMenu() const override { return true; }

    // Lays the items out in a row centred on the menu, `padding` apart.
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5.f); }

    // ---- touch protocol, driven by the dispatcher ----
    // Claims the touch when it begins on an enabled, visible item.
    bool claimTouch(Vec2 world);
    void trackTouch(Vec2 world);
    void endTouch(Vec2 world);
    void cancelTouch();
    bool isTracking() const { return tracking_; }
    // True when the menu and all its parents are visible.
    bool isShownOnScreen() const;

private:
    MenuItem* itemAt(Vec2 world) const;
    bool enabled_ = true;
    bool tracking_ = false;
    RefPtr<MenuItem> current_;
};

}  // namespace sprout
