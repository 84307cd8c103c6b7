#include "runtime/display/node.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "runtime/runtime.hpp"

namespace rt {

std::shared_ptr<const bool> ownerToken(const Node* n) { return n ? n->lifeToken() : nullptr; }

// ---------------------------------------------------------------------------
// ColorTransform

ColorTransform ColorTransform::brightness(double b) {
    b = std::clamp(b, -1.0, 1.0);
    ColorTransform c;
    if (b < 0) {
        c.rm = c.gm = c.bm = 1 + b;
    } else if (b > 0) {
        c.rm = c.gm = c.bm = 1 - b;
        c.ro = c.go = c.bo = 255 * b;
    }
    return c;
}

ColorTransform ColorTransform::operator*(const ColorTransform& in) const {
    ColorTransform r;
    r.rm = rm * in.rm;
    r.gm = gm * in.gm;
    r.bm = bm * in.bm;
    r.am = am * in.am;
    r.ro = in.ro * rm + ro;
    r.go = in.go * gm + go;
    r.bo = in.bo * bm + bo;
    r.ao = in.ao * am + ao;
    return r;
}

// ---------------------------------------------------------------------------
// Node: life and identity

Node::Node() {
    if (auto* r = Runtime::current()) bornTick_ = r->tickCount();
}

Node::~Node() {
    if (alive_) *alive_ = false;
    for (auto& c : children_)
        if (c) c->parent_ = nullptr;
}

std::shared_ptr<const bool> Node::lifeToken() const {
    if (!alive_) alive_ = std::make_shared<bool>(true);
    return alive_;
}

Ptr<Node> Node::self() { return Ptr<Node>(weak_from_this().lock()); }
Ptr<const Node> Node::self() const { return Ptr<const Node>(weak_from_this().lock()); }

void Node::setRotation(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    rot_ = r;
    touched_ = true;
}

void Node::setTimelineTransform(double x, double y, double sx, double sy, double rot, double alpha) {
    x_ = x;
    y_ = y;
    sx_ = sx;
    sy_ = sy;
    rot_ = rot;
    alpha_ = alpha;
}

Graphics& Node::graphics() {
    if (!graphics_) graphics_ = std::make_unique<Graphics>();
    return *graphics_;
}

// ---------------------------------------------------------------------------
// geometry

Matrix Node::concatenatedMatrix() const {
    Matrix m = matrix();
    for (const Node* p = parent_; p; p = p->parent_) m = p->matrix() * m;
    return m;
}

Rect Node::ownBounds() const {
    if (graphics_) return graphics_->data().bounds();
    return {};
}

bool Node::hitOwn(double lx, double ly, bool shapeFlag) const {
    if (!graphics_) return false;
    const auto& d = graphics_->data();
    if (d.empty()) return false;
    return shapeFlag ? d.hit(lx, ly) : d.bounds().contains(lx, ly);
}

void Node::boundsTree(const Matrix& m, BoundsBuilder& bb) const {
    const Rect own = ownBounds();
    if (!own.empty() || own.width > 0 || own.height > 0) {
        const Rect r = m.apply(own);
        bb.add(r.x, r.y);
        bb.add(r.right(), r.bottom());
    }
    for (const auto& c : children_) c->boundsTree(m * c->matrix(), bb);
}

Rect Node::getBounds(const Node* space) const {
    Matrix m = concatenatedMatrix();
    if (space) m = space->concatenatedMatrix().inverse() * m;
    BoundsBuilder bb;
    boundsTree(m, bb);
    if (!bb.any()) {
        const Point p = m.apply(0, 0);
        return {p.x, p.y, 0, 0};
    }
    return bb.rect();
}

double Node::width() const { return parent_ ? getBounds(parent_).width : getBounds(nullptr).width; }
double Node::height() const { return parent_ ? getBounds(parent_).height : getBounds(nullptr).height; }

void Node::setWidth(double w) {
    const double cur = width();
    if (cur > 0) setScaleX(sx_ * w / cur);
}

void Node::setHeight(double h) {
    const double cur = height();
    if (cur > 0) setScaleY(sy_ * h / cur);
}

bool Node::hitTree(double sx, double sy, bool shapeFlag, const Matrix& toStage) const {
    if (toStage.invertible()) {
        const Point l = toStage.inverse().apply(sx, sy);
        if (hitOwn(l.x, l.y, shapeFlag)) return true;
    }
    for (const auto& c : children_)
        if (c->hitTree(sx, sy, shapeFlag, toStage * c->matrix())) return true;
    return false;
}

bool Node::hitTestPoint(double sx, double sy, bool shapeFlag) const {
    if (!shapeFlag) {
        const Rect b = getBounds(nullptr);
        return b.contains(sx, sy) && (b.width > 0 || b.height > 0);
    }
    return hitTree(sx, sy, true, concatenatedMatrix());
}

bool Node::hitTestObject(const Node& other) const {
    const Rect a = getBounds(nullptr), b = other.getBounds(nullptr);
    if ((a.width <= 0 && a.height <= 0) || (b.width <= 0 && b.height <= 0)) return false;
    return a.intersects(b);
}

Node* Node::pick(double sx, double sy, const Matrix& parentToStage) {
    struct R {
        bool hit;
        Node* target;
    };
    // Returns whether anything in the subtree is under the point, and the
    // event target it yields (the innermost interactive enabled node, or
    // the node itself where it keeps its children's taps).
    struct Picker {
        static R run(Node& n, double sx, double sy, const Matrix& parent) {
            if (!n.visible_) return {false, nullptr};
            const Matrix m = parent * n.matrix();
            if (n.mask_ && !n.mask_->getBounds(nullptr).contains(sx, sy)) return {false, nullptr};
            const bool eligible = n.isInteractive() && n.mouseEnabled_;
            bool any = false;
            for (size_t i = n.children_.size(); i-- > 0;) {
                Node& c = *n.children_[i];
                const R r = run(c, sx, sy, m);
                if (!r.hit) continue;
                any = true;
                Node* t = r.target;
                if (!n.mouseChildren_ || !t) t = eligible ? &n : nullptr;
                if (t) return {true, t};
            }
            if (m.invertible()) {
                const Point l = m.inverse().apply(sx, sy);
                if (n.hitOwn(l.x, l.y, true)) {
                    any = true;
                    if (eligible) return {true, &n};
                }
            }
            return {any, nullptr};
        }
    };
    return Picker::run(*this, sx, sy, parentToStage).target;
}

// ---------------------------------------------------------------------------
// tree

Ptr<Node> Node::parent() const { return parent_ ? parent_->self() : Ptr<Node>(); }

Ptr<Node> Node::getChildAt(int index) const {
    if (index < 0 || index >= numChildren())
        throw BadIndex("child index " + std::to_string(index) + " out of range 0.." + std::to_string(numChildren() - 1));
    return children_[static_cast<size_t>(index)];
}

int Node::getChildIndex(const Node* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

int Node::getChildIndex(const Ptr<Node>& child) const {
    const int i = getChildIndex(child.get());
    if (i < 0) throw NotAChild("'" + (child ? child->name() : std::string("null")) + "' is not a child of '" + name_ + "'");
    return i;
}

const Ptr<Node>* Node::childNamed(std::string_view n) const {
    for (const auto& c : children_)
        if (c->name_ == n) return &c;
    return nullptr;
}

Ptr<Node> Node::getChildByName(const std::string& n) const {
    const Ptr<Node>* c = childNamed(n);
    return c ? *c : Ptr<Node>();
}

void Node::checkChild(const Ptr<Node>& child, const char* op) const {
    if (!child) throw Error(std::string(op) + ": null child");
    if (!canHaveChildren()) throw Error(std::string(op) + ": a " + className() + " cannot hold children");
    if (child.get() == this || child->contains(this))
        throw Error(std::string(op) + ": a node cannot be added inside itself");
}

void Node::setOnStageTree(bool on, std::vector<Node*>& changed) {
    if (onStage_ == on) return;
    onStage_ = on;
    changed.push_back(this);
    for (auto& c : children_) c->setOnStageTree(on, changed);
}

void Node::insertAt(Ptr<Node> child, int index) {
    Node* c = child.get();
    children_.insert(children_.begin() + index, child);
    c->parent_ = this;
    if (onStage_) {
        std::vector<Node*> changed;
        c->setOnStageTree(true, changed);
        // Parent before children; keep each alive while its handlers run.
        std::vector<Ptr<Node>> hold;
        hold.reserve(changed.size());
        for (Node* n : changed) hold.push_back(n->self());
        for (auto& n : hold) {
            if (!n || !n->onStage_) continue;
            Event e;
            e.type = Ev::AddedToStage;
            e.target = n;
            n->dispatchHere(e);
        }
    }
}

void Node::detachAt(int index) {
    Ptr<Node> c = children_[static_cast<size_t>(index)];
    children_.erase(children_.begin() + index);
    c->parent_ = nullptr;
    std::vector<Node*> changed;
    c->setOnStageTree(false, changed);
}

void Node::attachChild(Ptr<Node> child, int index) {
    if (child->parent_) child->parent_->removeChild(child);
    insertAt(std::move(child), std::clamp(index, 0, numChildren()));
}

Ptr<Node> Node::addChild(Ptr<Node> child) {
    checkChild(child, "addChild");
    if (child->parent_ == this) {
        setChildIndex(child, numChildren() - 1);
        return child;
    }
    if (child->parent_) child->parent_->removeChild(child);
    insertAt(child, numChildren());
    return child;
}

Ptr<Node> Node::addChildAt(Ptr<Node> child, int index) {
    checkChild(child, "addChildAt");
    if (child->parent_ == this) {
        setChildIndex(child, index);
        return child;
    }
    if (index < 0 || index > numChildren())
        throw BadIndex("addChildAt index " + std::to_string(index) + " out of range 0.." + std::to_string(numChildren()));
    if (child->parent_) child->parent_->removeChild(child);
    if (index > numChildren()) index = numChildren();  // the removal may have shifted it
    insertAt(child, index);
    return child;
}

Ptr<Node> Node::removeChild(const Ptr<Node>& child) {
    Ptr<Node> hold = child;
    int i = getChildIndex(child);
    if (onStage_) {
        std::vector<Node*> sub;
        // Collect the subtree, parent first, then tell each it is leaving.
        std::vector<Node*> stack{child.get()};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            sub.push_back(n);
            for (size_t k = n->children_.size(); k-- > 0;) stack.push_back(n->children_[k].get());
        }
        std::vector<Ptr<Node>> keep;
        for (Node* n : sub) keep.push_back(n->self());
        for (auto& n : keep) {
            if (!n) continue;
            Event e;
            e.type = Ev::RemovedFromStage;
            e.target = n;
            n->dispatchHere(e);
        }
        i = getChildIndex(child.get());
        if (i < 0) return hold;  // a handler already took it away
    }
    detachAt(i);
    return hold;
}

Ptr<Node> Node::removeChildAt(int index) { return removeChild(getChildAt(index)); }

void Node::removeChildren() {
    while (!children_.empty()) removeChild(children_.front());
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(self());
}

void Node::setChildIndex(const Ptr<Node>& child, int index) {
    const int cur = getChildIndex(child);
    if (index < 0 || index >= numChildren())
        throw BadIndex("setChildIndex index " + std::to_string(index) + " out of range 0.." + std::to_string(numChildren() - 1));
    if (cur == index) return;
    Ptr<Node> hold = child;
    children_.erase(children_.begin() + cur);
    children_.insert(children_.begin() + index, hold);
}

void Node::swapChildren(const Ptr<Node>& a, const Ptr<Node>& b) {
    swapChildrenAt(getChildIndex(a), getChildIndex(b));
}

void Node::swapChildrenAt(int i, int j) {
    getChildAt(i);
    getChildAt(j);
    std::swap(children_[static_cast<size_t>(i)], children_[static_cast<size_t>(j)]);
}

Ptr<Node> Node::insertNextTo(Ptr<Node> child, const Ptr<Node>& ref, int above, const char* op) {
    checkChild(child, op);
    getChildIndex(ref);
    if (child.get() == ref.get()) return child;
    if (child->parent_ == this) {
        children_.erase(children_.begin() + getChildIndex(child.get()));
        children_.insert(children_.begin() + getChildIndex(ref) + above, child);
        return child;
    }
    if (child->parent_) child->parent_->removeChild(child);
    insertAt(child, getChildIndex(ref) + above);
    return child;
}

Ptr<Node> Node::insertBelow(Ptr<Node> child, const Ptr<Node>& ref) {
    return insertNextTo(std::move(child), ref, 0, "insertBelow");
}

Ptr<Node> Node::insertAbove(Ptr<Node> child, const Ptr<Node>& ref) {
    return insertNextTo(std::move(child), ref, 1, "insertAbove");
}

bool Node::contains(const Node* n) const {
    for (const Node* p = n; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

const Ptr<Node>* Node::walk(std::string_view path, size_t& missingAt) const {
    const Node* cur = this;
    size_t start = 0;
    while (true) {
        const size_t dot = path.find('.', start);
        const Ptr<Node>* found = cur->childNamed(path.substr(start, dot == path.npos ? path.npos : dot - start));
        if (!found) {
            missingAt = start;
            return nullptr;
        }
        if (dot == path.npos) return found;
        cur = found->get();
        start = dot + 1;
    }
}

Ptr<Node> Node::find(const std::string& path) const {
    size_t missingAt = 0;
    const Ptr<Node>* n = walk(path, missingAt);
    return n ? *n : Ptr<Node>();
}

Ptr<Node> Node::at(const std::string& path) const {
    size_t missingAt = 0;
    if (const Ptr<Node>* n = walk(path, missingAt)) return *n;
    // Name the first missing link and the part of the path that was found.
    const size_t dot = path.find('.', missingAt);
    const std::string part = path.substr(missingAt, dot == std::string::npos ? std::string::npos : dot - missingAt);
    std::string walked = name_.empty() ? className() : name_;
    if (missingAt > 0) walked += "." + path.substr(0, missingAt - 1);
    throw MissingChild("no child '" + part + "' in '" + walked + "' (looking up '" + path + "')");
}

Ptr<Node> Node::findDeep(const std::string& n) const {
    for (size_t i = children_.size(); i-- > 0;) {
        const auto& c = children_[i];
        if (c->name_ == n) return c;
        if (auto d = c->findDeep(n)) return d;
    }
    return {};
}

// ---------------------------------------------------------------------------
// dynamic fields

void Node::set(const std::string& f, Value v) {
    if (!vars_) vars_ = std::make_unique<std::map<std::string, Value>>();
    (*vars_)[f] = std::move(v);
}

bool Node::has(const std::string& f) const {
    return vars_ && vars_->count(f) && !std::holds_alternative<std::monostate>(vars_->at(f));
}

const Value& Node::get(const std::string& f) const {
    static const Value kAbsent;
    if (!vars_) return kAbsent;
    auto it = vars_->find(f);
    return it == vars_->end() ? kAbsent : it->second;
}

std::optional<bool> Node::getBool(const std::string& f) const {
    const Value& v = get(f);
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* d = std::get_if<double>(&v)) return *d != 0;
    return std::nullopt;
}

std::optional<double> Node::getNum(const std::string& f) const {
    const Value& v = get(f);
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    return std::nullopt;
}

std::optional<std::string> Node::getText(const std::string& f) const {
    const Value& v = get(f);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return std::nullopt;
}

void Node::unset(const std::string& f) {
    if (vars_) vars_->erase(f);
}

// ---------------------------------------------------------------------------
// events

uint64_t Node::addListener(Ev type, const Node* owner, const std::string& key, Handler fn) {
    Runtime& r = Runtime::get();
    auto l = std::make_shared<Listener>();
    l->id = r.nextListenerId();
    l->type = type;
    l->key = key;
    l->owner = owner;
    l->ownerAlive = owner ? owner->lifeToken() : nullptr;
    l->host = this;
    l->hostAlive = lifeToken();
    l->fn = std::move(fn);
    if (type == Ev::EnterFrame) {
        r.addFrameListener(l);  // deduplicates keyed listeners
        return l->id;
    }
    if (!key.empty()) {
        for (auto& e : listeners_)
            if (e->live() && e->type == type && e->owner == owner && e->key == key) return e->id;
    }
    listeners_.push_back(std::move(l));
    return listeners_.back()->id;
}

uint64_t Node::addEventListener(Ev type, Handler fn) { return addListener(type, this, "", std::move(fn)); }

uint64_t Node::addEventListener(Ev type, const std::string& key, Handler fn) {
    return addListener(type, this, key, std::move(fn));
}

uint64_t Node::addEventListener(Ev type, const Node* owner, const std::string& key, Handler fn) {
    return addListener(type, owner ? owner : this, key, std::move(fn));
}

void Node::removeEventListener(Ev type, const std::string& key) { removeEventListener(type, this, key); }

void Node::removeEventListener(Ev type, const Node* owner, const std::string& key) {
    if (!owner) owner = this;
    if (type == Ev::EnterFrame) {
        if (auto* r = Runtime::current()) r->removeFrameListener(owner, key, this);
        return;
    }
    for (auto& e : listeners_)
        if (e->type == type && e->owner == owner && e->key == key) e->removed = true;
    std::erase_if(listeners_, [](const auto& e) { return e->removed; });
}

void Node::removeEventListenerId(uint64_t id) {
    for (auto& e : listeners_)
        if (e->id == id) e->removed = true;
    std::erase_if(listeners_, [](const auto& e) { return e->removed; });
    if (auto* r = Runtime::current()) r->removeFrameListenerId(id);
}

void Node::removeListenersOf(const Node* owner) {
    for (auto& e : listeners_)
        if (e->owner == owner) e->removed = true;
    std::erase_if(listeners_, [](const auto& e) { return e->removed; });
}

bool Node::hasEventListener(Ev type) const {
    for (auto& e : listeners_)
        if (e->type == type && e->live()) return true;
    return false;
}

bool Node::hasEventListener(Ev type, const std::string& key) const {
    for (auto& e : listeners_)
        if (e->type == type && e->key == key && e->live()) return true;
    return false;
}

void Node::dispatchHere(Event& e) {
    // Snapshot: a listener added now first runs at the next dispatch; one
    // removed now is not called.
    std::vector<std::shared_ptr<Listener>> snap;
    for (auto& l : listeners_)
        if (l->type == e.type && l->live()) snap.push_back(l);
    if (snap.empty()) return;
    Ptr<Node> keep = self();
    Runtime& r = Runtime::get();
    for (auto& l : snap) {
        if (!l->live()) continue;
        Ptr<Node> ownerKeep = l->owner && l->owner != this ? const_cast<Node*>(l->owner)->self() : Ptr<Node>();
        e.currentTarget = keep;
        r.guard(evName(e.type), [&] { l->fn(e); });
        if (e.immediateStopped()) break;
    }
    std::erase_if(listeners_, [](const auto& x) { return !x->live(); });
}

void Node::dispatchBubbling(Event& e) {
    std::vector<Ptr<Node>> path;
    for (Node* n = this; n; n = n->parent_) {
        Ptr<Node> p = n->self();
        if (p) path.push_back(p);
    }
    if (!e.target) e.target = self();
    for (auto& n : path) {
        n->dispatchHere(e);
        if (e.propagationStopped()) break;
    }
}

// ---------------------------------------------------------------------------
// Shape, BitmapData, Bitmap

bool Shape::hitOwn(double lx, double ly, bool shapeFlag) const { return Node::hitOwn(lx, ly, shapeFlag); }
Rect Shape::ownBounds() const { return Node::ownBounds(); }

BitmapData::BitmapData(int w, int h, uint32_t fill)
    : w_(std::max(0, w)), h_(std::max(0, h)), px_(static_cast<size_t>(w_) * static_cast<size_t>(h_), fill) {}

uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    return px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)];
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)] = argb;
    ++version_;
}

bool Bitmap::hitOwn(double lx, double ly, bool) const { return data_ && ownBounds().contains(lx, ly); }

Rect Bitmap::ownBounds() const {
    if (!data_) return {};
    return {0, 0, static_cast<double>(data_->width()), static_cast<double>(data_->height())};
}

}  // namespace rt
