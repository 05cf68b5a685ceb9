/*
 * Turns marked-up label text into a flat list of runs in one left-to-right scan. Plain characters
 * gather in a buffer under the current style; a tag or line break first flushes that buffer into a
 * run, then changes the style or adds the break. An opening tag saves the style it replaces on a
 * stack, and its closing tag restores it. The two value parsers return an empty optional for input
 * they reject, which makes the scan keep that tag as text.
 */
#include "platform/sdl/RichText.h"

#include <glm/vec3.hpp>

#include <array>
#include <charconv>
#include <optional>
#include <utility>

namespace quadlo::platform {
namespace {

// Names match exactly, in lower case, and take the caller's alpha, as do the forms with three or
// six digits; a fourth channel in the hex form replaces it.
std::optional<glm::vec4> ParseColor(std::string_view value, float alpha)
{
    static const std::array<std::pair<std::string_view, glm::vec4>, 12> Names{{
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
    }};
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    for (const auto& [name, color] : Names)
        if (value == name)
            return glm::vec4(glm::vec3(color), alpha);
    if (value.empty() || value[0] != '#')
        return std::nullopt;
    value.remove_prefix(1);
    std::string hex(value);
    // Short forms double each digit: "f80" becomes "ff8800", so the 8 gives 0x88, which is 136 /
    // 255.
    if (hex.size() == 3 || hex.size() == 4) {
        std::string wide;
        for (char c : hex)
            wide += std::string(2, c);
        hex = wide;
    }
    if (hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    glm::vec4 out{0, 0, 0, alpha};
    for (std::size_t i = 0; i * 2 < hex.size(); ++i) {
        unsigned byte = 0;
        const char* first = hex.data() + i * 2;
        // Both digits must be consumed: "1g" stops after one, and the whole colour is refused.
        if (std::from_chars(first, first + 2, byte, 16).ptr != first + 2)
            return std::nullopt;
        out[static_cast<int>(i)] = static_cast<float>(byte) / 255.0f;
    }
    if (hex.size() == 6)
        out.a = alpha;
    return out;
}

// A percentage applies to the size in force where the tag stands, so 50% inside 50% of 40 gives
// 10, while a plain number replaces the size. Zero, negative numbers and trailing characters are
// refused.
std::optional<float> ParseSize(std::string_view value, float base)
{
    bool percent = !value.empty() && value.back() == '%';
    if (percent)
        value.remove_suffix(1);
    float number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number <= 0)
        return std::nullopt;
    return percent ? base * number / 100.0f : number;
}

} // namespace

std::vector<TextRun> ParseRichText(std::string_view text, float size, glm::vec4 color, bool rich)
{
    std::vector<TextRun> runs;
    TextRun style;
    style.size = size;
    style.color = color;
    struct Open {
        std::string tag;
        TextRun before;
    };
    std::vector<Open> open;
    std::string pending;
    // Must run before style changes, as the waiting text belongs to the old one. A run that equals
    // the last in all but its text is joined to it, so an empty bold pair between "a" and "c"
    // still gives one run, "ac". Line breaks stay runs of their own.
    auto flush = [&] {
        if (pending.empty())
            return;
        TextRun run = style;
        run.text = std::move(pending);
        pending.clear();
        if (!runs.empty() && runs.back().text != "\n") {
            TextRun probe = runs.back();
            probe.text = run.text;
            if (probe == run) {
                runs.back().text += run.text;
                return;
            }
        }
        runs.push_back(std::move(run));
    };
    auto lineBreak = [&] {
        flush();
        TextRun br = style;
        br.text = "\n";
        runs.push_back(br);
    };

    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            lineBreak();
            ++i;
            continue;
        }
        if (c != '<' || !rich) {
            pending += c;
            ++i;
            continue;
        }
        const std::size_t close = text.find('>', i + 1);
        if (close == std::string_view::npos) {
            pending += c;
            ++i;
            continue;
        }
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag == "br" || tag == "br/" || tag == "br /") {
            lineBreak();
        } else if (!tag.empty() && tag[0] == '/') {
            const std::string_view name = tag.substr(1);
            // Only the innermost open tag can be closed: with italic opened inside bold, a closing
            // b stays as text and both styles go on.
            if (!open.empty() && open.back().tag == name) {
                flush();
                style = open.back().before;
                open.pop_back();
            } else {
                known = false;
            }
        } else {
            const std::size_t equals = tag.find('=');
            const std::string_view name = tag.substr(0, equals);
            const std::string_view value = equals == std::string_view::npos ? "" : tag.substr(equals + 1);
            TextRun next = style;
            if (name == "b" && value.empty())
                next.bold = true;
            else if (name == "i" && value.empty())
                next.italic = true;
            else if (name == "u" && value.empty())
                next.underline = true;
            else if (name == "s" && value.empty())
                next.strike = true;
            else if (name == "color") {
                auto parsed = ParseColor(value, style.color.a);
                known = parsed.has_value();
                if (parsed)
                    next.color = *parsed;
            } else if (name == "size") {
                auto parsed = ParseSize(value, style.size);
                known = parsed.has_value();
                if (parsed)
                    next.size = *parsed;
            } else {
                known = false;
            }
            if (known) {
                flush();
                // The name is kept without its value, since the closing tag carries the name
                // alone.
                open.push_back({std::string(name), style});
                style = next;
            }
        }
        if (known) {
            i = close + 1;
        } else {
            // Only the opening bracket is taken as text and the scan resumes right after it, so a
            // valid tag directly behind a stray bracket is still read.
            pending += c;
            ++i;
        }
    }
    // Text after the last tag or break is still waiting here.
    flush();
    return runs;
}

} // namespace quadlo::platform
