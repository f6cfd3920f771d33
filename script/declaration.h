// sScriptDeclaration: what one script class says about itself, written once
// beside the class: the design-note parameters it reads (each with the one
// reader it reads it with, its default and a line of meaning), the quest
// variables it tests, reads or writes, and the messages it handles.
//
// The engine never sees a declaration. The module's class table file pairs
// each row with its class's declaration (or none) and lays them out, at
// compile time, as the declaration text (DeclarationText below) in a
// section of its own that the engine does not look at; the tools read that
// text from any module file, and the check of tests/support reads a run of
// the class against it. A class without a declaration builds and runs as
// before; the tools then say it declares nothing.
//
// Everything here is constexpr data over string literals: no state, no
// allocation; a bad declaration stops the build where the table is defined.
#ifndef BRACKLE_SCRIPT_DECLARATION_H
#define BRACKLE_SCRIPT_DECLARATION_H

#include <cstddef>
#include <cstdint>

#include "host/engine_text.h"

// The reader a script reads a note parameter with, as the library offers
// them: ParamGetString (text), ParamGetInt (integer), ParamGetFloat,
// KRParamGetBool (boolean), ParamGetTime (time), KRParamGetColor (colour),
// ParamGetObject (object), KRParamGetList (list).
enum class eParamReader : uint8_t { kText, kInteger, kFloat, kBoolean, kTime, kColour, kObject, kList };

// The reader's word in the declaration text and in what the tools show.
constexpr const char* ParamReaderWord(eParamReader reader) {
    switch (reader) {
        case eParamReader::kText:
            return "text";
        case eParamReader::kInteger:
            return "integer";
        case eParamReader::kFloat:
            return "float";
        case eParamReader::kBoolean:
            return "boolean";
        case eParamReader::kTime:
            return "time";
        case eParamReader::kColour:
            return "colour";
        case eParamReader::kObject:
            return "object";
        case eParamReader::kList:
            return "list";
    }
    return "";
}

// One design-note parameter a class reads. `defaultValue`: what the script
// uses when the note does not give it, as a designer would write it.
struct sNoteParamDecl {
    const char* name;
    eParamReader reader;
    const char* defaultValue;
    const char* meaning;
};

// What a class does with a quest variable: any of these, or'ed.
enum : uint8_t { kQuestTested = 1, kQuestRead = 2, kQuestWritten = 4 };

// One quest variable a class uses (names are case-sensitive, as the
// engine keeps them).
struct sQuestVarDecl {
    const char* name;
    uint8_t uses;
    const char* meaning;
};

struct sScriptDeclaration {
    bool declared;  // false: the class declares nothing (kDeclaresNothing)
    const sNoteParamDecl* params;
    size_t paramCount;
    const sQuestVarDecl* quests;
    size_t questCount;
    const char* const* messages;
    size_t messageCount;
};

// The place of a class that declares nothing (one written before
// declarations were): it builds and runs; the tools say so.
constexpr sScriptDeclaration kDeclaresNothing{false, nullptr, 0, nullptr, 0, nullptr, 0};

// One list of a declaration: an array (sized by itself), or nullptr for a
// list the class does not have.
template <class T>
struct sDeclarationList {
    const T* items;
    size_t count;
    constexpr sDeclarationList(std::nullptr_t) : items(nullptr), count(0) {}
    template <size_t N>
    constexpr sDeclarationList(const T (&array)[N]) : items(array), count(N) {}
};

// A declaration over its three lists, each an array or nullptr:
// Declare(kParams, nullptr, kMessages).
constexpr sScriptDeclaration Declare(sDeclarationList<sNoteParamDecl> params, sDeclarationList<sQuestVarDecl> quests,
                                     sDeclarationList<const char*> messages) {
    return sScriptDeclaration{true,         params.items,   params.count,  quests.items,
                              quests.count, messages.items, messages.count};
}

// ---------------------------------------------------------------------------
// The declaration text: what the module file carries for the tools. One
// record a line, its fields apart by tabs, the first field the record's
// name:
//   brackle-declarations<TAB>1           first line, the form's version
//   class<TAB>NAME                       a class of the table that declares
//   undeclared<TAB>NAME                  a class of the table that declares nothing
//   param<TAB>NAME<TAB>READER<TAB>DEFAULT<TAB>MEANING
//   quest<TAB>NAME<TAB>USES<TAB>MEANING  USES: words "tested" "read" "written" apart by blanks
//   message<TAB>NAME
//   end                                  last line
// The records after a "class" line belong to that class. The text ends with one
// NUL byte after "end\n".

constexpr const char* kDeclarationTextHead = "brackle-declarations\t1\n";
constexpr const char* kDeclarationTextEnd = "end\n";

namespace declaration_detail {

constexpr size_t Length(const char* text) {
    size_t n = 0;
    while (text != nullptr && text[n] != '\0') ++n;
    return n;
}

// True when `text` can stand as a field: no tab, no line break. `empty`:
// whether it may be empty (a default may; a name may not).
constexpr bool IsField(const char* text, bool empty) {
    if (text == nullptr) return false;
    if (text[0] == '\0') return empty;
    for (size_t i = 0; text[i] != '\0'; ++i) {
        if (text[i] == '\t' || text[i] == '\n' || text[i] == '\r') return false;
    }
    return true;
}

constexpr bool Same(const char* a, const char* b) {
    size_t k = 0;
    while (a[k] != '\0' && a[k] == b[k]) ++k;
    return a[k] == b[k];
}

constexpr bool IsReader(eParamReader reader) { return ParamReaderWord(reader)[0] != '\0'; }

// Writes the text into `out` (when not null) and returns its length
// (without the NUL). Both passes walk the same code, so the size and the
// bytes cannot disagree.
class Writer {
public:
    constexpr explicit Writer(char* out) : m_out(out) {}
    constexpr void Put(const char* text) {
        for (size_t i = 0; text[i] != '\0'; ++i) PutChar(text[i]);
    }
    constexpr void PutChar(char c) {
        if (m_out != nullptr) m_out[m_length] = c;
        ++m_length;
    }
    constexpr size_t Length() const { return m_length; }

private:
    char* m_out;
    size_t m_length = 0;
};

constexpr void PutUses(Writer& w, uint8_t uses) {
    bool first = true;
    const struct {
        uint8_t bit;
        const char* word;
    } kWords[] = {{kQuestTested, "tested"}, {kQuestRead, "read"}, {kQuestWritten, "written"}};
    for (const auto& each : kWords) {
        if ((uses & each.bit) == 0) continue;
        if (!first) w.PutChar(' ');
        w.Put(each.word);
        first = false;
    }
}

template <class Row>
constexpr size_t WriteText(const Row* rows, const sScriptDeclaration* declarations, size_t count, char* out) {
    Writer w(out);
    w.Put(kDeclarationTextHead);
    for (size_t i = 0; i < count; ++i) {
        const sScriptDeclaration* d = &declarations[i];
        if (!d->declared) {
            w.Put("undeclared\t");
            w.Put(rows[i].className);
            w.PutChar('\n');
            continue;
        }
        w.Put("class\t");
        w.Put(rows[i].className);
        w.PutChar('\n');
        for (size_t p = 0; p < d->paramCount; ++p) {
            const sNoteParamDecl& param = d->params[p];
            w.Put("param\t");
            w.Put(param.name);
            w.PutChar('\t');
            w.Put(ParamReaderWord(param.reader));
            w.PutChar('\t');
            w.Put(param.defaultValue);
            w.PutChar('\t');
            w.Put(param.meaning);
            w.PutChar('\n');
        }
        for (size_t q = 0; q < d->questCount; ++q) {
            w.Put("quest\t");
            w.Put(d->quests[q].name);
            w.PutChar('\t');
            PutUses(w, d->quests[q].uses);
            w.PutChar('\t');
            w.Put(d->quests[q].meaning);
            w.PutChar('\n');
        }
        for (size_t m = 0; m < d->messageCount; ++m) {
            w.Put("message\t");
            w.Put(d->messages[m]);
            w.PutChar('\n');
        }
    }
    w.Put(kDeclarationTextEnd);
    return w.Length();
}

}  // namespace declaration_detail

// What is wrong with the declarations of a table, the first found; "" when
// nothing is. A name, reader word or meaning that is missing or holds a tab
// or line break; a quest variable used no way; a parameter, quest variable
// or message given twice (parameter and message names without regard to
// case, as notes and the engine match them; quest variables with it).
// REQUIRES: `declarations` holds `count` entries, one per row.
constexpr const char* DeclarationProblem(const sScriptDeclaration* declarations, size_t count) {
    using declaration_detail::IsField;
    for (size_t i = 0; i < count; ++i) {
        const sScriptDeclaration* d = &declarations[i];
        if (!d->declared) continue;
        for (size_t p = 0; p < d->paramCount; ++p) {
            const sNoteParamDecl& param = d->params[p];
            if (!IsField(param.name, false) || !IsField(param.meaning, false)) return "a parameter's name or meaning";
            if (!IsField(param.defaultValue, true)) return "a parameter's default";
            if (!declaration_detail::IsReader(param.reader)) return "a parameter's reader";
            for (size_t e = 0; e < p; ++e) {
                if (StrEqualNoCase(d->params[e].name, param.name)) return "a parameter declared twice";
            }
        }
        for (size_t q = 0; q < d->questCount; ++q) {
            if (!IsField(d->quests[q].name, false) || !IsField(d->quests[q].meaning, false)) {
                return "a quest variable's name or meaning";
            }
            if ((d->quests[q].uses & (kQuestTested | kQuestRead | kQuestWritten)) == 0) {
                return "a quest variable used no way";
            }
            for (size_t e = 0; e < q; ++e) {
                if (declaration_detail::Same(d->quests[e].name, d->quests[q].name)) {
                    return "a quest variable declared twice";
                }
            }
        }
        for (size_t m = 0; m < d->messageCount; ++m) {
            if (!IsField(d->messages[m], false)) return "a message's name";
            for (size_t e = 0; e < m; ++e) {
                if (StrEqualNoCase(d->messages[e], d->messages[m])) return "a message declared twice";
            }
        }
    }
    return "";
}

// The declaration text of a table as a NUL-ended char array, made at
// compile time: `Size` is DeclarationTextSize(...) of the same arguments.
template <size_t Size>
struct sDeclarationText {
    char bytes[Size];
};

template <class Row>
constexpr size_t DeclarationTextSize(const Row* rows, const sScriptDeclaration* declarations, size_t count) {
    return declaration_detail::WriteText(rows, declarations, count, nullptr) + 1;
}

template <size_t Size, class Row>
constexpr sDeclarationText<Size> DeclarationText(const Row* rows, const sScriptDeclaration* declarations,
                                                 size_t count) {
    sDeclarationText<Size> text{};
    declaration_detail::WriteText(rows, declarations, count, text.bytes);
    text.bytes[Size - 1] = '\0';
    return text;
}

// The name of the section the module's declaration text lies in: one the
// engine does not look at (a PE section name holds at most 8 bytes), and a
// C identifier, as an ELF link wants a section of its own.
#define BRACKLE_DECLARATION_SECTION "brkdecl"

#if defined(__ELF__) || defined(_WIN32)
#define BRACKLE_IN_DECLARATION_SECTION __attribute__((section(BRACKLE_DECLARATION_SECTION), used))
#else
// (The web page links the module in and reads the text by its name.)
#define BRACKLE_IN_DECLARATION_SECTION
#endif

template <class T, size_t N>
constexpr size_t DeclarationRowCount(const T (&)[N]) {
    return N;
}

// In a class table file, after the table `rows` (sScrClassEntry[]) and
// `declarations` (sScriptDeclaration[], row for row): defines `name`, the
// declaration text, in the declaration section (`used` keeps it in a
// module that never reads it itself). Stops the build when the two arrays
// differ in length or a declaration is bad (DeclarationProblem says what).
// NOLINTBEGIN(bugprone-macro-parentheses): `name` is the name the macro declares
#define BRACKLE_DECLARATION_TEXT(name, rows, declarations)                                                      \
    static_assert(DeclarationRowCount(rows) == DeclarationRowCount(declarations),                               \
                  "each row of the class table has its declaration (kDeclaresNothing: none) at its place");     \
    static_assert(DeclarationProblem(declarations, DeclarationRowCount(declarations))[0] == '\0',               \
                  "a declaration is bad: DeclarationProblem (script/declaration.h) says what");                 \
    BRACKLE_IN_DECLARATION_SECTION constexpr auto name =                                                        \
        DeclarationText<DeclarationTextSize(rows, declarations, DeclarationRowCount(rows))>(rows, declarations, \
                                                                                            DeclarationRowCount(rows))
// NOLINTEND(bugprone-macro-parentheses)

#endif
