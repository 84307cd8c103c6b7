// Vector drawing of a node's own content: fills (even-odd) and strokes,
// flattened to polygons once; tessellated to triangles once for drawing;
// hit-tested by shape.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/display/geometry.hpp"

namespace rt {

class Node;

struct Contour {
    std::vector<Point> pts;
    bool closed = true;
};

// One drawn item: a fill of one or more contours (even-odd), or a stroke.
struct PaintItem {
    bool stroke = false;
    uint32_t color = 0;  // 0xRRGGBB
    double alpha = 1;
    double width = 0;  // stroke width
    std::vector<Contour> contours;
};

struct MeshVertex {
    float x, y;
    uint8_t r, g, b, a;
};

// The triangles one paint item became: indices [first, end) of its mesh,
// the vertices they use (all within [firstVertex, endVertex)) and their
// bounds in the node's own coordinates.
struct MeshPart {
    size_t first = 0, end = 0;
    size_t firstVertex = 0, endVertex = 0;
    Rect bounds;
};

// Triangles in the node's own coordinates, with per-vertex colour, and the
// part each paint item made of them, in order.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;
    std::vector<MeshPart> parts;
    Rect bounds;  // of every vertex
};

// The immutable-once-shared drawing data; the mesh is built on first use.
class GraphicsData {
public:
    std::vector<PaintItem> items;
    const Mesh& mesh() const;
    bool meshMade() const { return mesh_ != nullptr; }
    Rect bounds() const;
    bool hit(double x, double y) const;  // a point in own coordinates
    bool empty() const { return items.empty(); }
    void invalidate() {
        mesh_.reset();
        boundsValid_ = false;
    }

private:
    mutable std::shared_ptr<Mesh> mesh_;
    mutable bool boundsValid_ = false;
    mutable Rect bounds_;
};

class Graphics {
public:
    void clear();
    void beginFill(uint32_t rgb, double alpha = 1);
    void endFill();
    void lineStyle(double thickness, uint32_t rgb = 0, double alpha = 1);
    void lineStyle();  // no line
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double cx, double cy, double ax, double ay);
    void drawRect(double x, double y, double w, double h);
    void drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH = -1);
    void drawCircle(double x, double y, double r);
    void drawEllipse(double x, double y, double w, double h);  // bounding box
    void drawPolygon(const std::vector<Point>& pts);

    // Drawing data to draw / hit-test (finalises an open fill).
    const GraphicsData& data() const;
    std::shared_ptr<const GraphicsData> shared() const;
    // Shares another graphics' data (copy on write).
    void share(std::shared_ptr<const GraphicsData> d);
    bool empty() const;
    uint64_t version() const { return version_; }

private:
    friend class Node;
    GraphicsData& mut();
    // A change of the drawing: its version, the display's, the owner's stamp.
    void changed();
    void touchOwner();
    void flushPath();
    void addClosed(std::vector<Point> pts);
    void addStroke(GraphicsData& d, Contour c);
    void finishFill();

    std::shared_ptr<GraphicsData> data_;
    bool shared_ = false;
    // drawing state
    bool filling_ = false;
    int fillIndex_ = -1;
    uint32_t fillColor_ = 0;
    double fillAlpha_ = 1;
    bool lining_ = false;
    uint32_t lineColor_ = 0;
    double lineAlpha_ = 1;
    double lineWidth_ = 1;
    std::vector<Point> path_;
    Point pen_;
    uint64_t version_ = 0;
    Node* owner_ = nullptr;  // the node whose own drawing this is
};

// Geometry helpers shared by drawing and hit testing.
namespace geom {
bool pointInContoursEvenOdd(const std::vector<Contour>& cs, double x, double y);
bool pointNearPolyline(const Contour& c, double x, double y, double halfWidth);
void tessellateFill(const std::vector<Contour>& cs, uint32_t rgb, double alpha, Mesh& out);
void tessellateStroke(const std::vector<Contour>& cs, double width, uint32_t rgb, double alpha, Mesh& out);
int circleSegments(double r);
}  // namespace geom

}  // namespace rt
