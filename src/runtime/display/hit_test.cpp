// Hit tests: a point or another node against a node's drawing, and the
// pick of the topmost interactive node under a point (the input's target).
#include "runtime/display/node.hpp"

namespace rt {

bool Node::hitOwn(double lx, double ly, bool shapeFlag) const {
    if (!graphics_) return false;
    const auto& d = graphics_->data();
    if (d.empty()) return false;
    return shapeFlag ? d.hit(lx, ly) : d.bounds().contains(lx, ly);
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
    // the node itself where it keeps its children's taps). A node that takes
    // no taps (mouseEnabled false) and yields no target is not under the
    // point at all: the tap goes on to what lies below it, so a label or an
    // icon drawn over a control leaves the control its taps.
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
            return {any && n.mouseEnabled_, nullptr};
        }
    };
    return Picker::run(*this, sx, sy, parentToStage).target;
}

}  // namespace rt
