#pragma once
// Scenes and layers: full-window containers. They keep their bottom-left corner
// at their position and scale and rotate about their anchor. A touch-enabled
// layer of the running scene receives every touch that no menu claimed, as a
// set per event; a back-key-enabled layer receives the back key.

#include <string>

#include "scene/node.h"
#include "scene/touch.h"

namespace sprout {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setKeypadEnabled(bool on) { keypadEnabled_ = on; }
    bool isKeypadEnabled() const { return keypadEnabled_; }

    virtual void onTouchesBegan(const TouchSet&) {}
    virtual void onTouchesMoved(const TouchSet&) {}
    virtual void onTouchesEnded(const TouchSet&) {}
    virtual void onTouchesCancelled(const TouchSet& touches) { onTouchesEnded(touches); }
    virtual void onBackKey() {}

    // Menus claim their touches before layers see them.
    virtual bool isMenu() const { return false; }

    Layer();

private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
};

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // A name for traces and logs (the screen class it shows).
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }
    // A scene that only shows two others while it changes between them.
    virtual bool isTransition() const { return false; }

    Scene();

private:
    std::string name_;
};

}  // namespace sprout
