/*
 * Batches of notices go through the model and the bus, and the toast shows what is new in them.
 * The highest number shown so far works as a mark across batches: a notice at or below it brings
 * nothing up, whatever its place in the list. A shown toast stays until it is tapped.
 */
#include "ui/UIToasts.h"

#include "engine/ui/Label.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/Models.h"
#include "ui/UIToast.h"

#include <gtest/gtest.h>

#include <vector>

namespace quadlo::ui {
namespace {

using engine::Task;
using ChangeKind = core::ModelChange::Kind;

struct Notices : testing::ScreenFixture {
    Notices()
    {
        engine::Node& node = Box(canvas, "Toast", {540, 1600}, {900, 200});
        toast = &node.AddComponent<UIToast>();
        engine::Node& text = Box(node, "Text", {450, 100}, {880, 180}, false);
        toast->Text = &text.AddComponent<engine::ui::Label>();
        toasts = &canvas.AddComponent<UIToasts>();
        toasts->ToastAdmin = toast;
        toasts->Init(bus, model);
    }
    // The list is replaced before the signal is fired, because the change carries only its kind
    // and a listener has to read the entries from the model.
    void Notify(std::vector<model::Notification> entries)
    {
        model.Entries = std::move(entries);
        bus.Fire(core::ModelChange(ChangeKind::Notifications));
    }

    model::Notifactions model;
    UIToast* toast = nullptr;
    UIToasts* toasts = nullptr;
};

TEST(UIToasts, NoticesOutOfOrderShowTheNewestInListOrderAndARepeatShowsNothingNew)
{
    Notices n;
    n.ui.Run([&]() -> Task {
        co_await n.ui.Frames(1);
        EXPECT_FALSE(n.ui.IsShown("Toast")) << "the toast starts hidden";
        n.Notify({{"five", 5}, {"nine", 9}, {"seven", 7}});
        co_await n.ui.Frames(1);
        EXPECT_EQ(n.ui.Text("Toast/Text"), "nine") << "seven is older than nine";
        EXPECT_EQ(n.toasts->LastToast(), 9);

        co_await n.ui.Tap("Toast");
        EXPECT_FALSE(n.ui.IsShown("Toast")) << "a tap hides it";
        n.Notify({{"five", 5}, {"nine", 9}, {"seven", 7}});
        // The repeat is followed by a change of another kind, so neither of the two may bring the
        // hidden toast back.
        n.bus.Fire(core::ModelChange(ChangeKind::Profile));
        co_await n.ui.Frames(1);
        EXPECT_FALSE(n.ui.IsShown("Toast")) << "nothing newer came";

        // The mark stands at 9, so of these two only ten is new.
        n.Notify({{"nine", 9}, {"ten", 10}});
        co_await n.ui.Seconds(60);
        EXPECT_EQ(n.ui.Text("Toast/Text"), "ten") << "it stays until tapped";
    });
}

} // namespace
} // namespace quadlo::ui
