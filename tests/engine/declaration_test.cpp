// Declarations: what a field says beyond its kind (default, range, choices, required) holds
// wherever the field is set by name, and a declaration cannot contradict itself.
#include "platform/declaration.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/scene_file/probes.h"

namespace plimo {
namespace {

using test::SceneFileNeeds;

// The defaults are read from the registered type without making a component here. A whole number
// field such as "lives" also keeps its default in the double `number`, hence the 3.0.
TEST(Declaration, MemberFieldsCarryTheirInitialValueAsDefault) {
    Registry r;
    const TypeInfo& t = r.behaviour<SceneFileNeeds>();
    EXPECT_EQ(t.field("speed")->defaultValue.number, 1.0);
    EXPECT_EQ(t.field("lives")->defaultValue.number, 3.0);
    EXPECT_EQ(t.field("gear")->defaultValue.text, "slow");
    EXPECT_TRUE(t.field("anchor")->required);
    EXPECT_FALSE(t.field("spare")->required);
    EXPECT_EQ(t.field("speed")->type.describe(), "a number from 0 to 10");
    EXPECT_EQ(t.field("lives")->type.describe(), "a whole number of 0 or more");
}

TEST(Declaration, LimitsHoldWhenAFieldIsSetByName) {
    Registry r;
    const TypeInfo& t = r.behaviour<SceneFileNeeds>();
    // One component takes all the cases in turn, so the values checked at the end are what the
    // accepted ones left after the refused ones were tried.
    SceneFileNeeds c;
    struct Case {
        const char* field;
        Value value;
        std::string error;  // "" when the value is taken
    };
    // Limits are inclusive: 10 and 0 are taken. Items of a list are counted from 0, so "item 1" is
    // the second one, 1.5.
    const Case cases[] = {
        {"speed", Value::of(10.0), ""},
        {"speed", Value::of(10.5), "expected a number from 0 to 10, found 10.5 (the default is 1)"},
        {"speed", Value::of(-0.5), "expected a number from 0 to 10, found -0.5 (the default is 1)"},
        {"lives", Value::of(0), ""},
        {"lives", Value::of(-1), "expected a whole number of 0 or more, found -1 (the default is 3)"},
        {"mix", Value::listOf({Value::of(0.0), Value::of(1.0)}), ""},
        {"mix", Value::listOf({Value::of(0.5), Value::of(1.5)}), "item 1: expected a number from 0 to 1, found 1.5"},
        {"gear", Value::of("fast"), ""},
        {"gear", Value::of("slwo"), "\"slwo\" is not one of \"slow\", \"fast\" (did you mean \"slow\"?)"},
        // Another kind is the conversion's to refuse, with its own message.
        {"speed", Value::of("fast"), "expected a number, found a text"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.field) + " " + k.error);
        // set() reports a refusal by returning its text instead of throwing; an empty text means
        // the value was stored.
        EXPECT_EQ(t.field(k.field)->set(c, k.value), k.error);
    }
    // Only the values taken are set.
    EXPECT_EQ(c.speed, 10.0f);
    EXPECT_EQ(c.lives, 0);
    // The refused list had a valid first item, 0.5, yet nothing of it was stored: a list is taken
    // whole or not at all.
    EXPECT_EQ(c.mix, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(c.gear, "fast");
}

// The initial value 20 breaks the declared range of 0 to 10, so a component left at its default
// would already be invalid.
class DefaultOutOfRange : public Behaviour {
public:
    static constexpr const char* kType = "defaultOutOfRange";
    static void declare(Declaration<DefaultOutOfRange>& d) { d.field("speed", &DefaultOutOfRange::speed).range(0, 10); }
    float speed = 20.0f;
};

// The member has no initialiser, so its default is an empty string, which is not among the
// choices.
class DefaultNotAChoice : public Behaviour {
public:
    static constexpr const char* kType = "defaultNotAChoice";
    static void declare(Declaration<DefaultNotAChoice>& d) { d.field("mode", &DefaultNotAChoice::mode, {"a", "b"}); }
    std::string mode;
};

// A number holds some value from the start, so "required" is accepted for references alone.
class RequiredNumber : public Behaviour {
public:
    static constexpr const char* kType = "requiredNumber";
    static void declare(Declaration<RequiredNumber>& d) { d.field("count", &RequiredNumber::count).required(); }
    int count = 0;
};

// Limits from 0 to 1 have no meaning for a text field and are refused whatever the default is.
class RangedText : public Behaviour {
public:
    static constexpr const char* kType = "rangedText";
    static void declare(Declaration<RangedText>& d) { d.field("name", &RangedText::name).range(0, 1); }
    std::string name;
};

// Registers T in a registry of its own, so the cases cannot affect each other, and returns the
// message of the refusal. A type that is accepted gives "", which fails the comparison in the
// test; an exception that is not a std::logic_error passes through.
template <class T>
std::string registrationError() {
    Registry r;
    try {
        r.behaviour<T>();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "";
}

// The refusal comes from registering the type alone, before a scene or component exists, and each
// message starts with the type's kType and the field name.
TEST(Declaration, ADeclarationThatContradictsItselfIsRefusedAtRegistration) {
    EXPECT_EQ(registrationError<DefaultOutOfRange>(),
              "defaultOutOfRange.speed: the default lies outside the declared limits: expected a number from 0 to 10, found 20");
    EXPECT_EQ(registrationError<DefaultNotAChoice>(),
              "defaultNotAChoice.mode: the default lies outside the declared limits: \"\" is not one of \"a\", \"b\"");
    EXPECT_EQ(registrationError<RequiredNumber>(), "requiredNumber.count: only a reference can be required");
    EXPECT_EQ(registrationError<RangedText>(), "rangedText.name: a range does not fit a field of this kind");
}

}  // namespace
}  // namespace plimo
