// The variant record by kind: every kind a record can hold (an absent text
// or vector, and a code the host does not define, among them) through every
// conversion, and every way of storing a new value into it, the wrapper's
// and the library's plain-record ones, with the ledger read after each: a
// payload the new value replaces is freed once, the new one is the only
// block left, and nothing is read through a null payload.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/malloc_iface.h"
#include "host/multi_parm.h"
#include "lib/messages/multi_parm_assign.h"
#include "support/library_fixture.h"

namespace {

// The two absent kinds keep a text or vector code with a null pointer, so code that trusts the
// type alone would dereference null. kUnknown stands apart from kUndefined because it carries a
// code and a value of its own.
enum class Held { kUndefined, kInteger, kFloat, kText, kAbsentText, kVector, kAbsentVector, kTrue, kFalse, kUnknown };

// Kept by hand beside the enum: both store tests loop over this list, so an enumerator left out
// here is skipped without any failure. A new kind also needs a branch in NameOf and in Record, and
// a row in the conversion table.
const Held kEveryKind[] = {Held::kUndefined, Held::kInteger,      Held::kFloat, Held::kText,  Held::kAbsentText,
                           Held::kVector,    Held::kAbsentVector, Held::kTrue,  Held::kFalse, Held::kUnknown};

// Gives the label for SCOPED_TRACE, so a failure inside a loop names the record it came from. The
// switch has no default, which lets a compiler that warns about unhandled enumerators point at a
// kind that was forgotten.
const char* NameOf(Held held) {
    switch (held) {
        case Held::kUndefined:
            return "undefined";
        case Held::kInteger:
            return "integer -7";
        case Held::kFloat:
            return "float 2.5";
        case Held::kText:
            return "text \"1.5, 2, 3\"";
        case Held::kAbsentText:
            return "text, absent";
        case Held::kVector:
            return "vector (1, 2, 3)";
        case Held::kAbsentVector:
            return "vector, absent";
        case Held::kTrue:
            return "boolean 1";
        case Held::kFalse:
            return "boolean 0";
        case Held::kUnknown:
            return "code 9";
    }
    return "?";
}

// The type is tested before the pointer because the members share storage: the bytes of integer -7
// would otherwise pass for a non-null pointer. For the same reason psz can stand for the vector
// pointer here.
bool OwnsPayload(const sMultiParm& record) {
    return (record.type == kMT_String || record.type == kMT_Vector) && record.psz != nullptr;
}

class MultiParmKindsTest : public LibraryTest {
protected:
    // A record of that kind, its payload (if any) from the host allocator.
    sMultiParm Record(Held held) {
        // Value-initialised, so the undefined record carries zero bytes and not leftovers from the
        // stack.
        sMultiParm record{};
        switch (held) {
            case Held::kUndefined:
                record.type = kMT_Undef;
                break;
            case Held::kInteger:
                record.type = kMT_Int;
                record.i = -7;
                break;
            case Held::kFloat:
                record.type = kMT_Float;
                record.f = 2.5f;
                break;
            case Held::kText:
                record.type = kMT_String;
                // The payload has to come from the host allocator, since the code under test gives
                // it back there and the ledger counts it.
                record.psz = host.AllocText("1.5, 2, 3");
                break;
            case Held::kAbsentText:
                record.type = kMT_String;
                record.psz = nullptr;
                break;
            case Held::kVector:
                record.type = kMT_Vector;
                // Room for one vector, filled by the assignment below. It counts as one live block
                // until the store under test or the wrapper's destructor frees it.
                record.pVector = static_cast<mxs_vector*>(host.Malloc()->Alloc(sizeof(mxs_vector)));
                *record.pVector = mxs_vector{1.0f, 2.0f, 3.0f};
                break;
            case Held::kAbsentVector:
                record.type = kMT_Vector;
                record.pVector = nullptr;
                break;
            case Held::kTrue:
                record.type = kMT_Bool;
                record.i = 1;
                break;
            case Held::kFalse:
                record.type = kMT_Bool;
                record.i = 0;
                break;
            case Held::kUnknown:
                // The value 5 is deliberately not zero: the conversion table expects 0, 0.0, an
                // empty text and false for this kind, so a conversion that read the value despite
                // the unknown code would show up.
                record.type = 9;
                record.i = 5;
                break;
        }
        return record;
    }
    // A wrapper that owns a record of that kind.
    void Hold(cMultiParm& wrapper, Held held) { static_cast<sMultiParm&>(wrapper) = Record(held); }

    // The one block a result may own, and no other.
    void ExpectOnlyItsOwnPayload(const sMultiParm& record) {
        // Counts all live blocks in the ledger, so it holds only while the checked record is the
        // sole owner in the test. A leaked old payload gives 2 instead of 1, or 1 instead of 0
        // when the new value owns nothing.
        EXPECT_EQ(host.ledger.LiveBlocks(), OwnsPayload(record) ? 1u : 0u);
    }
};

// All five conversions run on the same wrapper in turn, so a conversion that changed the record
// would upset the ones after it.
TEST_F(MultiParmKindsTest, EveryKindThroughEveryConversion) {
    struct Case {
        Held held;
        int asInt;
        float asFloat;
        const char* asText;  // null: the conversion gives a null pointer
        bool asVector;       // a vector comes out, (1, 2, 3) or (1.5, 2, 3)
        bool asBool;
    };
    // The two payload kinds behave differently: the text "1.5, 2, 3" reads as 1, 1.5, true and a
    // vector, while a real vector reads as 0, 0.0 and false as a number or boolean. The absent
    // ones differ too: an absent text converts to a null pointer, an absent vector to an empty
    // text.
    const Case cases[] = {
        {Held::kUndefined, 0, 0.0f, "", false, false},
        {Held::kInteger, -7, -7.0f, "-7", false, true},
        {Held::kFloat, 2, 2.5f, "2.500000000000", false, true},
        {Held::kText, 1, 1.5f, "1.5, 2, 3", true, true},
        {Held::kAbsentText, 0, 0.0f, nullptr, false, false},
        {Held::kVector, 0, 0.0f, "(1.000000,2.000000,3.000000)", true, false},
        {Held::kAbsentVector, 0, 0.0f, "", false, false},
        {Held::kTrue, 1, 1.0f, "1", false, true},
        {Held::kFalse, 0, 0.0f, "0", false, false},
        {Held::kUnknown, 0, 0.0f, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c.held));
        // Built anew on each pass, so its destructor returns the payload before the next kind is
        // made.
        cMultiParm value;
        Hold(value, c.held);
        EXPECT_EQ(static_cast<int>(value), c.asInt);
        EXPECT_EQ(static_cast<float>(value), c.asFloat);
        // Checked before any other text conversion runs, because numbers are written into a buffer
        // that all wrappers share.
        const char* text = value;
        if (c.asText == nullptr) {
            EXPECT_EQ(text, nullptr);
        } else {
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, c.asText);
        }
        const mxs_vector* vector = value;
        EXPECT_EQ(vector != nullptr, c.asVector);
        if (vector != nullptr) {
            // x is left out because it differs by source: 1 from the vector record, 1.5 from the
            // text.
            EXPECT_EQ(vector->y, 2.0f);
            EXPECT_EQ(vector->z, 3.0f);
        }
        EXPECT_EQ(static_cast<bool>(value), c.asBool);
    }
    // Called directly, since a null text has to be answered with false and not read.
    EXPECT_FALSE(TextReadsTrue(nullptr));
}

// A way of storing a new value, and the kind it leaves.
struct Store {
    const char* what;
    // The host is passed in for the stores that hand over a block they allocate themselves; the
    // others ignore it.
    std::function<void(cMultiParm&, sim::SimHost&)> store;
    // A plain integer and not an enumerator, as one row expects the undefined code 9.
    int32_t kind;
};

// Runs 18 stores over 10 kinds, 180 pairs, each with a wrapper of its own.
TEST_F(MultiParmKindsTest, EveryStoreOverEveryKindFreesWhatItReplacesOnce) {
    // Captured by reference in two of the stores, so it must outlive the table.
    const mxs_vector position{4.0f, 5.0f, 6.0f};
    const Store stores[] = {
        {"= int", [](cMultiParm& v, sim::SimHost&) { v = 3; }, kMT_Int},
        {"= long", [](cMultiParm& v, sim::SimHost&) { v = 3L; }, kMT_Int},
        {"= float", [](cMultiParm& v, sim::SimHost&) { v = 1.5f; }, kMT_Float},
        {"= double", [](cMultiParm& v, sim::SimHost&) { v = 1.5; }, kMT_Float},
        {"= text", [](cMultiParm& v, sim::SimHost&) { v = "new"; }, kMT_String},
        {"= null text", [](cMultiParm& v, sim::SimHost&) { v = static_cast<const char*>(nullptr); }, kMT_String},
        {"= vector", [&position](cMultiParm& v, sim::SimHost&) { v = position; }, kMT_Vector},
        {"= null vector", [](cMultiParm& v, sim::SimHost&) { v = static_cast<const mxs_vector*>(nullptr); },
         kMT_Vector},
        {"= integer record", [](cMultiParm& v, sim::SimHost&) { v = static_cast<const sMultiParm&>(cMultiParm(8)); },
         kMT_Int},
        {"= text record", [](cMultiParm& v, sim::SimHost&) { v = cMultiParm("copied"); }, kMT_String},
        {"= vector record",
         [&position](cMultiParm& v, sim::SimHost&) { v = static_cast<const sMultiParm&>(cMultiParm(position)); },
         kMT_Vector},
        {"= code-9 record",
         [](cMultiParm& v, sim::SimHost&) {
             // Assignment keeps a code it does not know, so the wrapper ends with type 9 and owns
             // nothing, yet the old payload still has to be freed.
             sMultiParm odd{};
             odd.type = 9;
             v = odd;
         },
         9},
        {"Set(int)", [](cMultiParm& v, sim::SimHost&) { v.Set(4); }, kMT_Int},
        {"Set(float)", [](cMultiParm& v, sim::SimHost&) { v.Set(4.5f); }, kMT_Float},
        {"Set(bool)", [](cMultiParm& v, sim::SimHost&) { v.Set(true); }, kMT_Bool},
        {"Set(text)", [](cMultiParm& v, sim::SimHost& host) { v.Set(host.AllocText("taken")); }, kMT_String},
        {"Set(vector)",
         [](cMultiParm& v, sim::SimHost& host) {
             // Set keeps this very block instead of copying it, so a vector on the stack would
             // later be handed to the host's Free.
             auto* taken = static_cast<mxs_vector*>(host.Malloc()->Alloc(sizeof(mxs_vector)));
             *taken = mxs_vector{7.0f, 8.0f, 9.0f};
             v.Set(taken);
         },
         kMT_Vector},
        {"Unset", [](cMultiParm& v, sim::SimHost&) { v.Unset(); }, kMT_Undef},
    };
    for (const Held held : kEveryKind) {
        for (const Store& s : stores) {
            SCOPED_TRACE(std::string(s.what) + " over " + NameOf(held));
            {
                // The inner scope ends the wrapper's life before the balance check, so the
                // destructor's free is part of what is tested.
                cMultiParm value;
                Hold(value, held);
                s.store(value, host);
                EXPECT_EQ(value.type, s.kind);
                // Holds for null input as well: "= null text" must leave an empty text and "= null
                // vector" a zero vector, not a null payload.
                if (s.kind == kMT_String || s.kind == kMT_Vector) {
                    EXPECT_NE(value.psz, nullptr);
                }
                ExpectOnlyItsOwnPayload(value);
            }
            ExpectBalanced();
        }
    }
}

// The same rule for the functions that work on a bare sMultiParm, which has no destructor to clean
// up after them.
TEST_F(MultiParmKindsTest, TheLibrarysStoresIntoAPlainRecordOverEveryKind) {
    const mxs_vector position{4.0f, 5.0f, 6.0f};
    struct PlainStore {
        const char* what;
        std::function<void(sMultiParm*)> store;
        int32_t kind;
    };
    const PlainStore stores[] = {
        {"MultiParmAssignInt", [](sMultiParm* r) { MultiParmAssignInt(r, 3); }, kMT_Int},
        {"MultiParmAssignFloat", [](sMultiParm* r) { MultiParmAssignFloat(r, 1.5f); }, kMT_Float},
        {"MultiParmAssignString", [](sMultiParm* r) { MultiParmAssignString(r, "new"); }, kMT_String},
        {"MultiParmAssignVector", [&position](sMultiParm* r) { MultiParmAssignVector(r, &position); }, kMT_Vector},
    };
    for (const Held held : kEveryKind) {
        for (const PlainStore& s : stores) {
            SCOPED_TRACE(std::string(s.what) + " over " + NameOf(held));
            sMultiParm record = Record(held);
            s.store(&record);
            EXPECT_EQ(record.type, s.kind);
            ExpectOnlyItsOwnPayload(record);
            // Nothing else frees a plain record, so the test does it by hand before the balance
            // check. psz serves for the vector too, as both pointers occupy the same storage.
            if (OwnsPayload(record)) g_pMalloc->Free(record.psz);
            ExpectBalanced();
        }
    }
}

}  // namespace
