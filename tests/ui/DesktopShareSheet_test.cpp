/*
 * Checks what the share sheet does with a saved picture: it copies a file link, opens the folder
 * and adds a notice. The desktop is replaced by two callbacks that record their arguments, and the
 * capture by one that answers at once, so the results can be checked as soon as SharePicture
 * returns.
 */
#include "ui/DesktopShareSheet.h"

#include "core/SignalBus.h"
#include "core/Signals.h"
#include "ui/Models.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quadlo::ui {
namespace {

// The sheet with a desktop that records what it was handed; `clipboard` says whether it has one.
struct SheetFixture {
    explicit SheetFixture(bool clipboard = true)
        : sheet(
              bus, notices,
              [this, clipboard](const std::string& text) {
                  copied.push_back(text);
                  return clipboard;
              },
              [this](const std::string& url) {
                  opened.push_back(url);
                  return true;
              })
    {
        core::DeclareBaseSignals(bus);
    }

    // Shares a picture that the window "saved" as `file` (none: the save failed).
    void SharePicture(std::optional<std::filesystem::path> file)
    {
        sheet.SetCapture([file](DesktopShareSheet::Saved saved) { saved(file); });
        sheet.ShareScreenshot();
    }

    std::string LastNotice() const { return notices.Entries.empty() ? "" : notices.Entries.back().text; }

    core::SignalBus bus;
    model::Notifactions notices;
    std::vector<std::string> copied;
    std::vector<std::string> opened;
    // Declared last, so that the bus, the notices and both lists exist before the sheet is given
    // them or the callbacks that fill them, and outlive it.
    DesktopShareSheet sheet;
};

TEST(DesktopShareSheet, APictureSharedHasItsFileLinkCopiedAndItsFolderOpened)
{
    SheetFixture desktop;
    desktop.SharePicture("/home/ann/.cache/quadlo/shared/quadlo-20261225-120000.png");
    EXPECT_EQ(desktop.copied,
              std::vector<std::string>{"file:///home/ann/.cache/quadlo/shared/quadlo-20261225-120000.png"});
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"file:///home/ann/.cache/quadlo/shared"});
    // The notice names only the last folder, "shared", and the file, not the whole path.
    EXPECT_EQ(desktop.LastNotice(),
              std::string(DesktopShareSheet::SavedText) + "shared:\nquadlo-20261225-120000.png\n" +
                  DesktopShareSheet::LinkCopiedText);
}

TEST(DesktopShareSheet, WithoutAClipboardOrASavedFileTheToastSaysWhatHappened)
{
    SheetFixture noClipboard(false);
    noClipboard.SharePicture("/tmp/shared/a.png");
    // When the clipboard refuses, the text ends with the file name: neither the line break nor
    // LinkCopiedText follows.
    EXPECT_EQ(noClipboard.LastNotice(), std::string(DesktopShareSheet::SavedText) + "shared:\na.png");
    EXPECT_EQ(noClipboard.opened.size(), 1u) << "the folder opens all the same";

    SheetFixture failed;
    failed.SharePicture(std::nullopt);
    EXPECT_EQ(failed.LastNotice(), DesktopShareSheet::NotSavedText);
    EXPECT_TRUE(failed.copied.empty());
    EXPECT_TRUE(failed.opened.empty());
}

TEST(DesktopShareSheet, AFileLinkKeepsEveryPathWhole)
{
    // Characters that would cut or change the link are escaped: "#" becomes %23, "?" becomes %3F,
    // and "%" itself %25, or it would be read as an escape. The "ë" is two bytes in UTF-8, hence
    // %C3%AB, while slashes stay as separators.
    const struct {
        const char* path;
        const char* link;
    } cases[] = {
        {"/tmp/a b/c.png", "file:///tmp/a%20b/c.png"},
        {"/tmp/x#y?z%.png", "file:///tmp/x%23y%3Fz%25.png"},
        {"/home/zoë/pic.png", "file:///home/zo%C3%AB/pic.png"},
        {"/tmp/semi;colon&amp'.png", "file:///tmp/semi%3Bcolon%26amp%27.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopShareSheet::FileLink(c.path), c.link) << c.path;
}

} // namespace
} // namespace quadlo::ui
