// Text fields: a model of text, format and box; measured by the installed
// text metrics (fixed metrics by default, so headless layouts are exact).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/display/node.hpp"

namespace rt {

enum class TextAlign { Left, Center, Right };
enum class AutoSize { None, Left, Center, Right };

struct TextFormat {
    std::string font = "_sans";
    double size = 12;
    uint32_t color = 0x000000;
    TextAlign align = TextAlign::Left;
    bool bold = false;
    bool italic = false;
    double leading = 0;  // extra space between lines
    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

// Measures runs of text. The runtime starts with FixedTextMetrics; the window
// backend installs metrics of its real fonts.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual double advance(const std::string& utf8, const TextFormat& f) = 0;
    virtual double lineHeight(const TextFormat& f) = 0;
};

// Every code point is half the font size wide (CJK and full-width forms a
// whole size); a line is 1.2 sizes high.
class FixedTextMetrics : public TextMetrics {
public:
    double advance(const std::string& utf8, const TextFormat& f) override;
    double lineHeight(const TextFormat& f) override { return f.size * 1.2; }
};

void setTextMetrics(std::shared_ptr<TextMetrics> m);
TextMetrics& textMetrics();

// The text a symbol's text field is authored with passes through this filter
// when the field is made (the game shows the art's own words in the player's
// language). None set: the text stands as authored.
using AuthoredTextFilter = std::function<std::string(const std::string&)>;
void setAuthoredTextFilter(AuthoredTextFilter f);
std::string authoredText(const std::string& authored);
// Every field under `root` shows its authored text through the filter anew.
void refreshAuthoredTexts(Node& root);

// UTF-8 helpers.
std::vector<char32_t> utf8Decode(const std::string& s);
std::string utf8Encode(const std::vector<char32_t>& cps);
size_t utf16Length(const std::string& utf8);  // count of 16-bit code units
bool isWideCodePoint(char32_t c);

struct TextLine {
    std::string text;
    double width = 0;
};

class TextField : public Node {
public:
    static constexpr double kGutter = 2;  // inner margin on each side

    TextField();
    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    void appendText(const std::string& t) { setText(text_ + t); }
    size_t length() const { return utf16Length(text_); }
    // The text the art draws the field with: shown through the authored-text
    // filter. refreshAuthoredText passes it through the filter again (a new
    // language), unless code has written another text since.
    void setAuthoredText(const std::string& authored);
    void refreshAuthoredText();

    const TextFormat& defaultTextFormat() const { return format_; }
    void setDefaultTextFormat(const TextFormat& f);
    // Plain text only: one format for the whole field.
    void setTextFormat(const TextFormat& f) { setDefaultTextFormat(f); }
    const TextFormat& format() const { return format_; }

    bool multiline() const { return multiline_; }
    void setMultiline(bool v);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    bool selectable = false;
    bool embedFonts = false;

    // The box (unscaled). Setting the width sets the box, as text fields do.
    double boxWidth() const;
    double boxHeight() const;
    double width() const override;
    double height() const override;
    void setWidth(double w) override;
    void setHeight(double h) override;

    // Measured text (without the gutter).
    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    const std::vector<TextLine>& lines() const;
    double lineHeight() const;
    // The box's height and the number of lines where they are known without
    // laying the text out (no wrapping, no auto size: the lines are the
    // paragraphs); nullopt otherwise. The same values as boxHeight() and
    // lines().size().
    struct Rows {
        double boxHeight;
        size_t lines;
    };
    std::optional<Rows> rowsUnlaidOut() const;

    // Changes whenever text, format or box change (render caches key on it).
    uint64_t version() const { return version_; }

    bool hitOwn(double lx, double ly, bool shapeFlag) const override;
    Rect ownBounds() const override;
    bool isInteractive() const override { return false; }
    bool canHaveChildren() const final { return false; }  // painters rely on it
    Leaf leaf() const final { return Leaf::Text; }

protected:
    std::string kindName() const override { return "TextField"; }

private:
    void changed();
    void layout() const;

    std::string text_;
    std::string authored_, authoredShown_;
    bool hasAuthored_ = false;
    TextFormat format_;
    bool multiline_ = false, wordWrap_ = false;
    AutoSize autoSize_ = AutoSize::None;
    double boxW_ = 100, boxH_ = 100;
    uint64_t version_ = 1;
    mutable uint64_t laidOut_ = 0;
    mutable std::vector<TextLine> lines_;
    mutable double textW_ = 0, textH_ = 0, lineH_ = 0;
    mutable double autoX_ = 0;  // shift of the box for centre/right auto size
};

}  // namespace rt
