// Asynchronous asset loads: timing, priority order, safe names, errors, package mode.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Core/Resource.h"

#include "EngineWorld.h"

using namespace Platform;

namespace {

// Rides along as a load's user data. It derives from Object so that it can be passed as UserData,
// and the test compares the pointer that comes back, not the text.
struct Tag : Object {
    explicit Tag(std::string text) : text(std::move(text)) {}
    std::string text;
};

/// What one load reported, and in which frame.
struct Outcome {
    std::string name;
    bool ok = false;
    std::string error;
    // Frame count at the moment the callback ran, not when the load was asked for.
    long long frame = 0;
    // Null for a failed load, since the failure callback carries no asset.
    std::shared_ptr<Asset> asset;
    UserData userData;
};

struct ResourceWorld : EngineWorld {
    explicit ResourceWorld(ResourceMode mode = ResourceMode::Editor) : EngineWorld(mode) {}

    ResourceManager& Resources() { return engine.Resource(); }
    // Queues a load whose two callbacks both append to outcomes, so the order of outcomes is the
    // order of completion. The callbacks keep a raw this, so the world must stay where it is while
    // a load is pending.
    void Load(const std::string& name, int priority = 0, UserData userData = {}) {
        LoadAssetCallbacks callbacks;
        callbacks.success = [this](const std::string& n, const std::shared_ptr<Asset>& asset, float duration,
                                   const UserData& data) {
            EXPECT_GE(duration, 0.f);
            outcomes.push_back({n, true, "", engine.Time().FrameCount(), asset, data});
        };
        callbacks.failure = [this](const std::string& n, const std::string& error, const UserData& data) {
            outcomes.push_back({n, false, error, engine.Time().FrameCount(), nullptr, data});
        };
        Resources().LoadAsset(name, priority, std::move(callbacks), std::move(userData));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& o : outcomes) out.push_back(o.name);
        return out;
    }

    std::vector<Outcome> outcomes;
};

}  // namespace

// Covers a request made before the first frame and one made in the middle of a frame. The frame
// count starts at 0, so the first load reports in frame 1, and the one asked for in frame 3
// reports in frame 4.
TEST(Resource, LoadCompletesInALaterFrameThanTheRequest) {
    ResourceWorld w;
    w.WriteAsset("Assets/GameMain/Text/hello.txt", "hi");
    auto tag = std::make_shared<Tag>("mine");
    // The hook runs in every frame, and the comparison with 3 limits it to a single request.
    w.engine.AddFrameHook(FramePhase::Physics, [&w](float) {
        if (w.engine.Time().FrameCount() == 3) w.Load("Assets/GameMain/Text/hello.txt");
    });
    w.Load("Assets/GameMain/Text/hello.txt", 0, tag);
    // The load counts as pending from the moment of the request, before any frame has run.
    EXPECT_EQ(w.Resources().LoadingCount(), 1);
    w.Step(5);
    ASSERT_EQ(w.outcomes.size(), 2u);
    EXPECT_EQ(w.outcomes[0].frame, 1);
    EXPECT_EQ(w.outcomes[1].frame, 4);  // asked in frame 3: never in that same frame
    ASSERT_TRUE(w.outcomes[0].ok) << w.outcomes[0].error;
    // Same pointer as was passed in, so user data travels through the load untouched.
    EXPECT_EQ(w.outcomes[0].userData, tag);
    auto text = std::dynamic_pointer_cast<TextAsset>(w.outcomes[0].asset);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "hi");
    EXPECT_EQ(w.Resources().LoadingCount(), 0);
}

// Priorities 0, 5, 5, -1 come out as b, c, a, d: the higher number goes first, and b beats c only
// because it was asked for earlier.
TEST(Resource, LoadsOfOneFrameCompleteByPriorityThenRequestOrder) {
    ResourceWorld w;
    for (const char* name : {"a", "b", "c", "d", "e"}) w.WriteAsset(std::string("Assets/") + name + ".txt", name);
    w.Load("Assets/a.txt", 0);
    w.Load("Assets/b.txt", 5);
    w.Load("Assets/c.txt", 5);
    w.Load("Assets/d.txt", -1);
    // This step finishes the four queued loads, so the priority of 100 given to e afterwards has
    // nothing left to overtake.
    w.Step();
    w.Load("Assets/e.txt", 100);  // a later request waits for its own frame
    w.Step();
    EXPECT_EQ(w.Names(),
              (std::vector<std::string>{"Assets/b.txt", "Assets/c.txt", "Assets/a.txt", "Assets/d.txt", "Assets/e.txt"}));
}

// Tries each bad name by all three routes: HasAsset, the immediate load and the queued load.
TEST(Resource, NamesOutsideTheAssetFolderAreRefused) {
    ResourceWorld w;
    w.WriteAsset("Assets/ok.txt", "ok");
    // The second name starts inside Assets but climbs out again. The fourth points at the file
    // that was written, yet is refused for its backslash.
    const char* bad[] = {"../x.txt", "Assets/../../x.txt", "/etc/hostname", "Assets\\ok.txt", ""};
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(w.Resources().HasAsset(name));
        std::string error;
        EXPECT_EQ(w.Resources().LoadAssetNow(name, &error), nullptr);
        EXPECT_FALSE(error.empty());
        // Searching for an empty string succeeds at position 0 in any text, so the check would
        // prove nothing for the empty name.
        if (*name) {
            EXPECT_NE(error.find(name), std::string::npos) << error;
        }
        // A refused name is still queued and answers through the failure callback, which is why
        // one step later there is one outcome per name.
        w.Load(name);
    }
    w.Step();
    ASSERT_EQ(w.outcomes.size(), std::size(bad));
    for (auto& o : w.outcomes) EXPECT_FALSE(o.ok) << o.name;
    // A "." segment stays inside the folder, so it is accepted and resolves to the same file.
    EXPECT_TRUE(w.Resources().HasAsset("Assets/./ok.txt"));
}

// The three loads share priority 0, so outcomes 0, 1 and 2 match the order of the requests.
TEST(Resource, MissingFileAndMalformedTemplateFailNamingThePath) {
    ResourceWorld w;
    // The text stops after a comma with the object still open, so the file is found and read but
    // cannot be parsed.
    w.WriteAsset("Assets/Entities/Broken.prefab", "{ \"name\": \"Car\", ");
    w.WriteAsset("Assets/Entities/Good.prefab", "{ \"name\": \"Car\" }");
    w.Load("Assets/Entities/Missing.prefab");
    w.Load("Assets/Entities/Broken.prefab");
    w.Load("Assets/Entities/Good.prefab");
    w.Step();
    ASSERT_EQ(w.outcomes.size(), 3u);
    std::string root = w.dir.Path().string();
    EXPECT_FALSE(w.outcomes[0].ok);
    // The message holds the full path on disk, not just the asset name that was asked for.
    EXPECT_NE(w.outcomes[0].error.find(root + "/Assets/Entities/Missing.prefab"), std::string::npos) << w.outcomes[0].error;
    EXPECT_FALSE(w.outcomes[1].ok);
    EXPECT_NE(w.outcomes[1].error.find("Broken.prefab"), std::string::npos) << w.outcomes[1].error;
    EXPECT_NE(w.outcomes[1].error.find("malformed JSON"), std::string::npos) << w.outcomes[1].error;
    ASSERT_TRUE(w.outcomes[2].ok);
    auto json = std::dynamic_pointer_cast<JsonAsset>(w.outcomes[2].asset);
    ASSERT_TRUE(json);
    EXPECT_EQ(json->json().value("name", ""), "Car");
}

// The file changes on disk between loads, so the content returned shows whether it came from the
// cache or from a fresh read.
TEST(Resource, CachedAssetsAreReadAgainAfterUnloading) {
    ResourceWorld w;
    w.WriteAsset("Assets/GameMain/Configs/Note.bytes", "one");
    std::string error;
    auto first = std::dynamic_pointer_cast<TextAsset>(w.Resources().LoadAssetNow("Assets/GameMain/Configs/Note.bytes", &error));
    ASSERT_TRUE(first) << error;
    w.WriteAsset("Assets/GameMain/Configs/Note.bytes", "two");
    // Pointer equality: the cached object comes back although the file now says "two".
    EXPECT_EQ(w.Resources().LoadAssetNow("Assets/GameMain/Configs/Note.bytes", nullptr), first);
    // The test still holds first here, and that does not keep the cached entry: the next load
    // reads the file again.
    w.Resources().UnloadUnusedAssets();
    auto second = std::dynamic_pointer_cast<TextAsset>(w.Resources().LoadAssetNow("Assets/GameMain/Configs/Note.bytes", nullptr));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->bytes(), "two");
}

// Walks package mode through its stages: before initialisation, ready, and asked to initialise
// again.
TEST(Resource, PackageModeLoadsOnlyIndexedAssetsOnceInitialised) {
    ResourceWorld w(ResourceMode::Package);
    w.WriteAsset("Assets/GameMain/a.txt", "a");
    EXPECT_FALSE(w.Resources().ResourcesReady());
    // A load asked for too early is not held back until the package is ready. It fails in the next
    // step.
    w.Load("Assets/GameMain/a.txt");
    w.Step();
    ASSERT_EQ(w.outcomes.size(), 1u);
    EXPECT_FALSE(w.outcomes[0].ok);
    EXPECT_NE(w.outcomes[0].error.find("not initialised"), std::string::npos) << w.outcomes[0].error;

    int ready = 0;
    w.Resources().InitResources([&] { ++ready; });
    // The callback never runs inside InitResources in this mode. It comes with the next step.
    EXPECT_EQ(ready, 0);
    w.Step();
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(w.Resources().ResourcesReady());
    EXPECT_TRUE(w.Resources().HasAsset("Assets/GameMain/a.txt"));

    w.WriteAsset("Assets/GameMain/late.txt", "late");  // not in the index built at start-up
    EXPECT_FALSE(w.Resources().HasAsset("Assets/GameMain/late.txt"));
    // Emptied so that indices 0 and 1 below belong to the two new loads.
    w.outcomes.clear();
    w.Load("Assets/GameMain/a.txt");
    w.Load("Assets/GameMain/late.txt");
    w.Step();
    ASSERT_EQ(w.outcomes.size(), 2u);
    EXPECT_TRUE(w.outcomes[0].ok) << w.outcomes[0].error;
    EXPECT_FALSE(w.outcomes[1].ok);
    EXPECT_NE(w.outcomes[1].error.find("not in the resource package"), std::string::npos) << w.outcomes[1].error;

    w.Resources().InitResources([&] { ++ready; });  // asking again once ready still answers
    EXPECT_EQ(ready, 1);
    w.Step();
    EXPECT_EQ(ready, 2);
}

// No step is taken: in editor mode the callback runs inside InitResources itself, unlike in
// package mode, so callers must cope with both orders.
TEST(Resource, EditorModeIsReadyAtOnce) {
    ResourceWorld w;
    int ready = 0;
    w.Resources().InitResources([&] { ++ready; });
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(w.Resources().ResourcesReady());
}
