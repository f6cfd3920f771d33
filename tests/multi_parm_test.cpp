// cMultiParm and cScrStr: conversions by kind, ownership of payloads (freed
// once, with the host allocator), and the aliasing cases that must not read
// freed memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "host/malloc_iface.h"
#include "host/multi_parm.h"
#include "host/scr_str.h"
#include "sim/core_objects.h"
#include "support/library_fixture.h"

namespace {

class MultiParmTest : public LibraryTest {
protected:
    char* HostText(const char* text) { return host.AllocText(text); }
};

// Copies the text at once, because a later conversion may overwrite the shared buffer. A null
// result becomes "<null>", since a std::string must not be built from a null pointer and the
// marker keeps null apart from an empty text.
std::string Text(const cMultiParm& value) {
    const char* text = value;
    return text ? text : "<null>";
}

TEST_F(MultiParmTest, ConversionsOfScalarKinds) {
    struct Case {
        const char* label;
        // A function and not a ready value, so the wrapper is built inside the loop under its
        // trace label and destroyed at the end of the pass.
        cMultiParm (*make)();
        int asInt;
        float asFloat;
        const char* asText;
        bool asBool;
    };
    // Integer and float parsing stop at different places: "-7.5e1" gives -7, as the integer ends
    // at the point, but -75 as a float. The boolean of a text follows its own rule, so the same
    // text is false although its number is not zero, and "yes" is false while "true" is true. The
    // double 0.1 is stored as a float, hence "0.100000001490".
    const Case cases[] = {
        {"undefined", [] { return cMultiParm(); }, 0, 0.0f, "", false},
        {"integer 42", [] { return cMultiParm(42); }, 42, 42.0f, "42", true},
        {"integer 0", [] { return cMultiParm(0); }, 0, 0.0f, "0", false},
        {"short -3", [] { return cMultiParm(static_cast<short>(-3)); }, -3, -3.0f, "-3", true},
        {"float 2.5", [] { return cMultiParm(2.5f); }, 2, 2.5f, "2.500000000000", true},
        {"float -2.5", [] { return cMultiParm(-2.5f); }, -2, -2.5f, "-2.500000000000", true},
        {"double 0.1", [] { return cMultiParm(0.1); }, 0, 0.1f, "0.100000001490", true},
        {"float 0", [] { return cMultiParm(0.0f); }, 0, 0.0f, "0.000000000000", false},
        {"text 12abc", [] { return cMultiParm("12abc"); }, 12, 12.0f, "12abc", true},
        {"text -7.5e1", [] { return cMultiParm("-7.5e1"); }, -7, -75.0f, "-7.5e1", false},
        {"text true", [] { return cMultiParm("true"); }, 0, 0.0f, "true", true},
        {"text False", [] { return cMultiParm("False"); }, 0, 0.0f, "False", false},
        {"text yes", [] { return cMultiParm("yes"); }, 0, 0.0f, "yes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        cMultiParm value = c.make();
        EXPECT_EQ(static_cast<int>(value), c.asInt);
        // Compared with a tolerance of a few units in the last place, unlike the integer above.
        EXPECT_FLOAT_EQ(static_cast<float>(value), c.asFloat);
        EXPECT_EQ(Text(value), c.asText);
        EXPECT_EQ(static_cast<bool>(value), c.asBool);
        // None of these rows yields a vector, not even the texts, which lack three comma-separated
        // numbers.
        EXPECT_EQ(static_cast<const mxs_vector*>(value), nullptr);
    }
}

// The text form is "1" or "0" and not "true" or "false".
TEST_F(MultiParmTest, BooleanKindConvertsLikeAnInteger) {
    cMultiParm value;
    value.Set(true);
    EXPECT_EQ(value.type, kMT_Bool);
    EXPECT_EQ(static_cast<int>(value), 1);
    EXPECT_EQ(Text(value), "1");
    EXPECT_TRUE(static_cast<bool>(value));
    value.Set(false);
    EXPECT_EQ(Text(value), "0");
    EXPECT_FALSE(static_cast<bool>(value));
}

// The commas are what counts: brackets and blanks are optional, but "1 2 3" without commas and
// "(1,2)" with two numbers give null.
TEST_F(MultiParmTest, TextsToVectors) {
    struct Case {
        const char* text;
        bool converts;
    };
    const Case cases[] = {
        {"(1,2,3)", true}, {"( 1, 2, 3 )", true}, {"1, 2, 3", true}, {"1,2,3", true},
        {"1 2 3", false},  {"(1,2)", false},      {"", false},       {"abc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cMultiParm value(c.text);
        const mxs_vector* vector = value;
        if (!c.converts) {
            EXPECT_EQ(vector, nullptr);
            continue;
        }
        ASSERT_NE(vector, nullptr);
        // The result is the static vVector and not a block of the wrapper's own. It must not be
        // freed, and the next text that converts writes to the same place.
        EXPECT_EQ(vector, &cMultiParm::vVector);
        EXPECT_FLOAT_EQ(vector->x, 1.0f);
        EXPECT_FLOAT_EQ(vector->y, 2.0f);
        EXPECT_FLOAT_EQ(vector->z, 3.0f);
    }
}

TEST_F(MultiParmTest, VectorKind) {
    const mxs_vector source{1.0f, 2.0f, 3.0f};
    cMultiParm value(source);
    EXPECT_EQ(value.type, kMT_Vector);
    EXPECT_EQ(Text(value), "(1.000000,2.000000,3.000000)");
    // A vector has no numeric reading, so it gives 0 and false although its components are not
    // zero.
    EXPECT_EQ(static_cast<int>(value), 0);
    EXPECT_FALSE(static_cast<bool>(value));
    const mxs_vector* held = value;
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, &source);  // a copy
    EXPECT_FLOAT_EQ(held->z, 3.0f);

    // A null source still makes a vector record, with a zeroed block of its own. That block and
    // the one held by value make the two live ones counted below.
    cMultiParm fromNull(static_cast<const mxs_vector*>(nullptr));
    EXPECT_EQ(Text(fromNull), "(0.000000,0.000000,0.000000)");
    EXPECT_EQ(host.ledger.LiveBlocks(), 2u);
}

TEST_F(MultiParmTest, NullOrEmptyTextGivesAFreshEmptyText) {
    // The cast picks the text constructor; a bare nullptr would fit the vector pointer as well.
    cMultiParm fromNull(static_cast<const char*>(nullptr));
    cMultiParm fromEmpty("");
    EXPECT_EQ(fromNull.type, kMT_String);
    EXPECT_EQ(Text(fromNull), "");
    EXPECT_EQ(fromEmpty.type, kMT_String);
    EXPECT_EQ(host.ledger.LiveBlocks(), 2u);  // each its own one-byte text
}

TEST_F(MultiParmTest, TextConversionsShareOneBuffer) {
    cMultiParm first(1), second(2);
    const char* a = first;
    const char* b = second;
    // Both pointers are the same buffer, so the first one now reads "2". A caller that needs two
    // number texts at once has to copy the first.
    EXPECT_EQ(a, b);
    EXPECT_STREQ(a, "2");
}

TEST_F(MultiParmTest, FloatConversionsOutOfIntegerRangeSaturate) {
    // 3.0e10 lies beyond the largest int, 2147483647. A plain C++ cast of such a float is
    // undefined, so the conversion has to clamp it first.
    EXPECT_EQ(static_cast<int>(cMultiParm(3.0e10f)), std::numeric_limits<int>::max());
    EXPECT_EQ(static_cast<int>(cMultiParm(-3.0e10f)), std::numeric_limits<int>::min());
    EXPECT_EQ(static_cast<int>(cMultiParm(std::numeric_limits<float>::quiet_NaN())), 0);
    // NaN gives 0 as an integer but true as a boolean, so the boolean is not derived from the
    // integer.
    EXPECT_TRUE(static_cast<bool>(cMultiParm(std::numeric_limits<float>::quiet_NaN())));
    // 1e300 fits a double but not a float, whose largest value is about 3.4e38, so narrowing it
    // gives infinity.
    EXPECT_TRUE(std::isinf(static_cast<float>(cMultiParm("1e300"))));
    EXPECT_EQ(static_cast<int>(cMultiParm("99999999999")), std::numeric_limits<int>::max());
}

TEST_F(MultiParmTest, CopiesDuplicatePayloads) {
    cMultiParm text("abc");
    cMultiParm textCopy(text);
    // Two wrappers sharing one pointer would both free it in their destructors.
    EXPECT_NE(textCopy.psz, text.psz);
    EXPECT_EQ(Text(textCopy), "abc");

    // Constructing from a text record with a null payload gives an empty text; Text would return
    // "<null>" if the null had been carried over.
    sMultiParm absentText{};
    absentText.type = kMT_String;
    absentText.psz = nullptr;
    cMultiParm fromAbsent(absentText);
    EXPECT_EQ(fromAbsent.type, kMT_String);
    EXPECT_EQ(Text(fromAbsent), "");

    sMultiParm unknownKind{};
    unknownKind.type = 9;
    unknownKind.i = 5;
    cMultiParm fromUnknown(unknownKind);
    // The constructor drops a code it does not know and clears the value, 5 becoming 0, in
    // contrast to the assignment further down.
    EXPECT_EQ(fromUnknown.type, kMT_Undef);
    EXPECT_EQ(fromUnknown.i, 0);

    cMultiParm assigned;
    assigned = unknownKind;  // assignment keeps any other kind bit for bit
    EXPECT_EQ(assigned.type, 9);
    EXPECT_EQ(assigned.i, 5);
}

TEST_F(MultiParmTest, AssignmentReleasesTheOldPayloadOnce) {
    cMultiParm value("first");
    value = 5;
    EXPECT_EQ(value.type, kMT_Int);
    // Checked while the wrapper is still alive, so the block was freed by the assignment and not
    // by the destructor.
    EXPECT_EQ(host.ledger.LiveBlocks(), 0u);
    value = "second";
    value = 2.5;
    EXPECT_EQ(value.type, kMT_Float);
    EXPECT_FLOAT_EQ(value.f, 2.5f);
    value = "third";
    value = mxs_vector{1, 2, 3};
    // The one block is the new vector; "third" has gone back.
    EXPECT_EQ(host.ledger.LiveBlocks(), 1u);
}

TEST_F(MultiParmTest, VectorAssignmentReusesTheHeldVector) {
    cMultiParm value(mxs_vector{1, 2, 3});
    // The address is kept so that reuse of the block can be told from a free followed by a new
    // allocation.
    mxs_vector* held = value.pVector;
    value = mxs_vector{4, 5, 6};
    EXPECT_EQ(value.pVector, held);
    EXPECT_FLOAT_EQ(value.pVector->x, 4.0f);
    // Null zeroes the held vector in place; the wrapper stays a vector and keeps its block.
    value = static_cast<const mxs_vector*>(nullptr);
    EXPECT_EQ(value.pVector, held);
    EXPECT_FLOAT_EQ(value.pVector->y, 0.0f);
}

TEST_F(MultiParmTest, SelfAssignmentAndOwnTextDoNotReadFreedMemory) {
    cMultiParm value("keep me");
    cMultiParm& same = value;  // through a reference, so the compiler lets the self-assignment stand
    value = same;              // self-assignment
    EXPECT_EQ(Text(value), "keep me");
    // The source is the payload about to be replaced. Freeing it before copying would read freed
    // memory, so the copy has to come first or the case be recognised.
    value = static_cast<const char*>(value.psz);  // its own text
    EXPECT_EQ(Text(value), "keep me");
    // The cast sends the same object through the overload for plain records, which has to
    // withstand aliasing too.
    value = static_cast<const sMultiParm&>(value);
    EXPECT_EQ(Text(value), "keep me");
    cMultiParm vector(mxs_vector{1, 2, 3});
    vector = vector.pVector;
    EXPECT_FLOAT_EQ(vector.pVector->z, 3.0f);
    // Freeing the old payload here would leave the wrapper holding a dead pointer, so the same
    // address has to be noticed.
    value.Set(value.psz);  // taking its own payload again keeps it
    EXPECT_EQ(Text(value), "keep me");
}

TEST_F(MultiParmTest, SetTakesHostAllocatedPayloadsWithoutCopying) {
    cMultiParm value;
    char* text = HostText("owned");
    value.Set(text);
    // The same address, so the wrapper now owns the caller's block and the test must not free it.
    EXPECT_EQ(value.psz, text);
    auto* vector = static_cast<mxs_vector*>(host.Malloc()->Alloc(sizeof(mxs_vector)));
    *vector = mxs_vector{1, 1, 1};
    value.Set(vector);  // frees "owned"
    EXPECT_EQ(value.pVector, vector);
    EXPECT_EQ(host.ledger.LiveBlocks(), 1u);
}

TEST_F(MultiParmTest, UnsetFreesOnlyOwnedPayloadsAndOnlyOnce) {
    cMultiParm number(7);
    // The value 7 shares storage with the pointers, so Unset has to go by the type before it
    // frees.
    number.Unset();
    EXPECT_EQ(number.type, kMT_Undef);

    cMultiParm text("once");
    text.Unset();
    // The first call left the type undefined, so the second finds nothing to free.
    text.Unset();
    EXPECT_EQ(text.type, kMT_Undef);
}

TEST_F(MultiParmTest, FailedAllocationLeavesTheWrapperUndefined) {
    auto* allocator = static_cast<sim::SimMalloc*>(host.Malloc());
    // The counter holds the calls made so far, so adding one hits the allocation in the
    // constructor below. The wrapper must then not stay a text with a null payload.
    host.faults.failAllocAt = allocator->AllocCalls() + 1;  // the very next Alloc fails
    cMultiParm text("lost");
    EXPECT_EQ(text.type, kMT_Undef);
    EXPECT_EQ(Text(text), "");
}

TEST_F(MultiParmTest, ScrStrHoldsWithoutCopyingAndFreesOnlyHostText) {
    cScrStr empty;
    // The empty holder points at the static _ChNil and not at null, so its text can be read
    // without a check.
    EXPECT_EQ(static_cast<const char*>(empty), cScrStr::_ChNil);
    EXPECT_TRUE(empty.IsEmpty());
    cScrStr fromNull(nullptr);
    EXPECT_EQ(static_cast<const char*>(fromNull), cScrStr::_ChNil);
    fromNull.Free();  // frees nothing

    const char* literal = "literal";
    // The pointer itself is kept, so the text must outlive the holder. Free is not called on this
    // one, as a literal does not come from the host allocator.
    cScrStr holder(literal);
    EXPECT_EQ(static_cast<const char*>(holder), literal);
    EXPECT_FALSE(holder.IsEmpty());

    cScrStr owned;
    owned = HostText("from host");
    EXPECT_EQ(host.ledger.LiveBlocks(), 1u);
    // Gives the block counted above back to the host.
    owned.Free();
}

}  // namespace
