// The typed readers and the parameter cache inside a built module, reached
// through the probe class of the test module ParamProbe: ParamProbe.so
// beside the tests, and in linux32 the win32 build's ParamProbe.osm in the
// PE loader on a 1 MB stack (BRACKLE_TEST_PARAM_PROBE names it). The
// readers' values must not depend on the build's C library, and a look-up
// over inheritance must end, with the right value, however deep or shared
// the inheritance is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "sim/managers/property_manager.h"
#include "tests/support/module_fixture.h"

#ifndef BRACKLE_PARAM_PROBE_PATH
#error "BRACKLE_PARAM_PROBE_PATH must name the built probe module"
#endif

namespace {

constexpr int kProbe = 7;

class ParamProbe : public ScriptClassTest {
protected:
    std::string ModulePath() const override {
        const char* path = std::getenv("BRACKLE_TEST_PARAM_PROBE");
        return path != nullptr && path[0] != '\0' ? path : BRACKLE_PARAM_PROBE_PATH;
    }

    void SetUp() override {
        ModuleTest::SetUp();
        SetUpClass("KRParamProbe");
        host.world.Ensure(kProbe);
    }

    void SetNote(int obj, const std::string& text) {
        ASSERT_TRUE(host.Manager<sim::SimPropertyManager>()->DesignNote().Write(obj, text));
    }

    // The probe's reply to "<kind> <name>": the reader's value as the record carries it.
    sMultiParm Ask(int obj, const std::string& kind, const std::string& name) {
        if (instances.count(obj) == 0) {
            EXPECT_NE(scripts->Create(scriptClass, obj), nullptr);
            instances[obj] = true;
        }
        sim::Message message(kind + " " + name, 0, obj);
        sMultiParm reply{};
        EXPECT_EQ(scripts->Deliver(message, &reply), std::vector<long>{0}) << message.Name();
        return reply;
    }
    int AskInt(int obj, const std::string& name) {
        const sMultiParm reply = Ask(obj, "int", name);
        EXPECT_EQ(reply.type, kMT_Int);
        return reply.i;
    }
    uint32_t AskFloatBits(int obj, const std::string& name) {
        const sMultiParm reply = Ask(obj, "float", name);
        EXPECT_EQ(reply.type, kMT_Float);
        return reply.bits;
    }

    std::map<int, bool> instances;
};

uint32_t BitsOf(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct FloatCase {
    const char* value;
    float expected;  // compared bit for bit: the sign of a zero counts
};

TEST_F(ParamProbe, FloatsReadTheSameOnEveryBuild) {
    const FloatCase cases[] = {
        {"1.5e2", 150.0f},
        {"-2.5", -2.5f},
        {"abc", 0.0f},
        {"", 0.0f},
        // A sign with no digits holds no number: 0, never -0.
        {"-x", 0.0f},
        {"-", 0.0f},
        {"+", 0.0f},
        {"-.", 0.0f},
        {"- 1", 0.0f},
        // A number that is zero keeps its sign.
        {"-0", -0.0f},
    };
    for (const FloatCase& each : cases) {
        SetNote(kProbe, std::string("f=") + each.value);
        EXPECT_EQ(AskFloatBits(kProbe, "f"), BitsOf(each.expected)) << "f=" << each.value;
    }
}

TEST_F(ParamProbe, ALookUpOnA20000DeepChainFindsTheFarEnd) {
    // kProbe <- 1001 <- 1002 <- ... <- 21000: the value on the last one.
    const int depth = 20000;
    host.world.Ensure(kProbe).archetype = 1001;
    for (int id = 1001; id < 1000 + depth; ++id) host.world.Ensure(id).archetype = id + 1;
    host.world.Ensure(1000 + depth);
    SetNote(1000 + depth, "deep=42");
    EXPECT_EQ(AskInt(kProbe, "deep"), 42);
    EXPECT_EQ(AskInt(kProbe, "absent"), -1);
}

TEST_F(ParamProbe, ALookUpOnA26LevelLadderOfSharedAncestorsEnds) {
    // Each level's two objects inherit from both of the next level's
    // (archetype and metaproperty): 2^26 paths, 53 objects.
    const int levels = 26;
    auto left = [](int level) { return 2000 + 2 * level; };
    auto right = [](int level) { return 2001 + 2 * level; };
    for (int level = 1; level <= levels; ++level) {
        for (int obj : {left(level), right(level)}) {
            sim::WorldObject& object = host.world.Ensure(obj);
            if (level < levels) {
                object.archetype = left(level + 1);
                object.metaProperties = {right(level + 1)};
            }
        }
    }
    sim::WorldObject& probe = host.world.Ensure(kProbe);
    probe.archetype = left(1);
    probe.metaProperties = {right(1)};
    SetNote(left(levels), "rung=26");
    EXPECT_EQ(AskInt(kProbe, "rung"), 26);
    EXPECT_EQ(AskInt(kProbe, "absent"), -1);
}

}  // namespace
