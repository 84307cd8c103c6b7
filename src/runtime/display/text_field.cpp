/*
 * Breaks a field's text into measured lines and derives its size, bounds and hit area from them.
 * Setters store a value and raise version_ through changed(); getters that depend on lines call
 * layout(), which works again only when laidOut_ differs from version_. Widths come from one
 * process-wide TextMetrics that takes UTF-8, so wrapping decodes text to code points and encodes
 * each candidate line again to measure it. Authored text goes through a second process-wide hook,
 * a filter, and can be run through it again later.
 */
#include "runtime/display/text_field.hpp"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
std::shared_ptr<TextMetrics>& metricsSlot() {
    static std::shared_ptr<TextMetrics> m = std::make_shared<FixedTextMetrics>();
    return m;
}
}  // namespace

void setTextMetrics(std::shared_ptr<TextMetrics> m) {
    // Null brings the fixed metrics back, so textMetrics() has an object to dereference.
    metricsSlot() = m ? std::move(m) : std::make_shared<FixedTextMetrics>();
}
TextMetrics& textMetrics() { return *metricsSlot(); }

namespace {
AuthoredTextFilter& authoredFilter() {
    static AuthoredTextFilter f;
    return f;
}
}  // namespace

void setAuthoredTextFilter(AuthoredTextFilter f) { authoredFilter() = std::move(f); }
std::string authoredText(const std::string& authored) {
    const AuthoredTextFilter& f = authoredFilter();
    // With no filter set, or for empty text, the authored string is returned as it is.
    return f && !authored.empty() ? f(authored) : authored;
}

void refreshAuthoredTexts(Node& root) {
    if (auto* t = dynamic_cast<TextField*>(&root)) t->refreshAuthoredText();
    for (const auto& c : root.children())
        if (c) refreshAuthoredTexts(*c);
}

void TextField::setAuthoredText(const std::string& authored) {
    authored_ = authored;
    authoredShown_ = authoredText(authored);
    hasAuthored_ = true;
    // Both the authored string and its filtered form are kept: the first to filter again, the
    // second to tell whether the field still shows it.
    setText(authoredShown_);
}

void TextField::refreshAuthoredText() {
    // Text that code has replaced since no longer equals authoredShown_ and is left alone. If
    // "Play" was shown as "Jouer" and code then set "42", a refresh keeps "42".
    if (!hasAuthored_ || text_ != authoredShown_) return;
    const std::string now = authoredText(authored_);
    if (now == authoredShown_) return;
    authoredShown_ = now;
    setText(now);
}

// ---------------------------------------------------------------------------
// UTF-8

std::vector<char32_t> utf8Decode(const std::string& s) {
    // Malformed input doesn't fail; it yields U+FFFD in place of what can't be decoded.
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07;
            n = 4;
        } else {
            // A stray continuation byte or an impossible lead byte costs one replacement character
            // and one byte.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence that would run past the end turns everything from its lead byte on into a
        // single U+FFFD.
        if (i + n > s.size()) {
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips only the lead byte, so valid characters after it survive: E2 41 42 decodes to
            // U+FFFD, "A", "B".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

// The size of the code point picks one to four bytes: U+00E9 becomes C3 A9, U+20AC becomes E2 82
// AC.
std::string utf8Encode(const std::vector<char32_t>& cps) {
    std::string s;
    for (char32_t c : cps) {
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (c >> 18));
            s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return s;
}

size_t utf16Length(const std::string& utf8) {
    size_t n = 0;
    // Code points from 0x10000 up need a surrogate pair in UTF-16 and so count as two.
    for (char32_t c : utf8Decode(utf8)) n += c >= 0x10000 ? 2 : 1;
    return n;
}

// Serves both the fixed metrics and the wrapping, so a changed range alters measured widths and
// the places where lines may break.
bool isWideCodePoint(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

double FixedTextMetrics::advance(const std::string& utf8, const TextFormat& f) {
    double w = 0;
    // At size 20 a Latin letter followed by a Chinese character measures 10 + 20 = 30.
    for (char32_t c : utf8Decode(utf8)) w += isWideCodePoint(c) ? f.size : f.size * 0.5;
    return w;
}

// ---------------------------------------------------------------------------
// TextField

TextField::TextField() = default;

void TextField::changed() {
    // Makes the cached layout stale; the lines are rebuilt when a getter next asks for them.
    ++version_;
    displayChanged();
}

void TextField::setText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    changed();
}

void TextField::setDefaultTextFormat(const TextFormat& f) {
    if (f == format_) return;
    format_ = f;
    changed();
}

// Unlike setText, this setter and the four after it cause a new layout even when the value stays
// the same.
void TextField::setMultiline(bool v) {
    multiline_ = v;
    changed();
}

void TextField::setWordWrap(bool v) {
    wordWrap_ = v;
    changed();
}

void TextField::setAutoSize(AutoSize a) {
    autoSize_ = a;
    changed();
}

// Resizes the box and leaves the scale alone, unlike a plain node. With no auto-size, setting 100
// at scaleX 2 makes width() return 200.
void TextField::setWidth(double w) {
    boxW_ = std::max(0.0, w);
    changed();
}

void TextField::setHeight(double h) {
    boxH_ = std::max(0.0, h);
    changed();
}

void TextField::layout() const {
    if (laidOut_ == version_) return;
    laidOut_ = version_;
    lines_.clear();
    TextMetrics& m = textMetrics();
    lineH_ = m.lineHeight(format_) + format_.leading;
    const bool wrap = wordWrap_;
    // The gutter is taken off both sides; a box narrower than the two gutters leaves 0, not a
    // negative width.
    const double maxW = std::max(0.0, boxW_ - 2 * kGutter);

    // Paragraphs: newlines break lines in multi-line fields only.
    std::vector<std::string> paras;
    {
        std::string cur;
        for (char ch : text_) {
            // Going byte by byte is fine here, as no byte of a multi-byte UTF-8 character equals a
            // newline. rowsUnlaidOut counts the same two characters and must stay in step.
            if (ch == '\n' || ch == '\r') {
                if (multiline_) {
                    paras.push_back(cur);
                    cur.clear();
                } else {
                    cur += ' ';
                }
            } else {
                cur += ch;
            }
        }
        // Pushed even when empty, so there is at least one paragraph and an empty text still gets
        // one line.
        paras.push_back(cur);
    }
    for (const auto& para : paras) {
        if (!wrap) {
            // Trailing spaces count towards the width here, while wrapped lines are trimmed first.
            lines_.push_back({para, m.advance(para, format_)});
            continue;
        }
        // Greedy wrap on spaces; wide (CJK) characters break anywhere; a
        // word longer than the line breaks between characters.
        const auto cps = utf8Decode(para);
        // A token is a word with the space that ends it, or one wide character: "go 中x" splits
        // into "go ", "中" and "x".
        std::vector<std::vector<char32_t>> tokens;
        std::vector<char32_t> tok;
        for (char32_t c : cps) {
            if (c == ' ') {
                tok.push_back(c);
                tokens.push_back(tok);
                tok.clear();
            } else if (isWideCodePoint(c)) {
                if (!tok.empty()) tokens.push_back(tok);
                tokens.push_back({c});
                tok.clear();
            } else {
                tok.push_back(c);
            }
        }
        if (!tok.empty()) tokens.push_back(tok);
        std::vector<char32_t> line;
        // Trailing spaces are left out, so a word that just fits isn't pushed down by the space
        // after it.
        auto widthOf = [&](const std::vector<char32_t>& v) {
            std::vector<char32_t> t = v;
            while (!t.empty() && t.back() == ' ') t.pop_back();
            return m.advance(utf8Encode(t), format_);
        };
        auto flush = [&] {
            std::vector<char32_t> t = line;
            while (!t.empty() && t.back() == ' ') t.pop_back();
            const std::string s = utf8Encode(t);
            lines_.push_back({s, m.advance(s, format_)});
            line.clear();
        };
        // An empty paragraph has no tokens, and without this its blank line would vanish.
        if (tokens.empty()) lines_.push_back({"", 0});
        for (auto& t : tokens) {
            if (!line.empty()) {
                std::vector<char32_t> trial = line;
                trial.insert(trial.end(), t.begin(), t.end());
                // With fixed metrics at size 20 and maxW 50, "aa bb cc" fits "aa bb" at exactly
                // 50; adding "cc" gives 80, so the line is flushed and "cc" starts the next one.
                if (widthOf(trial) > maxW) flush();
            }
            if (line.empty() && widthOf(t) > maxW && t.size() > 1) {
                // Break an over-long word between characters.
                for (char32_t c : t) {
                    std::vector<char32_t> tr = line;
                    tr.push_back(c);
                    // The check for an empty line puts at least one character on each line, even
                    // when maxW is 0. What remains of the word stays in line, and the next token
                    // may join it.
                    if (!line.empty() && widthOf(tr) > maxW) flush();
                    line.push_back(c);
                }
            } else {
                line.insert(line.end(), t.begin(), t.end());
            }
        }
        if (!line.empty()) flush();
    }
    textW_ = 0;
    for (const auto& l : lines_) textW_ = std::max(textW_, l.width);
    // Empty text reports height 0 although lines_ holds one line; boxHeight() falls back to lineH_
    // for that case.
    textH_ = text_.empty() ? 0 : lineH_ * static_cast<double>(lines_.size());
    autoX_ = 0;
    if (autoSize_ != AutoSize::None && !wordWrap_) {
        const double w = textW_ + 2 * kGutter;
        // Shifts the fitted box within the set one: for boxW_ 100 and w 60, Center gives 20 and
        // Right gives 40. Text wider than the box makes the offset negative.
        if (autoSize_ == AutoSize::Center) autoX_ = (boxW_ - w) / 2;
        if (autoSize_ == AutoSize::Right) autoX_ = boxW_ - w;
    }
}

double TextField::boxWidth() const {
    layout();
    // With word wrap the width is an input to the layout, so auto-size then changes only the
    // height.
    if (autoSize_ != AutoSize::None && !wordWrap_) return textW_ + 2 * kGutter;
    return boxW_;
}

double TextField::boxHeight() const {
    layout();
    if (autoSize_ != AutoSize::None) return (text_.empty() ? lineH_ : textH_) + 2 * kGutter;
    return boxH_;
}

double TextField::width() const { return boxWidth() * std::fabs(scaleX()); }
double TextField::height() const { return boxHeight() * std::fabs(scaleY()); }

double TextField::textWidth() const {
    layout();
    return textW_;
}

double TextField::textHeight() const {
    layout();
    return textH_;
}

int TextField::numLines() const {
    layout();
    return static_cast<int>(lines_.size());
}

const std::vector<TextLine>& TextField::lines() const {
    layout();
    return lines_;
}

double TextField::lineHeight() const {
    layout();
    return lineH_;
}

// Gives box height and row count without measuring any text. That works only when neither depends
// on the metrics, hence nothing for wrapped or auto-sized fields.
std::optional<TextField::Rows> TextField::rowsUnlaidOut() const {
    if (wordWrap_ || autoSize_ != AutoSize::None) return std::nullopt;
    size_t n = 1;
    if (multiline_) n += static_cast<size_t>(std::count_if(text_.begin(), text_.end(), [](char ch) { return ch == '\n' || ch == '\r'; }));
    return Rows{boxH_, n};
}

Rect TextField::ownBounds() const {
    layout();
    // Starts at autoX_, so a centred or right-aligned auto-sized field is bounded where its text
    // sits, not at its origin.
    return {autoX_, 0, boxWidth(), boxHeight()};
}

// The shape flag is ignored: the whole box counts as hit, gaps between letters included.
bool TextField::hitOwn(double lx, double ly, bool) const { return ownBounds().contains(lx, ly); }

}  // namespace rt
