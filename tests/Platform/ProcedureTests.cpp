// The procedure state machine and the framework configuration.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Core/Log.h"
#include "Platform/Framework/Config.h"
#include "Platform/Framework/Procedure.h"

#include "EngineWorld.h"

using namespace Platform;

namespace {

using Journal = std::vector<std::string>;

// Writes each lifecycle callback into a shared journal, so a test can compare the exact order of
// calls across several procedures. The journal is held by reference and must outlive the
// procedures, because OnLeave and OnDestroy still write to it during shutdown.
class ProcedureBase : public Procedure {
public:
    explicit ProcedureBase(Journal& j) : m_Journal(j) {}
    void OnInit() override { Note("OnInit"); }
    void OnEnter() override { Note("OnEnter"); }
    void OnLeave(bool isShutdown) override { Note(isShutdown ? "OnLeave(shutdown)" : "OnLeave"); }
    void OnDestroy() override { Note("OnDestroy"); }

protected:
    // Entries read like "ProcedureLaunch.OnEnter"; Name() supplies the class name, so derived
    // classes needn't pass one.
    void Note(const std::string& call) { m_Journal.push_back(Name() + "." + call); }
    Journal& m_Journal;
};

class ProcedureLaunch;
// Declared ahead because ProcedureLaunch names it as the target of its change before the class is
// defined.
class ProcedureRace;

class ProcedureLaunch : public ProcedureBase {
public:
    using ProcedureBase::ProcedureBase;
    void OnUpdate(float elapseSeconds, float) override {
        Note("OnUpdate");
        // The limit sits just under 3/60 = 0.05 s, so rounding in the summed frame times can't
        // delay the change by a frame. After two updates the time is about 0.033, after three
        // about 0.05. The note comes first, so the third update is logged before OnLeave.
        if (Owner()->CurrentProcedureTime() >= 0.049f) ChangeProcedure<ProcedureRace>();
    }
};

class ProcedureRace : public ProcedureBase {
public:
    using ProcedureBase::ProcedureBase;
};

// Never given to Initialize, so the manager has no instance of it.
class ProcedureUnknown : public Procedure {};

/// Holds the journal; a base listed before the engine, so it outlives the engine's shutdown calls.
struct JournalHolder {
    Journal journal;
};

// Bases are built in the order listed and destroyed in reverse, after the members. The journal
// therefore exists before the engine and is still there when the engine goes; swapping the two
// bases would break that.
struct ProcedureWorld : JournalHolder, EngineWorld {
    ProcedureWorld() {
        // Initialize calls OnInit on each procedure in list order but enters none; the current
        // procedure stays null until StartProcedure.
        engine.Procedure().Initialize({std::make_shared<ProcedureLaunch>(journal), std::make_shared<ProcedureRace>(journal)});
    }
    TraceRecorder trace;
};

}  // namespace

TEST(Procedure, ChangesLeaveTheOldProcedureEnterTheNewOneAndTraceIt) {
    ProcedureWorld w;
    ProcedureManager& procedures = w.engine.Procedure();
    EXPECT_EQ(w.journal, (Journal{"ProcedureLaunch.OnInit", "ProcedureRace.OnInit"}));
    EXPECT_EQ(procedures.CurrentProcedure(), nullptr);
    w.journal.clear();

    procedures.StartProcedure<ProcedureLaunch>();
    EXPECT_EQ(procedures.CurrentProcedure(), procedures.GetProcedure<ProcedureLaunch>());
    w.Step(3);  // 3/60 s of game time: the launch procedure hands over in its third update
    EXPECT_EQ(w.journal, (Journal{"ProcedureLaunch.OnEnter", "ProcedureLaunch.OnUpdate", "ProcedureLaunch.OnUpdate",
                                  "ProcedureLaunch.OnUpdate", "ProcedureLaunch.OnLeave", "ProcedureRace.OnEnter"}));
    EXPECT_EQ(procedures.CurrentProcedure(), procedures.GetProcedure<ProcedureRace>());
    // The clock restarts with the change, and the new procedure gets no update in the frame that
    // enters it. Two more steps then give exactly 2/60 s.
    EXPECT_FLOAT_EQ(procedures.CurrentProcedureTime(), 0.f);
    w.Step(2);
    EXPECT_NEAR(procedures.CurrentProcedureTime(), 2.f / 60.f, 1e-6f);

    auto enters = w.trace.Named("procedure.enter");
    ASSERT_EQ(enters.size(), 2u);
    EXPECT_EQ(enters[0]["name"], "ProcedureLaunch");
    EXPECT_EQ(enters[1]["name"], "ProcedureRace");
    EXPECT_EQ(enters[1]["frame"], 3);
}

TEST(Procedure, UnknownProcedureIsRefusedWithALogLine) {
    ProcedureWorld w;
    w.engine.Procedure().StartProcedure<ProcedureRace>();
    // Starts after the valid procedure has been entered, so what it captures comes from the
    // refused change.
    LogCapture capture;
    w.engine.Procedure().ChangeTo(typeid(ProcedureUnknown));
    EXPECT_TRUE(capture.Contains({"ProcedureUnknown", "not known"}));
    // A refused change leaves the running procedure in place instead of leaving it first and then
    // finding no successor.
    EXPECT_EQ(w.engine.Procedure().CurrentProcedure(), w.engine.Procedure().GetProcedure<ProcedureRace>());
    EXPECT_EQ(w.engine.Procedure().GetProcedure<ProcedureUnknown>(), nullptr);
}

TEST(Procedure, ShutdownLeavesTheCurrentOneAndDestroysAllOnce) {
    ProcedureWorld w;
    w.engine.Procedure().StartProcedure<ProcedureRace>();
    w.journal.clear();
    w.engine.Procedure().Shutdown();
    // The second call must add nothing to the journal. Only the current procedure is left, with
    // the shutdown flag set, and then all are destroyed in the order they were given to
    // Initialize.
    w.engine.Procedure().Shutdown();
    EXPECT_EQ(w.journal, (Journal{"ProcedureRace.OnLeave(shutdown)", "ProcedureLaunch.OnDestroy", "ProcedureRace.OnDestroy"}));
    EXPECT_EQ(w.engine.Procedure().CurrentProcedure(), nullptr);
    w.Step();  // nothing left to update
}

TEST(Procedure, ShortTypeNameDropsTheNamespaces) {
    EXPECT_EQ(ShortTypeName(typeid(Platform::ProcedureManager)), "ProcedureManager");
    EXPECT_EQ(ShortTypeName(typeid(int)), "int");
}

TEST(Config, ValuesAreReadFromTheThirdColumnWithTypedDefaults) {
    EngineWorld w;
    ConfigManager& config = w.engine.Config();
    std::string error;
    ASSERT_TRUE(
        config.ParseData("# name\tnote\tvalue\n"
                         "\tScreen\tnote\tMain\r\n"
                         "\n"
                         "\tLives\t\t3\n"
                         "\tSpeed\t\t2.5\n"
                         "\tSound\t\tTRUE\n",
                         "Assets/Config.txt", &error))
        << error;
    EXPECT_EQ(config.Count(), 4);
    EXPECT_EQ(config.GetString("Screen"), "Main");
    EXPECT_EQ(config.GetInt("Lives"), 3);
    EXPECT_FLOAT_EQ(config.GetFloat("Speed"), 2.5f);
    // The flag is written as TRUE in the data, so its letter case must not matter.
    EXPECT_TRUE(config.GetBool("Sound"));
    EXPECT_EQ(config.GetInt("Screen", -1), -1);  // not a number: the default
    EXPECT_EQ(config.GetString("Missing", "none"), "none");
    EXPECT_FALSE(config.HasConfig("Missing"));

    // The first line is valid and the second lacks its value, which shows both that line numbers
    // start at 1 and that parsing must finish before anything is stored.
    EXPECT_FALSE(config.ParseData("\tGood\t\t1\n\tBroken\n", "Assets/Bad.txt", &error));
    EXPECT_NE(error.find("'Assets/Bad.txt' line 2"), std::string::npos) << error;
    EXPECT_FALSE(config.HasConfig("Good"));  // a bad file adds nothing
}

TEST(Config, ReadDataLoadsAsynchronouslyAndReportsTheOutcome) {
    EngineWorld w;
    w.WriteAsset("Assets/GameMain/Configs/Default.txt", "\tLevelCount\t\t30\n");
    w.WriteAsset("Assets/GameMain/Configs/Broken.txt", "\tLevelCount\n");
    std::vector<std::string> outcomes;
    // The cast is sound because a handler receives only events raised under the id it subscribed
    // to.
    w.engine.Event().Subscribe(LoadConfigSuccessEventArgs::EventId(), [&](Object*, const GameEventArgs& e) {
        outcomes.push_back("ok " + static_cast<const LoadConfigSuccessEventArgs&>(e).ConfigAssetName);
    });
    w.engine.Event().Subscribe(LoadConfigFailureEventArgs::EventId(), [&](Object*, const GameEventArgs& e) {
        auto& f = static_cast<const LoadConfigFailureEventArgs&>(e);
        outcomes.push_back("failed " + f.ConfigAssetName + ": " + f.ErrorMessage);
    });
    LogCapture capture;
    w.engine.Config().ReadData("Assets/GameMain/Configs/Default.txt", 0);
    w.engine.Config().ReadData("Assets/GameMain/Configs/Broken.txt", 0);
    // This asset was never written, so the failure comes from loading, whereas Broken.txt loads
    // and fails in parsing.
    w.engine.Config().ReadData("Assets/GameMain/Configs/Gone.txt", 0);
    // ReadData only starts the load; no value is visible until the engine has stepped.
    EXPECT_FALSE(w.engine.Config().HasConfig("LevelCount"));
    w.Step(2);
    ASSERT_EQ(outcomes.size(), 3u);
    // Outcomes are expected in the order of the requests, one per file.
    EXPECT_EQ(outcomes[0], "ok Assets/GameMain/Configs/Default.txt");
    EXPECT_NE(outcomes[1].find("Broken.txt' line 1"), std::string::npos) << outcomes[1];
    EXPECT_NE(outcomes[2].find("failed Assets/GameMain/Configs/Gone.txt"), std::string::npos) << outcomes[2];
    // The value from Default.txt survives the two failures that follow it.
    EXPECT_EQ(w.engine.Config().GetInt("LevelCount"), 30);
    EXPECT_TRUE(capture.Contains({"cannot load configuration", "Gone.txt"}));
}
