// Clip: a node with a timeline built from a library symbol.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/display/node.hpp"
#include "runtime/display/symbol.hpp"

namespace rt {

class Clip : public Node {
public:
    Clip();                                    // an empty one-frame clip
    explicit Clip(const std::string& symbol);  // builds the symbol's content
    explicit Clip(const Symbol& symbol);
    ~Clip() override;

    // A clip of the symbol, of its bound C++ class when one is bound.
    static Ptr<Clip> make(const std::string& symbol);
    // Any node the symbol names (used by timelines).
    static Ptr<Node> makeNode(const std::string& symbol);

    int currentFrame() const { return cur_; }
    int totalFrames() const { return total_; }
    // The label of the current frame, or of the nearest labelled frame before.
    std::string currentLabel() const;
    // The label of the current frame only.
    std::string currentFrameLabel() const;
    bool isPlaying() const { return playing_; }
    bool hasLabel(const std::string& label) const;
    int frameOf(const std::string& label) const;  // throws UnknownLabel
    const Symbol* symbol() const { return sym_; }

    void play() { setPlaying(true); }
    void stop() { setPlaying(false); }
    // Go to a frame (clamped to 1..total) or label and stop there.
    void showFrame(int frame);
    void showFrame(const std::string& label);
    // Go to a frame or label and play on from there.
    void playFrom(int frame);
    void playFrom(const std::string& label);
    void nextFrame();  // one frame on, and stop
    void prevFrame();  // one frame back, and stop

    // A code action run whenever the playhead enters `frame` (after the
    // authored ones). Several may be attached to one frame.
    void addFrameScript(int frame, std::function<void()> fn);
    void clearFrameScripts(int frame);

    void advanceTimeline() override;

protected:
    std::string kindName() const override { return "Clip"; }

private:
    struct Live {
        Ptr<Node> node;
        bool spawned = false;
    };
    void build(const Symbol& s);
    void setPlaying(bool on);
    void gotoFrame(int frame, bool play);
    void enterFrame(int frame);
    void syncChildren(int frame);
    void runAction(const FrameAction& a);
    // Each child's timeline layer (INT_MIN for one code added), and where a
    // new timeline child of `layer` goes among children of those layers.
    std::vector<int> childLayers() const;
    static int insertionIndex(const std::vector<int>& layers, int layer);

    const Symbol* sym_ = nullptr;
    int cur_ = 1;
    int total_ = 1;
    bool playing_ = true;
    int depth_ = 0;
    uint64_t enterGen_ = 0;
    std::vector<Live> live_;                   // by instance index (each marked with its layer: timelineOwner_)
    std::map<int, std::vector<std::function<void()>>> scripts_;
};

}  // namespace rt
