#pragma once
// Scenes and layers: full-window containers. They keep their bottom-left corner
// at their position and scale and rotate about their anchor. A touch-enabled
// layer of the running scene receives every touch that no menu claimed, as a
// set per event; a back-key-enabled layer receives the back key.

#include <string>
#include <string_view>

#include "base/ref.h"
#include "scene/node.h"
#include "scene/touch.h"

namespace sprout {

class Texture2D;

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

    // Side art: what the bands beside the design area show under show-all. The
    // picture is as high as the design space; its left half continues the
    // scene's backdrop leftwards from the design area's left edge, its right
    // half rightwards from the right edge. A band wider than a half gets that
    // half stretched. Drawn with the scene's own transform and opacity, behind
    // everything; never into a render target (it has no bands). The picture is
    // loaded the first time there are bands to show it in.
    void setSideArt(std::string_view picture);
    const std::string& getSideArtName() const { return sideArtName_; }
    Texture2D* getSideArt() const { return sideArt_.get(); }
    void draw(Renderer& renderer, const DrawState& state) override;

    Scene();
    ~Scene() override;

private:
    std::string name_;
    std::string sideArtName_;
    RefPtr<Texture2D> sideArt_;
};

}  // namespace sprout
