/*
 * Turns the active canvases of a scene into one Dear ImGui draw list per frame and sends that list
 * to OpenGL with its own shader, buffers and font atlas. The constructor builds the fonts and GL
 * objects once. Each Draw then collects and sorts the canvases, walks their items to add images,
 * labels and a caret, and submits the result. The UI's coordinates run from the bottom up and
 * ImGui's from the top down, so positions are converted as they enter the list, using the screen
 * height stored at the start of the frame. ImGui serves as a painter here: no ImGui window or
 * input is involved.
 */
#include "platform/sdl/UiPass.h"

#include "core/Log.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "platform/sdl/RichText.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>

namespace quadlo::platform {
namespace {

using engine::Node;
namespace ui = engine::ui;

// Seconds on a steady clock, which clock adjustments do not disturb; only the difference between
// two calls means anything.
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Pixel sizes the fonts are rasterised at; a label takes the nearest one at least as large.
constexpr std::array<float, 3> FontPixels{20.0f, 40.0f, 80.0f};
constexpr float PanelRadius = 28.0f; // reference pixels
constexpr float PressedDrop = 3.0f; // reference pixels a pressed button sinks

// Returns the first existing match for the file name, or an empty string. The user's folders come
// before the system's, so a font installed by the user wins over the packaged one.
std::string FindFont(const char* file)
{
    std::vector<std::filesystem::path> folders;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home)
        folders.emplace_back(std::filesystem::path(home) / "fonts");
    if (const char* home = std::getenv("HOME"); home && *home)
        folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    // An unset and an empty variable are treated alike: both give the default pair of folders.
    std::string dirs = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "";
    if (dirs.empty())
        dirs = "/usr/local/share:/usr/share";
    // Splits at the colons. With "a::b" the steps are "a", an empty part that is skipped, and "b".
    // For the last part the end equals the size, so the next start lies past it and stops the
    // loop.
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (end > start)
            folders.emplace_back(std::filesystem::path(dirs.substr(start, end - start)) / "fonts");
        start = end + 1;
    }
    for (const auto& folder : folders)
        for (const char* sub : {"truetype/dejavu", "dejavu", "TTF", ""}) {
            // The overload with an error code keeps an unreadable or absent folder from throwing;
            // such a candidate just counts as no match.
            std::error_code error;
            const auto candidate = folder / sub / file;
            if (std::filesystem::is_regular_file(candidate, error))
                return candidate.string();
        }
    return {};
}

// Clamps before scaling, because tints and markup are free to leave 0 to 1 and an overflowing
// channel would spill into its neighbour's bits. Rounds to the nearest step: 0.5 gives 127.5 and
// so 128.
ImU32 Color(glm::vec4 c)
{
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

} // namespace

// Owns the ImGui context, the atlas texture and the GL buffers. The shader program belongs to the
// caller and is not deleted here.
struct UiPass::Impl {
    GLuint program;
    TextureLookup textures;
    ImGuiContext* context = nullptr;
    GLuint fontTexture = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLint projection = -1, sampler = -1;
    // Parallel to FontPixels: index i holds the face rasterised at FontPixels[i]. The atlas in the
    // ImGui context owns the fonts, so these pointers die with the context.
    std::array<ImFont*, FontPixels.size()> regular{};
    std::array<ImFont*, FontPixels.size()> bold{};
    std::string fontFile;
    // Set by Draw before anything is converted; Flip and ClipOf give wrong positions for a frame
    // whose height has not been stored yet.
    float height = 0; // the screen's height in pixels, to turn bottom-up into top-down

    // Needs a current GL context. The ImGui context must exist before LoadFonts, which fills that
    // context's atlas.
    Impl(GLuint program, TextureLookup textures) : program(program), textures(std::move(textures))
    {
        IMGUI_CHECKVERSION();
        context = ImGui::CreateContext();
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        // Without file names ImGui neither reads nor writes its settings and log files in the
        // working directory.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        LoadFonts(io);

        projection = glGetUniformLocation(program, "uProjection");
        sampler = glGetUniformLocation(program, "uTexture");
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        // The vertex array remembers the attribute layout, the vertex buffer behind each attribute
        // and the index buffer, so the buffers have to be bound after it and before the pointers
        // are set.
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glEnableVertexAttribArray(0);
        // Attributes 0, 1 and 2 are position, texture coordinate and colour; the shader's input
        // locations must agree with these numbers.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, uv)));
        glEnableVertexAttribArray(2);
        // Colour arrives as four bytes; normalising makes the shader see 0 to 1 instead of 0 to
        // 255.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, col)));
        glBindVertexArray(0);
    }

    // The GL context has to be current here too, since the GL objects are deleted before the ImGui
    // context goes.
    ~Impl()
    {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteTextures(1, &fontTexture);
        ImGui::DestroyContext(context);
    }

    // Fills both font arrays, then bakes the glyphs into one texture. Adding fonts must come
    // before the atlas is built, and the atlas must be built before the first NewFrame.
    void LoadFonts(ImGuiIO& io)
    {
        const std::string regularFile = FindFont("DejaVuSans.ttf");
        const std::string boldFile = FindFont("DejaVuSans-Bold.ttf");
        // The largest size shows titles, numbers and the countdown: plain ASCII keeps start-up short.
        static const ImWchar Ascii[] = {0x0020, 0x007E, 0};
        // Inclusive pairs of first and last code point, ended by a zero. Static, because ImGui
        // keeps the pointer rather than a copy until the atlas is built.
        static const ImWchar Wide[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2010, 0x205E,
                                       0x20AC, 0x20AC, 0x2190, 0x2193, 0x2713, 0x2717, 0};
        // A wide atlas keeps the texture from growing very tall with three sizes of two faces.
        io.Fonts->TexDesiredWidth = 4096;
        for (std::size_t i = 0; i < FontPixels.size(); ++i) {
            ImFontConfig config;
            config.OversampleH = 1; // sizes close to the drawn ones need none; it halves start-up
            config.OversampleV = 1;
            // The 20 and 40 pixel faces get the wide ranges, the 80 pixel one plain ASCII. A
            // character outside a face's ranges is drawn as ImGui's fallback glyph, so large text
            // should stay within ASCII.
            const ImWchar* ranges = i + 1 < FontPixels.size() ? Wide : Ascii;
            if (!regularFile.empty()) {
                regular[i] = io.Fonts->AddFontFromFileTTF(regularFile.c_str(), FontPixels[i], &config, ranges);
                // Without a bold file the regular face stands in, so bold markup still draws, only
                // not heavier.
                bold[i] = boldFile.empty()
                    ? regular[i]
                    : io.Fonts->AddFontFromFileTTF(boldFile.c_str(), FontPixels[i], &config, ranges);
            }
            // Reached when the regular file is missing or could not be loaded. ImGui's built-in
            // font then takes both places at this size.
            if (!regular[i]) {
                ImFontConfig fallback;
                fallback.SizePixels = FontPixels[i];
                regular[i] = bold[i] = io.Fonts->AddFontDefault(&fallback);
            }
        }
        fontFile = regularFile;
        if (regularFile.empty())
            core::log::Warning("DejaVu Sans not found; the UI uses ImGui's own font");
        // One channel of coverage, read as white with that alpha: a quarter of the memory and no
        // conversion at start-up.
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
        glGenTextures(1, &fontTexture);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The texture has only a red channel. Sampling returns 1, 1, 1, red, so the shader can
        // multiply it by the vertex colour exactly as it does with a picture.
        const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        for (int i = 0; i < 4; ++i)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + i, swizzle[i]);
        // Rows are packed bytes; the default alignment of four would misread them whenever the
        // width is not a multiple of four.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        // Texture ids in the draw list are plain GL names cast to ImGui's type; Submit casts them
        // back. Pictures follow the same convention.
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture)));
        // The pixels now live on the GPU, so the CPU copy can go. The glyph metrics stay, and
        // measuring text still works.
        io.Fonts->ClearTexData();
    }

    // Relies on FontPixels ascending. The 5% tolerance avoids jumping to a much larger face for a
    // slight enlargement: 42 pixels asks for 39.9 and takes the 40 face, 43 asks for 40.85 and
    // takes the 80 one. Anything larger stretches the last face.
    ImFont* FontFor(float pixels, bool isBold) const
    {
        for (std::size_t i = 0; i < FontPixels.size(); ++i)
            if (FontPixels[i] >= pixels * 0.95f)
                return isBold ? bold[i] : regular[i];
        return isBold ? bold.back() : regular.back();
    }

    // Bottom-up screen pixels to ImGui's top-down ones.
    ImVec2 Flip(glm::vec2 p) const { return {p.x, height - p.y}; }
    // The vertical edges swap as they flip. With a height of 1000, a rectangle from y 200 to 300
    // becomes top 700 and bottom 800.
    ImVec4 ClipOf(const ui::Rect& r) const { return {r.min.x, height - r.max.y, r.max.x, height - r.min.y}; }

    // Positive degrees turn counter-clockwise in bottom-up coordinates: (1, 0) about the origin by
    // 90 gives (0, 1). It must therefore run before Flip, which would reverse the direction.
    static glm::vec2 Turn(glm::vec2 p, glm::vec2 pivot, float degrees)
    {
        const float a = glm::radians(degrees);
        const glm::vec2 d = p - pivot;
        return pivot + glm::vec2(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
    }

    // Draws the picture if the lookup returns a texture, otherwise a flat panel. The rectangle is
    // taken by value because keeping the aspect shrinks it.
    void DrawImage(ImDrawList& list, const ui::Image& image, const ui::Canvas::Item& item, ui::Rect rect,
                   glm::vec4 tint, const glm::vec2 screen)
    {
        const glm::vec4 color = image.Color() * tint;
        // Fully transparent images leave before the texture lookup, so they cost neither a lookup
        // nor any vertices.
        if (color.a <= 0.0f)
            return;
        const Texture texture = image.Picture().IsEmpty() ? Texture{} : textures(image.Picture().name);
        if (texture.handle && image.PreserveAspect() && texture.width > 0 && texture.height > 0) {
            const float aspect = static_cast<float>(texture.width) / static_cast<float>(texture.height);
            glm::vec2 size = rect.Size();
            // Fits the picture inside the rectangle and centres it. A square picture in a 200 by
            // 100 rectangle has 2 > 1, so the width drops to 100 and 50 stay free on either side.
            // The lower bound on the height avoids a division by zero.
            if (size.x / std::max(size.y, 1e-3f) > aspect)
                size.x = size.y * aspect;
            else
                size.y = size.x / aspect;
            const glm::vec2 c = rect.Center();
            rect = {c - size * 0.5f, c + size * 0.5f};
        }
        // Counter-clockwise from the bottom left, in bottom-up coordinates.
        const glm::vec2 corners[4] = {rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
        if (texture.handle) {
            const auto id = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture.handle));
            if (item.rotation != 0.0f) {
                ImVec2 p[4];
                for (int i = 0; i < 4; ++i)
                    p[i] = Flip(Turn(corners[i], item.pivot, item.rotation));
                // The corners are passed from the top left onwards, to match texture coordinates
                // that start with (0, 0) at the picture's top.
                list.AddImageQuad(id, p[3], p[2], p[1], p[0], {0, 0}, {1, 0}, {1, 1}, {0, 1}, Color(color));
            } else {
                list.AddImage(id, Flip({rect.min.x, rect.max.y}), Flip({rect.max.x, rect.min.y}), {0, 0}, {1, 1},
                              Color(color));
            }
            return;
        }
        // No picture (or a missing one): a flat panel, rounded unless it covers the screen.
        glm::vec4 flat = color;
        // A named picture that has no texture is toned down to a bluish shade, while names under
        // "ui/" and nameless images keep their own colour.
        if (!image.Picture().IsEmpty() && !image.Picture().name.starts_with("ui/"))
            flat = color * glm::vec4(0.55f, 0.6f, 0.7f, 1.0f);
        if (item.rotation != 0.0f) {
            ImVec2 p[4];
            for (int i = 0; i < 4; ++i)
                p[i] = Flip(Turn(corners[i], item.pivot, item.rotation));
            list.AddQuadFilled(p[0], p[1], p[2], p[3], Color(flat));
            return;
        }
        // The 2% margin lets a background that misses the edges by rounding still count as
        // covering the screen.
        const bool fullScreen = rect.Width() >= screen.x * 0.98f && rect.Height() >= screen.y * 0.98f;
        // The radius is capped at half the shorter side: at scale 1, a panel of 100 by 40 gets 20
        // instead of 28 and ends in half circles.
        const float radius =
            fullScreen ? 0.0f : std::min(PanelRadius * item.scale.y, 0.5f * std::min(rect.Width(), rect.Height()));
        list.AddRectFilled(Flip({rect.min.x, rect.max.y}), Flip({rect.max.x, rect.min.y}), Color(flat), radius);
    }

    // A run of text in one style that stays on one line. The width includes trailing spaces, so
    // the next piece starts in the right place.
    struct Piece {
        std::string text;
        ImFont* font;
        float pixels;
        glm::vec4 color;
        bool underline, strike;
        float width;
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0;
        float height = 0;
    };

    // Draws the label; returns where its text ends (for a caret), bottom-up pixels.
    glm::vec2 DrawLabel(ImDrawList& list, const ui::Label& label, const ui::Canvas::Item& item, ui::Rect rect,
                        glm::vec4 tint)
    {
        // Three passes: split the runs into lines of measured pieces, correct the widths and sum
        // the heights, then place and draw. Drawing has to wait because centred and bottom-aligned
        // text needs the totals first.
        const float scale = item.scale.y;
        const auto runs = ParseRichText(label.Text(), label.FontSize(), label.Color() * tint, label.RichText());
        // Starts with one line, so back() is valid at once and an empty label still yields a line
        // for the height and the end position.
        std::vector<Line> lines(1);
        const float maxWidth = rect.Width();
        auto newLine = [&] { lines.emplace_back(); };
        for (const TextRun& run : runs) {
            const float pixels = std::max(run.size * scale, 1.0f);
            ImFont* font = FontFor(pixels, run.bold);
            lines.back().height = std::max(lines.back().height, pixels);
            if (run.text == "\n") {
                newLine();
                // The new line takes the height of the break's own size, so a blank line between
                // two breaks still takes up room.
                lines.back().height = pixels;
                continue;
            }
            // Words with their trailing spaces, so that lines break between words.
            std::size_t start = 0;
            while (start < run.text.size()) {
                std::size_t end = run.text.find(' ', start);
                // The piece runs to the first character after the spaces: "ab  cd" splits into "ab
                // " and "cd". If nothing but spaces follows, the search fails and the piece takes
                // the rest of the run.
                end = end == std::string::npos ? run.text.size() : run.text.find_first_not_of(' ', end);
                if (end == std::string::npos)
                    end = run.text.size();
                std::string word = run.text.substr(start, end - start);
                start = end;
                float width = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, word.c_str()).x;
                Line* line = &lines.back();
                // A line that is still empty accepts its word even if it is too wide; otherwise a
                // long word would leave an empty line before it. The half pixel absorbs rounding
                // in labels sized to fit their text.
                if (label.Wrap() && !line->pieces.empty() && line->width + width > maxWidth + 0.5f) {
                    newLine();
                    line = &lines.back();
                    line->height = pixels;
                }
                line->height = std::max(line->height, pixels);
                line->pieces.push_back({std::move(word), font, pixels, run.color, run.underline, run.strike, width});
                line->width += width;
            }
        }
        // Trailing spaces do not count for alignment.
        for (Line& line : lines) {
            if (line.pieces.empty())
                continue;
            Piece& last = line.pieces.back();
            // Only the width used for alignment shrinks; the piece keeps its spaces and its full
            // width. For a piece of nothing but spaces the search gives npos, and adding 1 wraps
            // to 0, an empty string.
            std::string trimmed = last.text.substr(0, last.text.find_last_not_of(' ') + 1);
            const float width = last.font->CalcTextSizeA(last.pixels, FLT_MAX, 0.0f, trimmed.c_str()).x;
            line.width -= last.width - width;
        }
        float total = 0;
        for (Line& line : lines) {
            // Happens when the text produced no runs; the label's own size then stands in.
            if (line.height <= 0)
                line.height = label.FontSize() * scale;
            total += line.height * 1.15f;
        }
        // The alignment's value is read as a 3 by 3 grid counted row by row: 5 gives column 2 and
        // row 1, right and vertically centred. Reordering the enum would break this.
        const int align = static_cast<int>(label.Align());
        const int column = align % 3, row = align / 3; // 0 left/top, 1 centre, 2 right/bottom
        // y is the top edge of the line being placed and moves down, towards smaller values, as
        // lines are drawn.
        float y = row == 0 ? rect.max.y : row == 1 ? rect.Center().y + total * 0.5f : rect.min.y + total;
        glm::vec2 end{rect.min.x, rect.Center().y};
        for (const Line& line : lines) {
            const float lineHeight = line.height * 1.15f;
            float x = column == 0 ? rect.min.x
                : column == 1     ? rect.Center().x - line.width * 0.5f
                                  : rect.max.x - line.width;
            // Half of the extra 15% goes above the text: a 40 pixel line takes 46, and its text
            // starts 3 below the line's top.
            const float baseTop = y - (lineHeight - line.height) * 0.5f;
            for (const Piece& piece : line.pieces) {
                // Pieces of a line share its bottom.
                const float top = baseTop - (line.height - piece.pixels);
                list.AddText(piece.font, piece.pixels, Flip({x, top}), Color(piece.color), piece.text.c_str());
                if (piece.underline || piece.strike) {
                    const float at = piece.underline ? top - piece.pixels * 0.95f : top - piece.pixels * 0.55f;
                    list.AddLine(Flip({x, at}), Flip({x + piece.width, at}), Color(piece.color),
                                 std::max(1.0f, piece.pixels / 16.0f));
                }
                x += piece.width;
            }
            // x has passed the last piece with its trailing spaces, so a caret placed here moves
            // when a space is typed.
            end = {x, y - lineHeight * 0.5f};
            y -= lineHeight;
        }
        return end;
    }

    // Gathers canvases parent first. An inactive or destroyed node hides its whole subtree, and a
    // canvas nested in another becomes an entry of its own.
    static void CollectCanvases(Node& node, std::vector<ui::Canvas*>& out)
    {
        if (!node.ActiveSelf() || node.IsDestroyed())
            return;
        if (auto* canvas = node.GetComponent<ui::Canvas>())
            out.push_back(canvas);
        for (const auto& child : node.Children())
            CollectCanvases(*child, out);
    }

    void DrawCanvas(ImDrawList& list, const ui::Canvas& canvas, glm::vec2 screen, double seconds)
    {
        // A local copy that stays unchanged, because the focused list below keeps pointers to its
        // items.
        const auto items = canvas.DrawList();
        std::unordered_map<const Node*, glm::vec2> labelEnds;
        std::vector<std::pair<const ui::InputField*, const ui::Canvas::Item*>> focused;
        // A pressed button sinks with everything drawn inside it.
        int pressedDepth = -1;
        float drop = 0;
        for (const auto& item : items) {
            // The first item at the pressed button's depth or above ends its subtree. With a
            // button at depth 2, a label at depth 3 sinks and the next item at depth 2 does not.
            // This relies on items being listed parent before children, and it runs before the
            // clip test so that hidden items end the subtree too.
            if (pressedDepth >= 0 && item.depth <= pressedDepth) {
                pressedDepth = -1;
                drop = 0;
            }
            glm::vec4 tint{1.0f};
            if (auto* button = item.node->GetComponent<ui::Button>()) {
                // Only the outermost pressed button sets the drop, so nested ones do not sink
                // twice.
                if (button->IsPressed() && pressedDepth < 0) {
                    pressedDepth = item.depth;
                    drop = PressedDrop * item.scale.y;
                }
                // The tint reaches the image and label on the button's own node; items below it
                // start again from white.
                if (button->IsPressed())
                    tint = {0.78f, 0.78f, 0.78f, 1.0f};
                else if (!button->Interactable())
                    tint = {0.6f, 0.6f, 0.6f, 0.8f};
            }
            ui::Rect rect = item.screenRect;
            rect.min.y -= drop;
            rect.max.y -= drop;
            // The clip stays where it was while the contents sink, so a pressed button cannot slip
            // out of its scroll area.
            const ui::Rect clip = item.screenClip;
            if (clip.IsEmpty())
                continue;
            list.PushClipRect(ImVec2(ClipOf(clip).x, ClipOf(clip).y), ImVec2(ClipOf(clip).z, ClipOf(clip).w), true);
            if (auto* image = item.node->GetComponent<ui::Image>())
                DrawImage(list, *image, item, rect, tint, screen);
            if (auto* label = item.node->GetComponent<ui::Label>())
                labelEnds[item.node] = DrawLabel(list, *label, item, rect, tint);
            list.PopClipRect();
            if (auto* field = item.node->GetComponent<ui::InputField>(); field && field->IsFocused())
                focused.emplace_back(field, &item);
        }
        // The caret blinks at the end of the focused field's text.
        if (std::fmod(seconds, 1.0) < 0.55)
            for (const auto& [field, item] : focused) {
                const ui::Rect r = item->screenRect;
                // An empty field has its caret at a small inset from the left edge; otherwise the
                // recorded end of its label's text is used.
                glm::vec2 at{r.min.x + 16.0f * item->scale.x, r.Center().y};
                if (auto it = labelEnds.find(field->TextLabel()); it != labelEnds.end() && !field->Text().empty())
                    at = it->second;
                const float h = std::min(r.Height() * 0.6f, 56.0f * item->scale.y);
                list.AddLine(Flip({at.x + 2, at.y - h * 0.5f}), Flip({at.x + 2, at.y + h * 0.5f}),
                             IM_COL32(255, 255, 255, 230), std::max(2.0f, 3.0f * item->scale.x));
            }
    }

    void Draw(const std::vector<Node*>& roots, glm::ivec2 screen, double seconds, double& driver)
    {
        // ImGui's current context is global, so it is selected again in case other code switched
        // it.
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(screen.x), static_cast<float>(screen.y));
        // ImGui wants a positive time step. A constant will do, as nothing drawn here depends on
        // ImGui's own timing.
        io.DeltaTime = 1.0f / 60.0f;
        height = static_cast<float>(screen.y);
        ImGui::NewFrame();
        ImDrawList& list = *ImGui::GetBackgroundDrawList();

        std::vector<ui::Canvas*> canvases;
        for (Node* root : roots)
            CollectCanvases(*root, canvases);
        // Stable, so canvases with equal order keep the order of the tree and do not swap between
        // frames.
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](const ui::Canvas* a, const ui::Canvas* b) { return a->SortOrder() < b->SortOrder(); });
        for (const ui::Canvas* canvas : canvases)
            DrawCanvas(list, *canvas, glm::vec2(screen), seconds);
        ImGui::Render();

        const double start = Now();
        Submit(ImGui::GetDrawData(), screen);
        // Adds to the caller's total, which the caller has to reset. Building the lists is not
        // counted, only Submit.
        driver += Now() - start;
    }

    // Sets the GL state it needs instead of relying on what came before. Afterwards the scissor
    // test is off and no vertex array is bound, but the blending, depth, culling, program and
    // viewport settings remain changed.
    void Submit(const ImDrawData* data, glm::ivec2 screen)
    {
        if (!data || data->CmdListsCount == 0)
            return;
        glViewport(0, 0, screen.x, screen.y);
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        // Alpha uses its own factors: weighting it by itself as the colours are would leave too
        // low a coverage in the framebuffer.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_SCISSOR_TEST);
        glUseProgram(program);
        const float w = static_cast<float>(screen.x), h = static_cast<float>(screen.y);
        // Column by column, this maps x from 0..w to -1..1 and y from 0..h to 1..-1, so ImGui's
        // top row lands at the top of the screen.
        const float ortho[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
        glUniformMatrix4fv(projection, 1, GL_FALSE, ortho);
        glUniform1i(sampler, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        for (int n = 0; n < data->CmdListsCount; ++n) {
            const ImDrawList* cmds = data->CmdLists[n];
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cmds->VtxBuffer.Size * sizeof(ImDrawVert)),
                         cmds->VtxBuffer.Data, GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cmds->IdxBuffer.Size * sizeof(ImDrawIdx)),
                         cmds->IdxBuffer.Data, GL_STREAM_DRAW);
            for (const ImDrawCmd& cmd : cmds->CmdBuffer) {
                if (cmd.UserCallback)
                    continue;
                const ImVec4 c = cmd.ClipRect;
                if (c.z <= c.x || c.w <= c.y)
                    continue;
                // GL counts the scissor box from the bottom. On a screen 1000 high, a clip from y
                // 100 to 300 starts at 700 and is 200 high.
                glScissor(static_cast<GLint>(c.x), static_cast<GLint>(h - c.w), static_cast<GLsizei>(c.z - c.x),
                          static_cast<GLsizei>(c.w - c.y));
                glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                               sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))));
            }
        }
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }
};

UiPass::UiPass(unsigned program, TextureLookup textures) : _impl(std::make_unique<Impl>(program, std::move(textures)))
{}

// Defined here because unique_ptr can only delete Impl where the type is complete.
UiPass::~UiPass() = default;

void UiPass::Draw(const std::vector<engine::Node*>& roots, glm::ivec2 screen, double seconds, double& driver)
{
    _impl->Draw(roots, screen, seconds, driver);
}

// The path of the regular face, not the bold one. The view points into this object and must not
// outlive it.
const std::string_view UiPass::FontFile() const
{
    return _impl->fontFile;
}

} // namespace quadlo::platform
