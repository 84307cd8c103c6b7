// Node: the display tree's element, a container with a transform. Its
// members are defined by concept: life, identity and transform (node.cpp),
// children (children.cpp), depth order (depth.cpp), lookup by name and path
// (paths.cpp), bounds (bounds.cpp), hit tests (hit_test.cpp), dynamic fields
// (fields.cpp) and listeners (events/node_events.cpp). Stage, Shape, Bitmap,
// Clip and TextField have headers of their own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core.hpp"
#include "runtime/display/color_transform.hpp"
#include "runtime/display/geometry.hpp"
#include "runtime/display/graphics.hpp"
#include "runtime/display/version.hpp"
#include "runtime/events/event.hpp"
#include "runtime/events/listener_list.hpp"

namespace rt {

class Node : public std::enable_shared_from_this<Node> {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Nodes alive in the process (on stage or not): what leak tests compare.
    static size_t liveCount();

    // --- identity
    // The class name the node reports: a set class name, else its kind.
    std::string className() const { return className_.empty() ? kindName() : className_; }
    void setClassName(std::string c) { className_ = std::move(c); }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // --- transform (setters mark the node as moved by code: a timeline no
    // longer animates a property code has set)
    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return sx_; }
    double scaleY() const { return sy_; }
    double rotation() const { return rot_; }
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    void setX(double v) { setOwn(x_, v); touched_ = true; }
    void setY(double v) { setOwn(y_, v); touched_ = true; }
    void setPosition(double x, double y) { setX(x); setY(y); }
    void setScaleX(double v) { setOwn(sx_, v); touched_ = true; }
    void setScaleY(double v) { setOwn(sy_, v); touched_ = true; }
    void setScale(double v) { setScaleX(v); setScaleY(v); }
    void setRotation(double deg);  // normalised to (-180, 180]
    void setAlpha(double v) { setOwn(alpha_, v); touched_ = true; }
    void setVisible(bool v) { setOwn(visible_, v); touched_ = true; }
    // Size of the bounds in the parent's space; setting it scales.
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    Matrix matrix() const { return Matrix::fromTransform(x_, y_, sx_, sy_, rot_); }
    // Own space to the root's (stage) space, through every ancestor.
    Matrix concatenatedMatrix() const;
    Point localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
    Point globalToLocal(Point p) const { return concatenatedMatrix().inverse().apply(p); }
    // Bounds of the drawn content (own drawing and all descendants) in the
    // space of `space` (nullptr: stage space).
    Rect getBounds(const Node* space = nullptr) const;
    Rect getBounds(const Ptr<Node>& space) const { return getBounds(space.get()); }

    // --- colour
    const ColorTransform& colorTransform() const { return color_; }
    void setColorTransform(const ColorTransform& c) { setOwn(color_, c); }
    void setBrightness(double b) { setColorTransform(ColorTransform::brightness(b)); }

    // --- hit tests (ignore visibility and alpha)
    // A stage point against the node's shape (shapeFlag) or its bounding box.
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = false) const;
    // The two nodes' stage bounding boxes.
    bool hitTestObject(const Node& other) const;
    bool hitTestObject(const Ptr<Node>& other) const { return hitTestObject(*other); }

    // --- interaction
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    // false: taps on the children are the node's own (the node is the target).
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool v) { buttonMode_ = v; }

    // --- mask: only the part of this node inside the mask's bounds shows.
    void setMask(Ptr<Node> m);
    const Ptr<Node>& mask() const { return mask_; }
    // Some node (on the stage or not) has this one as its mask.
    bool isSomeMask() const { return maskOf_ != 0; }

    // --- own drawing, below the children
    Graphics& graphics();
    const Graphics* graphicsIfAny() const { return graphics_.get(); }

    // --- tree
    Ptr<Node> parent() const;
    Node* parentRaw() const { return parent_; }
    bool onStage() const { return onStage_; }
    Ptr<Node> self();
    Ptr<const Node> self() const;
    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<Ptr<Node>>& children() const { return children_; }
    Ptr<Node> getChildAt(int index) const;
    int getChildIndex(const Ptr<Node>& child) const;
    int getChildIndex(const Node* child) const;
    Ptr<Node> getChildByName(const std::string& name) const;
    Ptr<Node> addChild(Ptr<Node> child);
    Ptr<Node> addChildAt(Ptr<Node> child, int index);
    Ptr<Node> removeChild(const Ptr<Node>& child);
    Ptr<Node> removeChildAt(int index);
    void removeChildren();
    void removeFromParent();
    // Remove, then insert at `index` (so the others shift).
    void setChildIndex(const Ptr<Node>& child, int index);
    void swapChildren(const Ptr<Node>& a, const Ptr<Node>& b);
    void swapChildrenAt(int i, int j);
    // Insert (or move) `child` directly below / above `ref`, a child of this node.
    Ptr<Node> insertBelow(Ptr<Node> child, const Ptr<Node>& ref);
    Ptr<Node> insertAbove(Ptr<Node> child, const Ptr<Node>& ref);
    // This node or one of its descendants.
    bool contains(const Node* n) const;
    bool contains(const Ptr<Node>& n) const { return contains(n.get()); }

    // Lookup by instance name: one level or a dotted path ("hud.buttons.fire").
    Ptr<Node> find(const std::string& path) const;  // empty handle when a link is missing
    Ptr<Node> at(const std::string& path) const;    // throws MissingChild
    template <class T>
    Ptr<T> find(const std::string& path) const { return find(path).template as<T>(); }
    template <class T>
    Ptr<T> at(const std::string& path) const;
    // First node of that name anywhere below (depth first, top-most first).
    Ptr<Node> findDeep(const std::string& name) const;

    // --- per-node dynamic fields; an absent field reads as absent
    void set(const std::string& field, Value v);
    bool has(const std::string& field) const;
    const Value& get(const std::string& field) const;
    std::optional<bool> getBool(const std::string& field) const;
    std::optional<double> getNum(const std::string& field) const;
    std::optional<std::string> getText(const std::string& field) const;
    void unset(const std::string& field);

    // --- events
    // Registering under a key: a second registration with the same (type,
    // owner, key) changes nothing; after removal it goes last. EnterFrame
    // listeners run every tick, on stage or not, until removed. `owner` is
    // the object the listener serves: when it is destroyed, the listener goes.
    uint64_t addEventListener(Ev type, Handler fn);
    uint64_t addEventListener(Ev type, const std::string& key, Handler fn);
    uint64_t addEventListener(Ev type, const Node* owner, const std::string& key, Handler fn);
    void removeEventListener(Ev type, const std::string& key);
    void removeEventListener(Ev type, const Node* owner, const std::string& key);
    void removeEventListenerId(uint64_t id);
    // Removes every listener on this node that `owner` registered.
    void removeListenersOf(const Node* owner);
    bool hasEventListener(Ev type) const;
    bool hasEventListener(Ev type, const std::string& key) const;
    // Runs this node's listeners of the event's type (currentTarget = this).
    void dispatchHere(Event& e);
    // Dispatches from this node (as target) up to the root, unless stopped.
    void dispatchBubbling(Event& e);

    // --- runtime internals
    std::shared_ptr<const bool> lifeToken() const;
    uint64_t bornTick() const { return bornTick_; }
    bool touchedByCode() const { return touched_; }
    // The topmost visible interactive node under a point, or null.
    Node* pick(double stageX, double stageY, const Matrix& parentToStage);
    // Set by timelines without marking the node as moved by code.
    void setTimelineTransform(double x, double y, double sx, double sy, double rot, double alpha);
    void setTimelineVisible(bool v) { setOwn(visible_, v); }
    // Own content (drawing, text, pixels) hit by a point in own coordinates.
    virtual bool hitOwn(double lx, double ly, bool shapeFlag) const;
    // Bounds of own content in own coordinates (empty when none).
    virtual Rect ownBounds() const;
    virtual bool isInteractive() const { return true; }  // may be an event target
    virtual bool canHaveChildren() const { return true; }
    // What a node without children draws besides its drawing: walks that
    // meet every node tell fields and bitmaps apart by it, without asking
    // for their class.
    enum class Leaf : uint8_t { None, Text, Bitmap };
    virtual Leaf leaf() const { return Leaf::None; }
    // One frame on; the tick calls it except in the tick the node was made.
    virtual void advanceTimeline() {}
    // The draw epoch (version.hpp) in which this node or one below it last
    // changed what a draw of it shows: its transform, visibility, alpha,
    // colour, mask, whether it is a mask, its children and their order, its
    // drawing. A node is stamped when it is made. Texts and bitmaps are not
    // stamped for their contents: a painter looks at those every frame.
    uint64_t changedAt() const { return changedAt_; }
    // Stamps this node and every ancestor with the current draw epoch.
    void markChanged();
    // Nodes of this subtree (this one included) whose advanceTimeline does
    // something: the tick walks only subtrees where this is not 0.
    uint32_t advancingInTree() const { return advancingInTree_; }

protected:
    virtual std::string kindName() const { return "Node"; }
    // A subclass whose advanceTimeline does something says so whenever that
    // changes (a clip that plays and has more than one frame).
    void setAdvances(bool on);
    // Inserts without firing anything; used by timelines.
    void attachChild(Ptr<Node> child, int index);
    // Room for `n` children in all, made at once (a timeline about to spawn
    // a frame's children).
    void reserveChildren(size_t n) { children_.reserve(n); }

private:
    friend class Runtime;
    friend class Clip;  // a timeline marks the children it spawned (timelineOwner_)
    void checkChild(const Ptr<Node>& child, const char* op) const;
    void insertAt(Ptr<Node> child, int index);
    void detachAt(int index);
    void setOnStageTree(bool on, std::vector<Node*>& changed);
    // Some node of `nodes` has a live listener of that type.
    static bool anyListens(const std::vector<Node*>& nodes, Ev type);
    bool hitTree(double sx, double sy, bool shapeFlag, const Matrix& toStage) const;
    void boundsTree(const Matrix& m, BoundsBuilder& bb) const;
    uint64_t addListener(Ev type, const Node* owner, const std::string& key, Handler fn);
    Ptr<Node> insertNextTo(Ptr<Node> child, const Ptr<Node>& ref, int above, const char* op);
    // The child of that name (no handle copied), or null.
    const Ptr<Node>* childNamed(std::string_view name) const;
    // The node at a dotted path, or null with `missingAt` at the first
    // missing link's offset in the path.
    const Ptr<Node>* walk(std::string_view path, size_t& missingAt) const;

    std::string name_;
    std::string className_;
    double x_ = 0, y_ = 0, sx_ = 1, sy_ = 1, rot_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool touched_ = false;
    bool mouseEnabled_ = true, mouseChildren_ = true, buttonMode_ = false;
    bool onStage_ = false;
    Node* parent_ = nullptr;
    std::vector<Ptr<Node>> children_;
    std::unique_ptr<Graphics> graphics_;
    Ptr<Node> mask_;
    ColorTransform color_;
    std::unique_ptr<std::map<std::string, Value>> vars_;
    ListenerList listeners_;
    mutable std::shared_ptr<bool> alive_;
    uint64_t bornTick_ = 0;
    uint32_t maskOf_ = 0;  // nodes whose mask this is
    bool advances_ = false;
    uint32_t advancingInTree_ = 0;
    // The clip whose timeline spawned this node, while the node is in its
    // span, and the timeline layer it was spawned on.
    int32_t timelineLayer_ = 0;
    const Node* timelineOwner_ = nullptr;
    uint64_t changedAt_ = 0;
    template <class T>
    void setOwn(T& field, const T& value) {
        if (field == value) return;
        field = value;
        displayChanged();
        markChanged();
    }
    // Adds `d` to the count of this node and of every ancestor.
    void addAdvancing(int64_t d);
};

template <class T>
Ptr<T> Node::at(const std::string& path) const {
    Ptr<Node> n = at(path);
    Ptr<T> t = n.template as<T>();
    if (!t) throw MissingChild("'" + path + "' is a " + n->className() + ", not the class asked for");
    return t;
}

}  // namespace rt
