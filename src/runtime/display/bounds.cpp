// Where a node is: its matrix to the stage, the bounds of what it draws
// (with its descendants) and its size in the parent's space.
#include "runtime/display/node.hpp"

namespace rt {

Matrix Node::concatenatedMatrix() const {
    Matrix m = matrix();
    // Each parent's matrix goes on the left, so a point passes through the node's own matrix first
    // and the root's last.
    for (const Node* p = parent_; p; p = p->parent_) m = p->matrix() * m;
    return m;
}

Rect Node::ownBounds() const {
    if (graphics_) return graphics_->data().bounds();
    return {};
}

void Node::boundsTree(const Matrix& m, BoundsBuilder& bb) const {
    const Rect own = ownBounds();
    // A shape with only one side above zero, such as a flat line, still counts.
    if (!own.empty() || own.width > 0 || own.height > 0) {
        const Rect r = m.apply(own);
        bb.add(r.x, r.y);
        bb.add(r.right(), r.bottom());
    }
    for (const auto& c : children_) c->boundsTree(m * c->matrix(), bb);
}

Rect Node::getBounds(const Node* space) const {
    Matrix m = concatenatedMatrix();
    // Node to stage, then stage back into the space asked for.
    if (space) m = space->concatenatedMatrix().inverse() * m;
    BoundsBuilder bb;
    boundsTree(m, bb);
    if (!bb.any()) {
        // Nothing drawn gives a zero-size rect at the node's origin.
        const Point p = m.apply(0, 0);
        return {p.x, p.y, 0, 0};
    }
    return bb.rect();
}

double Node::width() const { return parent_ ? getBounds(parent_).width : getBounds(nullptr).width; }
double Node::height() const { return parent_ ? getBounds(parent_).height : getBounds(nullptr).height; }

void Node::setWidth(double w) {
    const double cur = width();
    // At scale 2 and width 50, asking for 100 gives scale 4. A zero width has no ratio, so the
    // scale stays.
    if (cur > 0) setScaleX(sx_ * w / cur);
}

void Node::setHeight(double h) {
    const double cur = height();
    if (cur > 0) setScaleY(sy_ * h / cur);
}

}  // namespace rt
