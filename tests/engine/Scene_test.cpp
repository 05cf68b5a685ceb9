/*
 * Pins down the order in which a scene calls its components' hooks, and when nodes really go away.
 * Probes attached to nodes write their hook calls into a shared log; a test drives the scene with
 * Update, FlushDestroyed or the Deliver calls and compares the log through Take, which also
 * empties it for the next step. Destroy only marks a node; FlushDestroyed or the end of the scene
 * then runs OnDestroy and removes it.
 */
#include "engine/Scene.h"

#include "engine/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::engine {
namespace {

// Logs its hooks as "<node>.<hook>".
struct Probe : ClonableComponent<Probe> {
    // The parameter hides the member inside the parentheses, so the address stored is that of the
    // caller's vector, which must outlive the probe.
    explicit Probe(std::vector<std::string>& log) : log(&log) {}
    std::vector<std::string>* log;
    std::function<void(Probe&)> onUpdate;
    void Start() override { log->push_back(GetNode().Name() + ".Start"); }
    void Update(const Time&) override
    {
        log->push_back(GetNode().Name() + ".Update");
        // Runs after the Update entry is written, so whatever the callback logs comes later.
        if (onUpdate)
            onUpdate(*this);
    }
    void OnFocus(bool focused) override { log->push_back(GetNode().Name() + (focused ? ".Focus" : ".Blur")); }
    void OnPause(bool paused) override { log->push_back(GetNode().Name() + (paused ? ".Pause" : ".Resume")); }
    void OnDestroy() override { log->push_back(GetNode().Name() + ".OnDestroy"); }
};

class SceneTest : public ::testing::Test {
protected:
    Probe& AddProbe(Node& parent, const std::string& name) { return parent.AddChild(name).AddComponent<Probe>(log); }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    // Declared before the scene and therefore destroyed after it: probes still write OnDestroy
    // entries while the scene is torn down.
    std::vector<std::string> log;
    Time time = Time::Driven();
    Scene scene{"Test"};
};

TEST_F(SceneTest, StartsEveryComponentOnceBeforeTheUpdates)
{
    AddProbe(scene.Root(), "a");
    AddProbe(scene.Root(), "b");
    scene.Update(time);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
    scene.Update(time);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "b.Update"}));
}

TEST_F(SceneTest, InactiveNodesWaitAndStartWhenShown)
{
    Node& hidden = scene.Root().AddChild("hidden");
    hidden.SetActive(false);
    AddProbe(hidden, "inner");
    scene.Update(time);
    EXPECT_TRUE(Take().empty());

    hidden.SetActive(true);
    scene.Update(time);
    EXPECT_EQ(Take(), (std::vector<std::string>{"inner.Start", "inner.Update"}));
}

// Before the next frame's input, so that a button wired in Start takes a tap made once it shows.
TEST_F(SceneTest, WhatAnUpdateAddsOrShowsStartsAtItsEndAndUpdatesFromTheNextOne)
{
    Probe& spawner = AddProbe(scene.Root(), "spawner");
    spawner.onUpdate = [this](Probe& self) {
        // The log holds spawner.Start and spawner.Update at this point, so the new node is called
        // spawned2.
        AddProbe(self.GetNode(), "spawned" + std::to_string(log.size()));
        // Assigning null destroys the lambda that is running, so this stays its last statement and
        // no capture is read after it.
        self.onUpdate = nullptr;
    };
    scene.Update(time);
    EXPECT_EQ(Take(), (std::vector<std::string>{"spawner.Start", "spawner.Update", "spawned2.Start"}));
    scene.Update(time);
    EXPECT_EQ(Take(), (std::vector<std::string>{"spawner.Update", "spawned2.Update"}));

    Node& hidden = scene.Root().AddChild("hidden");
    hidden.SetActive(false);
    AddProbe(hidden, "screen");
    spawner.onUpdate = [&hidden](Probe& self) {
        hidden.SetActive(true);
        self.onUpdate = nullptr;
    };
    scene.Update(time);
    EXPECT_EQ(Take(), (std::vector<std::string>{"spawner.Update", "spawned2.Update", "screen.Start"}));
}

TEST_F(SceneTest, DestroyIsDeferredToTheFlush)
{
    Probe& killer = AddProbe(scene.Root(), "killer");
    Probe& victim = AddProbe(scene.Root(), "victim");
    AddProbe(victim.GetNode(), "victimChild");
    killer.onUpdate = [&victim](Probe&) { victim.GetNode().Destroy(); };
    scene.Update(time);
    // The victim is marked: it is still there but no longer updated.
    EXPECT_EQ(Take(), (std::vector<std::string>{"killer.Start", "victim.Start", "victimChild.Start", "killer.Update"}));
    EXPECT_TRUE(victim.GetNode().IsDestroyed());
    EXPECT_NE(scene.Find("victim/victimChild"), nullptr);

    // The callback refers to the victim, which the flush is about to delete; left in place, the
    // next Update would call it with a dangling reference.
    killer.onUpdate = nullptr;
    scene.FlushDestroyed();
    // The child was never marked itself. It goes with its parent, whose hook runs first.
    EXPECT_EQ(Take(), (std::vector<std::string>{"victim.OnDestroy", "victimChild.OnDestroy"}));
    EXPECT_EQ(scene.Find("victim"), nullptr);
    scene.Update(time);
    EXPECT_EQ(Take(), (std::vector<std::string>{"killer.Update"}));
}

TEST_F(SceneTest, DestroyingNestedNodesAndDestroyingFromOnDestroyRemovesEachOnce)
{
    struct Chain : ClonableComponent<Chain> {
        Node* next = nullptr;
        void OnDestroy() override
        {
            if (next)
                next->Destroy();
        }
    };
    Node& parent = scene.Root().AddChild("parent");
    AddProbe(parent, "child");
    Node& other = scene.Root().AddChild("other");
    other.AddComponent<Probe>(log);
    AddProbe(other, "otherChild");
    // The parent has no probe, so its own end leaves no log entry. Its Chain marks the other node
    // while the flush is already running, and that same flush must still remove it.
    parent.AddComponent<Chain>().next = &other;

    parent.Find("child")->Destroy();
    parent.Destroy();
    parent.Destroy(); // twice is fine
    // Marked on its own and later reached through its parent as well, yet it may log only one
    // OnDestroy.
    other.Find("otherChild")->Destroy();
    scene.FlushDestroyed();
    // No Update ran in this test, so OnDestroy does not depend on Start having been called.
    EXPECT_EQ(Take(), (std::vector<std::string>{"child.OnDestroy", "other.OnDestroy", "otherChild.OnDestroy"}));
    EXPECT_TRUE(scene.Root().Children().empty());
    EXPECT_THROW(scene.Root().Destroy(), std::logic_error);
}

TEST_F(SceneTest, FocusAndPauseReachActiveComponents)
{
    AddProbe(scene.Root(), "shown");
    Node& hidden = scene.Root().AddChild("hidden");
    hidden.SetActive(false);
    AddProbe(hidden, "inner");
    // Nothing has been started by an Update yet: delivery depends on the node being active, not on
    // its components having started.
    scene.DeliverFocus(false);
    scene.DeliverPause(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"shown.Blur", "shown.Pause"}));
}

TEST_F(SceneTest, FindsNodesAndComponentsAnywhere)
{
    struct Marker : ClonableComponent<Marker> {};
    Node& menu = scene.Root().AddChild("Menu");
    Node& button = menu.AddChild("Play");
    menu.SetActive(false);
    Marker& marker = button.AddComponent<Marker>();
    EXPECT_EQ(scene.Name(), "Test");
    EXPECT_EQ(scene.Find("Menu/Play"), &button);
    EXPECT_EQ(scene.FindByName("Play"), &button);
    EXPECT_EQ(scene.FindByName("Nope"), nullptr);
    EXPECT_EQ(scene.FindComponent<Marker>(), &marker); // found while inactive
    EXPECT_EQ(button.GetScene(), &scene);
    // The clone is detached: it does not take over the scene of the node it was copied from.
    EXPECT_EQ(button.Clone()->GetScene(), nullptr);
}

TEST(SceneLifetime, EndingASceneEndsEveryComponent)
{
    std::vector<std::string> log;
    {
        Scene scene("Gone");
        Node& a = scene.Root().AddChild("a");
        a.AddComponent<Probe>(log);
        a.AddChild("b").AddComponent<Probe>(log);
        a.Find("b")->Destroy(); // pending, never flushed
    }
    // The pending node is not skipped and not reported twice, and the parent still comes before
    // its child.
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnDestroy", "b.OnDestroy"}));
}

} // namespace
} // namespace quadlo::engine
