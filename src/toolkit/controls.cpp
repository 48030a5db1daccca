/*
 * Implements the behaviour of the headless controls: case-blind wildcard matching for names, a
 * text box that stores its text in pieces so that it can grow at the front cheaply, and property
 * setters that emit `changed` and raise their events only when something really changes. Option
 * buttons clear the others in their group, combo boxes keep their text in step with the chosen
 * item, and sliders and scroll bars clamp their values to the range. Timers register with and
 * unregister from their MessageLoop whenever their interval, enabled state or loop changes.
 */
#include "toolkit/controls.h"

#include <algorithm>

#include "toolkit/message_loop.h"
#include "toolkit/runtime.h"

namespace tarvolin {

// ---------------------------------------------------------------------------
// Patterns

namespace {

// Length in bytes of the UTF-8 character starting at s[i] (1 for stray bytes).
std::size_t charLen(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length, for example 0xCE gives 2. A stray byte, or a sequence cut
    // off by the end of the text, counts as one byte, so callers always move forward.
    std::size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    if (i + len > s.size()) len = 1;
    return len;
}

// Wildcard match on folded texts; '?' stands for one character.
bool wildMatch(std::string_view p, std::string_view s) {
    std::size_t pi = 0, si = 0;
    // starP is the pattern index just after the last '*' and starS is where that star's span
    // begins in the text; on a mismatch the span grows by one character and matching resumes from
    // starP.
    std::size_t starP = std::string_view::npos, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == '*') {
            starP = ++pi;
            starS = si;
            continue;
        }
        if (pi < p.size() && p[pi] == '?') {
            ++pi;
            si += charLen(s, si);
            continue;
        }
        if (pi < p.size()) {
            // A literal is compared a whole UTF-8 character at a time. For "*.mp3" against
            // "a.mp3", '.' first fails against 'a', the star takes "a", and the rest then matches.
            const std::size_t pl = charLen(p, pi);
            if (s.compare(si, pl, p.substr(pi, pl)) == 0) {
                pi += pl;
                si += pl;
                continue;
            }
        }
        if (starP == std::string_view::npos) return false;
        pi = starP;
        starS += charLen(s, starS);
        si = starS;
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

}  // namespace

bool matchesPattern(std::string_view pattern, std::string_view name) {
    // Without this shortcut "*.*" would go through wildMatch and need a dot, so "README" would not
    // match.
    if (pattern == "*.*" || pattern == "*") return true;
    return wildMatch(foldCase(pattern), foldCase(name));
}

// ---------------------------------------------------------------------------
// TextBox

const std::string& TextBox::Text() const {
    // The join runs once; after it pieces_ is emptied and joined_ alone holds the whole text until
    // the next prepend.
    if (!joinedValid_) {
        std::string all;
        all.reserve(length_);
        for (const auto& p : pieces_) all += p;
        pieces_.clear();
        joined_ = std::move(all);
        joinedValid_ = true;
    }
    return joined_;
}

void TextBox::setText(std::string t) {
    // Comparing lengths first avoids joining the pieces when the sizes already differ.
    if (t.size() == length_ && t == Text()) return;
    pieces_.clear();
    length_ = t.size();
    joined_ = std::move(t);
    joinedValid_ = true;
    changed.emit(Property::Text);
    Change.raise();
}

void TextBox::prepend(std::string_view s) {
    if (s.empty()) return;
    if (joinedValid_) {
        // Keep the joined text as the tail piece.
        if (!joined_.empty()) pieces_.push_back(std::move(joined_));
        joined_.clear();
        joinedValid_ = false;
    }
    pieces_.emplace_front(s);
    length_ += s.size();
    prepended.emit(s);
    Change.raise();
}

void TextBox::prependLine(std::string_view line, std::string_view separator) {
    std::string piece;
    piece.reserve(line.size() + separator.size());
    piece.append(line);
    piece.append(separator);
    prepend(piece);
}

// ---------------------------------------------------------------------------
// CheckBox, OptionButton

bool CheckBox::setValue(int v) {
    if (v < 0 || v > 2) return false;
    // The same value returns true but raises no Click.
    if (v == value_) return true;
    value_ = v;
    changed.emit(Property::Value);
    Click.raise();
    return true;
}

void OptionButton::setValue(bool v) {
    if (v == value_) return;
    value_ = v;
    changed.emit(Property::Value);
    if (!v) return;
    if (Form* f = parentForm()) {
        const std::string& g = groupKey();
        for (Control* c : f->controls()) {
            auto* o = dynamic_cast<OptionButton*>(c);
            // Other buttons of the group are cleared silently: only `changed`, no Click.
            if (o && o != this && o->value_ && o->groupKey() == g) {
                o->value_ = false;
                o->changed.emit(Property::Value);
            }
        }
    }
    Click.raise();
}

// ---------------------------------------------------------------------------
// ComboBox

bool ComboBox::setText(std::string t) {
    if (t == text_) return true;
    if (style_ == 2) {
        int i = findStringExact(t, -1);
        if (i < 0) return false;
        // The exact find ignores case, so the item's own spelling is stored: "abc" typed against
        // an item "ABC" sets the text to "ABC".
        t = List(i);
        if (t == text_) return true;
    }
    text_ = std::move(t);
    changed.emit(Property::Text);
    Change.raise();
    return true;
}

void ComboBox::listIndexSet() {
    const int i = ListIndex();
    // Index -1 empties the text. Click is raised even when the text stays the same, and Change
    // never is.
    std::string t = i >= 0 ? List(i) : std::string();
    if (t != text_) {
        text_ = std::move(t);
        changed.emit(Property::Text);
    }
    Click.raise();
}

// ---------------------------------------------------------------------------
// Slider, ScrollBar

void Slider::setMin(int m) {
    min_ = m;
    // The other bound moves with the new one, so min_ never exceeds max_, and setValue then clamps
    // value_ again.
    if (max_ < min_) max_ = min_;
    changed.emit(Property::Range);
    setValue(value_);
}

void Slider::setMax(int m) {
    max_ = m;
    if (min_ > max_) min_ = max_;
    changed.emit(Property::Range);
    setValue(value_);
}

void Slider::setValue(int v) {
    v = std::clamp(v, min_, max_);
    if (v == value_) return;
    value_ = v;
    changed.emit(Property::Value);
}

int ScrollBar::clamp(int v) const {
    // Min may exceed Max: with Min 100 and Max 0, a value of 150 becomes 100.
    return std::clamp(v, std::min(min_, max_), std::max(min_, max_));
}

void ScrollBar::setMin(int m) {
    min_ = m;
    changed.emit(Property::Range);
    setValue(value_);
}

void ScrollBar::setMax(int m) {
    max_ = m;
    changed.emit(Property::Range);
    setValue(value_);
}

void ScrollBar::setValue(int v) {
    v = clamp(v);
    if (v == value_) return;
    value_ = v;
    changed.emit(Property::Value);
    Change.raise();
}

void ScrollBar::userScroll(int v) {
    v = clamp(v);
    if (v != value_) {
        value_ = v;
        changed.emit(Property::Value);
    }
    // Scroll is raised even when the clamped value did not change, but Change is not.
    Scroll.raise();
}

// ---------------------------------------------------------------------------
// Timer

Timer::Timer() {
    // A timer is enabled by default, as the original; it runs once it has a
    // loop and an interval.
}

Timer::~Timer() {
    if (armed_ && loop_) loop_->disarmTimer(this);
}

void Timer::rearm() {
    if (!loop_) {
        armed_ = false;
        return;
    }
    // Arming again restarts the interval from now; a disabled timer or interval 0 is unregistered
    // only if it was registered.
    if (Enabled() && interval_ > 0) {
        loop_->armTimer(this, interval_);
        armed_ = true;
    } else if (armed_) {
        loop_->disarmTimer(this);
        armed_ = false;
    }
}

void Timer::setInterval(int ms) {
    if (ms < 0) ms = 0;
    interval_ = ms;
    rearm();
}

void Timer::setEnabled(bool e) {
    Control::setEnabled(e);
    rearm();
}

void Timer::setLoop(MessageLoop* loop) {
    if (loop == loop_) return;
    // The old loop is told before the switch, so it keeps no pointer to this timer.
    if (armed_ && loop_) loop_->disarmTimer(this);
    armed_ = false;
    loop_ = loop;
    rearm();
}

// ---------------------------------------------------------------------------
// MultiPage

bool MultiPage::setValue(int page) {
    // A page outside the range returns false; the same page returns true without Change.
    if (page < 0 || page >= PageCount()) return false;
    if (page == value_) return true;
    value_ = page;
    changed.emit(Property::Value);
    Change.raise();
    return true;
}

}  // namespace tarvolin
